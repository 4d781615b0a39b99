// The workspace's "employees" rows through the registry's employees use cases: the server's list,
// the stored one when the server cannot answer, and the saved rows.

#include <gtest/gtest.h>

#include "corvel/app/feature_rows.h"
#include "corvel/app/di/injection.h"
#include "corvel/core/navigation/workspace_bridge.h"
#include "corvel/core/services/outbox_service.h"
#include "tests/network/network_fixture.h"

namespace corvel {
namespace {

using testing::runSync;

class EmployeesRowsHostTest : public testing::NetworkTest {
 protected:
  // The base fixture is set up before the registry is filled and the session opened, and runSync
  // finishes the session task, so test bodies start signed in.
  void SetUp() override {
    NetworkTest::SetUp();
    setupDependencies(di::Registry::instance());
    const Json user{{"id", 7},  {"name", "م"}, {"email", "m@office.test"}, {"created_at", "2024-01-01T10:00:00Z"},
                    {"updated_at", "2024-01-01T10:00:00Z"}, {"user_type", "Owner"}};
    runSync(AuthStorageService::startSession(UserModel::fromJson(user), QStringLiteral("owner-token"), false));
  }
};

TEST_F(EmployeesRowsHostTest, ServerRowsThenStoredRowsWithTheQueuedCreateFirst) {
  // The answer mixes forms on purpose: "nationalId" must come out as "national_id", the empty
  // phone as null, and "updated_at" must not reach the row.
  const Json row{{"id", 12},          {"user_id", 40},  {"name", "هدى"}, {"phone", ""}, {"nationalId", "29901011234567"},
                 {"updated_at", nullptr}, {"user_type", "LawyerEmployee"}};
  server_.onJson("GET", "/api/employees", 200, Json{{"success", true}, {"data", Json::array({row})}});
  const QList<Json> live = runSync(featureRows(QStringLiteral("employees")));
  ASSERT_EQ(live.size(), 1);
  EXPECT_EQ(live.front().dump(),
            R"({"id":12,"user_id":40,"name":"هدى","phone":null,"national_id":"29901011234567","user_type":"LawyerEmployee",)"
            R"("pending_temp_id":null})");

  // The create is queued after the live load has stored employee 12, so the offline list holds one
  // queued and one stored row.
  const QString temp = OutboxService::enqueue("/add/employee", "employee", Json{{"name", "سامي"}});
  pointAt(QStringLiteral("http://127.0.0.1:%1/api").arg(testing::closedPort()));
  const QList<Json> offline = runSync(featureRows(QStringLiteral("employees")));
  ASSERT_EQ(offline.size(), 2);
  EXPECT_EQ(offline.front()["id"], -1);
  // The placeholder leads back to its outbox entry through the temporary id that enqueue returned.
  EXPECT_EQ(json::textForm(offline.front()["pending_temp_id"]), temp);
  EXPECT_EQ(runSync(featureSavedRows(QStringLiteral("employees"))), offline);
}

TEST_F(EmployeesRowsHostTest, NoServerAndNothingStoredFailsWithTheNetworkMessage) {
  pointAt(QStringLiteral("http://127.0.0.1:%1/api").arg(testing::closedPort()));
  try {
    // With no stored employees to fall back on, the failed request has to surface as an exception.
    runSync(featureRows(QStringLiteral("employees")));
    ADD_FAILURE() << "no failure";
  } catch (const WorkspaceActionException& error) {
    EXPECT_FALSE(error.message().isEmpty());
    // This sentence belongs to screens without a row source; "employees" has one, so another
    // message is due.
    EXPECT_NE(error.message(), QStringLiteral("هذا القسم لم يُربط بعد"));
  }
  // Unlike the load, reading saved rows gives an empty list here instead of throwing.
  EXPECT_TRUE(runSync(featureSavedRows(QStringLiteral("employees"))).isEmpty());
}

}  // namespace
}  // namespace corvel
