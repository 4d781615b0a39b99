/*
 * Converts between the employee models and the JSON maps of the desktop workspace, in both
 * directions. Outgoing, a list entry or the full details become a row, the latter with a
 * permissions map and the transactions. For editing, a details row is renamed into form values,
 * and the submitted values are read back into an EmployeeDraft. Assignable records make the same
 * round trip through a map of up to four keys. Key names are the contract between these steps, so
 * a key changed on one side must change on the other.
 */
#include "corvel/features/employees/presentation/employee_rows.h"

#include "corvel/features/employees/domain/permission_rules.h"
#include "desktop_workspace/src/contracts/readers.h"

namespace corvel {

namespace {
// Only the empty text counts as missing here; a blank of spaces is passed on as it stands.
Json textOrNull(const QString& text) { return text.isEmpty() ? Json(nullptr) : json::str(text); }

// A blank text (or none) is null; any other text passes unchanged, untrimmed.
Json v(const std::optional<QString>& text) {
  if (!text || text->trimmed().isEmpty()) return Json(nullptr);
  return json::str(*text);
}

Json categoryMap(bool add, bool edit, bool documents, const QString& scope, const QString& deleteMode) {
  Json map = Json::object();
  map["add"] = add;
  map["edit"] = edit;
  map["documents"] = documents;
  // Everything but "all" counts as restricted, so "assigned", "none" and an empty scope all give
  // true.
  map["assigned_only"] = scope != QLatin1String("all");
  map["delete_mode"] = json::str(deleteMode);
  return map;
}

Json itemMap(qint64 id, const QString& title, const Json& subtitle) {
  Json map = Json::object();
  map["id"] = id;
  map["title"] = json::str(title);
  // A null subtitle leaves the key out, so readers must expect it to be missing.
  if (!subtitle.is_null()) map["subtitle"] = subtitle;
  return map;
}

// Builds four parts: the manager flag, the worksheet flag, the rights per category and the records
// assigned in each. The keys of both inner maps are the ids of permissionCategoryId.
Json permissionsMap(const EmployeeDetailsData& details) {
  const EmployeeInfo& e = details.employee;
  // Shown for cases, tasks and reports regardless of what is stored, in line with
  // EmployeePermissionRules::category, which grants these three no delete mode. The manager flag
  // below still reads the real mode of cases.
  const QString none = QStringLiteral("NONE");
  Json categories = Json::object();
  categories["cases"] = categoryMap(e.casesCanAdd, e.casesCanEdit, e.casesCanViewDocuments, e.casesScope, none);
  categories["clients"] = categoryMap(e.clientsCanAdd, e.clientsCanEdit, false, e.clientsScope, e.clientsDeleteMode);
  categories["opponents"] =
      categoryMap(e.opponentsCanAdd, e.opponentsCanEdit, false, e.opponentsScope, e.opponentsDeleteMode);
  categories["tasks"] =
      categoryMap(e.canAddAdministrativeWork, e.canEditAdministrativeWork, false, e.adminWorksScope, none);
  categories["reports"] =
      categoryMap(e.canAddCourtOfficerReport, e.canEditCourtOfficerReport, false, e.reportsScope, none);

  Json cases = Json::array();
  for (const EmployeeCase& c : details.cases) cases.push_back(itemMap(c.caseId, c.title, v(c.clientName)));
  Json clients = Json::array();
  for (const EmployeeClient& c : details.clients) {
    Json item = itemMap(c.clientId, c.clientName, v(c.clientNationalId));
    // Only clients carry this extra key, which assignableFrom reads back.
    item["client_type"] = json::str(c.clientType);
    clients.push_back(item);
  }
  Json opponents = Json::array();
  // The empty Json is null, so opponents get no subtitle.
  for (const EmployeeOpponent& o : details.opponents) opponents.push_back(itemMap(o.opponentId, o.name, Json()));
  Json tasks = Json::array();
  for (const EmployeeTask& t : details.tasks) {
    Json subtitle = v(t.workDate);
    // The work date comes first; the requirements stand in only when the date is missing or blank.
    if (subtitle.is_null()) subtitle = v(t.requirements);
    tasks.push_back(itemMap(t.taskId, t.name, subtitle));
  }
  Json reports = Json::array();
  for (const EmployeeReport& r : details.reports) {
    // A notice number such as 15 is shown after its Arabic prefix; only an empty one gives way to
    // the court department, which may itself be blank and then yields no subtitle.
    const Json subtitle = r.noticeNumber.isEmpty() ? v(r.courtDepartment) : json::str(QStringLiteral("رقم ") + r.noticeNumber);
    reports.push_back(itemMap(r.reportId, r.noticeType, subtitle));
  }
  Json assigned = Json::object();
  assigned["cases"] = cases;
  assigned["clients"] = clients;
  assigned["opponents"] = opponents;
  assigned["tasks"] = tasks;
  assigned["reports"] = reports;

  Json permissions = Json::object();
  permissions["manager"] = EmployeePermissionRules::isOfficeManager(HeldPermissions::of(e));
  permissions["worksheet"] = e.canPrepareWorkSheet;
  permissions["categories"] = categories;
  permissions["assigned"] = assigned;
  return permissions;
}

// Turns an absent value into an empty text, where formPath keeps the difference, so that a file
// not chosen stays distinct from a text.
QString formText(const Json& values, std::string_view key) {
  return desktop_workspace::textValue(desktop_workspace::member(values, key)).value_or(QString());
}

std::optional<QString> formPath(const Json& values, std::string_view key) {
  return desktop_workspace::textValue(desktop_workspace::member(values, key));
}

// A row that is no object, a missing key and a null value all come back as null, so callers need
// no test of their own.
Json rowValue(const Json& row, std::string_view key) {
  const Json* value = row.is_object() ? json::find(row, key) : nullptr;
  return value ? *value : Json(nullptr);
}

}  // namespace

// The keys are present in each row, with null for what is missing, pending_temp_id included.
Json employeeRow(const EmployeeModel& employee) {
  Json row = Json::object();
  row["id"] = employee.id;
  row["user_id"] = json::orNull(employee.userId);
  row["name"] = json::str(employee.name);
  row["phone"] = textOrNull(employee.phone);
  row["national_id"] = textOrNull(employee.nationalId);
  row["user_type"] = json::str(employee.userType);
  row["pending_temp_id"] = employee.pendingTempId ? json::str(*employee.pendingTempId) : Json(nullptr);
  return row;
}

Json employeeDetailsRow(const EmployeeDetailsData& details) {
  const EmployeeInfo& e = details.employee;
  Json row = Json::object();
  row["id"] = e.id;
  // A user id of 0 stands for no account: it becomes null here and has_account turns false, while
  // 42 is passed on with has_account true.
  row["user_id"] = e.userId == 0 ? Json(nullptr) : Json(e.userId);
  row["has_account"] = e.userId != 0;
  row["name"] = json::str(e.name);
  row["user_type"] = json::str(e.userType);
  // From here on a blank text becomes null, whereas employeeRow turns only a truly empty one into
  // null.
  row["phone"] = v(e.phone);
  row["national_id"] = v(e.nationalId);
  row["address"] = v(e.address);
  row["birth_date"] = v(e.birthDate);
  row["email"] = v(e.email);
  row["department"] = v(e.department);
  row["syndicate"] = v(e.syndicate);
  row["degree_of_restriction"] = v(e.degreeOfRestriction);
  row["degree_of_number"] = v(e.degreeOfNumber);
  row["permissions"] = permissionsMap(details);
  Json transactions = Json::array();
  for (const EmployeePayment& payment : details.finance.payments) {
    Json item = Json::object();
    item["id"] = payment.id;
    item["type"] = json::str(payment.type);
    item["amount"] = payment.amount;
    item["notes"] = json::str(payment.notes);
    item["date"] = json::orNull(payment.date);
    transactions.push_back(item);
  }
  row["transactions"] = transactions;
  return row;
}

// Unlike itemMap, it keeps a blank subtitle as it stands and leaves the key out only when there is
// none.
Json assignedItem(const AssignableItem& item) {
  Json map = Json::object();
  map["id"] = item.id;
  map["title"] = json::str(item.title);
  if (item.subtitle) map["subtitle"] = json::str(*item.subtitle);
  if (item.clientType) map["client_type"] = json::str(*item.clientType);
  return map;
}

// Expects a row of employeeDetailsRow. A row of employeeRow lacks the department, address and
// similar keys, which would then come out null. The picture fields are not filled, as the row
// holds none.
Json employeeFormValues(const Json& row) {
  // Any user type but exactly "LawyerEmployee", a missing one included, opens the form as
  // administrative.
  const bool lawyer = rowValue(row, "user_type") == Json("LawyerEmployee");
  Json values = Json::object();
  values["type"] = lawyer ? "assistantLawyer" : "admin";
  values["department"] = rowValue(row, "department");
  values["name"] = rowValue(row, "name");
  values["nationalId"] = rowValue(row, "national_id");
  values["phone"] = rowValue(row, "phone");
  values["address"] = rowValue(row, "address");
  // One stored date serves two form fields, and employeeDraftFrom makes the same choice on the way
  // back. For a lawyer "birthDate" is not set at all.
  values[lawyer ? "licenseDate" : "birthDate"] = rowValue(row, "birth_date");
  values["syndicate"] = rowValue(row, "syndicate");
  values["degree"] = rowValue(row, "degree_of_restriction");
  values["licenseNumber"] = rowValue(row, "degree_of_number");
  return values;
}

// The counterpart of employeeFormValues. It neither trims nor checks; EmployeeDraft::problem does
// that later.
EmployeeDraft employeeDraftFrom(const Json& values) {
  EmployeeDraft draft;
  draft.isLawyer = formText(values, "type") == QLatin1String("assistantLawyer");
  draft.name = formText(values, "name");
  draft.phone = formText(values, "phone");
  draft.nationalId = formText(values, "nationalId");
  draft.department = formText(values, "department");
  draft.address = formText(values, "address");
  draft.birthDate = formText(values, draft.isLawyer ? "licenseDate" : "birthDate");
  // Values left over in these fields are dropped for an administrative employee, so switching the
  // type in the form cannot send lawyer data along.
  if (draft.isLawyer) {
    draft.syndicate = formText(values, "syndicate");
    draft.degree = formText(values, "degree");
    draft.licenseNumber = formText(values, "licenseNumber");
    draft.jobCard = formPath(values, "licenseCard");
  }
  draft.idFront = formPath(values, "idFront");
  draft.idBack = formPath(values, "idBack");
  return draft;
}

// Reads back the keys assignedItem writes and does not fail on a missing one.
AssignableItem assignableFrom(const Json& map) {
  AssignableItem item;
  const Json& id = desktop_workspace::member(map, "id");
  // A missing or unreadable id becomes 0, which assign and unassign in EmployeesUseCases refuse,
  // so a broken map cannot reach the server as a grant.
  item.id = id.is_null() ? 0 : json::parseDecimal(json::textForm(id)).value_or(0);
  const Json& title = desktop_workspace::member(map, "title");
  item.title = title.is_null() ? QString() : json::textForm(title);
  item.subtitle = desktop_workspace::textValue(desktop_workspace::member(map, "subtitle"));
  item.clientType = desktop_workspace::textValue(desktop_workspace::member(map, "client_type"));
  return item;
}

}  // namespace corvel
