#include "corvel/core/services/auto_login_service.h"

#include "corvel/core/async/async_kit.h"
#include "corvel/core/network/api_exception.h"
#include "corvel/core/services/auth_storage_service.h"
#include "corvel/core/services/session_expiry_handler.h"

namespace corvel {

namespace {

async::SharedTask<std::optional<QString>>& refreshInFlight() {
  static async::SharedTask<std::optional<QString>> task;
  return task;
}

QCoro::Task<std::optional<QString>> refreshSessionToken(AutoLoginService::RefreshPost post) {
  // A sign-out (or another sign-in) during the refresh makes its outcome belong to a session
  // that is gone: it then writes no token and announces no expiry.
  const quint64 generation = AuthStorageService::sessionGeneration();
  auto sessionChanged = [generation] { return generation != AuthStorageService::sessionGeneration(); };

  const std::optional<QString> token = co_await AuthStorageService::getToken();
  if (!token || token->isEmpty() || sessionChanged()) co_return std::nullopt;

  Json answer;
  try {
    QCoro::Task<Json> refreshed = post(*token);
    answer = co_await std::move(refreshed);
  } catch (const ApiException& error) {
    // Refused: the session is over. Anything else (no answer, a server error) keeps the session,
    // so a server that cannot be reached signs nobody out.
    const auto status = error.statusCode();
    if ((status == 401 || status == 403) && !sessionChanged()) SessionExpiryHandler::instance().trigger();
    co_return std::nullopt;
  }
  if (sessionChanged()) co_return std::nullopt;

  const Json* data = json::find(answer, "data");
  const Json* fresh = data ? json::find(*data, "token") : nullptr;
  if (fresh && !fresh->is_null()) {
    const QString text = json::textForm(*fresh);
    if (!text.isEmpty()) {
      co_await AuthStorageService::updateToken(text);
      co_return text;
    }
  }
  SessionExpiryHandler::instance().trigger();
  co_return std::nullopt;
}

}  // namespace

QCoro::Task<std::optional<QString>> AutoLoginService::attemptAutoLogin(RefreshPost post) {
  auto& shared = refreshInFlight();
  // A refresh that finished (even one that never had to wait) is over: the next 401 starts anew.
  if (!shared.isValid() || shared.isFinished()) shared = async::SharedTask<std::optional<QString>>::start(refreshSessionToken(post));
  const auto current = shared;
  co_return co_await current.result();
}

}  // namespace corvel
