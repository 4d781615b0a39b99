/*
 * Sends single employee requests to the server: a JSON body or an id path is built, the answer is
 * logged, and it is judged before the caller hears of success. Deletion differs in two ways. It
 * first settles through the outbox which id, if any, the server knows, and it hands failures of
 * the sending back as text, while the other methods let theirs out as exceptions. The classes hold
 * no state, so each call works from its arguments alone, except that account creation also reads
 * the stored session token.
 */
#include "corvel/features/employees/data/employee_side_repositories.h"

#include "corvel/core/network/api_exception.h"
#include "corvel/core/services/auth_storage_service.h"
#include "corvel/core/services/offline_write.h"
#include "corvel/core/services/outbox_service.h"
#include "corvel/core/utils/errors.h"
#include "corvel/core/utils/path_segment.h"
#include "corvel/features/employees/data/employee_server_kit.h"

namespace corvel {

namespace {

using namespace employee_server;

// Shared by the direct deletion and the queued one, so both go to the same path.
const QString kDeletePath = QStringLiteral("/employee/delete");
const QString kTransactionsPath = QStringLiteral("/employee-financial-transactions/");

// The parameters are taken by value because the coroutine's own copies must last across the await.
// The returned true carries no news: deleteEmployee discards it and watches only for exceptions.
QCoro::Task<bool> sendEmployeeDelete(QString id, QString key) {
  Json body = Json::object();
  body["id"] = json::str(id);
  ApiBody request(std::move(body));
  const Json answer = co_await ApiHelper::del(kDeletePath, std::move(request), keyedOptions(key));
  logOutcome(kDeletePath, answer);
  if (!succeeded(answer)) failFormA(answer, QStringLiteral("فشل في حذف الموظف"));
  co_return true;
}

}  // namespace

// A temporary id is settled in order: withdraw what still waits under it, else use the server id
// it resolved to, else queue the deletion. Any other id goes straight to the sending.
QCoro::Task<std::optional<QString>> EmployeeDetailsRepository::deleteEmployee(QString id) const {
  QString serverId = id;
  if (OutboxService::isTempId(id)) {
    // A count above 0 means something was still there to withdraw, so the deletion ends locally:
    // the unsynced rest for this id is cancelled too and no delete is sent.
    if (OutboxService::cancelByTempId(id) > 0) {
      OutboxService::cancelUnsyncedFor(id);
      co_return std::nullopt;
    }
    const std::optional<QString> resolved = OutboxService::resolve(id);
    // With no server id known, the queued body has to carry the temporary one. The entry names the
    // DELETE method itself, matching the ApiHelper::del of the direct way.
    if (!resolved) {
      Json payload = Json::object();
      payload["id"] = json::str(id);
      OutboxService::enqueue(kDeletePath, QStringLiteral("employee"), payload,
                             EnqueueOptions().withOp(QStringLiteral("delete")).withMethod(QStringLiteral("DELETE")));
      // The flush is not awaited, so the empty result here means queued, not yet deleted on the
      // server.
      offline_write_detail::startFlush();
      co_return std::nullopt;
    }
    serverId = *resolved;
  }
  try {
    Json payload = Json::object();
    payload["id"] = json::str(serverId);
    // The lambda is no coroutine itself: it copies the id into the frame of sendEmployeeDelete, so
    // the running request does not depend on the lambda's captures.
    ServerCall<bool> call = [serverId](QString key) { return sendEmployeeDelete(serverId, std::move(key)); };
    QCoro::Task<OfflineWriteResult<bool>> removal = OfflineWrite::remove<bool>(std::move(call), payload, nullptr);
    co_await std::move(removal);
  } catch (const ApiException& error) {
    co_return error.message();
  } catch (...) {
    co_return describe(std::current_exception()).message;
  }
  co_return std::nullopt;
}

// The token is read before the body is built, and an empty token counts as none.
QCoro::Task<Json> EmployeeCreateUserAccountRepository::createEmployeeUserAccount(qint64 employeeId, QString phone,
                                                                                 QString userType) const {
  const std::optional<QString> token = co_await AuthStorageService::getToken();
  if (!token || token->isEmpty()) throw StateError(QStringLiteral("no session token"));
  Json body = Json::object();
  body["id"] = employeeId;
  // An empty phone leaves the key out altogether instead of sending an empty text.
  if (!phone.isEmpty()) body["userPhone"] = json::str(phone);
  body["user_type"] = json::str(userType);
  ApiBody request(std::move(body));
  const QString path = QStringLiteral("/createEmployeeUserAccount");
  const Json answer = co_await ApiHelper::post(path, std::move(request), ApiOptions().withToken(token));
  logOutcome(path, answer);
  // A refusal is a refusal even when its map is not empty: it never carries the credentials.
  if (!answer.is_object() || answer.empty() || refusedOutright(answer)) throw StateError(QStringLiteral("refused"));
  const Json* data = json::find(answer, "data");
  // A missing "data" and a null one are treated alike; a list or a plain text under "data" raises
  // instead.
  if (!data || data->is_null()) co_return answer;
  if (!data->is_object()) throw StateError(QStringLiteral("unexpected data"));
  // The pointer leads into the local answer, which ends with this coroutine, so the map is copied
  // out.
  co_return Json(*data);
}

QCoro::Task<void> EmployeeWorkSheetRepository::saveWorkSheetPermission(bool canPrepare, qint64 employeeId) const {
  Json body = Json::object();
  body["employee_id"] = employeeId;
  // Sent as the integer 1 or 0, not as a JSON boolean.
  body["can_prepare_work_sheet"] = canPrepare ? 1 : 0;
  ApiBody request(std::move(body));
  const QString path = QStringLiteral("/employee-work-sheet-permissions/save");
  const Json answer = co_await ApiHelper::post(path, std::move(request));
  logOutcome(path, answer);
  // The task carries no value, so a refusal can reach the caller only as an exception from this
  // check.
  requireFormC(answer, QStringLiteral("فشل في حفظ صلاحية ورقة الشغل للموظف"));
}

// Notes come before type here, and updateEmployeeTransaction puts the notes first of all. Both are
// QString, so swapped arguments would compile unnoticed.
QCoro::Task<void> EmployeeFinanceRepository::addEmployeeTransaction(qint64 employeeId, QString notes, QString type,
                                                                    double amount) const {
  Json body = Json::object();
  body["employee_id"] = employeeId;
  body["employee_id_type"] = "employee";
  body["type"] = json::str(type);
  body["amount"] = amount;
  body["notes"] = json::str(notes);
  ApiBody request(std::move(body));
  const QString path = QStringLiteral("/employee-financial-transactions/add");
  const Json answer = co_await ApiHelper::post(path, std::move(request));
  logOutcome(path, answer);
  requireFormC(answer, QStringLiteral("فشل في إضافة المعاملة المالية للموظف"));
}

// The body names no employee: the transaction is identified by the id in the path alone.
QCoro::Task<void> EmployeeFinanceRepository::updateEmployeeTransaction(QString notes, qint64 transactionId, QString type,
                                                                       double amount) const {
  Json body = Json::object();
  body["type"] = json::str(type);
  body["amount"] = amount;
  body["notes"] = json::str(notes);
  const QString path = ApiPath(kTransactionsPath).id(transactionId).orRefuse();
  const Json answer = co_await ApiHelper::put(path, std::move(body));
  // Logged with the placeholder "{id}" instead of the number, so entries for different
  // transactions share one path.
  logOutcome(kTransactionsPath + QStringLiteral("{id}"), answer);
  requireFormC(answer, QStringLiteral("فشل في تعديل المعاملة"));
}

QCoro::Task<void> EmployeeFinanceRepository::deleteEmployeeTransaction(qint64 transactionId) const {
  const QString path = ApiPath(kTransactionsPath).id(transactionId).orRefuse();
  const Json answer = co_await ApiHelper::del(path);
  logOutcome(kTransactionsPath + QStringLiteral("{id}"), answer);
  requireFormC(answer, QStringLiteral("فشل في حذف المعاملة"));
}

}  // namespace corvel
