/*
 * Translates permission decisions into the JSON bodies the server receives, and judges from held
 * permissions whether an employee counts as office manager. A body covers either one category,
 * built from the owner's choice, or a whole access level, where a single yes or no sets
 * everything. The reading side takes a small extract of the employee's details and tests that, so
 * it does not depend on the full model. Nothing here keeps state or sends anything.
 */
#include "corvel/features/employees/domain/permission_rules.h"

#include "corvel/core/models/employee_details_models.h"

namespace corvel {

namespace {

// Turns a flag into an integer, because a bool assigned to a Json value would be written as true
// or false.
int bit(bool on) { return on ? 1 : 0; }

// One builder serves both levels, so they cannot drift apart in their keys. With full false, each
// flag is 0 and the delete modes are "NONE", while cases and clients get the scope "assigned" and
// opponents, administrative works and reports get "none". With full true, the flags are 1, the
// modes "DIRECT" and the scopes "all".
Json accessLevel(qint64 employeeId, bool full) {
  const int on = bit(full);
  const auto mode = json::str(full ? QStringLiteral("DIRECT") : QStringLiteral("NONE"));
  const auto wide = json::str(QStringLiteral("all"));
  const auto assigned = full ? wide : json::str(QStringLiteral("assigned"));
  const auto none = full ? wide : json::str(QStringLiteral("none"));
  Json body = Json::object();
  body["employee_id"] = employeeId;
  body["access_level"] = full ? "FULL" : "LIMITED";
  body["cases_can_view"] = on;
  body["cases_can_add"] = on;
  body["cases_can_edit"] = on;
  body["cases_delete_mode"] = mode;
  body["cases_scope"] = assigned;
  body["cases_can_view_documents"] = on;
  body["clients_can_view"] = on;
  body["clients_can_add"] = on;
  body["clients_can_edit"] = on;
  body["clients_delete_mode"] = mode;
  body["clients_scope"] = assigned;
  body["opponents_can_view"] = on;
  body["opponents_can_add"] = on;
  body["opponents_can_edit"] = on;
  body["opponents_delete_mode"] = mode;
  body["opponents_scope"] = none;
  body["can_add_administrative_work"] = on;
  body["can_edit_administrative_work"] = on;
  body["admin_works_can_view"] = on;
  body["admin_works_scope"] = none;
  body["can_add_court_officer_report"] = on;
  body["can_edit_court_officer_report"] = on;
  body["reports_can_view"] = on;
  body["reports_scope"] = none;
  body["can_add_expert_session"] = on;
  body["can_edit_expert_session"] = on;
  return body;
}

}  // namespace

// The ids differ from the body's key prefixes: adminWork is "tasks" here but "admin_works" there.
// The permission maps in employee_rows.cpp use the same five words as keys, so a changed word must
// change there too.
QString permissionCategoryId(PermissionCategory category) {
  switch (category) {
    case PermissionCategory::cases: return QStringLiteral("cases");
    case PermissionCategory::clients: return QStringLiteral("clients");
    case PermissionCategory::opponents: return QStringLiteral("opponents");
    case PermissionCategory::adminWork: return QStringLiteral("tasks");
    case PermissionCategory::officerReport: return QStringLiteral("reports");
  }
  // Reached only by a value outside the named categories.
  return {};
}

// Searches through permissionCategoryId, so the words stand in one place. A new category must also
// be added to this list, or its id is not found. "tasks" gives adminWork; "Tasks" and an empty
// text give nothing.
std::optional<PermissionCategory> permissionCategoryById(const QString& id) {
  for (PermissionCategory category : {PermissionCategory::cases, PermissionCategory::clients, PermissionCategory::opponents,
                                      PermissionCategory::adminWork, PermissionCategory::officerReport})
    if (permissionCategoryId(category) == id) return category;
  return std::nullopt;
}

// Of the opponents' permissions only the delete mode is taken over, since isOfficeManager asks for
// no more.
HeldPermissions HeldPermissions::of(const EmployeeInfo& e) {
  HeldPermissions held;
  held.casesView = e.casesCanView;
  held.casesAdd = e.casesCanAdd;
  held.casesEdit = e.casesCanEdit;
  held.casesDeleteMode = e.casesDeleteMode;
  held.clientsView = e.clientsCanView;
  held.clientsAdd = e.clientsCanAdd;
  held.clientsEdit = e.clientsCanEdit;
  held.clientsDeleteMode = e.clientsDeleteMode;
  held.opponentsDeleteMode = e.opponentsDeleteMode;
  held.adminWorksView = e.adminWorksCanView;
  held.reportsView = e.reportsCanView;
  return held;
}

// Only the chosen category's keys are in the body, next to the employee id.
Json EmployeePermissionRules::category(qint64 employeeId, PermissionCategory category, const CategoryPermissions& choice) {
  const bool everything = choice.scope == QLatin1String("all");
  const bool widensToAssigned = category == PermissionCategory::cases || category == PermissionCategory::clients;
  // Any scope but "all" falls back to the category's own narrow one, whatever the choice says. A
  // choice of "none" for clients is sent as "assigned"; a choice of "assigned" for opponents is
  // sent as "none".
  const Json scope =
      json::str(everything ? QStringLiteral("all") : widensToAssigned ? QStringLiteral("assigned") : QStringLiteral("none"));
  Json body = Json::object();
  body["employee_id"] = employeeId;
  switch (category) {
    case PermissionCategory::cases:
      body["cases_can_view"] = 1;
      body["cases_can_add"] = bit(choice.add);
      body["cases_can_edit"] = bit(choice.edit);
      body["cases_delete_mode"] = "NONE";
      body["cases_scope"] = scope;
      body["cases_can_view_documents"] = bit(choice.documents);
      break;
    case PermissionCategory::clients:
      body["clients_can_view"] = 1;
      body["clients_can_add"] = bit(choice.add);
      body["clients_can_edit"] = bit(choice.edit);
      body["clients_delete_mode"] = json::str(choice.deleteMode);
      body["clients_scope"] = scope;
      break;
    case PermissionCategory::opponents:
      body["opponents_can_view"] = 1;
      body["opponents_can_add"] = bit(choice.add);
      body["opponents_can_edit"] = bit(choice.edit);
      body["opponents_delete_mode"] = json::str(choice.deleteMode);
      body["opponents_scope"] = scope;
      break;
    // This category and the next have no delete mode key, so choice.deleteMode is ignored for
    // them.
    case PermissionCategory::adminWork:
      body["can_add_administrative_work"] = bit(choice.add);
      body["can_edit_administrative_work"] = bit(choice.edit);
      body["admin_works_scope"] = scope;
      body["admin_works_can_view"] = 1;
      break;
    case PermissionCategory::officerReport:
      body["can_add_court_officer_report"] = bit(choice.add);
      body["can_edit_court_officer_report"] = bit(choice.edit);
      body["reports_scope"] = scope;
      body["reports_can_view"] = 1;
      break;
  }
  return body;
}

Json EmployeePermissionRules::manual(qint64 employeeId) { return accessLevel(employeeId, false); }

Json EmployeePermissionRules::officeManager(qint64 employeeId) { return accessLevel(employeeId, true); }

// All eleven conditions must hold, and the modes are compared exactly: clientsDeleteMode "REQUEST"
// alone makes the answer false. Scopes and the worksheet flag play no part. A category save of
// cases sends "NONE", so an employee whose held mode has become that no longer passes.
bool EmployeePermissionRules::isOfficeManager(const HeldPermissions& h) {
  const QLatin1String direct("DIRECT");
  return h.casesView && h.casesAdd && h.casesEdit && h.casesDeleteMode == direct && h.clientsView && h.clientsAdd &&
         h.clientsEdit && h.clientsDeleteMode == direct && h.opponentsDeleteMode == direct && h.adminWorksView &&
         h.reportsView;
}

}  // namespace corvel
