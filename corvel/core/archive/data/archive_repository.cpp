#include "corvel/core/archive/data/archive_repository.h"

#include <exception>
#include <utility>

#include "corvel/core/database/account_worker.h"
#include "corvel/core/database/db_manager.h"
#include "corvel/core/database/sql.h"
#include "corvel/core/network/api_exception.h"
#include "corvel/core/network/failure_mapper.h"
#include "corvel/core/services/data_sync_service.h"
#include "corvel/core/services/local_store_kit.h"
#include "corvel/core/services/outbox_service.h"
#include "corvel/core/utils/api_helper.h"
#include "corvel/core/utils/console.h"
#include "corvel/core/utils/path_segment.h"

namespace corvel {

namespace {

const QString kNotUploadedYet = QStringLiteral("العنصر لم يُرفع بعد");
const QString kArchiveRefused = QStringLiteral("تعذّرت الأرشفة");
const QString kListUnreadable = QStringLiteral("تعذّر تحميل المؤرشفة");

bool isTrue(const Json& answer, std::string_view key) {
  const Json* value = json::find(answer, key);
  return value && value->is_boolean() && value->get<bool>();
}

// An id that names no server record (and no create waiting in the outbox) is refused unsent.
ApiResult<bool> notUploaded() {
  return ApiResult<bool>(ResultFailure{makeFailure<ServerFailure>(QString::fromUtf16(kRecordNotOnServer))});
}

// The table of the archived record's own list row, beside what its cascade removes.
const char* ownTable(ArchiveKind kind) {
  switch (kind) {
    case ArchiveKind::cases:
      return nullptr;  // the case cascade removes its row
    case ArchiveKind::clients:
      return "clients";
    case ArchiveKind::corporates:
      return "corporate_clients";
    case ArchiveKind::opponents:
      return "opponents";
    case ArchiveKind::administrativeWorks:
      return "administrative_works";
    case ArchiveKind::courtOfficerReports:
      return "court_officer_reports";
  }
  return nullptr;
}

std::optional<QString> clientEntityType(ArchiveKind kind) {
  if (kind == ArchiveKind::clients) return QStringLiteral("client");
  if (kind == ArchiveKind::corporates) return QStringLiteral("corporate_client");
  return std::nullopt;
}

}  // namespace

ArchiveRepository::ArchiveRepository(ArchiveSyncPort port) : port_(std::move(port)) {}

QCoro::Task<void> ArchiveRepository::post(QString path, QString idempotencyKey) {
  // A record with a temporary id is not on the server yet: reported as no answer, the write waits
  // in the outbox, which puts the real id into the path when it replays it.
  if (path.contains(QStringLiteral("tmp_"))) throw ApiException(kNotUploadedYet);
  ApiOptions options;
  if (!idempotencyKey.isEmpty()) options = std::move(options).withHeader(kIdempotencyKeyHeader, idempotencyKey.toUtf8());
  const Json answer = co_await ApiHelper::post(path, Json(), std::move(options));
  if (answer.is_object() && (isTrue(answer, "success") || isTrue(answer, "status"))) co_return;
  const Json* message = json::find(answer, "message");
  throw ApiException(message && answer.is_object() ? json::textForm(*message) : kArchiveRefused, 422);
}

QCoro::Task<ApiResult<bool>> ArchiveRepository::send(QString path) {
  std::exception_ptr error;
  try {
    const ArchiveSyncPort::OnlineCall online = [path](QString key) { return post(path, std::move(key)); };
    QCoro::Task<bool> write = port_.updateOfflineAware(path, QStringLiteral("archive"), Json::object(),
                                                       QStringLiteral("POST"), online);
    const bool synced = co_await std::move(write);
    co_return ApiResult<bool>(Success<bool>{synced});
  } catch (...) {
    error = std::current_exception();
  }
  co_return ApiResult<bool>(ResultFailure{mapExceptionToFailure(error)});
}

QCoro::Task<ApiResult<bool>> ArchiveRepository::archive(ArchiveKind kind, QString id) {
  const SessionTicket ticket = SessionTicket::current();
  const std::optional<QString> path = ApiPath(u"/archive").then(archiveKindTexts(kind).segment).queuedId(id).text();
  if (!path) co_return notUploaded();
  ApiResult<bool> result = co_await send(*path);
  if (result.isSuccess()) {
    QCoro::Task<void> dropping = dropLocal(ticket, kind, id);
    co_await std::move(dropping);
    if (ticket.isCurrent()) notify(kind);
  }
  co_return result;
}

QCoro::Task<ApiResult<bool>> ArchiveRepository::unarchive(ArchiveKind kind, QString id) {
  // Nothing changes locally: the restored record comes back with the next list refresh.
  const std::optional<QString> path = ApiPath(u"/unarchive").then(archiveKindTexts(kind).segment).queuedId(id).text();
  if (!path) co_return notUploaded();
  ApiResult<bool> result = co_await send(*path);
  if (result.isSuccess()) notify(kind);
  co_return result;
}

QCoro::Task<ApiResult<QList<ArchivedItem>>> ArchiveRepository::fetchArchived(ArchiveKind kind) {
  std::exception_ptr error;
  try {
    Json query = Json::object();
    query["archived"] = 1;
    Json answer = co_await ApiHelper::get(archiveKindTexts(kind).listEndpoint, ApiOptions().withQuery(std::move(query)));
    if (answer.is_object()) {
      const Json* data = json::find(answer, "data");
      answer = data ? *data : Json();
    }
    if (!answer.is_array()) {
      co_return ApiResult<QList<ArchivedItem>>(ResultFailure{makeFailure<ServerFailure>(kListUnreadable)});
    }
    QList<ArchivedItem> items;
    for (const Json& entry : answer) {
      const Json* id = json::find(entry, "id");
      if (!entry.is_object() || !id || id->is_null()) continue;
      items.append(ArchivedItem::fromJson(kind, entry));
    }
    co_return ApiResult<QList<ArchivedItem>>(Success<QList<ArchivedItem>>{std::move(items)});
  } catch (...) {
    error = std::current_exception();
  }
  co_return ApiResult<QList<ArchivedItem>>(ResultFailure{mapExceptionToFailure(error)});
}

QCoro::Task<void> ArchiveRepository::dropLocal(SessionTicket ticket, ArchiveKind kind, QString id) {
  if (!ticket.isCurrent()) co_return;
  const char* table = ownTable(kind);
  const std::optional<QString> clientType = clientEntityType(kind);
  // Told on this thread, which owns the account; the rows go in one job on the account's worker.
  if (kind == ArchiveKind::cases) DataSyncService::noteCaseRemovals(id);
  if (clientType) DataSyncService::noteClientRemovals(id);
  if (table) DbManager::noteRowsRemoved(QLatin1String(table), QStringLiteral("server_id"), id);
  try {
    QCoro::Task<void> dropping = onAccountWorker(ticket, [kind, id, table, clientType](const QSqlDatabase& db) {
      // The archive already counts as done: a local row that cannot be removed now goes with the
      // next refresh of its list.
      try {
        if (kind == ArchiveKind::cases) DataSyncService::deleteCaseData(db, id);
        if (clientType) DataSyncService::unlinkClientData(db, *clientType, id);
        if (table) sql::remove(db, QLatin1String(table), QStringLiteral("server_id = ?"), {id});
      } catch (...) {
      }
    });
    co_await std::move(dropping);
  } catch (const std::exception& error) {
    // The account closed or the session ended under the job: printed as the cascade's own failure.
    if (kind == ArchiveKind::cases)
      consoleLine(QStringLiteral("❌ Error deleting case data: ") + local_store::failureText(error));
    if (clientType) consoleLine(QStringLiteral("❌ Error unlinking client data: ") + local_store::failureText(error));
  } catch (...) {
  }
}

void ArchiveRepository::notify(ArchiveKind kind) const {
  auto related = [this](const char* entity) {
    if (port_.notifyRelatedEntities) port_.notifyRelatedEntities(QString::fromLatin1(entity));
  };
  switch (kind) {
    case ArchiveKind::cases:
      related("case");
      break;
    case ArchiveKind::clients:
    case ArchiveKind::corporates:
      related("client");
      related("case");
      break;
    case ArchiveKind::opponents:
      if (port_.notifyOpponents) port_.notifyOpponents();
      break;
    case ArchiveKind::administrativeWorks:
      related("administrative_work");
      break;
    case ArchiveKind::courtOfficerReports:
      related("court_officer_report");
      break;
  }
}

}  // namespace corvel
