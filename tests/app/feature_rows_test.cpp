/*
 * Covers how screen rows are produced, from the lookup by screen id down to the JSON of a single
 * employee. The employees source takes two callables, a refresh and a local read, and the tests
 * replace both with canned coroutines to steer it through success, fallback and failure. A refresh
 * that succeeds is used alone; one that fails hands over to the local list, and only when that is
 * empty does the failure reach the caller.
 */
#include <gtest/gtest.h>

#include "corvel/app/feature_rows.h"
#include "corvel/app/feature_rows_employees.h"
#include "corvel/core/navigation/workspace_bridge.h"
#include "corvel/core/utils/json_kit.h"
#include "corvel/features/employees/presentation/employee_rows.h"
#include "tests/support/async_test.h"
#include "tests/support/json_test_helpers.h"

namespace corvel {
namespace {

TEST(FeatureRows, ScreenWithoutRowsFailsWithNotLinked) {
  for (const QString& id : {QStringLiteral("clients"), QString()}) {
    // The task is kept in a variable so its readiness can be checked before it is run; the failure
    // stays inside it until runSync takes the result.
    auto task = featureRows(id);
    EXPECT_TRUE(task.isReady()) << "fails at once";
    try {
      testing::runSync(std::move(task));
      ADD_FAILURE() << "no error for " << id.toStdString();
    } catch (const WorkspaceActionException& error) {
      EXPECT_EQ(error.message(), QStringLiteral("هذا القسم لم يُربط بعد"));
    }
  }
}

TEST(FeatureRows, SavedRowsOfAScreenWithoutRowsAreEmptyAtOnce) {
  auto task = featureSavedRows(QStringLiteral("clients"));
  EXPECT_TRUE(task.isReady());
  EXPECT_TRUE(testing::runSync(std::move(task)).isEmpty());
}

// --- The employees screen.

EmployeeModel staff(qint64 id, const char* name) {
  // userId and userType stay at their defaults, which the row shows as null and "AdminEmployee".
  EmployeeModel m;
  m.id = id;
  m.name = QString::fromUtf8(name);
  m.phone = QStringLiteral("0100");
  m.nationalId = QStringLiteral("29901");
  return m;
}

TEST(EmployeeRow, HasSevenKeysInOrderAndOnlyEmptyTextsAsNull) {
  EmployeeModel placeholder = staff(-3, "سعاد");
  placeholder.phone = QString();
  // A single blank is not empty, so it must survive as " " while the empty phone becomes null.
  placeholder.nationalId = QStringLiteral(" ");
  placeholder.userType = QStringLiteral("LawyerEmployee");
  placeholder.pendingTempId = QStringLiteral("tmp_1700000000000000_2");
  EXPECT_EQ(testing::dump(employeeRow(placeholder)),
            R"({"id":-3,"user_id":null,"name":"سعاد","phone":null,"national_id":" ","user_type":"LawyerEmployee",)"
            R"("pending_temp_id":"tmp_1700000000000000_2"})");

  EmployeeModel withAccount = staff(8, "علي");
  withAccount.userId = 51;
  withAccount.nationalId = QString();
  EXPECT_EQ(testing::dump(employeeRow(withAccount)),
            R"({"id":8,"user_id":51,"name":"علي","phone":"0100","national_id":null,"user_type":"AdminEmployee",)"
            R"("pending_temp_id":null})");
}

using EmployeesResult = ApiResult<QList<EmployeeModel>>;

// The result is captured by copy, so repeated calls give the same answer. A coroutine lambda reads
// its captures from the closure, so the callable must live until its task has finished.
feature_rows::EmployeesRefresh refreshGiving(EmployeesResult result) {
  return [result]() -> QCoro::Task<EmployeesResult> { co_return result; };
}

// The optional counter is a plain pointer, and the caller's variable must outlive the callable;
// null means that calls are not counted.
feature_rows::LocalEmployees localGiving(QList<EmployeeModel> employees, int* calls = nullptr) {
  return [employees, calls]() -> QCoro::Task<QList<EmployeeModel>> {
    if (calls) ++*calls;
    co_return employees;
  };
}

QStringList rowNames(const QList<Json>& rows) {
  QStringList names;
  for (const Json& row : rows) names << json::textForm(row["name"]);
  return names;
}

TEST(EmployeeRows, TheServerListIsShownWithoutTouchingTheLocalOne) {
  int localCalls = 0;
  const auto rows = testing::runSync(feature_rows::employees(
      refreshGiving(Success{QList<EmployeeModel>{staff(1, "أمل"), staff(2, "باسم")}}),
      localGiving({staff(9, "محلي")}, &localCalls)));
  EXPECT_EQ(rowNames(rows), (QStringList{"أمل", "باسم"}));
  // An untouched counter proves that the stored employee 9 was not merely left out of the result
  // but never read.
  EXPECT_EQ(localCalls, 0);
}

TEST(EmployeeRows, AFailedRefreshFallsBackToTheStoredEmployees) {
  const EmployeesResult offline = ResultFailure{makeFailure<NetworkFailure>(QStringLiteral("connection refused"))};
  const auto rows = testing::runSync(
      feature_rows::employees(refreshGiving(offline), localGiving({staff(3, "جمال"), staff(1, "أمل"), staff(2, "باسم")})));
  // The stored order 3, 1, 2 is kept, so the fallback does not sort by id or name.
  EXPECT_EQ(rowNames(rows), (QStringList{"جمال", "أمل", "باسم"}));
  EXPECT_EQ(rows[0]["phone"], "0100");

  try {
    // With nothing stored the original failure comes through, worded by userMessageFor and not
    // with its technical text.
    testing::runSync(feature_rows::employees(refreshGiving(offline), localGiving({})));
    ADD_FAILURE() << "no error without stored employees";
  } catch (const WorkspaceActionException& error) {
    EXPECT_EQ(error.message(), userMessageFor(offline.failure()).value());
    EXPECT_NE(error.message(), QStringLiteral("connection refused"));
  }
}

TEST(EmployeeRows, SavedRowsAreTheStoredEmployees) {
  const auto rows = testing::runSync(feature_rows::savedEmployees(localGiving({staff(4, "دينا")})));
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows[0]["id"], 4);
  EXPECT_TRUE(testing::runSync(feature_rows::savedEmployees(localGiving({}))).isEmpty());
}

}  // namespace
}  // namespace corvel
