/*
 * Builds the set of screen ids an account may open by adding and removing ids in a fixed order. A
 * base set comes first, then the record screens whose view flag the user holds, the forms that
 * depend on those, the role screens and a shared tool set. Removals for employees and non-owners
 * follow. The ids "accounts" and "ai" are worked out last, from what the removals left, so a new
 * rule has to go in at the right stage. The result depends on the user argument alone.
 */
#include "corvel/features/workspace/domain/workspace_access.h"

#include <initializer_list>

namespace corvel {

namespace {

void addScreens(QSet<QString>& screens, std::initializer_list<const char*> ids) {
  for (const char* id : ids) screens.insert(QString::fromLatin1(id));
}

void removeScreens(QSet<QString>& screens, std::initializer_list<const char*> ids) {
  for (const char* id : ids) screens.remove(QString::fromLatin1(id));
}

bool holdsAny(const QSet<QString>& screens, std::initializer_list<const char*> ids) {
  for (const char* id : ids)
    if (screens.contains(QString::fromLatin1(id))) return true;
  return false;
}

// The match is exact and case-sensitive. A type spelt in another way counts as no employee, so it
// misses "myFinance" and skips the employee removals further down.
bool isEmployeeType(const SessionUser& user) {
  return user.userType == QLatin1String("LawyerEmployee") || user.userType == QLatin1String("AdminEmployee");
}

}  // namespace

QSet<QString> WorkspaceAccess::availableScreens(const SessionUser& user) {
  QSet<QString> screens;
  // The terms of use stand beside the privacy policy: the sign-in screen's privacy line promises
  // both to every account.
  addScreens(screens, {"home", "agenda", "office", "library", "news", "daily", "judicial", "judicialAgendas",
                       "community", "jobs", "activity", "settings", "preferences", "notifications",
                       "notificationSettings", "cooperation", "lawyerResources", "password", "help", "supportIdea",
                       "supportProblem", "privacy", "terms", "deleteAccount", "reminders", "reminderEdit"});

  // Record screens: the view flag must be the boolean true; the owner and an office manager see all.
  static constexpr std::pair<const char*, std::string_view> recordScreens[] = {
      {"clients", "clients_can_view"}, {"opponents", "opponents_can_view"}, {"cases", "cases_can_view"},
      {"sessions", "sessions_can_view"}, {"tasks", "admin_works_can_view"}, {"reports", "reports_can_view"}};
  for (const auto& [screen, flag] : recordScreens)
    if (user.can(flag)) addScreens(screens, {screen});

  // The dependent forms read the set, not the flags, so each one follows its parent's rule. Only
  // "caseCreate" asks for a flag of its own: a user with cases_can_view but without cases_can_add
  // gets "cases" and no "caseCreate".
  if (screens.contains(QStringLiteral("clients"))) addScreens(screens, {"clientEdit", "corporateClient", "clientAccount"});
  if (screens.contains(QStringLiteral("opponents"))) addScreens(screens, {"opponentEdit"});
  if (screens.contains(QStringLiteral("cases")) && user.can("cases_can_add")) addScreens(screens, {"caseCreate"});
  if (screens.contains(QStringLiteral("tasks"))) addScreens(screens, {"taskEdit"});
  if (screens.contains(QStringLiteral("reports"))) addScreens(screens, {"reportEdit"});
  if (screens.contains(QStringLiteral("jobs"))) addScreens(screens, {"jobEdit"});

  const bool employee = isEmployeeType(user);
  if (employee) addScreens(screens, {"myFinance"});
  if (user.isOwner() || user.isOfficeManager()) addScreens(screens, {"worksheet", "worksheetSetup"});
  if (user.isOwner())
    addScreens(screens, {"employees", "staffAccounts", "employeeEdit", "permissions", "employeeFinance", "officeProfile"});

  addScreens(screens, {"assistant", "legalAssistant", "analysis", "caseAnalysis", "contractAnalysis", "templates",
                       "forms", "documents", "portfolio", "settlement", "cooperationRequests", "cooperationSession",
                       "cooperationPayment", "digitalEgypt", "signatureRequest", "civilRequest", "prosecution",
                       "platforms", "contractWriting"});

  // Has to come after the additions, or they would bring these ids back. An employee with
  // clients_can_view gains "clientEdit", "corporateClient" and "clientAccount" above and loses
  // only "clientAccount" again here.
  if (employee)
    removeScreens(screens, {"clientAccount", "assistant", "legalAssistant", "analysis", "caseAnalysis",
                            "contractAnalysis", "contractWriting", "library", "reminders", "reminderEdit",
                            "cooperation", "cooperationRequests", "cooperationSession", "cooperationPayment"});
  // The base set gives both reminder screens to everyone, so this line is what limits them to the
  // owner. Removing an id that is already gone does nothing.
  if (!user.isOwner()) removeScreens(screens, {"reminders", "reminderEdit"});

  // A non-owner reaches this only through "clientAccount", as the other two ids are added for the
  // owner alone.
  if (holdsAny(screens, {"employees", "clientAccount", "staffAccounts"})) addScreens(screens, {"accounts"});
  // All five ids are added without a condition and all five are removed for employees, so "ai" is
  // present exactly when the user is not of an employee type.
  if (holdsAny(screens, {"assistant", "legalAssistant", "caseAnalysis", "contractAnalysis", "contractWriting"}))
    addScreens(screens, {"ai"});
  return screens;
}

}  // namespace corvel
