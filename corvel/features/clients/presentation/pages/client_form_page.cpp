/*
 * Builds the common part of the two client forms. A derived form passes its record to the
 * constructor, gives the stored rows to setRows, and shows itself through showFrame, which wires
 * the save button to submit. The section builders read the row controllers, so setRows has to run
 * before them. Each button or field callback changes a controller or a path first and then calls
 * refresh, which redraws the shell.
 */
#include "corvel/features/clients/presentation/pages/client_form_page.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "corvel/core/di/service_registry.h"
#include "corvel/features/clients/presentation/cubit/client_form_cubit.h"
#include "corvel/features/clients/presentation/pages/client_form_parts.h"
#include "corvel/features/clients/presentation/widgets/client_form_shell.h"

namespace corvel {

ClientFormPage::ClientFormPage(const QString& keyPrefix, const std::optional<Json>& record, QWidget* parent)
    : QWidget(parent), holder_(di::Registry::instance().create<ClientFormCubit>()), form_(new EntryForm(this)) {
  edit_ = record.has_value();
  // A new client's page is named with the prefix followed by "null", since recordId gives that
  // text without a record.
  setObjectName(keyPrefix + client_form::recordId(record));
  if (record) editId_ = client_form::recordId(record);
}

ClientFormPage::~ClientFormPage() {
  // Runs before the members and child widgets are destroyed, so the holder is closed while the
  // shell that points to it still exists.
  if (holder_) holder_->close();
}

void ClientFormPage::setRows(const QList<ClientPhone>& phones, const QList<ClientAddress>& addresses,
                             const QList<ClientPOA>& poas) {
  QList<ContactEntry> phoneRows;
  for (const ClientPhone& phone : phones) phoneRows << ContactEntry{phone.type, phone.phone};
  QList<ContactEntry> addressRows;
  for (const ClientAddress& address : addresses) addressRows << ContactEntry{address.type, address.address};
  // Stored types missing from the form's own list join the options first. A number saved as
  // "واتساب" from the clients page is not among the four phoneTypes, so it becomes a fifth option
  // and the row can keep it.
  phones_ = new ContactRowsController(
      client_form::withStoredValues(client_form::phoneTypes(), client_form::typesOf(phoneRows)), phoneRows, this);
  addresses_ = new ContactRowsController(
      client_form::withStoredValues(client_form::addressTypes(), client_form::typesOf(addressRows)), addressRows, this);
  poas_ = new PoaRowsController(client_form::poaEntriesOf(poas), this);
  documents_ = new DocumentRowsController(this);
}

void ClientFormPage::showFrame(ClientFormShellConfig config) {
  // Overwrites whatever form and save action the caller put in the config; a derived form supplies
  // only the rest, usually from frameConfig.
  config.form = form_;
  config.onSave = [this] { submit(); };
  shell_ = new ClientFormShell(holder_.get(), std::move(config), this);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(shell_);
}

void ClientFormPage::refresh() {
  // Before showFrame there is no shell, and a refresh then does nothing.
  if (shell_) shell_->redraw();
}

EntryFormSection ClientFormPage::phonesSection(bool busy, const QString& subtitle, const QString& label) {
  return client_form::rowsSection(
      QStringLiteral("أرقام الهواتف"), subtitle, QStringLiteral("كل رقم بنوعه؛ الفاضي ما يتحفظش."), QStringLiteral("phone"),
      phones_->fields(!busy, QStringLiteral("phone"), label, [this] { refresh(); }, true), QStringLiteral("إضافة هاتف آخر"),
      busy, [this] {
        phones_->add();
        refresh();
      });
}

EntryFormSection ClientFormPage::addressesSection(bool busy, const QString& subtitle, const QString& label) {
  return client_form::rowsSection(
      QStringLiteral("العناوين"), subtitle, QStringLiteral("كل عنوان بنوعه؛ الفاضي ما يتحفظش."), QStringLiteral("home"),
      addresses_->fields(!busy, QStringLiteral("home"), label, [this] { refresh(); }), QStringLiteral("إضافة عنوان آخر"),
      busy, [this] {
        addresses_->add();
        refresh();
      });
}

EntryFormSection ClientFormPage::poasSection(bool busy, const QString& subtitle) {
  return client_form::rowsSection(
      QStringLiteral("التوكيلات"), subtitle, QStringLiteral("بيانات كل توكيل وصفته."), QStringLiteral("gavel"),
      poas_->fields(!busy, [this] { refresh(); }),
      poas_->rowCount() == 0 ? QStringLiteral("إضافة توكيل") : QStringLiteral("إضافة توكيل آخر"), busy, [this] {
        poas_->add();
        refresh();
      });
}

desktop_workspace::TextController* ClientFormPage::text(const QString& value) {
  return new desktop_workspace::TextController(value, this);
}

ClientFormShellConfig ClientFormPage::frameConfig(std::function<void(bool)> onClose, const QString& addTitle,
                                                  const QString& editTitle, const QString& addSaveLabel) const {
  ClientFormShellConfig config;
  config.onClose = std::move(onClose);
  config.title = edit_ ? editTitle : addTitle;
  config.saveLabel = edit_ ? QStringLiteral("حفظ التعديلات") : addSaveLabel;
  return config;
}

EntryFormSection ClientFormPage::requiredSection(const QString& subtitle, const QString& hint) {
  EntryFormSection required;
  required.title = QStringLiteral("بيانات إلزامية");
  required.subtitle = subtitle;
  required.hint = hint;
  required.icon = QStringLiteral("badge");
  return required;
}

EntryTextOptions ClientFormPage::requiredText(const QString& message) {
  EntryTextOptions options;
  options.required = true;
  options.requiredMessage = message;
  return options;
}

EntryFormSection ClientFormPage::documentsSection(bool busy, const QString& subtitle, const QString& hint,
                                                  const QList<ImageSlot>& images, const QStringList& extensions) {
  EntryFormSection section;
  section.title = QStringLiteral("مستندات");
  section.subtitle = subtitle;
  section.hint = hint;
  section.icon = QStringLiteral("folder");
  // Each path points into storage that must live as long as the page, because the pick and remove
  // actions write through it later.
  for (const auto& [label, path] : images)
    section.fields << client_form::imageRow(this, label, path, extensions, !busy, [this] { refresh(); });
  section.fields << documents_->fields(!busy, [this] { refresh(); });
  section.actions << entry_form_shell::addButton(QStringLiteral("إضافة مستند آخر"), QStringLiteral("add"), busy, [this] {
    documents_->addRow();
    refresh();
  });
  return section;
}

}  // namespace corvel
