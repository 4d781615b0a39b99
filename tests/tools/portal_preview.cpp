// Shows the client portal over a made-up snapshot, or the office profile page against a local
// server with a made-up profile, for a person to look at (not installed).
//   portal_preview [--office] [--section cases|sessions|account] [--size 1280x800] [--snapshot file.png]
// With --snapshot the window is saved once it has settled, and the tool ends.

#include <QApplication>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "corvel/core/async/async_kit.h"
#include "corvel/core/database/db_manager.h"
#include "corvel/app/di/injection.h"
#include "corvel/core/di/service_registry.h"
#include "corvel/core/security/secure_store.h"
#include "corvel/core/services/auth_storage_service.h"
#include "corvel/core/utils/api_helper.h"
#include "corvel/features/auth/domain/session_user.h"
#include "corvel/features/client_portal/presentation/client_portal_screen.h"
#include "corvel/features/settings/presentation/office_profile_page.h"
#include "corvel/core/models/user_model.h"
#include "desktop_workspace/src/design/theme.h"
#include "tests/support/memory_secure_store.h"
#include "tests/support/temp_support_dir.h"
#include "tests/support/test_server.h"

namespace cp = corvel::client_portal;
namespace dw = desktop_workspace;

namespace {

// The portal's read answered from memory.
class MadeUpPortal final : public corvel::ClientPortalUseCases {
 public:
  // The base class gets no real source; load below answers without using one.
  MadeUpPortal() : ClientPortalUseCases(nullptr) {}
  // Reaches co_return without awaiting anything and always reports success, whatever mode is asked
  // for, so the portal is shown filled and never in an error state.
  QCoro::Task<corvel::ApiResult<cp::ClientPortalSnapshot>> load(corvel::ApiMode) const override {
    cp::ClientPortalSnapshot snapshot;
    snapshot.office.officeName = QStringLiteral("مكتب سالم للمحاماة والاستشارات القانونية");
    snapshot.office.lawyerName = QStringLiteral("أحمد سالم");
    snapshot.office.subtitle = QStringLiteral("محامٍ بالنقض والإدارية العليا");
    snapshot.office.mobile = QStringLiteral("01012345678");
    snapshot.office.email = QStringLiteral("office@salem-law.example");
    snapshot.office.address = QStringLiteral("١٢ شارع البطل أحمد عبد العزيز، المهندسين، الجيزة");
    snapshot.office.website = QStringLiteral("https://salem-law.example");
    const QStringList degrees = {QStringLiteral("الاستئناف"), QStringLiteral("أول درجة"), QStringLiteral("النقض")};
    for (int i = 0; i < 6; ++i) {
      cp::ClientCase item;
      item.title = QStringLiteral("دعوى تعويض رقم %1").arg(i + 1);
      item.caseNumber = QStringLiteral("%1/2025").arg(1200 + i);
      // Six cases over three degrees: each degree appears twice, in the order 0, 1, 2, 0, 1, 2.
      item.courtDegree = degrees[i % 3];
      item.court = QStringLiteral("محكمة جنوب القاهرة الابتدائية");
      item.chamber = QStringLiteral("الدائرة %1 مدني").arg(i + 3);
      item.judge = QStringLiteral("المستشار محمود عبد الحليم");
      item.clientCapacity = QStringLiteral("مدعٍ");
      item.opponent = QStringLiteral("شركة النيل للتأمين");
      // Starting at 10 here and at 20 below keeps the day at two digits: the next dates run from
      // 10 to 15 January and the previous ones from 20 to 25 November. The sessions further down
      // reuse 10 to 14, matching the first five cases.
      item.nextDate = QStringLiteral("2026-01-%1").arg(10 + i);
      item.previousDate = QStringLiteral("2025-11-%1").arg(20 + i);
      item.lastDecision = QStringLiteral("التأجيل لتقديم المستندات");
      item.status = QStringLiteral("متداولة");
      snapshot.cases << item;
    }
    for (int i = 0; i < 5; ++i) {
      cp::ClientSession session;
      // Index 1 is the expert session; the title here and the flag below test the same index and
      // have to change together.
      session.title = i == 1 ? QStringLiteral("جلسة خبير حسابي") : QStringLiteral("جلسة دعوى التعويض %1").arg(i + 1);
      session.date = QStringLiteral("2026-01-%1").arg(10 + i);
      session.time = QStringLiteral("10:30");
      session.isExpert = i == 1;
      // The session at index 2 keeps its default decision, which shows how a session without one
      // looks.
      if (i != 2) session.decision = QStringLiteral("للاطلاع والمذكرات");
      snapshot.sessions << session;
    }
    // Taken from the finished list, so the count shown cannot disagree with the cases.
    snapshot.casesCount = snapshot.cases.size();
    co_return corvel::ApiResult<cp::ClientPortalSnapshot>(corvel::Success<cp::ClientPortalSnapshot>{snapshot});
  }
};

// Reads a size such as 1024x768. A missing option, a missing value or a text that does not split
// into exactly two parts gives 1280 by 800; a part that is not a number becomes 0.
QSize sizeFrom(const QStringList& args) {
  const int at = args.indexOf(QStringLiteral("--size"));
  if (at < 0 || at + 1 >= args.size()) return {1280, 800};
  const QStringList parts = args[at + 1].split(QLatin1Char('x'));
  return parts.size() == 2 ? QSize(parts[0].toInt(), parts[1].toInt()) : QSize(1280, 800);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setLayoutDirection(Qt::RightToLeft);
  dw::installApplicationLook();
  const QStringList args = app.arguments();
  const int at = args.indexOf(QStringLiteral("--snapshot"));
  const QString snapshot = at >= 0 && at + 1 < args.size() ? args[at + 1] : QString();

  corvel::testing::TempSupportDir support;
  corvel::testing::TestServer server;
  // Declared after the application, the support directory and the server, so the window is
  // destroyed before them. Either branch below builds a widget by raw pointer and hands it over
  // here.
  std::unique_ptr<QWidget> window;
  // The office page reads through the real services, so this branch sets up databases, a secure
  // store, a session and a server answer before the page is built. The portal branch gets by with
  // its in-memory source.
  if (args.contains(QStringLiteral("--office"))) {
    corvel::DbManager::initGlobal();
    corvel::DbManager::initUser(QStringLiteral("preview@office.test"));
    corvel::setSecureStore(std::make_shared<corvel::testing::MemorySecureStore>());
    const corvel::Json stored{{"id", 17}, {"name", "أحمد سالم"}, {"email", "owner@salem-law.example"},
                              {"created_at", "2024-01-01T10:00:00Z"}, {"updated_at", "2024-02-01T10:00:00Z"},
                              {"user_type", "Owner"}};
    corvel::async::runDetached(
        corvel::AuthStorageService::startSession(corvel::UserModel::fromJson(stored), QStringLiteral("tok"), false));
    // The base ends in /api, which is why the answer below is registered under /api/office_data.
    corvel::ApiHelper::setBaseUrlForTesting(server.baseUrl() + QStringLiteral("/api"));
    // Registered before the page exists, so that its first request already finds the profile. The
    // fields sit inside a data object, as the reply's envelope.
    server.onJson("GET", "/api/office_data", 200,
                  corvel::Json{{"data",
                                {{"name", "مكتب سالم للمحاماة"},
                                 {"subtitle", "محامٍ بالنقض والإدارية العليا"},
                                 {"phone", "0233445566"},
                                 {"mobile", "01012345678"},
                                 {"address", "١٢ شارع البطل أحمد عبد العزيز، الجيزة"},
                                 {"assistant_lawyers", "منى عادل، كريم فتحي"},
                                 {"facebook_url", "https://facebook.example/salem"},
                                 {"logo", "https://files.salem-law.example/logo.png"}}}});
    // Static, so that it is destroyed after main's local objects; the page is given this registry
    // and must not outlive it.
    static corvel::di::Registry registry;
    corvel::setupDependencies(registry);
    auto* shell = new QWidget;
    dw::applyTheme(shell, dw::workspaceTheme());
    shell->setLayoutDirection(Qt::RightToLeft);
    auto* column = new QVBoxLayout(shell);
    // The catalog frame scrolls the page in the application; here a plain scroll area does.
    auto* scroll = new QScrollArea;
    // Lets the page follow the width of the view and scroll when it needs more height; without it
    // the page would keep its own size.
    scroll->setWidgetResizable(true);
    scroll->setWidget(new corvel::OfficeProfilePage([] {}, registry));
    column->addWidget(scroll);
    // Owning the shell is enough: the scroll area and the page are its descendants and are deleted
    // with it.
    window.reset(shell);
  } else {
    auto user = std::make_shared<corvel::SessionUser>();
    user->id = QStringLiteral("31");
    user->name = QStringLiteral("سارة فؤاد");
    user->userType = QStringLiteral("ClientIndividual");
    // The cubit is moved into the screen, so it must not be used here afterwards.
    auto cubit = std::make_unique<corvel::ClientPortalCubit>(std::make_shared<MadeUpPortal>());
    auto* screen = new corvel::ClientPortalScreen(user, std::move(cubit), {});
    const int section = args.indexOf(QStringLiteral("--section"));
    // The section is opened before the window is shown. An unknown name matches none of the tests
    // and leaves the screen at its starting section.
    if (section >= 0 && section + 1 < args.size()) {
      const QString name = args[section + 1];
      if (name == QLatin1String("cases")) screen->openSection(cp::Section::cases);
      if (name == QLatin1String("sessions")) screen->openSection(cp::Section::sessions);
      if (name == QLatin1String("account")) screen->openSection(cp::Section::account);
    }
    window.reset(screen);
  }
  window->resize(sizeFrom(args));
  window->show();
  if (!snapshot.isEmpty()) {
    // The window is captured by reference, which holds because main stays in exec until the quit
    // below, and the timer is bound to the widget itself. The delay gives the page time to load
    // and lay out before it is saved.
    QTimer::singleShot(1200, window.get(), [&window, snapshot] {
      window->grab().save(snapshot);
      QApplication::quit();
    });
  }
  return app.exec();
}
