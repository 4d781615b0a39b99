/*
 * Moves court officer reports between the server and the local table. A refresh replaces the
 * stored list with the server's. add and markReceived go through OfflineWrite, which is handed the
 * server call together with the local work, while update and remove ask the server directly and
 * throw when it refuses. A report created offline lives under a temporary id, which cancelCreate
 * uses to withdraw it.
 */
#include "corvel/core/async/off_thread.h"
#include "corvel/features/court_officer_reports/data/repositories/court_officer_report_records_repository.h"

#include "corvel/core/database/db_manager.h"
#include "corvel/core/database/models/court_officer_report_collection.h"
#include "corvel/core/database/sql.h"
#include "corvel/core/network/api_exception.h"
#include "corvel/core/services/data_sync_service.h"
#include "corvel/core/services/offline_write.h"
#include "corvel/core/services/outbox_service.h"
#include "corvel/core/services/smart_sync_service.h"
#include "corvel/core/utils/api_helper.h"
#include "corvel/core/utils/clock.h"
#include "corvel/features/cases/data/repositories/case_details_repository.h"

namespace corvel {

namespace report_records {

void notify(const QString& clientId, const std::optional<QString>& caseId) {
  // A case that is missing or still has a temporary id gets no cache clearing. The notice below is
  // sent in either case.
  if (caseId && !OutboxService::isTempId(caseId)) CaseDetailsRepository().clearCaseCache(*caseId);
  SmartSyncService::notifyRelatedEntities(QString::fromLatin1(kReportsEntity),
                                          caseId ? std::optional<QStringList>(QStringList{*caseId}) : std::nullopt,
                                          QStringList{clientId});
}

}  // namespace report_records

CourtOfficerReportRecordsRepository::CourtOfficerReportRecordsRepository()
    : table_(std::make_shared<CourtOfficerReportRepositoryIsar>()), storage_(table_) {}

QCoro::Task<QList<CourtOfficerReportModel>> CourtOfficerReportRecordsRepository::refreshReports(StillWanted stillWanted) {
  // Taken before the first wait, so the write is tied to the session that asked for the list and
  // not to one begun meanwhile.
  const SessionTicket ticket = SessionTicket::current();
  QCoro::Task<Json> get = ApiHelper::get(QStringLiteral("/court_officer_reports"));
  auto answer = std::make_shared<const Json>(co_await std::move(get));
  const Json* data = answer->is_object() ? json::find(*answer, "data") : nullptr;
  // An answer of the wrong shape throws before anything is written, so the stored list stays as it
  // was.
  if (!data || !data->is_array()) throw ApiException(QStringLiteral("تنسيق قائمة غير متوافق مع الخادم"), 422);
  // An overtaken load stores nothing; the check comes right before the hand-over to the worker,
  // whose order puts a newer load's write after this one. The answer is read there too.
  if (!stillWanted()) {
    async::freeOnWorker(std::move(answer));
    co_return co_await table_->getAllOnWorker();
  }
  // The job holds the answer alone, so that it is freed on the worker.
  QCoro::Task<QList<CourtOfficerReportModel>> storing = table_->replaceAllFromServerOnWorker(
      ticket, [answer = std::move(answer), data] {
        QList<CourtOfficerReportModel> reports;
        for (const Json& item : *data) {
          // Items that are not objects are skipped, so one of them does not fail the whole list.
          if (item.is_object()) reports << CourtOfficerReportModel::fromJson(Json(item));
        }
        return reports;
      },
      true);
  co_return co_await std::move(storing);
}

QCoro::Task<QList<CourtOfficerReportModel>> CourtOfficerReportRecordsRepository::readLocalReports() {
  co_return co_await table_->getAllOnWorker();
}

QCoro::Task<bool> CourtOfficerReportRecordsRepository::add(ReportDraft draft) {
  const Json payload = draft.toPayload();
  QList<ParentRef> parents;
  // A client or case that was itself created offline has only a temporary id, so it is named as a
  // parent together with the payload field that holds it. With a temporary client and a stored
  // case, the list has one entry, for client_id.
  if (OutboxService::isTempId(draft.clientId)) parents << ParentRef{QStringLiteral("client_id"), draft.clientId};
  // Reading the case id here depends on isTempId answering false when the draft has no case.
  if (OutboxService::isTempId(draft.caseId)) parents << ParentRef{QStringLiteral("case_id"), *draft.caseId};
  AddCourtOfficerReportRepository adder = adder_;
  // The call owns copies of the adder and the payload. An answer without a data object is not an
  // error: it gives an empty result, and onSynced then stores nothing.
  ServerCall<std::optional<CourtOfficerReportModel>> serverCall =
      [adder, payload](QString key) mutable -> QCoro::Task<std::optional<CourtOfficerReportModel>> {
    QCoro::Task<Json> post = adder.addCourtOfficerReport(payload, key);
    const Json answer = co_await std::move(post);
    const Json* data = answer.is_object() ? json::find(answer, "data") : nullptr;
    if (data && data->is_object()) co_return CourtOfficerReportModel::fromJson(Json(*data));
    co_return std::nullopt;
  };
  const LocalCourtOfficerReportStorage storage = storage_;
  std::function<void(const std::optional<CourtOfficerReportModel>&)> onSynced =
      [storage](const std::optional<CourtOfficerReportModel>& report) {
        if (report) storage.addOrUpdateReport(*report);
      };
  // The optimistic row is written only when the report is queued, under the temporary id it was
  // given.
  std::function<void(const QString&)> onQueued = [this, draft](const QString& tempId) { saveOptimistic(tempId, draft); };
  QCoro::Task<OfflineWriteResult<std::optional<CourtOfficerReportModel>>> write =
      OfflineWrite::run<std::optional<CourtOfficerReportModel>>(
          QStringLiteral("/add/court_officer_reports"), QString::fromLatin1(kReportsEntity), std::move(serverCall),
          payload, std::move(onQueued), std::move(onSynced), {}, parents);
  const OfflineWriteResult<std::optional<CourtOfficerReportModel>> result = co_await std::move(write);
  report_records::notify(draft.clientId, draft.caseId);
  // Tells the caller whether the report reached the server; false means it did not during this
  // call.
  co_return result.synced;
}

void CourtOfficerReportRecordsRepository::saveOptimistic(const QString& tempId, const ReportDraft& draft) const {
  CourtOfficerReportCollection row;
  // The temporary id takes the place of the server's id, which is how cancelCreate can name this
  // row later.
  row.serverId = tempId;
  row.noticeType = draft.noticeType.trimmed();
  row.noticeNumber = draft.noticeNumber.trimmed();
  row.courtDepartment = draft.courtDepartment.trimmed();
  row.officerPen = draft.officerPen.trimmed();
  row.deliveryDate = draft.deliveryDate.trimmed();
  row.sessionDate = draft.sessionDate.trimmed();
  row.receivingDate = draft.receivingDate.trimmed();
  row.notes = draft.notes.trimmed();
  row.caseTitle = draft.caseTitle.value_or(QString());
  row.caseNumber = QString();
  row.caseYear = std::nullopt;
  row.caseId = draft.caseId;
  row.clientId = draft.clientId;
  row.workerId = QString();
  row.clientName = draft.clientName;
  row.clientType = draft.clientType;
  const QString now = iso::local(appClock().now());
  row.createdAt = now;
  row.updatedAt = now;
  row.isDane = false;
  row.canUpdateStatus = true;
  row.cachedAt = appClock().now();
  Json map = row.toMap();
  // Added to the finished map just before the insert, marking the row as not yet sent.
  map["sync_status"] = "pending";
  sql::insert(DbManager::ensureUserDb(), QStringLiteral("court_officer_reports"), map, sql::Conflict::Replace);
}

QCoro::Task<void> CourtOfficerReportRecordsRepository::update(CourtOfficerReportModel report, ReportDraft draft) {
  const Json payload = draft.toPayload();
  QCoro::Task<Json> sent = adder_.updateCourtOfficerReport(report.id, payload);
  const Json result = co_await std::move(sent);
  // A missing success field counts as a refusal, and the throw comes before any local change.
  if (!result.value("success", false)) throw ApiException(QStringLiteral("فشل في تحديث المحضر"), 422);
  const Json* answer = json::find(result, "data");
  const Json* data = answer && answer->is_object() ? json::find(*answer, "data") : nullptr;
  CourtOfficerReportModel updated;
  if (data && data->is_object()) {
    updated = CourtOfficerReportModel::fromJson(Json(*data));
  } else {
    // Without a usable record in the answer, the edit is laid over the old report: notes "A" with
    // a payload of "B" become "B", and fields the payload lacks keep their values. The id is
    // written last so that the payload cannot change it.
    Json merged = report.toJson();
    for (auto it = payload.begin(); it != payload.end(); ++it) merged[it.key()] = it.value();
    merged["id"] = report.id;
    updated = CourtOfficerReportModel::fromJson(merged);
  }
  // Every answer asked for before this edit leaves the report as the edit leaves it here.
  DataSyncService::noteEdited(QString::fromLatin1(kReportsEntity), QString::number(report.id));
  storage_.addOrUpdateReport(updated);
  report_records::notify(draft.clientId, draft.caseId);
}

QCoro::Task<void> CourtOfficerReportRecordsRepository::markReceived(CourtOfficerReportModel report) {
  Json payload = Json::object();
  payload["report_id"] = report.id;
  payload["is_dane"] = "done";
  const LocalCourtOfficerReportStorage storage = storage_;
  CourtOfficerReportModel::Changes changes;
  changes.isDane = std::optional<QString>(QStringLiteral("done"));
  // A changed copy; the report passed in keeps its old status.
  const CourtOfficerReportModel received = report.copyWith(changes);
  // Captures the storage and the changed report by value, so it holds what it needs whenever
  // updateAware runs it. The edit is noted before the row is stored, in the same order as
  // update().
  std::function<void()> applyLocally = [storage, received] {
    DataSyncService::noteEdited(QString::fromLatin1(kReportsEntity), QString::number(received.id));
    storage.addOrUpdateReport(received);
  };
  // The server's refusal text, kept for the caller's message.
  auto refusal = std::make_shared<QString>();
  CourtOfficerReportsRepository server = server_;
  const qint64 id = report.id;
  ServerCall<bool> serverCall = [server, id, refusal](QString key) mutable -> QCoro::Task<bool> {
    try {
      QCoro::Task<Json> post = server.updateCourtOfficerReportIsDane(id, key);
      const Json answer = co_await std::move(post);
      const bool accepted = answer.value("success", false);
      // A refusal can also arrive as an ordinary answer with success false or absent, so its text
      // is kept here too.
      if (!accepted) *refusal = json::text(answer, {"message"});
      co_return accepted;
    } catch (const ApiException& error) {
      // A status code means the server did answer, so only then is the text kept as its refusal.
      // The exception is thrown on so that updateAware sees the failure itself.
      if (error.statusCode()) *refusal = error.message();
      throw;
    }
  };
  QCoro::Task<bool> write = OfflineWrite::updateAware(QStringLiteral("/update/court_officer_report_is_dane"),
                                                      QString::fromLatin1(kReportsEntity), std::move(applyLocally),
                                                      std::move(serverCall), payload);
  const bool done = co_await std::move(write);
  // The server's own words are preferred; the general sentence stands in when none were kept.
  if (!done) throw ApiException(refusal->isEmpty() ? QStringLiteral("تعذّر تسجيل استلام المحضر") : *refusal, 422);
  SmartSyncService::notifyRelatedEntities(QString::fromLatin1(kReportsEntity));
}

QCoro::Task<void> CourtOfficerReportRecordsRepository::remove(qint64 id) {
  // The copy lives in the coroutine for the whole wait, so the call does not depend on the
  // repository's member.
  CourtOfficerReportsRepository server = server_;
  QCoro::Task<bool> sent = server.deleteCourtOfficerReport(id);
  const bool gone = co_await std::move(sent);
  // A refusal becomes an exception. On success nothing else happens here: the local table is not
  // touched and no notice is sent.
  if (!gone) throw ApiException(QStringLiteral("فشل في حذف المحضر"), 422);
}

bool CourtOfficerReportRecordsRepository::cancelCreate(const QString& tempId) {
  // The outbox is asked first, and only for a temporary id. If it cancelled nothing, false is
  // returned and the local row stays.
  if (!OutboxService::isTempId(tempId) || OutboxService::cancelByTempId(tempId) == 0) return false;
  // Reached only once the queued creation is cancelled, so the row is not removed while its
  // request could still be sent from the queue.
  DataSyncService::dropOptimisticRow(QString::fromLatin1(kReportsEntity), tempId);
  OutboxService::settleTempId(tempId);
  return true;
}

}  // namespace corvel
