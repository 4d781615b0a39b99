/*
 * Counts account calls and parks sign-ins, restores, revalidations and, unless switched off,
 * logouts on one shared signal. When the test emits it, each waiting call returns the outcome held
 * for its kind, so that outcome has to be set first. The signal is not remembered: a call that
 * starts waiting after a release waits for the next one.
 */
#pragma once
// An account repository whose sign-ins wait until the test releases them with a scripted outcome,
// so tests can act while one runs.

#include <QCoro/QCoroSignal>
#include <utility>

#include "corvel/core/async/async_kit.h"
#include "corvel/features/auth/data/auth_repository.h"
#include "corvel/core/network/server_reachability.h"

namespace corvel::testing {

class GatedAuthRepository final : public AuthRepository {
 public:
  // A QCoro task runs at once up to its first wait, so the counter shows the call before anything
  // is released.
  QCoro::Task<ApiResult<LoginResult>> login(QString, QString, bool) override {
    ++logins;
    co_return co_await gated();
  }
  QCoro::Task<ApiResult<LoginResult>> loginWithSocial(SocialProvider, bool) override {
    ++socialLogins;
    co_return co_await gated();
  }
  // Only counts; a waiting sign-in stays parked until the test releases it.
  void cancelSocialLogin() override { ++cancels; }
  QCoro::Task<ApiResult<std::optional<RestoredSession>>> restoreSession() override {
    ++restores;
    co_await qCoro(&gate, &async::SharedTaskNotifier::finished);
    // Returning a const value copies it, so one stored outcome can serve several calls.
    co_return std::as_const(*restoreOutcome);
  }
  QCoro::Task<ApiResult<SessionUser>> revalidate() override {
    ++revalidations;
    co_await qCoro(&gate, &async::SharedTaskNotifier::finished);
    co_return std::as_const(*revalidateOutcome);
  }
  QCoro::Task<void> logout(bool notifyServer) override {
    ++logouts;
    if (notifyServer) ++serverLogouts;
    if (gateLogout) co_await qCoro(&gate, &async::SharedTaskNotifier::finished);
  }
  bool isServerOffline() const override { return ServerReachability::instance().isOffline(); }
  ServerReachability* serverOfflineSource() const override { return &ServerReachability::instance(); }

  // Ends every waiting call; sign-ins end with `outcome`.
  void release(ApiResult<LoginResult> result) {
    // Stored before the signal, because the resumed sign-ins read it.
    outcome = std::move(result);
    emit gate.finished();
  }
  void releaseAll() { emit gate.finished(); }

  async::SharedTaskNotifier gate;
  std::optional<ApiResult<LoginResult>> outcome;
  std::optional<ApiResult<std::optional<RestoredSession>>> restoreOutcome;
  std::optional<ApiResult<SessionUser>> revalidateOutcome;
  // Set to false to let logout() finish without a release.
  bool gateLogout = true;
  int logins = 0, socialLogins = 0, cancels = 0, restores = 0, revalidations = 0, logouts = 0, serverLogouts = 0;

 private:
  QCoro::Task<ApiResult<LoginResult>> gated() {
    co_await qCoro(&gate, &async::SharedTaskNotifier::finished);
    co_return std::as_const(*outcome);
  }
};

inline SessionUser sessionUser(const char* id, const char* name = "أحمد") {
  SessionUser user;
  user.id = QString::fromLatin1(id);
  user.name = QString::fromUtf8(name);
  user.userType = QStringLiteral("Owner");
  return user;
}

inline ApiResult<LoginResult> loggedIn(const char* id) {
  LoginResult result = LoggedIn{sessionUser(id)};
  return Success<LoginResult>{result};
}

}  // namespace corvel::testing
