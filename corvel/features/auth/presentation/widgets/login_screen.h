#pragma once
// What a signed-out user sees: the password form over a LoginCubit. The screen keeps only its
// fields, the remember choice and the form check; every sign-in goes through the cubit.

#include <QPointer>
#include <QWidget>
#include <functional>

#include "corvel/features/auth/presentation/login_cubit.h"
#include "desktop_workspace/src/design/metrics.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace corvel {

class LoginScreen : public QWidget {
  Q_OBJECT
 public:
  using Completion = std::function<void(const LoginSucceeded&)>;
  LoginScreen(LoginCubit* cubit, Completion onSucceeded, QWidget* parent = nullptr,
              const desktop_workspace::Metrics& metrics = {});

  QLineEdit* identifierField() const { return identifier_; }
  QLineEdit* passwordField() const { return password_; }
  QLabel* identifierError() const { return identifierError_; }
  QLabel* passwordError() const { return passwordError_; }
  QFrame* errorBox() const { return errorBox_; }
  QLabel* errorText() const { return errorText_; }
  QPushButton* submitButton() const { return submit_; }

 private:
  void render();
  void submitForm();

  QPointer<LoginCubit> cubit_;
  Completion onSucceeded_;
  bool wasSubmitting_ = false;
  QLineEdit* identifier_ = nullptr;
  QLineEdit* password_ = nullptr;
  QLabel* identifierError_ = nullptr;
  QLabel* passwordError_ = nullptr;
  QCheckBox* remember_ = nullptr;
  QFrame* errorBox_ = nullptr;
  QLabel* errorText_ = nullptr;
  QPushButton* submit_ = nullptr;
};

class AuthCubit;
struct AuthSignedOut;

// The root view's sign-in page for one sign-out notice: a fresh LoginCubit starting with that
// notice, owned by the screen and closed with it; a success hands the user to the session.
QWidget* signInPage(const AuthSignedOut& signedOut, std::unique_ptr<LoginCubit> cubit, QPointer<AuthCubit> auth);

}  // namespace corvel
