#include "corvel/core/di/outbox_injection.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QRegularExpression>

#include "corvel/core/network/api_exception.h"
#include "corvel/core/services/auth_storage_service.h"
#include "corvel/core/services/offline_sync_manager.h"
#include "corvel/core/services/outbox_service.h"
#include "corvel/core/utils/api_helper.h"
#include "corvel/core/utils/path_segment.h"

namespace corvel {

// Named rather than anonymous: the coroutine frames below hold these types.
namespace outbox_replay {

const QString kSyncFailedText = QStringLiteral("فشل المزامنة");
const QString kNoServerIdText = QStringLiteral("لم يُرجع الخادم معرّفاً");
const QString kParentNotSyncedText = QStringLiteral("parent not synced yet");
const QString kMissingFileText = QStringLiteral("الملف المرفق غير موجود: ");
const QString kEmployeeCreatePath = QStringLiteral("/add/employee");

bool isOk(const Json& answer) {
  if (!answer.is_object()) return false;
  const Json* status = json::find(answer, "status");
  if (status && status->is_boolean() && status->get<bool>()) return true;
  const Json* success = json::find(answer, "success");
  if (!success) return false;
  if (success->is_boolean()) return success->get<bool>();
  return success->is_string() && success->get<std::string>() == "success";
}

// A refused answer is a refusal (422), so the sync manager parks the write instead of retrying it.
void ensureOk(const Json& answer) {
  if (isOk(answer)) return;
  const Json* message = answer.is_object() ? json::find(answer, "message") : nullptr;
  throw ApiException(message && !message->is_null() ? json::textForm(*message) : kSyncFailedText, 422);
}

QString idFromEndpoint(const QString& endpoint) {
  const QString path = endpoint.section(QLatin1Char('?'), 0, 0);
  return path.section(QLatin1Char('/'), -1);
}

// Every temporary id the outbox made, as a whole token, is replaced match by match (so that one id
// is never replaced inside a longer one); nullopt when one has no server id yet. A server id that
// is no record id ("..", "5/x") is refused rather than put into the path.
std::optional<QString> resolveEndpoint(const QString& endpoint) {
  QString resolved;
  qsizetype copied = 0;
  for (auto it = OutboxService::tempIdToken().globalMatch(endpoint); it.hasNext();) {
    const auto match = it.next();
    const auto serverId = OutboxService::resolve(match.captured());
    if (!serverId) return std::nullopt;
    const std::optional<QString> segment = serverIdSegment(*serverId);
    if (!segment) throw ApiException(QString::fromUtf16(kRecordNotOnServer), 422);
    resolved += endpoint.mid(copied, match.capturedStart() - copied) + *segment;
    copied = match.capturedEnd();
  }
  return resolved + endpoint.mid(copied);
}

// The form of a multipart replay. Every file must still exist: a write is never sent without its
// attachment (a 422, so the entry is parked and listed among the rejected ones).
MultipartForm buildForm(const Json& payload, const QList<OutboxFile>& files) {
  for (const OutboxFile& file : files) {
    if (!QFileInfo(file.path).isFile()) throw ApiException(kMissingFileText + file.sentName(), 422);
  }
  MultipartForm form;
  for (auto it = payload.begin(); it != payload.end(); ++it) {
    const Json& value = it.value();
    if (value.is_null()) continue;
    form.setField(json::toQString(it.key()),
                  value.is_array() || value.is_object() ? json::dump(value) : json::textForm(value));
  }
  static const QMimeDatabase mimeTypes;
  for (const OutboxFile& file : files) {
    QFile source(file.path);
    if (!source.open(QIODevice::ReadOnly)) throw ApiException(kMissingFileText + file.sentName(), 422);
    form.setFile(file.field, source.readAll(), file.sentName(), mimeTypes.mimeTypeForFile(file.path).name().toUtf8());
  }
  return form;
}

// The stored token and the write's key, the same on every attempt and across restarts.
QCoro::Task<ApiOptions> optionsFor(QString key) {
  const std::optional<QString> token = co_await AuthStorageService::getToken();
  // Signed out and into another account while the token was read: that token is not this
  // write's. Reads as no answer; the manager then ends the flush without touching the new file.
  if (OfflineSyncManager::instance().hasLeftFlushAccount()) throw ApiException(kSyncFailedText);
  co_return ApiOptions().withToken(token).withHeader(kIdempotencyKeyHeader, key.toUtf8());
}

QCoro::Task<Json> postMultipart(QString endpoint, Json payload, QList<OutboxFile> files, ApiOptions options) {
  MultipartForm form = buildForm(payload, files);
  ApiBody body(std::move(form));
  co_return co_await ApiHelper::post(std::move(endpoint), std::move(body), std::move(options));
}

QCoro::Task<QString> replayDelete(PendingMutation entry, Json payload, ApiOptions options) {
  const auto endpoint = resolveEndpoint(entry.endpoint);
  if (!endpoint) throw ApiException(kParentNotSyncedText);
  try {
    Json answer;
    if (entry.httpMethod == QLatin1String("DELETE")) {
      ApiBody body(payload);
      answer = co_await ApiHelper::del(*endpoint, std::move(body), std::move(options));
    } else {
      ApiBody body(payload);
      answer = co_await ApiHelper::post(*endpoint, std::move(body), std::move(options));
    }
    ensureOk(answer);
  } catch (const ApiException& error) {
    if (error.statusCode() != 404) throw;  // 404: the record is gone already
  }
  co_return idFromEndpoint(*endpoint);
}

QCoro::Task<QString> replayUpdate(PendingMutation entry, Json payload, ApiOptions options) {
  const auto endpoint = resolveEndpoint(entry.endpoint);
  if (!endpoint) throw ApiException(kParentNotSyncedText);
  Json answer;
  if (!entry.files.isEmpty()) {
    answer = co_await postMultipart(*endpoint, payload, entry.files, std::move(options));
  } else if (entry.httpMethod == QLatin1String("PUT")) {
    answer = co_await ApiHelper::put(*endpoint, payload, std::move(options));
  } else {
    ApiBody body(payload);
    answer = co_await ApiHelper::post(*endpoint, std::move(body), std::move(options));
  }
  ensureOk(answer);
  const Json* id = json::find(payload, "id");
  co_return id && !id->is_null() ? json::textForm(*id) : idFromEndpoint(*endpoint);
}

QCoro::Task<Json> postCreate(QString createPath, QList<OutboxFile> files, Json payload, ApiOptions options) {
  if (!files.isEmpty()) co_return co_await postMultipart(std::move(createPath), std::move(payload), files, std::move(options));
  ApiBody body(std::move(payload));
  co_return co_await ApiHelper::post(std::move(createPath), std::move(body), std::move(options));
}

QCoro::Task<QString> replayEntity(PendingMutation entry, Json payload, QString createPath) {
  ApiOptions options = co_await optionsFor(entry.localUuid);
  // Each task is made before it is awaited: GCC 12 destroys an aggregate (the entry) built inside
  // a co_await expression twice.
  if (entry.op == QLatin1String("delete")) {
    QCoro::Task<QString> remove = replayDelete(std::move(entry), std::move(payload), std::move(options));
    co_return co_await std::move(remove);
  }
  if (entry.op == QLatin1String("update")) {
    QCoro::Task<QString> update = replayUpdate(std::move(entry), std::move(payload), std::move(options));
    co_return co_await std::move(update);
  }
  const Json answer = co_await postCreate(std::move(createPath), entry.files, std::move(payload), std::move(options));
  ensureOk(answer);
  const QString serverId = extractServerId(answer);
  if (serverId.isEmpty()) throw ApiException(kNoServerIdText, 422);
  co_return serverId;
}

QCoro::Task<QString> replayEmployee(PendingMutation entry, Json payload) {
  if (entry.op == QLatin1String("delete") || entry.op == QLatin1String("update")) {
    QCoro::Task<QString> generic = replayEntity(std::move(entry), std::move(payload), kEmployeeCreatePath);
    co_return co_await std::move(generic);
  }
  ApiOptions options = co_await optionsFor(entry.localUuid);
  const Json answer = co_await postCreate(kEmployeeCreatePath, entry.files, std::move(payload), std::move(options));
  ensureOk(answer);
  QString serverId;
  if (const Json* data = json::find(answer, "data"); data && data->is_object()) {
    if (const Json* id = json::first(*data, {"employee_id", "id"})) serverId = json::textForm(*id);
  }
  if (serverId.isEmpty()) throw ApiException(kNoServerIdText, 422);
  co_return serverId;
}

// A read mark: the online step reads no body either, so any 2xx answer means done.
QCoro::Task<QString> replayReadMark(PendingMutation entry, Json payload) {
  ApiOptions options = co_await optionsFor(entry.localUuid);
  ApiBody body(std::move(payload));
  co_await ApiHelper::post(entry.endpoint, std::move(body), std::move(options));
  co_return idFromEndpoint(entry.endpoint);
}

OfflineSyncManager::Replayer generic(const QString& createPath) {
  return [createPath](PendingMutation entry, Json payload) {
    return replayEntity(std::move(entry), std::move(payload), createPath);
  };
}

}  // namespace outbox_replay

using namespace outbox_replay;

QString extractServerId(const Json& answer) {
  const Json* value = &answer;
  if (const Json* data = json::find(answer, "data"); data && !data->is_null()) value = data;
  if (const Json* inner = json::find(*value, "data"); inner && inner->is_object() && !json::find(*value, "id"))
    value = inner;
  if (const Json* cases = json::find(*value, "cases"); cases && cases->is_array() && !cases->empty()) {
    const Json& first = cases->front();
    if (const Json* id = json::find(first, "id"); id && !id->is_null()) return json::textForm(*id);
  }
  const Json* id = json::find(*value, "id");
  return id && !id->is_null() ? json::textForm(*id) : QString();
}

void registerOutboxReplayers(OfflineSyncManager& manager) {
  manager.registerReplayer(QStringLiteral("administrative_work"), generic(QStringLiteral("/add/administrative")));
  manager.registerReplayer(QStringLiteral("court_officer_report"), generic(QStringLiteral("/add/court_officer_reports")));
  manager.registerReplayer(QStringLiteral("session"), generic(QStringLiteral("/add/session")));
  manager.registerReplayer(QStringLiteral("case"), generic(QStringLiteral("/cases")));
  manager.registerReplayer(QStringLiteral("client"), generic(QStringLiteral("/createClientIndividual")));
  manager.registerReplayer(QStringLiteral("corporate_client"), generic(QStringLiteral("/crateClientCorporate")));
  manager.registerReplayer(QStringLiteral("opponent"), generic(QStringLiteral("/opponents")));
  manager.registerReplayer(QStringLiteral("employee"), [](PendingMutation entry, Json payload) {
    return replayEmployee(std::move(entry), std::move(payload));
  });
  manager.registerReplayer(QStringLiteral("case_document"), generic(QStringLiteral("/add/case_doc")));
  manager.registerReplayer(QStringLiteral("client_document"), generic(QStringLiteral("/add/client_doc")));
  // Archive entries are always updates.
  manager.registerReplayer(QStringLiteral("archive"), generic(QString()));
  manager.registerReplayer(QStringLiteral("reminder"), generic(QStringLiteral("/reminders")));
  manager.registerReplayer(QStringLiteral("notification"), [](PendingMutation entry, Json payload) {
    return replayReadMark(std::move(entry), std::move(payload));
  });
}

void setupOfflineSync() {
  static bool done = false;
  if (done) return;
  done = true;
  OfflineSyncManager& manager = OfflineSyncManager::instance();
  registerOutboxReplayers(manager);
  manager.start();
}

}  // namespace corvel
