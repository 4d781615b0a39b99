/*
 * Sends administrative works to the server and reshapes the answers into small result objects.
 * Adding posts once and raises on failure, while fetching clients turns failures into a result. An
 * update is posted when it may be sent and queued in the outbox when it may not or when no answer
 * arrives; a deletion leaves that choice to OfflineWrite. The write key ties an online attempt to
 * its queued replay, so it must stay the same across both.
 */
#include "corvel/features/administrative_works/data/repositories/add_administrative_work_repository.h"

#include "corvel/core/network/api_exception.h"
#include "corvel/core/services/connectivity_service.h"
#include "corvel/core/services/local_administrative_works_storage.h"
#include "corvel/core/services/offline_write.h"
#include "corvel/core/services/outbox_service.h"
#include "corvel/core/utils/api_helper.h"
#include "corvel/core/utils/console.h"
#include "corvel/core/utils/errors.h"
#include "corvel/core/utils/path_segment.h"

namespace corvel {

namespace works_server {

// Strict on purpose of type: a missing value, the number 1 and the text "true" all read as false.
bool isTrue(const Json* value) { return value && value->is_boolean() && value->get<bool>(); }

QString messageOf(const Json& answer) {
  const Json* message = json::find(answer, "message");
  return message && !message->is_null() ? json::textForm(*message) : QString();
}

ApiOptions keyed(const QString& key) {
  return ApiOptions().withHeader(kIdempotencyKeyHeader, key.toUtf8());
}

QString workNotOnServer() { return QStringLiteral("العمل لم يُرفع إلى الخادم بعد"); }

// Stands for a write that waits in the outbox. The null "data" matters:
// AdministrativeWorkRecordsRepository::updateStatus takes it as the sign to patch the local row
// itself.
Json queuedAnswer() {
  Json result = Json::object();
  result["success"] = true;
  result["data"] = nullptr;
  result["new_order"] = nullptr;
  return result;
}

}  // namespace works_server

using namespace works_server;

QCoro::Task<Json> AddAdministrativeWorkRepository::addAdministrativeWork(Json payload, QString idempotencyKey) {
  std::exception_ptr failure;
  try {
    QCoro::Task<Json> post = ApiHelper::post(QStringLiteral("/add/administrative"), payload, keyed(idempotencyKey));
    const Json answer = co_await std::move(post);
    Json result = Json::object();
    if (answer.is_object()) {
      const Json* success = json::find(answer, "success");
      // Any one of three forms is enough: "status" true, "success" true, or "success" as the text
      // "success". An answer of {"status": 1} matches none and is not accepted.
      const bool accepted = isTrue(json::find(answer, "status")) || isTrue(success) ||
                            (success && success->is_string() && success->get<std::string>() == "success");
      result["success"] = accepted;
      // The whole answer is passed on, not its inner "data", so callers must look one level deeper
      // for the record.
      result["data"] = answer;
      const Json* message = json::find(answer, "message");
      result["message"] = message && !message->is_null() ? json::str(json::textForm(*message)) : Json();
      consoleLine(QStringLiteral("Add administrative work: success=%1 message=%2")
                      .arg(accepted ? QStringLiteral("true") : QStringLiteral("false"), messageOf(answer)));
    } else {
      result["success"] = false;
      result["data"] = answer;
      result["message"] = nullptr;
      consoleLine(QStringLiteral("Add administrative work: answer is not an object"));
    }
    co_return result;
  } catch (...) {
    failure = std::current_exception();
  }
  const ErrorInfo error = describe(failure);
  consoleLine(QStringLiteral("Error in addAdministrativeWork: ") + error.message);
  try {
    std::rethrow_exception(failure);
  } catch (const ApiException& apiError) {
    // No status code means that no answer came, and the exception goes on unchanged so that the
    // caller can tell this from a refusal. A throw inside this handler is not caught by the catch
    // (...) beside it. Everything else falls through to the TracedError below.
    if (!apiError.statusCode()) throw;
  } catch (...) {
  }
  throw TracedError(QStringLiteral("Failed to add administrative work: ") + error.message);
}

QCoro::Task<Json> AddAdministrativeWorkRepository::updateAdministrativeOrder(Json fields, qint64 id) {
  // Taken before the first await, so that a write queued later belongs to the session in which the
  // edit began, even if the session changes meanwhile.
  const SessionTicket ticket = SessionTicket::current();
  const QString endpoint = ApiPath(u"/administrative-orders/update").id(id).orRefuse(workNotOnServer());
  // The key is made before the online attempt, so a queued replay repeats the same write.
  const QString key = OutboxService::newLocalUuid();
  std::optional<QString> noAnswer;
  // A record still in the outbox: the write waits behind it.
  const bool connected = co_await offline_write_detail::maySend(QString::fromLatin1(kWorksEntity), QStringLiteral("update"), endpoint, fields);
  if (connected) {
    std::exception_ptr failure;
    try {
      QCoro::Task<Json> post = ApiHelper::post(endpoint, fields, keyed(key));
      const Json answer = co_await std::move(post);
      Json result = Json::object();
      // An answer that is not an object but raised no error counts as accepted, with nothing to
      // hand back.
      if (!answer.is_object()) {
        result["success"] = true;
        result["data"] = nullptr;
        result["new_order"] = nullptr;
        co_return result;
      }
      result["success"] = isTrue(json::find(answer, "success")) || isTrue(json::find(answer, "status"));
      const Json* data = json::find(answer, "data");
      result["data"] = data ? *data : Json();
      const Json* newOrder = json::find(answer, "new_order");
      // The top-level "new_order" comes first; the one inside "data" is looked up only when the
      // top level lacks the key.
      if (!newOrder && data && data->is_object()) newOrder = json::find(*data, "new_order");
      result["new_order"] = newOrder ? *newOrder : Json();
      const Json* message = json::find(answer, "message");
      result["message"] = message ? *message : Json();
      consoleLine(QStringLiteral("Update administrative order %1: success=%2 message=%3")
                      .arg(id)
                      .arg(result["success"].get<bool>() ? QStringLiteral("true") : QStringLiteral("false"))
                      .arg(messageOf(answer)));
      co_return result;
    } catch (...) {
      failure = std::current_exception();
    }
    const ErrorInfo error = describe(failure);
    consoleLine(QStringLiteral("❌ Failed to update administrative order: ") + error.message);
    try {
      std::rethrow_exception(failure);
    } catch (const ApiException& apiError) {
      // Only an ApiException without a status code leads on to the queue. One with a code, say
      // 422, is the server's refusal and returns as success false below, as does any other error;
      // queueing those would repeat a write that had already failed.
      if (!apiError.statusCode()) noAnswer = error.message;
    } catch (...) {
    }
    if (!noAnswer) {
      Json result = Json::object();
      result["success"] = false;
      result["error"] = json::str(error.message);
      co_return result;
    }
  }
  // Reached when sending was not possible, with noAnswer empty, or when the attempt got no answer,
  // with its message in noAnswer. The queued entry takes the same key as the attempt, so if the
  // server did store the first one, the replay can be recognised as the same write.
  offline_write_detail::queue(
      ticket, endpoint, QString::fromLatin1(kWorksEntity), fields,
      EnqueueOptions().withOp(QStringLiteral("update")).withMethod(QStringLiteral("POST")).withLocalUuid(key), noAnswer);
  offline_write_detail::startFlush();
  co_return queuedAnswer();
}

QCoro::Task<bool> AddAdministrativeWorkRepository::deleteAdministrativeOrder(qint64 id) {
  const QString endpoint = ApiPath(u"/administrative-orders/delete").id(id).orRefuse(workNotOnServer());
  // The local removal is handed over as a function, not run here, so that deleteAware decides when
  // the row goes.
  std::function<void()> applyLocally = [id] { LocalAdministrativeWorksStorage::removeWorkFromList(id); };
  // The endpoint is used before the first suspension, because a coroutine lambda's captures live
  // in the lambda object and not in its frame. The key is a parameter by value and comes from
  // deleteAware.
  ServerCall<bool> serverCall = [endpoint](QString key) -> QCoro::Task<bool> {
    QCoro::Task<Json> post = ApiHelper::post(endpoint, Json(), keyed(key));
    const Json answer = co_await std::move(post);
    // As with updates, an answer that is not an object counts as done; an object needs "success"
    // or "status" to be the boolean true.
    if (!answer.is_object()) co_return true;
    co_return isTrue(json::find(answer, "success")) || isTrue(json::find(answer, "status"));
  };
  QCoro::Task<bool> removed = OfflineWrite::deleteAware(endpoint, QString::fromLatin1(kWorksEntity), QStringLiteral("POST"),
                                                        std::move(applyLocally), std::move(serverCall));
  const bool gone = co_await std::move(removed);
  co_return gone;
}

QCoro::Task<Json> AddAdministrativeWorkRepository::fetchClientsWithCases(std::optional<QString> clientsUpdatedAt,
                                                                        std::optional<QString> corporatesUpdatedAt) {
  Json query = Json::object();
  // A date that was not given is left out of the query altogether instead of being sent as null or
  // empty.
  if (clientsUpdatedAt) query["clientsUpdated_at"] = json::str(*clientsUpdatedAt);
  if (corporatesUpdatedAt) query["CorporatesUpdated_at"] = json::str(*corporatesUpdatedAt);
  QString errorText;
  try {
    QCoro::Task<Json> get = ApiHelper::get(QStringLiteral("/allClientsWithCases"), ApiOptions().withQuery(query));
    const Json answer = co_await std::move(get);
    Json result = Json::object();
    result["success"] = true;
    // The answer's shape is not checked here: success true says that the request went through, and
    // the reader of "data" must check its form.
    result["data"] = answer;
    co_return result;
  } catch (const ApiException& error) {
    errorText = error.message();
  } catch (...) {
    // Errors of other kinds are turned into text as well, so the caller gets an "error" entry and
    // needs no try block of its own.
    errorText = describe(std::current_exception()).message;
  }
  Json result = Json::object();
  result["success"] = false;
  result["error"] = json::str(errorText);
  co_return result;
}

}  // namespace corvel
