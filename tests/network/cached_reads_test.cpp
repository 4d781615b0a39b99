/*
 * Runs reads that keep a copy of their answer against a local test server and checks whether each
 * value came from the network or from the copy. Tests usually make one online read to fill the
 * copy, then change the server's answer, cut the connection or ask in savedOnly mode, so the value
 * that comes back shows its source. Copies are found by path and query, and ApiHelper and
 * CachedReader keep theirs under different keys. The cachedFirst streams are read into plain lists
 * first, so order, count and final error can be checked separately.
 */
#include <gtest/gtest.h>

#include "corvel/core/network/api_guard.h"
#include "corvel/core/network/cached_first.h"
#include "corvel/core/repositories/cached_reader.h"
#include "corvel/core/services/response_cache_storage.h"
#include "tests/network/network_fixture.h"
#include "tests/support/gui_thread_watch.h"
#include "tests/support/held_account_worker.h"

#include <QThread>
#include <thread>

namespace corvel {
namespace {

using testing::apiErrorOf;
using testing::CannedAnswer;
using testing::closedPort;
using testing::launch;
using testing::NetworkTest;
using testing::runSync;
using testing::waitUntil;

// What a stream gave before it ended, and the error it ended with.
template <typename T>
struct Drained {
  // Values read before a failure stay here, so a test can check both what was shown and how the
  // stream ended.
  std::vector<T> values;
  // Null when the stream ran to its end or the listener stopped early.
  std::exception_ptr error;
};

// Reads the stream to its end, or stops listening after `stopAfter` values.
template <typename T>
QCoro::Task<void> drainInto(QCoro::AsyncGenerator<T> stream, Drained<T>* out, int stopAfter) {
  try {
    // Awaiting begin() runs the stream up to its first value, so an error raised before any value
    // is caught below like a later one.
    auto it = co_await stream.begin();
    while (it != stream.end()) {
      out->values.push_back(*it);
      // The size is at least 1 here, so the default of -1 never matches and the whole stream is
      // read. Returning early destroys the stream while it is suspended at its yield, and nothing
      // after that yield runs.
      if (int(out->values.size()) == stopAfter) co_return;
      co_await ++it;
    }
  } catch (...) {
    // Kept instead of rethrown, because an exception leaving this coroutine would lose the values
    // already read for the caller.
    out->error = std::current_exception();
  }
}

// Blocks until the reading is over, which is what makes it valid to hand the coroutine a pointer
// to a local.
template <typename T>
Drained<T> drain(QCoro::AsyncGenerator<T> stream, int stopAfter = -1) {
  Drained<T> out;
  runSync(drainInto<T>(std::move(stream), &out, stopAfter));
  return out;
}

// The loader given to savingCopies, fromSaved, cachedFirst and savedCopyOf. Each of them picks the
// mode and passes it in, so a loader has to hand its mode on to every call it makes.
QCoro::Task<Json> dashboard(ApiMode mode) { return ApiHelper::get(QStringLiteral("/dash"), ApiOptions().withMode(mode)); }

// The same read with its failure turned into a value, which is the form cachedFirstResult takes.
// The inner lambda holds its own copy of the mode.
QCoro::Task<ApiResult<Json>> dashboardResult(ApiMode mode) {
  return guardApi([mode] { return dashboard(mode); });
}

class CachedReadsTest : public NetworkTest {
 protected:
  // Stores a copy of the first answer; the server gives the next answer (if any) from then on.
  void storeDashboard(const Json& body, std::optional<CannedAnswer> next = std::nullopt) {
    // Both answers are registered before the read. The read below uses up the first one, so the
    // second is met only by later requests.
    server_.onJson("GET", "/api/dash", 200, body);
    if (next) server_.on("GET", "/api/dash", *next);
    runSync(ApiHelper::savingCopies(dashboard));
  }
  // Nothing listens on the port, so a request ends without any HTTP status. Copies stored earlier
  // are still found, since their keys do not contain the server's address.
  void goOffline() { pointAt(QStringLiteral("http://127.0.0.1:%1/api").arg(closedPort())); }
};

TEST_F(CachedReadsTest, ASavedOnlyGetIsAnsweredFromASaveCopiesCopyWithTheQueryInAnyOrder) {
  server_.onJson("GET", "/api/cases", 200, {{"data", Json::array({1, 2})}});
  CannedAnswer text;
  text.body = "plain";
  text.headers = {{"Content-Type", "text/plain"}};
  server_.on("GET", "/api/text", text);

  runSync(ApiHelper::get(QStringLiteral("/cases"),
                         ApiOptions().withQuery(Json{{"status", "open"}, {"page", 2}}).withMode(ApiMode::saveCopies)));
  runSync(ApiHelper::get(QStringLiteral("/text"), ApiOptions().withMode(ApiMode::saveCopies)));
  // Forgets the two online reads, so the empty log expected at the end speaks only of the
  // savedOnly ones.
  server_.clearRequests();

  // The same two pairs as in the stored request, listed the other way round, must lead to the same
  // copy.
  EXPECT_EQ(runSync(ApiHelper::get(QStringLiteral("/cases"),
                                   ApiOptions().withQuery(Json{{"page", 2}, {"status", "open"}}).withMode(ApiMode::savedOnly))),
            (Json{{"data", Json::array({1, 2})}}));
  // A text answer is not kept; a miss has no status, like a request without an answer.
  const ApiException miss = apiErrorOf(ApiHelper::get(QStringLiteral("/text"), ApiOptions().withMode(ApiMode::savedOnly)));
  EXPECT_EQ(miss.message(), QStringLiteral("لا توجد نسخة محفوظة"));
  EXPECT_FALSE(miss.statusCode().has_value());
  // Gives a request that was started by mistake a chance to reach the server's log before the log
  // is checked.
  QCoreApplication::processEvents();
  EXPECT_TRUE(server_.requests().empty());
}

TEST_F(CachedReadsTest, WritesAreRefusedInSavedOnlyModeAndNothingIsSent) {
  const QString refusal = QStringLiteral("لا كتابة أثناء العرض من المحفوظ");
  const auto saved = ApiOptions().withMode(ApiMode::savedOnly);
  // The refusal must be a StateError with exactly this text. An exception of another type is not
  // caught here and fails the test by itself.
  auto expectRefused = [&](QCoro::Task<Json>&& task) {
    try {
      runSync(std::move(task));
      ADD_FAILURE() << "the write went through";
    } catch (const StateError& e) {
      EXPECT_EQ(QString::fromUtf8(e.what()), refusal);
    }
  };
  expectRefused(ApiHelper::post(QStringLiteral("/cases"), Json{{"a", 1}}, saved));
  expectRefused(ApiHelper::del(QStringLiteral("/cases/1"), Json(), saved));
  // The file does not exist, so getting the refusal and not a file error shows that the mode is
  // checked first.
  expectRefused(ApiHelper::uploadFile(Json::object(), QStringLiteral("/nonexistent"), QStringLiteral("t"), ApiMode::savedOnly));
  QCoreApplication::processEvents();
  EXPECT_TRUE(server_.requests().empty());
}

// Passes its mode to both calls. In savedOnly mode the read succeeds from the copy and the chain
// then ends at the post with a StateError.
QCoro::Task<Json> readThenTouch(ApiMode mode) {
  Json read = co_await ApiHelper::get(QStringLiteral("/dash"), ApiOptions().withMode(mode));
  co_await ApiHelper::post(QStringLiteral("/touch"), Json(), ApiOptions().withMode(mode));
  co_return read;
}

TEST_F(CachedReadsTest, ASavedOnlyChainAndALiveChainRunningTogetherKeepTheirOwnModes) {
  storeDashboard({{"v", "stored"}}, CannedAnswer::json(200, {{"v", "live"}}, 100));
  server_.onJson("POST", "/api/touch", 200, {{"ok", true}});

  // Both chains are started before either is waited for, so their steps can interleave. A mode
  // kept in shared state would leak from one into the other.
  auto live = launch(readThenTouch(ApiMode::live));
  auto saved = launch(readThenTouch(ApiMode::savedOnly));
  waitUntil([&] { return live->done && saved->done; });

  EXPECT_THROW(std::rethrow_exception(saved->error), StateError);  // its write was refused
  ASSERT_FALSE(live->error);
  EXPECT_EQ(*live->value, (Json{{"v", "live"}}));
  // One touch only: the live chain's post arrived and the saved chain's did not.
  EXPECT_EQ(server_.requestsTo(QStringLiteral("/api/touch")).size(), 1u);
  EXPECT_EQ(server_.requestsTo(QStringLiteral("/api/dash")).size(), 2u);  // the copy and the live read
}

struct CheckRow {
  const char* name;
  const char* answer;
  int status;  // 0: accepted
};
// GoogleTest calls this to describe the parameter in its output. The suite has no name generator,
// so its tests are numbered and this is where the row's name appears.
void PrintTo(const CheckRow& row, std::ostream* os) { *os << row.name; }

class CheckedAnswerTest : public CachedReadsTest, public ::testing::WithParamInterface<CheckRow> {};

TEST_P(CheckedAnswerTest, OnlyAcceptedAnswersAreGivenAndStored) {
  server_.on("GET", "/api/day", CannedAnswer{200, GetParam().answer, {{"Content-Type", "application/json"}}});
  const Json query = {{"date", "2026-12-14"}};
  // CachedReader stores under the plain key. ApiHelper's copies have "get:" in front of theirs.
  const QString key = ResponseCacheStorage::keyFor(QStringLiteral("/day"), query);
  if (GetParam().status == 0) {
    EXPECT_EQ(runSync(CachedReader::read(QStringLiteral("/day"), query)), Json::parse(GetParam().answer));
    // The copy is the whole answer, with its success or status field, and not just the data part.
    EXPECT_EQ(ResponseCacheStorage::get(key), Json::parse(GetParam().answer));
    return;
  }
  EXPECT_EQ(apiErrorOf(CachedReader::read(QStringLiteral("/day"), query)).statusCode(), GetParam().status);
  // A refused answer leaves nothing behind that a later offline read could show.
  EXPECT_FALSE(ResponseCacheStorage::get(key).has_value());
}

// The server sends HTTP 200 in every row, so the 422 and 500 come from the check of the body. An
// object that reports failure, such as {"status":"error"}, gives 422. A bare list such as [1,2] is
// not an object and gives 500.
INSTANTIATE_TEST_SUITE_P(Answers, CheckedAnswerTest,
                         ::testing::Values(CheckRow{"successTrue", R"({"success":true,"data":[]})", 0},
                                           CheckRow{"statusText", R"({"status":"ok","data":1})", 0},
                                           CheckRow{"statusTrue", R"({"status":true})", 0},
                                           CheckRow{"successFalse", R"({"success":false})", 422},
                                           CheckRow{"statusFalse", R"({"status":false})", 422},
                                           CheckRow{"statusError", R"({"status":"error"})", 422},
                                           CheckRow{"list", R"([1,2])", 500}));

TEST_F(CachedReadsTest, TheStoredAnswerStandsInOnlyWhenNoAnswerArrives) {
  server_.onJson("GET", "/api/day", 200, {{"success", true}, {"data", "stored"}});
  server_.onJson("GET", "/api/day", 500, {{"message", "boom"}});
  runSync(CachedReader::read(QStringLiteral("/day")));

  // A 500 is an answer, so the error gets through even though a good copy from the first read is
  // there.
  EXPECT_EQ(apiErrorOf(CachedReader::read(QStringLiteral("/day"))).statusCode(), 500);

  goOffline();
  EXPECT_EQ(runSync(CachedReader::read(QStringLiteral("/day"))), (Json{{"success", true}, {"data", "stored"}}));
  // With neither a connection nor a copy, the caller gets the original error, which has no status.
  EXPECT_FALSE(apiErrorOf(CachedReader::read(QStringLiteral("/never"))).statusCode().has_value());

  EXPECT_EQ(runSync(CachedReader::saved(QStringLiteral("/day"))), (Json{{"success", true}, {"data", "stored"}}));
  // A miss here is a StateError, while ApiHelper in savedOnly mode reports a miss as an
  // ApiException without a status.
  EXPECT_THROW(runSync(CachedReader::saved(QStringLiteral("/never"))), StateError);
}

// Copies of answers over 64 KB are printed and read back on a worker thread, and are the same
// copies a small answer gets.
TEST_F(CachedReadsTest, LargeAnswersAreStoredAndReadBackWithoutAParseOnTheGuiThread) {
  Json big = {{"success", true}, {"data", Json::array()}};
  for (int i = 0; i < 2000; ++i) big["data"].push_back(Json{{"id", i}, {"title", "جلسة مرافعة في دعوى الإيجار"}});
  // Each row takes about 72 bytes, so 2000 of them make roughly 144 KB, well over the limit. The
  // check keeps the test from silently turning into one about small answers.
  ASSERT_GT(big.dump().size(), 64u * 1024);
  server_.onJson("GET", "/api/dash", 200, big);
  server_.onJson("GET", "/api/day", 200, big);
  testing::GuiThreadWatch watch;

  // Compared inside EXPECT_TRUE, so a mismatch does not print two whole bodies.
  EXPECT_TRUE(runSync(ApiHelper::savingCopies(dashboard)) == big);
  EXPECT_TRUE(runSync(ApiHelper::fromSaved(dashboard)) == big);
  // With no query the key still ends in "?". ApiHelper wraps the answer in "body", while
  // CachedReader stores it bare.
  EXPECT_TRUE(ResponseCacheStorage::get(QStringLiteral("get:/dash?")) == (Json{{"body", big}}));

  EXPECT_TRUE(runSync(CachedReader::read(QStringLiteral("/day"))) == big);
  goOffline();
  EXPECT_TRUE(runSync(CachedReader::read(QStringLiteral("/day"))) == big);
  EXPECT_TRUE(runSync(CachedReader::saved(QStringLiteral("/day"))) == big);
  // The direct read above is the one parse of a stored copy made on the GUI thread.
  EXPECT_EQ(watch.parses().size(), 1u) << watch.describe();
}

// A read that keeps a copy of its answer, closed right after by a sign-out or a switch to another
// account: the copy is written into the reading account's own file, and only there.
struct CopyThenClose {
  const char* name;
  bool cachedReader;  // CachedReader::read, or ApiHelper's saveCopies mode
  bool signOut;       // a sign-out, or a switch to another account
};
void PrintTo(const CopyThenClose& c, std::ostream* os) { *os << c.name; }

class CopyReadBeforeAClose : public CachedReadsTest, public ::testing::WithParamInterface<CopyThenClose> {
 protected:
  // CachedReader has just two ways to read here: savedOnly goes to saved(), and any other mode to
  // read(), which keeps a copy by itself. That is why the test can pass it live where ApiHelper
  // needs saveCopies.
  static QCoro::Task<Json> read(bool cachedReader, ApiMode mode) {
    if (cachedReader) return mode == ApiMode::savedOnly ? CachedReader::saved(QStringLiteral("/agenda")) : CachedReader::read(QStringLiteral("/agenda"));
    return ApiHelper::get(QStringLiteral("/agenda"), ApiOptions().withMode(mode));
  }
  static std::optional<Json> stored(bool cachedReader) {
    const QString key = ResponseCacheStorage::keyFor(QStringLiteral("/agenda"), Json::object());
    // Looks in the file of whichever account is open at the time of the call.
    return ResponseCacheStorage::get(cachedReader ? key : QStringLiteral("get:") + key);
  }
};

TEST_P(CopyReadBeforeAClose, ReachesItsOwnAccountsFileAndNoOther) {
  const CopyThenClose& c = GetParam();
  const Json agenda{{"success", true}, {"data", "جلسات الغد"}};
  server_.onJson("GET", "/api/agenda", 200, agenda);
  signIn();
  {
    // The copy's write waits behind a long store of the worker's; the account closes meanwhile.
    testing::BusyAccountWorker busy;
    // The read gives its answer while the write of the copy is still waiting behind the worker.
    EXPECT_EQ(runSync(read(c.cachedReader, c.cachedReader ? ApiMode::live : ApiMode::saveCopies)), agenda);
    // Released from a second thread because this one goes straight on into the close, which may
    // itself wait for the worker. The pause lets the close begin before the worker is free.
    std::thread releaser([&busy] {
      QThread::msleep(100);
      busy.release();
    });
    if (c.signOut)
      runSync(AuthStorageService::logout());
    else
      DbManager::initUser(QStringLiteral("other@office.test"));
    // Joined inside the block, since the thread uses the worker by reference and a std::thread
    // that is still joinable ends the program when destroyed.
    releaser.join();
  }
  DbManager::initUser(QStringLiteral("other@office.test"));
  EXPECT_FALSE(stored(c.cachedReader)) << "another account never sees it";

  // The reading account's file has to be opened again before its copy can be looked for.
  DbManager::initUser(QStringLiteral("tester@office.test"));
  signIn();
  goOffline();
  EXPECT_EQ(runSync(read(c.cachedReader, ApiMode::savedOnly)), agenda) << "the reading account has it, offline";
}

// The generator turns each row's name into the test's name. These may hold only letters, digits
// and underscores, and must be unique within the suite.
INSTANTIATE_TEST_SUITE_P(Closes, CopyReadBeforeAClose,
                         ::testing::Values(CopyThenClose{"ApiHelperThenSignOut", false, true},
                                           CopyThenClose{"ApiHelperThenSwitch", false, false},
                                           CopyThenClose{"CachedReaderThenSignOut", true, true},
                                           CopyThenClose{"CachedReaderThenSwitch", true, false}),
                         [](const ::testing::TestParamInfo<CopyThenClose>& info) { return std::string(info.param.name); });

TEST_F(CachedReadsTest, TheWorksheetIsSentAndItsAnswerChecked) {
  server_.onJson("POST", "/api/worksheets", 200, {{"success", false}, {"message", "x"}});
  // The worksheet does reach the server, whose HTTP 200 says success false. The 422 therefore
  // comes from the check of the body, as it does for reads.
  EXPECT_EQ(apiErrorOf(CachedReader::send(Json{{"date", "2026-12-14"}})).statusCode(), 422);
  EXPECT_EQ(server_.requests().at(0).json(), (Json{{"date", "2026-12-14"}}));
}

TEST_F(CachedReadsTest, CachedFirstResultShowsTheStoredSuccessThenTheLiveOne) {
  storeDashboard({{"v", "stored"}}, CannedAnswer::json(200, {{"v", "live"}}));
  auto both = drain(cachedFirstResult(dashboardResult));
  // Checked with ASSERT because the lines below index into the list.
  ASSERT_EQ(both.values.size(), 2u);
  EXPECT_EQ(both.values[0].data(), (Json{{"v", "stored"}}));
  EXPECT_EQ(both.values[1].data(), (Json{{"v", "live"}}));
  EXPECT_FALSE(both.error);

  // Offline: the stored success stays on screen and the live failure does not replace it.
  goOffline();
  auto offline = drain(cachedFirstResult(dashboardResult));
  ASSERT_EQ(offline.values.size(), 1u);
  EXPECT_EQ(offline.values[0].data(), (Json{{"v", "live"}}));  // the live run stored the newer copy
  EXPECT_FALSE(offline.error);
}

TEST_F(CachedReadsTest, CachedFirstResultWithoutACopyOrAConnectionGivesTheLiveFailure) {
  goOffline();
  auto only = drain(cachedFirstResult(dashboardResult));
  // The missing copy is not reported as a value of its own. The single value is the live run's
  // failure, and the stream itself ends normally.
  ASSERT_EQ(only.values.size(), 1u);
  ASSERT_TRUE(only.values[0].isFailure());
  EXPECT_TRUE(only.values[0].failure()->is<NetworkFailure>());
}

TEST_F(CachedReadsTest, AListenerThatStopsAfterTheStoredValueStartsNoLiveRun) {
  storeDashboard({{"v", "stored"}});
  server_.clearRequests();
  // Stopping at the first value drops the stream at the point where the live run would have
  // followed.
  auto first = drain(cachedFirst(dashboard), 1);
  ASSERT_EQ(first.values.size(), 1u);
  QCoreApplication::processEvents();
  EXPECT_TRUE(server_.requests().empty());
}

TEST_F(CachedReadsTest, CachedFirstEndsWithTheLiveErrorWhenNothingWasShown) {
  server_.onJson("GET", "/api/dash", 500, {{"message", "down"}});
  auto failed = drain(cachedFirst(dashboard));
  EXPECT_TRUE(failed.values.empty());
  // The plain stream has no failure values, so the live error ends it as an exception. Rethrowing
  // a null pointer below would be undefined, hence the ASSERT.
  ASSERT_TRUE(failed.error);
  try {
    std::rethrow_exception(failed.error);
  } catch (const ApiException& e) {
    EXPECT_EQ(e.statusCode(), 500);
  }
}

TEST_F(CachedReadsTest, ALoaderThatWritesShowsOnlyItsLiveValue) {
  server_.onJson("POST", "/api/worksheets", 200, {{"success", true}, {"saved", 1}});
  // The savedOnly run is refused because it is a write, and that refusal is not shown. The live
  // run then sends the worksheet once.
  auto sent = drain(cachedFirst([](ApiMode mode) { return CachedReader::send(Json::object(), mode); }));
  ASSERT_EQ(sent.values.size(), 1u);
  EXPECT_EQ(sent.values[0], (Json{{"success", true}, {"saved", 1}}));
  EXPECT_EQ(server_.requests().size(), 1u);
}

TEST_F(CachedReadsTest, SavedCopyOfGivesTheStoredValueOrNothing) {
  // A miss gives an empty optional here, not an exception.
  EXPECT_EQ(runSync(savedCopyOf(dashboard)), std::nullopt);
  storeDashboard({{"v", "stored"}});
  EXPECT_EQ(runSync(savedCopyOf(dashboard)), (Json{{"v", "stored"}}));
}

}  // namespace
}  // namespace corvel
