// A full sign-in and the opening of each records screen over an office whose lists are large:
// no answer over 64 KB may be parsed, and no statement may read or write more than 100 rows, on the
// GUI thread on the way.
#include <gtest/gtest.h>

#include "corvel/core/database/db_manager.h"
#include "corvel/core/database/sql.h"
#include "corvel/features/sessions/data/repositories/expert_sessions_repository.h"
#include "corvel/features/workspace/presentation/workspace_screen.h"
#include "corvel/shared/widgets/records_board_page.h"
#include "desktop_workspace/src/workspace/desktop_workspace.h"
#include "desktop_workspace/src/workspace/desktop_workspace_app.h"
#include "tests/app/owner_workspace.h"
#include "tests/support/gui_thread_watch.h"
#include "tests/support/screen_walk.h"
#include "tests/tools/large_office.h"

namespace corvel::testing {
namespace {

// The length of the text stored under the key; 0 when there is none.
qint64 storedBytes(const QString& key) {
  const auto length = sql::scalar(DbManager::globalDb(),
                                  QStringLiteral("SELECT length(CAST(value AS BLOB)) FROM local_key_values WHERE kv_key = ?"), {key});
  return length ? length->toLongLong() : 0;
}

class LargeAnswersTest : public OwnerWorkspaceTest {
 protected:
  void SetUp() override {
    OwnerWorkspaceTest::SetUp();
    server_.handler = [this](const RecordedRequest& request) -> std::optional<CannedAnswer> {
      return answers_.answer(request);
    };
    ApiHelper::setNetworkManagerForTesting(&loopback_);
  }

  // Opens the screen and waits until its opening has ended. A records board starts from an empty
  // list and shows no spinner while its first list is on the way, so that is waited for as such: the
  // screen has asked for its list (`path`, when it has one) and a list or a failure reached the board.
  // Generous: on a loaded machine the stores of the screens opened before queue up on the account's
  // worker, which runs at a lower priority.
  static constexpr int kLoadedMachineMs = 60000;

  void openAndSettle(desktop_workspace::DesktopWorkspace* frame, const QString& id, const char* path) {
    openScreen(frame, id, kLoadedMachineMs);
    if (path) waitUntil([&] { return !server_.requestsTo(QString::fromLatin1(path)).empty(); }, kLoadedMachineMs);
    waitUntil(
        [&] {
          for (const RecordsBoardPage* page : frame->window()->findChildren<RecordsBoardPage*>())
            if (page->isVisible() && !page->hasRows()) return false;
          return !showsWorkInProgress(frame->window());
        },
        kLoadedMachineMs);
  }

  // Enough cases that the cases, sessions, works, reports, employees, notifications, expert sessions,
  // reminders and activity log answers are each over 64 KB.
  LargeOfficeAnswers answers_{300, QDate::currentDate()};
  LoopbackManager loopback_{server_.port()};
};

TEST_F(LargeAnswersTest, SignInAndEveryRecordsScreenLeaveLargeParsesAndStatementsOffTheGuiThread) {
  for (const char* path : {"/cases", "/sessions", "/administrative-orders", "/court_officer_reports", "/employees",
                           "/notifications", "/expert-sessions", "/reminders", "/owner/activity-logs"})
    ASSERT_GT(answers_.listBytes(QString::fromLatin1(path)), gui_thread_guard::kLargeTextBytes) << path;
  GuiThreadWatch watch;

  WorkspaceScreen* screen = signInOwner();
  ASSERT_NE(screen, nullptr);
  desktop_workspace::DesktopWorkspace* frame = screen->root()->frame();
  openScreen(frame, QStringLiteral("home"));
  EXPECT_TRUE(watch.parses().empty()) << "at sign-in: " << watch.describe();
  EXPECT_TRUE(watch.statements().empty()) << "at sign-in: " << watch.describe();

  // Twice: the second opening reads back what the first one stored.
  struct Screen {
    const char* id;
    const char* list;  // the large list it asks for, or none
  };
  const Screen screens[] = {{"cases", "/api/cases"},
                            {"sessions", "/api/sessions"},
                            {"clients", nullptr},
                            {"opponents", nullptr},
                            {"tasks", "/api/administrative-orders"},
                            {"reports", "/api/court_officer_reports"},
                            {"employees", "/api/employees"},
                            {"notifications", "/api/notifications"},
                            {"reminders", "/api/reminders"},
                            {"agenda", nullptr},
                            {"worksheet", nullptr},
                            {"home", nullptr},
                            {"activity", "/api/owner/activity-logs"}};
  for (int round = 1; round <= 2; ++round) {
    for (const Screen& opened : screens) {
      const QString id = QString::fromLatin1(opened.id);
      SCOPED_TRACE(id.toStdString() + " #" + std::to_string(round));
      const std::size_t before = watch.total();
      ASSERT_NO_THROW(openAndSettle(frame, id, opened.list));
      // The expert sessions join the court ones after the spinner has gone, and are stored only
      // while the screen is open: the second opening must find them stored.
      if (id == QStringLiteral("sessions") && round == 1)
        ASSERT_NO_THROW(waitUntil([] { return storedBytes(ExpertSessionsRepository::cacheKey()) > gui_thread_guard::kLargeTextBytes; },
                                  kLoadedMachineMs))
            << "the expert sessions were not stored";
      EXPECT_EQ(watch.total(), before) << watch.describe();
    }
  }
  // The large lists did come through the client.
  for (const char* path : {"/api/cases", "/api/sessions", "/api/administrative-orders", "/api/court_officer_reports",
                           "/api/employees", "/api/notifications", "/api/reminders", "/api/expert-sessions",
                           "/api/owner/activity-logs"})
    EXPECT_FALSE(server_.requestsTo(QString::fromLatin1(path)).empty()) << path;
}

}  // namespace
}  // namespace corvel::testing
