// The application's end while it is busy: a real process reads large case lists on the answer
// workers, writes on the account's worker and flushes its outbox, then quits the way main does.
// Run several times, quitting at different stages of the work: a thread left running races the
// destruction of the statics it uses.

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

TEST(QuitTest, EndsCleanlyWhileListsAreReadAndTheAccountWrites) {
  QRandomGenerator random(5);
  Json cases = Json::array();
  for (int id = 1; id <= kCases; ++id) cases.push_back(seeded::caseRow(random, id, QDate(2026, 12, 14)));
  TestServer server;
  server.on(QStringLiteral("GET"), QStringLiteral("/api/cases"), CannedAnswer::json(200, seeded_office::listAnswer(cases)));
  // The outbox's write stays unanswered while the agent quits.
  server.on(QStringLiteral("POST"), QStringLiteral("/api/cases"), CannedAnswer::json(201, Json{{"data", {{"id", 1}}}}, 60000));

  for (const int delayMs : {0, 50, 150, 300, 600}) {
    SCOPED_TRACE(::testing::Message() << "quit " << delayMs << " ms after the work began");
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
}

}  // namespace
}  // namespace corvel::testing
