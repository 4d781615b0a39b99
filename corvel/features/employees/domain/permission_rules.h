#pragma once
// The owner's decisions about what an employee may see and do, as the server's permission
// endpoint receives them. Pure: sending is the repository's, choosing what to send the use cases'.
// Every flag in a body is the integer 1 or 0.

#include <QString>
#include <optional>

#include "corvel/core/utils/json_kit.h"

namespace corvel {

struct EmployeeInfo;

enum class PermissionCategory { cases, clients, opponents, adminWork, officerReport };

// "cases", "clients", "opponents", "tasks", "reports".
QString permissionCategoryId(PermissionCategory category);
// Exact match, case included.
std::optional<PermissionCategory> permissionCategoryById(const QString& id);

struct CategoryPermissions {
  bool add = false;
  bool edit = false;
  bool documents = false;                          // cases only
  QString scope = QStringLiteral("none");          // "all", "assigned" or "none"
  QString deleteMode = QStringLiteral("NONE");     // "NONE", "REQUEST" or "DIRECT"
};

// What the office-manager test reads of an employee's held permissions.
struct HeldPermissions {
  bool casesView = false, casesAdd = false, casesEdit = false;
  QString casesDeleteMode = QStringLiteral("NONE");
  bool clientsView = false, clientsAdd = false, clientsEdit = false;
  QString clientsDeleteMode = QStringLiteral("NONE");
  QString opponentsDeleteMode = QStringLiteral("NONE");
  bool adminWorksView = false;
  bool reportsView = false;

  static HeldPermissions of(const EmployeeInfo& employee);
};

class EmployeePermissionRules {
 public:
  // One category's save; it always grants viewing. Cases always send the delete mode "NONE".
  static Json category(qint64 employeeId, PermissionCategory category, const CategoryPermissions& choice);
  // The two access levels, 28 keys each; neither carries the worksheet flag.
  static Json manual(qint64 employeeId);
  static Json officeManager(qint64 employeeId);
  static bool isOfficeManager(const HeldPermissions& held);

  EmployeePermissionRules() = delete;
};

}  // namespace corvel
