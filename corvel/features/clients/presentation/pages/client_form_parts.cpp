/*
 * Supplies the helpers the client forms are put together from: stored values turned into field
 * values, option lists, and ready-made rows and sections. The conversions keep no state. An image
 * row writes the picked path straight into the page's own field and then asks for a redraw, and it
 * checks first that the page still exists.
 */
#include "corvel/features/clients/presentation/pages/client_form_parts.h"

#include <QPushButton>

#include "corvel/core/async/async_kit.h"
#include "corvel/core/async/owner_guard.h"
#include "corvel/core/widgets/entry_fields.h"

namespace corvel::client_form {

QString storedDate(const QString& stored) {
  // "2024-05-03T10:00:00" gives "2024-05-03"; a text without "T" comes back whole, and
  // "1970-01-01T00:00:00" gives empty text.
  const QString day = stored.section(QLatin1Char('T'), 0, 0);
  return day == QStringLiteral("1970-01-01") ? QString() : day;
}

QStringList withStoredValues(QStringList options, const QStringList& stored) {
  for (const QString& value : stored) {
    // The list being searched grows as values are added, so duplicates go in once: options A, B
    // with stored B, C, C give A, B, C.
    if (!value.isEmpty() && !options.contains(value)) options << value;
  }
  return options;
}

QString recordId(const std::optional<Json>& record) {
  // A missing record, a missing id and a null id all give the same text, so callers cannot tell
  // them apart.
  if (!record) return QStringLiteral("null");
  const Json* id = json::find(*record, "id");
  if (!id || id->is_null()) return QStringLiteral("null");
  return json::textForm(*id);
}

const QStringList& phoneTypes() {
  static const QStringList types{QStringLiteral("موبايل"), QStringLiteral("منزل"), QStringLiteral("عمل"),
                                 QStringLiteral("فاكس")};
  return types;
}

const QStringList& addressTypes() {
  static const QStringList types{QStringLiteral("منزل"), QStringLiteral("عمل"), QStringLiteral("آخر")};
  return types;
}

QStringList typesOf(const QList<ContactEntry>& rows) {
  QStringList types;
  for (const ContactEntry& row : rows) types << row.type;
  return types;
}

QList<PoaEntry> poaEntriesOf(const QList<ClientPOA>& stored) {
  QList<PoaEntry> entries;
  for (const ClientPOA& poa : stored) {
    PoaEntry entry;
    entry.type = poa.type;
    entry.number = poa.poaNumber;
    entry.letter = poa.fileReferenceLetter;
    entry.year = poa.poaYear;
    entry.authentication = poa.authenticationOffice;
    entry.poaAttribute = poa.poaAttribute.isEmpty() ? poa_attribute::kInPerson : poa.poaAttribute;
    entry.customAttribute = poa.customAttribute;
    entries << entry;
  }
  return entries;
}


namespace {
// Parameters are taken by value because the coroutine runs detached and outlives the click that
// started it. The raw path pointer is written only after the page is known to be alive.
QCoro::Task<void> pickInto(QPointer<QWidget> page, std::optional<QString>* path, QStringList extensions,
                           std::function<void()> redraw) {
  const OwnerGuard owner(page.data());
  const std::optional<QString> chosen = co_await pickOneFile(extensions, page);
  // A dismissed picker leaves the earlier choice in place.
  if (!owner || !chosen) co_return;
  *path = chosen;
  if (redraw) redraw();
}
}  // namespace

QWidget* imageRow(QWidget* page, const QString& label, std::optional<QString>* path, const QStringList& extensions,
                  bool enabled, std::function<void()> redraw) {
  EntryFileRowActions actions;
  const QPointer<QWidget> owner(page);
  if (enabled) {
    actions.onPick = [owner, path, extensions, redraw] {
      if (owner) async::runDetached(pickInto(owner, path, extensions, redraw));
    };
    actions.onRemove = [owner, path, redraw] {
      if (!owner) return;
      path->reset();
      if (redraw) redraw();
    };
  }
  QWidget* row = entryFilePick(label, *path, actions);
  // A disabled row was also given no actions above, so it has nothing to run.
  row->setEnabled(enabled);
  return row;
}

EntryFormSection rowsSection(const QString& title, const QString& subtitle, const QString& hint, const QString& icon,
                             QList<QWidget*> fields, const QString& addLabel, bool busy, std::function<void()> addRow) {
  EntryFormSection section;
  section.halfWidth = true;
  section.title = title;
  section.subtitle = subtitle;
  section.hint = hint;
  section.icon = icon;
  section.fields = std::move(fields);
  section.actions << entry_form_shell::addButton(addLabel, QStringLiteral("add"), busy, std::move(addRow));
  return section;
}

}  // namespace corvel::client_form
