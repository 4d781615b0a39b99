// Shows the cases screen of a signed-in owner against a server on 127.0.0.1 that keeps a dozen cases,
// for a person to look at (not installed).
//   cases_preview [--snapshot file.png] [--width W --height H] [--edit ID] [--select ID] [--scroll-to NAME]
// --edit opens the edit page of that case (two clients and an opponent); --select clicks the case
// on the board; --scroll-to scrolls the page down to the widget of that object name once it is
// shown (case-edit-clients: the edit page's parties). With --snapshot
// the window is saved once it has settled, and the tool ends.

#include <QApplication>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "corvel/core/database/db_manager.h"
#include "corvel/app/di/injection.h"
#include "corvel/core/di/service_registry.h"
#include "corvel/core/utils/api_helper.h"
#include "corvel/core/services/auth_storage_service.h"
#include "corvel/core/security/secure_store.h"
#include "corvel/features/cases/presentation/pages/cases_page.h"
#include "corvel/core/models/user_model.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/office_pages/office_records_design.h"
#include "desktop_workspace/src/office_pages/record_card_delegate.h"
#include "desktop_workspace/src/office_pages/record_list_model.h"
#include "tests/support/async_test.h"
#include "tests/support/memory_secure_store.h"
#include "tests/support/temp_support_dir.h"
#include "tests/support/test_server.h"

using namespace corvel;
using namespace corvel::testing;
namespace dw = desktop_workspace;

namespace {

// Builds twelve rows by cycling through the shorter arrays with the remainder of i. For i = 1: id
// 41, number 1107, the second court, chamber 3, the second client and a next date four days from
// today. Dates count from the current day, so they lie ahead whenever the tool runs. The titles
// are indexed directly, so the loop bound must not exceed their count.
Json officeCases() {
  const char* titles[] = {"دعوى فسخ عقد إيجار", "نفقة زوجية", "تعويض عن حادث", "ريع أرض زراعية",
                          "طرد للغصب",         "صحة توقيع",  "قسمة مال شائع", "إثبات علاقة عمل",
                          "جنحة شيك",          "رؤية صغير",  "استرداد حيازة", "إلغاء قرار إداري"};
  const char* clients[] = {"منى السيد", "أحمد عبد الله", "شركة النيل للتجارة", "سارة محمود"};
  const char* courts[] = {"محكمة الجيزة الابتدائية", "محكمة استئناف القاهرة", "محكمة الأسرة بالدقي"};
  const char* degrees[] = {"أول درجة", "استئناف", "تسوية", "نقض"};
  Json cases = Json::array();
  for (int i = 0; i < 12; ++i) {
    // The keys are spelled as the answer carries them and must stay so. "lawyer" holds a kind of
    // case here, not a person, and detailsOf() reads these same keys.
    Json row{{"id", 40 + i},
             {"case_title", titles[i]},
             {"case_namber", std::to_string(1100 + 7 * i)},
             {"year", "2026"},
             {"court", courts[i % 3]},
             {"champer", std::to_string(2 + i % 5)},
             {"client", clients[i % 4]},
             {"opponent", "خالد إبراهيم"},
             {"court_degree_type", degrees[i % 4]},
             {"lawyer", i % 3 == 1 ? "أسرة" : "مدني"},
             {"next_date", QDate::currentDate().addDays(3 + i).toString(Qt::ISODate).toStdString()}};
    cases.push_back(row);
  }
  return cases;
}

// Derives the details from the list row, so the two answers agree on title, court, degree and
// first client. The row is const, and reading a missing key from a const Json is not allowed, so a
// key read here must be present in officeCases().
Json detailsOf(const Json& row) {
  Json data = Json::object();
  // Some values sit under keys that do not suggest them: "date" carries the case number and
  // "court_type" repeats the row's "lawyer". The subject is simply the title again.
  data["case"] = Json{{"id", row["id"]},
                      {"title", row["case_title"]},
                      {"subject", row["case_title"]},
                      {"court_type", row["lawyer"]},
                      {"lawyer", row["lawyer"]},
                      {"court_degree_type", row["court_degree_type"]},
                      {"date", row["case_namber"]},
                      {"year", "2026"},
                      {"court", row["court"]},
                      {"champer", row["champer"]},
                      {"degree_date", "2026-03-09"},
                      {"details", "المستأجر امتنع عن سداد الأجرة منذ ستة أشهر."},
                      {"court_id", 12}};
  // The first client takes the name in the row, while the second is the same company for all
  // cases, so the edit page has two clients to lay out whichever case is opened.
  data["clients"] = Json::array({Json{{"id", 7}, {"name", row["client"]}, {"type", "فرد"}, {"role", "مدعية"}, {"fees", "15000"}},
                                 Json{{"id", 20}, {"name", "شركة النيل للتجارة والتوريدات"}, {"type", "شركة"},
                                      {"role", "مدعية"}, {"fees", "2500"}}});
  data["opponents"] = Json::array({Json{{"id", 3}, {"name", "خالد إبراهيم"}, {"role", "مدعى عليه"}}});
  return Json{{"data", data}};
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setLayoutDirection(Qt::RightToLeft);
  dw::installApplicationLook();
  const QStringList args = app.arguments();
  // Gives the argument after the name, or the fallback when the name is absent or last. The empty
  // fallbacks below serve as "not asked for" and are tested with isEmpty().
  auto value = [&args](const QString& name, const QString& fallback) {
    const int at = args.indexOf(name);
    return at >= 0 && at + 1 < args.size() ? args[at + 1] : fallback;
  };
  const QString snapshot = value("--snapshot", QString());
  const QString editId = value("--edit", QString());
  const QString selectId = value("--select", QString());
  const QString scrollTo = value("--scroll-to", QString());

  // Declared before the server, and therefore destroyed after it, since locals go in reverse
  // order.
  TempSupportDir support;
  DbManager::initGlobal();
  DbManager::initUser(QStringLiteral("preview@office.test"));
  // Put in place before the session is started further down, so that the session is kept in
  // memory.
  setSecureStore(std::make_shared<MemorySecureStore>());
  TestServer server;
  ApiHelper::setBaseUrlForTesting(server.baseUrl() + QStringLiteral("/api"));
  // The handler below holds this list by reference, so it has to live as long as the server can
  // still be asked.
  const Json cases = officeCases();
  // Answers two paths. For details the id arrives as text and is compared with each row's number
  // written out: id=43 finds the fourth row. An unknown id or another path yields nullopt, leaving
  // the request without an answer of this handler's making.
  server.handler = [&cases](const RecordedRequest& request) -> std::optional<CannedAnswer> {
    if (request.path == QLatin1String("/api/cases")) return CannedAnswer::json(200, Json{{"data", cases}});
    if (request.path == QLatin1String("/api/cases/details")) {
      const QString id = request.query.queryItemValue(QStringLiteral("id"));
      for (const Json& row : cases)
        if (QString::number(row["id"].get<int>()) == id) return CannedAnswer::json(200, detailsOf(row));
    }
    return std::nullopt;
  };
  const Json owner{{"id", 17}, {"name", "أحمد سالم"}, {"email", "owner@office.test"},
                   {"created_at", "2024-01-01T10:00:00Z"}, {"updated_at", "2024-02-01T10:00:00Z"},
                   {"user_type", "Owner"}};
  // The session comes first, then the owner's profile, then the dependencies, and only after these
  // is the page built.
  runSync(AuthStorageService::startSession(UserModel::fromJson(owner), QStringLiteral("preview-token"), false));
  AuthStorageService::saveDesktopProfile(owner);
  setupDependencies(di::Registry::instance());

  QWidget window;
  window.setLayoutDirection(Qt::RightToLeft);
  dw::applyTheme(&window, dw::workspaceTheme());
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(24, 24, 24, 0);
  auto* page = new CasesPage(false, std::nullopt);
  layout->addWidget(page);
  window.resize(value("--width", "1440").toInt(), value("--height", "900").toInt());
  window.show();

  // The delay gives the list time to arrive from the local server. The board is searched only
  // once, so a case that arrives later than this is not selected.
  QTimer::singleShot(900, page, [page, editId, selectId] {
    // The id is handed over as text, the form in which the board's records hold it as well,
    // although the server sends a number.
    if (!editId.isEmpty()) page->openEdit(Json{{"id", editId.toStdString()}});
    if (!selectId.isEmpty() && page->board()) {
      dw::OfficeRecordsDesign* board = page->board();
      const dw::RowList rows = board->model().rows();
      // The rows may be null, which the loop condition checks before they are dereferenced. The
      // list's order need not be that of the records, so rowIndex leads from the line shown to its
      // record.
      for (int row = 0; rows && row < board->listModel()->rowCount(); ++row) {
        const Json& record = (*rows)[board->listModel()->item(row).rowIndex];
        // A record without an id compares as an empty string and cannot match, because selectId is
        // not empty here. Reading the id as a string would throw if it were a number.
        if (record.value("id", Json("")).get<std::string>() == selectId.toStdString()) {
          board->listView()->setCurrentIndex(board->listModel()->index(row));
          // Changing the current index does not emit clicked(), so the signal is sent by hand to
          // set off what a user's click would.
          emit board->listView()->clicked(board->listModel()->index(row));
        }
      }
    }
  });
  if (!scrollTo.isEmpty()) {
    // Runs after the 900 ms step, so an edit page opened there can already be searched.
    QTimer::singleShot(2000, &window, [&window, scrollTo] {
      QWidget* target = window.findChild<QWidget*>(scrollTo);
      // Climbs from the target to the nearest scroll area around it and leaves 24 pixels above or
      // below. If no widget has the name, the target is null and the loop does not run.
      for (QWidget* up = target; up; up = up->parentWidget())
        if (auto* scroll = qobject_cast<QScrollArea*>(up)) {
          scroll->ensureWidgetVisible(target, 0, 24);
          break;
        }
    });
  }
  if (!snapshot.isEmpty()) {
    // Later than both timers above, so the picture shows the opened, selected or scrolled state.
    // The three delays have to keep this order.
    QTimer::singleShot(2600, &window, [&window, snapshot] {
      window.grab().save(snapshot);
      QApplication::quit();
    });
  }
  const int result = app.exec();
  // Takes the test address back while the server it points to still exists.
  ApiHelper::setBaseUrlForTesting(std::nullopt);
  return result;
}
