/*
 * Exercises the key-value store on the global database: what a save writes, what a read gives
 * back, how removal by key or pattern picks its rows, and how failures are reported. Most tests
 * write through the storage calls and then look at the table with direct SQL, so a fault in saving
 * can't be hidden by a matching fault in reading. Failures are expected as a printed console line
 * plus a null or unchanged result, not as an exception, which is why the tests check the captured
 * console as well as the data. The last group runs the same operations without opening the global
 * database first.
 */
#include <gtest/gtest.h>

#include "corvel/core/database/db_manager.h"
#include "corvel/core/database/models/local_key_value_collection.h"
#include "corvel/core/database/sql.h"
#include "corvel/core/services/home_cache_service.h"
#include "corvel/core/services/local_key_value_storage.h"
#include "tests/database/database_fixture.h"
#include "tests/support/async_test.h"
#include "tests/support/gui_thread_watch.h"

namespace corvel {
namespace {

using testing::DatabaseTest;

class KeyValueTest : public DatabaseTest {
 protected:
  // The base fixture is set up before the global database is opened. The console is emptied last,
  // so lines printed while opening can't upset the tests that expect an empty console.
  void SetUp() override {
    DatabaseTest::SetUp();
    DbManager::initGlobal();
    console_.lines().clear();
  }
  // Reads the raw row past the storage class, which lets a test see the stored text, id and time
  // that get does not return.
  static std::vector<Json> rows(const QString& key) {
    return sql::select(DbManager::globalDb(), QStringLiteral("SELECT * FROM local_key_values WHERE kv_key = ?"), {key});
  }
  // Sorted by the query, so a test compares against a sorted list and not against the order of
  // saving.
  static QStringList keys() {
    QStringList all;
    for (const Json& row :
         sql::select(DbManager::globalDb(), QStringLiteral("SELECT kv_key FROM local_key_values ORDER BY kv_key")))
      all << json::textForm(row["kv_key"]);
    return all;
  }
  static void saveAll(const QStringList& keys) {
    for (const QString& key : keys) LocalKeyValueStorage::save(key, true);
  }
};

TEST_F(KeyValueTest, ValuesComeBackWithTheirKinds) {
  const Json prefs = {{"dark_mode", true}, {"text_scale", 1.25}, {"count", 3}, {"name", "مكتب"}, {"list", {1, 2.0}}};
  LocalKeyValueStorage::save(QStringLiteral("desktop_display_preferences"), prefs);

  const Json back = LocalKeyValueStorage::get(QStringLiteral("desktop_display_preferences"));
  // Equality alone is not enough here: the JSON library compares numbers by value, so 2 equals
  // 2.0. The kind checks below catch a float such as 2.0 that came back as an integer.
  EXPECT_EQ(back, prefs);
  EXPECT_TRUE(back["dark_mode"].is_boolean());
  EXPECT_TRUE(back["text_scale"].is_number_float());
  EXPECT_TRUE(back["count"].is_number_integer());
  EXPECT_TRUE(back["list"][1].is_number_float());
  EXPECT_TRUE(console_.lines().isEmpty()) << console_.lines().join('\n').toStdString();
}

TEST_F(KeyValueTest, NullIsStoredAsTheTextNullAndReadsLikeAMissingKey) {
  LocalKeyValueStorage::save(QStringLiteral("is_logged_in"), nullptr);
  // The row has to be counted in the table, because get answers null both for a stored null and
  // for a key that was never saved.
  ASSERT_EQ(rows(QStringLiteral("is_logged_in")).size(), 1u);
  EXPECT_EQ(rows(QStringLiteral("is_logged_in"))[0]["value"], "null");
  EXPECT_TRUE(LocalKeyValueStorage::get(QStringLiteral("is_logged_in")).is_null());

  EXPECT_TRUE(LocalKeyValueStorage::get(QStringLiteral("never_saved")).is_null());
  EXPECT_TRUE(console_.lines().isEmpty());
}

TEST_F(KeyValueTest, ASecondSaveReplacesTheRowWithANewIdAndTime) {
  LocalKeyValueStorage::save(QStringLiteral("user_data"), Json{{"id", 1}});
  // Taken before the second save, since the row with this id is gone afterwards.
  const Json first = rows(QStringLiteral("user_data")).at(0);
  clock_.advanceMs(1500);
  LocalKeyValueStorage::save(QStringLiteral("user_data"), Json{{"id", 2}});

  const auto after = rows(QStringLiteral("user_data"));
  ASSERT_EQ(after.size(), 1u);
  EXPECT_NE(after[0]["id"], first["id"]);
  // The test clock stands at 12:00:00.000 and was moved on by 1500 ms, which gives 12:00:01.500.
  EXPECT_EQ(after[0]["updated_at"], "2026-12-14T12:00:01.500");
  EXPECT_EQ(LocalKeyValueStorage::get(QStringLiteral("user_data")), (Json{{"id", 2}}));
}

TEST_F(KeyValueTest, AValueTheEncoderRefusesStoresNothingAndKeepsThePreviousValue) {
  LocalKeyValueStorage::save(QStringLiteral("office_data"), "kept");
  // The bytes ff fe are not valid UTF-8, so the JSON library refuses to turn this object into
  // text. The failure must leave the row of the first save untouched.
  LocalKeyValueStorage::save(QStringLiteral("office_data"), Json{{"name", std::string("\xff\xfe")}});

  EXPECT_EQ(LocalKeyValueStorage::get(QStringLiteral("office_data")), "kept");
  EXPECT_TRUE(console_.printedStartingWith(QStringLiteral("❌ Error saving to LocalKeyValueStorage: ")));
}

TEST_F(KeyValueTest, RemoveDeletesOnlyItsKeyAndIgnoresMissingOnes) {
  saveAll({QStringLiteral("a"), QStringLiteral("b")});
  LocalKeyValueStorage::remove(QStringLiteral("a"));
  LocalKeyValueStorage::remove(QStringLiteral("missing"));
  EXPECT_EQ(keys(), QStringList{QStringLiteral("b")});
  EXPECT_TRUE(console_.lines().isEmpty());
}

// One fragment with the keys it must delete and the keys it must leave. Both lists are saved
// before the call, so a pattern that matches too much fails as surely as one that matches too
// little.
struct PatternCase {
  const char* fragment;
  QStringList removed;
  QStringList kept;
};
// Found by GoogleTest through the argument's namespace; a failing case then shows its fragment in
// place of a byte dump.
void PrintTo(const PatternCase& c, std::ostream* os) { *os << "fragment " << c.fragment; }

class ClearPatternTest : public KeyValueTest, public ::testing::WithParamInterface<PatternCase> {};

TEST_P(ClearPatternTest, FollowsSqlLikeMatching) {
  saveAll(GetParam().removed + GetParam().kept);
  LocalKeyValueStorage::clearPattern(QString::fromUtf8(GetParam().fragment));
  // Sorted to agree with keys(), whose query orders by key.
  QStringList expected = GetParam().kept;
  expected.sort();
  EXPECT_EQ(keys(), expected);
}

// The first case removes HOME_DATA because LIKE in SQLite ignores the case of ASCII letters, while
// "dat" lacks the last letter. In the second, "xaxby" holds a, x, b, but "ab" has nothing between
// its letters and "a__" has no b. In the third, "userid" goes because "%" also matches an empty
// run, and "id_user" stays because its id comes before user.
INSTANTIATE_TEST_SUITE_P(
    Fragments, ClearPatternTest,
    ::testing::Values(
        PatternCase{"data",
                    {"user_data", "office_data", "client_data", "employee_data", "HOME_DATA"},
                    {"desktop_profile", "dat"}},
        // "_" stands for any one character
        PatternCase{"a_b", {"a_b", "xaxby", "a-b"}, {"ab", "a__"}},
        // "%" inside the fragment spans any run
        PatternCase{"user%id", {"user_42_max_client_id", "userid"}, {"id_user"}}),
    [](const auto& info) { return std::to_string(info.index); });

TEST_F(KeyValueTest, HomeCacheClearsTheHomeKeysOnly) {
  saveAll({QStringLiteral("home_data"), QStringLiteral("statistics_data_2026"), QStringLiteral("day_details_2026-12-14"),
           QStringLiteral("last_ids_sessions"), QStringLiteral("day_last_updated_2026-12-14"), QStringLiteral("user_data"),
           QStringLiteral("desktop_display_preferences")});
  HomeCacheService::clearAllCache();
  // Five of the seven keys go. The user's data and the display preferences must outlive a cleared
  // home cache.
  EXPECT_EQ(keys(), (QStringList{QStringLiteral("desktop_display_preferences"), QStringLiteral("user_data")}));
}

TEST_F(KeyValueTest, AStoredRowThatCannotBeReadGivesNullAndIsReported) {
  // Two ways for a row to be unreadable: the first value is broken JSON, the second is valid JSON
  // beside a time that can't be parsed. The rows go in by SQL because save would not write either
  // of them.
  for (const auto& [value, updatedAt] : {std::pair{"{broken", "2026-12-14T12:00:00.000"}, std::pair{"1", "yesterday"}}) {
    // Emptied on each pass, or the report of the first row would satisfy the check for the second.
    console_.lines().clear();
    sql::exec(DbManager::globalDb(),
              QStringLiteral("INSERT OR REPLACE INTO local_key_values (kv_key, value, updated_at) VALUES ('k', ?, ?)"),
              {QString::fromUtf8(value), QString::fromUtf8(updatedAt)});
    EXPECT_TRUE(LocalKeyValueStorage::get(QStringLiteral("k")).is_null()) << value;
    EXPECT_TRUE(console_.printedStartingWith(QStringLiteral("❌ Error getting from LocalKeyValueStorage: "))) << value;
  }
}

// The task read gives what get gives, a long value decoded off the calling thread.
TEST_F(KeyValueTest, ReadGivesTheValueOfGetAndDecodesALongOneOffTheGuiThread) {
  Json list = Json::array();
  for (int i = 0; i < 2000; ++i) list.push_back(Json{{"id", i}, {"title", "تذكير بموعد تقديم المذكرة"}});
  // Guards the premise: with a text below this limit the long read would not test the decoding
  // away from the GUI thread.
  ASSERT_GT(qint64(list.dump().size()), gui_thread_guard::kLargeTextBytes);
  LocalKeyValueStorage::save(QStringLiteral("short"), Json{{"a", 1}});
  LocalKeyValueStorage::save(QStringLiteral("long"), list);
  // Created after the saves, so that their encoding on this thread is not counted against the
  // reads.
  testing::GuiThreadWatch watch;
  EXPECT_EQ(testing::runSync(LocalKeyValueStorage::read(QStringLiteral("short"))), (Json{{"a", 1}}));
  EXPECT_EQ(testing::runSync(LocalKeyValueStorage::read(QStringLiteral("long"))), list);
  EXPECT_TRUE(testing::runSync(LocalKeyValueStorage::read(QStringLiteral("missing"))).is_null());
  EXPECT_EQ(watch.total(), 0u) << watch.describe();

  // A long text that is not JSON reads as missing and is reported, as get reports it.
  sql::exec(DbManager::globalDb(),
            QStringLiteral("INSERT OR REPLACE INTO local_key_values (kv_key, value, updated_at) VALUES ('long', ?, ?)"),
            {QString::fromUtf8(list.dump()).chopped(1), QStringLiteral("2026-12-14T12:00:00.000")});
  // Chopping one character took the closing bracket off the array, leaving a long text that fails
  // only at its very end.
  EXPECT_TRUE(testing::runSync(LocalKeyValueStorage::read(QStringLiteral("long"))).is_null());
  EXPECT_TRUE(console_.printedStartingWith(QStringLiteral("❌ Error getting from LocalKeyValueStorage: ")));
}

TEST(LocalKeyValueCollectionTest, ConvertsBetweenRowAndFields) {
  LocalKeyValueCollection row{std::nullopt, QStringLiteral("k"), QStringLiteral("[1]"),
                              QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 6))};
  // With no id set, the row has no id entry at all, not a null one. The milliseconds are padded to
  // three digits: 6 becomes .006.
  EXPECT_EQ(row.toRow(), (Json{{"kv_key", "k"}, {"value", "[1]"}, {"updated_at", "2026-01-02T03:04:05.006"}}));

  row.id = 9;
  LocalKeyValueCollection back = LocalKeyValueCollection::fromRow(row.toRow());
  EXPECT_EQ(back.id, 9);
  EXPECT_EQ(back.kvKey, QStringLiteral("k"));
  EXPECT_EQ(back.updatedAt, row.updatedAt);

  // A number is not converted to a text key; the row is refused.
  EXPECT_THROW(LocalKeyValueCollection::fromRow(Json{{"kv_key", 1}, {"value", "x"}, {"updated_at", "2026-01-02"}}),
               JsonFormatError);
  EXPECT_THROW(LocalKeyValueCollection::fromRow(Json{{"kv_key", "k"}, {"value", "x"}, {"updated_at", "soon"}}),
               JsonFormatError);
}

// Before the global database is open every operation prints its prefix and returns normally.
struct BeforeInitCase {
  const char* name;
  std::function<void()> call;
  // The operation's own part of the printed line; the test appends the shared error text to it.
  const char* prefix;
};
void PrintTo(const BeforeInitCase& c, std::ostream* os) { *os << c.name; }

// Built on DatabaseTest and not on KeyValueTest, whose SetUp opens the global database and would
// remove the very condition under test.
class BeforeInitTest : public DatabaseTest, public ::testing::WithParamInterface<BeforeInitCase> {};

TEST_P(BeforeInitTest, PrintsThePrefixAndTheGlobalDbError) {
  EXPECT_NO_THROW(GetParam().call());
  EXPECT_TRUE(console_.printed(QString::fromUtf8(GetParam().prefix) +
                               QStringLiteral("Global DB not initialized. Call DbManager.initGlobal() first.")))
      << console_.lines().join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Operations, BeforeInitTest,
    ::testing::Values(
        BeforeInitCase{"save", [] { LocalKeyValueStorage::save(QStringLiteral("k"), 1); },
                       "❌ Error saving to LocalKeyValueStorage: "},
        BeforeInitCase{"get", [] { EXPECT_TRUE(LocalKeyValueStorage::get(QStringLiteral("k")).is_null()); },
                       "❌ Error getting from LocalKeyValueStorage: "},
        BeforeInitCase{"remove", [] { LocalKeyValueStorage::remove(QStringLiteral("k")); },
                       "❌ Error removing from LocalKeyValueStorage: "},
        BeforeInitCase{"clearPattern", [] { LocalKeyValueStorage::clearPattern(QStringLiteral("k")); },
                       "❌ Error clearing pattern in LocalKeyValueStorage: "}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace corvel
