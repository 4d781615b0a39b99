/*
 * Holds the session state and moves it between checking, signed in and signed out. start connects
 * to the expiry and reachability signals, restores the stored session and publishes the first
 * decision. After that offlineChanged, expired and signedIn drive the state, and each way out ends
 * in signOut. restoredOffline_ marks a session the server has not confirmed yet. Code after an
 * await tests the owner guard before it touches members.
 */
#include "corvel/features/auth/presentation/auth_cubit.h"

#include "corvel/core/async/owner_guard.h"
#include "corvel/core/network/failure_messages.h"
#include "corvel/core/network/server_reachability.h"
#include "corvel/core/services/session_expiry_handler.h"

namespace corvel {

namespace {

// Expects a real failure: unlike refusesCredentials it does not test for null. Of the status codes
// only 403 ends the session, so a 400 or 500 leaves the user signed in.
bool refusesSession(const FailureRef& failure) {
  if (failure == unsupportedAccountFailure() || failure->is<AuthFailure>()) return true;
  const auto* server = failure->as<ServerFailure>();
  return server && server->statusCode() == 403;
}

}  // namespace

AuthCubit::AuthCubit(std::shared_ptr<AuthUseCases> useCases, QObject* parent)
    : AuthStateHolder(AuthChecking{}, parent), useCases_(std::move(useCases)) {}

// The session holder lives as long as the process, and its own work starts and ends sessions: only
// its life bounds its coroutines, never the session they began in.

QCoro::Task<void> AuthCubit::start() {
  const OwnerGuard owner = OwnerGuard::acrossSessions(this);
  if (!expirySubscription_)
    expirySubscription_ = connect(useCases_->watchSessionExpiry(), &SessionExpiryHandler::expired, this,
                                  [this] { expired(); });
  // Connected before the restore, but offlineChanged ignores a change that arrives while the state
  // is still checking. That is why start compares again after publishing.
  if (!offlineSubscription_)
    offlineSubscription_ = connect(useCases_->watchServerOffline(), &ServerReachability::changes, this,
                                   [this](bool offline) { async::runDetached(offlineChanged(offline)); });

  const auto result = co_await useCases_->restore();
  if (!owner) co_return;
  if (result.isFailure()) {
    publish(AuthSignedOut{kRestoreFailedNotice});
    co_return;
  }
  const std::optional<RestoredSession>& restored = result.data();
  if (!restored) {
    publish(AuthSignedOut{});
    co_return;
  }
  restoredOffline_ = restored->offline;
  publish(AuthSignedIn{std::make_shared<const SessionUser>(restored->user), restored->offline});
  // The server may have answered meanwhile (the restore's own 5xx answer, say): check at once.
  if (restored->offline && !useCases_->isServerOffline()) co_await offlineChanged(false);
}

void AuthCubit::signedIn(const SessionUser& user) {
  restoredOffline_ = false;
  publish(AuthSignedIn{std::make_shared<const SessionUser>(user), useCases_->isServerOffline()});
}

QCoro::Task<void> AuthCubit::offlineChanged(bool offline) {
  const OwnerGuard owner = OwnerGuard::acrossSessions(this);
  const auto* signedIn = std::get_if<AuthSignedIn>(&state());
  if (!signedIn) co_return;
  // Republishes the same user object, so rootContentChanges reports no change and only the offline
  // flag moves.
  publish(AuthSignedIn{signedIn->user, offline});
  if (offline || !restoredOffline_) co_return;

  const ApiResult<SessionUser> result = co_await useCases_->revalidate();
  // A sign-out (or anything else) meanwhile makes the answer stale.
  if (!owner) co_return;
  // Reads the state afresh, because the pointer taken before the await may no longer be valid and
  // the offline flag may have changed since.
  const auto* current = std::get_if<AuthSignedIn>(&state());
  if (!current) co_return;
  if (result.isSuccess()) {
    restoredOffline_ = false;
    publish(AuthSignedIn{std::make_shared<const SessionUser>(result.data()), current->serverOffline});
    co_return;
  }
  // The server has just refused the session, so it is not notified of the sign-out.
  if (refusesSession(result.failure())) co_await signOut(userMessageFor(result.failure()), false);
  // Otherwise the session stays restored offline, and the next change to online tries again.
}

void AuthCubit::expired() {
  if (!std::holds_alternative<AuthSignedIn>(state())) return;
  async::runDetached(signOut(kSessionExpiredNotice, false));
}

QCoro::Task<void> AuthCubit::logout() {
  const OwnerGuard owner = OwnerGuard::acrossSessions(this);
  co_await signOut(std::nullopt, true);
}

QCoro::Task<void> AuthCubit::signOut(std::optional<QString> notice, bool notifyServer) {
  const OwnerGuard owner = OwnerGuard::acrossSessions(this);
  if (!signingOut_.isValid() || signingOut_.isFinished())
    signingOut_ = async::SharedTask<void>::start(runSignOut(std::move(notice), notifyServer));
  // The local copy ties this caller to the run it joined, even if a later sign-out replaces the
  // member.
  const async::SharedTask<void> running = signingOut_;
  co_await running.result();
}

QCoro::Task<void> AuthCubit::runSignOut(std::optional<QString> notice, bool notifyServer) {
  const OwnerGuard owner = OwnerGuard::acrossSessions(this);
  // The error is held back so that the signed-out state is published first; rethrowing at once
  // would leave the user signed in after a failed clean-up.
  std::exception_ptr error;
  try {
    co_await useCases_->logout(notifyServer);
  } catch (...) {
    error = std::current_exception();
  }
  if (owner) {
    restoredOffline_ = false;
    publish(AuthSignedOut{std::move(notice)});
  }
  if (error) std::rethrow_exception(error);
}

void AuthCubit::close() {
  // Both signals are cut before the base class closes, so neither can start new work on a closed
  // holder.
  disconnect(expirySubscription_);
  disconnect(offlineSubscription_);
  AuthStateHolder::close();
}

}  // namespace corvel
