/*
 * Lets the user change a court session and sends the result through the session use cases. The
 * constructor copies the row's texts into controllers and reduces its time to one of two periods,
 * which choosePeriod() later changes. submit() starts send(), which compares the chosen period
 * with the row to decide which time to send, then leaves the page or shows the failure. rebuild()
 * makes new fields around the same controllers, so edits survive a redraw.
 */
#include "corvel/features/sessions/presentation/pages/session_edit_page.h"

#include <QPointer>

#include "corvel/core/async/async_kit.h"
#include "corvel/core/async/owner_guard.h"
#include "corvel/core/di/service_registry.h"
#include "corvel/core/widgets/entry_fields.h"
#include "corvel/features/sessions/domain/usecases/sessions_usecases.h"
#include "desktop_workspace/src/contracts/readers.h"
#include "desktop_workspace/src/contracts/record_keys.h"

namespace corvel {

namespace dw = desktop_workspace;

namespace session_edit {

// Reads one literal key, whereas titleOf, dateOf and timeOf go through key sets that fit both
// kinds of row.
std::optional<QString> rowText(const Json& row, std::string_view key) { return dw::textValue(dw::member(row, key)); }

// The sessions board hands a row under the sessions list's keys, the case file its session as the
// case's details keep it: the form reads either through the keys the session's cards read.
std::optional<QString> titleOf(const Json& row) { return dw::recordText(row, dw::session_keys::title); }
std::optional<QString> dateOf(const Json& row) { return dw::recordText(row, dw::session_keys::date); }
std::optional<QString> timeOf(const Json& row) { return dw::recordText(row, dw::session_keys::time); }

const QString kMorning = QStringLiteral("صباحي");
const QString kEvening = QStringLiteral("مسائي");

}  // namespace session_edit

// The result is one of the two constants that the period field offers, so period_ can be compared
// with it directly. A time of "10:30" gives kMorning; a text containing "PM" gives kEvening.
QString SessionEditPage::periodOf(const std::optional<QString>& time) {
  if (time && (time->contains(session_edit::kEvening) || time->contains(QStringLiteral("PM")))) return session_edit::kEvening;
  return session_edit::kMorning;
}

// sessionRow is moved into row_, so the later initialisers must read row_. That works because row_
// is declared before the controllers and period_, and members are initialised in declaration
// order.
SessionEditPage::SessionEditPage(Json sessionRow, bool dateLocked, std::function<void(bool)> onDone, QWidget* parent)
    : EntryFormPage(QStringLiteral("session-edit-page"), std::move(onDone), parent),
      row_(std::move(sessionRow)),
      dateLocked_(dateLocked),
      useCases_(di::Registry::instance().get<SessionsUseCases>()),
      title_(new dw::TextController(session_edit::titleOf(row_).value_or(QString()), this)),
      date_(new dw::TextController(session_edit::dateOf(row_).value_or(QString()), this)),
      requirements_(new dw::TextController(session_edit::rowText(row_, "requirements").value_or(QString()), this)),
      notes_(new dw::TextController(session_edit::rowText(row_, "notes").value_or(QString()), this)),
      period_(periodOf(session_edit::timeOf(row_))) {
  rebuild();
}

SessionEditPage::~SessionEditPage() = default;

void SessionEditPage::choosePeriod(const QString& period) {
  // Choosing the current period again changes nothing and costs no rebuild; during a save the
  // value being sent must not drift from the one shown.
  if (saving_ || period_ == period) return;
  period_ = period;
  rebuild();
}

void SessionEditPage::back() {
  // A save in flight has to finish first, otherwise the opener would hear "not saved" about a
  // change that may still go through.
  if (done_ || saving_) return;
  leave(false);
}

void SessionEditPage::submit() {
  if (!canSave()) return;
  startSaving();
  async::runDetached(send());
}

QCoro::Task<void> SessionEditPage::send() {
  const OwnerGuard owner(this);
  // For a row at "10:30", choosing kEvening sends that word as the time, and switching back to
  // kMorning sends "10:30" again. The comparison is with the row, not with the last click.
  const std::optional<QString> rowTime = session_edit::timeOf(row_);
  // A period left as the row had it keeps the row's own time ("10:30" stays "10:30").
  const QString time = period_ == periodOf(rowTime) ? rowTime.value_or(QString()) : period_;
  const Json& id = dw::member(row_, "id");
  // The id may be stored as something other than a string, so it is turned into text; a row
  // without one gives an empty id.
  const QString sessionId = id.is_null() ? QString() : json::textForm(id);
  // A local reference, because the page and its member may be gone before the answer arrives.
  std::shared_ptr<SessionsUseCases> useCases = useCases_;
  QCoro::Task<ApiResult<void>> sent =
      useCases->edit(sessionId, date_->text(), notes_->text(), requirements_->text(), time, title_->text());
  const ApiResult<void> result = co_await std::move(sent);
  if (!owner) co_return;
  if (result.isSuccess()) {
    entry_form_shell::showSavedMessage(this, QStringLiteral("تم تحديث الجلسة"));
    leave(true);
    co_return;
  }
  saveFailed(result.failure());
}

void SessionEditPage::rebuild() {
  const bool enabled = !saving_;
  // The choice field keeps a callback to the page; the QPointer turns null when the page is
  // destroyed, so a late choice is dropped.
  const QPointer<SessionEditPage> self(this);

  EntryFormSection main;
  main.title = QStringLiteral("بيانات الجلسة");
  main.subtitle = QStringLiteral("العنوان والتاريخ والموعد");
  main.icon = QStringLiteral("event");
  main.accent = QColor::fromRgba(0xFF3E607E);
  main.hint = dateLocked_ ? QStringLiteral("تاريخ هذه الجلسة لا يتغيّر لأن بعدها جلسة أحدث في القضية.")
                          : QStringLiteral("تاريخ آخر جلسة في القضية فقط هو القابل للتعديل.");
  EntryTextOptions required;
  required.required = true;
  DecoratedField* title = entryText(title_, QStringLiteral("عنوان الجلسة"), QStringLiteral("title"), enabled, required);
  title->setObjectName(QStringLiteral("session-edit-title"));
  EntryDateOptions dateOptions;
  // A locked date is still shown and still sent by send(); as the field is disabled, it is the
  // date the row came with.
  dateOptions.enabled = enabled && !dateLocked_;
  dateOptions.required = true;
  auto* date = new EntryDateField(date_, dateLocked_ ? QStringLiteral("تاريخ الجلسة (غير قابل للتعديل)") : QStringLiteral("تاريخ الجلسة"),
                                  QStringLiteral("event"), dateOptions);
  date->setObjectName(QStringLiteral("session-edit-date"));
  DecoratedField* period = entryChoice(
      QStringLiteral("الموعد"), QStringLiteral("schedule"), {session_edit::kMorning, session_edit::kEvening}, period_,
      [self](const QString& chosen) {
        if (self) self->choosePeriod(chosen);
      },
      enabled);
  period->setObjectName(QStringLiteral("session-edit-period"));
  main.fields << title << date << period;

  EntryFormSection extra;
  extra.title = QStringLiteral("الطلبات والملاحظات");
  extra.subtitle = QStringLiteral("اختيارية");
  extra.icon = QStringLiteral("notes");
  extra.accent = QColor::fromRgba(0xFF6E7188);
  extra.hint = QStringLiteral("تظهر في تفاصيل الجلسة.");
  EntryTextOptions multiline;
  multiline.multiline = true;
  DecoratedField* requirements = entryText(requirements_, QStringLiteral("الطلبات"), QStringLiteral("checklist"), enabled, multiline);
  requirements->setObjectName(QStringLiteral("session-edit-requirements"));
  DecoratedField* notes = entryText(notes_, QStringLiteral("ملاحظات"), QStringLiteral("notes"), enabled, multiline);
  notes->setObjectName(QStringLiteral("session-edit-notes"));
  extra.fields << requirements << notes;

  QStringList subtitle;
  for (std::string_view key : {std::string_view("case_title"), std::string_view("client")})
    if (const std::optional<QString> part = session_edit::rowText(row_, key)) subtitle << *part;

  EntryFormShellConfig config;
  config.title = QStringLiteral("تعديل الجلسة");
  config.subtitle = subtitle.join(QStringLiteral(" \u2022 "));
  config.icon = QStringLiteral("edit_calendar");
  // Counts the title and the date, the two fields marked required above. The period always has a
  // value and is not counted.
  config.requiredCount = 2;
  config.saveLabel = QStringLiteral("حفظ التعديلات");
  config.backLabel = QStringLiteral("رجوع إلى الجلسات");
  config.sections = {main, extra};
  present(std::move(config));
}

}  // namespace corvel
