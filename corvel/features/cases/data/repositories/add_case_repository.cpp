/*
 * Sends a new case or a case edit to the server and folds the outcome into one success-or-error
 * JSON shape. A create is a single attempt that raises when no answer came, leaving the queueing
 * to its caller. An edit goes out at once or, when it may not be sent or gets no answer, into the
 * outbox under the same idempotency key. Once it is accepted or queued, its body is laid over the
 * stored rows, then the stored details, then the case records.
 */
#include "corvel/features/cases/data/repositories/add_case_repository.h"

#include "corvel/core/network/api_exception.h"
#include "corvel/core/services/auth_storage_service.h"
#include "corvel/core/services/connectivity_service.h"
#include "corvel/core/services/data_sync_service.h"
#include "corvel/core/services/offline_write.h"
#include "corvel/core/services/outbox_service.h"
#include "corvel/core/utils/api_helper.h"
#include "corvel/features/cases/data/case_records_repository.h"
#include "corvel/features/cases/data/repositories/case_details_repository.h"

namespace corvel {

namespace add_case_calls {
const QString kCreatePath = QStringLiteral("/cases");
const QString kEditPath = QStringLiteral("/cases/edit");

Json succeeded(Json data) { return Json{{"success", true}, {"data", std::move(data)}}; }
Json failed(const QString& error) { return Json{{"success", false}, {"error", json::str(error)}}; }

ApiOptions keyedOptions(std::optional<QString> token, const QString& key) {
  return ApiOptions().withToken(std::move(token)).withHeader(kIdempotencyKeyHeader, key.toUtf8());
}

// Missing, null and empty all come back as nullopt, so a field left blank in the form counts as
// not given.
std::optional<QString> nonEmptyText(const Json* value) {
  if (!value || value->is_null()) return std::nullopt;
  const QString text = json::textForm(*value);
  if (text.isEmpty()) return std::nullopt;
  return text;
}
}  // namespace add_case_calls

namespace calls = add_case_calls;

QCoro::Task<Json> AddCaseRepository::createCase(AddCaseModel model, QString idempotencyKey) {
  QString error;
  try {
    const auto token = co_await AuthStorageService::getToken();
    const Json body = model.toJson();
    const Json answer = co_await ApiHelper::post(calls::kCreatePath, body, calls::keyedOptions(token, idempotencyKey));
    if (case_answers::isRefusal(answer))
      co_return calls::failed(case_answers::messageOr(answer, QStringLiteral("فشل في إنشاء القضية")));
    co_return calls::succeeded(answer);
  } catch (const ApiException& e) {
    // No status code means that no answer arrived: the caller needs the exception to queue the
    // create. With a status, say 422, the server did answer, and its message becomes the error
    // text.
    if (!e.statusCode()) throw;
    error = e.message();
  } catch (const std::exception& e) {
    error = QString::fromUtf8(e.what());
  }
  co_return calls::failed(error);
}

QCoro::Task<Json> AddCaseRepository::updateCase(QString caseId, AddCaseModel model) {
  // Taken before the first await, so it stands for the session that asked for the edit; the later
  // checks stop the edit if that session has ended meanwhile.
  const SessionTicket ticket = SessionTicket::current();
  Json body = model.toJson();
  body["id"] = json::str(caseId);
  // One key serves both the direct send and the queued copy. If the server took the first request
  // and its answer was lost, the replay arrives under the same key.
  const QString key = OutboxService::newLocalUuid();
  std::optional<QString> noAnswer;
  // A case, client or opponent still in the outbox: the edit waits behind it.
  const bool online = co_await offline_write_detail::maySend(QStringLiteral("case"), QStringLiteral("update"), calls::kEditPath, body);
  ticket.require();
  if (online) {
    QString error;
    try {
      const auto token = co_await AuthStorageService::getToken();
      ticket.require();
      const Json answer = co_await ApiHelper::post(calls::kEditPath, body, calls::keyedOptions(token, key));
      if (case_answers::isRefusal(answer))
        co_return calls::failed(case_answers::messageOr(answer, QStringLiteral("فشل في تعديل القضية")));
      const Json* success = json::find(answer, "success");
      const Json* data = json::find(answer, "data");
      // The local copies change on an explicit yes or on returned data. An answer such as
      // {"message": "ok"} is still reported as success but leaves them as they were.
      if ((success && *success == true) || (data && !data->is_null())) {
        syncEditLocally(caseId, body);
        QCoro::Task<void> keeping = CaseDetailsRepository::keepEdit(caseId, body);
        co_await std::move(keeping);
        QCoro::Task<void> filing = CaseRecordsRepository::keepCaseEdit(caseId, body);
        co_await std::move(filing);
      }
      co_return calls::succeeded(answer);
    } catch (const ApiException& e) {
      if (e.statusCode()) error = e.message();
      else noAnswer = e.message();
    } catch (const SessionEnded&) {
      throw;
    } catch (const std::exception& e) {
      error = QString::fromUtf8(e.what());
    }
    // The queueing below awaits, which a catch handler cannot do, so the handlers leave just a
    // text behind. A set noAnswer falls through to the outbox; otherwise the server's or the local
    // error ends the edit here.
    if (!noAnswer) co_return calls::failed(error);
  }
  offline_write_detail::queue(
      ticket, calls::kEditPath, QStringLiteral("case"), body,
      EnqueueOptions().withOp(QStringLiteral("update")).withMethod(QStringLiteral("POST")).withLocalUuid(key), noAnswer);
  syncEditLocally(caseId, body);
  offline_write_detail::startFlush();
  QCoro::Task<void> keeping = CaseDetailsRepository::keepEdit(caseId, body);
  co_await std::move(keeping);
  QCoro::Task<void> filing = CaseRecordsRepository::keepCaseEdit(caseId, body);
  co_await std::move(filing);
  Json queued = Json::object();
  queued["queued"] = true;
  co_return calls::succeeded(std::move(queued));
}

void AddCaseRepository::syncEditLocally(const QString& caseId, const Json& body) {
  // Every answer asked for before this edit leaves the case as the edit leaves it here.
  DataSyncService::noteEdited(QStringLiteral("case"), caseId);
  // The first degree holds the case number under "date": {"first": {"date": "118", "year":
  // "2023"}} gives number 118 and year 2023. Without that degree both stay unset and the title
  // alone is passed on.
  const Json* first = nullptr;
  if (const Json* degrees = json::find(body, "court_degrees")) first = json::find(*degrees, "first");
  const std::optional<QString> number = first ? calls::nonEmptyText(json::find(*first, "date")) : std::nullopt;
  const std::optional<QString> year = first ? calls::nonEmptyText(json::find(*first, "year")) : std::nullopt;
  DataSyncService::syncCaseData(caseId, number, json::optText(body, {"title", "case_title"}), year);
}

}  // namespace corvel
