/*
 * Talks to the server's session endpoints: it loads and stores the list, and adds, edits and
 * deletes single sessions. The recurring question is whether a failure had an HTTP answer behind
 * it. An edit the server answered with an error is raised, while one that got no answer is put in
 * the outbox under the same idempotency key. Adds keep that distinction in the exception they
 * raise, and deletions are handed to OfflineWrite together with their local clean-up. The list is
 * parsed on a worker and stored only while the caller still wants it.
 */
#include "corvel/features/sessions/data/repositories/sessions_repository.h"

#include "corvel/core/async/off_thread.h"
#include "corvel/core/network/api_exception.h"
#include "corvel/core/network/failure_messages.h"
#include "corvel/core/services/connectivity_service.h"
#include "corvel/core/services/local_administrative_works_storage.h"
#include "corvel/core/services/local_session_storage.h"
#include "corvel/core/services/offline_sync_manager.h"
#include "corvel/core/services/offline_write.h"
#include "corvel/core/services/outbox_service.h"
#include "corvel/core/services/smart_sync_service.h"
#include "corvel/core/utils/api_helper.h"
#include "corvel/core/utils/console.h"
#include "corvel/core/utils/errors.h"
#include "corvel/features/cases/data/repositories/case_details_repository.h"

namespace corvel {

namespace session_server {

QString messageOf(const Json& answer) {
  const Json* message = answer.is_object() ? json::find(answer, "message") : nullptr;
  return message && !message->is_null() ? json::textForm(*message) : QString();
}

// ApiException is matched first so that its own message() is used rather than what(). The last
// clause covers thrown values that are not standard exceptions.
QString errorText(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const ApiException& e) {
    return e.message();
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("unknown error");
  }
}

// There are three outcomes: a real status such as 404, 0 for an ApiException without one, and
// nothing for any other exception. The 0 is what noAnswer looks for, so a parsing error is not
// mistaken for a lost connection.
std::optional<int> statusOf(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const ApiException& e) {
    return e.statusCode() ? e.statusCode() : std::optional<int>(0);
  } catch (...) {
    return std::nullopt;
  }
}

// True for an ApiException with no HTTP answer behind it.
bool noAnswer(std::exception_ptr error) {
  const std::optional<int> status = statusOf(error);
  return status && *status == 0;
}

void logFailure(const QString& endpoint, std::exception_ptr error) {
  const std::optional<int> status = statusOf(error);
  // A status of 0 and an absent one are both logged as "none", and the error's text is left out of
  // the line.
  consoleLine(QStringLiteral("%1 failed: status=%2").arg(endpoint, status && *status ? QString::number(*status) : QStringLiteral("none")));
}

ApiOptions keyed(const QString& key) {
  ApiOptions options;
  if (!key.isEmpty()) options = std::move(options).withHeader(kIdempotencyKeyHeader, key.toUtf8());
  return options;
}

}  // namespace session_server


QCoro::Task<QList<SessionModel>> SessionsRepository::getSessionsList(StillWanted stillWanted) {
  // The ticket is taken before the first await, so the parsing and the storing stay bound to the
  // session that was current when the load began.
  const SessionTicket ticket = SessionTicket::current();
  std::exception_ptr failure;
  try {
    QCoro::Task<Json> get = ApiHelper::get(QStringLiteral("/sessions"));
    auto answer = std::make_shared<const Json>(co_await std::move(get));
    const Json* data = answer->is_object() ? json::find(*answer, "data") : nullptr;
    if (!data || !data->is_array()) throw TracedError(QStringLiteral("صيغة البيانات المرجعة غير صحيحة"));
    // The list is read off the GUI thread; a list with an entry that is no object is refused whole
    // by the store, which says why.
    struct Read {
      QList<SessionModel> sessions;
      bool allObjects = true;
    };
    // The worker holds the answer as well as the pointer, because data points inside it and must
    // remain valid until the parsing ends.
    QCoro::Task<Read> reading = async::onWorker(ticket, [answer, data] {
      Read list;
      list.sessions.reserve(qsizetype(data->size()));
      for (const Json& each : *data) {
        list.sessions << SessionModel::fromJson(each);
        list.allObjects = list.allObjects && each.is_object();
      }
      return list;
    });
    Read read = co_await std::move(reading);
    // The answer and the lists that are not handed on are freed on a worker: on the GUI thread,
    // an office's sessions take longer to free than a frame may take.
    if (read.allObjects) async::freeOnWorker(std::move(answer));
    if (stillWanted()) {
      if (!read.allObjects) {
        LocalSessionStorage::saveSessions(QList<Json>(data->begin(), data->end()));
      } else {
        // Checked with no await before the hand-over: the worker's order then puts a newer load's
        // write after this one.
        std::optional<QList<SessionModel>> stored = co_await LocalSessionStorage::storeServerSessions(ticket, read.sessions);
        if (stored) {
          async::freeOnWorker(std::move(read.sessions));
          co_return std::move(*stored);
        }
      }
    }
    // Reached when the list is no longer wanted, was refused for a bad entry, or came back from
    // the store without a value. The caller still gets what the server sent.
    co_return read.sessions;
  } catch (const SessionEnded&) {
    // The end of a session passes through unchanged; without this clause the one below would log
    // it as a failed request.
    throw;
  } catch (...) {
    failure = std::current_exception();
  }
  session_server::logFailure(QStringLiteral("GET /sessions"), failure);
  // A list the server refuses to the account keeps its status: the screen says so in the list's place.
  if (refusedToAccount(failure)) std::rethrow_exception(failure);
  throw TracedError(QStringLiteral("خطأ في جلب قائمة الجلسات: ") + session_server::errorText(failure));
}

QCoro::Task<std::optional<SessionModel>> AddSessionRepository::addSession(QString caseId, QString notes,
                                                                          QString requirements, QString sessionDate,
                                                                          QString sessionNature, QString sessionTime,
                                                                          QString sessionTitle, QString idempotencyKey) {
  Json body = Json::object();
  body["case_id"] = json::str(caseId);
  body["session_title"] = json::str(sessionTitle);
  body["session_nature"] = json::str(sessionNature);
  body["session_date"] = json::str(sessionDate);
  body["session_time"] = json::str(sessionTime);
  body["requirements"] = json::str(requirements);
  if (!notes.isEmpty()) body["notes"] = json::str(notes);
  std::exception_ptr failure;
  try {
    QCoro::Task<Json> post = ApiHelper::post(QStringLiteral("/add/session"), std::move(body), session_server::keyed(idempotencyKey));
    const Json answer = co_await std::move(post);
    consoleLine(QStringLiteral("POST /add/session: message=") + session_server::messageOf(answer));
    // Only the boolean true counts as success, so an answer without the flag is treated as a
    // refusal. A success without data returns no record, which is not an error.
    const Json* success = answer.is_object() ? json::find(answer, "success") : nullptr;
    if (success && *success == true) {
      const Json* data = json::find(answer, "data");
      if (!data || data->is_null()) co_return std::nullopt;
      co_return SessionModel::fromJson(*data);
    }
    const QString message = session_server::messageOf(answer);
    // Thrown inside the try on purpose of the flow below: a refusal is then logged and wrapped in
    // the same way as a failed request.
    throw TracedError(QStringLiteral("Failed to add session: ") + (message.isEmpty() ? json::dump(answer) : message));
  } catch (...) {
    failure = std::current_exception();
  }
  session_server::logFailure(QStringLiteral("POST /add/session"), failure);
  // A failure without an HTTP answer keeps its type, so the caller can still recognise it. The
  // others are reduced to text, and a status such as 500 is not carried along.
  if (session_server::noAnswer(failure)) std::rethrow_exception(failure);
  throw TracedError(QStringLiteral("Error adding session: ") + session_server::errorText(failure));
}

QCoro::Task<std::optional<Json>> SessionDetailsRepository::editSession(Json body, QString id) {
  const SessionTicket ticket = SessionTicket::current();
  const QString endpoint = QStringLiteral("/sessions/edit");
  // A body that is no object is replaced by an empty one, and the id argument overwrites any id
  // the body brought.
  Json payload = body.is_object() ? body : Json::object();
  payload["id"] = json::str(id);
  // Made before the online attempt, so a queued replay repeats this very write.
  const QString key = OutboxService::newLocalUuid();
  // Stays empty when no attempt was made and holds the error text when one went unanswered; the
  // queue receives it in either case.
  std::optional<QString> noAnswer;
  // A record still in the outbox: the write waits behind it.
  const bool connected = co_await offline_write_detail::maySend(QStringLiteral("session"), QStringLiteral("update"), endpoint, payload);
  if (connected) {
    std::exception_ptr failure;
    try {
      QCoro::Task<Json> post = ApiHelper::post(endpoint, payload, session_server::keyed(key));
      const Json answer = co_await std::move(post);
      consoleLine(QStringLiteral("POST /sessions/edit: message=") + session_server::messageOf(answer));
      // A refusal in a successful HTTP answer is given status 422, so the check below raises it
      // again instead of queueing an edit the server has already turned down.
      if (case_answers::isRefusal(answer))
        throw ApiException(case_answers::messageOr(answer, QStringLiteral("فشل في تحديث بيانات الجلسة")), 422);
      if (answer.is_null()) co_return std::nullopt;
      co_return answer;
    } catch (...) {
      failure = std::current_exception();
    }
    session_server::logFailure(endpoint, failure);
    // Decides between raising and queueing. An error with status 500 goes to the caller, as does
    // any exception other than ApiException; only an ApiException without a status falls through
    // to the outbox.
    if (!session_server::noAnswer(failure)) std::rethrow_exception(failure);
    noAnswer = OfflineSyncManager::errorText(failure);
  }
  offline_write_detail::queue(
      ticket, endpoint, QStringLiteral("session"), payload,
      EnqueueOptions().withOp(QStringLiteral("update")).withMethod(QStringLiteral("POST")).withLocalUuid(key), noAnswer);
  offline_write_detail::startFlush();
  // SessionRecordsRepository::edit recognises a queued edit by this boolean, so the key and its
  // type must stay as they are.
  Json queued = Json::object();
  queued["data"] = payload;
  queued["queued"] = true;
  co_return queued;
}

// Takes one of three paths: an id from the server is deleted there; a temporary id whose create is
// still waiting is settled on the device alone; and a temporary id whose create has left the
// outbox is deleted under the resolved id, or queued with the temporary one.
QCoro::Task<bool> SessionDetailsRepository::deleteSession(QString id) {
  const QString endpoint = QStringLiteral("/sessions/delete");
  QString sentId = id;
  QStringList localIds{id};
  std::optional<QString> tempId;
  if (OutboxService::isTempId(id)) {
    tempId = id;
    // Its create already left the outbox: the server knows the session under the id the replay
    // recorded. Without one yet, the queued delete carries the temporary id and the replay
    // resolves it.
    if (OutboxService::cancelByTempId(id) == 0) {
      // If the temporary id resolves to 58, then 58 is sent, both ids are cleaned up locally, and
      // tempId is cleared so that the deletion proceeds as for an ordinary server id.
      if (const std::optional<QString> serverId = OutboxService::resolve(id)) {
        sentId = *serverId;
        localIds << *serverId;
        tempId.reset();
      }
    } else {
      // The waiting create was cancelled, so there is nothing to delete on the server. The local
      // traces are removed and success is reported without a request.
      LocalSessionStorage::removeSessionFromList(id);
      SmartSyncService::removeEntityHash(id);
      OutboxService::settleTempId(id);
      co_return true;
    }
  }
  Json payload = Json::object();
  payload["id"] = json::str(sentId);
  // Built after the id has been resolved, since it copies localIds: the device may hold the
  // session under the temporary id, the server's id or both.
  std::function<void()> cleanUp = [localIds] {
    for (const QString& each : localIds) {
      LocalSessionStorage::removeSessionFromList(each);
      SmartSyncService::removeEntityHash(each);
    }
  };
  // This lambda is itself a coroutine, and its captures live in the closure, so the closure must
  // outlast the call.
  ServerCall<bool> serverCall = [endpoint, payload](QString key) -> QCoro::Task<bool> {
    QCoro::Task<Json> sent = ApiHelper::del(endpoint, payload, session_server::keyed(key));
    const Json answer = co_await std::move(sent);
    consoleLine(QStringLiteral("DELETE /sessions/delete: message=") + session_server::messageOf(answer));
    // A null answer counts as failure and any other non-object as success, while an object must
    // carry "success" as the boolean true.
    if (answer.is_null()) co_return false;
    if (!answer.is_object()) co_return true;
    const Json* success = json::find(answer, "success");
    if (!success || *success != true) co_return false;
    const Json* data = json::find(answer, "data");
    const Json* works = data && data->is_object() ? json::find(*data, "deleted_admin_order_ids") : nullptr;
    // The server names the administrative works that were deleted along with the session, and
    // these leave the local list too. Ids are parsed from their text form, so 15 and "15" are
    // treated alike, and one that is not a decimal number is skipped.
    if (works && works->is_array()) {
      for (const Json& each : *works) {
        const std::optional<qint64> workId = json::parseDecimal(json::textForm(each));
        if (workId) LocalAdministrativeWorksStorage::removeWorkFromList(*workId);
      }
      SmartSyncService::notifyRelatedEntities(QStringLiteral("administrative_work"));
    }
    co_return true;
  };
  QCoro::Task<bool> removed = OfflineWrite::deleteAware(endpoint, QStringLiteral("session"), QStringLiteral("DELETE"),
                                                        std::move(cleanUp), std::move(serverCall), payload, tempId);
  const bool gone = co_await std::move(removed);
  // Uses the id as it was received, not sentId, because the temporary id is the one to settle. If
  // the deletion raises, this step is not reached.
  OutboxService::settleTempId(id);
  co_return gone;
}

}  // namespace corvel
