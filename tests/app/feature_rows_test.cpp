#include <gtest/gtest.h>

#include "corvel/app/feature_rows.h"
#include "corvel/core/navigation/workspace_bridge.h"
#include "corvel/core/utils/json_kit.h"
#include "tests/support/async_test.h"

namespace corvel {
namespace {

TEST(FeatureRows, ScreenWithoutRowsFailsWithNotLinked) {
  for (const QString& id : {QStringLiteral("clients"), QString()}) {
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

}  // namespace
}  // namespace corvel
