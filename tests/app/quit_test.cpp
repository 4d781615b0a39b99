// The application's end while it is busy: a real process reads large case lists on the answer
// workers, writes on the account's worker and flushes its outbox, then quits the way main does.
// Each test quits at another stage of the work: a thread left running races the destruction of the
// statics it uses.

#include <gtest/gtest.h>

#include <QDate>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "tests/app/seeded_office.h"
#include "tests/support/async_test.h"
#include "tests/support/test_server.h"
#include "tests/tools/seeded_records.h"

namespace corvel::testing {
namespace {

// Enough cases that reading the list takes a worker a good while.
constexpr int kCases = 5000;

// One agent per test, quitting the given number of milliseconds after its work began: each run
// takes a busy machine a while.
class QuitTest : public ::testing::TestWithParam<int> {
 protected:
  static void SetUpTestSuite() {
    QRandomGenerator random(5);
    Json rows = Json::array();
    for (int id = 1; id <= kCases; ++id) rows.push_back(seeded::caseRow(random, id, QDate(2026, 12, 14)));
    cases_ = new Json(seeded_office::listAnswer(rows));
  }
  static void TearDownTestSuite() {
    delete cases_;
    cases_ = nullptr;
  }

  static inline const Json* cases_ = nullptr;
};

TEST_P(QuitTest, EndsCleanlyWhileListsAreReadAndTheAccountWrites) {
  const int delayMs = GetParam();
  TestServer server;
  server.on(QStringLiteral("GET"), QStringLiteral("/api/cases"), CannedAnswer::json(200, *cases_));
  // The outbox's write stays unanswered while the agent quits.
  server.on(QStringLiteral("POST"), QStringLiteral("/api/cases"),
            CannedAnswer::json(201, Json{{"data", {{"id", 1}}}}, 60000));

  QTemporaryDir support;
  QProcess agent;
  agent.setProgram(QStringLiteral(CORVEL_QUIT_AGENT));
  agent.setArguments({support.path(), server.baseUrl() + QStringLiteral("/api"), QStringLiteral("3"),
                      QString::number(delayMs)});
  agent.setStandardOutputFile(QProcess::nullDevice());
  agent.start();
  ASSERT_TRUE(agent.waitForStarted(5000));
  waitUntil([&] { return agent.state() == QProcess::NotRunning; }, 90000);
  const QString errors = QString::fromLocal8Bit(agent.readAllStandardError());
  EXPECT_EQ(agent.exitStatus(), QProcess::NormalExit) << errors.toStdString();
  EXPECT_EQ(agent.exitCode(), 0) << errors.toStdString();
  EXPECT_FALSE(errors.contains(QRegularExpression(QStringLiteral("quit_agent (warning|critical|fatal):"))))
      << errors.left(2000).toStdString();
}

INSTANTIATE_TEST_SUITE_P(QuitAfter, QuitTest, ::testing::Values(0, 50, 150, 300, 600),
                         [](const ::testing::TestParamInfo<int>& info) { return std::to_string(info.param) + "ms"; });

}  // namespace
}  // namespace corvel::testing
