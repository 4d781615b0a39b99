/*
 * Builds the update request from a version that is fetched on each check and a platform fixed at
 * construction, then hands the answer to UpdateInfo::fromAnswer.
 */
#include "corvel/features/app_update/data/app_update_repository.h"

#include "build_settings.h"
#include "corvel/core/utils/api_helper.h"

namespace corvel {

namespace {
// A coroutine only to fit InstalledVersion, which returns a task; nothing is awaited.
QCoro::Task<QString> buildVersion() { co_return QString::fromUtf8(build::kVersion); }
}  // namespace

AppUpdateRepository::AppUpdateRepository(InstalledVersion installedVersion, QString platform)
    : installedVersion_(installedVersion ? std::move(installedVersion) : InstalledVersion(buildVersion)),
      platform_(platform.isEmpty() ? QString::fromUtf8(build::kUpdatePlatform) : std::move(platform)) {}

QCoro::Task<UpdateInfo> AppUpdateRepository::check() const {
  // Both are copied into the coroutine, so what follows the first await doesn't touch this object.
  const InstalledVersion installedVersion = installedVersion_;
  const QString platform = platform_;
  const QString version = co_await installedVersion();
  Json query = Json::object();
  query["version"] = version.toStdString();
  query["platform"] = platform.toStdString();
  const Json answer = co_await ApiHelper::get(QStringLiteral("/app/check-update"), ApiOptions().withQuery(std::move(query)));
  co_return UpdateInfo::fromAnswer(answer);
}

}  // namespace corvel
