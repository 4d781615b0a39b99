/*
 * Drives the cubit through start, logout, expiry and reachability changes, mostly over the real
 * repository and the test server, once over a repository whose answers are held back. The state is
 * read through two helpers that give null when the cubit is in the other state, and a counter of
 * state changes shows when nothing moved. Expiry and reachability come from process-wide
 * singletons which the tests trigger directly. Where a check is that nothing happened, the event
 * loop is usually run first so that a queued signal would have been delivered.
 */
#include <gtest/gtest.h>

#include "corvel/core/services/session_expiry_handler.h"
#include "corvel/features/auth/presentation/auth_cubit.h"
#include "tests/network/auth_fixture.h"
#include "tests/network/gated_auth_repository.h"

namespace corvel {
namespace {

using testing::AuthTest;
using testing::launch;
using testing::ownerInfo;
using testing::runSync;
using testing::waitUntil;

const QString kAuthText = QStringLiteral("بيانات الدخول غير صحيحة أو انتهت الجلسة");

class AuthCubitTest : public AuthTest {
 protected:
  // The cubit goes before the base fixture is taken down, because it listens to singletons that
  // outlive the test. The null check covers a test that made no cubit.
  void TearDown() override {
    if (cubit_) cubit_->close();
    cubit_.reset();
    AuthTest::TearDown();
  }
  void makeCubit(std::shared_ptr<AuthRepository> repository = nullptr) {
    if (!repository) repository = makeRepository();
    auto recent = std::make_shared<RecentAccountsRepositoryImpl>(QStringLiteral("api.corvel.example"));
    cubit_ = std::make_unique<AuthCubit>(std::make_shared<AuthUseCases>(repository, recent));
    // The connection has no context object, so it lasts as long as the cubit. The lambda uses the
    // fixture, which is valid for that long because TearDown destroys the cubit first.
    QObject::connect(cubit_.get(), &StateHolder::stateChanged, [this] { ++changes_; });
  }
  // A remembered session whose stored profile says "الاسم المحفوظ".
  void storedSession() {
    // The saved name differs from the one ownerInfo gives by default, so the name alone tells
    // whether a user came from the device or from the server.
    signIn(QStringLiteral("tok"));
    Json profile = SessionUser::fromUserInfo(ownerInfo(17)["data"], QStringLiteral("Owner_17")).toJson();
    profile["name"] = "الاسم المحفوظ";
    AuthStorageService::saveDesktopProfile(profile);
  }
  // The pointer leads into the cubit's current state, so it has to be fetched again after anything
  // that may change that state.
  const AuthSignedIn* signedIn() const { return std::get_if<AuthSignedIn>(&cubit_->state()); }
  const AuthSignedOut* signedOut() const { return std::get_if<AuthSignedOut>(&cubit_->state()); }

  std::unique_ptr<AuthCubit> cubit_;
  int changes_ = 0;
};

TEST_F(AuthCubitTest, StartWithoutAStoredTokenIsSignedOutWithoutNotice) {
  makeCubit();
  runSync(cubit_->start());
  ASSERT_NE(signedOut(), nullptr);
  EXPECT_EQ(signedOut()->notice, std::nullopt);
}

TEST_F(AuthCubitTest, AFailedRestoreShowsTheFixedNotice) {
  signIn(QStringLiteral("tok"));
  // The notice has to be the fixed text for a failed restore, not the "x" sent by the server.
  server_.onJson(QStringLiteral("GET"), QStringLiteral("/api/user/info"), 403, Json{{"message", "x"}});
  makeCubit();
  runSync(cubit_->start());
  ASSERT_NE(signedOut(), nullptr);
  EXPECT_EQ(signedOut()->notice, kRestoreFailedNotice);
}

TEST_F(AuthCubitTest, ASignOutAndAnExpiryMakeOneServerCallAndOneCleanUpWithoutNotice) {
  signIn(QStringLiteral("tok"));
  server_.onJson(QStringLiteral("GET"), QStringLiteral("/api/user/info"), 200, ownerInfo(17));
  // The logout answer is delayed so that the expiry triggered below arrives while the sign-out is
  // still under way.
  server_.on(QStringLiteral("POST"), QStringLiteral("/api/logout"), testing::CannedAnswer::json(200, Json::object(), 50));
  makeCubit();
  runSync(cubit_->start());
  ASSERT_NE(signedIn(), nullptr);
  // Counted only after the restore, because a start can stop the sync itself; the difference then
  // belongs to the sign-out alone.
  const int stopsBefore = sync_->stops;

  auto out = launch(cubit_->logout());
  SessionExpiryHandler::instance().trigger();
  waitUntil([&] { return out->done; });
  // Gives an expiry that is still queued the chance to change the state or add its notice before
  // the checks.
  QCoreApplication::processEvents();
  ASSERT_NE(signedOut(), nullptr);
  EXPECT_EQ(signedOut()->notice, std::nullopt);
  EXPECT_EQ(server_.requestsTo(QStringLiteral("/api/logout")).size(), 1u);
  EXPECT_EQ(sync_->stops - stopsBefore, 1);
  EXPECT_EQ(heldToken(), std::nullopt);
}

TEST_F(AuthCubitTest, AnExpiryOutsideSignedInDoesNothing) {
  makeCubit();
  SessionExpiryHandler::instance().trigger();  // not yet listening: nothing to hear
  runSync(cubit_->start());
  // The start has already changed the state, so the later count is compared with this one and not
  // with zero.
  const int before = changes_;
  SessionExpiryHandler::instance().trigger();
  QCoreApplication::processEvents();
  EXPECT_EQ(changes_, before);
  EXPECT_EQ(sync_->stops, 1);  // the start's own clean-up, nothing more
}

TEST_F(AuthCubitTest, AnExpiryWhileSignedInSignsOutWithItsNoticeAndNoServerCall) {
  signIn(QStringLiteral("tok"));
  server_.onJson(QStringLiteral("GET"), QStringLiteral("/api/user/info"), 200, ownerInfo(17));
  makeCubit();
  runSync(cubit_->start());
  SessionExpiryHandler::instance().trigger();
  waitUntil([&] { return signedOut() != nullptr; });
  EXPECT_EQ(signedOut()->notice, kSessionExpiredNotice);
  EXPECT_TRUE(server_.requestsTo(QStringLiteral("/api/logout")).empty());
}

// An offline restore (the account request answers 503), then the revalidation's answer.
struct RevalidationRow {
  const char* name;
  int status;
  bool staysSignedIn;
};

class RevalidationTest : public AuthCubitTest, public ::testing::WithParamInterface<RevalidationRow> {};

TEST_P(RevalidationTest, AfterAnOfflineRestore) {
  const RevalidationRow& row = GetParam();
  storedSession();
  // Both registrations are for the same route and are used in turn: the first account request gets
  // the 503, the second gets the row's answer.
  server_.on(QStringLiteral("GET"), QStringLiteral("/api/user/info"), testing::CannedAnswer::json(503, Json{{"message", "x"}}));
  if (row.status == 200) {
    server_.onJson(QStringLiteral("GET"), QStringLiteral("/api/user/info"), 200, ownerInfo(17, "الاسم الجديد"));
  } else {
    server_.onJson(QStringLiteral("GET"), QStringLiteral("/api/user/info"), row.status, Json{{"message", "x"}});
    // A 401 leads to a token renewal. Making that fail lets the 401 stand, and the account request
    // is not repeated, which keeps the count below at two.
    server_.onJson(QStringLiteral("POST"), QStringLiteral("/api/refresh"), 500, Json{{"message", "x"}});
  }
  makeCubit();
  runSync(cubit_->start());
  // The 503 was an answer, so the server counts as reachable and the revalidation ran at once.
  EXPECT_EQ(server_.requestsTo(QStringLiteral("/api/user/info")).size(), 2u);
  if (row.status == 200) {
    ASSERT_NE(signedIn(), nullptr);
    EXPECT_EQ(signedIn()->user->name, QStringLiteral("الاسم الجديد"));
    EXPECT_FALSE(signedIn()->serverOffline);
    // Confirmed: a later change to online asks nothing.
    ServerReachability::instance().report(true);
    ServerReachability::instance().report(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(server_.requestsTo(QStringLiteral("/api/user/info")).size(), 2u);
  } else if (row.status == 401) {
    waitUntil([&] { return signedOut() != nullptr; });
    // A refusal by the revalidation shows the text for a 401, not the notice of an expired
    // session.
    EXPECT_EQ(signedOut()->notice, kAuthText);
    EXPECT_TRUE(server_.requestsTo(QStringLiteral("/api/logout")).empty());
  } else {
    ASSERT_NE(signedIn(), nullptr);
    EXPECT_EQ(signedIn()->user->name, QStringLiteral("الاسم المحفوظ"));
    // report(true) means the server is offline, report(false) that it is back. A 500 neither
    // confirms nor refuses the account, so the stored name stays and the return to online asks
    // again, which makes the third request.
    ServerReachability::instance().report(true);
    QCoreApplication::processEvents();
    EXPECT_TRUE(signedIn()->serverOffline);
    ServerReachability::instance().report(false);
    waitUntil([&] { return server_.requestsTo(QStringLiteral("/api/user/info")).size() == 3u; });
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, RevalidationTest,
                         ::testing::Values(RevalidationRow{"Accepted", 200, true}, RevalidationRow{"Refused", 401, false},
                                           RevalidationRow{"ServerError", 500, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AuthCubitTest, ReachabilityChangesOfANormalSessionOnlyFlipTheFlag) {
  signIn(QStringLiteral("tok"));
  server_.onJson(QStringLiteral("GET"), QStringLiteral("/api/user/info"), 200, ownerInfo(17));
  makeCubit();
  runSync(cubit_->start());
  const auto user = signedIn()->user;
  ServerReachability::instance().report(true);
  QCoreApplication::processEvents();
  EXPECT_TRUE(signedIn()->serverOffline);
  ServerReachability::instance().report(false);
  QCoreApplication::processEvents();
  EXPECT_FALSE(signedIn()->serverOffline);
  EXPECT_EQ(signedIn()->user, user);
  // The 200 at start already confirmed this account, so going offline and back leaves the count at
  // one, unlike the 500 row above, where it rises to three.
  EXPECT_EQ(server_.requestsTo(QStringLiteral("/api/user/info")).size(), 1u);
}

TEST_F(AuthCubitTest, ARevalidationAnswerAfterSignOutIsDropped) {
  auto gated = std::make_shared<testing::GatedAuthRepository>();
  // The true marks the restore as offline, and that is what makes the start go on to a
  // revalidation.
  RestoredSession offline{testing::sessionUser("17", "محفوظ"), true};
  gated->restoreOutcome = ApiResult<std::optional<RestoredSession>>(Success<std::optional<RestoredSession>>{offline});
  gated->revalidateOutcome = ApiResult<SessionUser>(Success<SessionUser>{testing::sessionUser("17", "جديد")});
  makeCubit(gated);
  // Launched and not run to its end, because the start waits at the gate until releaseAll is
  // called further down.
  auto start = launch(cubit_->start());
  gated->releaseAll();  // the restore answers; the revalidation starts and waits
  waitUntil([&] { return gated->revalidations == 1; });
  // The logout has to pass freely while the revalidation is still held; otherwise the sign-out
  // could not finish first.
  gated->gateLogout = false;
  runSync(cubit_->logout());
  ASSERT_NE(signedOut(), nullptr);
  const int before = changes_;
  gated->releaseAll();  // the revalidation answers only now
  // The start ends only after the revalidation has answered, so done means that the late user was
  // delivered. An unchanged count then shows it was not put over the signed-out state.
  waitUntil([&] { return start->done; });
  EXPECT_EQ(changes_, before);
  EXPECT_NE(signedOut(), nullptr);
}

TEST_F(AuthCubitTest, SignedInTakesTheCurrentReachability) {
  makeCubit();
  runSync(cubit_->start());
  ServerReachability::instance().report(true);
  // This is the cubit's own signedIn, which takes a user; the fixture's function of the same name
  // only reads the state. The outage was reported before this call, so the flag must come from the
  // current value and not from a later signal.
  cubit_->signedIn(testing::sessionUser("17"));
  ASSERT_NE(signedIn(), nullptr);
  EXPECT_TRUE(signedIn()->serverOffline);
}

}  // namespace
}  // namespace corvel
