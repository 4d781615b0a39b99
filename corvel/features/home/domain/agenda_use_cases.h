#pragma once
// The home page's days and months, live or from the stored copies, as use-case results.

#include <QCoro/QCoroTask>
#include <QDate>
#include <memory>

#include "corvel/core/network/api_result.h"
#include "desktop_workspace/src/repository/desktop_repository.h"

namespace corvel {

class AgendaUseCases {
 public:
  explicit AgendaUseCases(std::shared_ptr<desktop_workspace::DesktopRepository> repository)
      : repository_(std::move(repository)) {}

  QCoro::Task<ApiResult<desktop_workspace::DaySnapshot>> day(QDate date) const;
  QCoro::Task<ApiResult<desktop_workspace::DaySnapshot>> savedDay(QDate date) const;
  QCoro::Task<ApiResult<desktop_workspace::MonthSnapshot>> month(QDate date) const;
  QCoro::Task<ApiResult<desktop_workspace::MonthSnapshot>> savedMonth(QDate date) const;

 private:
  std::shared_ptr<desktop_workspace::DesktopRepository> repository_;
};

// The repository's saved copy; StateError "لا توجد نسخة محفوظة" when it has none.
std::shared_ptr<desktop_workspace::DesktopRepository> savedCopyOf(desktop_workspace::DesktopRepository& repository);

}  // namespace corvel
