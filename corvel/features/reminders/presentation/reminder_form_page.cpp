/*
 * Builds the reminder form and runs its save. The typed text lives in four text controllers owned
 * by the page, while the visible shell is thrown away and rebuilt whenever saving_ or error_
 * changes. Submitting validates, locks the form, builds a draft from the controllers and starts a
 * detached save; its result either closes the page or unlocks it with a message. Closing goes
 * through finish, which reports to the owner once.
 */
#include "corvel/features/reminders/presentation/reminder_form_page.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "corvel/core/async/async_kit.h"
#include "corvel/core/async/owner_guard.h"
#include "corvel/core/network/failure_messages.h"
#include "corvel/core/widgets/entry_fields.h"
#include "corvel/core/widgets/entry_form_shell.h"
#include "corvel/features/reminders/domain/reminders_usecases.h"
#include "desktop_workspace/src/contracts/text_rules.h"
#include "desktop_workspace/src/entry_form/text_controller.h"

namespace corvel {

namespace dw = desktop_workspace;

namespace {

// Writes local time with two digits for both parts, 9:05 as "09:05", in the colon form that
// deadlineOf splits again. Seconds are dropped.
QString hhmm(const QDateTime& time) {
  const QTime local = time.toLocalTime().time();
  return QStringLiteral("%1:%2").arg(local.hour(), 2, 10, QLatin1Char('0')).arg(local.minute(), 2, 10, QLatin1Char('0'));
}

// A free coroutine that takes its arguments by value, so its frame keeps the use cases, draft and
// callback alive while the save is pending, whatever happens to the page.
QCoro::Task<void> runSave(QPointer<ReminderFormPage> page, std::shared_ptr<RemindersUseCases> useCases,
                          ReminderDraft draft, std::optional<ReminderModel> editing,
                          std::function<void(const ApiResult<void>&)> onResult) {
  const OwnerGuard owner(page.data());
  QCoro::Task<ApiResult<void>> saving = useCases->save(std::move(draft), std::move(editing));
  const ApiResult<void> result = co_await std::move(saving);
  // The page may have been destroyed during the await; the save itself has run, but nobody is left
  // to hear of it.
  if (!owner) co_return;
  onResult(result);
}

}  // namespace

// Without a readable date there is no deadline. Hour and minute fall back separately: "14:30"
// gives 14:30, "14:xx" gives 14:00, "xx:45" gives 09:45, and an empty text or one without exactly
// one colon gives 09:00. "25:10" parses but is no time of day, so both parts return to 09:00.
std::optional<QDateTime> ReminderFormPage::deadlineOf(const QString& dateText, const QString& timeText) {
  const std::optional<QDate> date = EntryDateField::parse(dateText);
  if (!date) return std::nullopt;
  int hour = 9;
  int minute = 0;
  const QStringList parts = timeText.split(QLatin1Char(':'));
  if (parts.size() == 2) {
    bool ok = false;
    const int h = parts[0].trimmed().toInt(&ok);
    if (ok) hour = h;
    const int m = parts[1].trimmed().toInt(&ok);
    if (ok) minute = m;
  }
  // An hour outside the day would make no instant at all; the default hour stands in for it.
  if (!QTime::isValid(hour, minute, 0)) {
    hour = 9;
    minute = 0;
  }
  return dw::firstValidLocalMoment(*date, QTime(hour, minute));
}

// The status is read from the member editing_, not from the parameter, which has been moved from
// by then. This relies on editing_ being declared before status_ in the class.
ReminderFormPage::ReminderFormPage(std::optional<ReminderModel> editing, std::function<void(bool)> onClose,
                                   std::shared_ptr<RemindersUseCases> useCases, QWidget* parent)
    : QWidget(parent),
      editing_(std::move(editing)),
      onClose_(std::move(onClose)),
      useCases_(std::move(useCases)),
      form_(new EntryForm(this)),
      title_(new dw::TextController(QString(), this)),
      description_(new dw::TextController(QString(), this)),
      date_(new dw::TextController(QString(), this)),
      time_(new dw::TextController(QString(), this)),
      status_(editing_ ? editing_->status : ReminderStatus::pending) {
  setObjectName(QStringLiteral("reminder-form-") + (editing_ ? editing_->id : QStringLiteral("null")));
  // Filled before the first rebuild, so the fields start with the reminder's values. For a new
  // reminder the controllers stay empty and the object name ends in "null".
  if (editing_) {
    title_->setText(editing_->title);
    description_->setText(editing_->description);
    date_->setText(EntryDateField::format(editing_->deadline.toLocalTime().date()));
    time_->setText(hhmm(editing_->deadline));
  }
  // The layout has to exist before rebuild, which adds the shell to it.
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  rebuild();
}

// Creates a complete new shell from the current state and swaps it for the old one. The text
// survives because new fields attach to the same controllers, so call this after changing saving_
// or error_, not before.
void ReminderFormPage::rebuild() {
  const bool enabled = !saving_;
  // The shell's callbacks hold this guarded pointer, so one that fires after the page is gone does
  // nothing.
  const QPointer<ReminderFormPage> self(this);

  EntryFormSection main;
  main.title = QStringLiteral("بيانات التذكير");
  main.subtitle = QStringLiteral("العنوان والموعد");
  main.hint = QStringLiteral("الساعة اختيارية (9:00 صباحاً إن لم تُحدَّد).");
  main.icon = QStringLiteral("fact_check");
  main.accent = QColor::fromRgba(0xFF3E607E);
  EntryTextOptions titleOptions;
  titleOptions.required = true;
  DecoratedField* titleField = entryText(title_, QStringLiteral("العنوان"), QStringLiteral("title"), enabled, titleOptions);
  titleField->setObjectName(QStringLiteral("reminder-field-title"));
  EntryDateOptions dateOptions;
  dateOptions.enabled = enabled;
  dateOptions.required = true;
  auto* dateField = new EntryDateField(date_, QStringLiteral("الموعد النهائي"), QStringLiteral("event"), dateOptions);
  dateField->setObjectName(QStringLiteral("reminder-field-date"));
  auto* timeField = new EntryTimeField(time_, QStringLiteral("الساعة"), enabled, false);
  timeField->setObjectName(QStringLiteral("reminder-field-time"));
  main.fields << titleField << dateField << timeField;

  EntryFormSection details;
  details.title = QStringLiteral("التفاصيل");
  details.subtitle = QStringLiteral("اختيارية");
  details.hint = QStringLiteral("ما تحتاج تذكّره عن هذا الموعد.");
  details.icon = QStringLiteral("notes");
  details.accent = QColor::fromRgba(0xFF6E7188);
  EntryTextOptions detailOptions;
  detailOptions.multiline = true;
  DecoratedField* detailField = entryText(description_, QStringLiteral("التفاصيل"), QStringLiteral("notes"), enabled, detailOptions);
  detailField->setObjectName(QStringLiteral("reminder-field-description"));
  details.fields << detailField;

  EntryFormShellConfig config;
  config.form = form_;
  config.title = editing_ ? QStringLiteral("تعديل التذكير") : QStringLiteral("إضافة تذكير");
  config.subtitle = QStringLiteral("يصلك التنبيه قبل الموعد بيوم وبساعتين.");
  config.icon = QStringLiteral("alarm_add");
  // Matches the two fields marked required above, title and date; change it together with them.
  config.requiredCount = 2;
  config.saveLabel = editing_ ? QStringLiteral("تحديث التذكير") : QStringLiteral("حفظ التذكير");
  config.backLabel = QStringLiteral("رجوع إلى التذكيرات");
  config.sections = {main, details};
  config.showAllSections = true;
  config.saving = saving_;
  config.error = error_;
  config.onSave = [self] {
    if (self) self->submit();
  };
  // Going back is ignored while a save is running, so the page stays to receive the result.
  config.onBack = [self] {
    if (self && !self->saving_) self->finish(false);
  };

  auto* shell = new EntryFormShell(std::move(config), this);
  // A rebuild can start inside the old shell's own save handler, through onSave and submit.
  // Deleting the shell there would destroy an object still on the call stack, so it is hidden at
  // once and deleted when control returns to the event loop.
  if (shell_) {
    shell_->hide();
    shell_->deleteLater();
  }
  shell_ = shell;
  layout()->addWidget(shell);
}

// The order matters: validation comes first, then saving_ is set so that the rebuilt shell is
// disabled and a second submit returns early, and the draft is read from the controllers, which
// the rebuild leaves intact.
void ReminderFormPage::submit() {
  if (closed_ || saving_) return;
  if (!form_->validate()) return;
  saving_ = true;
  error_.reset();
  rebuild();
  ReminderDraft draft;
  draft.title = title_->text();
  draft.description = description_->text();
  draft.deadline = deadlineOf(date_->text(), time_->text());
  draft.status = status_;
  const QPointer<ReminderFormPage> self(this);
  const bool isNew = !editing_;
  // On success saving_ stays true, since the page is closing. On failure it is cleared before the
  // rebuild, so the fields come back enabled with the typed text still in them.
  std::function<void(const ApiResult<void>&)> onResult = [self, isNew](const ApiResult<void>& result) {
    if (!self || self->closed_) return;
    if (result.isSuccess()) {
      entry_form_shell::showSavedMessage(self.data(), isNew ? QStringLiteral("تم حفظ التذكير") : QStringLiteral("تم تحديث التذكير"));
      self->finish(true);
      return;
    }
    const FailureRef failure = result.failure();
    self->saving_ = false;
    // Prefers the user message for this failure, then the failure's own message; with no failure
    // object the error is an empty string, not an absent one.
    self->error_ = userMessageFor(failure).value_or(failure ? failure->message() : QString());
    self->rebuild();
  };
  async::runDetached(runSave(self, useCases_, std::move(draft), editing_, std::move(onResult)));
}

// closed_ is set before the callback runs, so a repeated or re-entrant call returns early and
// onClose_ runs at most once.
void ReminderFormPage::finish(bool saved) {
  if (closed_) return;
  closed_ = true;
  if (onClose_) onClose_(saved);
}

}  // namespace corvel
