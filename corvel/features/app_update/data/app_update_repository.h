#pragma once
// Asks the server whether the installed version may go on running.

#include <QCoro/QCoroTask>
#include <QString>
#include <functional>

#include "corvel/features/app_update/data/update_info.h"

namespace corvel {

class AppUpdateRepository {
 public:
  using InstalledVersion = std::function<QCoro::Task<QString>()>;

  // By default the version is the build's and the platform the deployment's (CORVEL_UPDATE_PLATFORM).
  explicit AppUpdateRepository(InstalledVersion installedVersion = {}, QString platform = {});
  virtual ~AppUpdateRepository() = default;

  // GET "/app/check-update" with "version" and "platform". Errors propagate.
  virtual QCoro::Task<UpdateInfo> check() const;

 private:
  InstalledVersion installedVersion_;
  QString platform_;
};

}  // namespace corvel
