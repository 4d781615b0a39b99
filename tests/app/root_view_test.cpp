/*
 * Checks how CorvelApp picks its content from the auth state, and that a startup failure's log
 * path copies out exactly. A table of state pairs tests rootContentChanges alone; the RootView
 * tests then publish states through a TestSession and look at which widget app.content() returns.
 * Stub pages count how often they are built in a PageLog, so a kept view and a rebuilt one can be
 * told apart. The session and the log are declared before the app that points at them, so they
 * outlive it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QTest>

#include "corvel/app/app.h"
#include "desktop_workspace/src/design/theme.h"

using namespace corvel;

namespace {

// Starts in the checking state and opens publish to the tests, which play the part of the sign-in
// flow.
class TestSession : public AuthStateHolder {
 public:
  TestSession() : AuthStateHolder(AuthChecking{}) {}
  void set(AuthState state) { publish(std::move(state)); }
};

// Each call makes a new object, so two users with equal fields still differ by pointer.
std::shared_ptr<const SessionUser> user(const QString& type) {
  auto u = std::make_shared<SessionUser>();
  u->id = QStringLiteral("1");
  u->name = QStringLiteral("مستخدم");
  u->userType = type;
  return u;
}

struct RebuildCase {
  // Also becomes the test's name suffix, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  AuthState before;
  AuthState after;
  bool rebuilds;
};
// GoogleTest finds this by argument lookup and prints the case's name instead of its raw bytes.
void PrintTo(const RebuildCase& c, std::ostream* os) { *os << c.name; }

// Shared by the cases so that both states can hold the very same user pointer.
const auto owner = user(QStringLiteral("Owner"));

class RebuildRuleTest : public ::testing::TestWithParam<RebuildCase> {};

TEST_P(RebuildRuleTest, FollowsTheRootViewRule) {
  EXPECT_EQ(rootContentChanges(GetParam().before, GetParam().after), GetParam().rebuilds);
}

// Notices count by value: "x" then "x" keeps the view, "x" then "y" or no notice rebuilds it.
// Users count by identity: user("Owner") has the same id, name and type as owner, yet rebuilds.
INSTANTIATE_TEST_SUITE_P(
    Cases, RebuildRuleTest,
    ::testing::Values(
        RebuildCase{"checking_to_checking", AuthChecking{}, AuthChecking{}, false},
        RebuildCase{"checking_to_signed_out", AuthChecking{}, AuthSignedOut{}, true},
        RebuildCase{"signed_out_same_notice", AuthSignedOut{QStringLiteral("x")}, AuthSignedOut{QStringLiteral("x")}, false},
        RebuildCase{"signed_out_no_notice_twice", AuthSignedOut{}, AuthSignedOut{}, false},
        RebuildCase{"signed_out_other_notice", AuthSignedOut{QStringLiteral("x")}, AuthSignedOut{QStringLiteral("y")}, true},
        RebuildCase{"signed_out_notice_removed", AuthSignedOut{QStringLiteral("x")}, AuthSignedOut{}, true},
        RebuildCase{"same_user_offline_flips", AuthSignedIn{owner, false}, AuthSignedIn{owner, true}, false},
        RebuildCase{"equal_but_other_user_object", AuthSignedIn{owner, false}, AuthSignedIn{user("Owner"), false}, true},
        RebuildCase{"signed_in_to_signed_out", AuthSignedIn{owner, false}, AuthSignedOut{}, true}),
    [](const auto& info) { return std::string(info.param.name); });

struct PageLog {
  int signIn = 0, workspace = 0, portal = 0;
  QString lastNotice;
};

// The factories keep the raw log pointer, so the log must live as long as they may be called.
RootPages pagesFor(PageLog* log) {
  RootPages pages;
  pages.signIn = [log](const AuthSignedOut& s) {
    ++log->signIn;
    // A missing notice is logged as a null string, which compares equal to an empty one.
    log->lastNotice = s.notice.value_or(QString());
    auto* page = new QLabel(QStringLiteral("sign-in"));
    page->setObjectName(QStringLiteral("signInPage"));
    return page;
  };
  pages.workspace = [log](const AuthSignedIn&) {
    ++log->workspace;
    auto* page = new QLabel(QStringLiteral("workspace"));
    page->setObjectName(QStringLiteral("workspacePage"));
    return page;
  };
  pages.clientPortal = [log](const AuthSignedIn&) {
    ++log->portal;
    auto* page = new QLabel(QStringLiteral("portal"));
    page->setObjectName(QStringLiteral("clientPortalPage"));
    return page;
  };
  return pages;
}

}  // namespace

TEST(RootView, CheckingShowsTheSpinnerInsideTheSignedOutFrame) {
  TestSession session;
  PageLog log;
  CorvelApp app(&session, pagesFor(&log));
  ASSERT_NE(app.content(), nullptr);
  EXPECT_EQ(app.content()->objectName(), QStringLiteral("signedOutShell"));
  EXPECT_NE(app.content()->findChild<QWidget*>(QStringLiteral("waitingSpinner")), nullptr);
  EXPECT_EQ(log.signIn + log.workspace + log.portal, 0);
}

TEST(RootView, SignInViewIsKeptForTheSameNoticeAndReplacedForAnother) {
  TestSession session;
  PageLog log;
  CorvelApp app(&session, pagesFor(&log));
  session.set(AuthSignedOut{QStringLiteral("انتهت الجلسة")});
  QWidget* first = app.content();
  // findChild searches descendants only, so the sign-in page sits inside the frame; the workspace
  // and portal pages are themselves the content.
  ASSERT_NE(first->findChild<QWidget*>(QStringLiteral("signInPage")), nullptr);
  EXPECT_EQ(first->layoutDirection(), Qt::RightToLeft);

  session.set(AuthSignedOut{QStringLiteral("انتهت الجلسة")});
  EXPECT_EQ(app.content(), first);
  EXPECT_EQ(log.signIn, 1);

  session.set(AuthSignedOut{QStringLiteral("رسالة أخرى")});
  EXPECT_NE(app.content(), first);
  EXPECT_EQ(log.signIn, 2);
  EXPECT_EQ(log.lastNotice, QStringLiteral("رسالة أخرى"));
}

TEST(RootView, SignedInShowsWorkspaceForOfficeUsersAndPortalForClients) {
  TestSession session;
  PageLog log;
  CorvelApp app(&session, pagesFor(&log));

  session.set(AuthSignedIn{owner, false});
  EXPECT_EQ(app.content()->objectName(), QStringLiteral("workspacePage"));
  QWidget* workspace = app.content();
  session.set(AuthSignedIn{owner, true});  // only the offline flag changed
  EXPECT_EQ(app.content(), workspace);
  EXPECT_EQ(log.workspace, 1);

  session.set(AuthSignedIn{user(QStringLiteral("ClientIndividual")), false});
  EXPECT_EQ(app.content()->objectName(), QStringLiteral("clientPortalPage"));
  EXPECT_EQ(log.portal, 1);
}

TEST(RootView, SignedOutFrameWearsItsOwnTheme) {
  TestSession session;
  CorvelApp app(&session, RootPages{});
  QWidget* frame = app.content();
  // The value is ARGB: alpha FF, red F4, green F3, blue F0.
  EXPECT_EQ(frame->palette().color(QPalette::Window).rgba(), 0xFFF4F3F0u);
  EXPECT_EQ(frame->palette().color(QPalette::Highlight).rgba(), 0xFF304B6Du);
  // Asked of the spinner, not the frame, to show that the theme reaches the widgets inside.
  EXPECT_EQ(desktop_workspace::tokensFor(frame->findChild<QWidget*>(QStringLiteral("waitingSpinner"))).name,
            desktop_workspace::ThemeName::signedOut);
}

TEST(FailureScreen, CopiedLogPathHasNoDirectionMarks) {
  const QString logPath = QStringLiteral("/home/office/.local/share/corvel/logs/startup.log");
  StartupFailedView view(logPath);
  view.show();
  auto* label = view.findChild<QLabel*>(QStringLiteral("startupFailedPath"));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->layoutDirection(), Qt::LeftToRight);
  // Cleared first so that text left from before can't satisfy the comparison.
  QApplication::clipboard()->clear();
  label->setFocus();
  // Select all and copy go through the label's own key handling; exact equality then fails on even
  // one invisible direction mark.
  QTest::keyClick(label, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(label, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), logPath);
}

// With no sign-in factory supplied, signing out still leaves the spinner in the signed-out frame.
TEST(RootView, WithoutPagesSignedOutWaitsInItsFrame) {
  TestSession session;
  CorvelApp app(&session, RootPages{});
  session.set(AuthSignedOut{});
  EXPECT_EQ(app.content()->objectName(), QStringLiteral("signedOutShell"));
  EXPECT_NE(app.content()->findChild<QWidget*>(QStringLiteral("waitingSpinner")), nullptr);
}
