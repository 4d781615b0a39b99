// The five cascades on a real account file: the columns each one changes, the session and work
// merges, the skipped report, the picker rows rewritten only when they held the case, the
// rollback of a failing step, and the kind of client that a rename or an unlink reaches.

#include <gtest/gtest.h>

#include <functional>

#include "corvel/core/services/data_sync_service.h"
#include "tests/database/account_store_fixture.h"

namespace corvel {
namespace {

using testing::AccountStoreTest;
using testing::dump;
using testing::parse;
using testing::seedCase;
using testing::seedReport;
using testing::seedSession;
using testing::seedWork;
using testing::with;

// Case 20 is the target of the case cascades here, while case 21 is seeded beside it as the
// control that must come through unchanged.
const QString kCase = QStringLiteral("20");

// Picker rows stored as another writer left them: spaced JSON that a rewrite would compact.
constexpr const char* kPickerHoldingTheCase =
    R"([{"id": "20", "caseTitle": "قديمة", "caseNumber": "5", "year": "2020"}, {"id": "21", "caseTitle": "أخرى"}])";
// Here 20 is the caseNumber of case 21 and not an id. A search for the text "20" would hit this
// row, so only a match on the item's id leaves it alone.
constexpr const char* kPickerNamingTheCaseElsewhere = R"([{"id": "21", "caseNumber": "20"}])";

// Seeds one case with a copy of its title and number in its session, work, report and picker rows,
// plus a second case with a session of its own. A test runs a cascade on case 20 and then reads
// single rows, or compares two snapshots when nothing may have changed.
class CaseCascades : public AccountStoreTest {
 protected:
  void SetUp() override {
    AccountStoreTest::SetUp();
    const Json caseCopy = {{"case_title", "قديمة"}, {"case_number", "5"}};
    put("cases", with(seedCase(kCase), with(caseCopy, {{"year", "2020"}, {"client_id", "12"}})));
    put("cases", with(seedCase("21"), {{"case_title", "أخرى"}, {"year", "2019"}}));
    put("case_details", parse(R"({"case_id": "20", "user_id": "7", "details_json": "{}",
                                  "cached_at": "2026-01-01T00:00:00.000"})"));
    // Child rows carry the year as case_year while the case itself has it as year, so a cascade
    // that writes a new year has to use both column names.
    put("sessions", with(seedSession("s1"), with(caseCopy, {{"case_id", "20"}, {"case_year", "2020"}})));
    put("sessions", with(seedSession("s2"), {{"case_id", "21"}, {"case_title", "أخرى"}}));
    put("administrative_works", with(seedWork("w1"), with(caseCopy, {{"case_id", "20"}, {"case_year", "2020"},
                                                                      {"administrative_work_name", "إنذار"},
                                                                      {"work_type", "إداري"}})));
    put("court_officer_reports", with(seedReport("61"), with(caseCopy, {{"case_id", "20"}, {"case_year", "2020"}})));
    putPicker("12", "client", "clients_with_cases", kPickerHoldingTheCase);
    // A corporate row in another category whose item holds nothing but the id. It shows that the
    // picker step is not limited to one type or category, and that a title can be filled in where
    // none was stored.
    putPicker("40", "corporate", "other", R"([{"id": "20"}])");
    putPicker("41", "client", "clients_with_cases", kPickerNamingTheCaseElsewhere);
    putPicker("42", "client", "clients_with_cases", R"({"id": "20"})");  // not a list: unreadable
  }

  static void putPicker(const char* id, const char* type, const char* category, const char* cases) {
    put("clients_with_cases", Json{{"server_id", id}, {"name", "م"}, {"type", type}, {"cases_json", cases},
                                   {"category", category}, {"cached_at", "2026-01-01T00:00:00.000"}});
  }
  // Returns the stored text unparsed, so a comparison also notices a change of spacing. The lookup
  // goes by server_id alone, which suffices here because the seeds use 12, 40, 41 and 42 once
  // each. An unknown id gives a null value.
  static Json pickerCases(const char* serverId) {
    const auto rows = sql::select(db(), QStringLiteral("SELECT cases_json FROM clients_with_cases WHERE server_id = ?"),
                                  {QString::fromLatin1(serverId)});
    return rows.empty() ? Json() : rows.front()["cases_json"];
  }
  // Every row of the tables the cascades touch, as text.
  static std::string snapshot() {
    // Each line is the table name followed by the dumped row, so two equal strings mean the same
    // rows with the same values in the same order. A table missing from this list would let a
    // change in it go unnoticed.
    std::string all;
    for (const char* table : {"cases", "case_details", "sessions", "administrative_works", "court_officer_reports",
                              "clients_with_cases", "client_details", "client_documents", "client_payments",
                              "client_poas"})
      for (const Json& r : AccountStoreTest::all(table)) all += std::string(table) + dump(r) + "\n";
    return all;
  }
};

TEST_F(CaseCascades, ANewTitleReachesTheFivePlacesAndNothingElse) {
  // The optional arguments are number, title and year, in that order. std::nullopt means the
  // stored value stays, which is why the number and year checks below still expect 5 and 2020.
  DataSyncService::syncCaseData(kCase, std::nullopt, QStringLiteral("جديدة"), std::nullopt);

  // Four of the five places are plain columns and can be checked in one loop. The fifth is the
  // JSON text inside the picker rows, which has to be parsed first.
  for (const auto& [table, id] : std::vector<std::pair<const char*, const char*>>{
           {"cases", "20"}, {"sessions", "s1"}, {"administrative_works", "w1"}, {"court_officer_reports", "61"}}) {
    EXPECT_EQ(row(table, id)["case_title"], "جديدة") << table;
    EXPECT_EQ(row(table, id)["case_number"], "5") << table;
  }
  EXPECT_EQ(row("cases", "20")["year"], "2020");
  EXPECT_EQ(row("sessions", "s1")["case_year"], "2020");
  EXPECT_EQ(row("cases", "21")["case_title"], "أخرى");
  EXPECT_EQ(row("sessions", "s2")["case_title"], "أخرى");

  // A rewrite keeps the order of the items: index 0 is still case 20 with its new title, and index
  // 1 is still case 21 with its old one.
  const Json picker = parse(pickerCases("12").get<std::string>().c_str());
  EXPECT_EQ(picker[0]["caseTitle"], "جديدة");
  EXPECT_EQ(picker[0]["caseNumber"], "5");
  EXPECT_EQ(picker[1]["caseTitle"], "أخرى");
  EXPECT_EQ(parse(pickerCases("40").get<std::string>().c_str())[0]["caseTitle"], "جديدة") << "every category";
  // The seed has spaces after its colons and commas. Parsing and saving it again would drop them,
  // so equal text shows that the row was not rewritten, even with the same content.
  EXPECT_EQ(pickerCases("41"), kPickerNamingTheCaseElsewhere) << "a row without the case is not rewritten";
  EXPECT_EQ(pickerCases("42"), R"({"id": "20"})");
  EXPECT_TRUE(console_.printed(QStringLiteral("✅ Successfully synced case data for: 20")));

  // The snapshot is taken after the first rename, so the call without values must also leave the
  // freshly written title in place.
  const std::string before = snapshot();
  DataSyncService::syncCaseData(kCase, std::nullopt, std::nullopt, std::nullopt);
  EXPECT_EQ(snapshot(), before) << "no value, no change";
}

TEST_F(CaseCascades, AReportKeepsTheYearItWasFiledUnder) {
  // Number and year change together, with no title given. The report must then take the new number
  // 6 but stay at 2020, while the case, the session, the work and the picker item move to 2021.
  DataSyncService::syncCaseData(kCase, QStringLiteral("6"), std::nullopt, QStringLiteral("2021"));
  EXPECT_EQ(row("cases", "20")["year"], "2021");
  EXPECT_EQ(row("sessions", "s1")["case_year"], "2021");
  EXPECT_EQ(row("administrative_works", "w1")["case_year"], "2021");
  EXPECT_EQ(row("court_officer_reports", "61")["case_year"], "2020");
  EXPECT_EQ(row("court_officer_reports", "61")["case_number"], "6");
  EXPECT_EQ(row("court_officer_reports", "61")["case_title"], "قديمة");
  EXPECT_EQ(parse(pickerCases("12").get<std::string>().c_str())[0]["year"], "2021");
}

TEST_F(CaseCascades, ADeletedCaseLeavesEveryTableAndOnlyItsPickerRowsAreRewritten) {
  DataSyncService::deleteCaseData(kCase);
  // Case 21 and its session s2 survive. The detail, work and report tables end up empty because
  // their seeded rows all belonged to case 20.
  EXPECT_EQ(serverIds("cases"), QStringList{"21"});
  EXPECT_TRUE(all("case_details").empty());
  EXPECT_EQ(serverIds("sessions"), QStringList{"s2"});
  EXPECT_TRUE(all("administrative_works").empty());
  EXPECT_TRUE(all("court_officer_reports").empty());
  // Removing case 20 rewrites the whole list, and the item that stays comes out with a fixed set
  // of eleven keys. Case 21 was stored with an id and a title, so the other nine keys appear as
  // null. The key order is part of the expected text.
  EXPECT_EQ(dump(parse(pickerCases("12").get<std::string>().c_str())),
            R"([{"id":"21","caseTitle":"أخرى","caseNumber":null,"year":null,"judge":null,"champer":null,"court":null,)"
            R"("opponent":null,"opponentId":null,"opponentSubject":null,"courtDegreeType":null}])");
  // Case 20 was the sole item here. The picker row itself stays, with an empty list, because
  // deleting a case does not delete its client.
  EXPECT_EQ(pickerCases("40"), "[]");
  EXPECT_EQ(pickerCases("41"), kPickerNamingTheCaseElsewhere);
  EXPECT_EQ(pickerCases("42"), R"({"id": "20"})");
  EXPECT_TRUE(console_.printed(QStringLiteral("✅ Successfully deleted all local data for case: 20")));
}

// --- The merge of a case's details.

TEST_F(CaseCascades, SessionsMergeOntoStoredRowsAndNewOnesAreInsertedPlainly) {
  // The row starts under case 21, so the merge also has to move it to case 20. Judge and
  // requirements are absent from the incoming item and must survive.
  put("sessions", with(seedSession("s3"), {{"case_id", "21"}, {"decision", "قرار سابق"}, {"session_date", "2025-01-01"},
                                           {"judge", "ق"}, {"requirements", "مذكرة"}}));
  // The lists after the case id are reports, sessions and works. Of the five sessions, s3 meets a
  // stored row, 77 and 78 are new and carry numeric ids, and the last two kinds, an object without
  // an id and an array, cannot be stored.
  DataSyncService::syncCaseSubCollections(
      kCase, {},
      {parse(R"({"id": "s3", "date": "2026-05-01", "decision": "", "status": "مؤجلة"})"),
       parse(R"({"id": 77, "agenda": "مرافعة", "time": "10:00"})"), parse(R"({"agenda": "بلا رقم"})"), parse("[1]"),
       parse(R"({"id": 78, "agenda": "", "type": "جلسة مرافعة"})")},
      {});

  const Json merged = row("sessions", "s3");
  EXPECT_EQ(merged["case_id"], "20");
  EXPECT_EQ(merged["session_date"], "2026-05-01");
  // One incoming date fills two columns, session_date and date_late, so both must change together.
  EXPECT_EQ(merged["date_late"], "2026-05-01");
  // The incoming decision is an empty text, and an empty text does not erase a decision that is
  // already stored.
  EXPECT_EQ(merged["decision"], "قرار سابق");
  // The item's status lands in the outcome column.
  EXPECT_EQ(merged["outcome"], "مؤجلة");
  EXPECT_EQ(merged["judge"], "ق");
  EXPECT_EQ(merged["requirements"], "مذكرة");

  const Json inserted = row("sessions", "77");
  EXPECT_EQ(inserted["case_id"], "20");
  // On an insert the agenda is copied into three columns: the title, the requirements and the
  // details.
  EXPECT_EQ(inserted["session_title"], "مرافعة");
  EXPECT_EQ(inserted["requirements"], "مرافعة");
  EXPECT_EQ(inserted["details"], "مرافعة");
  EXPECT_EQ(inserted["session_time"], "10:00");
  // A new row gets an empty text for a missing date or case title, but null for a missing decision
  // or update time. Code that reads these rows has to expect both forms of absence.
  EXPECT_EQ(inserted["session_date"], "");
  EXPECT_EQ(inserted["case_title"], "");
  EXPECT_TRUE(inserted["decision"].is_null());
  EXPECT_TRUE(inserted["updated_at"].is_null());
  // Without an agenda a session is named by its type, as the case file and the session's form name it.
  EXPECT_EQ(row("sessions", "78")["session_title"], "جلسة مرافعة");
  EXPECT_EQ(serverIds("sessions"), (QStringList{"s1", "s2", "s3", "77", "78"})) << "items without an id are skipped";
}

TEST_F(CaseCascades, WorksKeepTheirCaseColumnsAndTheDoneMarkReadsOnlyTexts) {
  // The works cover four forms of the done mark. A status with the Arabic word for completed sets
  // it, the number 1 does not, the text "1" together with a text in is_dane does, and the fourth
  // item has no mark at all.
  DataSyncService::syncCaseSubCollections(
      kCase, {}, {},
      {parse(R"({"id": "w1", "title": "متابعة", "status": "مكتمل", "client_name": "منى"})"),
       parse(R"({"id": 5, "status": 1})"), parse(R"({"id": 6, "status": "1", "is_dane": "تم التسليم"})"),
       parse(R"({"id": 7, "title": "جديد", "dueDate": "2026-06-01"})")});

  const Json merged = row("administrative_works", "w1");
  EXPECT_EQ(merged["administrative_work_name"], "متابعة");
  EXPECT_EQ(merged["is_dane"], 1);
  EXPECT_EQ(merged["client_name"], "منى");
  // The incoming work names no case title, number or year, so the merge has to keep the ones
  // already in the row.
  EXPECT_EQ(merged["case_title"], "قديمة");
  EXPECT_EQ(merged["case_number"], "5");
  EXPECT_EQ(merged["case_year"], "2020");
  EXPECT_EQ(merged["work_type"], "إداري") << "an absent type is not written";

  EXPECT_EQ(row("administrative_works", "5")["is_dane"], 0);
  EXPECT_EQ(row("administrative_works", "6")["is_dane"], 1);
  // A text in is_dane is more than a flag: its words are kept in done_details, while the column
  // itself holds 0 or 1.
  EXPECT_EQ(row("administrative_works", "6")["done_details"], "تم التسليم");
  const Json fresh = row("administrative_works", "7");
  EXPECT_EQ(fresh["case_id"], "20");
  // The incoming dueDate is stored as work_date.
  EXPECT_EQ(fresh["work_date"], "2026-06-01");
  EXPECT_EQ(fresh["notes"], "");
  // A new work is tied to the case by case_id alone. The title of case 20 is not looked up and
  // copied into it.
  EXPECT_TRUE(fresh["case_title"].is_null());
}

TEST_F(CaseCascades, RowsWaitingInTheOutboxAreLeftAsTheyAre) {
  // The pending status marks a row whose local edit is still to be sent. Overwriting it with
  // server data would lose that edit, here the local decision text.
  sql::exec(db(), QStringLiteral("UPDATE sessions SET sync_status = 'pending', decision = 'محلي' WHERE server_id = 's1'"));
  sql::exec(db(), QStringLiteral("UPDATE administrative_works SET sync_status = 'pending' WHERE server_id = 'w1'"));
  sql::exec(db(), QStringLiteral("UPDATE court_officer_reports SET sync_status = 'pending' WHERE server_id = '61'"));
  const std::string before = snapshot();
  // The three items carry the ids of the three pending rows. The report's id is the number 61
  // while the stored one is text; if the two did not match, an extra row would be inserted and the
  // snapshot would differ.
  DataSyncService::syncCaseSubCollections(kCase, {parse(R"({"id": 61, "notice_type": "إعلان", "case_id": 20})")},
                                          {parse(R"({"id": "s1", "date": "2026-05-01", "decision": "من الخادم"})")},
                                          {parse(R"({"id": "w1", "title": "من الخادم"})")});
  EXPECT_EQ(snapshot(), before);
}

TEST_F(CaseCascades, AMalformedReportIsSkippedAndTheRestIsCommitted) {
  // Report 31 has a text where its case object belongs, and the last entry is a bare string.
  // Report 32 stands after the broken one, so storing it shows that the loop goes on, and s9 and
  // w9 show that the later steps still run.
  DataSyncService::syncCaseSubCollections(
      kCase,
      {parse(R"({"id": 30, "notice_type": "إعلان", "case_id": 20, "case_year": "2020"})"),
       parse(R"({"id": 31, "case": "ليس كائنا"})"), parse(R"({"id": 32, "notice_type": "إنذار", "case_id": 20})"),
       parse(R"("نص")")},
      {parse(R"({"id": "s9", "agenda": "أولى"})")}, {parse(R"({"id": "w9"})")});

  EXPECT_EQ(serverIds("court_officer_reports"), (QStringList{"61", "30", "32"}));
  EXPECT_EQ(row("court_officer_reports", "30")["notice_type"], "إعلان");
  EXPECT_EQ(row("court_officer_reports", "30")["case_id"], "20");
  EXPECT_FALSE(row("sessions", "s9").is_null());
  EXPECT_FALSE(row("administrative_works", "w9").is_null());
  // Matched by its beginning because the text of the error follows the colon.
  EXPECT_TRUE(console_.printedStartingWith(QStringLiteral("⚠️ Error mapping report to collection: ")));
  EXPECT_TRUE(console_.printed(QStringLiteral("✅ Successfully synced case sub-collections for: 20")));
}

// --- A failing step undoes the whole call.

struct FailingStep {
  // Becomes the suffix of the test's name, so it has to be unique and made of letters, digits or
  // underscores.
  const char* name;
  const char* trigger;  // makes one late step of the cascade fail
  // Runs twice, first with the trigger in place and then without it. It must therefore change
  // something in the seeded data, or the last check of the test fails.
  std::function<void()> cascade;
  const char* failureLine;
};

// Runs on the seeds of CaseCascades, so client 12 and case 20 in the parameters refer to rows
// stored there.
class CascadeRollback : public CaseCascades, public ::testing::WithParamInterface<FailingStep> {};

TEST_P(CascadeRollback, LeavesEveryTableAsItWas) {
  // Adds a detail row for client 12, so that the unlink also has something to restore in a table
  // of its own.
  put("client_details", parse(R"({"client_id": "12", "user_id": "7", "details_json": "{}",
                                  "cached_at": "2026-01-01T00:00:00.000"})"));
  // RAISE(ABORT) undoes just the statement that fired the trigger and leaves the transaction open.
  // Writes made by earlier steps disappear only if the service itself rolls back.
  sql::exec(db(), QString::fromUtf8(GetParam().trigger));
  const std::string before = snapshot();
  // The failure must not come out as an exception, since that would end the test here. It shows up
  // solely as a console line.
  GetParam().cascade();
  EXPECT_EQ(snapshot(), before);
  EXPECT_TRUE(console_.printedStartingWith(QString::fromUtf8(GetParam().failureLine)))
      << console_.lines().join('\n').toStdString();
  // The transaction was closed: the next call works.
  sql::exec(db(), QStringLiteral("DROP TRIGGER refuse"));
  GetParam().cascade();
  // Guards against an empty success: the same call does change the tables once nothing stops it,
  // so the equal snapshots above came from the rollback.
  EXPECT_NE(snapshot(), before);
}

// Each trigger has the same name, so one DROP fits all five cases. SQLite fires a trigger once per
// affected row, so a case works only if its cascade really touches a row of that table.
INSTANTIATE_TEST_SUITE_P(
    Cascades, CascadeRollback,
    ::testing::Values(
        FailingStep{"syncCaseData",
                    "CREATE TRIGGER refuse BEFORE UPDATE ON clients_with_cases BEGIN SELECT RAISE(ABORT, 'no'); END",
                    [] { DataSyncService::syncCaseData(kCase, std::nullopt, QStringLiteral("جديدة"), std::nullopt); },
                    "❌ Error syncing case data: "},
        FailingStep{"syncClientData",
                    "CREATE TRIGGER refuse BEFORE UPDATE ON clients_with_cases BEGIN SELECT RAISE(ABORT, 'no'); END",
                    [] {
                      DataSyncService::syncClientData(QStringLiteral("client"), QStringLiteral("12"),
                                                      QStringLiteral("منى"), QStringLiteral("299"));
                    },
                    "❌ Error syncing client data: "},
        FailingStep{"syncCaseSubCollections",
                    "CREATE TRIGGER refuse BEFORE INSERT ON administrative_works BEGIN SELECT RAISE(ABORT, 'no'); END",
                    [] {
                      // Work w8 is not stored yet, so it goes through an INSERT and meets the
                      // trigger. Session s8 must then be missing as well, though nothing refuses
                      // it.
                      DataSyncService::syncCaseSubCollections(kCase, {}, {parse(R"({"id": "s8", "agenda": "أ"})")},
                                                              {parse(R"({"id": "w8"})")});
                    },
                    "❌ Error syncing case sub-collections: "},
        FailingStep{"deleteCaseData",
                    "CREATE TRIGGER refuse BEFORE UPDATE ON clients_with_cases BEGIN SELECT RAISE(ABORT, 'no'); END",
                    [] { DataSyncService::deleteCaseData(kCase); }, "❌ Error deleting case data: "},
        FailingStep{"unlinkClientData",
                    "CREATE TRIGGER refuse BEFORE DELETE ON clients_with_cases BEGIN SELECT RAISE(ABORT, 'no'); END",
                    [] { DataSyncService::unlinkClientData(QStringLiteral("client"), QStringLiteral("12")); },
                    "❌ Error unlinking client data: "}),
    [](const auto& info) { return std::string(info.param.name); });

// --- The kind of client.

class ClientCascades : public AccountStoreTest {
 protected:
  // A natural and a corporate client share the id 12; some rows carry no kind at all.
  void SetUp() override {
    AccountStoreTest::SetUp();
    // The suffix names the kind: n is natural, c is corporate and x has none. Each of the four
    // tables gets one row of each, for example case-n, case-c and case-x, all with client 12 and
    // the same old name.
    for (const auto& [suffix, kind] : std::vector<std::pair<const char*, Json>>{
             {"n", "فرد"}, {"c", "شركة"}, {"x", nullptr}}) {
      const QString id = QString::fromLatin1(suffix);
      const Json client = {{"client_id", "12"}, {"client_type", kind}};
      put("cases", with(seedCase(QStringLiteral("case-") + id), with(client, {{"client", "قديم"}})));
      put("sessions", with(seedSession(QStringLiteral("session-") + id), with(client, {{"client", "قديم"}})));
      put("administrative_works", with(seedWork(QStringLiteral("work-") + id), with(client, {{"client_name", "قديم"}})));
      put("court_officer_reports", with(seedReport(QStringLiteral("report-") + id), with(client, {{"client_name", "قديم"}})));
    }
    // Both picker rows have server_id 12 and differ in type, so a query by id alone would reach
    // the wrong client too.
    for (const char* type : {"client", "corporate"})
      put("clients_with_cases", Json{{"server_id", "12"}, {"name", "قديم"}, {"type", type}, {"national_id", "1"},
                                     {"category", "clients_with_cases"}, {"cached_at", "2026-01-01T00:00:00.000"}});
    put("client_details", parse(R"({"client_id": "12", "user_id": "7", "details_json": "{}",
                                    "cached_at": "2026-01-01T00:00:00.000"})"));
    put("client_payments", parse(R"({"server_id": "p1", "client_id": "12", "user_id": "7", "amount": "1",
                                     "payment_date": "", "payment_type": "", "created_at": "", "updated_at": "",
                                     "cached_at": "2026-01-01T00:00:00.000"})"));
  }
  static QString nameIn(const char* table, const char* column, const QString& serverId) {
    return json::textForm(row(table, serverId)[column]);
  }
  // Gives one text per row, such as client:name:1. A null national id reads as the word null,
  // which keeps it apart from an empty one.
  static QStringList pickerNames() {
    QStringList names;
    for (const Json& r : all("clients_with_cases"))
      names << json::textForm(r["type"]) + QLatin1Char(':') + json::textForm(r["name"]) + QLatin1Char(':') +
                   json::textForm(r["national_id"]);
    return names;
  }
};

TEST_F(ClientCascades, ARenameReachesItsOwnKindAndRowsWithoutOne) {
  // Without a national id the picker row's stored 1 becomes null, as the check on pickerNames
  // shows. This differs from syncCaseData, where a missing value leaves the column as it was.
  DataSyncService::syncClientData(QStringLiteral("client"), QStringLiteral("12"), QStringLiteral("منى"), std::nullopt);
  for (const char* suffix : {"n", "x"}) {
    const QString s = QString::fromLatin1(suffix);
    EXPECT_EQ(nameIn("cases", "client", "case-" + s), QStringLiteral("منى")) << suffix;
    EXPECT_EQ(nameIn("sessions", "client", "session-" + s), QStringLiteral("منى")) << suffix;
    EXPECT_EQ(nameIn("administrative_works", "client_name", "work-" + s), QStringLiteral("منى")) << suffix;
    EXPECT_EQ(nameIn("court_officer_reports", "client_name", "report-" + s), QStringLiteral("منى")) << suffix;
  }
  EXPECT_EQ(nameIn("cases", "client", "case-c"), QStringLiteral("قديم"));
  EXPECT_EQ(nameIn("sessions", "client", "session-c"), QStringLiteral("قديم"));
  EXPECT_EQ(nameIn("administrative_works", "client_name", "work-c"), QStringLiteral("قديم"));
  EXPECT_EQ(nameIn("court_officer_reports", "client_name", "report-c"), QStringLiteral("قديم"));
  EXPECT_TRUE(row("administrative_works", "work-n")["client_national_id"].is_null());
  EXPECT_EQ(pickerNames(), (QStringList{"client:منى:null", "corporate:قديم:1"}));

  // The caller says corporate_client while the picker table stores corporate, so the service has
  // to translate the kind before it looks for the row.
  DataSyncService::syncClientData(QStringLiteral("corporate_client"), QStringLiteral("12"), QStringLiteral("النور"),
                                  QStringLiteral("55"));
  EXPECT_EQ(nameIn("cases", "client", "case-c"), QStringLiteral("النور"));
  EXPECT_EQ(nameIn("cases", "client", "case-n"), QStringLiteral("منى"));
  EXPECT_EQ(pickerNames(), (QStringList{"client:منى:null", "corporate:النور:55"}));
  EXPECT_TRUE(console_.printed(QStringLiteral("✅ Successfully synced client data for: 12")));
}

TEST_F(ClientCascades, AnUnlinkRemovesItsOwnKindAndTheSharedDetailRows) {
  // The expected lists hold just the n rows: rows without a kind go together with the corporate
  // ones, as they also follow a rename.
  DataSyncService::unlinkClientData(QStringLiteral("corporate_client"), QStringLiteral("12"));
  EXPECT_EQ(serverIds("cases"), QStringList{"case-n"});
  EXPECT_EQ(serverIds("sessions"), QStringList{"session-n"});
  EXPECT_EQ(serverIds("administrative_works"), QStringList{"work-n"});
  EXPECT_EQ(serverIds("court_officer_reports"), QStringList{"report-n"});
  EXPECT_EQ(pickerNames(), QStringList{"client:قديم:1"});
  // The detail tables carry no kind: they go with either client.
  EXPECT_TRUE(all("client_details").empty());
  EXPECT_TRUE(all("client_payments").empty());
  EXPECT_TRUE(console_.printed(QStringLiteral("✅ Successfully unlinked all local data for client: 12")));

  // The natural client's rows were spared by the first call, so this one finds them and empties
  // both tables.
  DataSyncService::unlinkClientData(QStringLiteral("client"), QStringLiteral("12"));
  EXPECT_TRUE(all("cases").empty());
  EXPECT_TRUE(all("clients_with_cases").empty());
}

}  // namespace
}  // namespace corvel
