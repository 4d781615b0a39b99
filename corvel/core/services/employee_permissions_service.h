#pragma once
// What the signed-in user may do with the office's records. An employee's rights come from the
// stored employee data, refreshed from the server at most every 20 seconds; the office owner and a
// lawyer account hold every right; every other account holds none. The server stays the authority:
// these rights only decide what the pages offer.

#include <QCoro/QCoroTask>
#include <QString>
#include <chrono>
#include <optional>

#include "corvel/core/utils/json_kit.h"

namespace corvel {

// The rights on one kind of record.
struct ResourcePermissions {
  static inline const QString kNone = QStringLiteral("NONE");
  static inline const QString kRequest = QStringLiteral("REQUEST");
  static inline const QString kDirect = QStringLiteral("DIRECT");

  bool canView = false;
  bool canAdd = false;
  bool canEdit = false;
  QString deleteMode = kNone;  // "NONE", "REQUEST" (ask the owner) or "DIRECT"

  bool operator==(const ResourcePermissions&) const = default;
};

struct EmployeePermissions {
  ResourcePermissions clients;
  ResourcePermissions cases;
  ResourcePermissions opponents;
  bool casesCanViewDocuments = false;
  bool canAddAdministrativeWork = false;
  bool canEditAdministrativeWork = false;
  bool canAddCourtOfficerReport = false;
  bool canEditCourtOfficerReport = false;
  bool isOfficeMember = false;

  bool operator==(const EmployeePermissions&) const = default;

  static EmployeePermissions fullRights();
  static EmployeePermissions noRights();
  // The rights of a stored permissions object; anything that is not an object reads as an empty
  // one. isOfficeMember is true.
  static EmployeePermissions fromMap(const Json& permissions);

  // The rights of the signed-in user. Never raises for missing or malformed data, and a server
  // refresh that fails or takes too long leaves the stored rights in force.
  static QCoro::Task<EmployeePermissions> load();

  static QCoro::Task<bool> canDeleteOfficeRecords();
  static QCoro::Task<bool> canPrepareWorksheet();
  static QCoro::Task<bool> canManageClientUserAccounts();

  // --- Seams for tests.
  // Forgets the time of the last refresh, as a restart would.
  static void resetForTesting();
  // How long load waits for the server; nullopt restores 4 seconds.
  static void setRefreshWaitForTesting(std::optional<std::chrono::milliseconds> wait);
};

}  // namespace corvel
