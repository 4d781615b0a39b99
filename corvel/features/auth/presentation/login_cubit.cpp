/*
 * Runs the sign-ins of the login screen and publishes their progress and outcome. Each entry point
 * asks canStart, publishes a submitting state, awaits the use case and publishes the result unless
 * the holder is gone. Browser attempts also carry a number from generation_, so a late answer to
 * an abandoned attempt is dropped. recent_ is the master copy of the remembered accounts, and
 * withKind puts it into each state it builds.
 */
#include "corvel/features/auth/presentation/login_cubit.h"

#include "corvel/core/async/owner_guard.h"
#include "corvel/core/network/failure_messages.h"

namespace corvel {

namespace {
const QString kBrowserIncompleteText = QStringLiteral("لم يكتمل الدخول");

std::optional<QString> loginFailureText(const FailureRef& failure) { return userMessageFor(failure); }
}  // namespace

LoginCubit::LoginCubit(std::shared_ptr<AuthUseCases> useCases, std::optional<QString> notice, QObject* parent)
    : SafeCubit<LoginState>(LoginState{LoginIdle{std::move(notice)}, {}, {}}, parent), useCases_(std::move(useCases)) {}

// Account choices not passed in are cleared, since the parameter defaults to an empty list.
LoginState LoginCubit::withKind(decltype(LoginState::kind) kind, QList<AccountChoice> choices) const {
  return LoginState{std::move(kind), std::move(choices), recent_};
}

// Not a plain test: a running password sign-in blocks a new one, but a browser wait is cancelled
// here to make room.
bool LoginCubit::canStart() {
  if (const auto* submitting = state().as<LoginSubmitting>()) {
    if (!submitting->browser) return false;
    cancelBrowser();
  }
  return true;
}

// Swaps only the recent list, so a list that loads during a sign-in does not disturb it. After
// success the state is left alone.
void LoginCubit::republish() {
  const LoginState& current = state();
  if (current.as<LoginSucceeded>()) return;
  publish(LoginState{current.kind, current.accountChoices, recent_});
}

void LoginCubit::publishOutcome(const ApiResult<LoginResult>& result) {
  if (result.isFailure()) {
    publish(withKind(LoginIdle{loginFailureText(result.failure())}));
    return;
  }
  if (const auto* loggedIn = std::get_if<LoggedIn>(&result.data())) {
    publish(withKind(LoginSucceeded{loggedIn->user}));
    return;
  }
  publish(withKind(LoginIdle{}, std::get<AccountChoiceRequired>(result.data()).accounts));
}

// Signing in starts the session this holder's work waits for, and the kept accounts belong to no
// session: only the holder's life bounds its coroutines.

QCoro::Task<void> LoginCubit::loadRecent() {
  const OwnerGuard owner = OwnerGuard::acrossSessions(this);
  QList<RecentAccount> loaded = co_await useCases_->recentAccounts();
  if (!owner) co_return;
  recent_ = std::move(loaded);
  republish();
}

QCoro::Task<void> LoginCubit::forgetRecent(QString userId) {
  const OwnerGuard owner = OwnerGuard::acrossSessions(this);
  QList<RecentAccount> left = co_await useCases_->forgetRecentAccount(userId);
  if (!owner) co_return;
  recent_ = std::move(left);
  republish();
}

QCoro::Task<void> LoginCubit::submit(QString loginName, QString password, bool remember) {
  const OwnerGuard owner = OwnerGuard::acrossSessions(this);
  if (!canStart()) co_return;
  publish(withKind(LoginSubmitting{false}, state().accountChoices));
  const ApiResult<LoginResult> result = co_await useCases_->login(loginName, password, remember);
  if (!owner) co_return;
  publishOutcome(result);
}

QCoro::Task<void> LoginCubit::signInWith(SocialProvider provider, bool remember) {
  const OwnerGuard owner = OwnerGuard::acrossSessions(this);
  if (!canStart()) co_return;
  // Taken after canStart, which may itself raise the counter. If this attempt is 1 and the user
  // cancels, the counter becomes 2 and the answer to 1 is ignored.
  const quint64 attempt = ++generation_;
  publish(withKind(LoginSubmitting{true}));
  const ApiResult<LoginResult> result = co_await useCases_->loginWithSocial(provider, remember);
  // Cancelled or overtaken meanwhile: this attempt's outcome must not land.
  if (!owner || generation_ != attempt) co_return;
  if (result.isSuccess() && std::holds_alternative<AccountChoiceRequired>(result.data())) {
    publish(withKind(LoginIdle{kBrowserIncompleteText}));
    co_return;
  }
  publishOutcome(result);
}

void LoginCubit::cancelBrowser() {
  if (!state().browserWait()) return;
  // Raised before the cancel call, so an attempt that ends because of it is already out of date.
  ++generation_;
  useCases_->cancelSocialLogin();
  publish(withKind(LoginIdle{}));
}

QCoro::Task<bool> LoginCubit::loginRemembered(RecentAccount entry) {
  const OwnerGuard owner = OwnerGuard::acrossSessions(this);
  // Tested before canStart, so picking an entry without a password does not cancel a browser wait.
  if (!entry.hasPassword) co_return false;
  // True although nothing was started: a sign-in is already running, and the screen must not fill
  // the form.
  if (!canStart()) co_return true;
  publish(withKind(LoginSubmitting{false}));
  const std::optional<ApiResult<LoginResult>> result = co_await useCases_->loginRemembered(entry);
  if (!owner) co_return false;
  // No attempt was possible, so the form returns to idle without a message and the screen takes
  // over.
  if (!result) {
    publish(withKind(LoginIdle{}));
    co_return false;
  }
  if (result->isSuccess()) {
    publishOutcome(*result);
    co_return true;
  }
  // The kept password may have just been forgotten: show the list as it is now.
  QList<RecentAccount> reloaded = co_await useCases_->recentAccounts();
  if (!owner) co_return false;
  // Set before publishing, because withKind copies recent_ into the new state.
  recent_ = std::move(reloaded);
  publish(withKind(LoginIdle{loginFailureText(result->failure())}));
  co_return false;
}

}  // namespace corvel
