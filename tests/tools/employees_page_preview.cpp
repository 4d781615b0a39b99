// Shows the owner's staff page over a small office served from 127.0.0.1, for a person to look at
// (not installed).
//   employees_page_preview [list|permissions|finance|account|form|form-end|add] [--snapshot file.png] [--width W --height H]
// "list" opens the first employee on its information tab, "permissions", "finance" and "account"
// on those tabs; "form" is the edit form of an assistant lawyer ("form-end" scrolled to its bar),
// "add" the empty add form. With
// --snapshot the window is saved once drawn, and the tool ends.

#include <QApplication>
#include <QHostAddress>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrlQuery>
#include <QVBoxLayout>

#include <QCoro/QCoroTask>

#include "corvel/core/database/db_manager.h"
#include "corvel/app/di/injection.h"
#include "corvel/core/di/service_registry.h"
#include "corvel/core/security/secure_store.h"
#include "corvel/core/services/auth_storage_service.h"
#include "corvel/core/utils/api_helper.h"
#include "corvel/core/utils/app_paths.h"
#include "corvel/core/utils/json_kit.h"
#include "corvel/features/employees/presentation/pages/employees_page.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/employees_page/employees_design.h"
#include "desktop_workspace/src/workspace/records_memory_scope.h"
#include "tests/support/memory_secure_store.h"
#include "tests/tools/preview_office.h"

namespace dw = desktop_workspace;
using corvel::Json;

namespace {

// Serves a staff list and one employee's details as JSON from a local HTTP server and lets the
// staff page load them over the network. main prepares the support folder, databases,
// dependencies, base address and session before the page is built. Server and page share the
// thread's event loop, so requests are answered while it runs. Timers then press tabs or open the
// form once the data has had time to arrive, and a later one takes the snapshot.
QHttpServerResponse jsonAnswer(const Json& body) {
  return QHttpServerResponse(QByteArrayLiteral("application/json"), QByteArray::fromStdString(body.dump()));
}

const char* const kNames[] = {"أحمد سامي عبد الحميد", "منى فؤاد",  "يوسف إبراهيم", "ليلى عبد الله",
                              "عمر جمال الدين",      "هدى مصطفى", "خالد الشريف",  "سارة عادل"};

// The loop bound matches the eight names in kNames and must change with them. Row 0 gets id 11 and
// the phone and national id that details repeats, so list and detail agree for the first employee.
Json staff() {
  Json list = Json::array();
  for (int i = 0; i < 8; ++i) {
    Json person = Json::object();
    person["id"] = 11 + i;
    // Rows 0, 3 and 6 have a null user_id; the others get a number, such as 41 for row 1.
    person["user_id"] = i % 3 ? Json(40 + i) : Json();
    person["name"] = kNames[i];
    person["phone"] = "0100" + std::to_string(1234500 + i);
    person["nationalId"] = "2990101" + std::to_string(1234560 + i);
    person["user_type"] = i % 2 ? "AdminEmployee" : "LawyerEmployee";
    list.push_back(person);
  }
  return list;
}

Json details() {
  // The same body answers for whichever employee is asked for, since the route does not read the
  // request. Amounts are strings, and the last transaction has a date without a time, so both date
  // forms reach the page.
  return Json::parse(R"({"success": true, "data": {
    "employee": {"id": 11, "name": "أحمد سامي عبد الحميد", "user_id": 0, "user_type": "LawyerEmployee",
                 "department": "القضايا المدنية", "phone": "01001234500", "nationalId": "29901011234560",
                 "address": "12 شارع النيل، الجيزة", "birthDate": "2016-09-14", "Syndicate": "نقابة الجيزة",
                 "Degree_of_restriction": "ابتدائي", "Degree_of_number": "88213",
                 "cases_can_view": 1, "cases_can_add": 1, "cases_can_edit": 1, "cases_scope": "assigned",
                 "cases_delete_mode": "REQUEST", "clients_can_view": 1, "clients_can_add": 1, "clients_scope": "all",
                 "opponents_can_view": 1, "opponents_can_add": 0, "admin_works_can_view": 1, "reports_can_view": 0,
                 "can_prepare_work_sheet": 0},
    "cases": [{"id": 301, "case_number": "1520", "case_year": "2024", "court": "محكمة الجيزة الابتدائية"},
              {"id": 302, "case_number": "77", "case_year": "2025", "court": "محكمة شمال القاهرة"}],
    "financial_transactions": [
      {"id": 1, "type": "عهدة", "amount": "1500", "notes": "عهدة رسوم الشهر", "date": "2025-03-02T10:00:00Z"},
      {"id": 2, "type": "مصروف", "amount": "250.5", "notes": "رسوم قيد دعوى", "date": "2025-03-04T12:00:00Z"},
      {"id": 3, "type": "مصروف", "amount": "120", "notes": "", "date": "2025-03-09"}]}})");
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setLayoutDirection(Qt::RightToLeft);
  dw::installApplicationLook();
  const corvel::preview::PreviewArgs args = corvel::preview::previewArgs(app.arguments(), QStringLiteral("list"));
  const QString mode = args.mode;
  const QString snapshot = args.snapshot;

  QHttpServer server;
  server.route("/api/employees", [] { return jsonAnswer(Json{{"success", true}, {"data", staff()}}); });
  server.route("/api/employee/info", [] { return jsonAnswer(details()); });
  // With no port given the system picks a free one; 0 means that listening failed.
  const quint16 port = server.listen(QHostAddress::LocalHost);
  if (port == 0) qFatal("no port");

  QTemporaryDir support;
  // The override comes before the databases are set up, so that paths taken from it lead to the
  // temporary folder and not to the user's own data.
  corvel::app_paths::overrideSupportDir(support.path());
  corvel::configureDesktopDatabaseFactory();
  corvel::DbManager::initGlobal();
  corvel::DbManager::initUser(QStringLiteral("preview"));
  corvel::setupDependencies(corvel::di::Registry::instance());
  corvel::ApiHelper::setBaseUrlForTesting(QStringLiteral("http://127.0.0.1:%1/api").arg(port));
  corvel::setSecureStore(std::make_shared<corvel::testing::MemorySecureStore>());
  // Runs the event loop until startSession has finished, so the page is built with the session in
  // place.
  QCoro::waitFor(corvel::AuthStorageService::startSession(std::nullopt, QStringLiteral("preview-token"), false));

  QWidget window;
  window.setLayoutDirection(Qt::RightToLeft);
  new dw::RecordsMemoryScope(std::make_shared<dw::PageMemory>(), &window);
  auto* page = new corvel::EmployeesPage(mode == QStringLiteral("add"));
  corvel::preview::previewWindow(window, args)->addWidget(page);
  window.show();
  QTimer::singleShot(800, page, [page, mode] {
    // Modes without an entry, such as list and the form ones, leave the tab as it is.
    const QHash<QString, int> tabs{{"permissions", 1}, {"finance", 2}, {"account", 3}};
    if (tabs.contains(mode) && page->screen()) {
      if (auto* chip = page->screen()->findChild<QPushButton*>(QStringLiteral("employee-tab-") +
                                                               QString::number(tabs.value(mode))))
        chip->click();
    }
    // The prefix covers both form and form-end. The detail may not have arrived after 800 ms, so
    // it is checked before it is dereferenced.
    if (mode.startsWith(QStringLiteral("form")) && page->screen() && page->screen()->shownDetail())
      page->openEdit(*page->screen()->shownDetail());
    if (mode == QStringLiteral("form-end") && page->form()) {
      // The scroll range is known once the form has been laid out, so the jump to the bottom
      // waits; the form may be gone by then and is asked for again.
      QTimer::singleShot(300, page, [page] {
        if (!page->form()) return;
        if (auto* scroll = page->form()->findChild<QScrollArea*>())
          scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
      });
    }
  });
  if (!snapshot.isEmpty()) {
    // Late enough for the steps above, the last of which is due about 1100 ms after the start (800
    // + 300).
    QTimer::singleShot(2500, &window, [&window, snapshot] {
      window.grab().save(snapshot);
      QApplication::quit();
    });
  }
  const int code = app.exec();
  // Runs before main returns, while the temporary folder that support removes still exists.
  corvel::DbManager::resetForTesting();
  return code;
}
