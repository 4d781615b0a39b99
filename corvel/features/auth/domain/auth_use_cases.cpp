/*
 * Checks what the user typed, hands session work to the auth repository and keeps the list of
 * recent accounts up to date. Both login paths await the repository and pass the result to
 * remembering, which starts rememberAccount as a detached task for a remembered success. That task
 * stores the password and rewrites the list. loginRemembered reads a kept password back, goes
 * through login again and has the password forgotten if the credentials were refused.
 */
#include "corvel/features/auth/domain/auth_use_cases.h"

#include "corvel/core/async/async_kit.h"
#include "corvel/core/services/session_expiry_handler.h"

namespace corvel {

namespace {
const QString kEmptyFieldsText = QStringLiteral("أدخل البريد أو الهاتف وكلمة المرور");
}

bool refusesCredentials(const FailureRef& failure) {
  if (!failure) return false;
  if (failure == unsupportedAccountFailure() || failure->is<AuthFailure>()) return true;
  const auto* server = failure->as<ServerFailure>();
  // A server failure without a status code says nothing about the password, so the password is
  // kept. The same goes for codes such as 429 or 500, which match none of the three below.
  if (!server || !server->statusCode()) return false;
  const int status = *server->statusCode();
  return status == 400 || status == 403 || status == 422;
}

AuthUseCases::AuthUseCases(std::shared_ptr<AuthRepository> repository, std::shared_ptr<RecentAccountsRepository> recent)
    : repository_(std::move(repository)), recent_(std::move(recent)) {}

QCoro::Task<ApiResult<LoginResult>> AuthUseCases::login(QString loginName, QString password, bool remember) {
  // Only the name is trimmed: " ali " is sent as "ali", and spaces alone count as empty. The
  // password goes out exactly as typed.
  const QString name = loginName.trimmed();
  if (name.isEmpty() || password.isEmpty())
    co_return ApiResult<LoginResult>(ResultFailure{makeFailure<ServerFailure>(kEmptyFieldsText)});
  ApiResult<LoginResult> result = co_await repository_->login(name, password, remember);
  remembering(result, remember, name, password, std::nullopt);
  co_return result;
}

QCoro::Task<ApiResult<LoginResult>> AuthUseCases::loginWithSocial(SocialProvider provider, bool remember) {
  ApiResult<LoginResult> result = co_await repository_->loginWithSocial(provider, remember);
  remembering(result, remember, std::nullopt, QString(), provider);
  co_return result;
}

void AuthUseCases::cancelSocialLogin() { repository_->cancelSocialLogin(); }

QCoro::Task<ApiResult<std::optional<RestoredSession>>> AuthUseCases::restore() {
  co_return co_await repository_->restoreSession();
}

QCoro::Task<ApiResult<SessionUser>> AuthUseCases::revalidate() { co_return co_await repository_->revalidate(); }

QCoro::Task<void> AuthUseCases::logout(bool notifyServer) { co_await repository_->logout(notifyServer); }

bool AuthUseCases::isServerOffline() const { return repository_->isServerOffline(); }

ServerReachability* AuthUseCases::watchServerOffline() const { return repository_->serverOfflineSource(); }

SessionExpiryHandler* AuthUseCases::watchSessionExpiry() const { return &SessionExpiryHandler::instance(); }

QCoro::Task<QList<RecentAccount>> AuthUseCases::recentAccounts() { co_return co_await recent_->load(); }

// Takes the texts by value, and copies the user below, because the detached task can outlive the
// caller's result.
void AuthUseCases::remembering(const ApiResult<LoginResult>& result, bool remember, std::optional<QString> identifier,
                               QString password, std::optional<SocialProvider> provider) {
  if (!remember || !result.isSuccess()) return;
  const auto* loggedIn = std::get_if<LoggedIn>(&result.data());
  // An account choice carries no signed-in user yet, and a blank name would give an entry with
  // nothing to show.
  if (!loggedIn || loggedIn->user.name.trimmed().isEmpty()) return;
  // The sign-in goes on to the workspace; the list is updated meanwhile.
  async::runDetached(rememberAccount(loggedIn->user, std::move(identifier), std::move(password), provider));
}

QCoro::Task<void> AuthUseCases::rememberAccount(SessionUser user, std::optional<QString> identifier, QString password,
                                         std::optional<SocialProvider> provider) {
  try {
    if (!provider && !password.isEmpty()) co_await recent_->savePassword(user.id, password);
    password.clear();
    const QList<RecentAccount> loaded = co_await recent_->load();
    // Points into loaded, which stays unchanged in the coroutine frame until the end.
    const RecentAccount* existing = nullptr;
    for (const RecentAccount& entry : loaded)
      if (entry.userId == user.id) existing = &entry;

    RecentAccount fresh;
    fresh.userId = user.id;
    fresh.name = user.name;
    fresh.officeName = user.officeName;
    if (provider && existing && existing->hasPassword && existing->identifier) {
      // A browser sign-in into an account with a kept password keeps the one-click password entry.
      fresh.identifier = existing->identifier;
    } else if (provider) {
      fresh.provider = provider;
    } else {
      fresh.identifier = identifier;
    }

    // The fresh entry goes first and replaces an older one with the same id; the others keep their
    // order.
    QList<RecentAccount> list{fresh};
    for (const RecentAccount& entry : loaded)
      if (entry.userId != user.id) list << entry;
    // Entries past the limit lose their password before the shorter list is saved; otherwise a
    // password would stay behind for an account no longer listed.
    for (qsizetype i = RecentAccountsRepositoryImpl::kLimit; i < list.size(); ++i)
      co_await recent_->forgetPassword(list[i].userId);
    recent_->save(list.mid(0, RecentAccountsRepositoryImpl::kLimit));
  } catch (...) {
    // Remembering is a convenience; the sign-in has already succeeded.
  }
}

QCoro::Task<std::optional<ApiResult<LoginResult>>> AuthUseCases::loginRemembered(RecentAccount entry) {
  if (!entry.identifier) co_return std::nullopt;
  const std::optional<QString> kept = co_await recent_->password(entry.userId);
  if (!kept) co_return std::nullopt;
  // Remembering again moves the entry to the front of the list after a success.
  ApiResult<LoginResult> result = co_await login(*entry.identifier, *kept, true);
  if (result.isFailure() && refusesCredentials(result.failure())) co_await recent_->forgetPassword(entry.userId);
  co_return std::optional<ApiResult<LoginResult>>(std::move(result));
}

QCoro::Task<QList<RecentAccount>> AuthUseCases::forgetRecentAccount(QString userId) {
  try {
    co_await recent_->forgetPassword(userId);
    QList<RecentAccount> list = co_await recent_->load();
    list.removeIf([&userId](const RecentAccount& entry) { return entry.userId == userId; });
    recent_->save(list);
  } catch (...) {
  }
  // Reads the list back instead of returning the edited copy, so after a failed removal the caller
  // sees what is really stored.
  co_return co_await recent_->load();
}

}  // namespace corvel
