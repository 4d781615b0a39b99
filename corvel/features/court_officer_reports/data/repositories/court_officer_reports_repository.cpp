/*
 * Sends the create, update, received and delete calls of court officer reports and turns each JSON
 * answer into what the caller acts on. Each POST carries an idempotency key, and the answers go
 * through the same small helpers for the success flag, the message and the log line. The received
 * and create calls take their key from the caller and let request errors through, so the choice to
 * queue is left to it. Delete and update go through the offline-write helpers here, which is why
 * they need no key from outside.
 */
#include "corvel/features/court_officer_reports/data/repositories/court_officer_reports_repository.h"

#include "corvel/core/network/api_exception.h"
#include "corvel/core/services/connectivity_service.h"
#include "corvel/core/services/local_court_officer_report_storage.h"
#include "corvel/core/services/offline_write.h"
#include "corvel/core/services/outbox_service.h"
#include "corvel/core/utils/api_helper.h"
#include "corvel/core/utils/console.h"
#include "corvel/core/utils/errors.h"
#include "corvel/core/utils/path_segment.h"
#include "corvel/features/cases/data/repositories/case_details_repository.h"

namespace corvel {

namespace reports_server {

// Strict on purpose of type: only a JSON boolean true counts. A missing field, the number 1, the
// text "true" or an answer that is not an object all read as false.
bool successTrue(const Json& answer) {
  const Json* success = answer.is_object() ? json::find(answer, "success") : nullptr;
  return success && success->is_boolean() && success->get<bool>();
}

// A missing or null message gives an empty string, which the callers test to choose their own
// fallback text.
QString messageOf(const Json& answer) {
  const Json* message = answer.is_object() ? json::find(answer, "message") : nullptr;
  return message && !message->is_null() ? json::textForm(*message) : QString();
}

// The key travels in a header, so the same payload can be sent now or queued later unchanged.
ApiOptions keyed(const QString& key) { return ApiOptions().withHeader(kIdempotencyKeyHeader, key.toUtf8()); }

QString reportNotOnServer() { return QStringLiteral("المحضر لم يُرفع إلى الخادم بعد"); }

void logOutcome(const QString& what, const Json& answer) {
  // The three values go into one arg call, so a "%1" inside the server's message is printed as it
  // stands and not replaced.
  consoleLine(QStringLiteral("Court officer report %1: success=%2 message=%3")
                  .arg(what, successTrue(answer) ? QStringLiteral("true") : QStringLiteral("false"), messageOf(answer)));
}

}  // namespace reports_server

using namespace reports_server;

// A refusal is returned as success false with its message, not raised as the create does; the rest
// of the answer is dropped.
QCoro::Task<Json> CourtOfficerReportsRepository::updateCourtOfficerReportIsDane(qint64 id, QString idempotencyKey) {
  Json body = Json::object();
  body["report_id"] = id;
  body["is_dane"] = "done";
  QCoro::Task<Json> post =
      ApiHelper::post(QStringLiteral("/update/court_officer_report_is_dane"), body, keyed(idempotencyKey));
  const Json answer = co_await std::move(post);
  logOutcome(QStringLiteral("received"), answer);
  Json result = Json::object();
  result["success"] = successTrue(answer);
  const QString message = messageOf(answer);
  // No message becomes JSON null, so the caller can tell it from a text.
  result["message"] = message.isEmpty() ? Json() : json::str(message);
  co_return result;
}

QCoro::Task<bool> CourtOfficerReportsRepository::deleteCourtOfficerReport(qint64 id) {
  const QString endpoint = ApiPath(u"/court-officer-reports/delete").id(id).orRefuse(reportNotOnServer());
  // Captures the id by value because the closure is handed on and may run after this line's scope
  // has moved on.
  std::function<void()> applyLocally = [id] { LocalCourtOfficerReportStorage().removeReportFromList(id); };
  // A coroutine lambda keeps its captures in the closure object, not in its frame, so the closure
  // must stay alive until the task ends. The key is a by-value parameter and lives in the frame.
  ServerCall<bool> serverCall = [endpoint](QString key) -> QCoro::Task<bool> {
    QCoro::Task<Json> post = ApiHelper::post(endpoint, Json(), keyed(key));
    const Json answer = co_await std::move(post);
    logOutcome(QStringLiteral("delete"), answer);
    co_return successTrue(answer);
  };
  QCoro::Task<bool> removed = OfflineWrite::deleteAware(endpoint, QString::fromLatin1(kReportsEntity),
                                                        QStringLiteral("POST"), std::move(applyLocally),
                                                        std::move(serverCall), Json::object());
  const bool gone = co_await std::move(removed);
  co_return gone;
}

QCoro::Task<Json> AddCourtOfficerReportRepository::addCourtOfficerReport(Json payload, QString idempotencyKey) {
  QCoro::Task<Json> post = ApiHelper::post(QStringLiteral("/add/court_officer_reports"), payload, keyed(idempotencyKey));
  const Json answer = co_await std::move(post);
  logOutcome(QStringLiteral("create"), answer);
  // A 2xx answer can still say no; reporting it saved would leave the user with nothing.
  if (case_answers::isRefusal(answer)) {
    const QString message = messageOf(answer);
    // The 422 marks this as an answer from the server. Code that tells a missing answer by an
    // absent status code, as the update below does, will not mistake it for one.
    throw ApiException(message.isEmpty() ? QStringLiteral("فشل في حفظ المحضر") : message, 422);
  }
  co_return answer;
}

// Ends in one of three ways: the server's answer, an error returned as success false, or a queued
// write when the request could not be sent or got no answer.
QCoro::Task<Json> AddCourtOfficerReportRepository::updateCourtOfficerReport(qint64 id, Json payload) {
  // Taken before the first co_await, so the queue call gets the session in which the edit began,
  // even if another is current by then.
  const SessionTicket ticket = SessionTicket::current();
  const QString path = ApiPath(u"/court-officer-reports/update").id(id).orRefuse(reportNotOnServer());
  // One key serves both the online attempt and the queued entry. If the server applied the POST
  // but its answer was lost, the replay arrives under the same key.
  const QString key = OutboxService::newLocalUuid();
  std::optional<QString> noAnswer;
  // A record still in the outbox: the write waits behind it.
  const bool connected = co_await offline_write_detail::maySend(QString::fromLatin1(kReportsEntity), QStringLiteral("update"), path, payload);
  if (connected) {
    QString errorText;
    try {
      QCoro::Task<Json> post = ApiHelper::post(path, payload, keyed(key));
      const Json answer = co_await std::move(post);
      logOutcome(QStringLiteral("update"), answer);
      Json result = Json::object();
      if (successTrue(answer)) {
        result["success"] = true;
        result["data"] = answer;
        result["queued"] = false;
      } else {
        result["success"] = false;
        const QString message = messageOf(answer);
        result["error"] = json::str(message.isEmpty() ? QStringLiteral("Failed to update") : message);
      }
      co_return result;
    } catch (const ApiException& error) {
      // A status code means the server did answer: a 422 leaves noAnswer empty and is returned
      // below, while a dropped connection without a code sets it and leads to the queue.
      if (!error.statusCode()) noAnswer = error.message();
      errorText = error.message();
    } catch (...) {
      // Errors of other kinds say nothing about a missing answer, so they end as a failure and are
      // not queued.
      errorText = describe(std::current_exception()).message;
    }
    if (!noAnswer) {
      Json result = Json::object();
      result["success"] = false;
      result["error"] = json::str(errorText);
      co_return result;
    }
  }
  // Reached when maySend said no, with noAnswer empty, or when the request got no answer, with
  // noAnswer holding the error's text.
  offline_write_detail::queue(
      ticket, path, QString::fromLatin1(kReportsEntity), payload,
      EnqueueOptions().withOp(QStringLiteral("update")).withMethod(QStringLiteral("POST")).withLocalUuid(key), noAnswer);
  offline_write_detail::startFlush();
  Json result = Json::object();
  // A queued write counts as a success with null data; only "queued" tells it from one the server
  // confirmed.
  result["success"] = true;
  result["data"] = nullptr;
  result["queued"] = true;
  co_return result;
}

}  // namespace corvel
