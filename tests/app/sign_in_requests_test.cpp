// A sign-in asks the server for each answer once: from the owner signing in until the home page
// has painted its day and month and the requests have stopped, no GET is repeated.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QMap>

#include "desktop_workspace/src/home_page/home_page.h"
#include "tests/app/owner_workspace.h"
#include "tests/app/seeded_office.h"

namespace corvel::testing {
namespace {

class SignInRequestsTest : public OwnerWorkspaceTest {
 protected:
  void SetUp() override {
    OwnerWorkspaceTest::SetUp();
    serveSeededOffice(server_);
    ApiHelper::setNetworkManagerForTesting(&loopback_);
  }

  // Runs the event loop until no request has come in for `quietMs`.
  void waitForQuiet(int quietMs) {
    QElapsedTimer quiet;
    quiet.start();
    size_t seen = server_.requests().size();
    QElapsedTimer total;
    total.start();
    while (quiet.elapsed() < quietMs && total.elapsed() < 15000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      if (server_.requests().size() != seen) {
        seen = server_.requests().size();
        quiet.restart();
      }
    }
  }

  LoopbackManager loopback_{server_.port()};
};

TEST_F(SignInRequestsTest, NoAnswerIsFetchedTwiceUntilTheHomePageIsPainted) {
  server_.clearRequests();
  ASSERT_NE(signInOwner(), nullptr);
  desktop_workspace::HomePage* home = nullptr;
  waitAt(__LINE__, [&] {
    home = app_->findChild<desktop_workspace::HomePage*>();
    return home && home->daySnapshot() && home->monthSnapshot();
  });
  EXPECT_FALSE(home->daySnapshot()->entries.empty()) << "the seeded day has a session, a work and a report";
  waitForQuiet(600);

  QMap<QString, int> gets;
  for (const RecordedRequest& request : server_.requests())
    if (request.method == QLatin1String("GET")) ++gets[request.path + QLatin1Char('?') + request.query.toString()];
  ASSERT_TRUE(gets.contains(QStringLiteral("/api/events-by-date/") + QDate::currentDate().toString(Qt::ISODate) +
                            QLatin1Char('?')))
      << "the day was asked for at all";
  QStringList repeated;
  for (auto it = gets.constBegin(); it != gets.constEnd(); ++it)
    if (it.value() > 1) repeated << QStringLiteral("%1 ×%2").arg(it.key()).arg(it.value());
  EXPECT_TRUE(repeated.isEmpty()) << repeated.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace corvel::testing
