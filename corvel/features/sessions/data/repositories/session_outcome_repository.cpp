/*
 * Posts a session's outcome and folds an unusable id, a network error or another standard
 * exception into the same JSON shape as a server answer, so the caller inspects one value. A
 * missing token is the exception: it is raised before the try block. When the answer carries no
 * refusal, SessionRecordsRepository is told that the session changed, so that an answer requested
 * earlier cannot bring the previous state back. A refusal is returned as it came, without that
 * notice.
 */
#include "corvel/features/sessions/data/repositories/session_outcome_repository.h"

#include <stdexcept>

#include "corvel/core/network/api_exception.h"
#include "corvel/core/services/auth_storage_service.h"
#include "corvel/core/utils/api_helper.h"
#include "corvel/core/utils/console.h"
#include "corvel/core/utils/path_segment.h"
#include "corvel/features/sessions/data/repositories/session_records_repository.h"

namespace corvel {

namespace session_outcome_answers {

std::optional<QString> refusal(const Json& answer, const QString& fallback) {
  if (!answer.is_object()) return std::nullopt;
  const Json* success = json::find(answer, "success");
  const Json* status = json::find(answer, "status");
  const bool refused = (success && success->is_boolean() && !success->get<bool>()) ||
                       (status && status->is_boolean() && !status->get<bool>());
  if (!refused) return std::nullopt;
  // "error" wins over "message", but a text that is blank after trimming falls through:
  // {"success": false, "error": " ", "message": "Closed"} gives "Closed", and with neither text
  // the fallback is returned.
  for (const char* key : {"error", "message"}) {
    const Json* text = json::find(answer, key);
    if (text && !text->is_null()) {
      const QString said = json::textForm(*text).trimmed();
      if (!said.isEmpty()) return said;
    }
  }
  return fallback;
}

}  // namespace session_outcome_answers

namespace {

Json failedAnswer(const QString& error) {
  Json answer = Json::object();
  answer["success"] = false;
  answer["error"] = json::str(error);
  return answer;
}

QString answerMessage(const Json& answer) {
  const Json* message = answer.is_object() ? json::find(answer, "message") : nullptr;
  return message && !message->is_null() ? json::textForm(*message) : QString();
}

}  // namespace

QCoro::Task<Json> SessionOutcomeRepository::updateSessionOutcome(QString sessionId, SessionOutcomeModel model) {
  const std::optional<QString> token = co_await AuthStorageService::getToken();
  if (!token) throw std::runtime_error("No authentication token found");
  // The id is checked before a request is built, so an id that gives no path ends as a failed
  // answer with nothing posted.
  const std::optional<QString> checked = ApiPath(u"/sessions/update").id(sessionId).text();
  if (!checked) co_return failedAnswer(QString::fromUtf16(kSessionNotUploaded));
  const QString path = *checked;
  QString error;
  try {
    const Json body = model.toJson();
    QCoro::Task<Json> sent = ApiHelper::post(path, body, ApiOptions().withToken(token));
    Json answer = co_await std::move(sent);
    // Endpoint and message only: the answer may repeat the client's and the case's details.
    consoleLine(QStringLiteral("Session outcome %1: answered, message=%2").arg(path, answerMessage(answer)));
    // Only the presence of a refusal matters here, not its text, so the empty fallback is enough:
    // a refusal without any text is still a present value.
    if (!session_outcome_answers::refusal(answer, QString())) SessionRecordsRepository::noteChanged(sessionId);
    co_return answer;
  } catch (const ApiException& e) {
    consoleLine(QStringLiteral("Session outcome %1: status=%2 message=%3")
                    .arg(path, e.statusCode() ? QString::number(*e.statusCode()) : QStringLiteral("none"), e.message()));
    error = e.message();
  } catch (const std::exception& e) {
    consoleLine(QStringLiteral("Session outcome %1: %2").arg(path, QString::fromUtf8(e.what())));
    error = QString::fromUtf8(e.what());
  }
  co_return failedAnswer(error);
}

}  // namespace corvel
