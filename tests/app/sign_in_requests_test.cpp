// A sign-in asks the server for each answer once: from the owner signing in until the home page
// has painted its day and month and the requests have stopped, no GET is repeated; also when the
// owner signs in on the sign-in screen, whose own reads (the account's information) come first.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QMap>
#include <QTest>
#include <algorithm>

#include "corvel/core/async/async_kit.h"
#include "corvel/features/auth/presentation/widgets/login_screen.h"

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

  // The GETs asked for more than once, as "path?query ×count" lines.
  QStringList repeatedGets() const {
    QMap<QString, int> gets;
    for (const RecordedRequest& request : server_.requests())
      if (request.method == QLatin1String("GET")) ++gets[request.path + QLatin1Char('?') + request.query.toString()];
    QStringList repeated;
    for (auto it = gets.constBegin(); it != gets.constEnd(); ++it)
      if (it.value() > 1) repeated << QStringLiteral("%1 ×%2").arg(it.key()).arg(it.value());
    return repeated;
  }

  desktop_workspace::HomePage* waitForHomeDayAndMonth() {
    desktop_workspace::HomePage* home = nullptr;
    waitAt(__LINE__, [&] {
      home = app_->findChild<desktop_workspace::HomePage*>();
      return home && home->daySnapshot() && home->monthSnapshot();
    });
    return home;
  }

  LoopbackManager loopback_{server_.port()};
};

TEST_F(SignInRequestsTest, NoAnswerIsFetchedTwiceUntilTheHomePageIsPainted) {
  server_.clearRequests();
  ASSERT_NE(signInOwner(), nullptr);
  desktop_workspace::HomePage* home = waitForHomeDayAndMonth();
  EXPECT_FALSE(home->daySnapshot()->entries.empty()) << "the seeded day has a session, a work and a report";
  waitForQuiet(600);

  const QString day = QStringLiteral("/api/events-by-date/") + QDate::currentDate().toString(Qt::ISODate);
  const auto requests = server_.requests();
  ASSERT_TRUE(std::any_of(requests.begin(), requests.end(), [&day](const RecordedRequest& request) { return request.path == day; }))
      << "the day was asked for at all";
  const QStringList repeated = repeatedGets();
  EXPECT_TRUE(repeated.isEmpty()) << repeated.join(QLatin1Char('\n')).toStdString();
}

// The sign-in itself reads the account's information, and the phone-number check that guards the
// home page reads it too when the account has no number stored: one request serves both.
TEST_F(SignInRequestsTest, SigningInOnTheSignInScreenAsksForTheAccountsInformationOnce) {
  server_.handler = [](const RecordedRequest& request) -> std::optional<CannedAnswer> {
    if (request.path == QLatin1String("/api/login"))
      return CannedAnswer::json(200, Json{{"success", true}, {"data", {{"token", "screen-token"}}}});
    if (request.path == QLatin1String("/api/user/info"))
      return CannedAnswer::json(200, Json{{"success", true},
                                          {"data", {{"type", "Owner"},
                                                    {"phone_number", "01001234567"},
                                                    {"officeData", {{"id", 17}, {"ownerName", "أحمد سالم"}, {"name", "مكتب سالم"}}}}}});
    return seededOfficeAnswer(request);
  };
  runSync(AuthStorageService::logout());
  cubit_ = registry_.get<AuthCubit>();
  app_.reset(new CorvelApp(cubit_.get(), Startup::defaultPages(registry_)));
  app_->resize(1440, 900);
  app_->show();
  async::runDetached(cubit_->start());
  LoginScreen* login = nullptr;
  waitAt(__LINE__, [&] { return (login = app_->findChild<LoginScreen*>()) && login->isVisible(); });
  server_.clearRequests();
  QTest::keyClicks(login->identifierField(), QStringLiteral("owner@office.test"));
  QTest::keyClicks(login->passwordField(), QStringLiteral("owner-password"));
  QTest::mouseClick(login->submitButton(), Qt::LeftButton);
  waitForHomeDayAndMonth();
  waitForQuiet(600);

  const auto requests = server_.requests();
  const auto asked = std::count_if(requests.begin(), requests.end(), [](const RecordedRequest& request) {
    return request.path == QLatin1String("/api/user/info");
  });
  EXPECT_EQ(asked, 1);
  const QStringList repeated = repeatedGets();
  EXPECT_TRUE(repeated.isEmpty()) << repeated.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace corvel::testing
