/*
 * Runs unwrapResult on results that are already finished, so a success comes out as the plain
 * value and a failure as a thrown WorkspaceActionException carrying the text for the user.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "corvel/core/navigation/workspace_bridge.h"
#include "tests/support/async_test.h"

namespace corvel {
namespace {

QCoro::Task<ApiResult<QStringList>> answer(ApiResult<QStringList> result) { co_return result; }

// Turns the outcome into plain text so that a failure can be compared with EXPECT_EQ. Another
// exception type is not caught here and fails the calling test.
QString messageOf(ApiResult<QStringList> result) {
  try {
    testing::runSync(unwrapResult(answer(std::move(result))));
  } catch (const WorkspaceActionException& error) {
    return error.message();
  }
  // Reached when nothing was thrown; the text differs from the messages expected below, so a
  // missing exception shows up as a mismatch.
  return QStringLiteral("<no error>");
}

TEST(UnwrapResult, SuccessGivesItsValue) {
  const QStringList rows{QStringLiteral("أ"), QStringLiteral("ب")};
  EXPECT_EQ(testing::runSync(unwrapResult(answer(Success{rows}))), rows);
}

TEST(UnwrapResult, FailureBecomesTheUserMessage) {
  EXPECT_EQ(messageOf(ResultFailure{makeFailure<ServerFailure>(QStringLiteral("Not Found"), 404)}),
            QStringLiteral("البيانات المطلوبة غير موجودة"));
  EXPECT_EQ(messageOf(ResultFailure{makeFailure<NetworkFailure>(QStringLiteral("timeout"))}),
            *userMessageFor(NetworkFailure(QStringLiteral("timeout"))));
  // A refusal made locally keeps its own sentence.
  EXPECT_EQ(messageOf(ResultFailure{makeFailure<ServerFailure>(QStringLiteral("تجهيز ورقة الشغل لصاحب المكتب ومديره"))}),
            QStringLiteral("تجهيز ورقة الشغل لصاحب المكتب ومديره"));
}

}  // namespace
}  // namespace corvel
