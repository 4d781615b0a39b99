#pragma once
// The update check as the workspace uses it: any failure reads as "no update", so a broken check
// never keeps the office out of its workspace.

#include <QCoro/QCoroTask>
#include <memory>

#include "corvel/features/app_update/data/app_update_repository.h"

namespace corvel {

class AppUpdateUseCases {
 public:
  explicit AppUpdateUseCases(std::shared_ptr<const AppUpdateRepository> repository);
  QCoro::Task<UpdateInfo> check() const;

 private:
  std::shared_ptr<const AppUpdateRepository> repository_;
};

}  // namespace corvel
