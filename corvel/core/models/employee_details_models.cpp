/*
 * Reads the answer with one employee's details into plain values. Control runs from the response
 * to its "data" object, and from there to the employee, the assigned records, the transactions and
 * the permission blocks. Missing parts become defaults or empty lists, but a part of the wrong
 * kind throws and fails the whole answer, with the transactions list as the exception. Several
 * values are read only for that check and then dropped. The helpers at the top hold the rules for
 * flags, scopes and delete modes that the readers share.
 */
#include "corvel/core/models/employee_details_models.h"

namespace corvel {

namespace {
// Absent text becomes an empty string and absent numbers become 0, so callers can't tell a missing
// value from an empty or zero one.
QString text(const Json& j, std::string_view key) { return json::strictText(j, key).value_or(QString()); }
qint64 integer(const Json& j, std::string_view key) { return json::strictInt(j, key).value_or(0); }
// The server's key, else the key the application's own add and edit bodies send it under: details
// kept as they were sent read back whole.
QString serverOrSentText(const Json& j, std::string_view key, std::string_view sentKey) {
  // Empty text from the server's key counts as missing, so {"Syndicate": "", "syndicate": "B"}
  // gives "B".
  const QString server = text(j, key);
  return server.isEmpty() ? text(j, sentKey) : server;
}

// Employee flags: the boolean true, the number 1 or the text "1".
bool employeeFlag(const Json* v) {
  // A missing flag is a denied right. The number is compared as a double, so 1 and 1.0 both grant
  // while 2 does not; the text "true" does not grant either.
  if (!v) return false;
  if (v->is_boolean()) return v->get<bool>();
  if (v->is_number()) return v->get<double>() == 1.0;
  return v->is_string() && v->get_ref<const std::string&>() == "1";
}
bool employeeFlag(const Json& j, std::string_view key) { return employeeFlag(json::find(j, key)); }

// The worksheet right is granted only by 1 or "1", never by a boolean.
bool worksheetFlag(const Json& j) { return json::text(j, {"can_prepare_work_sheet"}, QStringLiteral("0")) == "1"; }

// Exact, case-sensitive match: "request" or an unknown word falls back to "NONE", the mode that
// grants least.
QString deleteMode(const Json& j, std::string_view key) {
  const QString t = json::text(j, {key}, QStringLiteral("NONE"));
  return (t == QLatin1String("REQUEST") || t == QLatin1String("DIRECT")) ? t : QStringLiteral("NONE");
}

// Knows only two values, so "none" becomes "all" here. Fields that may be "none" have to use
// EmployeeInfo::parseScope instead.
QString twoWayScope(const Json& j, std::string_view key) {
  return json::text(j, {key}) == QLatin1String("assigned") ? QStringLiteral("assigned") : QStringLiteral("all");
}

// Returns a reference, either into j or to the shared empty object. That object is static because
// a local one would be gone when the caller reads it. Null counts as absent; other kinds throw.
const Json& mapOrEmpty(const Json& j, std::string_view key) {
  static const Json empty = Json::object();
  const Json* v = json::find(j, key);
  if (!v || v->is_null()) return empty;
  if (!v->is_object()) throw JsonFormatError("field '" + std::string(key) + "' is not an object");
  return *v;
}

// Builds a list through Item::fromJson. Absent or null gives an empty list, but one element that
// is not an object, or that its reader rejects, fails the whole list; nothing is skipped.
template <typename Item>
QList<Item> list(const Json& j, std::string_view key) {
  QList<Item> items;
  const Json* v = json::find(j, key);
  if (!v || v->is_null()) return items;
  if (!v->is_array()) throw JsonFormatError("field '" + std::string(key) + "' is not a list");
  for (const Json& item : *v) {
    if (!item.is_object()) throw JsonFormatError("an item of '" + std::string(key) + "' is not an object");
    items << Item::fromJson(item);
  }
  return items;
}

// The values are ignored on purpose: strictInt is called only for the error it raises on a wrong
// kind.
void checkInts(const Json& j, std::initializer_list<std::string_view> keys) {
  for (auto key : keys) json::strictInt(j, key);
}
void checkTexts(const Json& j, std::initializer_list<std::string_view> keys) {
  for (auto key : keys) json::strictText(j, key);
}
}  // namespace

// Takes a pointer so that a missing key can be passed straight from json::find. Null, missing and
// unknown values all give "all", so only the exact words "none" and "assigned" narrow the scope.
QString EmployeeInfo::parseScope(const Json* value) {
  const QString t = value && !value->is_null() ? json::textForm(*value) : QString();
  return (t == QLatin1String("none") || t == QLatin1String("assigned")) ? t : QStringLiteral("all");
}

// With an empty object this gives the defaults declared in the struct, which is what an answer
// without "employee" ends up with.
EmployeeInfo EmployeeInfo::fromJson(const Json& j) {
  EmployeeInfo m;
  m.id = integer(j, "id");
  m.name = text(j, "name");
  m.syndicate = serverOrSentText(j, "Syndicate", "syndicate");
  m.degreeOfRestriction = serverOrSentText(j, "Degree_of_restriction", "degree_of_restriction");
  m.degreeOfNumber = serverOrSentText(j, "Degree_of_number", "degree_of_number");
  m.department = text(j, "department");
  m.canPrepareWorkSheet = worksheetFlag(j);
  // Stays optional, so an employee without an address here differs from one with an empty text.
  m.email = json::strictText(j, "email");
  m.phone = text(j, "phone");
  m.nationalId = serverOrSentText(j, "nationalId", "national_id");
  m.birthDate = serverOrSentText(j, "birthDate", "birth_date");
  m.address = text(j, "address");
  m.userId = integer(j, "user_id");
  m.userType = json::text(j, {"user_type"}, QStringLiteral("AdminEmployee"));
  m.clientsCanView = employeeFlag(j, "clients_can_view");
  m.clientsCanAdd = employeeFlag(j, "clients_can_add");
  m.clientsCanEdit = employeeFlag(j, "clients_can_edit");
  m.clientsDeleteMode = deleteMode(j, "clients_delete_mode");
  m.clientsScope = twoWayScope(j, "clients_scope");
  m.casesCanView = employeeFlag(j, "cases_can_view");
  m.casesCanAdd = employeeFlag(j, "cases_can_add");
  m.casesCanEdit = employeeFlag(j, "cases_can_edit");
  m.casesDeleteMode = deleteMode(j, "cases_delete_mode");
  m.casesScope = twoWayScope(j, "cases_scope");
  // The one flag that is granted when absent. Presence is tested first because employeeFlag would
  // turn a missing key into false; a value that is there follows the usual rule, so 0 denies.
  const Json* documents = json::first(j, {"cases_can_view_documents"});
  m.casesCanViewDocuments = documents ? employeeFlag(documents) : true;
  m.opponentsCanAdd = employeeFlag(j, "opponents_can_add");
  m.opponentsCanEdit = employeeFlag(j, "opponents_can_edit");
  m.opponentsDeleteMode = deleteMode(j, "opponents_delete_mode");
  m.opponentsScope = parseScope(json::find(j, "opponents_scope"));
  m.canAddAdministrativeWork = employeeFlag(j, "can_add_administrative_work");
  m.canEditAdministrativeWork = employeeFlag(j, "can_edit_administrative_work");
  m.canAddCourtOfficerReport = employeeFlag(j, "can_add_court_officer_report");
  m.canEditCourtOfficerReport = employeeFlag(j, "can_edit_court_officer_report");
  m.adminWorksScope = parseScope(json::find(j, "admin_works_scope"));
  m.reportsScope = parseScope(json::find(j, "reports_scope"));
  m.adminWorksCanView = employeeFlag(j, "admin_works_can_view");
  m.reportsCanView = employeeFlag(j, "reports_can_view");
  // Read for their kinds only: a wrong kind fails the read like a kept field would.
  if (!json::strictText(j, "job_card_image")) json::strictText(j, "jop_card_image");
  checkTexts(j, {"national_id_image", "national_id_front", "national_id_back", "avatar", "created_at", "updated_at"});
  return m;
}

EmployeeClient EmployeeClient::fromJson(const Json& j) {
  EmployeeClient m;
  m.clientId = integer(j, "client_id");
  m.clientType = text(j, "client_type");
  m.clientName = text(j, "client_name");
  m.clientNationalId = text(j, "client_nationalId");
  // These keys are not kept, yet a wrong kind in one of them still fails the client and with it
  // the list.
  checkInts(j, {"id", "employee_id", "perm_contact", "perm_add_case", "perm_add_document", "perm_add_power",
                "perm_view_finance", "perm_add_financial", "can_add_administrative_work"});
  return m;
}

EmployeeCase EmployeeCase::fromJson(const Json& j) {
  EmployeeCase m;
  // Only the case's own id is kept; "id" and "employee_id" are merely checked below.
  m.caseId = integer(j, "case_id");
  m.title = text(j, "title");
  m.clientName = text(j, "client_name");
  checkInts(j, {"id", "employee_id", "can_add_session", "can_add_document", "can_add_expert_session", "can_add_client",
                "can_add_opponent", "can_add_admin_work"});
  checkTexts(j, {"client_role", "client_type", "opponent_name", "opponent_role"});
  return m;
}

EmployeeOpponent EmployeeOpponent::fromJson(const Json& j) {
  EmployeeOpponent m;
  m.opponentId = integer(j, "opponent_id");
  // Accepts either key, the longer one listed first.
  m.name = json::strictText(j, {"opponent_name", "name"}).value_or(QString());
  checkInts(j, {"id", "employee_id"});
  return m;
}

EmployeeTask EmployeeTask::fromJson(const Json& j) {
  EmployeeTask m;
  // "id" stands for the task only when "admin_task_id" is absent. {"id": 9, "admin_task_id": 4}
  // gives 4, and {"id": 9} gives 9.
  const Json* taskId = json::first(j, {"admin_task_id"});
  m.taskId = taskId ? integer(j, "admin_task_id") : integer(j, "id");
  m.name = json::strictText(j, {"administrative_work_name", "title"}).value_or(QString());
  m.requirements = json::strictText(j, {"requirements", "description"}).value_or(QString());
  // Read with the lenient reader, unlike the name and requirements above it.
  m.workDate = json::text(j, {"work_date", "due_date"});
  checkInts(j, {"id", "employee_id", "can_update_status"});
  return m;
}

EmployeeReport EmployeeReport::fromJson(const Json& j) {
  EmployeeReport m;
  m.reportId = integer(j, "officer_report_id");
  m.noticeType = text(j, "notice_type");
  m.noticeNumber = text(j, "notice_number");
  m.courtDepartment = text(j, "court_department");
  checkInts(j, {"id", "employee_id", "can_update_status"});
  return m;
}

// Nothing is kept; the returned value is empty and the call matters only for the errors it can
// raise.
EmployeeSession EmployeeSession::fromJson(const Json& j) {
  checkInts(j, {"id", "employee_id", "session_id", "can_update_status"});
  checkTexts(j, {"session_title"});
  return {};
}

EmployeeGlobalCasePermissions EmployeeGlobalCasePermissions::fromJson(const Json& j) {
  checkInts(j, {"can_add_case", "can_add_session", "can_add_document", "can_add_expert_session", "can_add_client",
                "can_add_opponent", "can_add_admin_work"});
  return {};
}

EmployeeGlobalClientPermissions EmployeeGlobalClientPermissions::fromJson(const Json& j) {
  checkInts(j, {"can_contact", "can_add_case", "can_add_document", "can_add_attorney", "can_add_administrative_work",
                "can_view_financial", "can_add_financial_action", "can_add_new_client"});
  return {};
}

// Lenient where the other records are strict: the id and amount are taken from their text form, so
// numbers and numeric texts both work, and an id that doesn't parse becomes 0.
EmployeePayment EmployeePayment::fromJson(const Json& j) {
  EmployeePayment m;
  m.id = json::parseDecimal(json::text(j, {"id"})).value_or(0);
  bool ok = false;
  // The text is trimmed before parsing, so " 12.5 " gives 12.5. Text that is not a number clears
  // ok, and the amount becomes 0 without an error.
  const double amount = json::text(j, {"amount"}, QStringLiteral("0")).trimmed().toDouble(&ok);
  m.amount = ok ? amount : 0;
  m.type = json::text(j, {"type"});
  m.notes = json::text(j, {"notes"});
  m.date = json::optText(j, {"date", "created_at"});
  return m;
}

EmployeeFinance EmployeeFinance::fromJson(const Json& value) {
  EmployeeFinance finance;
  // Covers null and every other kind that is not a list. Inside a list the rule is strict again:
  // an element that is not an object throws.
  if (!value.is_array()) return finance;
  for (const Json& item : value) {
    if (!item.is_object()) throw JsonFormatError("a financial transaction is not an object");
    finance.payments << EmployeePayment::fromJson(item);
  }
  return finance;
}

EmployeeDetailsData EmployeeDetailsData::fromJson(const Json& j) {
  EmployeeDetailsData d;
  d.employee = EmployeeInfo::fromJson(mapOrEmpty(j, "employee"));
  d.clients = list<EmployeeClient>(j, "clients");
  d.cases = list<EmployeeCase>(j, "cases");
  d.opponents = list<EmployeeOpponent>(j, "opponents");
  d.tasks = list<EmployeeTask>(j, "tasks");
  d.reports = list<EmployeeReport>(j, "reports");
  const Json* transactions = json::find(j, "financial_transactions");
  // A missing key is passed as null, which EmployeeFinance reads as no transactions.
  d.finance = EmployeeFinance::fromJson(transactions ? *transactions : Json());
  // The sessions are read and dropped; the call stays because a malformed one must fail the
  // answer.
  list<EmployeeSession>(j, "sessions");
  const Json& clientPermissions = mapOrEmpty(j, "global_client_permissions");
  // Absent, null and {} all arrive here as an empty object and are skipped; otherwise the block is
  // read for its checks alone.
  if (!clientPermissions.empty()) EmployeeGlobalClientPermissions::fromJson(clientPermissions);
  const Json& casePermissions = mapOrEmpty(j, "global_case_permissions");
  if (!casePermissions.empty()) EmployeeGlobalCasePermissions::fromJson(casePermissions);
  return d;
}

// "success" and "message" are checked for their kind only. Their values don't steer the read, so
// an answer with success false is still read, and one without "data" gives a default employee and
// empty lists.
EmployeeDetailsResponse EmployeeDetailsResponse::fromJson(const Json& j) {
  json::strictBool(j, "success");
  json::strictText(j, "message");
  return {EmployeeDetailsData::fromJson(mapOrEmpty(j, "data"))};
}

}  // namespace corvel
