/*
 * Drives a LoginCubit against a gated repository, so a test decides when a sign-in attempt gets
 * its outcome. The usual path is to launch a call, look at the state while the call is held,
 * release a result, wait for the launched task to finish and look at the state again. Much of it
 * is about overlap: which of two attempts may change the state, and which result comes too late to
 * count. Remembered accounts come from a repository over local storage and the fixture's vault.
 */
#include <gtest/gtest.h>

#include "corvel/features/auth/presentation/login_cubit.h"
#include "tests/network/auth_fixture.h"
#include "tests/network/gated_auth_repository.h"

namespace corvel {
namespace {

using testing::GatedAuthRepository;
using testing::launch;
using testing::loggedIn;
using testing::runSync;
using testing::waitUntil;

// Members are built in declaration order: gated_ and recent_ must stand before useCases_, and
// useCases_ before cubit_, or the later ones would be built from pointers that do not exist yet.
class LoginCubitTest : public testing::AuthTest {
 protected:
  std::shared_ptr<GatedAuthRepository> gated_ = std::make_shared<GatedAuthRepository>();
  std::shared_ptr<RecentAccountsRepositoryImpl> recent_ =
      std::make_shared<RecentAccountsRepositoryImpl>(QStringLiteral("api.corvel.example"));
  std::shared_ptr<AuthUseCases> useCases_ = std::make_shared<AuthUseCases>(gated_, recent_);
  LoginCubit cubit_{useCases_, QStringLiteral("انتهت صلاحية جلستك")};
};

TEST_F(LoginCubitTest, StartsIdleWithTheNotice) {
  ASSERT_NE(cubit_.state().as<LoginIdle>(), nullptr);
  EXPECT_EQ(cubit_.state().as<LoginIdle>()->message, QStringLiteral("انتهت صلاحية جلستك"));
}

TEST_F(LoginCubitTest, ASecondSubmitWhileOneRunsIsIgnored) {
  auto first = launch(cubit_.submit(QStringLiteral("a"), QStringLiteral("pw"), false));
  // The first call is still held at the gate, so the second can finish only by returning without a
  // login of its own. One login is counted, and the final user comes from the first call.
  auto second = launch(cubit_.submit(QStringLiteral("b"), QStringLiteral("pw"), false));
  waitUntil([&] { return second->done; });
  EXPECT_EQ(gated_->logins, 1);
  gated_->release(loggedIn("17"));
  waitUntil([&] { return first->done; });
  ASSERT_NE(cubit_.state().as<LoginSucceeded>(), nullptr);
  EXPECT_EQ(cubit_.state().as<LoginSucceeded>()->user.id, QStringLiteral("17"));
}

TEST_F(LoginCubitTest, ASubmitDuringABrowserWaitCancelsItAndDropsItsLateResult) {
  std::vector<std::string> kinds;
  QObject::connect(&cubit_, &StateHolder::stateChanged, [&] {
    const auto& s = cubit_.state();
    // browserWait() is asked before LoginSubmitting, so a state that answers to both is recorded
    // as browser.
    kinds.push_back(s.as<LoginIdle>() ? "idle" : s.browserWait() ? "browser" : s.as<LoginSubmitting>() ? "busy" : "done");
  });
  auto browser = launch(cubit_.signInWith(SocialProvider::google, true));
  EXPECT_TRUE(cubit_.state().browserWait());
  auto password = launch(cubit_.submit(QStringLiteral("a"), QStringLiteral("pw"), false));
  EXPECT_EQ(gated_->cancels, 1);
  // Both calls wait at the gate; the one outcome reaches both, and only the password one counts.
  gated_->release(ApiResult<LoginResult>(ResultFailure{makeFailure<AuthFailure>(QStringLiteral("x"))}));
  waitUntil([&] { return browser->done && password->done; });
  // The wait begins (browser), the submit ends it (idle) and starts its own attempt (busy), and
  // the failure closes that (idle). A fifth entry would mean that the cancelled attempt had also
  // reported its failure.
  EXPECT_EQ(kinds, (std::vector<std::string>{"browser", "idle", "busy", "idle"}));
  EXPECT_EQ(cubit_.state().as<LoginIdle>()->message, QStringLiteral("بيانات الدخول غير صحيحة أو انتهت الجلسة"));
}

TEST_F(LoginCubitTest, ACancelledBrowserSuccessNeverLands) {
  auto browser = launch(cubit_.signInWith(SocialProvider::apple, true));
  cubit_.cancelBrowser();
  ASSERT_NE(cubit_.state().as<LoginIdle>(), nullptr);
  gated_->release(loggedIn("17"));
  waitUntil([&] { return browser->done; });
  EXPECT_EQ(cubit_.state().as<LoginSucceeded>(), nullptr);
}

TEST_F(LoginCubitTest, AccountChoicesComeWithAPasswordSignInButNotWithABrowserOne) {
  LoginResult choice = AccountChoiceRequired{{AccountChoice{QStringLiteral("مكتب أ"), std::nullopt, std::nullopt}}};
  auto submit = launch(cubit_.submit(QStringLiteral("a"), QStringLiteral("pw"), false));
  gated_->release(Success<LoginResult>{choice});
  waitUntil([&] { return submit->done; });
  ASSERT_EQ(cubit_.state().accountChoices.size(), 1);

  // A new password sign-in keeps showing them while it runs.
  auto again = launch(cubit_.submit(QStringLiteral("a"), QStringLiteral("pw"), false));
  EXPECT_EQ(cubit_.state().accountChoices.size(), 1);
  gated_->release(Success<LoginResult>{choice});
  waitUntil([&] { return again->done; });

  // A browser sign-in drops the earlier choices as it starts, and a choice answer to it ends as a
  // plain message with no list.
  auto browser = launch(cubit_.signInWith(SocialProvider::google, false));
  EXPECT_TRUE(cubit_.state().accountChoices.isEmpty());
  gated_->release(Success<LoginResult>{choice});
  waitUntil([&] { return browser->done; });
  EXPECT_EQ(cubit_.state().as<LoginIdle>()->message, QStringLiteral("لم يكتمل الدخول"));
  EXPECT_TRUE(cubit_.state().accountChoices.isEmpty());
}

TEST_F(LoginCubitTest, ARememberedEntryWithoutAKeptPasswordIsLeftToTheScreen) {
  RecentAccount entry{QStringLiteral("17"), QStringLiteral("أحمد"), std::nullopt, QStringLiteral("a"), std::nullopt, false};
  EXPECT_FALSE(runSync(cubit_.loginRemembered(entry)));
  EXPECT_NE(cubit_.state().as<LoginIdle>(), nullptr);
  // Listed with a password that has gone meanwhile: no attempt, idle without message.
  entry.hasPassword = true;
  EXPECT_FALSE(runSync(cubit_.loginRemembered(entry)));
  EXPECT_EQ(cubit_.state().as<LoginIdle>()->message, std::nullopt);
  EXPECT_EQ(gated_->logins, 0);
}

TEST_F(LoginCubitTest, AFailedRememberedSignInShowsTheListWithoutTheRefusedPassword) {
  LocalKeyValueStorage::save(RecentAccountsRepositoryImpl::kKey,
                             Json::array({Json{{"host", "api.corvel.example"}, {"user_id", "17"}, {"name", "أحمد"},
                                               {"identifier", "a@x.test"}, {"provider", nullptr}}}));
  // The vault key carries the same host as the stored entry and ends in its user id. hasPassword
  // follows from this item, so it must be in place before loadRecent().
  vault_->entries.insert(QStringLiteral("corvel.desktop.api.corvel.example.password.17"), QStringLiteral("pw"));
  runSync(cubit_.loadRecent());
  ASSERT_TRUE(cubit_.state().recent.front().hasPassword);

  auto attempt = launch(cubit_.loginRemembered(cubit_.state().recent.front()));
  gated_->release(ApiResult<LoginResult>(ResultFailure{makeFailure<AuthFailure>(QStringLiteral("x"))}));
  waitUntil([&] { return attempt->done; });
  EXPECT_EQ(attempt->value, false);
  EXPECT_EQ(cubit_.state().as<LoginIdle>()->message, QStringLiteral("بيانات الدخول غير صحيحة أو انتهت الجلسة"));
  // front() relies on the account staying listed: a refusal takes away the kept password, not the
  // entry.
  EXPECT_FALSE(cubit_.state().recent.front().hasPassword);
}

TEST_F(LoginCubitTest, ForgettingDuringABrowserWaitKeepsTheWait) {
  auto browser = launch(cubit_.signInWith(SocialProvider::google, false));
  runSync(cubit_.forgetRecent(QStringLiteral("17")));
  EXPECT_TRUE(cubit_.state().browserWait());
  cubit_.cancelBrowser();
  EXPECT_EQ(gated_->cancels, 1);
  // Lets the held call run out, so it is not still waiting at the gate when the fixture goes.
  gated_->releaseAll();
}

}  // namespace
}  // namespace corvel
