/*
 * Holds the values that reading an employee's details produces, nested as the answer is: the
 * response owns the data, and the data owns the employee, the lists of assigned records and the
 * transactions. Each type builds itself through a static fromJson, and the outer readers call the
 * inner ones. There is no way back to JSON, and some types carry no fields because their readers
 * only check.
 */
#pragma once
// One employee's details as the server answers them: the employee with its permission fields,
// the records assigned to it and its custody and expense transactions. Read-only values.

#include <QList>
#include <QString>
#include <optional>

#include "corvel/core/utils/json_kit.h"

namespace corvel {

// The field defaults match what fromJson gives for missing keys, so a default object and one read
// from {} are the same. Change a default in both places.
struct EmployeeInfo {
  qint64 id = 0;
  QString name;
  QString syndicate;
  QString degreeOfRestriction;
  QString degreeOfNumber;
  QString department;
  bool canPrepareWorkSheet = false;
  // Unset when the answer has none, unlike the other texts here, which become empty.
  std::optional<QString> email;
  QString phone;
  QString nationalId;
  QString birthDate;
  QString address;
  qint64 userId = 0;  // 0: no login account
  QString userType = QStringLiteral("AdminEmployee");
  bool clientsCanView = false;
  bool clientsCanAdd = false;
  bool clientsCanEdit = false;
  // One of "NONE", "REQUEST" or "DIRECT" after reading; other values are turned into "NONE". The
  // same holds for the other delete modes.
  QString clientsDeleteMode = QStringLiteral("NONE");
  // After reading, the client and case scopes are "all" or "assigned"; "none" is possible only for
  // opponents, administrative works and reports.
  QString clientsScope = QStringLiteral("all");
  bool casesCanView = false;
  bool casesCanAdd = false;
  bool casesCanEdit = false;
  QString casesDeleteMode = QStringLiteral("NONE");
  QString casesScope = QStringLiteral("all");
  // The only right that starts as granted; it is lost only when the answer states it and the value
  // is not a granting one.
  bool casesCanViewDocuments = true;
  bool opponentsCanAdd = false;
  bool opponentsCanEdit = false;
  QString opponentsDeleteMode = QStringLiteral("NONE");
  QString opponentsScope = QStringLiteral("all");
  bool canAddAdministrativeWork = false;
  bool canEditAdministrativeWork = false;
  bool canAddCourtOfficerReport = false;
  bool canEditCourtOfficerReport = false;
  QString adminWorksScope = QStringLiteral("all");
  QString reportsScope = QStringLiteral("all");
  bool adminWorksCanView = false;
  bool reportsCanView = false;

  static EmployeeInfo fromJson(const Json& json);
  // "none", "assigned" or "all".
  static QString parseScope(const Json* value);
};

struct EmployeeClient {
  qint64 clientId = 0;
  QString clientType;
  QString clientName;
  QString clientNationalId;
  static EmployeeClient fromJson(const Json& json);
};

struct EmployeeCase {
  qint64 caseId = 0;
  QString title;
  QString clientName;
  static EmployeeCase fromJson(const Json& json);
};

struct EmployeeOpponent {
  qint64 opponentId = 0;
  QString name;
  static EmployeeOpponent fromJson(const Json& json);
};

struct EmployeeTask {
  // Taken from "admin_task_id", or from "id" when that key is absent.
  qint64 taskId = 0;
  QString name;
  QString requirements;
  // Kept as the text received; it is not parsed as a date.
  QString workDate;
  static EmployeeTask fromJson(const Json& json);
};

struct EmployeeReport {
  qint64 reportId = 0;
  QString noticeType;
  QString noticeNumber;
  QString courtDepartment;
  static EmployeeReport fromJson(const Json& json);
};

// Readers of parts of the answer that are checked and not kept.
struct EmployeeSession {
  static EmployeeSession fromJson(const Json& json);
};
struct EmployeeGlobalCasePermissions {
  static EmployeeGlobalCasePermissions fromJson(const Json& json);
};
struct EmployeeGlobalClientPermissions {
  static EmployeeGlobalClientPermissions fromJson(const Json& json);
};

struct EmployeePayment {
  qint64 id = 0;
  // 0 also stands for an amount that could not be parsed.
  double amount = 0;
  QString type;  // "عهدة" (custody) or "مصروف" (expense)
  QString notes;
  // From "date", with "created_at" as the second choice.
  std::optional<QString> date;
  static EmployeePayment fromJson(const Json& json);
};

struct EmployeeFinance {
  QList<EmployeePayment> payments;
  // Takes the raw "financial_transactions" value: anything but a list is no transactions.
  static EmployeeFinance fromJson(const Json& value);
};

// Sessions and the two global permission blocks have no field here, although fromJson checks them.
struct EmployeeDetailsData {
  EmployeeInfo employee;
  QList<EmployeeClient> clients;
  QList<EmployeeCase> cases;
  QList<EmployeeOpponent> opponents;
  QList<EmployeeTask> tasks;
  QList<EmployeeReport> reports;
  EmployeeFinance finance;

  static EmployeeDetailsData fromJson(const Json& json);
};

struct EmployeeDetailsResponse {
  EmployeeDetailsData data;
  static EmployeeDetailsResponse fromJson(const Json& json);
};

}  // namespace corvel
