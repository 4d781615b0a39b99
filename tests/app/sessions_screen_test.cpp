// The sessions screen inside the whole application: an owner signed in on real account files and
// a server on 127.0.0.1 that keeps the office's court and expert sessions.

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "corvel/app/app.h"
#include "corvel/app/startup.h"
#include "corvel/core/di/injection.h"
#include "corvel/core/navigation/pending_client.h"
#include "corvel/core/services/auth_storage_service.h"
#include "corvel/core/services/local_clients_with_cases_storage.h"
#include "corvel/features/auth/presentation/auth_cubit.h"
#include "corvel/features/cases/presentation/pages/cases_page.h"
#include "corvel/features/sessions/presentation/pages/sessions_page.h"
#include "corvel/features/workspace/presentation/workspace_screen.h"
#include "corvel/shared/models/user_model.h"
#include "desktop_workspace/src/contracts/workspace_action_exception.h"
#include "desktop_workspace/src/office_pages/office_records_design.h"
#include "desktop_workspace/src/workspace/desktop_workspace.h"
#include "desktop_workspace/src/workspace/desktop_workspace_app.h"
#include "desktop_workspace/src/workspace/transient_note.h"
#include "tests/sync/sync_fixture.h"

namespace corvel::testing {
namespace {

namespace dw = desktop_workspace;

QString sessionKeyOf(const Json& row, const char* key) {
  const Json* value = json::find(row, key);
  return value && !value->is_null() ? json::textForm(*value) : QString();
}

Json sessionsJson(const char* text) { return json::parse(std::string_view(text)).value(); }

template <typename Ready>
void waitFor(int line, Ready&& ready) {
  try {
    waitUntil(std::forward<Ready>(ready));
  } catch (...) {
    ADD_FAILURE() << "waited in vain at line " << line;
    throw;
  }
}

class SessionsScreenAppTest : public SyncTest {
 protected:
  void SetUp() override {
    SyncTest::SetUp();
    setupDependencies(registry_);
    setupDependencies(di::Registry::instance());
    const Json owner{{"id", 17}, {"name", "أحمد سالم"}, {"email", "owner@office.test"},
                     {"created_at", "2024-01-01T10:00:00Z"}, {"updated_at", "2024-02-01T10:00:00Z"},
                     {"user_type", "Owner"}};
    runSync(AuthStorageService::startSession(UserModel::fromJson(owner), QStringLiteral("sync-token"), false));
    AuthStorageService::saveDesktopProfile(owner);
    const QString due = QDate::currentDate().addDays(-1).toString(Qt::ISODate);
    Json sessions = sessionsJson(R"([{"id": 7, "session_title": "جلسة مرافعة", "case_id": 4, "case_title": "نزاع إيجار"}])");
    sessions[0]["session_date"] = due.toStdString();
    server_.handler = [sessions](const RecordedRequest& request) -> std::optional<CannedAnswer> {
      if (request.method == QLatin1String("GET") && request.path == QLatin1String("/api/sessions"))
        return CannedAnswer::json(200, Json{{"data", sessions}});
      if (request.method == QLatin1String("GET") && request.path == QLatin1String("/api/expert-sessions"))
        return CannedAnswer::json(200, sessionsJson(R"({"data": [{"id": 3, "case_id": 4, "title": "معاينة"}]})"));
      if (request.method != QLatin1String("GET")) return CannedAnswer::json(200, Json{{"success", true}});
      return std::nullopt;
    };
  }
  void TearDown() override {
    app_.reset();
    QCoreApplication::processEvents();
    SyncTest::TearDown();
  }

  SessionsPage* openSessions() {
    cubit_ = registry_.get<AuthCubit>();
    app_.reset(new CorvelApp(cubit_.get(), Startup::defaultPages(registry_)));
    app_->resize(1440, 900);
    app_->show();
    SessionUser user;
    user.id = QStringLiteral("17");
    user.name = QStringLiteral("أحمد سالم");
    user.userType = QStringLiteral("Owner");
    user.officeName = QStringLiteral("مكتب سالم");
    cubit_->signedIn(user);
    auto* screen = qobject_cast<WorkspaceScreen*>(app_->content());
    screen->root()->frame()->navigator().navigate(QStringLiteral("sessions"));
    SessionsPage* page = nullptr;
    waitFor(__LINE__, [&] {
      page = app_->findChild<SessionsPage*>();
      return page && !page->starting() && ids(page->board()).contains(QStringLiteral("expert-3"));
    });
    return page;
  }
  static QStringList ids(dw::OfficeRecordsDesign* board) {
    QStringList shown;
    if (const dw::RowList rows = board->model().rows())
      for (const Json& row : *rows) shown << sessionKeyOf(row, "id");
    return shown;
  }
  static Json rowOf(dw::OfficeRecordsDesign* board, const QString& id) {
    if (const dw::RowList rows = board->model().rows())
      for (const Json& row : *rows)
        if (sessionKeyOf(row, "id") == id) return row;
    return Json();
  }

  di::Registry registry_;
  std::shared_ptr<AuthCubit> cubit_;
  std::unique_ptr<CorvelApp> app_;
};

TEST_F(SessionsScreenAppTest, ADuePostponementIsPostedUnchangedAndBothListsReload) {
  SessionsPage* page = openSessions();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(ids(page->board()), (QStringList{"7", "expert-3"}));
  const dw::OfficeRecordsConfig config = page->boardConfig();
  ASSERT_TRUE(config.saveDecision && config.reload);
  const Json decision = sessionsJson(R"({"session_id": "7", "outcome_type": "postponed", "outcome": "تأجيل",
      "next_session_date": "2027-01-10T00:00:00.000", "next_session_title": "جلسة مرافعة", "requirements": "مذكرة"})");
  QFuture<void> saved = config.saveDecision(rowOf(page->board(), QStringLiteral("7")), decision);
  waitFor(__LINE__, [&] { return saved.isFinished(); });
  saved.waitForFinished();
  ASSERT_EQ(server_.requestsTo(QStringLiteral("/api/sessions/update/7")).size(), 1u);
  EXPECT_EQ(server_.requestsTo(QStringLiteral("/api/sessions/update/7")).front().json(), decision);

  // The decision panel asks the board to reload after a save: both lists are read again.
  const size_t court = server_.requestsTo(QStringLiteral("/api/sessions")).size();
  const size_t experts = server_.requestsTo(QStringLiteral("/api/expert-sessions")).size();
  config.reload();
  waitFor(__LINE__, [&] {
    return server_.requestsTo(QStringLiteral("/api/sessions")).size() > court &&
           server_.requestsTo(QStringLiteral("/api/expert-sessions")).size() > experts;
  });
}

}  // namespace
}  // namespace corvel::testing
