// Shows the cooperation page against a local server with a made-up platform, for a person to look
// at (not installed).
//   cooperation_preview [--scene services|detail|session|payment] [--size 1440x900] [--snapshot file.png]
// "session" is the session request form on its payment step; "payment" the payment dialog over a
// request's detail. With --snapshot the window is saved once it has settled, and the tool ends.

#include <QApplication>
#include <QComboBox>
#include <QListView>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "corvel/core/async/async_kit.h"
#include "corvel/core/database/db_manager.h"
#include "corvel/app/di/delegation_injection.h"
#include "corvel/core/di/service_registry.h"
#include "corvel/core/security/secure_store.h"
#include "corvel/core/services/auth_storage_service.h"
#include "corvel/core/utils/api_helper.h"
#include "corvel/features/delegation_note/presentation/pages/cooperation_page.h"
#include "corvel/features/delegation_note/presentation/pages/payment_dialog.h"
#include "desktop_workspace/src/design/theme.h"
#include "tests/network/network_fixture.h"

namespace dw = desktop_workspace;
using corvel::Json;

namespace {

// Wraps a payload in the success envelope that all the answers below share. The argument is taken
// by value and moved, so passing a temporary costs no copy.
Json ok(Json data) { return Json{{"success", true}, {"data", std::move(data)}}; }

// Registers one canned answer for each path. Request 40, court 4 and circuit 8 form a single
// thread through them: only request 40 has a detail and a payment answer, and only court 4 has
// departments. Changing one of the first two ids means changing the paths here and the numbers
// used in main().
void serve(corvel::testing::TestServer& server) {
  Json session{{"type", "session"}, {"label", "حضور جلسة"}, {"price", 350}, {"price_from", true}};
  Json board{{"active", 3}, {"completed", 12}, {"services", Json::array({session})}};
  board["config"] = Json{{"session_allow_other_court", true}, {"session_whatsapp_url", "wa.me/201000000000"}};
  server.onJson("GET", "/api/delegation/dashboard", 200, ok(board));
  Json rows = Json::array();
  const char* labels[] = {"قيد المراجعة", "مقبول", "بانتظار المحامي"};
  const char* colors[] = {"warning", "success", "info"};
  // Gives requests 40 to 42, the first with reference DL-2026-0040 and dated 2026-12-01. Each
  // takes a different label and colour, and only the first can be paid. The day is built by
  // putting a zero before one digit, which holds for up to nine rows.
  for (int i = 0; i < 3; ++i) {
    Json row{{"id", 40 + i}, {"reference_number", "DL-2026-00" + std::to_string(40 + i)}, {"service_label", "حضور جلسة"},
             {"status", "pending"}, {"client_status_key", i == 0 ? "pending" : "accepted"},
             {"client_status_label", labels[i]}, {"client_status_color", colors[i]},
             {"created_at", "2026-12-0" + std::to_string(i + 1) + "T10:00:00"}, {"session_date", "2026-12-17"},
             {"can_pay", i == 0}};
    rows.push_back(row);
  }
  server.onJson("GET", "/api/delegation/requests", 200, ok(Json{{"items", rows}}));
  // A copy of the first row, so the fields added below do not appear in the list, and the detail
  // starts from the same values the list shows.
  Json detail = rows[0];
  detail["total_fee"] = 350;
  detail["admin_notes"] = "تمت مراجعة البيانات، في انتظار الدفع.";
  detail["petition_url"] = "https://files.platform.corvel.example/p/40.pdf";
  detail["session"] = Json{{"court_name", "محكمة شمال القاهرة الابتدائية"}, {"department_name", "الدائرة 3 مدني"},
                           {"case_number", "1520"}, {"session_date", "2026-12-17"},
                           {"required_action", "حضور الجلسة وطلب أجل للاطلاع"}};
  // The steps differ in what they carry: the first has no note, and the current one has neither
  // note nor date, so the timeline is shown with such gaps as well.
  Json steps = Json::array();
  steps.push_back(Json{{"title", "تم استلام الطلب"}, {"date", "2026-12-01T10:00:00Z"}, {"state", "done"}});
  steps.push_back(Json{{"title", "مراجعة المنصة"}, {"note", "البيانات كاملة"}, {"date", "2026-12-02T09:00:00Z"}, {"state", "done"}});
  steps.push_back(Json{{"title", "الدفع"}, {"state", "current"}});
  detail["timeline"] = steps;
  server.onJson("GET", "/api/delegation/requests/40", 200, ok(detail));
  server.onJson("GET", "/api/delegation/notifications", 200, ok(Json{{"items", Json::array()}}));
  Json court{{"id", 4}, {"name", "محكمة شمال القاهرة الابتدائية"}};
  server.onJson("GET", "/api/delegation/courts", 200, ok(Json::array({court})));
  // The circuit sits on two weekdays and its fee has a fraction, which equals the amount in the
  // payment answer below.
  Json circuit{{"id", 8}, {"name", "الدائرة 3 مدني"}, {"working_days", Json::array({"sunday", "wednesday"})},
               {"session_period", "am"}, {"session_fee", 350.5}};
  server.onJson("GET", "/api/delegation/courts/4/departments", 200, ok(Json::array({circuit})));
  Json accounts = Json::array();
  accounts.push_back(Json{{"method", "vodafone_cash"}, {"value", "01000000000"}});
  accounts.push_back(Json{{"method", "instapay"}, {"value", "corvel@instapay"}});
  Json details{{"account_holder", "شركة كورفيل"}, {"instructions", "حوّل المبلغ ثم ارفع صورة الإيصال."}, {"accounts", accounts}};
  server.onJson("GET", "/api/delegation/payment-config", 200, ok(Json{{"mode", "manual"}, {"manual_details", details}}));
  // Offers three manual methods, while the accounts above cover two of them, so "fawry" comes
  // without an account value.
  Json info{{"amount", 350.5}, {"manual_methods", Json::array({"vodafone_cash", "instapay", "fawry"})},
            {"paymob_available", true}, {"manual_available", true}};
  server.onJson("GET", "/api/delegation/requests/40/payment", 200, ok(info));
}

// Reads "1440x900" as width and height. A missing value, or one that does not split into exactly
// two parts at the "x", gives 1440x900; a part that is not a number becomes 0.
QSize sizeFrom(const QStringList& args) {
  const int at = args.indexOf(QStringLiteral("--size"));
  if (at < 0 || at + 1 >= args.size()) return {1440, 900};
  const QStringList parts = args[at + 1].split(QLatin1Char('x'));
  return parts.size() == 2 ? QSize(parts[0].toInt(), parts[1].toInt()) : QSize(1440, 900);
}

// Picks the first entry of the first visible, filled box whose name starts with the prefix, then
// stops. A box whose list has not arrived has no entries and is passed over, so the caller can
// simply try again later.
void chooseFirst(QWidget* root, const QString& prefix) {
  for (QComboBox* box : root->findChildren<QComboBox*>()) {
    if (box->isVisible() && box->objectName().startsWith(prefix) && box->count() > 0) {
      box->setCurrentIndex(0);
      // setCurrentIndex() does not emit activated(), which Qt keeps for a user's choice, so it is
      // sent by hand.
      emit box->activated(0);
      return;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setLayoutDirection(Qt::RightToLeft);
  dw::installApplicationLook();
  const QStringList args = app.arguments();
  const int at = args.indexOf(QStringLiteral("--snapshot"));
  const QString snapshot = at >= 0 && at + 1 < args.size() ? args[at + 1] : QString();
  const int sceneAt = args.indexOf(QStringLiteral("--scene"));
  const QString scene = sceneAt >= 0 && sceneAt + 1 < args.size() ? args[sceneAt + 1] : QStringLiteral("services");

  corvel::testing::TempSupportDir support;
  corvel::testing::TestServer server;
  // Declared after the server and before the window, so at the end the window goes first, then the
  // manager, then the server.
  corvel::testing::LoopbackManager manager(server.port());
  corvel::DbManager::initGlobal();
  corvel::DbManager::initUser(QStringLiteral("preview@office.test"));
  corvel::setSecureStore(std::make_shared<corvel::testing::MemorySecureStore>());
  // Started without being waited for, so main() carries on with the set-up below.
  corvel::async::runDetached(corvel::AuthStorageService::startSession(std::nullopt, QStringLiteral("tok"), false));
  corvel::ApiHelper::setBaseUrlForTesting(server.baseUrl() + QStringLiteral("/api"));
  corvel::ApiHelper::setNetworkManagerForTesting(&manager);
  serve(server);
  // Being static, it can be used in the payment lambda without a capture, and it outlives the
  // window and the page that were given it.
  static corvel::di::Registry registry;
  corvel::setupDelegationDependencies(registry);

  // Both scenes need the list of requests, since the payment dialog is shown over an opened
  // request.
  const bool requests = scene == u"detail" || scene == u"payment";
  std::optional<corvel::CooperationForm> form;
  if (scene == u"session") form = corvel::CooperationForm::Session;
  // Created without a parent and handed to the unique_ptr below once filled. The scroll area takes
  // over the page and the shell's layout takes over the scroll area, so deleting the shell deletes
  // them all.
  auto* shell = new QWidget;
  dw::applyTheme(shell, dw::workspaceTheme());
  shell->setLayoutDirection(Qt::RightToLeft);
  auto* column = new QVBoxLayout(shell);
  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  auto* page = new corvel::CooperationPage(requests ? corvel::CooperationView::requests : corvel::CooperationView::services,
                                           form, registry);
  scroll->setWidget(page);
  column->addWidget(scroll);
  std::unique_ptr<QWidget> window(shell);
  window->resize(sizeFrom(args));
  window->show();

  if (requests) {
    // Waits for the list, then announces a click on its first row, which is request 40, the one
    // with a detail answer. Lists of that name that are not visible are left alone.
    QTimer::singleShot(500, page, [page] {
      for (QListView* list : page->findChildren<QListView*>(QStringLiteral("cooperation-requests-list")))
        if (list->isVisible()) emit list->clicked(list->model()->index(0, 0));
    });
  }
  if (scene == u"payment") {
    // Opens 400 ms after the click on the list, so the request's detail can be behind the dialog.
    // The 40 must match the payment path registered in serve().
    QTimer::singleShot(900, page, [page] { corvel::async::runDetached(corvel::showPaymentDialog(page, 40, registry)); });
  }
  if (scene == u"session") {
    // Court, then circuit, each once its list has arrived; then the payment step is brought into view.
    auto* steps = new QTimer(page);
    // Each tick tries again, because the circuits can be chosen only after the court's departments
    // have been fetched. Once the receipts widget exists, the payment step is there: the page is
    // scrolled to its end and the timer stops, so it no longer moves the view.
    QObject::connect(steps, &QTimer::timeout, page, [page, scroll, steps] {
      if (page->findChild<QWidget*>(QStringLiteral("session-receipts"))) {
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        steps->stop();
        return;
      }
      chooseFirst(page, QStringLiteral("court-null-"));
      // The 4 in the prefix is the court chosen on the line before, the only one the server lists.
      chooseFirst(page, QStringLiteral("dept-4-null"));
    });
    steps->start(200);
  }
  if (!snapshot.isEmpty()) {
    // The window pointer is captured by reference, which holds because it lives in main() past
    // exec(). The delay leaves the session timer about a dozen ticks to reach the payment step.
    QTimer::singleShot(2500, window.get(), [&window, snapshot, scene, page] {
      QWidget* shown = window.get();
      if (scene == u"payment") {
        // The dialog is a top-level window of its own, so grabbing the main window would not
        // include it; it is found by name among the visible ones. Its file name derives from the
        // given one: page.png leads to page-dialog.png.
        for (QWidget* top : QApplication::topLevelWidgets())
          if (top->objectName() == u"payment-dialog" && top->isVisible()) shown = top;
      }
      // The dialog alone is saved beside the window.
      if (shown != window.get()) shown->grab().save(QString(snapshot).replace(QStringLiteral(".png"), QStringLiteral("-dialog.png")));
      window->grab().save(snapshot);
      QApplication::quit();
    });
  }
  return app.exec();
}
