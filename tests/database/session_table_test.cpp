// Court sessions as the server sends them and as the account's "sessions" table keeps them: the
// key spellings read, what survives a write and a read back, and the rows a server refresh keeps.

#include <gtest/gtest.h>

#include "corvel/core/database/sql.h"
#include "corvel/core/utils/errors.h"
#include "corvel/core/repositories/session_repository.h"
#include "tests/database/database_fixture.h"

namespace corvel::testing::session_table_test {
namespace {

// Checks two JSON models of a court session, then the table behind SessionRepository on a real
// database. The model tests go from literal text to Json to model, and back through toJson, so
// reading and writing are held to each other. The table fixture prepares the global and the user
// database, plants rows by direct SQL so that their sync_status can be chosen, and then lets the
// repository refresh, save and delete around them. Results are compared as "id:title" texts in the
// order getAll returns them. The helper here takes the value straight out of the parse result, so
// give it well-formed JSON.
Json parsed(const char* text) { return json::parse(std::string_view(text)).value(); }

TEST(SessionModelReading, SnakeCaseAloneAndTheDecisionFallbackSurviveARoundTrip) {
  // A null counts as absent: date_late becomes empty text, while the wrong types tried further
  // down throw.
  const SessionModel onlySnake = SessionModel::fromJson(parsed(R"({"id": "3", "case_number": "55/2024", "date_late": null})"));
  EXPECT_EQ(onlySnake.caseNumber, QStringLiteral("55/2024"));
  EXPECT_TRUE(onlySnake.dateLate.isEmpty());

  // Optional texts take the text of any value; a present text field must be text.
  const SessionModel numbers = SessionModel::fromJson(parsed(R"({"case_id": 12, "client_id": 4.5, "session_time": true})"));
  EXPECT_EQ(numbers.caseId, QStringLiteral("12"));
  EXPECT_EQ(numbers.sessionTime, QStringLiteral("true"));
  EXPECT_FALSE(numbers.notes.has_value());
  // A number, an array and an object are each tried on a different text field, one of them under
  // its camelCase key.
  for (const char* bad : {R"({"session_title": 1})", R"({"caseNumber": []})", R"({"date_next": {}})"})
    EXPECT_THROW(SessionModel::fromJson(parsed(bad)), JsonFormatError) << bad;

  // Only decision is set, so the outcome read back can only come from the fallback; decision
  // itself must stay as it was.
  SessionModel decided;
  decided.id = QStringLiteral("8");
  decided.decision = QStringLiteral("تأجيل");
  const SessionModel back = SessionModel::fromJson(decided.toJson());
  EXPECT_EQ(back.outcome, QStringLiteral("تأجيل"));
  EXPECT_EQ(back.decision, QStringLiteral("تأجيل"));
  // With both texts set, the fallback must not overwrite outcome. Comparing the two JSON forms
  // covers the other written keys as well.
  decided.outcome = QStringLiteral("شطب");
  EXPECT_EQ(SessionModel::fromJson(decided.toJson()).toJson(), decided.toJson());
}

TEST(CaseDetailsSessionEntry, FourteenKeysInOrderAndStrictTexts) {
  const Session entry = Session::fromJson(parsed(R"({"id": 42, "date": "2025-03-01", "expert_report_status": 1,
      "appeal_of_session_id": 7, "outcome_type": null})"));
  EXPECT_EQ(entry.id, QStringLiteral("42"));
  EXPECT_EQ(entry.expertReportStatus, QStringLiteral("1"));
  EXPECT_EQ(entry.appealOfSessionId, QStringLiteral("7"));
  EXPECT_FALSE(entry.outcomeType.has_value());
  EXPECT_TRUE(entry.agenda.isEmpty());
  std::vector<std::string> keys;
  const Json written = entry.toJson();
  // The input gave five keys, yet fourteen are written. The expected order is not alphabetical, so
  // Json has to keep insertion order.
  for (const auto& [key, value] : written.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"id", "type", "date", "time", "agenda", "status", "description", "outcome",
                                            "requirements", "decision", "notes", "expert_report_status", "outcome_type",
                                            "appeal_of_session_id"}));
  EXPECT_EQ(Session::fromJson(entry.toJson()), entry);
  EXPECT_TRUE(Session::fromJson(parsed("{}")).id.isEmpty());
  EXPECT_THROW(Session::fromJson(parsed(R"({"time": 10})")), JsonFormatError);
}

class SessionTable : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    DbManager::initGlobal();
    DbManager::initUser(QStringLiteral("7"));
  }
  // The rows share one date, so a sort by date could not tell them apart; the expected lists
  // follow the order of writing.
  static SessionModel session(const QString& id, const QString& title) {
    SessionModel m;
    m.id = id;
    m.sessionTitle = title;
    m.sessionDate = QStringLiteral("2025-03-01");
    return m;
  }
  // A row as an offline writer leaves it.
  static void insertPending(const QString& serverId, const std::optional<QString>& syncStatus) {
    // Inserted past the repository, whose own writes leave sync_status null. An empty syncStatus
    // is stored as SQL NULL.
    Json row = SessionMapper::toCollection(session(serverId, QStringLiteral("محلية"))).toMap();
    row["sync_status"] = syncStatus ? json::str(*syncStatus) : Json();
    sql::insert(DbManager::ensureUserDb(), QStringLiteral("sessions"), row);
  }
  QStringList stored() {
    QStringList ids;
    for (const SessionModel& each : sessions_.getAll()) ids << each.id + QLatin1Char(':') + each.sessionTitle;
    return ids;
  }
  SessionRepository sessions_;
};

TEST_F(SessionTable, ARefreshReplacesSyncedRowsAndKeepsWhatWaitsForTheServer) {
  insertPending(QStringLiteral("tmp_1_1"), QStringLiteral("pending"));
  insertPending(QStringLiteral("20"), QStringLiteral("pending"));
  insertPending(QStringLiteral("21"), QStringLiteral("synced"));
  insertPending(QStringLiteral("22"), std::nullopt);
  // Of the four planted rows only the two marked "pending" stay. "synced" and NULL both count as
  // synced, so 21 and 22 go although the server did not send them.
  sessions_.replaceAllFromServer({session(QStringLiteral("30"), QStringLiteral("من الخادم"))});
  EXPECT_EQ(stored(), (QStringList{"tmp_1_1:محلية", "20:محلية", "30:من الخادم"}));

  // The adapter's own writes replace by server id and count as synced.
  sessions_.save(session(QStringLiteral("30"), QStringLiteral("معدلة")));
  sessions_.saveAll({session(QStringLiteral("31"), QStringLiteral("أخرى"))});
  EXPECT_EQ(stored(), (QStringList{"tmp_1_1:محلية", "20:محلية", "30:معدلة", "31:أخرى"}));
  const auto rows = sql::select(DbManager::ensureUserDb(),
                                QStringLiteral("SELECT sync_status, cached_at FROM sessions WHERE server_id = '31'"));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_TRUE(rows[0]["sync_status"].is_null());
  EXPECT_FALSE(json::textForm(rows[0]["cached_at"]).isEmpty());
  // An empty answer is still a full refresh: 30 and 31 are removed, and the pending rows stay.
  sessions_.replaceAllFromServer({});
  EXPECT_EQ(stored(), (QStringList{"tmp_1_1:محلية", "20:محلية"}));
  EXPECT_TRUE(sessions_.deleteByServerId(QStringLiteral("tmp_1_1")));
  // The second delete finds no row, and the return value says so.
  EXPECT_FALSE(sessions_.deleteByServerId(QStringLiteral("tmp_1_1")));
}

}  // namespace
}  // namespace corvel::testing::session_table_test
