/*
 * Takes an account from sign-in or stored token to an open session, and back to signed out. A
 * sign-in clears the old session, gets an answer by password or social provider, stores the token
 * so that the account can be read, then opens database, profile and sync; restoreSession starts
 * from the stored token and can fall back to the stored profile. Token and profile are shared
 * through AuthStorageService, so the order of reading, storing and clearing matters. Errors are
 * carried out of the catch blocks as exception_ptr, because a handler cannot co_await, and become
 * failures afterwards.
 */
#include "corvel/features/auth/data/auth_repository.h"

#include "corvel/core/database/db_manager.h"
#include "corvel/core/database/sql.h"
#include "corvel/core/network/api_exception.h"
#include "corvel/core/network/failure_mapper.h"
#include "corvel/core/network/server_reachability.h"
#include "corvel/core/services/auth_storage_service.h"
#include "corvel/features/auth/data/account_sync.h"
#include "corvel/features/auth/data/auth_remote_data_source.h"
#include "desktop_workspace/src/contracts/readers.h"

namespace corvel {

namespace {

const QString kNoTokenText = QStringLiteral("لم تكتمل عملية تسجيل الدخول");

std::optional<QString> accountText(const Json& object, std::string_view key) {
  return desktop_workspace::textValue(desktop_workspace::member(object, key));
}

// "<type>_<profile id>", when the answer has a profile id.
std::optional<QString> typeAndProfileId(const Json& info) {
  const QString type = accountText(info, "type").value_or(QString());
  // An "Owner" takes the id from officeData, and any other type, a missing one included, from
  // employeeData. An owner whose office id is "7" becomes "Owner_7".
  const Json& profile =
      desktop_workspace::member(info, type == QLatin1String("Owner") ? "officeData" : "employeeData");
  const auto id = accountText(profile, "id");
  if (!id) return std::nullopt;
  return type + QLatin1Char('_') + *id;
}

// A user entry that is absent or cannot be parsed does not fail the sign-in: signIn then derives
// the database identifier from the account info.
std::optional<UserModel> userOfAnswer(const Json& data) {
  const Json& user = desktop_workspace::member(data, "user");
  if (!user.is_object()) return std::nullopt;
  try {
    return UserModel::fromJson(user);
  } catch (...) {
    return std::nullopt;
  }
}

// Entries that are not objects or have no name are skipped, so the list can be shorter than the
// server's, and it is empty when "accounts" is not an array.
QList<AccountChoice> accountChoices(const Json& answer) {
  QList<AccountChoice> choices;
  const Json& accounts = desktop_workspace::member(answer, "accounts");
  if (!accounts.is_array()) return choices;
  for (const Json& entry : accounts) {
    if (!entry.is_object()) continue;
    const auto name = entry.find("name");
    if (name == entry.end() || name->is_null()) continue;
    AccountChoice choice;
    choice.name = json::textForm(*name);
    choice.email = json::optText(entry, {"email"});
    choice.officeName = json::optText(entry, {"office_name"});
    choices << choice;
  }
  return choices;
}

// A sign-in's error as the failure the user reads.
FailureRef signInFailure(std::exception_ptr error) {
  // Rethrowing lets the catch clauses sort the error by type; what none of them knows goes to the
  // general mapper. The pointer must not be null.
  try {
    std::rethrow_exception(error);
  } catch (const UnsupportedAccountException&) {
    return unsupportedAccountFailure();
  } catch (const JsonFormatError& e) {
    return makeFailure<ServerFailure>(QString::fromUtf8(e.what()));
  } catch (const SocialSignInException& e) {
    return makeFailure<ServerFailure>(e.message());
  } catch (...) {
    return mapExceptionToFailure(std::current_exception());
  }
}

// Tells a refusal of the account from a passing problem: an AuthFailure or a 403 ends the session,
// while a ServerFailure with 500 does not.
bool endsSession(const FailureRef& failure) {
  if (failure->is<AuthFailure>()) return true;
  const auto* server = failure->as<ServerFailure>();
  return server && server->statusCode() == 403;
}

std::optional<SessionUser> storedProfile() {
  const std::optional<Json> stored = AuthStorageService::getDesktopProfile();
  return SessionUser::fromJson(stored ? &*stored : nullptr);
}

}  // namespace

const FailureRef& unsupportedAccountFailure() {
  // One shared instance, so that restoreSession can recognise this case by comparison; a new
  // failure with the same text would not do.
  static const FailureRef failure = makeFailure<ServerFailure>(QStringLiteral("هذه النسخة مخصصة لحساب المكتب وفريقه"));
  return failure;
}

// social and sync may be null, and their uses below check for it; remote is used unchecked and
// must be set.
AuthRepositoryImpl::AuthRepositoryImpl(std::shared_ptr<AuthRemoteDataSource> remote,
                                       std::shared_ptr<SocialSignInDataSource> social,
                                       std::shared_ptr<AccountSync> sync)
    : remote_(std::move(remote)), social_(std::move(social)), sync_(std::move(sync)) {}

QCoro::Task<ApiResult<LoginResult>> AuthRepositoryImpl::login(QString loginName, QString password, bool remember) {
  co_return co_await signIn(Call::password, std::move(loginName), std::move(password), remember);
}

QCoro::Task<ApiResult<LoginResult>> AuthRepositoryImpl::loginWithSocial(SocialProvider provider, bool remember) {
  const Call call = provider == SocialProvider::google ? Call::google : Call::apple;
  co_return co_await signIn(call, QString(), QString(), remember);
}

void AuthRepositoryImpl::cancelSocialLogin() {
  if (social_) social_->cancel();
}

QCoro::Task<ApiResult<LoginResult>> AuthRepositoryImpl::signIn(Call call, QString loginName, QString password,
                                                                bool remember) {
  // Numbers this sign-in so that its end can tell whether it is still the current one. If attempt
  // 1 waits in the browser while attempt 2 starts, signIns_ is 2, and attempt 1 fails later
  // without touching the storage.
  const quint64 attempt = ++signIns_;
  // A previous session never survives a new sign-in, whatever its outcome.
  co_await AuthStorageService::logout();
  std::exception_ptr error;
  try {
    Json answer;
    if (call == Call::password) {
      answer = co_await remote_->login(loginName, password);
    } else if (!social_) {
      throw SocialSignInException(social_text::kIncomplete);
    } else if (call == Call::google) {
      answer = co_await social_->signInWithGoogle();
    } else {
      answer = co_await social_->signInWithApple();
    }
    // Lets go of the password here, as the coroutine would otherwise hold it through all the
    // awaits below.
    password.clear();

    const Json& status = desktop_workspace::member(answer, "status");
    // A request to choose an account is a success without a session: it returns before any token
    // is stored. The type is checked first because get_ref throws on a status that is not a
    // string, such as a boolean.
    if (status.is_string() && status.get_ref<const std::string&>() == "choose_account") {
      LoginResult choice = AccountChoiceRequired{accountChoices(answer)};
      co_return ApiResult<LoginResult>(Success<LoginResult>{std::move(choice)});
    }

    const Json& data = desktop_workspace::member(answer, "data");
    const Json& tokenValue = desktop_workspace::member(data, "token");
    // A null token becomes an empty text, so null and "" end in the same failure. Returning there
    // skips the sign-out at the end, and nothing has been stored since the one at the top.
    const QString token = tokenValue.is_null() ? QString() : json::textForm(tokenValue);
    if (token.isEmpty()) co_return ApiResult<LoginResult>(ResultFailure{makeFailure<ServerFailure>(kNoTokenText)});

    // Must come before userInfo, which reads the token back from the storage. From here on an
    // exception leaves a stored token behind, which the sign-out after the catch clears if this
    // attempt is still the current one.
    co_await AuthStorageService::updateToken(token);
    const Json info = co_await remote_->userInfo();
    const std::optional<UserModel> user = userOfAnswer(data);
    // Names the account's database. It can stay empty when neither source has an id, and then no
    // database is prepared or opened.
    const std::optional<QString> identifier =
        user ? std::optional<QString>(AuthStorageService::getIsarUserIdentifier(*user)) : typeAndProfileId(info);
    SessionUser signedIn = SessionUser::fromUserInfo(info, identifier);
    // A renewal while the account was read may have replaced the token.
    const std::optional<QString> held = co_await AuthStorageService::getToken();
    co_await AuthStorageService::startSession(user, held.value_or(token), remember);
    // Awaited before openAccount, which calls initUser for the same identifier without waiting for
    // anything.
    if (signedIn.dbIdentifier) co_await DbManager::prepareUser(*signedIn.dbIdentifier);
    openAccount(signedIn, true);
    co_await AuthStorageService::saveUserInfoData(info);
    LoginResult done = LoggedIn{std::move(signedIn)};
    co_return ApiResult<LoginResult>(Success<LoginResult>{std::move(done)});
  } catch (...) {
    error = std::current_exception();
  }
  // A browser wait given up for another sign-in ends here after that one has started: the newer
  // sign-in already cleared the old session, and signing out again would cancel its requests.
  if (attempt == signIns_) co_await AuthStorageService::logout();
  co_return ApiResult<LoginResult>(ResultFailure{signInFailure(error)});
}

// The database is selected before the sync starts, since the queued writes it replays are kept
// there. persist is false when the profile has just come from the storage and needs no saving.
void AuthRepositoryImpl::openAccount(const SessionUser& user, bool persist) {
  if (user.dbIdentifier) DbManager::initUser(*user.dbIdentifier);
  if (persist) AuthStorageService::saveDesktopProfile(user.toJson());
  if (sync_) sync_->start();
}

QCoro::Task<ApiResult<std::optional<RestoredSession>>> AuthRepositoryImpl::restoreSession() {
  using Result = ApiResult<std::optional<RestoredSession>>;
  const std::optional<QString> token = co_await AuthStorageService::getToken();
  if (!token) {
    // A session that was not remembered is cleaned up at the next start.
    co_await forgetLocalAccount(storedProfile());
    co_return Result(Success<std::optional<RestoredSession>>{std::nullopt});
  }
  const std::optional<SessionUser> profile = storedProfile();
  std::exception_ptr error;
  try {
    const Json info = co_await remote_->userInfo();
    // The identifier saved with the profile comes first, so the same database is opened as last
    // time. The stored user and then the fresh account info are used only when it is missing.
    std::optional<QString> identifier = profile ? profile->dbIdentifier : std::nullopt;
    if (!identifier) {
      if (const auto stored = AuthStorageService::getUserData())
        identifier = AuthStorageService::getIsarUserIdentifier(*stored);
      else
        identifier = typeAndProfileId(info);
    }
    SessionUser user = SessionUser::fromUserInfo(info, identifier);
    openAccount(user, true);
    co_await AuthStorageService::saveUserInfoData(info);
    std::optional<RestoredSession> restored = RestoredSession{std::move(user), false};
    co_return Result(Success<std::optional<RestoredSession>>{std::move(restored)});
  } catch (...) {
    error = std::current_exception();
  }

  bool serverSilent = false;
  try {
    std::rethrow_exception(error);
  } catch (const ApiException& e) {
    // No status at all, or 500 and above, counts as silence: a 503 allows the offline start, a 401
    // or 422 does not. The 500 that envelope throws for an answer that is not a map counts as
    // well. Errors of other types leave the flag false.
    serverSilent = !e.statusCode() || *e.statusCode() >= 500;
  } catch (...) {
  }
  if (serverSilent && profile) {
    try {
      // Opens the account from the stored profile alone; the true in the result marks the session
      // as offline, so that the caller can revalidate it later.
      openAccount(*profile, false);
      std::optional<RestoredSession> restored = RestoredSession{*profile, true};
      co_return Result(Success<std::optional<RestoredSession>>{std::move(restored)});
    } catch (...) {
      // Replaces the server's error, so the failure reported is the one that kept the stored
      // account from opening.
      error = std::current_exception();
    }
  }

  const FailureRef failure = signInFailure(error);
  // Refusals end the stored session; a server that did not answer keeps the token for next time.
  if (failure == unsupportedAccountFailure() || endsSession(failure)) co_await AuthStorageService::logout();
  co_return Result(ResultFailure{failure});
}

QCoro::Task<ApiResult<SessionUser>> AuthRepositoryImpl::revalidate() {
  const std::optional<SessionUser> profile = storedProfile();
  std::exception_ptr error;
  try {
    const Json info = co_await remote_->userInfo();
    // Keeps the stored identifier, since the account's database is already open under it. Only
    // profile and account info are refreshed here; neither database nor sync is touched, and a
    // failure is returned without signing out.
    SessionUser user = SessionUser::fromUserInfo(info, profile ? profile->dbIdentifier : std::nullopt);
    AuthStorageService::saveDesktopProfile(user.toJson());
    co_await AuthStorageService::saveUserInfoData(info);
    co_return ApiResult<SessionUser>(Success<SessionUser>{std::move(user)});
  } catch (...) {
    error = std::current_exception();
  }
  try {
    // Only the unsupported account is singled out here, to return the shared failure. Other errors
    // go straight to the general mapper, unlike in signInFailure.
    std::rethrow_exception(error);
  } catch (const UnsupportedAccountException&) {
    co_return ApiResult<SessionUser>(ResultFailure{unsupportedAccountFailure()});
  } catch (...) {
  }
  co_return ApiResult<SessionUser>(ResultFailure{mapExceptionToFailure(error)});
}

QCoro::Task<void> AuthRepositoryImpl::logout(bool notifyServer) {
  // Read before anything is cleared, because its identifier tells forgetLocalAccount which
  // database to check and delete.
  const std::optional<SessionUser> profile = storedProfile();
  if (notifyServer) {
    try {
      co_await remote_->logout();
    } catch (...) {
      // The device signs out whatever the server says.
    }
  }
  co_await forgetLocalAccount(profile);
}

QCoro::Task<void> AuthRepositoryImpl::forgetLocalAccount(std::optional<SessionUser> profile) {
  // Stopped first, so that its triggers do not start a replay while the writes are counted and the
  // file may be deleted.
  if (sync_) sync_->stop();
  const std::optional<QString> identifier = profile ? profile->dbIdentifier : std::nullopt;
  // Queued writes are the user's unsent work: their account file stays until they are sent.
  bool keep = true;
  if (identifier) {
    try {
      // At start no account is open yet, and the count needs its database.
      if (!DbManager::hasUser()) DbManager::initUser(*identifier);
      const auto count = sql::scalar(
          DbManager::ensureUserDb(),
          QStringLiteral("SELECT COUNT(*) c FROM pending_mutations WHERE status IN ('pending','syncing','failed')"));
      // Two unsent writes keep the file; a count of 0 lets it go. An exception keeps it too, as a
      // deletion cannot be undone.
      keep = count && count->toLongLong() > 0;
    } catch (...) {
      keep = true;
    }
  }
  co_await AuthStorageService::logout();
  // Past this line the count has run, which needs an identifier, so reading it below is valid.
  // When the file is kept, the account caches are kept with it.
  if (keep) co_return;
  // A failed deletion is swallowed, so the sign-out still completes and the caches are still
  // dropped.
  try {
    DbManager::deleteUserDatabase(*identifier);
  } catch (...) {
  }
  AuthStorageService::forgetAccountCaches();
}

bool AuthRepositoryImpl::isServerOffline() const { return ServerReachability::instance().isOffline(); }

ServerReachability* AuthRepositoryImpl::serverOfflineSource() const { return &ServerReachability::instance(); }

}  // namespace corvel
