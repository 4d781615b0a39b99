// Kill and reload: a real device process queues writes and flushes them against the test server,
// dies by SIGKILL at a named step, and a fresh process flushes again from the files it left.

#include <gtest/gtest.h>
#include <signal.h>

#include <QProcess>

#include "tests/sync/sync_fixture.h"

namespace corvel {
namespace {

using testing::RecordedRequest;
using testing::RecordServer;
using testing::SyncTest;

// Each case starts a separate agent process to queue writes and then to flush them, has it die in
// one of the two phases, and judges the outcome by what one more, undisturbed flush leaves in the
// account and on the server. A Kill value decides who causes the death: the agent itself, told by
// its arguments when to stop, or the test, which sends the signal from the server's callback. The
// account is reopened in this process only after the last agent run is over.
enum class Kill { none, afterEnqueue, claimed, serverApplied, beforeCommit, beforeFileCleanup, beforePurge };

struct Script {
  const char* name;
  Kill kill;
  int nth;          // the n-th write (or step) at which the device dies
  bool honoursKeys; // whether the server applies a key once
};

// GoogleTest finds this by argument-dependent lookup and prints the name in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const Script& script, std::ostream* out) { *out << script.name; }

// Gives nullptr where the flush is not to stop by itself; for serverApplied the caller then passes
// a bare "flush" and the signal comes from the test.
const char* stepArgument(Kill kill) {
  switch (kill) {
    case Kill::claimed:
      return "claimed";
    case Kill::beforeCommit:
      return "beforeCommit";
    case Kill::beforeFileCleanup:
      return "beforeFileCleanup";
    case Kill::beforePurge:
      return "beforePurge";
    default:
      return nullptr;
  }
}

class CrashTest : public SyncTest, public ::testing::WithParamInterface<Script> {
 protected:
  // Runs the device to its end (or death) while the test server keeps answering.
  bool runDevice(QStringList args) {
    // Every run gets the same folder and server, so each process finds the files the one before it
    // left.
    device_.setProgram(QStringLiteral(CORVEL_CRASH_AGENT));
    device_.setArguments(QStringList{support_.path(), server_.baseUrl() + QStringLiteral("/api")} + args);
    device_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    device_.setStandardOutputFile(QProcess::nullDevice());
    device_.start();
    if (!device_.waitForStarted(5000)) return false;
    testing::waitUntil([&] { return device_.state() == QProcess::NotRunning; }, 30000);
    // A killed process reports CrashExit and so gives false here, but so does an agent that ends
    // with a nonzero code; killed() tells the two apart.
    return device_.exitStatus() == QProcess::NormalExit && device_.exitCode() == 0;
  }
  bool killed() const { return device_.exitStatus() == QProcess::CrashExit; }

  // Opens the device's account afresh in this process.
  static void reopenDeviceAccount() {
    DbManager::closeUser();
    DbManager::initUser(QStringLiteral("crash@office.test"));
  }

  QProcess device_;
};

TEST_P(CrashTest, EveryWriteIsOpenOrDoneWithAllItsEffects) {
  const Script script = GetParam();
  RecordServer records(server_, script.honoursKeys);
  int applied = 0;
  if (script.kill == Kill::serverApplied) {
    records.afterApply = [&](const RecordedRequest&) {
      // The process id is read at the moment of the signal, so it is that of the run then going.
      // With nth 3 the first two applied writes pass and the third kills.
      if (++applied == script.nth) ::kill(device_.processId(), SIGKILL);
    };
  }

  // Queue the writes (the device may die after one of them).
  const bool queuedAll = runDevice({QStringLiteral("enqueue"), script.kill == Kill::afterEnqueue
                                                                    ? QString::number(script.nth)
                                                                    : QStringLiteral("0")});
  // A device that dies after its n-th write has queued n of them; one that is told "0" queues all
  // 3.
  const int writes = script.kill == Kill::afterEnqueue ? script.nth : 3;
  ASSERT_EQ(queuedAll, script.kill != Kill::afterEnqueue);

  // Flush, dying at the step.
  if (script.kill != Kill::afterEnqueue) {
    QStringList args{QStringLiteral("flush")};
    if (const char* step = stepArgument(script.kill)) args << QLatin1String(step) << QString::number(script.nth);
    runDevice(args);
    // Without this check a step that is never reached would turn the case into an ordinary flush
    // that passes.
    ASSERT_TRUE(killed()) << "the device never reached the step";
  }

  // Reload: a fresh process flushes again from the files.
  records.afterApply = nullptr;
  ASSERT_TRUE(runDevice({QStringLiteral("flush")}));

  reopenDeviceAccount();
  EXPECT_TRUE(entries().empty()) << entries().size() << " entries left";
  // One key for each write: a write sent again under a new key would give, say, 4 keys for 3
  // writes.
  EXPECT_EQ(records.keys().size(), writes);
  for (const QByteArray& key : records.keys()) {
    if (script.honoursKeys) {
      EXPECT_EQ(records.applied(key), 1) << key.toStdString();
    } else {
      // A server that ignores keys applies a repeated request again, so only a lost write can be
      // ruled out here.
      EXPECT_GE(records.applied(key), 1) << key.toStdString();
    }
  }
  for (const char* column : {"SELECT server_id FROM cases", "SELECT server_id FROM sessions", "SELECT case_id FROM sessions"}) {
    for (const Json& row : sql::select(db(), QLatin1String(column)))
      EXPECT_FALSE(json::textForm(row.begin().value()).startsWith(QLatin1String("tmp_"))) << column;
  }
  for (const RecordedRequest& request : server_.requests()) {
    // The document upload is a form and the other requests are JSON. A request without a case_id
    // gives an empty string, which passes.
    const QByteArray caseId = request.path == QLatin1String("/api/add/case_doc") ? testing::formField(request.body, "case_id")
                                                                                    : QByteArray(request.json().value("case_id", "").c_str());
    EXPECT_FALSE(caseId.startsWith("tmp_")) << request.path.toStdString();
  }
  EXPECT_TRUE(outboxFiles().isEmpty()) << outboxFiles().join(QLatin1Char(' ')).toStdString();
}

std::vector<Script> scripts() {
  const Script shapes[] = {
      {"afterEnqueue1", Kill::afterEnqueue, 1, true},
      {"afterEnqueue3", Kill::afterEnqueue, 3, true},
      {"claimed1", Kill::claimed, 1, true},
      {"claimed3", Kill::claimed, 3, true},
      {"serverApplied1", Kill::serverApplied, 1, true},
      {"serverApplied3", Kill::serverApplied, 3, true},
      {"beforeCommit1", Kill::beforeCommit, 1, true},
      {"beforeCommit2", Kill::beforeCommit, 2, true},
      {"beforeFileCleanup3", Kill::beforeFileCleanup, 3, true},
      {"beforePurge", Kill::beforePurge, 1, true},
  };
  std::vector<Script> all;
  for (const Script& shape : shapes) {
    all.push_back(shape);
    // Each shape runs against both kinds of server, so the 10 shapes give 20 cases.
    Script ignoring = shape;
    ignoring.honoursKeys = false;
    all.push_back(ignoring);
  }
  return all;
}

INSTANTIATE_TEST_SUITE_P(KillAndReload, CrashTest, ::testing::ValuesIn(scripts()),
                         [](const ::testing::TestParamInfo<Script>& info) {
                           return std::string(info.param.name) + (info.param.honoursKeys ? "_honoured" : "_ignored");
                         });

}  // namespace
}  // namespace corvel
