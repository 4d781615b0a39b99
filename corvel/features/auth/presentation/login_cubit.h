#pragma once
// The state holder behind the sign-in screen: one sign-in at a time (password, browser or a
// remembered account), a browser wait that can be abandoned, and the server's account choices and
// the remembered accounts carried to the screen.

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <memory>
#include <optional>
#include <variant>

#include "corvel/core/cubits/safe_cubit.h"
#include "corvel/features/auth/domain/auth_use_cases.h"

namespace corvel {

struct LoginIdle {
  std::optional<QString> message;
};
struct LoginSubmitting {
  bool browser = false;  // waiting for the browser: the form stays usable and offers a cancel
};
struct LoginSucceeded {
  SessionUser user;
};

struct LoginState {
  std::variant<LoginIdle, LoginSubmitting, LoginSucceeded> kind;
  QList<AccountChoice> accountChoices;
  QList<RecentAccount> recent;

  template <typename K>
  const K* as() const {
    return std::get_if<K>(&kind);
  }
  bool browserWait() const {
    const auto* submitting = as<LoginSubmitting>();
    return submitting && submitting->browser;
  }
};

class LoginCubit final : public SafeCubit<LoginState> {
 public:
  LoginCubit(std::shared_ptr<AuthUseCases> useCases, std::optional<QString> notice, QObject* parent = nullptr);

  QCoro::Task<void> loadRecent();
  QCoro::Task<void> forgetRecent(QString userId);
  QCoro::Task<void> submit(QString loginName, QString password, bool remember);
  QCoro::Task<void> signInWith(SocialProvider provider, bool remember);
  // True when handled here; false when the screen should handle the entry (fill the form).
  QCoro::Task<bool> loginRemembered(RecentAccount entry);
  void cancelBrowser();

 private:
  bool canStart();
  void republish();
  void publishOutcome(const ApiResult<LoginResult>& result);
  LoginState withKind(decltype(LoginState::kind) kind, QList<AccountChoice> choices = {}) const;

  std::shared_ptr<AuthUseCases> useCases_;
  QList<RecentAccount> recent_;
  quint64 generation_ = 0;
};

}  // namespace corvel
