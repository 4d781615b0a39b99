/*
 * Joins the employee server calls to the copies stored on the device. details and myFinance ask
 * the server first and use the stored copy only when the failure carries no status code, so a
 * refusal is never hidden behind old data. add and edit build one JSON body and a file list, check
 * the files, then hand a call to OfflineWrite, which reports the write as synced or queued. The
 * lists from assignable supply the id and client type that assign and unassign later send. Where a
 * store follows a request, the session ticket or user key is taken before the request starts.
 */
#include "corvel/features/employees/data/employee_records_repository.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>

#include "corvel/core/async/off_thread.h"
#include "corvel/core/network/api_exception.h"
#include "corvel/core/services/auth_storage_service.h"
#include "corvel/core/services/local_clients_with_cases_storage.h"
#include "corvel/core/services/local_employee_details_storage.h"
#include "corvel/core/services/local_employees_list_storage.h"
#include "corvel/core/services/local_key_value_storage.h"
#include "corvel/core/services/offline_write.h"
#include "corvel/core/models/client_with_cases_model.h"
#include "corvel/features/administrative_works/data/repositories/add_administrative_work_repository.h"
#include "corvel/core/repositories/administrative_work_repository_isar.h"
#include "corvel/core/repositories/court_officer_report_repository_isar.h"
#include "corvel/features/employees/data/employee_server_kit.h"
#include "corvel/features/employees_list/data/repositories/employees_list_repository.h"
#include "corvel/features/opponents/data/repositories/opponents_list_repository.h"

namespace corvel {

namespace {

using namespace employee_server;

const QString kInfoPath = QStringLiteral("/employee/info");
const QString kAddPath = QStringLiteral("/add/employee");
const QString kEditPath = QStringLiteral("/edit/employee");

// One body serves both the create and the edit form, and it is also what OfflineWrite receives.
// With withAccount true the trimmed phone is repeated as user_phone and create_user_account is
// "1"; with false user_phone is empty and the flag is "0". Email and password fields are present
// but empty in both cases.
Json employeePayload(const EmployeeDraft& draft, bool withAccount) {
  Json body = Json::object();
  body["name"] = json::str(draft.name.trimmed());
  body["syndicate"] = json::str(draft.syndicate.trimmed());
  body["degree_of_restriction"] = json::str(draft.degree.trimmed());
  body["degree_of_number"] = json::str(draft.licenseNumber.trimmed());
  body["department"] = json::str(draft.department.trimmed());
  body["phone"] = json::str(draft.phone.trimmed());
  body["national_id"] = json::str(draft.nationalId.trimmed());
  body["birth_date"] = json::str(draft.birthDate.trimmed());
  body["address"] = json::str(draft.address.trimmed());
  body["email"] = "";
  body["password"] = "";
  body["password_confirmation"] = "";
  body["user_phone"] = json::str(withAccount ? draft.phone.trimmed() : QString());
  body["user_type"] = draft.isLawyer ? "LawyerEmployee" : "AdminEmployee";
  body["create_user_account"] = withAccount ? "1" : "0";
  return body;
}

QList<OutboxFile> employeeFiles(const EmployeeDraft& draft) {
  QList<OutboxFile> files;
  // The table points into draft instead of copying, so it must not outlive this call. Adding
  // another upload means adding one row here.
  const std::pair<const char*, const std::optional<QString>*> parts[] = {
      {"national_id_front", &draft.idFront}, {"national_id_back", &draft.idBack}, {"job_card_image", &draft.jobCard}};
  for (const auto& [field, path] : parts) {
    // An unset path and an empty one both mean no file was chosen, so the part is left out
    // altogether. With only idBack set, the list holds a single national_id_back entry.
    if (!*path || (*path)->isEmpty()) continue;
    OutboxFile file;
    file.field = QString::fromLatin1(field);
    file.path = **path;
    files << file;
  }
  return files;
}

QStringList pathsOf(const QList<OutboxFile>& files) {
  QStringList paths;
  for (const OutboxFile& file : files) paths << file.path;
  return paths;
}

// The parameters are taken by value because the coroutine frame must own them while the post is
// awaited. Returns the whole answer only if it counts as done; otherwise raises 422 with the
// server's message or defaultText.
QCoro::Task<Json> postEmployeeForm(QString path, Json body, QList<OutboxFile> files, QString defaultText, QString key) {
  MultipartForm form;
  for (auto it = body.begin(); it != body.end(); ++it) form.setField(json::toQString(it.key()), json::textForm(it.value()));
  static const QMimeDatabase mimeTypes;
  for (const OutboxFile& file : files) {
    QFile source(file.path);
    const QString name = QFileInfo(file.path).fileName();
    // requireFiles checked the paths earlier, but a file can disappear between that check and this
    // call. Throwing here abandons the form before anything is posted, rather than sending it with
    // a part absent.
    if (!source.open(QIODevice::ReadOnly)) throw ApiException(QStringLiteral("الملف المرفق غير موجود: ") + name, 422);
    form.setFile(file.field, source.readAll(), name, mimeTypes.mimeTypeForFile(file.path).name().toUtf8());
  }
  ApiBody request(std::move(form));
  const Json answer = co_await ApiHelper::post(path, std::move(request), keyedOptions(key));
  // Logged before the outcome is judged, so refused answers leave a console line too.
  logOutcome(path, answer);
  if (!succeeded(answer)) failFormA(answer, defaultText);
  co_return answer;
}

// Reading through the text form lets the number 57 and the string "57" give the same id. A missing
// or null user_id gives nothing, as does data that is not a map.
std::optional<qint64> userIdIn(const Json& data) {
  const Json* value = data.is_object() ? json::find(data, "user_id") : nullptr;
  if (!value || value->is_null()) return std::nullopt;
  return json::parseDecimal(json::textForm(*value));
}

// The info endpoint is asked with two kinds of id: details passes an employee id with "employee",
// myFinance a user id with "user". The id and its type must match.
Json infoQuery(const QString& id, const char* idType) {
  Json query = Json::object();
  query["id"] = json::str(id);
  query["id_type"] = idType;
  return query;
}

// The notice number wins over the department: number "12" gives "رقم 12", while an empty number
// shows the department alone.
QString noticeSubtitle(const QString& number, const QString& department) {
  return number.isEmpty() ? department : QStringLiteral("رقم ") + number;
}

}  // namespace

// Only opponents may be null, in which case a default repository is made. detailsStorage is
// dereferenced without a check by details, edit and remove, so callers must supply it.
EmployeeRecordsRepository::EmployeeRecordsRepository(std::shared_ptr<const LocalEmployeesListStorage> listStorage,
                                                     std::shared_ptr<const LocalEmployeeDetailsStorage> detailsStorage,
                                                     std::shared_ptr<OpponentsListRepository> opponents)
    : listStorage_(std::move(listStorage)),
      detailsStorage_(std::move(detailsStorage)),
      opponents_(opponents ? std::move(opponents) : std::make_shared<OpponentsListRepository>()) {}

// Defined here because the header only forward-declares EmployeesListRepository, and destroying
// the unique_ptr needs the complete type.
EmployeeRecordsRepository::~EmployeeRecordsRepository() = default;

// Created on first use and never reset, so the returned reference stays valid as long as this
// repository does. Callers may hold it across a co_await, as localEmployees does.
EmployeesListRepository& EmployeeRecordsRepository::list() {
  if (!list_) list_ = std::make_unique<EmployeesListRepository>(listStorage_);
  return *list_;
}

QString EmployeeRecordsRepository::uid() { return userKey(); }

QCoro::Task<QList<EmployeeModel>> EmployeeRecordsRepository::localEmployees() {
  EmployeesListRepository& rows = list();
  QCoro::Task<QList<EmployeeModel>> reading = rows.storedEmployees();
  const QList<EmployeeModel> stored = co_await std::move(reading);
  // Laid over after the read has finished, so the queued writes are applied to the rows just read
  // and not to an earlier list.
  co_return rows.applyPendingChanges(stored);
}

QCoro::Task<QList<EmployeeModel>> EmployeeRecordsRepository::refreshEmployees(StillWanted stillWanted) {
  const SessionTicket ticket = SessionTicket::current();
  const Json answer = co_await ApiHelper::get(QStringLiteral("/employees"));
  const Json* data = answer.is_object() ? json::find(answer, "data") : nullptr;
  // An answer without a list must fail here: treating it as zero employees would go on to replace
  // the stored table with nothing.
  if (!data || !data->is_array()) throw ApiException(QStringLiteral("تنسيق قائمة غير متوافق مع الخادم"), 422);
  QList<EmployeeModel> rows;
  rows.reserve(static_cast<qsizetype>(data->size()));
  for (const Json& item : *data)
    if (item.is_object()) rows << EmployeeModel::fromJson(item);
  // Checked right before the hand-over: the worker's order puts a newer load's write after this one.
  if (stillWanted()) {
    // The table receives the server's rows as they came. Queued writes are laid over the returned
    // copy only, so they are not baked into the stored list.
    QCoro::Task<void> storing = list().replaceEmployeesLocally(ticket, rows);
    co_await std::move(storing);
  }
  co_return list().applyPendingChanges(rows);
}

QCoro::Task<EmployeeDetailsData> EmployeeRecordsRepository::details(qint64 id, ApiMode mode) {
  const SessionTicket ticket = SessionTicket::current();
  const QString key = QString::number(id);
  // Holds the error beyond the catch block, because the fallback read needs co_await and C++
  // forbids that inside a handler.
  std::optional<ApiException> unanswered;
  try {
    QCoro::Task<Json> request = ApiHelper::get(kInfoPath, ApiOptions().withQuery(infoQuery(key, "employee")).withMode(mode));
    const Json answer = co_await std::move(request);
    if (!succeeded(answer)) throw ApiException(QStringLiteral("تعذّر تحميل بيانات الموظف"), 422);
    // Parsed before the store, so an answer that fails to parse throws while the previous copy is
    // still in place.
    EmployeeDetailsResponse response = EmployeeDetailsResponse::fromJson(answer);
    // On the account's worker, behind a store of the employees list that may be running.
    QCoro::Task<void> storing = detailsStorage_->storeEmployeeDetails(ticket, key, answer);
    co_await std::move(storing);
    co_return response.data;
  } catch (const ApiException& error) {
    // A status code means the server replied, including the 422 raised above for a refusal. Such
    // errors go to the caller, and only an error without a status reaches the stored copy.
    if (error.statusCode()) throw;
    unanswered = error;
  }
  QCoro::Task<std::optional<EmployeeDetailsData>> reading = detailsStorage_->readEmployeeDetails(key);
  if (std::optional<EmployeeDetailsData> stored = co_await std::move(reading)) co_return *stored;
  // Without a stored copy the original error is raised again. The optional is always filled here,
  // since the handler is the only way past the try block.
  throw *unanswered;
}

QCoro::Task<std::optional<EmployeeFinance>> EmployeeRecordsRepository::myFinance(ApiMode mode) {
  const QString user = uid();
  // The key is built before the request, so the copy is filed under the user who asked even if the
  // signed-in user changes while waiting.
  const QString key = QStringLiteral("my_finance:") + user;
  std::optional<ApiException> unanswered;
  try {
    QCoro::Task<Json> request = ApiHelper::get(kInfoPath, ApiOptions().withQuery(infoQuery(user, "user")).withMode(mode));
    const Json answer = co_await std::move(request);
    if (!succeeded(answer)) throw ApiException(QStringLiteral("فشل في تحميل البيانات"), 422);
    const Json* data = json::find(answer, "data");
    // A successful answer with missing or null data is kept as an empty map. A later fallback then
    // finds a map and returns a finance read from it, instead of raising the connection error.
    const Json kept = data && !data->is_null() ? *data : Json::object();
    EmployeeFinance finance = EmployeeDetailsData::fromJson(kept).finance;
    LocalKeyValueStorage::save(key, kept);
    co_return finance;
  } catch (const ApiException& error) {
    // Must stand before the general status check, which would otherwise rethrow the 404 as a
    // failure. The copy saved earlier is left untouched.
    if (error.statusCode() == 404) co_return std::nullopt;
    if (error.statusCode()) throw;
    unanswered = error;
  }
  const Json stored = LocalKeyValueStorage::get(key);
  if (stored.is_object()) co_return EmployeeDetailsData::fromJson(stored).finance;
  throw *unanswered;
}

QCoro::Task<EmployeeAddResult> EmployeeRecordsRepository::add(EmployeeDraft draft) {
  const QList<OutboxFile> files = employeeFiles(draft);
  // Runs before OfflineWrite, so a missing file cannot end up in a queued write.
  requireFiles(pathsOf(files));
  const Json body = employeePayload(draft, true);
  // Body and files are captured by value, so the call does not depend on this function's locals.
  // The idempotency key arrives as an argument from whoever runs the call.
  ServerCall<Json> call = [body, files](QString key) {
    return postEmployeeForm(kAddPath, body, files, QStringLiteral("فشل في إضافة الموظف"), std::move(key));
  };
  QCoro::Task<OfflineWriteResult<Json>> write =
      OfflineWrite::run<Json>(kAddPath, QStringLiteral("employee"), std::move(call), body, nullptr, nullptr, files);
  const OfflineWriteResult<Json> result = co_await std::move(write);
  EmployeeAddResult added;
  // A queued write has no answer yet, so neither login nor user id can be filled in. result.data
  // is read only beyond this return.
  if (!result.synced) {
    added.queued = true;
    co_return added;
  }
  const Json* data = json::find(*result.data, "data");
  // The employee counts as added even when the answer has no data map or no credentials. The
  // matching result fields then simply stay empty.
  if (data && data->is_object()) {
    if (const Json* credentials = json::find(*data, "credentials"); credentials && credentials->is_object())
      added.login = ManagedAccountsRepository::fromServer(*credentials);
    added.userId = userIdIn(*data);
  }
  co_return added;
}

QCoro::Task<bool> EmployeeRecordsRepository::edit(QString id, EmployeeDraft draft) {
  const QList<OutboxFile> files = employeeFiles(draft);
  requireFiles(pathsOf(files));
  Json body = employeePayload(draft, false);
  body["id"] = json::str(id);
  // The temporary id is tested inside the call, not before it, so that the decision to queue stays
  // with OfflineWrite. The exception carries no status code, unlike the 422 refusals raised for a
  // missing file or a refused form.
  ServerCall<Json> call = [id, body, files](QString key) -> QCoro::Task<Json> {
    // Its create still waits in the outbox: the edit is queued behind it.
    if (OutboxService::isTempId(id)) throw ApiException(QStringLiteral("employee not synced yet"));
    return postEmployeeForm(kEditPath, body, files, QStringLiteral("فشل في تعديل الموظف"), std::move(key));
  };
  QCoro::Task<OfflineWriteResult<Json>> write =
      OfflineWrite::update<Json>(kEditPath, QStringLiteral("employee"), std::move(call), body, nullptr, nullptr, files);
  const OfflineWriteResult<Json> result = co_await std::move(write);
  // Reached for synced and queued edits alike, so the stored details take the change without
  // waiting for the server. A refused edit throws above and leaves them as they were.
  QCoro::Task<void> keeping = detailsStorage_->keepEdit(id, body);
  co_await std::move(keeping);
  co_return result.synced;
}

QCoro::Task<void> EmployeeRecordsRepository::remove(QString id) {
  QCoro::Task<std::optional<QString>> removal = deletions_.deleteEmployee(id);
  const std::optional<QString> error = co_await std::move(removal);
  // No value means the delete went through. An empty string is still a failure, only one without a
  // message, so it gets the default text.
  if (error) throw ApiException(error->isEmpty() ? QStringLiteral("فشل في حذف الموظف") : *error, 422);
  // The details copy is dropped only after the delete succeeded; a failed delete keeps it
  // readable.
  detailsStorage_->removeEmployeeDetails(id);
}

QCoro::Task<EmployeeAccountResult> EmployeeRecordsRepository::createAccount(qint64 id, QString phone, QString userType) {
  Json data;
  bool failed = false;
  try {
    QCoro::Task<Json> creation = accountCreation_.createEmployeeUserAccount(id, phone, userType);
    data = co_await std::move(creation);
  } catch (...) {
    // Every kind of failure is folded into the one 422 below, so callers cannot tell a refusal
    // from a lost connection here.
    failed = true;
  }
  if (failed) throw ApiException(QStringLiteral("فشل في إنشاء حساب المستخدم"), 422);
  // Marked only once the account exists.
  LocalEmployeeDetailsStorage::noteChanged(id);
  // An answer of another shape becomes an empty map, so the readers below get a map and the user
  // id stays empty.
  if (!data.is_object()) data = Json::object();
  EmployeeAccountResult result;
  result.login = ManagedAccountsRepository::fromServer(data);
  result.userId = userIdIn(data);
  co_return result;
}

// Posted directly rather than through OfflineWrite, so an unanswered save surfaces as an error to
// the caller and is not queued here.
QCoro::Task<void> EmployeeRecordsRepository::updatePermissions(Json body) {
  const QString path = QStringLiteral("/employee/permissions/update");
  ApiBody request(std::move(body));
  const Json answer = co_await ApiHelper::post(path, std::move(request));
  logOutcome(path, answer);
  if (!succeeded(answer)) throw ApiException(QStringLiteral("فشل حفظ الصلاحيات"), 422);
}

QCoro::Task<QList<ClientWithCasesModel>> EmployeeRecordsRepository::clientsWithCases() {
  const SessionTicket ticket = SessionTicket::current();
  const bool signedIn = AuthStorageService::getUserData().has_value();
  if (signedIn) {
    QCoro::Task<std::optional<QList<ClientWithCasesModel>>> reading = LocalClientsWithCasesStorage::readClientsWithCases();
    std::optional<QList<ClientWithCasesModel>> stored = co_await std::move(reading);
    // A non-empty stored list is returned without asking the server. An empty one is treated as
    // not loaded yet, so it falls through to the fetch.
    if (stored && !stored->isEmpty()) co_return std::move(*stored);
  }
  AddAdministrativeWorkRepository server;
  QCoro::Task<Json> fetch = server.fetchClientsWithCases(std::nullopt, std::nullopt);
  // Shared ownership lets the worker's lambda hold the answer without copying the whole JSON.
  auto wrapped = std::make_shared<const Json>(co_await std::move(fetch));
  // An office's clients, each with its cases: read on a worker, like the answer itself.
  QCoro::Task<std::optional<QList<ClientWithCasesModel>>> reading = async::onWorker(ticket, [wrapped] {
    const Json* answer = json::find(*wrapped, "data");
    const Json* value = answer;
    if (value && value->is_object()) {
      // Accepts both shapes: {"data": [...]} is used as it is, and {"data": {"data": [...]}} is
      // unwrapped one level.
      if (const Json* inner = json::find(*value, "data"); inner && !inner->is_null()) value = inner;
    }
    std::optional<QList<ClientWithCasesModel>> read;
    if (!value || !value->is_array()) return read;
    read.emplace().reserve(qsizetype(value->size()));
    for (const Json& item : *value)
      if (item.is_object()) *read << ClientWithCasesModel::fromJson(item);
    return read;
  });
  std::optional<QList<ClientWithCasesModel>> read = co_await std::move(reading);
  // No value means the answer held no list, unlike an empty list that was read properly. Returning
  // before the store keeps such an answer from being saved.
  if (!read) co_return QList<ClientWithCasesModel>();
  QList<ClientWithCasesModel> clients = std::move(*read);
  if (signedIn) {
    QCoro::Task<QList<ClientWithCasesModel>> storing = LocalClientsWithCasesStorage::storeClientsWithCases(ticket, clients);
    // The caller gets the list handed back by the store, not the one read from the answer.
    clients = co_await std::move(storing);
  }
  co_return clients;
}

// Turns the records of one category into a common form for picking. Cases and clients share a
// source: a client with three cases gives three items under cases, each with the client's name as
// subtitle, but one item under clients.
QCoro::Task<QList<AssignableItem>> EmployeeRecordsRepository::assignable(PermissionCategory category) {
  QList<AssignableItem> items;
  switch (category) {
    case PermissionCategory::cases:
    case PermissionCategory::clients: {
      QCoro::Task<QList<ClientWithCasesModel>> source = clientsWithCases();
      const QList<ClientWithCasesModel> clients = co_await std::move(source);
      for (const ClientWithCasesModel& client : clients) {
        if (category == PermissionCategory::clients) {
          // A record not yet on the server cannot be granted.
          const qint64 id = json::parseDecimal(client.id).value_or(0);
          if (id <= 0) continue;
          AssignableItem item;
          item.id = id;
          item.title = client.name;
          item.subtitle = client.type == QLatin1String("individual") ? QStringLiteral("فرد") : QStringLiteral("شركة");
          // Kept in its raw form next to the translated subtitle, because assign and unassign send
          // this value to the server.
          item.clientType = client.type;
          items << item;
          continue;
        }
        for (const ClientCaseEntry& entry : client.cases) {
          const qint64 id = json::parseDecimal(entry.id).value_or(0);
          if (id <= 0) continue;
          AssignableItem item;
          item.id = id;
          item.title = entry.caseTitle;
          item.subtitle = client.name;
          items << item;
        }
      }
      break;
    }
    case PermissionCategory::opponents: {
      QCoro::Task<QList<OpponentDetailsModel>> source = opponents_->getOpponents();
      const QList<OpponentDetailsModel> opponents = co_await std::move(source);
      for (const OpponentDetailsModel& opponent : opponents) {
        AssignableItem item;
        item.id = opponent.id;
        item.title = opponent.name;
        item.subtitle = opponent.opponentType;
        items << item;
      }
      break;
    }
    case PermissionCategory::adminWork: {
      AdministrativeWorkRepositoryIsar table;
      QCoro::Task<QList<AdministrativeWorkModel>> reading = table.getAllOnWorker();
      const QList<AdministrativeWorkModel> works = co_await std::move(reading);
      for (const AdministrativeWorkModel& work : works) {
        // Only ids from 1 upwards are offered; the officer reports below follow the same rule.
        if (work.id < 1) continue;
        AssignableItem item;
        item.id = work.id;
        item.title = work.administrativeWorkName;
        item.subtitle = work.clientName;
        items << item;
      }
      break;
    }
    case PermissionCategory::officerReport: {
      CourtOfficerReportRepositoryIsar table;
      QCoro::Task<QList<CourtOfficerReportModel>> reading = table.getAllOnWorker();
      const QList<CourtOfficerReportModel> reports = co_await std::move(reading);
      for (const CourtOfficerReportModel& report : reports) {
        if (report.id < 1) continue;
        AssignableItem item;
        item.id = report.id;
        item.title = report.noticeType;
        item.subtitle = noticeSubtitle(report.noticeNumber, report.courtDepartment);
        items << item;
      }
      break;
    }
  }
  co_return items;
}

// The item is taken by value so it lives in the coroutine frame during the call. Errors from the
// small repositories pass through unchanged, and nothing is queued here.
QCoro::Task<void> EmployeeRecordsRepository::assign(qint64 employeeId, PermissionCategory category, AssignableItem item) {
  switch (category) {
    case PermissionCategory::cases: co_await cases_.saveEmployeeCasePermissions(employeeId, item.id); break;
    case PermissionCategory::clients:
      co_await clients_.saveEmployeeClientPermissions(employeeId, item.id,
                                                      item.clientType.value_or(QStringLiteral("individual")));
      break;
    case PermissionCategory::opponents: co_await opponentGrants_.saveEmployeeOpponentPermissions(employeeId, item.id); break;
    case PermissionCategory::adminWork: co_await tasks_.saveEmployeeTaskPermission(employeeId, item.id); break;
    case PermissionCategory::officerReport: co_await reports_.saveEmployeeReportPermission(employeeId, item.id); break;
  }
}

QCoro::Task<void> EmployeeRecordsRepository::unassign(qint64 employeeId, PermissionCategory category, AssignableItem item) {
  switch (category) {
    case PermissionCategory::cases: co_await cases_.deleteEmployeeCase(employeeId, item.id); break;
    case PermissionCategory::clients:
      // The fallback type must stay the same as in assign, or a client granted without a type
      // would be removed under a different one.
      co_await clients_.deleteEmployeeClient(employeeId, item.id, item.clientType.value_or(QStringLiteral("individual")));
      break;
    case PermissionCategory::opponents: co_await opponentGrants_.deleteEmployeeOpponent(employeeId, item.id); break;
    case PermissionCategory::adminWork: co_await tasks_.deleteEmployeeTask(employeeId, item.id); break;
    case PermissionCategory::officerReport: co_await reports_.deleteEmployeeReport(employeeId, item.id); break;
  }
}

}  // namespace corvel
