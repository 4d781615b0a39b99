/*
 * Awaits the repository's check and turns whatever it raises into a console line and
 * UpdateInfo::none().
 */
#include "corvel/features/app_update/domain/app_update_use_cases.h"

#include "corvel/core/utils/console.h"

namespace corvel {

AppUpdateUseCases::AppUpdateUseCases(std::shared_ptr<const AppUpdateRepository> repository)
    : repository_(std::move(repository)) {}

QCoro::Task<UpdateInfo> AppUpdateUseCases::check() const {
  // Keeps the repository alive through the await even if this object goes away.
  const std::shared_ptr<const AppUpdateRepository> repository = repository_;
  try {
    UpdateInfo info = co_await repository->check();
    co_return info;
  } catch (...) {
    consoleLine(QStringLiteral("Update check: no answer read"));
  }
  co_return UpdateInfo::none();
}

}  // namespace corvel
