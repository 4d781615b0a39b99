/*
 * Reads, caches and changes expert sessions on the server. ExpertSessionsRepository fetches the
 * list, keeps it in local storage under a key per user, and deletes;
 * ExpertSessionRecordsRepository shares that object for refresh and delete and adds the saving
 * calls. Its changes follow one path: send, judge the answer, then call changed(), which marks the
 * stored list and the case's data as outdated and notifies related entities. A failure or refusal
 * raises before changed() is reached.
 */
#include "corvel/features/sessions/data/repositories/expert_sessions_repository.h"

#include "corvel/core/network/api_exception.h"
#include "corvel/core/services/auth_storage_service.h"
#include "corvel/core/services/local_key_value_storage.h"
#include "corvel/core/services/smart_sync_service.h"
#include "corvel/core/utils/api_helper.h"
#include "corvel/core/utils/console.h"
#include "corvel/core/utils/errors.h"
#include "corvel/core/utils/path_segment.h"
#include "corvel/features/cases/data/case_records_repository.h"
#include "corvel/features/cases/data/repositories/case_details_repository.h"
#include "corvel/core/models/user_model.h"

namespace corvel {

namespace expert_sessions {

QString messageOf(const Json& answer) {
  const Json* message = answer.is_object() ? json::find(answer, "message") : nullptr;
  return message && !message->is_null() ? json::textForm(*message) : QString();
}

// Not the opposite of isFalse: a missing key, a non-boolean value or an answer that is not an
// object makes both return false. remove() and check() depend on that difference.
bool isTrue(const Json& answer, std::string_view key) {
  const Json* value = answer.is_object() ? json::find(answer, key) : nullptr;
  return value && value->is_boolean() && value->get<bool>();
}

bool isFalse(const Json& answer, std::string_view key) {
  const Json* value = answer.is_object() ? json::find(answer, key) : nullptr;
  return value && value->is_boolean() && !value->get<bool>();
}

void logAnswer(const QString& endpoint, const Json& answer) {
  consoleLine(QStringLiteral("%1: message=%2").arg(endpoint, messageOf(answer)));
}

void logFailure(const QString& endpoint, std::exception_ptr error) {
  // Rethrown here because an exception_ptr can't be inspected directly; the typed handler then
  // gets the status and message, and other errors log the endpoint alone.
  try {
    std::rethrow_exception(error);
  } catch (const ApiException& e) {
    consoleLine(QStringLiteral("%1 failed: status=%2 %3")
                    .arg(endpoint, e.statusCode() ? QString::number(*e.statusCode()) : QStringLiteral("none"), e.message()));
  } catch (...) {
    consoleLine(endpoint + QStringLiteral(" failed"));
  }
}

QCoro::Task<Json> post(QString endpoint, Json body) {
  std::exception_ptr failure;
  try {
    QCoro::Task<Json> sent = ApiHelper::post(endpoint, std::move(body));
    Json answer = co_await std::move(sent);
    logAnswer(endpoint, answer);
    co_return answer;
  } catch (...) {
    failure = std::current_exception();
  }
  logFailure(endpoint, failure);
  // Logged, then raised again, so callers see the original error and skip their later steps.
  std::rethrow_exception(failure);
}

}  // namespace expert_sessions


QList<ExpertSession> ExpertSessionsRepository::parse(const Json& value) {
  QList<ExpertSession> sessions;
  // Anything but an array gives an empty list, and items that are not objects are skipped.
  if (!value.is_array()) return sessions;
  for (const Json& each : value)
    if (each.is_object()) sessions << ExpertSession::fromJson(each);
  return sessions;
}

QString ExpertSessionsRepository::cacheKey() {
  const std::optional<UserModel> user = AuthStorageService::getUserData();
  return QStringLiteral("expert_sessions_list:") + (user ? QString::number(user->id) : QStringLiteral("anonymous"));
}

QCoro::Task<QList<ExpertSession>> ExpertSessionsRepository::fetch(StillWanted stillWanted) {
  // Taken before the first suspension, so the later save is tied to the session that asked, not to
  // one begun while the request was under way.
  const SessionTicket ticket = SessionTicket::current();
  const QString endpoint = QStringLiteral("/expert-sessions");
  QCoro::Task<Json> get = ApiHelper::get(endpoint);
  const Json answer = co_await std::move(get);
  const Json* data = answer.is_object() ? json::find(answer, "data") : nullptr;
  // Raising here leaves the stored list as it was; treating a malformed answer as an empty list
  // would overwrite it.
  if (!data || !data->is_array()) throw TracedError(QStringLiteral("استجابة غير متوقعة لجلسات الخبراء"));
  // A change the office made meanwhile is newer than this answer.
  if (stillWanted()) LocalKeyValueStorage::saveFor(ticket, cacheKey(), *data);
  co_return parse(*data);
}

QCoro::Task<QList<ExpertSession>> ExpertSessionsRepository::getCached() {
  // An office's whole list is one long text: it is decoded off this thread.
  QCoro::Task<Json> reading = LocalKeyValueStorage::read(cacheKey());
  const Json stored = co_await std::move(reading);
  // An entry that can't be turned into sessions counts as an empty cache. The read above is
  // outside the try, so its own errors reach the caller.
  try {
    co_return parse(stored);
  } catch (...) {
  }
  co_return QList<ExpertSession>();
}

QCoro::Task<void> ExpertSessionsRepository::remove(QString id) {
  const QString endpoint = ApiPath(u"/expert-sessions").id(id).orRefuse(QStringLiteral("جلسة الخبراء غير موجودة"));
  const std::optional<QString> token = co_await AuthStorageService::getToken();
  std::exception_ptr failure;
  Json answer;
  try {
    QCoro::Task<Json> sent = ApiHelper::del(endpoint, Json(), ApiOptions().withToken(token));
    answer = co_await std::move(sent);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    expert_sessions::logFailure(QStringLiteral("DELETE /expert-sessions"), failure);
    std::rethrow_exception(failure);
  }
  expert_sessions::logAnswer(QStringLiteral("DELETE /expert-sessions"), answer);
  // Deletion needs an explicit true: an answer of {} is a refusal here, while check() would accept
  // it.
  if (expert_sessions::isTrue(answer, "status") || expert_sessions::isTrue(answer, "success")) co_return;
  // A refusal is an answer: reported with the server's words, not as a lost connection.
  const QString message = expert_sessions::messageOf(answer);
  throw ApiException(message.isEmpty() ? QStringLiteral("تعذّر حذف جلسة الخبراء") : message, 422);
}

ExpertSessionRecordsRepository::ExpertSessionRecordsRepository(std::shared_ptr<ExpertSessionsRepository> list)
    : list_(std::move(list)) {}

// Refuses on an explicit false alone. An answer without either flag, or one that is not an object,
// passes; success true beside status false still raises.
void ExpertSessionRecordsRepository::check(const Json& answer) {
  if (!answer.is_object()) return;
  if (!expert_sessions::isFalse(answer, "success") && !expert_sessions::isFalse(answer, "status")) return;
  const QString message = expert_sessions::messageOf(answer);
  throw ApiException(message.isEmpty() ? QStringLiteral("تعذّر حفظ جلسة الخبراء") : message, 422);
}

// Runs after the server has accepted a change. With a blank case id the stored list is still
// marked, but no case is touched and the notification names none.
void ExpertSessionRecordsRepository::changed(const std::optional<QString>& caseId) {
  const QString id = caseId.value_or(QString()).trimmed();
  // The server has the change; the stored list and the case's file do not: an answer asked for
  // before it stores neither, and the next read brings it.
  LocalKeyValueStorage::noteReplaced(ExpertSessionsRepository::cacheKey());
  if (!id.isEmpty()) {
    CaseRecordsRepository::noteChanged(id);
    CaseDetailsRepository().clearCaseCache(id);
  }
  SmartSyncService::notifyRelatedEntities(QStringLiteral("session"),
                                          id.isEmpty() ? std::nullopt : std::optional<QStringList>(QStringList{id}));
}

QCoro::Task<QList<ExpertSession>> ExpertSessionRecordsRepository::refresh(StillWanted stillWanted) {
  std::shared_ptr<ExpertSessionsRepository> list = list_;
  QCoro::Task<QList<ExpertSession>> fetched = list->fetch(std::move(stillWanted));
  QList<ExpertSession> sessions = co_await std::move(fetched);
  co_return sessions;
}

QCoro::Task<void> ExpertSessionRecordsRepository::add(Json body) {
  // Read before the body is moved into the request, since its content can't be relied on
  // afterwards.
  const Json* caseId = json::find(body, "case_id");
  const QString caseText = caseId && !caseId->is_null() ? json::textForm(*caseId) : QString();
  QCoro::Task<Json> sent = expert_sessions::post(QStringLiteral("/add/expertSessions"), std::move(body));
  const Json answer = co_await std::move(sent);
  // A refusal raises here, so changed() runs for accepted saves alone.
  check(answer);
  changed(caseText);
}

QCoro::Task<void> ExpertSessionRecordsRepository::update(qint64 sessionId, Json body) {
  Json payload = Json::object();
  payload["session_id"] = sessionId;
  // Body keys are copied after session_id, so a body carrying that key would replace the
  // argument's value.
  for (auto it = body.begin(); it != body.end(); ++it) payload[it.key()] = it.value();
  const Json* caseId = json::find(body, "case_id");
  const QString caseText = caseId && !caseId->is_null() ? json::textForm(*caseId) : QString();
  QCoro::Task<Json> sent = expert_sessions::post(QStringLiteral("/update/expertSessions"), std::move(payload));
  const Json answer = co_await std::move(sent);
  check(answer);
  changed(caseText);
}

// The body ExpertOutcomeDraft builds has no case_id, so the case comes as its own argument; it
// serves changed() and is not added to the payload.
QCoro::Task<void> ExpertSessionRecordsRepository::saveOutcome(qint64 sessionId, Json body, std::optional<QString> caseId) {
  Json payload = Json::object();
  payload["session_id"] = sessionId;
  for (auto it = body.begin(); it != body.end(); ++it) payload[it.key()] = it.value();
  QCoro::Task<Json> sent = expert_sessions::post(QStringLiteral("/outcome/expertSessions"), std::move(payload));
  const Json answer = co_await std::move(sent);
  check(answer);
  changed(caseId);
}

QCoro::Task<void> ExpertSessionRecordsRepository::remove(QString id, std::optional<QString> caseId) {
  std::shared_ptr<ExpertSessionsRepository> list = list_;
  QCoro::Task<void> removed = list->remove(id);
  // A failed or refused delete raises here, so changed() is not reached.
  co_await std::move(removed);
  changed(caseId);
}

}  // namespace corvel
