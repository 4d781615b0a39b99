#pragma once
// Turns a sign-in into an open account (token, stored entries, the signed-in user, the account
// database, running sync), restores the stored session at start, revalidates an offline-restored
// one and signs out, keeping the account's database while writes are still queued.

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>
#include <variant>

#include "corvel/core/network/api_result.h"
#include "corvel/features/auth/data/social_sign_in_data_source.h"
#include "corvel/features/auth/domain/session_user.h"

namespace corvel {

class AccountSync;
class ServerReachability;
class AuthRemoteDataSource;

struct AccountChoice {
  QString name;
  std::optional<QString> email;
  std::optional<QString> officeName;
};

struct LoggedIn {
  SessionUser user;
};
struct AccountChoiceRequired {
  QList<AccountChoice> accounts;
};
using LoginResult = std::variant<LoggedIn, AccountChoiceRequired>;

struct RestoredSession {
  SessionUser user;
  bool offline = false;
};

// The one failure for an account type this application does not serve; tell it by its pointer.
const FailureRef& unsupportedAccountFailure();

class AuthRepository {
 public:
  virtual ~AuthRepository() = default;
  virtual QCoro::Task<ApiResult<LoginResult>> login(QString loginName, QString password, bool remember) = 0;
  virtual QCoro::Task<ApiResult<LoginResult>> loginWithSocial(SocialProvider provider, bool remember) = 0;
  virtual void cancelSocialLogin() = 0;
  // nullopt inside the success: no stored token.
  virtual QCoro::Task<ApiResult<std::optional<RestoredSession>>> restoreSession() = 0;
  virtual QCoro::Task<ApiResult<SessionUser>> revalidate() = 0;
  // Never fails.
  virtual QCoro::Task<void> logout(bool notifyServer) = 0;
  virtual bool isServerOffline() const = 0;
  // Announces reachability changes (changes(bool offline)).
  virtual ServerReachability* serverOfflineSource() const = 0;
};

class AuthRepositoryImpl final : public AuthRepository {
 public:
  AuthRepositoryImpl(std::shared_ptr<AuthRemoteDataSource> remote, std::shared_ptr<SocialSignInDataSource> social,
                     std::shared_ptr<AccountSync> sync);

  QCoro::Task<ApiResult<LoginResult>> login(QString loginName, QString password, bool remember) override;
  QCoro::Task<ApiResult<LoginResult>> loginWithSocial(SocialProvider provider, bool remember) override;
  void cancelSocialLogin() override;
  QCoro::Task<ApiResult<std::optional<RestoredSession>>> restoreSession() override;
  QCoro::Task<ApiResult<SessionUser>> revalidate() override;
  QCoro::Task<void> logout(bool notifyServer) override;
  bool isServerOffline() const override;
  ServerReachability* serverOfflineSource() const override;

 private:
  enum class Call { password, google, apple };
  QCoro::Task<ApiResult<LoginResult>> signIn(Call call, QString loginName, QString password, bool remember);
  void openAccount(const SessionUser& user, bool persist);
  QCoro::Task<void> forgetLocalAccount(std::optional<SessionUser> profile);

  std::shared_ptr<AuthRemoteDataSource> remote_;
  std::shared_ptr<SocialSignInDataSource> social_;
  std::shared_ptr<AccountSync> sync_;
  quint64 signIns_ = 0;  // sign-ins started, the last one being the current
};

}  // namespace corvel
