/*
 * Fetches a case's details, keeps a copy of them on the device for each signed-in user, and runs
 * the operations on an existing case. A fresh answer is laid over the stored copy and saved along
 * with the report, session and task rows. Edits and removals are noted before their worker job
 * starts, so that a load begun earlier cannot bring the old data back. A delete that cannot be
 * sent waits in the outbox. Server calls answer with a success-or-error JSON, except the degrees,
 * which come as a list or nothing, and the document upload, which raises.
 */
#include "corvel/features/cases/data/repositories/case_details_repository.h"

#include "corvel/core/database/account_worker.h"
#include "corvel/core/database/db_manager.h"
#include "corvel/core/database/removed_rows.h"
#include "corvel/core/network/api_exception.h"
#include "corvel/core/services/auth_storage_service.h"
#include "corvel/core/services/data_sync_service.h"
#include "corvel/core/services/local_case_storage.h"
#include "corvel/core/services/local_store_kit.h"
#include "corvel/core/utils/api_helper.h"
#include "corvel/core/utils/clock.h"
#include "corvel/core/utils/console.h"
#include "corvel/core/utils/errors.h"

namespace corvel {

namespace {
// The stored copies are kept under this id. With nobody signed in the callers skip the store,
// whether they read or write.
std::optional<QString> signedInUser() {
  const auto user = AuthStorageService::getUserData();
  if (!user) return std::nullopt;
  return QString::number(user->id);
}

Json failed(const QString& error) { return Json{{"success", false}, {"error", json::str(error)}}; }

template <typename Item>
QList<Json> jsonList(const QList<Item>& items) {
  QList<Json> list;
  for (const Item& item : items) list << item.toJson();
  return list;
}
}  // namespace

QCoro::Task<Json> CaseDetailsRepository::fetchCaseDetails(QString id) {
  QString error;
  try {
    const auto token = co_await AuthStorageService::getToken();
    Json query = Json::object();
    query["id"] = json::str(id);
    const QString path = QStringLiteral("/cases/details");
    const Json answer = co_await ApiHelper::get(path, ApiOptions().withQuery(std::move(query)).withToken(token));
    const Json* data = json::find(answer, "data");
    // A missing or null "data" is reported as a bad format; the check below turns away a list or
    // plain text in its place.
    if (!data || data->is_null()) co_return failed(QStringLiteral("Invalid response format"));
    if (!data->is_object()) throw JsonFormatError("the details are not an object");
    Json result = Json{{"success", true}, {"data", *data}};
    co_return result;
  } catch (const ApiException& e) {
    // A deleted case is recognised by status 404 or by the message, which may say "not found" in
    // Arabic or contain "404". An exception without a status compares unequal to 404, so its
    // message decides. All three end in the same text, that the case was deleted.
    const bool gone = e.statusCode() == 404 || e.message().contains(QStringLiteral("غير موجودة")) ||
                      e.message().contains(QStringLiteral("404"));
    error = gone ? QStringLiteral("تم حذف هذه القضية") : e.message();
  } catch (const std::exception& e) {
    error = QString::fromUtf8(e.what());
  }
  co_return failed(error);
}

namespace {
// An absent copy, one that is not an object and one that no longer parses all read as no copy. A
// damaged copy therefore does not block the case: the next answer is stored without it.
std::optional<CaseDetails> typedCopy(const QString& id, const std::optional<Json>& stored) {
  if (!stored || !stored->is_object()) return std::nullopt;
  try {
    return CaseDetails::fromJson(*stored);
  } catch (const std::exception& e) {
    consoleLine(QStringLiteral("❌ Error parsing cached CaseDetails for case ") + id + QStringLiteral(": ") +
                QString::fromUtf8(e.what()));
    consoleLine(currentStackTrace());
    return std::nullopt;
  }
}

// The fresh sections over the stored copy; the answer alone when there is none.
CaseDetails overlaid(const std::optional<CaseDetails>& stored, const Json& data) {
  if (!stored) return CaseDetails::fromJson(data);
  Json merged = stored->toJson();
  // Sections are replaced whole, not merged field by field, and a section that is missing or null
  // in the answer keeps its stored value.
  for (const char* key : {"case", "judicial_distribution", "finance"})
    if (const Json* v = json::find(data, key); v && !v->is_null()) merged[key] = *v;
  // An empty list counts as an answer. With three sessions stored, "sessions": [] leaves none,
  // while an answer without "sessions" keeps the three.
  for (const char* key : {"clients", "opponents", "sessions", "tasks", "documents", "legal_documents",
                          "expertSessions", "court_officer_reports"})
    if (const Json* v = json::find(data, key); v && v->is_array()) merged[key] = *v;
  if (const Json* v = json::find(data, "permissions"); v && v->is_object()) merged["permissions"] = *v;
  return CaseDetails::fromJson(merged);
}

// The worker's counterpart of saveCaseDetailsLocally: the same two writes on the connection the
// job was given, stamped with a time read beforehand. The details and the report, session and task
// rows hold the same data, so a change to one function belongs in the other as well.
void storeOn(const QSqlDatabase& db, const QString& user, const QString& id, const CaseDetails& details,
             const QDateTime& now) {
  LocalCaseStorage::saveCaseDetails(db, user, id, details.toJson(), now);
  DataSyncService::syncCaseSubCollections(db, id, jsonList(details.courtOfficerReports), jsonList(details.sessions),
                                          jsonList(details.tasks), now);
}
}  // namespace

// Reads, overlays and saves directly on the calling thread; storeCaseDetails does the same work on
// the account's worker. With nobody signed in it returns the answer parsed alone and stores
// nothing.
CaseDetails CaseDetailsRepository::mergeCaseDetails(const QString& id, const Json& data) {
  CaseDetails details = overlaid(getCachedCaseDetails(id), data);
  saveCaseDetailsLocally(id, details);
  return details;
}

void CaseDetailsRepository::saveCaseDetailsLocally(const QString& id, const CaseDetails& details) {
  const auto user = signedInUser();
  if (!user) return;
  LocalCaseStorage::saveCaseDetails(*user, id, details.toJson());
  DataSyncService::syncCaseSubCollections(id, jsonList(details.courtOfficerReports), jsonList(details.sessions),
                                          jsonList(details.tasks));
}

std::optional<CaseDetails> CaseDetailsRepository::getCachedCaseDetails(const QString& id) {
  const auto user = signedInUser();
  if (!user) return std::nullopt;
  return typedCopy(id, LocalCaseStorage::getCaseDetails(*user, id));
}

// The ticket comes from the caller, so the job runs for the session the data was asked for under,
// not for whichever is current by now.
QCoro::Task<CaseDetails> CaseDetailsRepository::storeCaseDetails(SessionTicket ticket, QString id, Json data) {
  const auto user = signedInUser();
  if (!user) co_return CaseDetails::fromJson(data);
  // The stamp of what is stored: the clock is read on this thread, never on the worker.
  const QDateTime now = appClock().now();
  // Reading the old copy, overlaying it and saving the result form one job, so the overlay starts
  // from what is stored when the job runs, not when the answer arrived.
  QCoro::Task<CaseDetails> storing =
      onAccountWorker(ticket, [user = *user, id, data = std::move(data), now](const QSqlDatabase& db) {
        std::optional<CaseDetails> stored = typedCopy(id, LocalCaseStorage::getCaseDetails(db, user, id));
        CaseDetails details = overlaid(stored, data);
        storeOn(db, user, id, details, now);
        // The office changed the case since this read began, or a change of it is still open: the
        // copy keeps the change (the store above left it), and the form shows the copy.
        if (stored && sql::removedFrom(QStringLiteral("case_details")).covers(QStringLiteral("case_id"), id))
          return std::move(*stored);
        // Also the result when nothing was stored before: with no earlier copy to prefer, the form
        // shows the answer.
        return details;
      });
  co_return co_await std::move(storing);
}

// A read that fails is logged and looks the same to the caller as a case with no stored copy.
QCoro::Task<std::optional<CaseDetails>> CaseDetailsRepository::readCachedCaseDetails(QString id) {
  const auto user = signedInUser();
  if (!user) co_return std::nullopt;
  try {
    QCoro::Task<std::optional<CaseDetails>> reading =
        onAccountWorker(SessionTicket::current(), [user = *user, id](const QSqlDatabase& db) {
      return typedCopy(id, LocalCaseStorage::getCaseDetails(db, user, id));
    });
    co_return co_await std::move(reading);
  } catch (const std::exception& e) {
    consoleLine(QStringLiteral("❌ Error reading the stored details of case %1: %2").arg(id, QString::fromUtf8(e.what())));
  }
  co_return std::nullopt;
}

namespace {
// Missing and null mean "not sent", but an empty text is a value that was sent. An edit body with
// "notes": "" therefore clears the notes, while one without "notes" leaves them as they are.
std::optional<QString> sentText(const Json& body, std::string_view key) {
  const Json* value = json::find(body, key);
  if (!value || value->is_null()) return std::nullopt;
  return json::textForm(*value);
}

void takeSent(QString& field, const Json& body, std::string_view key) {
  if (std::optional<QString> sent = sentText(body, key)) field = *sent;
}

void takeSent(std::optional<QString>& field, const Json& body, std::string_view key) {
  if (std::optional<QString> sent = sentText(body, key)) field = *sent;
}

// The parties in the order the edit sent them, each keeping what the copy knew of it (its name);
// one the edit added has only what was sent.
template <typename Party>
QList<Party> sentParties(const QList<Party>& held, const Json& body, const char* key) {
  // A client is known by its kind and id, an opponent by its id.
  constexpr bool isClient = requires(const Party& p) { p.fees; };
  QList<Party> parties;
  const Json* sent = json::find(body, key);
  // Without a list in the body the parties stay as held. An empty list is a real answer and
  // removes them all.
  if (!sent || !sent->is_array()) return held;
  for (const Json& entry : *sent) {
    Party party;
    party.id = sentText(entry, "id").value_or(QString());
    const std::optional<QString> type = sentText(entry, "type");
    for (const Party& known : held) {
      bool same = known.id == party.id;
      // Ids can repeat across kinds of client. With id 7 held once under each of two types, a sent
      // id 7 with a type picks the one of that type; sent without a type it matches on the id
      // alone, and the last match wins.
      if constexpr (isClient) same = same && (!type || known.type == *type);
      if (same) party = known;
    }
    // What was sent goes over the held values last, so a changed role, type or fee replaces the
    // known one while the rest of the party survives.
    takeSent(party.role, entry, "role");
    if constexpr (isClient) {
      takeSent(party.type, entry, "type");
      takeSent(party.fees, entry, "fees");
    }
    parties << party;
  }
  return parties;
}

// What an edit sent, in the keys the typed copy reads it back under.
void applyEdit(CaseDetails& details, const Json& body) {
  Case& c = details.caseInfo;
  takeSent(c.title, body, "title");
  takeSent(c.subject, body, "subject");
  takeSent(c.degreeDate, body, "date");
  takeSent(c.courtType, body, "case_type");
  takeSent(c.courtDegreeType, body, "case_level");
  takeSent(c.details, body, "details");
  takeSent(c.notes, body, "notes");
  takeSent(c.lawyer, body, "lawyer");
  takeSent(c.courtName, body, "first_court_name");
  takeSent(c.courtNumber, body, "first_court_number");
  const Json* degrees = json::find(body, "court_degrees");
  if (const Json* first = degrees ? json::find(*degrees, "first") : nullptr) {
    // The server keeps a degree's case number under "date".
    takeSent(c.caseNumber, *first, "date");
    takeSent(c.year, *first, "year");
    // The id arrives as text and is stored as a number. A text that does not parse as one gives 0,
    // while a missing "court_id" keeps the held court.
    if (std::optional<QString> court = sentText(*first, "court_id")) c.courtId = json::parseDecimal(*court).value_or(0);
  }
  details.clients = sentParties(details.clients, body, "clients");
  details.opponents = sentParties(details.opponents, body, "opponents");
}
}  // namespace

// Lays an edit over the stored details after the server accepted it or the outbox took it.
QCoro::Task<void> CaseDetailsRepository::keepEdit(QString id, Json body) {
  const std::optional<QString> user = signedInUser();
  if (!user) co_return;
  // Told before the job: a store of the details asked for earlier would bring back what was edited.
  DbManager::noteRowsRemoved(QStringLiteral("case_details"), QStringLiteral("case_id"), id);
  const QDateTime now = appClock().now();
  try {
    QCoro::Task<void> keeping =
        onAccountWorker(SessionTicket::current(), [user = *user, id, body = std::move(body), now](const QSqlDatabase& db) {
          // The office's own change, laid over its copy while the change may still be open.
          const sql::OwnChange own;
          std::optional<CaseDetails> details = typedCopy(id, LocalCaseStorage::getCaseDetails(db, user, id));
          // With no stored copy there is nothing to lay the edit over, and none is made up from
          // the edit's fields.
          if (!details) return;
          applyEdit(*details, body);
          LocalCaseStorage::saveCaseDetails(db, user, id, details->toJson(), now);
        });
    co_await std::move(keeping);
  } catch (const SessionEnded&) {
    // An ended session goes on to the caller. Any other failure is just logged, because the edit
    // itself is already accepted or queued and must not be reported as failed.
    throw;
  } catch (const std::exception& e) {
    consoleLine(QStringLiteral("⚠️ The edit of case ") + id + QStringLiteral(" was not kept in its stored copy: ") +
                QString::fromUtf8(e.what()));
  }
}

void CaseDetailsRepository::clearCaseCache(const QString& id) {
  if (const auto user = signedInUser()) LocalCaseStorage::removeCaseDetails(*user, id);
}

// The worker's form of clearCaseCache. A failure is handed to the storage's own handler and not
// raised, so the caller goes on either way.
QCoro::Task<void> CaseDetailsRepository::dropCaseCache(SessionTicket ticket, QString id) {
  const std::optional<QString> user = signedInUser();
  if (!user) co_return;
  // Told now, not when the job runs: a load of the case's details begun before the drop and
  // handed over after it must not bring the dropped copy back.
  if (ticket.isCurrent()) DbManager::noteRowsRemoved(QStringLiteral("case_details"), QStringLiteral("case_id"), id);
  try {
    QCoro::Task<void> removing = onAccountWorker(
        ticket, [user = *user, id](const QSqlDatabase& db) { LocalCaseStorage::removeCaseDetails(db, user, id); });
    co_await std::move(removing);
  } catch (const std::exception& error) {
    LocalCaseStorage::caseDetailsRemoveFailed(id, error);
  }
}

}  // namespace corvel

// ---------------------------------------------------------------------------------------------
// Operations on an existing case.

#include <QFile>
#include <QFileInfo>

#include "corvel/core/services/connectivity_service.h"
#include "corvel/core/services/home_cache_service.h"
#include "corvel/core/services/offline_write.h"
#include "corvel/core/services/outbox_service.h"
#include "corvel/core/utils/path_segment.h"
#include "corvel/features/cases/data/models/case_degree_model.h"

namespace corvel {

// This is the value sent as "scope" in a delete, so the server depends on its spelling; toString
// adds the type's name in front.
QString scopeText(CaseDeleteScope scope) {
  return scope == CaseDeleteScope::single ? QStringLiteral("single") : QStringLiteral("all");
}

QString toString(CaseDeleteScope scope) { return QStringLiteral("CaseDeleteScope.") + scopeText(scope); }

namespace case_answers {
// Looks for an explicit no: {"success": false}, {"status": false} or {"status": "error"}. An empty
// body, {} or any other status passes as not refused. The opponent writes use the opposite test
// and want an explicit yes.
bool isRefusal(const Json& answer) {
  if (!answer.is_object()) return false;
  const Json* success = json::find(answer, "success");
  const Json* status = json::find(answer, "status");
  return (success && *success == false) || (status && (*status == false || *status == "error"));
}

// The fallback stands in for a missing or null message. An empty message is handed on as it is.
QString messageOr(const Json& answer, const QString& fallback) {
  const Json* message = json::find(answer, "message");
  if (!message || message->is_null()) return fallback;
  return json::textForm(*message);
}
}  // namespace case_answers

namespace {
Json succeeded(Json data) { return Json{{"success", true}, {"data", std::move(data)}}; }

QString failureText(const std::exception& e) {
  if (const auto* api = dynamic_cast<const ApiException*>(&e)) return api->message();
  return QString::fromUtf8(e.what());
}

// Without a key no idempotency header is sent.
ApiOptions tokenOptions(std::optional<QString> token, const QString& key = {}) {
  ApiOptions options = ApiOptions().withToken(std::move(token));
  if (!key.isEmpty()) options = std::move(options).withHeader(kIdempotencyKeyHeader, key.toUtf8());
  return options;
}
}  // namespace

// Removes the cases from this device in a fixed order: the removals are noted first, then the rows
// and stored details go on the worker, then the ids are settled with the outbox, and last the home
// cache is emptied so that it is rebuilt without them.
QCoro::Task<void> CaseDetailsRepository::cleanUpLocally(SessionTicket ticket, QStringList ids) {
  // The note names no account, so it is made just while the ticket's session is still the current
  // one; otherwise it would fall on the next account's data.
  if (ticket.isCurrent())
    for (const QString& id : ids) DataSyncService::noteCaseRemovals(id);
  const std::optional<QString> user = signedInUser();
  try {
    // All the ids go in one job, which holds its own copies of the list and the user. The user was
    // read before the await and stays the one the delete was asked under.
    QCoro::Task<void> removing = onAccountWorker(ticket, [ids, user](const QSqlDatabase& db) {
      for (const QString& id : ids) {
        DataSyncService::deleteCaseData(db, id);
        if (user) LocalCaseStorage::removeCaseDetails(db, *user, id);
      }
    });
    co_await std::move(removing);
  } catch (const std::exception& error) {
    // The account closed under the job: printed as the steps' own failures would have been.
    for (const QString& id : ids) {
      consoleLine(QStringLiteral("❌ Error deleting case data: ") + local_store::failureText(error));
      if (user) LocalCaseStorage::caseDetailsRemoveFailed(id, error);
    }
  }
  // Reached after a failed job as well, so a storage error does not leave the ids unsettled.
  for (const QString& id : ids) OutboxService::settleTempId(id);
  if (ticket.isCurrent()) HomeCacheService::clearAllCache();
}

// Takes one of three ways. A case whose create is still in the outbox is cancelled there and the
// server is not asked. Otherwise the delete is sent, or it is queued when it may not be sent or
// gets no answer. The local copies go in each of these cases, but not when the server refuses.
QCoro::Task<Json> CaseDetailsRepository::deleteCase(QString id, CaseDeleteScope scope) {
  const SessionTicket ticket = SessionTicket::current();
  QString sentId = id;
  QStringList localIds{id};
  if (OutboxService::isTempId(id)) {
    // A count above zero means queued work for this id was withdrawn, so the case ends here with
    // {"cancelled": true} as its data.
    if (OutboxService::cancelByTempId(id) > 0) {
      QCoro::Task<void> cleaning = cleanUpLocally(ticket, {id});
      co_await std::move(cleaning);
      Json cancelled = Json::object();
      cancelled["cancelled"] = true;
      co_return succeeded(std::move(cancelled));
    }
    // Its create has already gone out: the server knows the case under another id, or will once
    // the running replay records it, and the queued delete is resolved then.
    if (const auto serverId = OutboxService::resolve(id)) {
      sentId = *serverId;
      // The case may be stored here under both ids, so both are cleaned: a temporary id that
      // resolved to 42 gives a list of the temporary id and 42, while just 42 is sent.
      localIds << *serverId;
    }
  }
  Json payload = Json::object();
  payload["id"] = json::str(sentId);
  payload["scope"] = json::str(scopeText(scope));
  // The same key goes with the direct delete and with the queued one, so a replay after a lost
  // answer arrives as the same request.
  const QString key = OutboxService::newLocalUuid();
  // Stays false while the id is still a temporary one the server does not know; the delete then
  // goes straight to the outbox.
  bool canSend = false;
  // Behind an older change of the case still open in the outbox, the delete waits there too.
  if (!OutboxService::isTempId(sentId))
    canSend = co_await offline_write_detail::maySend(QStringLiteral("case"), QStringLiteral("delete"),
                                                     QStringLiteral("/cases/delete"), payload);
  // The await above may have outlasted the session. Checked here, a delete asked for by one
  // account is neither sent nor queued under another.
  ticket.require();
  std::optional<QString> noAnswer;
  if (canSend) {
    QString error;
    try {
      const auto token = co_await AuthStorageService::getToken();
      const QString path = QStringLiteral("/cases/delete");
      const Json answer = co_await ApiHelper::del(path, payload, tokenOptions(token, key));
      if (case_answers::isRefusal(answer))
        co_return failed(case_answers::messageOr(answer, QStringLiteral("تعذّر حذف القضية")));
      // The server may delete more than the case asked for, as with the scope "all". If
      // "deleted_ids" is [12, 15], both are cleaned here; without the list, the ids known on this
      // side are.
      const Json* deleted = json::find(answer, "deleted_ids");
      QStringList removed;
      if (deleted && deleted->is_array()) {
        for (const Json& each : *deleted) removed << json::textForm(each);
      } else {
        removed = localIds;
      }
      QCoro::Task<void> cleaning = cleanUpLocally(ticket, std::move(removed));
      co_await std::move(cleaning);
      co_return succeeded(answer);
    } catch (const SessionEnded&) {
      throw;
    } catch (const ApiException& e) {
      if (e.statusCode()) error = e.message();
      else noAnswer = e.message();
    } catch (const std::exception& e) {
      error = QString::fromUtf8(e.what());
    }
    // A refusal or a local error ends here with the copies untouched. A missing answer goes on to
    // the outbox, which has to happen outside the handlers because the cleanup awaits.
    if (!noAnswer) co_return failed(error);
  }
  offline_write_detail::queue(
      ticket, QStringLiteral("/cases/delete"), QStringLiteral("case"), payload,
      EnqueueOptions().withOp(QStringLiteral("delete")).withMethod(QStringLiteral("DELETE")).withLocalUuid(key),
      noAnswer);
  // Other cases covered by the scope are named in the server's answer, so a queued delete clears
  // just the case it was asked for. The flush starts after the cleanup, once the delete is queued
  // and the local rows have been dealt with.
  QCoro::Task<void> cleaning = cleanUpLocally(ticket, localIds);
  co_await std::move(cleaning);
  offline_write_detail::startFlush();
  Json queued = Json::object();
  queued["queued"] = true;
  co_return succeeded(std::move(queued));
}

// Nothing and an empty list differ: nullopt means the degrees could not be had (a temporary id, no
// connection, a malformed answer or an error), while an empty list means the server's list held no
// usable entry.
QCoro::Task<std::optional<QList<CaseDegreeModel>>> CaseDetailsRepository::fetchCaseDegrees(QString id) {
  if (OutboxService::isTempId(id)) co_return std::nullopt;
  try {
    if (!co_await ConnectivityService::instance().isConnected()) co_return std::nullopt;
    const auto token = co_await AuthStorageService::getToken();
    Json query = Json::object();
    query["id"] = json::str(id);
    const QString path = QStringLiteral("/cases/degrees");
    const Json answer = co_await ApiHelper::get(path, tokenOptions(token).withQuery(std::move(query)));
    const Json* data = json::find(answer, "data");
    const Json* degrees = data ? json::find(*data, "degrees") : nullptr;
    if (!degrees || !degrees->is_array()) co_return std::nullopt;
    QList<CaseDegreeModel> list;
    // An entry that is not an object is passed over, so one odd entry does not cost the rest of
    // the list.
    for (const Json& each : *degrees)
      if (each.is_object()) list << CaseDegreeModel::fromJson(each);
    co_return list;
  } catch (const std::exception& e) {
    consoleLine(QStringLiteral("⚠️ تعذّر جلب درجات القضية: ") + failureText(e));
  }
  co_return std::nullopt;
}

// Needs a connection: it is sent once without an idempotency key, and a missing answer is returned
// as a failure and not queued. A refusal without a message gives an empty error text, so the
// caller has to bring its own wording.
QCoro::Task<Json> CaseDetailsRepository::reactivateCase(qint64 id) {
  QString error;
  try {
    const auto token = co_await AuthStorageService::getToken();
    Json body = Json::object();
    body["id"] = id;
    const QString path = QStringLiteral("/cases/reactivate");
    const Json answer = co_await ApiHelper::post(path, body, tokenOptions(token));
    if (case_answers::isRefusal(answer)) co_return failed(case_answers::messageOr(answer, QString()));
    co_return succeeded(answer);
  } catch (const std::exception& e) {
    error = failureText(e);
  }
  co_return failed(error);
}

// Both lists go into the body just as the caller built them, so they must already have the shape
// the server expects. As with reactivateCase, nothing is queued and no stored copy changes.
QCoro::Task<Json> CaseDetailsRepository::addCaseParties(qint64 caseId, Json clients, Json opponents) {
  QString error;
  try {
    const auto token = co_await AuthStorageService::getToken();
    Json body = Json::object();
    body["case_id"] = caseId;
    body["clients"] = std::move(clients);
    body["opponents"] = std::move(opponents);
    const QString path = QStringLiteral("/add/case_parties");
    const Json answer = co_await ApiHelper::post(path, body, tokenOptions(token));
    if (case_answers::isRefusal(answer)) co_return failed(case_answers::messageOr(answer, QString()));
    co_return succeeded(answer);
  } catch (const std::exception& e) {
    error = failureText(e);
  }
  co_return failed(error);
}

QCoro::Task<Json> CaseDetailsRepository::addDocument(QString caseId, QString filePath, QString name,
                                                     QString idempotencyKey) {
  try {
    QFile file(filePath);
    // Raised with a status although no request was made. A status marks an answered request
    // elsewhere in these calls, so an unreadable file is not taken for a lost connection.
    if (!file.open(QIODevice::ReadOnly))
      throw ApiException(QStringLiteral("الملف المرفق غير موجود: ") + QFileInfo(filePath).fileName(), 422);
    MultipartForm form;
    form.setField(QStringLiteral("case_id"), caseId);
    form.setField(QStringLiteral("document_name"), name);
    // The file is read whole into the form before the first await, so moving or deleting it during
    // the upload does not matter.
    form.setFile(QStringLiteral("document_file"), file.readAll(), QFileInfo(filePath).fileName());
    const auto token = co_await AuthStorageService::getToken();
    const QString path = QStringLiteral("/add/case_doc");
    const Json answer = co_await ApiHelper::post(path, std::move(form), tokenOptions(token, idempotencyKey));
    co_return succeeded(answer);
  } catch (const std::exception& e) {
    consoleLine(QStringLiteral("Error adding document: ") + failureText(e));
    // Logged and raised again, unlike the other calls here, so the caller sees the exception
    // itself and can tell a missing answer from a refusal. The key comes from the caller too,
    // which can reuse it for a later attempt.
    throw;
  }
}

QCoro::Task<Json> CaseDetailsRepository::deleteDocument(QString documentId) {
  const std::optional<QString> path = ApiPath(u"/case-documents").id(documentId).text();
  // An id that cannot stand in the path fails here, before any request is made.
  if (!path) co_return failed(QStringLiteral("فشل في حذف المستند"));
  QString error;
  try {
    const auto token = co_await AuthStorageService::getToken();
    // The id travels in the path, so the body is a null Json.
    const Json answer = co_await ApiHelper::del(*path, Json(), tokenOptions(token));
    if (case_answers::isRefusal(answer)) co_return failed(case_answers::messageOr(answer, QString()));
    co_return succeeded(answer);
  } catch (const std::exception& e) {
    error = failureText(e);
  }
  consoleLine(QStringLiteral("Error deleting document: ") + error);
  co_return failed(error);
}

}  // namespace corvel
