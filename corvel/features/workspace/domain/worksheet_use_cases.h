#pragma once
// What the workspace asks of the worksheet: a day's sheet, the full lists to place on it, the
// employees to assign and saving it. Preparing is reserved to the office owner and its manager; the
// check runs before any request and is skipped only for viewing a published day.

#include <QCoro/QCoroTask>
#include <QDate>
#include <QList>
#include <functional>
#include <memory>
#include <vector>

#include "corvel/core/network/api_result.h"
#include "corvel/features/workspace/data/worksheet_records_repository.h"

namespace corvel {

class WorksheetUseCases {
 public:
  using PermissionCheck = std::function<QCoro::Task<bool>()>;

  // An empty check is EmployeePermissions::canPrepareWorksheet.
  explicit WorksheetUseCases(std::shared_ptr<const WorksheetRecordsRepository> repository,
                             PermissionCheck canPrepare = {});

  QCoro::Task<ApiResult<WorksheetDay>> day(QDate date, bool prepare, ApiMode mode = ApiMode::live) const;
  QCoro::Task<ApiResult<std::vector<desktop_workspace::AgendaEntry>>> allOf(desktop_workspace::TaskKind kind) const;
  QCoro::Task<ApiResult<QList<Json>>> employees() const;
  QCoro::Task<ApiResult<QList<Json>>> savedEmployees() const;
  QCoro::Task<ApiResult<Json>> save(QDate date, QList<Json> items) const;

  static const QString& preparationRefusal();

 private:
  std::shared_ptr<const WorksheetRecordsRepository> repository_;
  PermissionCheck canPrepare_;
};

}  // namespace corvel
