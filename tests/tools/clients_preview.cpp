// Shows the clients screen over a small office served from 127.0.0.1, for a person to look at (not
// installed).
//   clients_preview [board|client|individual|company|refused] [--snapshot file.png] [--width W --height H]
// "board" is the list, "client" the list with its first client open, "individual" the natural
// client form filled for an edit, "company" the empty company form, "refused" the list with two
// clients added offline, one of them refused by the server and open. With --snapshot the window is
// saved once drawn, and the tool ends.

#include <QApplication>
#include <QHostAddress>
#include <QHttpServer>
#include <QHttpServerResponse>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <QCoro/QCoroTask>

#include "corvel/core/database/db_manager.h"
#include "corvel/core/database/models/client_collection.h"
#include "corvel/core/database/sql.h"
#include "corvel/core/services/data_sync_service.h"
#include "corvel/core/services/outbox_service.h"
#include "corvel/core/utils/clock.h"
#include "corvel/core/security/secure_store.h"
#include "corvel/core/services/auth_storage_service.h"
#include "corvel/app/di/injection.h"
#include "corvel/core/di/service_registry.h"
#include "corvel/core/utils/api_helper.h"
#include "corvel/core/utils/app_paths.h"
#include "corvel/core/utils/json_kit.h"
#include "corvel/features/clients/presentation/pages/clients_page.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/office_pages/office_records_design.h"
#include "desktop_workspace/src/workspace/records_memory_scope.h"
#include "tests/support/memory_secure_store.h"

namespace dw = desktop_workspace;
using corvel::Json;

namespace {

// dump() leaves Arabic letters as UTF-8 rather than escaping them, so the string's bytes can go
// out as they are.
QHttpServerResponse jsonAnswer(const Json& body) {
  return QHttpServerResponse(QByteArrayLiteral("application/json"), QByteArray::fromStdString(body.dump()));
}

// Ten people whose numbers derive from i. For i = 1: id 102, phone 01001234501, national id
// 29901011234561, one case in total and one active. Where i divides by three the phone is empty,
// so the list also shows people without one. Active cases never exceed the total, since an odd i
// leaves a remainder of 1 or 3 by four.
Json people() {
  const char* names[] = {"أحمد علي حسن", "منى سعيد فؤاد", "يوسف إبراهيم", "ليلى عبد الله", "عمر جمال الدين",
                         "هدى مصطفى",    "خالد الشريف",   "نور محمود",    "سارة عادل",     "إبراهيم فتحي"};
  Json list = Json::array();
  for (int i = 0; i < 10; ++i) {
    Json person = Json::object();
    person["id"] = 101 + i;
    person["name"] = names[i];
    person["phone"] = i % 3 ? "0100" + std::to_string(1234500 + i) : "";
    person["nationalId"] = "2990101" + std::to_string(1234560 + i);
    person["totalCases"] = i % 4;
    person["activeCases"] = i % 2;
    list.push_back(person);
  }
  return list;
}

// Ids start at 201, clear of the people's 101 to 110. The keys differ from those in people(): a
// company's name comes under "company_name", a person's under "name".
Json companies() {
  const char* names[] = {"شركة النور للتجارة", "مؤسسة الأمل", "شركة الدلتا للمقاولات"};
  Json list = Json::array();
  for (int i = 0; i < 3; ++i) {
    Json company = Json::object();
    company["id"] = 201 + i;
    company["company_name"] = names[i];
    company["phone"] = "0223" + std::to_string(456780 + i);
    company["commercial_registration_number"] = std::to_string(88120 + i);
    list.push_back(company);
  }
  return list;
}

// One fixed answer whichever client is asked for. Its name and national id are those of person
// 101, the first in people(), so only that client's details agree with the list.
Json details() {
  return Json::parse(R"({"data": {
    "info": {"name": "أحمد علي حسن", "national_id": "29901011234560", "nationality": "مصري", "gender": "ذكر",
             "birth_date": "1985-03-02T00:00:00Z", "job": "مهندس", "company": "شركة الدلتا",
             "phones": [{"phone": "01001234500", "type": "موبايل"}, {"phone": "01001234599", "type": "واتساب"}],
             "addresses": [{"address": "12 شارع النيل، الجيزة", "type": "منزل"}], "notes": "يفضّل التواصل مساءً"},
    "poa": [{"type": "عام", "poa_number": "1520", "poa_year": "2023", "file_reference_letter": "أ",
             "authentication_office": "توثيق الجيزة", "poa_attribute": "بشخصه"}],
    "cases": [], "documents": []}})");
}

// Two clients added without a connection, as the application keeps them: one still waits, the
// server refused the other.
QString addOfflineClients() {
  // The temporary id returned by the outbox becomes the row's serverId. This shared id ties the
  // stored client to its waiting request and is what the code below uses to find the refused one.
  const auto add = [](const QString& name) {
    const QString tempId = corvel::OutboxService::enqueue(QStringLiteral("/createClientIndividual"),
                                                          QStringLiteral("client"), Json{{"name", name.toStdString()}});
    corvel::ClientCollection row;
    row.serverId = tempId;
    row.name = name;
    Json map = row.toMap();
    // The status is written into the map after toMap(), just before the insert, so the stored row
    // says "pending".
    map["sync_status"] = "pending";
    corvel::sql::insert(corvel::DbManager::ensureUserDb(), QStringLiteral("clients"), map);
    return tempId;
  };
  add(QStringLiteral("مريم حسين"));
  const QString refused = add(QStringLiteral("آدم فاروق"));
  // Both clients come back from unsynced(), so the other one is skipped by its temporary id and
  // keeps waiting.
  for (const corvel::PendingMutation& entry : corvel::OutboxService::unsynced(QStringLiteral("client"))) {
    if (entry.tempServerId != refused) continue;
    // The time passed lies a hundred years ahead, so it cannot come round while the window is
    // open.
    corvel::OutboxService::markFailed(entry.id, QStringLiteral("الرقم القومي مسجل لموكل آخر"),
                                      corvel::OutboxService::timestamp(corvel::appClock().now().addYears(100)));
  }
  // The outbox entry was marked by its own id; this second call goes by kind and temporary id. The
  // id is then returned so that main() can open that record.
  corvel::DataSyncService::markRefused(QStringLiteral("client"), refused);
  return refused;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setLayoutDirection(Qt::RightToLeft);
  dw::installApplicationLook();
  const QStringList args = app.arguments();
  // The mode counts only as the first argument; when that begins with "--", the board is shown.
  const QString mode = args.size() > 1 && !args[1].startsWith("--") ? args[1] : QStringLiteral("board");
  auto value = [&args](const QString& name, const QString& fallback) {
    const int at = args.indexOf(name);
    return at >= 0 && at + 1 < args.size() ? args[at + 1] : fallback;
  };
  const QString snapshot = value("--snapshot", QString());

  QHttpServer server;
  // The handlers take no request, so query parameters have no influence on what they answer.
  server.route("/api/clients", [] { return jsonAnswer(Json{{"data", people()}}); });
  server.route("/api/getCompanyList", [] { return jsonAnswer(Json{{"data", companies()}}); });
  server.route("/api/clients/info", [] { return jsonAnswer(details()); });
  // No port is given, so the system picks a free one, and the base address further down is built
  // from it. Zero means that listening failed, and the tool stops there.
  const quint16 port = server.listen(QHostAddress::LocalHost);
  if (port == 0) qFatal("no port");

  QTemporaryDir support;
  // Overridden before the databases are initialised, so that they are made in the temporary
  // directory, which is removed when main() ends.
  corvel::app_paths::overrideSupportDir(support.path());
  corvel::configureDesktopDatabaseFactory();
  corvel::DbManager::initGlobal();
  corvel::DbManager::initUser(QStringLiteral("preview"));
  corvel::setupDependencies(corvel::di::Registry::instance());
  corvel::ApiHelper::setBaseUrlForTesting(QStringLiteral("http://127.0.0.1:%1/api").arg(port));
  // A session of a made-up office kept in memory: the company list is read only when signed in.
  corvel::setSecureStore(std::make_shared<corvel::testing::MemorySecureStore>());
  // Waits in a nested event loop until the session has started, so the page below is built when
  // already signed in.
  QCoro::waitFor(corvel::AuthStorageService::startSession(std::nullopt, QStringLiteral("preview-token"), false));

  QWidget window;
  window.setLayoutDirection(Qt::RightToLeft);
  dw::applyTheme(&window, dw::workspaceTheme());
  // The window is its parent and deletes it, so no pointer is kept.
  new dw::RecordsMemoryScope(std::make_shared<dw::PageMemory>(), &window);
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  // Only the company form can be named at construction here; the filled form for a person is
  // opened later through openEdit().
  const std::optional<corvel::ClientForm> form =
      mode == QStringLiteral("company") ? std::optional(corvel::ClientForm::company) : std::nullopt;
  std::optional<QString> target;
  // The clients are added after initUser(), since they are inserted into the user's database, and
  // before the page exists, so that its target already has a record behind it.
  if (mode == QStringLiteral("refused")) target = QStringLiteral("record:individual-") + addOfflineClients();
  auto* page = new corvel::ClientsPage(form, target);
  layout->addWidget(page);
  window.resize(value("--width", "1440").toInt(), value("--height", "900").toInt());
  window.show();
  corvel::ResourcePermissions rights;
  rights.canView = rights.canAdd = rights.canEdit = true;
  rights.deleteMode = corvel::ResourcePermissions::kDirect;
  // The rights are set before the edit is opened, in the same step. Id 101 is the person whose
  // details the server holds, so the filled form matches the list.
  QTimer::singleShot(400, page, [page, rights, mode] {
    page->setPermissions(rights);
    if (mode == QStringLiteral("individual")) {
      page->openEdit(Json{{"id", "101"}, {"name", "أحمد علي حسن"}, {"record_type", "individual"}});
    }
  });
  if (mode == QStringLiteral("refused")) {
    // The list and the open record stand below the board's header: scrolled to them.
    QTimer::singleShot(1500, page, [page] {
      dw::OfficeRecordsDesign* board = page->board();
      auto* scroll = board ? board->findChild<QScrollArea*>() : nullptr;
      if (!scroll) return;
      // Maps the slot's top edge into the coordinates of the scrolled content, where it equals a
      // scroll position, and stops 16 pixels short: a slot at 600 scrolls to 584. The scroll bar
      // clamps values outside its range.
      scroll->verticalScrollBar()->setValue(board->detailSlot()->mapTo(scroll->widget(), QPoint(0, 0)).y() - 16);
    });
  }
  if (!snapshot.isEmpty()) {
    // Comes after the 400 ms and 1500 ms steps, so the form or the scrolled list is in the
    // picture.
    QTimer::singleShot(2500, &window, [&window, snapshot] {
      window.grab().save(snapshot);
      QApplication::quit();
    });
  }
  const int code = app.exec();
  // Called while the temporary directory still exists; that goes only when main()'s locals are
  // destroyed.
  corvel::DbManager::resetForTesting();
  return code;
}
