/*
 * Builds the password, account deletion and support forms on a shared frame, which is made anew
 * from config() whenever the saving state or the error changes. The text controllers belong to the
 * page and not to the frame, so they outlast each rebuild. An action runs as a detached coroutine:
 * it shows the saving state, awaits the use case and touches the page afterwards only if the
 * OwnerGuard says it still exists. A failure returns to the form with its message; after success
 * the password and support forms go back, while deletion ends in a logout.
 */
#include "corvel/features/settings/presentation/account_pages.h"

#include <QBoxLayout>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "corvel/core/async/async_kit.h"
#include "corvel/core/async/owner_guard.h"
#include "corvel/core/di/service_registry.h"
#include "corvel/core/network/failure_messages.h"
#include "corvel/core/widgets/entry_fields.h"
#include "corvel/features/auth/data/recent_accounts_repository.h"
#include "corvel/features/auth/domain/auth_use_cases.h"
#include "corvel/features/auth/presentation/auth_cubit.h"
#include "corvel/features/settings/domain/settings_use_cases.h"
#include "desktop_workspace/src/design/icons.h"
#include "desktop_workspace/src/design/tokens.h"
#include "desktop_workspace/src/plain_text.h"

namespace corvel {

namespace {

// Call it only with a failed result. The text from userMessageFor wins, then the failure's own
// message; a null failure without a user message gives the empty text.
template <typename T>
QString failureText(const ApiResult<T>& result) {
  const FailureRef failure = result.failure();
  return userMessageFor(failure).value_or(failure ? failure->message() : QString());
}

// The signed-in user's id, when the session holder has one.
std::optional<QString> signedInUserId(di::Registry& registry) {
  // Asks before calling get(), so a registry without an AuthCubit gives nullopt, as do a
  // signed-out state and a missing user.
  if (!registry.isRegistered<AuthCubit>()) return std::nullopt;
  const auto* signedIn = std::get_if<AuthSignedIn>(&registry.get<AuthCubit>()->state());
  if (!signedIn || !signedIn->user) return std::nullopt;
  return signedIn->user->id;
}

// A password field: hidden, without suggestions, marked as required, checked by the use case.
DecoratedField* passwordField(desktop_workspace::TextController* controller, const QString& label, const QString& key,
                              bool enabled) {
  EntryTextOptions options;
  options.required = true;
  DecoratedField* field = entryText(controller, label, QStringLiteral("lock"), enabled, options);
  // The hiding is applied to the QLineEdit inside the decorated field, so it depends on entryText
  // building one. The object name is set on that inner edit too, not on the field around it.
  if (auto* edit = field->findChild<QLineEdit*>()) {
    edit->setObjectName(key);
    edit->setEchoMode(QLineEdit::Password);
    edit->setInputMethodHints(Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
  }
  return field;
}

// Yes only for the red button; Escape, closing and "إلغاء" are no.
QDialog* deletionConfirmation(QWidget* parent) {
  auto* dialog = new QDialog(parent);
  dialog->setObjectName(QStringLiteral("delete-account-dialog"));
  // The dialog deletes itself once closed; as a child of the page it is also deleted when the page
  // goes first. The caller must therefore not delete it or keep a raw pointer to it.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowTitle(QStringLiteral("حذف الحساب نهائياً"));
  dialog->setLayoutDirection(Qt::RightToLeft);
  auto* column = new QVBoxLayout(dialog);
  auto* head = new QHBoxLayout;
  auto* icon = desktop_workspace::plainTextLabel();
  icon->setPixmap(desktop_workspace::iconPixmap(desktop_workspace::icons::error,
                                                desktop_workspace::rgba(desktop_workspace::lightTokens().error), 28));
  head->addWidget(icon);
  auto* title = desktop_workspace::plainTextLabel(QStringLiteral("حذف الحساب نهائياً"));
  title->setProperty("textStyle", QStringLiteral("mediumTitle"));
  head->addWidget(title, 1);
  column->addLayout(head);
  auto* text = desktop_workspace::plainTextLabel(QStringLiteral("هل أنت متأكد من حذف الحساب؟ لا يمكن التراجع عن هذا الإجراء."));
  text->setWordWrap(true);
  column->addWidget(text);
  auto* buttons = new QDialogButtonBox;
  auto* cancel = buttons->addButton(QStringLiteral("إلغاء"), QDialogButtonBox::RejectRole);
  cancel->setObjectName(QStringLiteral("delete-account-cancel"));
  cancel->setProperty("variant", QStringLiteral("text"));
  auto* confirm = buttons->addButton(QStringLiteral("حذف"), QDialogButtonBox::AcceptRole);
  confirm->setObjectName(QStringLiteral("delete-account-confirm"));
  confirm->setStyleSheet(QStringLiteral("background: %1; color: %2;")
                             .arg(desktop_workspace::rgba(desktop_workspace::lightTokens().error).name(),
                                  desktop_workspace::rgba(desktop_workspace::tokens::white).name()));
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  column->addWidget(buttons);
  return dialog;
}

}  // namespace

// --- The shared frame.

AccountFormPage::AccountFormPage(std::function<void()> onBack, di::Registry& registry, QWidget* parent)
    : QWidget(parent), onBack_(std::move(onBack)), registry_(registry), form_(new EntryForm(this)) {
  // No frame is built here: config() belongs to the derived page, which does not exist yet while
  // this constructor runs. Each derived constructor calls rebuild() itself, after its controllers
  // are created, because its config() uses them.
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
}

// The page is the controller's parent and so its owner; derived pages keep plain pointers and
// delete nothing.
desktop_workspace::TextController* AccountFormPage::controller() { return new desktop_workspace::TextController({}, this); }

void AccountFormPage::rebuild() {
  // The new frame is complete and attached to the form before the old one is taken out, so form_
  // is not left without a frame in between.
  auto* next = new EntryFormShell(config());
  form_->attach(next);
  if (shell_) {
    column_->removeWidget(shell_);
    // deleteLater() leaves the old frame alive until control returns to the event loop, so it is
    // hidden now to keep it from showing beside the new one.
    shell_->hide();
    shell_->deleteLater();  // a press inside it may be what asked for the new frame
  }
  shell_ = next;
  column_->addWidget(shell_);
}

void AccountFormPage::setSaving(bool saving, std::optional<QString> error) {
  // Both fields must be set before rebuild(), because config() reads them while it makes the new
  // frame.
  saving_ = saving;
  error_ = std::move(error);
  rebuild();
}

// --- Password.

PasswordPage::PasswordPage(std::function<void()> onBack, di::Registry& registry, QWidget* parent)
    : AccountFormPage(std::move(onBack), registry, parent), current_(controller()), next_(controller()), confirm_(controller()) {
  setObjectName(QStringLiteral("password-page"));
  rebuild();
}

EntryFormShellConfig PasswordPage::config() {
  EntryFormShellConfig config;
  config.form = form_;
  config.title = QStringLiteral("تغيير كلمة المرور");
  config.subtitle = QStringLiteral("كلمة المرور الجديدة 6 أحرف على الأقل.");
  config.icon = QStringLiteral("lock");
  config.requiredCount = 3;
  config.saveLabel = QStringLiteral("تغيير كلمة المرور");
  config.backLabel = QStringLiteral("رجوع إلى الإعدادات");
  config.saving = saving_;
  config.error = error_;
  config.onBack = onBack_;
  config.onSave = [this] { async::runDetached(save()); };
  EntryFormSection section;
  section.title = QStringLiteral("كلمة المرور");
  section.subtitle = QStringLiteral("الحالية ثم الجديدة وتأكيدها");
  section.hint = QString::fromUtf16(kPasswordHint);
  section.icon = QStringLiteral("password");
  // The fields are made anew at each call around the same controllers, and are disabled while
  // saving so that the texts being sent are not edited meanwhile.
  section.fields = {passwordField(current_, QStringLiteral("كلمة المرور الحالية"), QStringLiteral("password-current"), !saving_),
                    passwordField(next_, QStringLiteral("كلمة المرور الجديدة"), QStringLiteral("password-new"), !saving_),
                    passwordField(confirm_, QStringLiteral("تأكيد كلمة المرور"), QStringLiteral("password-confirm"), !saving_)};
  config.sections = {section};
  return config;
}

QCoro::Task<void> PasswordPage::save() {
  // The page may go while the server answers: the change then still reaches the kept password, and
  // the page hears nothing.
  const OwnerGuard owner(this);
  setSaving(true);
  // Copied before the await, since the controllers may be gone with the page when the kept
  // password is updated further down. The registry reference and the user id are taken here for
  // the same reason; the id must also be the one that was signed in when the change was asked for.
  const QString password = next_->text();
  di::Registry& registry = registry_;
  const std::shared_ptr<SettingsUseCases> useCases = registry.get<SettingsUseCases>();
  const std::optional<QString> userId = signedInUserId(registry);
  const ApiResult<void> result = co_await useCases->changePassword(current_->text(), password, confirm_->text());
  if (result.isFailure()) {
    // The three texts stay in their controllers, so the user can correct one and try again.
    if (owner) setSaving(false, failureText(result));
    co_return;
  }
  // One-click sign-in must not keep offering the old password.
  if (userId && owner.sessionOpen()) {
    try {
      const std::shared_ptr<RecentAccountsRepository> recent = registry.get<RecentAccountsRepository>();
      const std::optional<QString> kept = co_await recent->password(*userId);
      // Only a password that was already kept is replaced; an account without one does not gain
      // one here. The session is checked again because it may have ended during the await just
      // before.
      if (kept && owner.sessionOpen()) co_await recent->savePassword(*userId, password);
    } catch (...) {
    }
  }
  // From here on only the page itself is concerned, so a page that has gone needs nothing more.
  if (!owner) co_return;
  // The texts are emptied before the rebuild, so the passwords do not stay behind in the
  // controllers.
  current_->setText({});
  next_->setText({});
  confirm_->setText({});
  setSaving(false);
  entry_form_shell::showSavedMessage(this, QStringLiteral("تم تغيير كلمة المرور بنجاح"));
  // Runs last, so that nothing here touches the page after the callback, which may have removed
  // it.
  if (onBack_) onBack_();
}

// --- Account deletion.

DeleteAccountPage::DeleteAccountPage(std::function<void()> onBack, di::Registry& registry, QWidget* parent)
    : AccountFormPage(std::move(onBack), registry, parent), reason_(controller()), suggestions_(controller()) {
  setObjectName(QStringLiteral("delete-account-page"));
  rebuild();
}

EntryFormShellConfig DeleteAccountPage::config() {
  EntryFormShellConfig config;
  config.form = form_;
  config.title = QStringLiteral("حذف الحساب نهائياً");
  config.subtitle = QStringLiteral("يُحذف الحساب وبياناته من الخادم ويُسجَّل خروجك من هذا الجهاز.");
  config.icon = QStringLiteral("delete_forever");
  config.requiredCount = 0;
  config.saveLabel = QStringLiteral("حذف الحساب");
  config.backLabel = QStringLiteral("رجوع إلى الإعدادات");
  config.saving = saving_;
  config.error = error_;
  config.onBack = onBack_;
  // Saving only opens the confirmation; the request is sent from remove(), once that dialog is
  // accepted.
  config.onSave = [this] { confirm(); };
  EntryFormSection section;
  section.title = QStringLiteral("قبل المغادرة");
  section.subtitle = QStringLiteral("اختياري — يساعدنا على التحسين");
  section.hint = QStringLiteral("لا يمكن التراجع عن الحذف.");
  section.icon = QStringLiteral("feedback");
  EntryTextOptions multi;
  multi.multiline = true;
  section.fields = {entryText(reason_, QStringLiteral("سبب المغادرة"), QStringLiteral("help"), !saving_),
                    entryText(suggestions_, QStringLiteral("اقتراحات للتحسين"), QStringLiteral("lightbulb"), !saving_, multi)};
  config.sections = {section};
  return config;
}

void DeleteAccountPage::confirm() {
  QDialog* dialog = deletionConfirmation(this);
  confirmation_ = dialog;
  // Only the red button answers yes; the page may be gone by then, and the dialog with it.
  connect(dialog, &QDialog::finished, this, [this](int answer) {
    // The connection has the page as its context, so it ends with the page and remove() is not
    // started on a destroyed one.
    if (answer == QDialog::Accepted) async::runDetached(remove());
  });
  // open() returns at once, without a nested event loop as exec() would run. The answer arrives
  // later through finished, which is why that signal is connected first.
  dialog->open();
}

QCoro::Task<void> DeleteAccountPage::remove() {
  // A deleted account is forgotten and signed out of even when its page went meanwhile; the page
  // itself hears of it only while it lives.
  const OwnerGuard owner(this);
  setSaving(true);
  di::Registry& registry = registry_;
  const std::shared_ptr<SettingsUseCases> useCases = registry.get<SettingsUseCases>();
  // Read before the request, because the session may have changed by the time the server answers
  // and the id is needed then to forget the right account.
  const std::optional<QString> userId = signedInUserId(registry);
  const ApiResult<void> result = co_await useCases->deleteAccount(reason_->text(), suggestions_->text());
  if (result.isFailure()) {
    // After a refusal the account still exists, so nothing on the device is forgotten and the
    // session stays as it is.
    if (owner) setSaving(false, failureText(result));
    co_return;
  }
  // If the page was closed during the request, this message is skipped, but forgetting the account
  // and the logout below still go ahead.
  if (owner) entry_form_shell::showSavedMessage(this, QStringLiteral("تم حذف الحساب"));
  // The account is gone: its tile and kept password must not outlive it.
  if (userId) {
    try {
      const std::shared_ptr<AuthUseCases> auth = registry.get<AuthUseCases>();
      co_await auth->forgetRecentAccount(*userId);
    } catch (...) {
    }
  }
  // A session that ended meanwhile was this account's: the one open now is someone else's.
  if (!owner.sessionOpen()) co_return;
  const std::shared_ptr<AuthCubit> session = registry.get<AuthCubit>();
  // The local pointer keeps the session object alive until the logout ends, even if the page is
  // destroyed on the way. No page member is used from here on.
  co_await session->logout();
}

// --- Support.

SupportPage::SupportPage(bool isProblem, std::function<void()> onBack, di::Registry& registry, QWidget* parent)
    : AccountFormPage(std::move(onBack), registry, parent), isProblem_(isProblem), message_(controller()) {
  setObjectName(QStringLiteral("support-page"));
  rebuild();
}

EntryFormShellConfig SupportPage::config() {
  EntryFormShellConfig config;
  config.form = form_;
  config.title = isProblem_ ? QStringLiteral("الإبلاغ عن مشكلة") : QStringLiteral("اقتراح ميزة");
  config.subtitle = QStringLiteral("تصل رسالتك إلى فريق الدعم مباشرة.");
  config.icon = isProblem_ ? QStringLiteral("report_problem") : QStringLiteral("lightbulb");
  config.requiredCount = 1;
  config.saveLabel = QStringLiteral("إرسال الآن");
  config.backLabel = QStringLiteral("رجوع إلى الدليل والدعم");
  config.saving = saving_;
  config.error = error_;
  config.onBack = onBack_;
  config.onSave = [this] { async::runDetached(send()); };
  EntryFormSection section;
  // One label names both the section and its single field, so the two stay the same for a problem
  // and for an idea.
  const QString label = isProblem_ ? QStringLiteral("وصف المشكلة") : QStringLiteral("اقتراحك");
  section.title = label;
  section.subtitle = isProblem_ ? QStringLiteral("ماذا حدث ومتى") : QStringLiteral("ما الذي تحب أن نضيفه");
  section.hint = QStringLiteral("يُرسل مع اسم حسابك فقط.");
  section.icon = QStringLiteral("chat");
  EntryTextOptions options;
  options.multiline = true;
  options.required = true;
  // The same wording as the refusal in SettingsUseCases::sendFeedback, so a blank message reads
  // alike whichever check catches it.
  options.requiredMessage = QStringLiteral("يرجى كتابة الرسالة أولاً");
  section.fields = {entryText(message_, label, QStringLiteral("notes"), !saving_, options)};
  config.sections = {section};
  return config;
}

QCoro::Task<void> SupportPage::send() {
  const OwnerGuard owner(this);
  // Validated before setSaving(), which would replace the frame the user is looking at. An invalid
  // form returns with no rebuild and no request.
  if (!form_->validate()) co_return;
  setSaving(true);
  const std::shared_ptr<SettingsUseCases> useCases = registry_.get<SettingsUseCases>();
  const ApiResult<void> result =
      co_await useCases->sendFeedback(isProblem_ ? QStringLiteral("problem") : QStringLiteral("idea"), message_->text());
  // Unlike the other two forms, this one has no work left once its page is gone, so a single check
  // covers everything below.
  if (!owner) co_return;
  if (result.isFailure()) {
    // The rebuilt frame uses the same controller, so the typed message is still there for another
    // attempt.
    setSaving(false, failureText(result));
    co_return;
  }
  setSaving(false);
  entry_form_shell::showSavedMessage(this, QStringLiteral("تم إرسال طلبك بنجاح. شكراً لك!"));
  if (onBack_) onBack_();
}

}  // namespace corvel
