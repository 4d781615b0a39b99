#include "corvel/core/async/off_thread.h"
#include "corvel/features/administrative_works/data/repositories/administrative_work_records_repository.h"

#include "corvel/core/network/api_exception.h"
#include "corvel/core/services/data_sync_service.h"
#include "corvel/core/services/local_administrative_works_storage.h"
#include "corvel/core/services/outbox_service.h"
#include "corvel/core/utils/api_helper.h"
#include "corvel/core/utils/console.h"
#include "corvel/features/cases/data/case_records_repository.h"

namespace corvel {

AdministrativeWorkRecordsRepository::AdministrativeWorkRecordsRepository(
    std::shared_ptr<AdministrativeWorkRepositoryIsar> table, std::shared_ptr<AddAdministrativeWorkRepository> server)
    : table_(std::move(table)), server_(std::move(server)) {}

QCoro::Task<QList<AdministrativeWorkModel>> AdministrativeWorkRecordsRepository::refreshWorks(StillWanted stillWanted) {
  const SessionTicket ticket = SessionTicket::current();
  QCoro::Task<Json> get = ApiHelper::get(QStringLiteral("/administrative-orders"));
  auto answer = std::make_shared<const Json>(co_await std::move(get));
  const Json* data = answer->is_object() ? json::find(*answer, "data") : nullptr;
  if (!data || !data->is_array()) throw ApiException(QStringLiteral("تنسيق قائمة غير متوافق مع الخادم"), 422);
  // An overtaken load stores nothing; the check comes right before the hand-over to the worker,
  // whose order puts a newer load's write after this one. The answer is read there too.
  if (!stillWanted()) {
    async::freeOnWorker(std::move(answer));
    co_return co_await table_->getAllOnWorker();
  }
  // The job holds the answer alone, so that it is freed on the worker.
  QCoro::Task<QList<AdministrativeWorkModel>> storing = table_->replaceAllFromServerOnWorker(
      ticket, [answer = std::move(answer), data] {
        QList<AdministrativeWorkModel> works;
        for (const Json& item : *data) {
          if (item.is_object()) works << AdministrativeWorkModel::fromJson(item);
        }
        return works;
      },
      true);
  co_return co_await std::move(storing);
}

QCoro::Task<QList<AdministrativeWorkModel>> AdministrativeWorkRecordsRepository::readLocalWorks() {
  co_return co_await table_->getAllOnWorker();
}

QCoro::Task<void> AdministrativeWorkRecordsRepository::update(qint64 id, Json fields) {
  QCoro::Task<Json> sent = server_->updateAdministrativeOrder(fields, id);
  const Json result = co_await std::move(sent);
  if (!result.value("success", false)) throw ApiException(QStringLiteral("تعذّر تعديل العمل الإداري"), 422);
  // Every answer asked for before this edit leaves the work as the edit leaves it here: the row
  // takes what was sent, whether the server answered with the record or not.
  DataSyncService::noteEdited(QStringLiteral("administrative_work"), QString::number(id));
  patchLocal(id, fields);
  QCoro::Task<void> keeping = keepInCaseFile(id, fields);
  co_await std::move(keeping);
}

QCoro::Task<void> AdministrativeWorkRecordsRepository::updateStatus(qint64 id, Json completion) {
  QCoro::Task<Json> sent = server_->updateAdministrativeOrderStatus(completion, id);
  const Json result = co_await std::move(sent);
  if (!result.value("success", false)) throw ApiException(QStringLiteral("تعذّر تحديث حالة العمل"), 422);
  const Json* data = json::find(result, "data");
  if (!data || data->is_null()) {
    DataSyncService::noteEdited(QStringLiteral("administrative_work"), QString::number(id));
    const Json* done = json::find(completion, "done_details");
    Json patch = Json::object();
    patch["is_dane"] = json::str(done && !done->is_null() ? json::textForm(*done).trimmed() : QString());
    patchLocal(id, patch);
  }
}

QCoro::Task<void> AdministrativeWorkRecordsRepository::remove(qint64 id) {
  const QString workId = QString::number(id);
  // Asked before its row goes: the case file lists the work too.
  std::optional<QString> caseId;
  try {
    caseId = CaseRecordsRepository::caseOfItem(QStringLiteral("administrative_works"), workId);
  } catch (const std::exception& error) {
    consoleLine(QStringLiteral("⚠️ The case of a deleted work was not found: ") + QString::fromUtf8(error.what()));
  }
  QCoro::Task<bool> sent = server_->deleteAdministrativeOrder(id);
  const bool gone = co_await std::move(sent);
  if (!gone) throw ApiException(QStringLiteral("فشل في حذف العمل الإداري"), 422);
  if (!caseId) co_return;
  QCoro::Task<void> dropping = CaseRecordsRepository::dropFileItem(*caseId, "tasks", workId);
  co_await std::move(dropping);
}

bool AdministrativeWorkRecordsRepository::cancelCreate(const QString& tempId) {
  if (!OutboxService::isTempId(tempId) || OutboxService::cancelByTempId(tempId) == 0) return false;
  DataSyncService::dropOptimisticRow(QString::fromLatin1(kWorksEntity), tempId);
  OutboxService::settleTempId(tempId);
  return true;
}

QCoro::Task<void> AdministrativeWorkRecordsRepository::keepInCaseFile(qint64 id, Json fields) {
  const QString workId = QString::number(id);
  try {
    // Under the keys the case file gave the work, which its form also reads.
    std::function<void(Json&)> change = [fields](Json& work) {
      const auto sent = [&fields](std::string_view key) {
        const Json* value = json::find(fields, key);
        return value ? *value : Json();
      };
      json::putUnder(work, {"administrative_work_name", "title"}, sent("administrative_work_name"));
      json::putUnder(work, {"execution_place", "description"}, sent("execution_place"));
      json::putUnder(work, {"work_type", "type"}, sent("work_type"));
      json::putUnder(work, {"work_date", "dueDate"}, sent("work_date"));
      work["requirements"] = sent("requirements");
      work["notes"] = sent("notes");
    };
    QCoro::Task<void> amending =
        CaseRecordsRepository::amendFileItem(QStringLiteral("administrative_works"), "tasks", workId, std::move(change));
    co_await std::move(amending);
  } catch (const std::exception& error) {
    consoleLine(QStringLiteral("⚠️ Edited work not kept in its case file: ") + QString::fromUtf8(error.what()));
  }
}

void AdministrativeWorkRecordsRepository::patchLocal(qint64 id, const Json& patch) {
  // Only a work the server numbered is patched: every work still in the outbox reads id 0.
  if (id <= 0) return;
  const std::optional<AdministrativeWorkModel> work = table_->findByServerId(QString::number(id));
  if (!work) return;
  Json merged = work->toJson();
  for (auto it = patch.begin(); it != patch.end(); ++it) merged[it.key()] = it.value();
  LocalAdministrativeWorksStorage::addOrUpdateWork(AdministrativeWorkModel::fromJson(merged));
}

}  // namespace corvel
