// Shows the legal writer over a small template server on 127.0.0.1, for a person to look at (not
// installed).
//   legal_writer_preview [categories|manual|preview] [--snapshot file.png] [--width W --height H]
// "preview" walks to a document filled from a client and a case, on a letterhead with the subject
// column; "manual" stops at the manual form with its placeholder sheet. The logo is drawn locally
// in place of a download.

#include <QApplication>
#include <QHostAddress>
#include <QHttpServer>
#include <QHttpServerResponse>
#include <QPainter>
#include <QPromise>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <QCoro/QCoroTask>
#include <QCoro/QCoroTimer>

#include "corvel/core/async/async_kit.h"
#include "corvel/core/database/db_manager.h"
#include "corvel/app/di/injection.h"
#include "corvel/core/di/service_registry.h"
#include "corvel/core/security/secure_store.h"
#include "corvel/core/services/auth_storage_service.h"
#include "corvel/core/utils/api_helper.h"
#include "corvel/core/utils/app_paths.h"
#include "corvel/core/utils/json_kit.h"
#include "corvel/features/legal_templates_writing/presentation/pages/legal_writer_page.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/workspace/workspace_host.h"
#include "tests/support/memory_secure_store.h"

namespace dw = desktop_workspace;
using corvel::Json;

namespace {

// The body must be zero-terminated UTF-8 text; QByteArray copies it up to the zero. The status is
// left at its default, 200.
QHttpServerResponse jsonAnswer(const char* body) {
  return QHttpServerResponse(QByteArrayLiteral("application/json"), QByteArray(body));
}

// The HTML sits inside a JSON string, so its quotes stay escaped even in a raw literal, and the
// text must remain on one line because JSON strings cannot hold a bare line break. The amounts and
// names are fixed, whatever values were filled in.
const char* kContent = R"({"data":{"content":"<p style=\"text-align:justify\">إنه في يوم الأحد الموافق 14/12/2026 الساعة 10 صباحاً، بناءً على طلب السيد/ سعيد عبد الرحمن محمود، المقيم في 12 شارع النيل - الجيزة، ومحله المختار مكتب الأستاذ/ سالم فهمي المحامي.</p><p>أنا محضر محكمة الجيزة الجزئية قد انتقلت وأعلنت:</p><p>السيد/ كمال عبد العزيز، المقيم في 5 شارع التحرير - الدقي.</p><p><b>وأنذرته</b> بضرورة سداد مبلغ 25000 جنيه قيمة الأجرة المتأخرة عن المدة من 1/1/2026 حتى 30/11/2026، وذلك خلال 15 يوماً من تاريخ هذا الإنذار، وإلا سيضطر الطالب لاتخاذ الإجراءات القانونية في القضية رقم 1452 لسنة 2025.</p><p>ولأجل العلم،،،</p>"}})";

// Drives the page's cubit through the steps a user would take, stopping where the mode says. The
// arguments are taken by value because the coroutine goes on after its caller has moved on, and
// the QPointer turns null if the page is deleted meanwhile.
QCoro::Task<void> walk(QPointer<corvel::LegalWriterPage> page, QString mode) {
  // Checks every 30 ms until the categories can be chosen, or until the page is gone.
  while (page && page->cubit()->state().status != corvel::LwStatus::categorySelection)
    co_await QCoro::sleepFor(std::chrono::milliseconds(30));
  if (!page || mode == QStringLiteral("categories")) co_return;
  corvel::LegalWriterCubit* cubit = page->cubit();
  // The steps must keep this order, as each takes the first item of a list the step before it
  // should have loaded. front() needs a non-empty list, so the server's answers must hold at least
  // one category, document, client and case.
  co_await cubit->selectCategory(cubit->state().categories.front());
  co_await cubit->selectDocument(cubit->state().documents.front());
  if (mode == QStringLiteral("manual")) {
    cubit->chooseManualInput();
    // The key is one of the variables served by pick-variant; a renamed variable there must be
    // renamed here.
    cubit->updateManualValue(QStringLiteral("amount"), QStringLiteral("25000"));
    co_return;
  }
  co_await cubit->chooseClientLinking();
  co_await cubit->selectClient(cubit->state().clients.front());
  // The one step of this path that is not awaited.
  cubit->selectClientCase(cubit->state().clientCases.front());
  co_await cubit->generateFromClient();
}

}  // namespace

// The order of the setup matters: the server listens first because its port goes into the base
// address, and the storage, services and session are ready before the page is created.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setLayoutDirection(Qt::RightToLeft);
  dw::installApplicationLook();
  const QStringList args = app.arguments();
  const QString mode = args.size() > 1 && !args[1].startsWith("--") ? args[1] : QStringLiteral("preview");
  auto value = [&args](const QString& name, const QString& fallback) {
    const int at = args.indexOf(name);
    return at >= 0 && at + 1 < args.size() ? args[at + 1] : fallback;
  };
  const QString snapshot = value("--snapshot", QString());

  // Runs on this thread's event loop, so it can answer only while a loop is running.
  QHttpServer server;
  server.route("/api/office_data/check", [] { return jsonAnswer(R"({"data":{"is_complete":true}})"); });
  server.route("/api/office_data", [] {
    return jsonAnswer(R"({"data":{"id":1,"name":"سالم فهمي","firm_name":"فهمي وشركاه للمحاماة",
      "address":"14 شارع قصر النيل - القاهرة","phone":"0223456789","poa_number":"1520 / 2024",
      "assistant_lawyers":"أ/ منى سعيد\nأ/ يوسف إبراهيم","logo":"https://office.example/logo.png"}})");
  });
  server.route("/api/legal-writer/categories", [] {
    return jsonAnswer(R"({"data":[{"id":1,"name":"إنذارات"},{"id":2,"name":"عقود"},{"id":3,"name":"صحف الدعاوى"},
      {"id":4,"name":"توكيلات"},{"id":5,"name":"مذكرات"}]})");
  });
  server.route("/api/legal-writer/documents", [] {
    return jsonAnswer(R"({"data":[{"id":11,"name":"إنذار بسداد الأجرة","description":"إنذار رسمي على يد محضر"}]})");
  });
  // Of the three variables only the tenant is required. The manual walk fills in the amount alone.
  server.route("/api/legal-writer/pick-variant", [] {
    return jsonAnswer(R"({"data":{"variant":{"id":7},"document":{"id":11,"name":"إنذار بسداد الأجرة"},
      "variables":[{"key":"tenant","label_ar":"اسم المستأجر","is_required":true},{"key":"amount","label_ar":"المبلغ"},
                   {"key":"period","label_ar":"المدة"}]}})");
  });
  server.route("/api/clients", [] { return jsonAnswer(R"({"data":[{"id":101,"name":"سعيد عبد الرحمن","phone":"01001234500"}]})"); });
  server.route("/api/getCompanyList", [] { return jsonAnswer(R"({"data":[]})"); });
  // The client_id is the id of the client served above, written as text. The walk takes the first
  // of that client's cases, so the two must stay in step.
  server.route("/api/cases", [] {
    return jsonAnswer(R"({"data":[{"id":31,"client_id":"101","title":"دعوى إخلاء","date":"1452","year":"2025"}]})");
  });
  // Supplies a value for the tenant only, not for the amount or the period.
  server.route("/api/legal-writer/smart-fill", [] { return jsonAnswer(R"({"data":{"values":{"tenant":"كمال"}}})"); });
  server.route("/api/legal-writer/render", [] { return jsonAnswer(kContent); });
  // No port is named, so the system picks a free one. Zero means that listening failed, and the
  // tool then aborts.
  const quint16 port = server.listen(QHostAddress::LocalHost);
  if (port == 0) qFatal("no port");

  // The office logo, drawn here instead of downloaded.
  dw::setImageLoader([](const QUrl&, int) {
    QImage logo(128, 128, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so it is filled before anything is drawn.
    logo.fill(QColor(0x34, 0x4D, 0x70));
    QPainter painter(&logo);
    painter.setPen(QColor(0xA7, 0x7D, 0x3B));
    painter.setFont(dw::textFont(56, QFont::Bold));
    painter.drawText(logo.rect(), Qt::AlignCenter, QStringLiteral("س"));
    // Painting ends before the image is handed on, so that no painter is still active on it.
    painter.end();
    QPromise<QImage> promise;
    promise.start();
    promise.addResult(logo);
    // Finished before the promise goes out of scope: destroying an unfinished one would cancel the
    // future that is returned.
    promise.finish();
    return promise.future();
  });

  // Removed with its contents when main returns. It is set as the support directory before the
  // databases are initialised, so that paths taken from there lead into it.
  QTemporaryDir support;
  corvel::app_paths::overrideSupportDir(support.path());
  corvel::configureDesktopDatabaseFactory();
  corvel::DbManager::initGlobal();
  corvel::DbManager::initUser(QStringLiteral("preview"));
  corvel::setupDependencies(corvel::di::Registry::instance());
  corvel::ApiHelper::setBaseUrlForTesting(QStringLiteral("http://127.0.0.1:%1/api").arg(port));
  // In place before the session starts, so that the secure store in use by then is the one in
  // memory.
  corvel::setSecureStore(std::make_shared<corvel::testing::MemorySecureStore>());
  // Waits for the coroutine to end, so the session has been started by the time the page is built.
  QCoro::waitFor(corvel::AuthStorageService::startSession(std::nullopt, QStringLiteral("preview-token"), false));

  QWidget window;
  window.setLayoutDirection(Qt::RightToLeft);
  dw::applyTheme(&window, dw::workspaceTheme());
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(26, 26, 26, 26);
  auto* page = new corvel::LegalWriterPage();
  layout->addWidget(page);
  window.resize(value("--width", "1440").toInt(), value("--height", "900").toInt());
  window.show();
  // Started without waiting: the walk advances as the event loop below runs.
  corvel::async::runDetached(walk(QPointer<corvel::LegalWriterPage>(page), mode));
  if (!snapshot.isEmpty()) {
    // A fixed delay that is not tied to the end of the walk, so it has to be longer than the walk
    // takes. Added steps may need a larger value.
    QTimer::singleShot(2500, &window, [&window, snapshot] {
      window.grab().save(snapshot);
      QApplication::quit();
    });
  }
  // The exit code is kept so that the databases can be reset after the loop ends and before the
  // temporary directory is removed.
  const int code = app.exec();
  corvel::DbManager::resetForTesting();
  return code;
}
