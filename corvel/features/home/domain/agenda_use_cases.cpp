/*
 * Runs the agenda's day and month reads through guardApi, so each outcome comes back as an
 * ApiResult. Live reads ask the repository itself; saved ones ask the copy it hands out.
 */
#include "corvel/features/home/domain/agenda_use_cases.h"

#include <QCoro/QCoroFuture>

#include "corvel/core/network/api_guard.h"
#include "corvel/core/utils/errors.h"

namespace corvel {

namespace dw = desktop_workspace;

std::shared_ptr<dw::DesktopRepository> savedCopyOf(dw::DesktopRepository& repository) {
  std::shared_ptr<dw::DesktopRepository> saved = repository.saved();
  if (!saved) throw StateError(QStringLiteral("لا توجد نسخة محفوظة"));
  return saved;
}

QCoro::Task<ApiResult<dw::DaySnapshot>> AgendaUseCases::day(QDate date) const {
  // The lambda captures its own share of the repository instead of this object, so the read does
  // not rely on the use-case object outliving it.
  return guardApi([repository = repository_, date]() -> QCoro::Task<dw::DaySnapshot> {
    auto answer = repository->day(date);
    co_return co_await answer;
  });
}

QCoro::Task<ApiResult<dw::DaySnapshot>> AgendaUseCases::savedDay(QDate date) const {
  return guardApi([repository = repository_, date]() -> QCoro::Task<dw::DaySnapshot> {
    // The saved copy is looked up inside the guarded read, so the StateError for a missing copy is
    // raised there, not while the read is being set up.
    auto answer = savedCopyOf(*repository)->day(date);
    co_return co_await answer;
  });
}

QCoro::Task<ApiResult<dw::MonthSnapshot>> AgendaUseCases::month(QDate date) const {
  return guardApi([repository = repository_, date]() -> QCoro::Task<dw::MonthSnapshot> {
    auto answer = repository->month(date);
    co_return co_await answer;
  });
}

QCoro::Task<ApiResult<dw::MonthSnapshot>> AgendaUseCases::savedMonth(QDate date) const {
  return guardApi([repository = repository_, date]() -> QCoro::Task<dw::MonthSnapshot> {
    auto answer = savedCopyOf(*repository)->month(date);
    co_return co_await answer;
  });
}

}  // namespace corvel
