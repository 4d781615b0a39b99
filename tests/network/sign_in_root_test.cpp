/*
 * Drives the signed-out part of the app through its real widgets. AuthCubit changes state,
 * CorvelApp shows the matching page, and the factory set up in SetUp builds a LoginCubit with its
 * screen whenever the app asks for one. The factory notes each cubit in cubits_, so the length of
 * that list tells how many screens were built.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "corvel/app/app.h"
#include "corvel/features/auth/presentation/auth_cubit.h"
#include "corvel/features/auth/presentation/widgets/login_screen.h"
#include "tests/network/auth_fixture.h"
#include "tests/support/widget_driving.h"

namespace corvel {
namespace {

using testing::runSync;

class SignInRootTest : public testing::AuthTest {
 protected:
  void SetUp() override {
    AuthTest::SetUp();
    useCases_ = std::make_shared<AuthUseCases>(
        makeRepository(), std::make_shared<RecentAccountsRepositoryImpl>(QStringLiteral("api.corvel.example")));
    auth_ = std::make_unique<AuthCubit>(useCases_);
    RootPages pages;
    // The page takes ownership of the cubit and cubits_ keeps only a QPointer, which turns null
    // once the cubit is destroyed. The append must come before std::move, after which cubit.get()
    // would be null.
    pages.signIn = [this](const AuthSignedOut& signedOut) {
      auto cubit = std::make_unique<LoginCubit>(useCases_, signedOut.notice);
      cubits_.append(cubit.get());
      return signInPage(signedOut, std::move(cubit), auth_.get());
    };
    // Signing out before CorvelApp exists means the first page it builds already carries this
    // notice.
    runSync(auth_->signOut(QStringLiteral("انتهت صلاحية جلستك"), false));
    app_ = std::make_unique<CorvelApp>(auth_.get(), pages);
    app_->show();
  }
  // The app holds a raw pointer to auth_, so it has to be destroyed first.
  void TearDown() override {
    app_.reset();
    auth_.reset();
    AuthTest::TearDown();
  }
  // Looked up afresh on each call, because a new notice replaces the screen and a kept pointer
  // could dangle. The result is null when another page is shown.
  LoginScreen* screen() const {
    auto* shell = qobject_cast<SignedOutShell*>(app_->content());
    return shell ? qobject_cast<LoginScreen*>(shell->page()) : nullptr;
  }
  std::shared_ptr<AuthUseCases> useCases_;
  std::unique_ptr<AuthCubit> auth_;
  std::unique_ptr<CorvelApp> app_;
  QList<QPointer<LoginCubit>> cubits_;
};

TEST_F(SignInRootTest, TheNoticeShowsAndOnlyANewNoticeBuildsAFreshScreenAndClosesTheOldCubit) {
  ASSERT_NE(screen(), nullptr);
  EXPECT_EQ(screen()->errorText()->text(), QStringLiteral("انتهت صلاحية جلستك"));
  EXPECT_FALSE(screen()->errorBox()->isHidden());
  // The typed text serves as a marker: it survives only if the same screen stays in place.
  testing::typeText(screen()->identifierField(), QStringLiteral("a@office.test"));

  runSync(auth_->signOut(QStringLiteral("انتهت صلاحية جلستك"), false));
  testing::settleLayouts();
  EXPECT_EQ(screen()->identifierField()->text(), QStringLiteral("a@office.test"));
  ASSERT_EQ(cubits_.size(), 1);

  runSync(auth_->signOut(QStringLiteral("تم تسجيل الخروج"), false));
  // Objects released with deleteLater() go away only when their DeferredDelete event is handled,
  // so those events are sent by hand here.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_EQ(cubits_.size(), 2);
  // Either outcome will do: the old cubit is already destroyed, or it still exists but is closed.
  EXPECT_TRUE(!cubits_[0] || cubits_[0]->isClosed());
  EXPECT_TRUE(screen()->identifierField()->text().isEmpty());
  EXPECT_EQ(screen()->errorText()->text(), QStringLiteral("تم تسجيل الخروج"));
}

TEST_F(SignInRootTest, ASignInFromTheScreenMovesTheSessionToSignedIn) {
  server_.onJson(QStringLiteral("POST"), QStringLiteral("/api/login"), 200, testing::loginAnswer("tok-1"));
  server_.onJson(QStringLiteral("GET"), QStringLiteral("/api/user/info"), 200, testing::ownerInfo(17));
  ASSERT_NE(screen(), nullptr);
  testing::typeText(screen()->identifierField(), QStringLiteral("owner@office.test"));
  testing::typeText(screen()->passwordField(), QStringLiteral("pw"));
  QTest::mouseClick(screen()->submitButton(), Qt::LeftButton);
  testing::waitUntil([&] { return std::holds_alternative<AuthSignedIn>(auth_->state()); });
  // The server's numeric id 17 is held as the text "17" in the signed-in state.
  EXPECT_EQ(std::get<AuthSignedIn>(auth_->state()).user->id, QStringLiteral("17"));
  // Signing in must not build another sign-in page, so the one cubit from SetUp is still the only
  // entry.
  ASSERT_EQ(cubits_.size(), 1);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(!cubits_[0] || cubits_[0]->isClosed());
}

}  // namespace
}  // namespace corvel
