// Shows the expert session form of a signed-in owner against a server on 127.0.0.1 that knows two
// clients with their cases, for a person to look at (not installed).
//   expert_form_preview [--snapshot file.png] [--width W --height H] [--edit] [--save]
// --edit opens the form on a stored expert session; --save presses save with the fields as they
// are (a new form then shows its checks). With --snapshot the window is saved once it has settled,
// and the tool ends.

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "corvel/core/database/db_manager.h"
#include "corvel/app/di/injection.h"
#include "corvel/core/di/service_registry.h"
#include "corvel/core/security/secure_store.h"
#include "corvel/core/services/auth_storage_service.h"
#include "corvel/core/utils/api_helper.h"
#include "corvel/features/sessions/presentation/pages/expert_session_form_page.h"
#include "corvel/core/models/user_model.h"
#include "desktop_workspace/src/design/theme.h"
#include "tests/support/async_test.h"
#include "tests/support/memory_secure_store.h"
#include "tests/support/temp_support_dir.h"
#include "tests/support/test_server.h"

using namespace corvel;
using namespace corvel::testing;
namespace dw = desktop_workspace;

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setLayoutDirection(Qt::RightToLeft);
  dw::installApplicationLook();
  const QStringList args = app.arguments();
  auto value = [&args](const QString& name, const QString& fallback) {
    const int at = args.indexOf(name);
    return at >= 0 && at + 1 < args.size() ? args[at + 1] : fallback;
  };
  const QString snapshot = value("--snapshot", QString());

  TempSupportDir support;
  DbManager::initGlobal();
  DbManager::initUser(QStringLiteral("preview@office.test"));
  setSecureStore(std::make_shared<MemorySecureStore>());
  TestServer server;
  ApiHelper::setBaseUrlForTesting(server.baseUrl() + QStringLiteral("/api"));
  server.onJson("GET", "/api/allClientsWithCases", 200,
                json::parse(std::string_view(R"({"data": [
      {"id": 7, "name": "منى السيد", "type": "فرد", "cases": [{"id": 40, "case_title": "دعوى فسخ عقد إيجار", "case_number": "1100", "case_year": "2026"}]},
      {"id": 8, "name": "شركة النيل للتجارة", "type": "شركة", "cases": []}]})"))
                    .value());
  const Json owner{{"id", 17}, {"name", "أحمد سالم"}, {"email", "owner@office.test"},
                   {"created_at", "2024-01-01T10:00:00Z"}, {"updated_at", "2024-02-01T10:00:00Z"},
                   {"user_type", "Owner"}};
  runSync(AuthStorageService::startSession(UserModel::fromJson(owner), QStringLiteral("preview-token"), false));
  setupDependencies(di::Registry::instance());

  std::optional<ExpertSession> session;
  if (args.contains(QStringLiteral("--edit"))) {
    session = ExpertSession::fromJson(json::parse(std::string_view(R"({"id": 14, "title": "معاينة العين المؤجرة",
        "date": "2026-12-20", "time": "10:30", "Mission": "معاينة العين وبيان حالتها وقت التسليم",
        "Requirements": "عقد الإيجار وإيصالات السداد", "case_id": 40, "case_title": "دعوى فسخ عقد إيجار",
        "case_number": "1100", "expert_name": "م. سامي عبد الحميد", "expert_place": "مكتب خبراء الجيزة",
        "expert_work_days": "الأحد والثلاثاء", "outgoing_number": "512", "outgoing_date": "2026-11-30"})"))
                                          .value());
  }

  QWidget window;
  window.setLayoutDirection(Qt::RightToLeft);
  dw::applyTheme(&window, dw::workspaceTheme());
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(24, 24, 24, 0);
  auto* form = new ExpertSessionFormPage(session, [](bool) {});
  layout->addWidget(form);
  window.resize(value("--width", "1440").toInt(), value("--height", "900").toInt());
  window.show();

  if (args.contains(QStringLiteral("--save"))) {
    QTimer::singleShot(900, form, [form] {
      if (auto* save = form->findChild<QPushButton*>(QStringLiteral("entry-form-save"))) save->click();
    });
  }
  if (!snapshot.isEmpty()) {
    QTimer::singleShot(2200, &window, [&window, snapshot] {
      window.grab().save(snapshot);
      QApplication::quit();
    });
  }
  const int result = app.exec();
  ApiHelper::setBaseUrlForTesting(std::nullopt);
  return result;
}
