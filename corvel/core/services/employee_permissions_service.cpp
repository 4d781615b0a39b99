#include "corvel/core/services/employee_permissions_service.h"

#include <QCoro/QCoroSignal>
#include <QDateTime>
#include <memory>
#include <optional>

#include "corvel/core/async/async_kit.h"
#include "corvel/core/services/auth_storage_service.h"
#include "corvel/core/utils/api_helper.h"
#include "corvel/core/utils/clock.h"

namespace corvel {

namespace {

constexpr std::chrono::milliseconds kPermissionRefreshWait{4000};
constexpr qint64 kPermissionRefreshEveryMs = 20000;

const QString kOwnerType = QStringLiteral("Owner");
const QString kLawyerType = QStringLiteral("Lawyer");
const QString kLawyerEmployeeType = QStringLiteral("LawyerEmployee");
const QString kAdminEmployeeType = QStringLiteral("AdminEmployee");

// Set only when a refresh stored the server's answer; kept for the process's life.
std::optional<QDateTime> lastPermissionRefresh;
std::chrono::milliseconds permissionRefreshWait = kPermissionRefreshWait;

// Deliberately stricter than json::toBool: a right is granted only by one of these exact values.
bool permissionFlag(const Json& permissions, std::string_view key) {
  const Json* value = json::find(permissions, key);
  if (!value) return false;
  if (value->is_boolean()) return value->get<bool>();
  if (value->is_number_integer()) {
    return value->is_number_unsigned() ? value->get<std::uint64_t>() == 1 : value->get<std::int64_t>() == 1;
  }
  if (value->is_string()) {
    const QString text = json::toQString(value->get<std::string>());
    return text == QStringLiteral("1") || text.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0;
  }
  return false;
}

QString permissionDeleteMode(const Json& permissions, std::string_view key) {
  const Json* value = json::find(permissions, key);
  if (!value || value->is_null()) return ResourcePermissions::kNone;
  const QString text = json::textForm(*value);
  if (text == ResourcePermissions::kRequest || text == ResourcePermissions::kDirect) return text;
  return ResourcePermissions::kNone;
}

ResourcePermissions resourceRights(const Json& permissions, const std::string& prefix) {
  ResourcePermissions rights;
  rights.canView = permissionFlag(permissions, prefix + "_can_view");
  rights.canAdd = permissionFlag(permissions, prefix + "_can_add");
  rights.canEdit = permissionFlag(permissions, prefix + "_can_edit");
  rights.deleteMode = permissionDeleteMode(permissions, prefix + "_delete_mode");
  return rights;
}

// The "permissions" entry of the stored employee data; null when there is none.
Json storedPermissions() {
  const std::optional<Json> data = AuthStorageService::getEmployeeData();
  if (!data) return Json();
  const Json* permissions = json::find(*data, "permissions");
  return permissions ? *permissions : Json();
}

bool refreshIsDue() {
  if (!lastPermissionRefresh) return true;
  const qint64 elapsed = lastPermissionRefresh->msecsTo(appClock().now());
  // A clock set back would otherwise hold stale rights until it caught up again.
  return elapsed >= kPermissionRefreshEveryMs || elapsed < 0;
}

// Merges the employee part of an "/employee/info" answer into the stored employee data; false
// when the answer does not have the expected shape.
bool storeRefreshedEmployee(const Json& answer) {
  const Json* data = json::find(answer, "data");
  if (!data || !data->is_object()) return false;
  const Json* employee = json::find(*data, "employee");
  if (!employee || !employee->is_object()) return false;

  Json stored = AuthStorageService::getEmployeeData().value_or(Json::object());
  if (!stored.is_object()) stored = Json::object();
  if (const Json* permissions = json::find(*employee, "permissions"); permissions && permissions->is_object()) {
    stored["permissions"] = *permissions;
  }
  // Written even when null ("null"), so that a level the server took away is not kept.
  if (const Json* level = json::find(*employee, "access_level")) stored["access_level"] = json::str(json::textForm(*level));
  AuthStorageService::saveEmployeeData(stored);
  return true;
}

// One refresh from the server. The waiter stops waiting after its limit and marks the attempt
// abandoned; the request itself runs on under the client's own limits, and its late answer is
// dropped, so that nothing is stored or recorded after load has already answered.
struct PermissionRefreshAttempt {
  async::SharedTaskNotifier notifier;
  bool done = false;
  bool abandoned = false;
};

QCoro::Task<void> refreshPermissionsFromServer(qint64 userId, std::shared_ptr<PermissionRefreshAttempt> attempt) {
  try {
    Json query = Json::object();
    query["id"] = json::str(QString::number(userId));
    query["id_type"] = "user";
    ApiOptions options = ApiOptions().withQuery(std::move(query));
    const Json answer = co_await ApiHelper::get(QStringLiteral("/employee/info"), std::move(options));
    if (!attempt->abandoned && storeRefreshedEmployee(answer)) lastPermissionRefresh = appClock().now();
  } catch (...) {
    // No answer, an error answer or a malformed one: the stored rights stay, the next load retries.
  }
  attempt->done = true;
  emit attempt->notifier.finished();
}

QCoro::Task<void> refreshPermissionsWithin(qint64 userId) {
  auto attempt = std::make_shared<PermissionRefreshAttempt>();
  async::runDetached(refreshPermissionsFromServer(userId, attempt));
  if (!attempt->done) co_await qCoro(&attempt->notifier, &async::SharedTaskNotifier::finished, permissionRefreshWait);
  if (!attempt->done) attempt->abandoned = true;
}

// The user type of the stored user; without one, the session profile's when asked to consult it.
std::optional<QString> storedUserType(bool consultProfile) {
  if (const std::optional<UserModel> user = AuthStorageService::getUserData()) return user->userType;
  if (!consultProfile) return std::nullopt;
  const std::optional<Json> profile = AuthStorageService::getDesktopProfile();
  if (!profile) return std::nullopt;
  const Json* type = json::find(*profile, "user_type");
  if (!type || type->is_null()) return std::nullopt;
  return json::textForm(*type);
}

bool holdsFullAccessLevel() {
  const std::optional<Json> data = AuthStorageService::getEmployeeData();
  if (!data) return false;
  const Json* level = json::find(*data, "access_level");
  if (!level || level->is_null()) {
    const Json* permissions = json::find(*data, "permissions");
    level = permissions && permissions->is_object() ? json::find(*permissions, "access_level") : nullptr;
  }
  return level && !level->is_null() && json::textForm(*level) == QStringLiteral("FULL");
}

bool officeRecordsQuestion(bool consultProfile) {
  const std::optional<QString> type = storedUserType(consultProfile);
  if (!type || type->isEmpty()) return false;
  if (*type == kOwnerType || *type == kLawyerType) return true;
  return holdsFullAccessLevel();
}

}  // namespace

EmployeePermissions EmployeePermissions::fullRights() {
  const ResourcePermissions all{true, true, true, ResourcePermissions::kDirect};
  return EmployeePermissions{all, all, all, true, true, true, true, true, true};
}

EmployeePermissions EmployeePermissions::noRights() { return EmployeePermissions(); }

EmployeePermissions EmployeePermissions::fromMap(const Json& permissions) {
  const Json map = permissions.is_object() ? permissions : Json::object();
  EmployeePermissions rights;
  rights.clients = resourceRights(map, "clients");
  rights.cases = resourceRights(map, "cases");
  rights.opponents = resourceRights(map, "opponents");
  rights.casesCanViewDocuments = permissionFlag(map, "cases_can_view_documents");
  rights.canAddAdministrativeWork = permissionFlag(map, "can_add_administrative_work");
  rights.canEditAdministrativeWork = permissionFlag(map, "can_edit_administrative_work");
  rights.canAddCourtOfficerReport = permissionFlag(map, "can_add_court_officer_report");
  rights.canEditCourtOfficerReport = permissionFlag(map, "can_edit_court_officer_report");
  rights.isOfficeMember = true;
  return rights;
}

QCoro::Task<EmployeePermissions> EmployeePermissions::load() {
  const std::optional<UserModel> user = AuthStorageService::getUserData();
  if (!user) {
    const std::optional<Json> profile = AuthStorageService::getDesktopProfile();
    const Json* type = profile ? json::find(*profile, "user_type") : nullptr;
    if (type && !type->is_null() && json::textForm(*type) == kOwnerType) co_return fullRights();
    co_return fromMap(storedPermissions());
  }
  if (user->userType == kOwnerType || user->userType == kLawyerType) co_return fullRights();
  // Fail closed: client accounts, and any type this application does not know, get nothing.
  if (user->userType != kLawyerEmployeeType && user->userType != kAdminEmployeeType) co_return noRights();
  if (refreshIsDue()) co_await refreshPermissionsWithin(user->id);
  co_return fromMap(storedPermissions());
}

QCoro::Task<bool> EmployeePermissions::canDeleteOfficeRecords() { co_return officeRecordsQuestion(true); }
QCoro::Task<bool> EmployeePermissions::canPrepareWorksheet() { co_return officeRecordsQuestion(false); }
QCoro::Task<bool> EmployeePermissions::canManageClientUserAccounts() { co_return officeRecordsQuestion(false); }

void EmployeePermissions::resetForTesting() { lastPermissionRefresh.reset(); }

void EmployeePermissions::setRefreshWaitForTesting(std::optional<std::chrono::milliseconds> wait) {
  permissionRefreshWait = wait.value_or(kPermissionRefreshWait);
}

}  // namespace corvel
