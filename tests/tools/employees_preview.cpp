// The staff screens of a made-up office with a host that answers at once, for looking at:
//   employees_preview [info|permissions|finance|account|form] [--width W --height H] [--snapshot file.png]
// With --snapshot the window is saved once it has been drawn, and the tool ends.
#include <QAbstractButton>
#include <QApplication>
#include <QHBoxLayout>
#include <QTimer>
#include <memory>
#include <nlohmann/json.hpp>

#include "desktop_workspace/src/contracts/futures.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/employees_page/employee_form_design.h"
#include "desktop_workspace/src/employees_page/employees_design.h"

namespace dw = desktop_workspace;
using dw::Json;

namespace {

// Fills the staff screens from JSON held in the code: kRows becomes the list, kDetail the detail
// of any employee opened. main wires the actions to finished futures or empty functions, so the
// screens can be used without a server and nothing is saved. Form mode builds the form alone; the
// others build the staff screen and then press one of its tabs, found by object name, from a
// timer.
const char* kRows = R"([
  {"id": 1, "name": "أحمد سامي عبد الله", "phone": "01001234567", "national_id": "29001011234567", "user_type": "LawyerEmployee"},
  {"id": 2, "name": "منى علي حسن", "phone": "01112345678", "national_id": "29102021234567", "department": "الحسابات", "user_type": "AdminEmployee"},
  {"id": 3, "name": "محمود فتحي", "phone": "01223456789", "user_type": "LawyerEmployee"},
  {"id": 4, "name": "سارة إبراهيم", "phone": "01098765432", "department": "السكرتارية", "user_type": "AdminEmployee"}
])";

// Returned for whichever row is selected, not just the first. It mixes whole and fractional
// amounts, and its last transaction is dated without a time.
const char* kDetail = R"({"address": "12 شارع التحرير، الدقي", "birth_date": "1990-03-07", "email": "ahmed@office.example",
  "syndicate": "نقابة الجيزة", "degree_of_restriction": "ابتدائي", "degree_of_number": "184512",
  "permissions": {"manager": false, "worksheet": true,
    "categories": {"cases": {"add": true, "edit": true, "documents": false, "assigned_only": true, "delete_mode": "NONE"},
                   "clients": {"add": true, "edit": false}},
    "assigned": {"cases": [{"id": 31, "title": "دعوى إخلاء 1452 لسنة 2024", "subtitle": "محكمة الجيزة الابتدائية"},
                           {"id": 32, "title": "جنحة 877 لسنة 2025", "subtitle": "محكمة الدقي"}]}},
  "transactions": [
    {"id": 71, "type": "عهدة", "amount": 5000.0, "notes": "عهدة رسوم قضايا الشهر", "date": "2026-12-01T09:00:00"},
    {"id": 72, "type": "مصروف", "amount": 1250.5, "notes": "رسوم قيد دعوى", "date": "2026-12-03T11:20:00"},
    {"id": 73, "type": "مصروف", "amount": 300, "notes": "انتقالات", "date": "2026-12-05"}]})";

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setLayoutDirection(Qt::RightToLeft);
  dw::installApplicationLook();
  const QStringList args = app.arguments();
  auto value = [&args](const QString& name, const QString& fallback) {
    const int at = args.indexOf(name);
    return at >= 0 && at + 1 < args.size() ? args[at + 1] : fallback;
  };
  const QString mode = args.size() > 1 && !args[1].startsWith(QLatin1String("--")) ? args[1] : QStringLiteral("info");
  const QString snapshot = value("--snapshot", QString());

  QWidget window;
  window.resize(value("--width", "1440").toInt(), value("--height", "900").toInt());
  dw::applyTheme(&window, dw::workspaceTheme());
  auto* row = new QHBoxLayout(&window);
  row->setContentsMargins(0, 0, 0, 0);

  if (mode == QLatin1String("form")) {
    dw::EmployeeFormConfig config;
    config.navigate = [](const QString&) {};
    config.save = [](const Json&) { return dw::readyFuture(); };
    config.close = [] {};
    // Answers with a fixed path at once, so no file chooser opens.
    config.pickImage = [] { return dw::readyFuture(std::optional<QString>(QStringLiteral("/home/office/scans/id-back.jpg"))); };
    row->addWidget(new dw::EmployeeFormDesign(config));
  } else {
    dw::EmployeesConfig config;
    auto rows = std::make_shared<QList<Json>>();
    for (const Json& each : Json::parse(kRows)) rows->append(each);
    // The list is filled before it is wrapped and handed over in a finished future, so all four
    // rows are there as soon as the screen reads it.
    config.rows = dw::readyFuture(dw::RowList(rows));
    config.rowsGeneration = 1;
    config.navigate = [](const QString&) {};
    dw::EmployeeActions actions;
    actions.details = [](const Json&) { return dw::readyFuture(Json::parse(kDetail)); };
    // An empty optional: there is no saved copy to show ahead of what details returns.
    actions.savedDetails = [](const Json&) { return dw::readyFuture(std::optional<Json>()); };
    actions.openAdd = [] {};
    actions.openEdit = [](const Json&) {};
    actions.deleteEmployee = [](const Json&) { return dw::readyFuture(std::optional<QString>()); };
    // The members are filled by position. The second, fourth and fifth functions have the same
    // signature, so swapping them would still compile; keep them in the order of the struct.
    actions.permissions = dw::EmployeePermissionActions{
        [](const Json&, bool) { return dw::readyFuture(); }, [](const Json&, const QString&, const Json&) { return dw::readyFuture(); },
        [](const QString&) { return dw::readyFuture(QList<Json>()); },
        [](const Json&, const QString&, const Json&) { return dw::readyFuture(); },
        [](const Json&, const QString&, const Json&) { return dw::readyFuture(); }};
    actions.finance = dw::EmployeeFinanceActions{[](const Json&, const Json&) { return dw::readyFuture(); },
                                                 [](const Json&, const Json&) { return dw::readyFuture(); }};
    // Makes the account actions for the employee it is given; the employee is ignored, so each one
    // gets the same credentials.
    actions.account = [](const Json&) {
      dw::AccountActions account;
      account.created = true;
      account.load = [] {
        return dw::readyFuture(std::optional(dw::AccountCredentials{QStringLiteral("ahmed.sami@office.example"), QStringLiteral("K7m-42qp")}));
      };
      // A copy of load, so it has to come after load is set, and regenerating gives back the same
      // credentials.
      account.regenerate = account.load;
      account.share = [](const QString&) { return dw::readyFuture(); };
      return account;
    };
    config.actions = actions;
    auto* screen = new dw::EmployeesDesign(config);
    row->addWidget(screen);
    // Turns the mode into the number in the chip's object name, so finance presses employee-tab-2;
    // info and unknown words give 0.
    const int tab = mode == QLatin1String("permissions") ? 1 : mode == QLatin1String("finance") ? 2 : mode == QLatin1String("account") ? 3 : 0;
    QTimer::singleShot(100, screen, [screen, tab] {
      if (auto* chip = screen->findChild<QAbstractButton*>(QStringLiteral("employee-tab-%1").arg(tab))) chip->click();
      // The category header is pressed from a second timer, 150 ms after the start in all, so the
      // permissions tab has had a turn of the event loop to build its content.
      if (tab == 1)
        QTimer::singleShot(50, screen, [screen] {
          if (auto* header = screen->findChild<QAbstractButton*>(QStringLiteral("permission-category-cases"))) header->click();
        });
    });
  }
  window.show();
  if (!snapshot.isEmpty()) {
    QTimer::singleShot(700, &window, [&window, snapshot] {
      window.grab().save(snapshot);
      QApplication::quit();
    });
  }
  return app.exec();
}
