#pragma once
// What a signed-out user sees: the brand panel beside the sign-in form on a wide window, the form
// alone on a narrow one. The form draws the LoginCubit's states (remembered accounts, account
// choices, the browser wait, the error box) and hands every action to it; the screen itself keeps
// only its fields, the remember choice and the form check.

#include <QPointer>
#include <QWidget>
#include <functional>

#include "corvel/features/auth/presentation/login_cubit.h"
#include "desktop_workspace/src/design/metrics.h"

class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace desktop_workspace {
class Spinner;
}

namespace corvel {

class BrandPanel;

class LoginScreen : public QWidget {
  Q_OBJECT
 public:
  using Completion = std::function<void(const LoginSucceeded&)>;
  // From this width (design units) the brand panel stands beside the form.
  static constexpr int kSplitWidth = 920;

  LoginScreen(LoginCubit* cubit, Completion onSucceeded, QWidget* parent = nullptr,
              const desktop_workspace::Metrics& metrics = {});

  QLineEdit* identifierField() const { return identifier_; }
  QLineEdit* passwordField() const { return password_; }
  QAction* passwordToggle() const { return passwordToggle_; }
  QLabel* identifierError() const { return identifierError_; }
  QLabel* passwordError() const { return passwordError_; }
  QCheckBox* rememberBox() const { return remember_; }
  QFrame* errorBox() const { return errorBox_; }
  QLabel* errorText() const { return errorText_; }
  QPushButton* submitButton() const { return submit_; }
  QWidget* brandPanel() const;
  QScrollArea* formSide() const { return formSide_; }
  QWidget* formColumn() const { return column_; }

  // The spinner shown on the submit button while a sign-in runs.
  desktop_workspace::Spinner* submitSpinner() const { return submitSpinner_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void render();
  void renderRecent(const LoginState& state, bool busy);
  void renderChoices(const LoginState& state, bool busy);
  void submitForm(const std::optional<QString>& chosenEmail = std::nullopt);
  void pickRecent(const RecentAccount& account);
  void startBrowser(SocialProvider provider);
  void arrange();
  static QCoro::Task<void> pickRemembered(LoginScreen* screen, QPointer<LoginCubit> cubit,
                                          RecentAccount account);
  void fillFromRecent(const RecentAccount& account);

  QPointer<LoginCubit> cubit_;
  Completion onSucceeded_;
  desktop_workspace::Metrics metrics_;
  bool wasSubmitting_ = false;
  QString recentKey_;
  QString choicesKey_;

  BrandPanel* brand_ = nullptr;
  QScrollArea* formSide_ = nullptr;
  QWidget* column_ = nullptr;
  QWidget* recentBlock_ = nullptr;
  QVBoxLayout* recentTiles_ = nullptr;
  QPushButton* google_ = nullptr;
  QPushButton* apple_ = nullptr;
  QFrame* browserWait_ = nullptr;
  QLineEdit* identifier_ = nullptr;
  QLineEdit* password_ = nullptr;
  QAction* passwordToggle_ = nullptr;
  QLabel* identifierError_ = nullptr;
  QLabel* passwordError_ = nullptr;
  QCheckBox* remember_ = nullptr;
  QFrame* errorBox_ = nullptr;
  QLabel* errorText_ = nullptr;
  QWidget* choicesBlock_ = nullptr;
  QVBoxLayout* choiceTiles_ = nullptr;
  QPushButton* submit_ = nullptr;
  desktop_workspace::Spinner* submitSpinner_ = nullptr;
};

class AuthCubit;
struct AuthSignedOut;

// The root view's sign-in page for one sign-out notice: a fresh LoginCubit starting with that
// notice, owned by the screen and closed with it; a success hands the user to the session.
QWidget* signInPage(const AuthSignedOut& signedOut, std::unique_ptr<LoginCubit> cubit, QPointer<AuthCubit> auth);

}  // namespace corvel
