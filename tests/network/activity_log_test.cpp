/*
 * Tests how an owner's activity log travels from the paged server answer through the repository
 * and use cases to the rows a feature shows. A handler on the fixture's server plays the backend,
 * and each test then compares what was asked, what came back and what was left in local storage.
 * The saved copy is the shared state: a complete read writes it, and a later read without a
 * connection returns it. The last test adds the access rule, where the stored profile decides
 * whether a request is made at all.
 */
#include <gtest/gtest.h>

#include "corvel/app/feature_rows.h"
#include "corvel/app/di/injection.h"
#include "corvel/core/di/service_registry.h"
#include "corvel/core/navigation/workspace_bridge.h"
#include "corvel/core/services/local_key_value_storage.h"
#include "corvel/core/models/activity_log_model.h"
#include "corvel/features/activity_logs/domain/usecases/owner_activity_usecases.h"
#include "tests/network/network_fixture.h"
#include "tests/support/cairo_zone.h"
#include "tests/support/json_test_helpers.h"

namespace corvel::testing {
namespace {

// Local times are checked in Cairo time (UTC+2 in March), whatever the machine's zone.
using CairoTime = CairoZone;

// Builds the two nested "data" levels the repository expects. A null lastPage leaves the
// "last_page" key out altogether, so a test can pose as a server that doesn't report one.
Json pageAnswer(const Json& rows, const Json& lastPage) {
  Json data = Json{{"data", rows}};
  if (!lastPage.is_null()) data["last_page"] = lastPage;
  return Json{{"data", data}};
}

// The default time has no offset and is read as UTC, so it shows as 10:00 in Cairo.
Json row(int id, const char* created = "2025-03-01 08:00:00") {
  return Json{{"id", id}, {"action_type", "create"}, {"created_at", created}};
}

class ActivityLogTest : public NetworkTest {
 protected:
  void SetUp() override {
    NetworkTest::SetUp();
    signIn(QStringLiteral("owner-token"));
  }
  // Every page n answers [row(n)] with the given last page.
  void servePages(const Json& lastPage) {
    // lastPage is captured by value because the handler runs after servePages has returned.
    server_.handler = [lastPage](const RecordedRequest& request) -> std::optional<CannedAnswer> {
      if (request.path != QLatin1String("/api/owner/activity-logs")) return std::nullopt;
      // The page number becomes the row's id, so the ids of a result show which pages were joined
      // and in what order. A request without a page would give id 0 and fail the comparison.
      const int page = request.query.queryItemValue(QStringLiteral("page")).toInt();
      return CannedAnswer::json(200, pageAnswer(Json::array({row(page)}), lastPage));
    };
  }
  QList<int> ids(const QList<Json>& rows) {
    QList<int> out;
    for (const Json& r : rows) out << r["id"].get<int>();
    return out;
  }
  QStringList pagesAsked() const {
    QStringList pages;
    for (const RecordedRequest& r : server_.requestsTo(QStringLiteral("/api/owner/activity-logs")))
      pages << r.query.queryItemValue(QStringLiteral("page"));
    return pages;
  }
  // A saved copy that is null, or anything but a list, gives an empty list instead of an error.
  static QList<Json> objectsIn(const Json& list) {
    QList<Json> out;
    if (list.is_array())
      for (const Json& r : list) out << r;
    return out;
  }
  Json savedCopy() const { return LocalKeyValueStorage::get(QStringLiteral("activity_rows:anonymous")); }

  CairoTime cairo_;
  ActivityRecordsRepository repository_;
};

TEST_F(ActivityLogTest, ReadsEveryPageUpToTheLastAndSavesOnlyAWholeLog) {
  // A missing last page counts as a single complete page, and the text "2" works like the number.
  // With 100 pages reported, reading stops after 40; that log is partial, so it is returned but
  // not saved.
  const struct {
    Json lastPage;
    int requests;
    bool saved;
  } cases[] = {{3, 3, true}, {Json(), 1, true}, {"2", 2, true}, {100, 40, false}};
  for (const auto& c : cases) {
    // Row 99 marks the old copy. Finding it afterwards proves the partial read overwrote nothing.
    LocalKeyValueStorage::save(QStringLiteral("activity_rows:anonymous"), Json::array({row(99)}));
    server_.clearRequests();
    servePages(c.lastPage);
    const QList<Json> rows = runSync(repository_.all());
    QList<int> expected;
    for (int i = 1; i <= c.requests; ++i) expected << i;
    EXPECT_EQ(ids(rows), expected) << dump(c.lastPage);
    EXPECT_EQ(pagesAsked().size(), c.requests);
    EXPECT_EQ(pagesAsked().value(0), QStringLiteral("1"));
    EXPECT_EQ(server_.requests().front().header("Authorization"), "Bearer owner-token");
    EXPECT_EQ(ids(objectsIn(savedCopy())), c.saved ? expected : QList<int>{99}) << dump(c.lastPage);
  }
}

TEST_F(ActivityLogTest, WithoutAnAnswerTheSavedCopyStandsInButNotForAnErrorStatus) {
  // This read leaves row 1 in storage for the offline reads below.
  servePages(1);
  runSync(repository_.all());
  pointAt(QStringLiteral("http://127.0.0.1:%1/api").arg(closedPort()));
  EXPECT_EQ(ids(runSync(repository_.all())), QList<int>{1});
  EXPECT_EQ(ids(runSync(repository_.saved())), QList<int>{1});

  pointAt(server_.baseUrl() + QStringLiteral("/api"));
  // The handler from servePages answers this path with 200, so it is cleared before the 500 is set
  // up. Row 1 is still saved at this point, yet the error must surface.
  server_.handler = nullptr;
  server_.onJson("GET", "/api/owner/activity-logs", 500, Json{{"message", "boom"}});
  EXPECT_EQ(apiErrorOf(repository_.all()).statusCode(), 500);

  // With no copy to fall back on, all() fails without a status code, while saved() just returns an
  // empty list.
  LocalKeyValueStorage::remove(QStringLiteral("activity_rows:anonymous"));
  pointAt(QStringLiteral("http://127.0.0.1:%1/api").arg(closedPort()));
  EXPECT_FALSE(apiErrorOf(repository_.all()).statusCode());
  EXPECT_TRUE(runSync(repository_.saved()).isEmpty());
}

TEST_F(ActivityLogTest, APageOfTheWrongShapeFailsWith422) {
  // The wrong shapes are a list where the page object belongs, an object where the rows belong,
  // and a bare list at the top.
  for (const Json& answer : {Json{{"data", Json::array()}}, Json{{"data", Json{{"data", Json::object()}}}}, Json::array()}) {
    server_.handler = [answer](const RecordedRequest&) -> std::optional<CannedAnswer> { return CannedAnswer::json(200, answer); };
    const ApiException error = apiErrorOf(repository_.all());
    EXPECT_EQ(error.statusCode(), 422);
    EXPECT_EQ(error.message(), QStringLiteral("تنسيق قائمة غير متوافق مع الخادم"));
    // The use case reports the same bad answer as a failed result, where the repository throws.
    const ApiResult<ActivityPage> page = runSync(OwnerActivityUseCases(std::make_shared<const ActivityRecordsRepository>())
                                                     .entityPage(QStringLiteral("case"), 4, 1));
    ASSERT_TRUE(page.isFailure());
    EXPECT_TRUE(page.failure()->is<ServerFailure>());
  }
}

TEST_F(ActivityLogTest, RowTimesBecomeLocalTime) {
  // 08:00 at +02:00 is 06:00 UTC, so Cairo shows 08:00 again. Fractions of a second are dropped,
  // and text that isn't a time stays as it is.
  const struct {
    Json created;
    Json shown;
  } cases[] = {
      {"2025-03-01 08:00:00", "2025-03-01 10:00:00"},
      {"2025-03-01T08:00:00+02:00", "2025-03-01 08:00:00"},
      {"2025-03-01T08:00:00.123456Z", "2025-03-01 10:00:00"},
      {"gestern", "gestern"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ActivityRecordsRepository::localTime(Json{{"id", 1}, {"created_at", c.created}})["created_at"], c.shown)
        << dump(c.created);
  }
  // A row without a time must not gain a "created_at" key.
  EXPECT_EQ(dump(ActivityRecordsRepository::localTime(Json{{"id", 1}})), R"({"id":1})");

  const ActivityLogModel utc = ActivityLogModel::fromJson(Json{{"id", 1}, {"created_at", "2025-03-01 08:00:00"}});
  EXPECT_EQ(utc.createdAt.toUTC().time(), QTime(8, 0));
  // 08:00 at five hours behind UTC is 13:00 UTC.
  const ActivityLogModel offset = ActivityLogModel::fromJson(Json{{"id", 1}, {"created_at", "2025-03-01T08:00:00-05:00"}});
  EXPECT_EQ(offset.createdAt.toUTC().time(), QTime(13, 0));
}

TEST_F(ActivityLogTest, ARecordsPageSaysWhetherMoreFollow) {
  servePages(2);
  OwnerActivityUseCases useCases(std::make_shared<const ActivityRecordsRepository>());
  // Of two pages, just the first has more after it.
  for (int page : {1, 2}) {
    const ApiResult<ActivityPage> result = runSync(useCases.entityPage(QStringLiteral("client_corporate"), 15, page));
    ASSERT_TRUE(result.isSuccess());
    EXPECT_EQ(result.data().hasMore, page == 1);
    EXPECT_EQ(result.data().rows.front()["created_at"], "2025-03-01 10:00:00");
  }
  const RecordedRequest& asked = server_.requests().front();
  EXPECT_EQ(asked.query.toString(), QStringLiteral("entity_type=client_corporate&entity_id=15&page=1"));
  EXPECT_TRUE(savedCopy().is_null()) << "a record's pages are not saved";
}

TEST_F(ActivityLogTest, OnlyTheOwnerSeesTheLogAndOthersAskTheServerNothing) {
  setupDependencies(di::Registry::instance());
  OwnerActivityUseCases useCases(std::make_shared<const ActivityRecordsRepository>());
  EXPECT_FALSE(runSync(useCases.canSee())) << "no profile";
  // The type is compared with its case: "owner" is refused here, while "Owner" is accepted below.
  for (const char* type : {"LawyerEmployee", "AdminEmployee", "owner"}) {
    AuthStorageService::saveDesktopProfile(Json{{"user_type", type}});
    EXPECT_FALSE(runSync(useCases.canSee())) << type;
    // Asking for fresh rows throws for these accounts, but asking for saved rows gives an empty
    // list.
    try {
      runSync(featureRows(QStringLiteral("activity")));
      ADD_FAILURE() << "rows for " << type;
    } catch (const WorkspaceActionException& error) {
      EXPECT_EQ(error.message(), QStringLiteral("هذا القسم غير متاح لحسابك"));
    }
    EXPECT_TRUE(runSync(featureSavedRows(QStringLiteral("activity"))).isEmpty());
  }
  EXPECT_TRUE(server_.requests().empty());

  AuthStorageService::saveDesktopProfile(Json{{"user_type", "Owner"}});
  EXPECT_TRUE(runSync(useCases.canSee()));
  // The full read has to come first, since it leaves the copy that featureSavedRows returns.
  servePages(2);
  EXPECT_EQ(ids(runSync(featureRows(QStringLiteral("activity")))), (QList<int>{1, 2}));
  EXPECT_EQ(ids(runSync(featureSavedRows(QStringLiteral("activity")))), (QList<int>{1, 2}));
}

}  // namespace
}  // namespace corvel::testing
