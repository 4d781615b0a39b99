#include "corvel/features/auth/presentation/widgets/login_screen.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "corvel/core/async/async_kit.h"
#include "corvel/features/auth/presentation/auth_cubit.h"
#include "desktop_workspace/src/design/theme.h"

namespace corvel {

namespace dw = desktop_workspace;

namespace {

QLabel* fieldError(QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setProperty("role", QStringLiteral("errorText"));
  label->hide();
  return label;
}

void showText(QLabel* label, const std::optional<QString>& text) {
  label->setText(text.value_or(QString()));
  label->setVisible(text.has_value());
}

// Login names and passwords read left to right inside the right-to-left form.
QLineEdit* leftToRightField(const QString& key, QWidget* parent) {
  auto* field = new QLineEdit(parent);
  field->setObjectName(key);
  field->setLayoutDirection(Qt::LeftToRight);
  return field;
}

}  // namespace

LoginScreen::LoginScreen(LoginCubit* cubit, Completion onSucceeded, QWidget* parent, const dw::Metrics& metrics)
    : QWidget(parent), cubit_(cubit), onSucceeded_(std::move(onSucceeded)) {
  setLayoutDirection(Qt::RightToLeft);
  auto* outer = new QVBoxLayout(this);
  auto* form = new QWidget(this);
  form->setMaximumWidth(metrics.px(420));
  outer->addWidget(form, 0, Qt::AlignCenter);
  auto* layout = new QVBoxLayout(form);
  layout->setSpacing(metrics.px(10));

  auto* heading = new QLabel(QStringLiteral("مرحباً بعودتك"), form);
  heading->setFont(dw::textFont(metrics.largeTitle(), QFont::Bold));
  layout->addWidget(heading);
  layout->addWidget(new QLabel(QStringLiteral("سجّل الدخول لمتابعة عمل مكتبك"), form));

  layout->addWidget(new QLabel(QStringLiteral("البريد الإلكتروني أو رقم الهاتف"), form));
  identifier_ = leftToRightField(QStringLiteral("login-identifier"), form);
  layout->addWidget(identifier_);
  identifierError_ = fieldError(form);
  layout->addWidget(identifierError_);

  layout->addWidget(new QLabel(QStringLiteral("كلمة المرور"), form));
  password_ = leftToRightField(QStringLiteral("login-password"), form);
  password_->setEchoMode(QLineEdit::Password);
  layout->addWidget(password_);
  passwordError_ = fieldError(form);
  layout->addWidget(passwordError_);
  connect(identifier_, &QLineEdit::returnPressed, password_, qOverload<>(&QWidget::setFocus));
  connect(password_, &QLineEdit::returnPressed, this, &LoginScreen::submitForm);

  remember_ = new QCheckBox(QStringLiteral("تذكّر الدخول على هذا الجهاز"), form);
  remember_->setChecked(true);
  layout->addWidget(remember_);

  errorBox_ = new QFrame(form);
  errorBox_->setProperty("role", QStringLiteral("errorBox"));
  auto* boxLayout = new QVBoxLayout(errorBox_);
  errorText_ = new QLabel(errorBox_);
  errorText_->setWordWrap(true);
  boxLayout->addWidget(errorText_);
  layout->addWidget(errorBox_);

  submit_ = new QPushButton(QStringLiteral("تسجيل الدخول"), form);
  submit_->setObjectName(QStringLiteral("login-submit"));
  submit_->setProperty("variant", QStringLiteral("filled"));
  connect(submit_, &QPushButton::clicked, this, &LoginScreen::submitForm);
  layout->addWidget(submit_);

  auto* footer = new QLabel(QStringLiteral("باستخدامك البرنامج فأنت توافق على سياسة الخصوصية."), form);
  footer->setAlignment(Qt::AlignCenter);
  layout->addWidget(footer);

  if (cubit_) {
    connect(cubit_, &StateHolder::stateChanged, this, &LoginScreen::render);
    async::runDetached(cubit_->loadRecent());
  }
  render();
}

void LoginScreen::render() {
  if (!cubit_) return;
  const LoginState& state = cubit_->state();
  const auto* submitting = state.as<LoginSubmitting>();
  const auto* succeeded = state.as<LoginSucceeded>();
  const auto* idle = state.as<LoginIdle>();
  const bool busy = (submitting && !submitting->browser) || succeeded;
  for (QWidget* w : std::initializer_list<QWidget*>{identifier_, password_, remember_, submit_}) w->setEnabled(!busy);
  const std::optional<QString> message = idle ? idle->message : std::nullopt;
  errorText_->setText(message.value_or(QString()));
  errorBox_->setVisible(message.has_value());

  // Only the end of a submission touches the fields.
  if (wasSubmitting_ && !submitting) {
    if (succeeded) {
      password_->clear();
      if (onSucceeded_) onSucceeded_(*succeeded);
    } else if (message) {
      password_->clear();
    }
  }
  wasSubmitting_ = submitting != nullptr;
}

void LoginScreen::submitForm() {
  if (!cubit_) return;
  const std::optional<QString> identifierProblem =
      identifier_->text().trimmed().isEmpty() ? std::optional<QString>(QStringLiteral("أدخل البريد أو الهاتف"))
                                              : std::nullopt;
  const std::optional<QString> passwordProblem =
      password_->text().isEmpty() ? std::optional<QString>(QStringLiteral("أدخل كلمة المرور")) : std::nullopt;
  showText(identifierError_, identifierProblem);
  showText(passwordError_, passwordProblem);
  if (identifierProblem || passwordProblem) return;
  async::runDetached(cubit_->submit(identifier_->text(), password_->text(), remember_->isChecked()));
}

QWidget* signInPage(const AuthSignedOut&, std::unique_ptr<LoginCubit> cubit, QPointer<AuthCubit> auth) {
  LoginCubit* held = cubit.release();
  auto* screen = new LoginScreen(held, [auth](const LoginSucceeded& done) {
    if (auth) auth->signedIn(done.user);
  });
  held->setParent(screen);
  QObject::connect(screen, &QObject::destroyed, held, [held] { held->close(); });
  return screen;
}

}  // namespace corvel
