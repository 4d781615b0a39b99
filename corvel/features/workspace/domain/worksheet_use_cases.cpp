#include "corvel/features/workspace/domain/worksheet_use_cases.h"

#include "corvel/core/network/api_guard.h"
#include "corvel/core/services/employee_permissions_service.h"

namespace corvel {

namespace dw = desktop_workspace;

namespace {

ResultFailure refusal(const QString& message) { return ResultFailure{makeFailure<ServerFailure>(message)}; }

// Runs `call` through the guard once the check (when asked for) allows it: a refused account never
// reaches the server, and a check that raises counts as a refusal. `inputRefusal`, when given, is
// answered after the check in place of the call.
template <typename T, typename Call>
QCoro::Task<ApiResult<T>> checkedCall(WorksheetUseCases::PermissionCheck check, bool needsCheck, Call call,
                                      std::optional<QString> inputRefusal = std::nullopt) {
  if (needsCheck) {
    bool allowed = false;
    try {
      allowed = co_await check();
    } catch (...) {
      allowed = false;
    }
    if (!allowed) co_return ApiResult<T>(refusal(WorksheetUseCases::preparationRefusal()));
  }
  if (inputRefusal) co_return ApiResult<T>(refusal(*inputRefusal));
  // Started in a named local: a lambda handed over inside a co_await expression is destroyed twice.
  QCoro::Task<ApiResult<T>> guarded = guardApi(std::move(call));
  ApiResult<T> result = co_await std::move(guarded);
  co_return result;
}

}  // namespace

WorksheetUseCases::WorksheetUseCases(std::shared_ptr<const WorksheetRecordsRepository> repository,
                                     PermissionCheck canPrepare)
    : repository_(std::move(repository)), canPrepare_(std::move(canPrepare)) {
  if (!canPrepare_) canPrepare_ = [] { return EmployeePermissions::canPrepareWorksheet(); };
}

const QString& WorksheetUseCases::preparationRefusal() {
  static const QString text = QStringLiteral("تجهيز ورقة الشغل لصاحب المكتب ومديره");
  return text;
}

QCoro::Task<ApiResult<WorksheetDay>> WorksheetUseCases::day(QDate date, bool prepare, ApiMode mode) const {
  auto call = [repository = repository_, date, prepare, mode] { return repository->day(date, prepare, mode); };
  return checkedCall<WorksheetDay>(canPrepare_, prepare, std::move(call));
}

QCoro::Task<ApiResult<std::vector<dw::AgendaEntry>>> WorksheetUseCases::allOf(dw::TaskKind kind) const {
  std::optional<QString> refused;
  // Only works and reports have a full list; the refusal is the user's to read, not a fault.
  if (kind != dw::TaskKind::administrative && kind != dw::TaskKind::report)
    refused = QStringLiteral("لا قائمة كاملة لهذا النوع");
  auto call = [repository = repository_, kind] { return repository->allOf(kind); };
  return checkedCall<std::vector<dw::AgendaEntry>>(canPrepare_, true, std::move(call), std::move(refused));
}

QCoro::Task<ApiResult<QList<Json>>> WorksheetUseCases::employees() const {
  auto call = [repository = repository_] { return repository->employees(); };
  return checkedCall<QList<Json>>(canPrepare_, true, std::move(call));
}

QCoro::Task<ApiResult<QList<Json>>> WorksheetUseCases::savedEmployees() const {
  auto call = [repository = repository_] { return repository->savedEmployees(); };
  return checkedCall<QList<Json>>(canPrepare_, true, std::move(call));
}

QCoro::Task<ApiResult<Json>> WorksheetUseCases::save(QDate date, QList<Json> items) const {
  auto call = [repository = repository_, date, items = std::move(items)] { return repository->save(date, items); };
  return checkedCall<Json>(canPrepare_, true, std::move(call));
}

}  // namespace corvel
