/*
 * Carries out the writes on court sessions and keeps the device's copies in step: the sessions
 * table, the stored case file and the fingerprints that stop duplicate adds. Adds and edits may
 * end in the outbox instead of at the server, and their rows are then marked pending; decisions go
 * straight to the server and leave the rows alone, only marking the session as changed. An edit
 * touches the local copies once it has been accepted or queued, and a failure to update them is
 * logged rather than raised, because the write itself already stands.
 */
#include "corvel/features/sessions/data/repositories/session_records_repository.h"

#include "corvel/core/database/db_manager.h"
#include "corvel/core/database/models/row_kit.h"
#include "corvel/core/database/models/session_collection.h"
#include "corvel/core/database/sql.h"
#include "corvel/core/network/api_exception.h"
#include "corvel/core/services/data_sync_service.h"
#include "corvel/core/services/local_session_storage.h"
#include "corvel/core/services/offline_write.h"
#include "corvel/core/services/outbox_service.h"
#include "corvel/core/services/smart_sync_service.h"
#include "corvel/core/utils/api_helper.h"
#include "corvel/core/utils/clock.h"
#include "corvel/core/utils/console.h"
#include "corvel/core/utils/path_segment.h"
#include "corvel/features/cases/data/case_records_repository.h"
#include "corvel/core/repositories/session_repository.h"
#include "corvel/features/sessions/data/repositories/sessions_repository.h"

namespace corvel {

namespace session_records {

// These are the same three keys that addSession checks for a duplicate. The two sets must stay
// equal, or a stored fingerprint would no longer match a later check.
const QStringList& fingerprintFields() {
  static const QStringList fields{QStringLiteral("case_id"), QStringLiteral("session_date"), QStringLiteral("session_time")};
  return fields;
}

// A map that is no object, a missing key and a null all give an empty text, so callers cannot tell
// an absent field from an empty one.
QString textOf(const Json& map, std::string_view key) {
  const Json* value = map.is_object() ? json::find(map, key) : nullptr;
  return value && !value->is_null() ? json::textForm(*value) : QString();
}

// Only the boolean false counts. A missing key, a null, 0 or the text "false" is not taken as a
// refusal.
bool isFalse(const Json& answer, std::string_view key) {
  const Json* value = answer.is_object() ? json::find(answer, key) : nullptr;
  return value && value->is_boolean() && !value->get<bool>();
}

}  // namespace session_records


// The list and details repositories get a default when null is passed. The adder and the table do
// not, and addSession and edit dereference them, so both must be given.
SessionRecordsRepository::SessionRecordsRepository(std::shared_ptr<AddSessionRepository> adder,
                                                   std::shared_ptr<SessionRepository> table,
                                                   std::shared_ptr<SessionsRepository> list,
                                                   std::shared_ptr<SessionDetailsRepository> details)
    : adder_(std::move(adder)),
      table_(std::move(table)),
      list_(list ? std::move(list) : std::make_shared<SessionsRepository>()),
      details_(details ? std::move(details) : std::make_shared<SessionDetailsRepository>()) {}

SessionRecordsRepository::~SessionRecordsRepository() = default;

QList<SessionModel> SessionRecordsRepository::localSessions() {
  return LocalSessionStorage::getSessions().value_or(QList<SessionModel>());
}

QCoro::Task<QList<SessionModel>> SessionRecordsRepository::readLocalSessions() {
  std::optional<QList<SessionModel>> stored = co_await LocalSessionStorage::readSessions();
  co_return stored.value_or(QList<SessionModel>());
}

QCoro::Task<QList<SessionModel>> SessionRecordsRepository::refreshSessions(StillWanted stillWanted) {
  // The local copy of the shared pointer keeps the list repository alive while this coroutine is
  // suspended, even if this object goes away meanwhile.
  std::shared_ptr<SessionsRepository> list = list_;
  QCoro::Task<QList<SessionModel>> fetched = list->getSessionsList(std::move(stillWanted));
  QList<SessionModel> sessions = co_await std::move(fetched);
  co_return sessions;
}

QCoro::Task<bool> SessionRecordsRepository::addSession(QString caseId, QString notes, QString requirements,
                                                       QString sessionDate, QString sessionTime, QString sessionTitle) {
  // Title, notes and requirements are left out of the comparison: a second session for case 12 on
  // the same date at the same time is a duplicate even under another title. It is reported as true
  // with nothing sent.
  Json duplicateKey = Json::object();
  duplicateKey["case_id"] = json::str(caseId);
  duplicateKey["session_date"] = json::str(sessionDate);
  duplicateKey["session_time"] = json::str(sessionTime);
  if (SmartSyncService::isDuplicate(duplicateKey)) co_return true;

  Json payload = Json::object();
  payload["case_id"] = json::str(caseId);
  payload["session_title"] = json::str(sessionTitle);
  payload["session_nature"] = json::str(QString());
  payload["session_date"] = json::str(sessionDate);
  payload["session_time"] = json::str(sessionTime);
  payload["requirements"] = json::str(requirements);
  if (!notes.isEmpty()) payload["notes"] = json::str(notes);
  QList<ParentRef> parents;
  // A case that itself still has a temporary id is named as the parent, together with the payload
  // field that holds that id.
  if (OutboxService::isTempId(caseId)) parents << ParentRef{QStringLiteral("case_id"), caseId};

  std::shared_ptr<AddSessionRepository> adder = adder_;
  // The call captures its values by copy and takes the key as an argument, so it depends neither
  // on this object nor on the parameters of the enclosing coroutine.
  ServerCall<std::optional<SessionModel>> serverCall = [adder, caseId, notes, requirements, sessionDate, sessionTime,
                                                        sessionTitle](QString key) {
    return adder->addSession(caseId, notes, requirements, sessionDate, QString(), sessionTime, sessionTitle, key);
  };
  std::shared_ptr<SessionRepository> table = table_;
  std::function<void(const std::optional<SessionModel>&)> onSynced = [table](const std::optional<SessionModel>& created) {
    // The server may confirm the add without returning a record. Then there is no id to store a
    // row or a fingerprint under, and both are skipped.
    if (!created) return;
    table->saveAll({*created});
    SmartSyncService::storeEntityHash(created->toJson(), created->id, QStringLiteral("session"), session_records::fingerprintFields());
  };
  // The row keeps what the user typed, notes included even when empty.
  Json optimistic = payload;
  optimistic["notes"] = json::str(notes);
  // This callback holds a bare this, unlike the two above, so the repository must stay alive until
  // the write has finished.
  std::function<void(const QString&)> onQueued = [this, optimistic](const QString& tempId) { saveOptimistic(tempId, optimistic); };
  QCoro::Task<OfflineWriteResult<std::optional<SessionModel>>> write = OfflineWrite::run<std::optional<SessionModel>>(
      QStringLiteral("/add/session"), QStringLiteral("session"), std::move(serverCall), payload, std::move(onQueued),
      std::move(onSynced), {}, parents);
  const OfflineWriteResult<std::optional<SessionModel>> result = co_await std::move(write);
  // Related entities are notified whether the session was sent or queued, since a queued one also
  // has a local row to show. A write that raises does not get this far.
  SmartSyncService::notifyRelatedEntities(QStringLiteral("session"), QStringList{caseId});
  co_return result.synced;
}

// Builds the row that stands for a queued session, with the temporary id in the server id's place.
// The single date sent fills three columns, so 2030-05-01 becomes the late, the next and the
// session date alike.
void SessionRecordsRepository::saveOptimistic(const QString& tempId, const Json& payload) const {
  SessionCollection row;
  row.serverId = tempId;
  row.sessionTitle = session_records::textOf(payload, "session_title");
  const QString date = session_records::textOf(payload, "session_date");
  row.dateLate = date;
  row.dateNext = date;
  row.sessionDate = date;
  row.caseId = session_records::textOf(payload, "case_id");
  row.sessionTime = session_records::textOf(payload, "session_time");
  row.requirements = session_records::textOf(payload, "requirements");
  row.notes = session_records::textOf(payload, "notes");
  row.canUpdateStatus = true;
  row.cachedAt = appClock().now();
  Json map = row.toMap();
  // The status is added to the finished map, after toMap, and marks the row as not yet uploaded.
  // On a conflict the insert replaces the earlier row.
  map["sync_status"] = "pending";
  sql::insert(DbManager::ensureUserDb(), QStringLiteral("sessions"), map, sql::Conflict::Replace);
}

// Every listed column is written, and a field missing from the body overwrites the stored value
// with an empty text. Callers must therefore pass the whole form, not only the changed fields.
void SessionRecordsRepository::patchQueued(const QString& id, const Json& body, bool queued) const {
  const QSqlDatabase db = DbManager::ensureUserDb();
  Json values = Json::object();
  values["session_title"] = json::str(session_records::textOf(body, "session_title"));
  values["session_date"] = json::str(session_records::textOf(body, "session_date"));
  values["session_time"] = json::str(session_records::textOf(body, "session_time"));
  values["requirements"] = json::str(session_records::textOf(body, "requirements"));
  // The requirements text goes into two columns, so both have to be written for the row to stay
  // consistent.
  values["details"] = json::str(session_records::textOf(body, "requirements"));
  values["notes"] = json::str(session_records::textOf(body, "notes"));
  // When the server has already taken the edit, the sync status is left as it was rather than
  // being set to pending.
  if (queued) values["sync_status"] = "pending";
  values["cached_at"] = row::cachedAtValue(appClock().now());
  sql::update(db, QStringLiteral("sessions"), values, QStringLiteral("server_id = ?"), {id});
  // The case is read from the row, not from the body, which need not carry it. Without a row or a
  // case id the notification goes out with no related ids.
  const std::optional<QVariant> caseId = sql::scalar(db, QStringLiteral("SELECT case_id FROM sessions WHERE server_id = ?"), {id});
  const QString caseText = caseId && !caseId->isNull() ? caseId->toString() : QString();
  SmartSyncService::notifyRelatedEntities(QStringLiteral("session"),
                                          caseText.isEmpty() ? std::nullopt : std::optional<QStringList>(QStringList{caseText}));
}

// Works on a copy of the body because the change runs inside an awaited call. Errors stop here:
// the edit has been accepted or queued by now, and raising would report it as failed.
QCoro::Task<void> SessionRecordsRepository::keepInCaseFile(QString id, Json body) {
  try {
    // Under the keys the case file gave the session, which its form also reads.
    std::function<void(Json&)> change = [body](Json& session) {
      const auto sent = [&body](std::string_view key) { return json::str(session_records::textOf(body, key)); };
      json::putUnder(session, {"session_title", "agenda", "title"}, sent("session_title"));
      json::putUnder(session, {"session_date", "date"}, sent("session_date"));
      json::putUnder(session, {"session_time", "time"}, sent("session_time"));
      session["requirements"] = sent("requirements");
      session["notes"] = sent("notes");
    };
    QCoro::Task<void> amending =
        CaseRecordsRepository::amendFileItem(QStringLiteral("sessions"), "sessions", id, std::move(change));
    co_await std::move(amending);
  } catch (const std::exception& error) {
    consoleLine(QStringLiteral("⚠️ Edited session not kept in its case file: ") + QString::fromUtf8(error.what()));
  }
}

// The answer takes one of three forms: none, which is raised as a failure; a queued marker, which
// patches the row as pending; or a server answer, which is stored or patched as synced. In the
// last two cases the case file is amended as well.
QCoro::Task<void> SessionRecordsRepository::edit(QString id, Json body) {
  std::shared_ptr<SessionDetailsRepository> details = details_;
  QCoro::Task<std::optional<Json>> sent = details->editSession(body, id);
  const std::optional<Json> answer = co_await std::move(sent);
  if (!answer) throw ApiException(QStringLiteral("فشل في تحديث بيانات الجلسة"), 422);
  // Every answer asked for before this edit leaves the session as the edit leaves it here.
  DataSyncService::noteEdited(QStringLiteral("session"), id);
  // The queued marker must be tested before "data" is read: a queued answer also has "data",
  // holding the payload just sent, which could otherwise be saved as if it were the server's
  // record.
  const Json* queued = answer->is_object() ? json::find(*answer, "queued") : nullptr;
  if (queued && *queued == true) {
    try {
      patchQueued(id, body, true);
    } catch (const std::exception& error) {
      consoleLine(QStringLiteral("⚠️ Queued session edit not shown locally: ") + QString::fromUtf8(error.what()));
    }
    QCoro::Task<void> keeping = keepInCaseFile(id, body);
    co_await std::move(keeping);
    co_return;
  }
  const Json* data = answer->is_object() ? json::find(*answer, "data") : nullptr;
  // The record may be wrapped or bare. An answer {"data": {"case_id": 7}} is saved as a full row,
  // while {"success": true} has no case id, so the values that were sent are patched in instead.
  const Json& record = data ? *data : *answer;
  try {
    if (record.is_object() && json::find(record, "case_id"))
      table_->save(SessionModel::fromJson(record));
    else
      patchQueued(id, body, false);  // the server took what was sent
  } catch (const std::exception& error) {
    consoleLine(QStringLiteral("⚠️ Edited session not stored: ") + QString::fromUtf8(error.what()));
  }
  QCoro::Task<void> keeping = keepInCaseFile(id, body);
  co_await std::move(keeping);
}

QCoro::Task<void> SessionRecordsRepository::remove(QString id) {
  std::shared_ptr<SessionDetailsRepository> details = details_;
  // Asked before its row goes: the case file lists the session too.
  std::optional<QString> caseId;
  // A failed lookup does not block the deletion. It only leaves the case unknown, and the case
  // file is then not touched.
  try {
    caseId = CaseRecordsRepository::caseOfItem(QStringLiteral("sessions"), id);
  } catch (const std::exception& error) {
    consoleLine(QStringLiteral("⚠️ The case of a deleted session was not found: ") + QString::fromUtf8(error.what()));
  }
  QCoro::Task<bool> removed = details->deleteSession(id);
  const bool gone = co_await std::move(removed);
  // The case file entry is dropped only after this check, so a refused deletion leaves the session
  // listed there.
  if (!gone) throw ApiException(QStringLiteral("فشل في حذف الجلسة"), 422);
  if (!caseId) co_return;
  QCoro::Task<void> dropping = CaseRecordsRepository::dropFileItem(*caseId, "sessions", id);
  co_await std::move(dropping);
}

QCoro::Task<void> SessionRecordsRepository::saveDecision(QString sessionId, Json payload) {
  const QString endpoint =
      ApiPath(u"/sessions/update").id(sessionId).orRefuse(QString::fromUtf16(kSessionNotUploaded));
  // Posted directly, with no queueing: without a connection the error reaches the caller and the
  // decision is not kept for later.
  QCoro::Task<Json> sent = ApiHelper::post(endpoint, std::move(payload));
  const Json answer = co_await std::move(sent);
  const Json* message = answer.is_object() ? json::find(answer, "message") : nullptr;
  consoleLine(QStringLiteral("POST /sessions/update: message=") +
              (message && !message->is_null() ? json::textForm(*message) : QString()));
  // The server's own text goes to the log, while the caller gets a fixed one. An answer without
  // either flag counts as accepted, and only an accepted decision reaches noteChanged.
  if (session_records::isFalse(answer, "success") || session_records::isFalse(answer, "status"))
    throw ApiException(QStringLiteral("تعذّر حفظ نتيجة الجلسة"), 422);
  noteChanged(sessionId);
}

void SessionRecordsRepository::noteChanged(const QString& id) {
  if (id.isEmpty()) return;
  // Both marks are needed, because the session's row and its entry in the case file are stored
  // separately and could each be overwritten by an older answer.
  DataSyncService::noteEdited(QStringLiteral("session"), id);
  CaseRecordsRepository::noteItemChanged(QStringLiteral("sessions"), id);
}

}  // namespace corvel
