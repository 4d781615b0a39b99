/*
 * Asks the server to postpone a session until the expert's report arrives, and turns what happens
 * into an ApiResult. PostponeForExpertReport formats the date and trims the title, then passes
 * both to the repository, which checks the id, sends the request and reads the answer. A refusal
 * carries the server's message or a fallback, while exceptions go through the failure mapper.
 */
#include "corvel/features/sessions/data/repositories/expert_report_repository.h"

#include "corvel/core/network/failure_mapper.h"
#include "corvel/core/network/failures.h"
#include "corvel/core/services/auth_storage_service.h"
#include "corvel/core/utils/api_helper.h"
#include "corvel/core/utils/console.h"
#include "corvel/core/utils/path_segment.h"
#include "corvel/features/sessions/data/repositories/session_records_repository.h"

namespace corvel {

namespace expert_report {
ApiResult<void> refusedWith(const QString& message) {
  return ApiResult<void>(ResultFailure{makeFailure<ServerFailure>(message)});
}
ApiResult<void> done() { return ApiResult<void>(Success<std::monostate>{}); }
ApiResult<void> failedWith(std::exception_ptr error) { return ApiResult<void>(ResultFailure{mapExceptionToFailure(error)}); }
}  // namespace expert_report

QCoro::Task<ApiResult<void>> ExpertReportRepository::postpone(QString sessionId, QString dateText, QString title) {
  const std::optional<QString> path = ApiPath(u"/sessions").id(sessionId).then(u"postpone-report").text();
  if (!path) co_return expert_report::refusedWith(QString::fromUtf16(kSessionNotOnServer));
  const QString endpoint = *path;
  std::exception_ptr failure;
  try {
    // Inside the try so that a failed token read also ends as a result, not an exception.
    const std::optional<QString> token = co_await AuthStorageService::getToken();
    Json body = Json::object();
    body["date"] = json::str(dateText);
    if (!title.isEmpty()) body["title"] = json::str(title);
    QCoro::Task<Json> sent = ApiHelper::post(endpoint, std::move(body), ApiOptions().withToken(token));
    const Json answer = co_await std::move(sent);
    // Needs a real boolean: 1 or the text "true" does not count, nor does an answer that is not an
    // object.
    const auto isTrue = [&answer](std::string_view key) {
      const Json* value = answer.is_object() ? json::find(answer, key) : nullptr;
      return value && value->is_boolean() && value->get<bool>();
    };
    const Json* message = answer.is_object() ? json::find(answer, "message") : nullptr;
    const QString text = message && !message->is_null() ? json::textForm(*message) : QString();
    consoleLine(QStringLiteral("POST /sessions/…/postpone-report: message=") + text);
    // Either flag is enough, so success false beside status true is accepted. The change is noted
    // before the result goes back, and not for a refusal.
    if (isTrue("success") || isTrue("status")) {
      SessionRecordsRepository::noteChanged(sessionId);
      co_return expert_report::done();
    }
    co_return expert_report::refusedWith(text.isEmpty() ? QStringLiteral("تعذّر التأجيل") : text);
  } catch (...) {
    failure = std::current_exception();
  }
  consoleLine(QStringLiteral("POST /sessions/…/postpone-report failed"));
  co_return expert_report::failedWith(failure);
}

PostponeForExpertReport::PostponeForExpertReport(std::shared_ptr<ExpertReportRepository> repository)
    : repository_(std::move(repository)) {}

QCoro::Task<ApiResult<void>> PostponeForExpertReport::call(QString sessionId, QDate date, std::optional<QString> title) {
  // Zero padding gives fixed widths: 7 March 2025 becomes "2025-03-07". The date must be valid, as
  // a null QDate reports 0 for each part and would give "0000-00-00".
  const QString dateText = QStringLiteral("%1-%2-%3")
                               .arg(date.year(), 4, 10, QLatin1Char('0'))
                               .arg(date.month(), 2, 10, QLatin1Char('0'))
                               .arg(date.day(), 2, 10, QLatin1Char('0'));
  // A local owner keeps the repository alive through the wait even if this object is destroyed
  // meanwhile.
  std::shared_ptr<ExpertReportRepository> repository = repository_;
  QCoro::Task<ApiResult<void>> sent = repository->postpone(sessionId, dateText, title.value_or(QString()).trimmed());
  ApiResult<void> result = co_await std::move(sent);
  co_return result;
}

}  // namespace corvel
