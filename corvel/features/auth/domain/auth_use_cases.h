#pragma once
// The sign-in use cases: input checks, the session operations of the repository, and the
// remembered accounts kept after a remembered sign-in.

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

#include "corvel/core/network/api_result.h"
#include "corvel/features/auth/data/auth_repository.h"
#include "corvel/features/auth/data/recent_accounts_repository.h"


namespace corvel {

class SessionExpiryHandler;

// Whether a failed remembered sign-in shows that the kept password is no good: the server refused
// the credentials or the account. Outages, throttling and cancelled requests keep it.
bool refusesCredentials(const FailureRef& failure);

class AuthUseCases {
 public:
  AuthUseCases(std::shared_ptr<AuthRepository> repository, std::shared_ptr<RecentAccountsRepository> recent);

  QCoro::Task<ApiResult<LoginResult>> login(QString loginName, QString password, bool remember);
  QCoro::Task<ApiResult<LoginResult>> loginWithSocial(SocialProvider provider, bool remember);
  void cancelSocialLogin();
  QCoro::Task<ApiResult<std::optional<RestoredSession>>> restore();
  QCoro::Task<ApiResult<SessionUser>> revalidate();
  QCoro::Task<void> logout(bool notifyServer);
  bool isServerOffline() const;
  ServerReachability* watchServerOffline() const;
  SessionExpiryHandler* watchSessionExpiry() const;

  QCoro::Task<QList<RecentAccount>> recentAccounts();
  // nullopt: no attempt was possible (no identifier, or no kept password).
  QCoro::Task<std::optional<ApiResult<LoginResult>>> loginRemembered(RecentAccount entry);
  QCoro::Task<QList<RecentAccount>> forgetRecentAccount(QString userId);

 private:
  void remembering(const ApiResult<LoginResult>& result, bool remember, std::optional<QString> identifier,
                   QString password, std::optional<SocialProvider> provider);
  QCoro::Task<void> rememberAccount(SessionUser user, std::optional<QString> identifier, QString password,
                             std::optional<SocialProvider> provider);

  std::shared_ptr<AuthRepository> repository_;
  std::shared_ptr<RecentAccountsRepository> recent_;
};

}  // namespace corvel
