// Every screen of the workspace, opened in the application's own frame at the window sizes it must
// fit, over a small office served from 127.0.0.1: nothing may lie where no scroll bar reaches.
#include <gtest/gtest.h>

#include "corvel/features/workspace/presentation/workspace_screen.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/workspace/desktop_workspace.h"
#include "desktop_workspace/src/workspace/desktop_workspace_app.h"
#include "tests/app/owner_workspace.h"
#include "tests/app/seeded_office.h"
#include "tests/support/screen_walk.h"
#include "tests/support/snapshot.h"

namespace corvel::testing {
namespace {

class ScreenWalkTest : public OwnerWorkspaceTest, public ::testing::WithParamInterface<QSize> {
 protected:
  // The walk measures what a person sees: the application's own fonts and style.
  static void SetUpTestSuite() { desktop_workspace::installApplicationLook(); }
  void SetUp() override {
    OwnerWorkspaceTest::SetUp();
    serveSeededOffice(server_);
    // The cooperation service's host, too, is the test server: no screen waits on a name lookup.
    ApiHelper::setNetworkManagerForTesting(&loopback_);
  }

  LoopbackManager loopback_{server_.port()};
};

TEST_P(ScreenWalkTest, EveryScreenFitsTheWindowOrScrollsDown) {
  const QSize size = GetParam();
  const QString suffix = QStringLiteral("-%1x%2").arg(size.width()).arg(size.height());
  QSet<QString> walked;
  // Every screen the account may open and no earlier account has shown.
  const auto walk = [&](WorkspaceScreen* screen) {
    ASSERT_NE(screen, nullptr);
    app_->resize(size);
    settleLayouts();
    desktop_workspace::DesktopWorkspace* frame = screen->root()->frame();
    const QSet<QString> allowed = frame->config().connection.allowedScreens;
    for (const QString& id :
         walkedScreens([&](const QString& id) { return allowed.contains(id) && !walked.contains(id); })) {
      SCOPED_TRACE(id.toStdString());
      walked.insert(id);
      ASSERT_NO_THROW(openScreen(frame, id)) << "still loading";
      const QStringList faults = faultsAtRest([&] {
        return layoutFaults(app_.get()) + crampedScrollAreas(app_.get()) + textAreasWritingFromTheLeft(app_.get());
      });
      EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
      saveSnapshot(app_.get(), QStringLiteral("walk-") + id + suffix);
    }
  };
  walk(signInOwner());
  // The one screen of the table an owner has no use for.
  walk(signInEmployee(QStringLiteral("LawyerEmployee")));
  EXPECT_TRUE(walked.contains(QStringLiteral("myFinance")));
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, ScreenWalkTest, ::testing::ValuesIn(kWalkedWindowSizes),
                         [](const auto& info) {
                           return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height());
                         });

}  // namespace
}  // namespace corvel::testing
