// Row records on real account and global tables: what a record writes comes back equal, and the
// column rules for nulls, flags, JSON lists and cached_at.

#include <gtest/gtest.h>

#include "corvel/core/database/models/administrative_work_collection.h"
#include "corvel/core/database/models/case_collection.h"
#include "corvel/core/database/models/case_details_collection.h"
#include "corvel/core/database/models/client_collection.h"
#include "corvel/core/database/models/client_details_collection.h"
#include "corvel/core/database/models/client_document_collection.h"
#include "corvel/core/database/models/client_payment_collection.h"
#include "corvel/core/database/models/client_poa_collection.h"
#include "corvel/core/database/models/client_with_cases_collection.h"
#include "corvel/core/database/models/corporate_client_collection.h"
#include "corvel/core/database/models/court_officer_report_collection.h"
#include "corvel/core/database/models/employee_collection.h"
#include "corvel/core/database/models/judicial_agenda_collection.h"
#include "corvel/core/database/models/judicial_distribution_collection.h"
#include "corvel/core/database/models/judicial_distribution_details_collection.h"
#include "corvel/core/database/models/notification_collection.h"
#include "corvel/core/database/models/opponent_collection.h"
#include "corvel/core/database/models/session_collection.h"
#include "corvel/core/database/sql.h"
#include "corvel/core/database/sql_rows.h"
#include "corvel/core/database/models/mappers/entity_mappers.h"
#include "corvel/core/repositories/general_case_repository.h"
#include "tests/database/database_fixture.h"
#include "tests/support/json_test_helpers.h"
#include "tests/tools/seeded_records.h"

namespace corvel {
namespace {

using testing::DatabaseTest;

using testing::dump;
using testing::parse;

// Checks the row records against real SQLite tables and against hand-made JSON rows. The fixture
// opens the global database and account 7 before each test, and roundTrip() sends a record through
// toMap(), an insert, a select and fromMap(). Other tests feed fromMap() single odd cells to fix
// which ones give a default, which read as absent and which throw JsonFormatError. The last two
// run the same rows through fromRecord(), which reads a query's row in place, and through
// fromMap(), and require the same result from both.
class RowRecords : public DatabaseTest {
 protected:
  // The base fixture is set up first; the account opened last is the one ensureUserDb() hands to
  // the tests.
  void SetUp() override {
    DatabaseTest::SetUp();
    DbManager::initGlobal();
    DbManager::initUser(QStringLiteral("7"));
  }

  // Inserts the record's map, reads the row back through the record and compares the maps.
  template <typename Record>
  void roundTrip(const QSqlDatabase& db, const QString& table, Record record) {
    // A fixed time keeps the comparison independent of the clock, and its 120 milliseconds show
    // that the fraction survives the column.
    record.cachedAt = QDateTime(QDate(2026, 12, 14), QTime(10, 15, 0, 120));
    const qint64 id = sql::insert(db, table, record.toMap());
    const auto rows = sql::select(db, QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE id = ?"), {id});
    // Guards the front() call below. A failed ASSERT leaves this helper but not the calling test,
    // so the remaining tables are still tried, and the table name in the message tells which one
    // failed.
    ASSERT_EQ(rows.size(), 1u) << table.toStdString();
    // The row read back carries the id the insert gave it, so the expected record needs the same
    // id before the maps are compared. The record was passed by value, so the caller's copy stays
    // without one.
    record.id = id;
    EXPECT_EQ(dump(Record::fromMap(rows.front()).toMap()), dump(record.toMap())) << table.toStdString();
  }
};

// The records mix set, empty and unset fields on purpose, because an empty text and a null must
// stay distinct through the table.
TEST_F(RowRecords, EveryRecordComesBackEqualFromItsTable) {
  const QSqlDatabase user = DbManager::ensureUserDb();
  CaseCollection c;
  // The server id column has to hold the text ids of rows created offline as well as numeric ones.
  c.serverId = "tmp_1700000000000000_1";
  c.caseNumber = "44";
  c.caseTitle = "دعوى";
  c.year = "";
  c.judge = "ق";
  c.status = "نشطة";
  c.sessionStatus = "x";
  roundTrip(user, "cases", c);

  SessionCollection s;
  s.serverId = "9";
  s.sessionTitle = s.caseTitle = s.caseNumber = s.judge = "t";
  s.dateLate = "2025-03-01";
  s.sessionNumber = 3;
  s.canUpdateStatus = false;
  // One list holds a person without a server id and the other is empty, which must come back as an
  // empty list and not as an absent one.
  s.clients = QList<SessionPersonCollection>{{std::nullopt, "ن", "s"}};
  s.opponents = QList<SessionPersonCollection>{};
  s.sessionsCount = 0;
  roundTrip(user, "sessions", s);

  ClientCollection cl;
  cl.serverId = "3";
  cl.name = "ن";
  cl.totalCases = 4;
  cl.canContact = true;
  roundTrip(user, "clients", cl);

  CorporateClientCollection co;
  co.serverId = "tmp_2";
  co.name = "ش";
  co.email = "e";
  co.canAddCase = true;
  roundTrip(user, "corporate_clients", co);

  OpponentCollection o;
  o.serverId = "5";
  o.name = "خ";
  o.data = R"({"id":5})";
  roundTrip(user, "opponents", o);

  AdministrativeWorkCollection w;
  w.serverId = w.clientId = "1";
  w.administrativeWorkName = w.executionPlace = w.requirements = w.workDate = "x";
  w.workType = w.notes = "";
  w.isDane = true;
  // The surrounding blanks must survive: the record stores the text as it is, without trimming.
  w.doneDetails = " تم التنفيذ ";
  w.canUpdateStatus = true;
  roundTrip(user, "administrative_works", w);

  CourtOfficerReportCollection r;
  r.serverId = r.clientId = r.workerId = "2";
  r.noticeType = r.noticeNumber = r.courtDepartment = r.officerPen = r.deliveryDate = r.sessionDate =
      r.receivingDate = r.notes = r.caseTitle = r.caseNumber = r.createdAt = r.updatedAt = "v";
  roundTrip(user, "court_officer_reports", r);

  EmployeeCollection e;
  e.serverId = 12;
  e.userId = 40;
  e.name = "م";
  // Six milliseconds check that a small fraction keeps its leading zeros in the text.
  e.updatedAt = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 6));
  e.detailsJson = "{}";
  roundTrip(user, "employees", e);

  NotificationCollection n;
  n.serverId = 4;
  n.userId = "7";
  n.title = n.body = "t";
  n.dataJson = R"({"action":"","parameters":{},"click_action":null})";
  n.isSent = false;
  roundTrip(user, "notifications", n);

  ClientWithCasesCollection w2;
  w2.serverId = "1";
  w2.name = "n";
  w2.type = "شركة";
  CaseEmbedded embedded;
  embedded.id = "7";
  embedded.chamber = "2";
  w2.cases = QList<CaseEmbedded>{embedded};
  w2.category = "clients_with_cases";
  roundTrip(user, "clients_with_cases", w2);

  // These records are filled by position, so the values must follow the order of the fields. The
  // leading nullopt is the local id, which the insert assigns.
  roundTrip(user, "client_details", ClientDetailsCollection{std::nullopt, "3", "7", "{}"});
  roundTrip(user, "case_details", CaseDetailsCollection{std::nullopt, "4", "7", "{}"});
  roundTrip(user, "client_documents",
            ClientDocumentCollection{std::nullopt, "d", "3", "7", "f", "u", "pdf", std::nullopt, "c", "u"});
  roundTrip(user, "client_payments",
            ClientPaymentCollection{std::nullopt, "p", "3", "7", "1500.0", "d", "cash", "n", std::nullopt, "c", "u"});
  roundTrip(user, "client_poas",
            ClientPOACollection{std::nullopt, "3_9", "3", "7", "9", "t", "2020", "o", "ل", "بشخصه | ", "c", "u"});

  // The judicial tables are in the global database, not in the account's.
  const QSqlDatabase global = DbManager::globalDb();
  JudicialAgendaCollection a;
  a.serverId = 5;
  a.name = a.link = "x";
  roundTrip(global, "judicial_agendas", a);
  JudicialDistributionCollection d;
  d.serverId = 6;
  d.courtNumber = "3";
  d.week = "2";
  roundTrip(global, "judicial_distributions", d);
  JudicialDistributionDetailsCollection details;
  details.serverId = 6;
  details.notes = "n";
  // This record is inserted directly and not sent through roundTrip(), and its notes are the one
  // column read back.
  sql::insert(global, "judicial_distribution_details", details.toMap());
  EXPECT_EQ(sql::select(global, "SELECT notes FROM judicial_distribution_details").front()["notes"], "n");
}

TEST_F(RowRecords, ALocalIdIsWrittenOnlyWhenSet) {
  ClientCollection c;
  c.serverId = "1";
  // Leaving the key out lets SQLite assign the id; roundTrip() depends on this when it inserts
  // records that have none.
  EXPECT_FALSE(c.toMap().contains("id"));
  c.id = 7;
  // The map keeps the order in which its keys were added, and a set id comes first.
  EXPECT_EQ(c.toMap().begin().key(), "id");
  EXPECT_EQ(c.toMap()["id"], 7);
  EXPECT_FALSE(c.toMap().contains("sync_status"));
}

TEST_F(RowRecords, ABadListColumnReadsAsAbsentWhileTheRowReads) {
  // The starting row comes from toMap(), so its other columns are well formed and a difference can
  // come from the list column alone.
  const Json base = SessionCollection{.serverId = "9", .sessionTitle = "s", .caseTitle = "c", .caseNumber = "1",
                                      .judge = "j", .client = "", .clientSubject = "", .opponentSubject = "",
                                      .opponent = "", .dateLate = "d", .dateNext = "d", .court = "c", .chamber = "c"}
                        .toMap();
  // A cell of clients_json and the number of people it must give, where nullopt means the list
  // reads as absent.
  struct Case {
    Json cell;
    std::optional<int> expected;
  };
  // An empty text is absent, but "[]" is a list of none. One bad element, such as a number in
  // place of a person or a numeric name, discards the whole list, while a person with missing keys
  // is accepted and still counted.
  for (const Case& c : {Case{nullptr, std::nullopt}, Case{"", std::nullopt}, Case{"[]", 0}, Case{"abc", std::nullopt},
                        Case{"{}", std::nullopt}, Case{"[1]", std::nullopt}, Case{R"([{"name": 5}])", std::nullopt},
                        Case{R"([{"serverId": "1"}, {"name": "n"}])", 2}, Case{5, std::nullopt}}) {
    Json row = base;
    row["clients_json"] = c.cell;
    const auto read = SessionCollection::fromMap(row);
    // A bad list must not cost the rest of the row.
    EXPECT_EQ(read.judge, QStringLiteral("j"));
    // Both sides must agree on presence before the size is read from the optional.
    ASSERT_EQ(read.clients.has_value(), c.expected.has_value()) << dump(c.cell);
    if (c.expected) EXPECT_EQ(read.clients->size(), *c.expected);
  }
  // A party without a name keeps the key, as null; an absent list is null, an empty one "[]".
  SessionCollection s = SessionCollection::fromMap(base);
  s.clients = QList<SessionPersonCollection>{{"1", std::nullopt, std::nullopt}};
  EXPECT_EQ(s.toMap()["clients_json"], R"([{"serverId":"1","name":null,"subject":null}])");
  EXPECT_TRUE(s.toMap()["opponents_json"].is_null());
  s.opponents = QList<SessionPersonCollection>{};
  EXPECT_EQ(s.toMap()["opponents_json"], "[]");

  // The embedded case has a number for its year where text is expected, so the whole list of cases
  // reads as absent.
  Json cwc = parse(R"({"server_id": "1", "name": "n", "type": "t", "cases_json": "[{\"id\": \"1\", \"year\": 2024}]"})");
  EXPECT_FALSE(ClientWithCasesCollection::fromMap(cwc).cases.has_value());
  CaseEmbedded embedded;
  // The chamber is stored under the key "champer", which rows must keep in order to be readable.
  // Unset fields are written as null, not left out.
  embedded.chamber = "2";
  EXPECT_EQ(dump(embedded.toMap()),
            R"({"id":null,"caseTitle":null,"caseNumber":null,"year":null,"judge":null,"champer":"2","court":null,)"
            R"("opponent":null,"opponentId":null,"opponentSubject":null,"courtDegreeType":null})");
}

TEST_F(RowRecords, FlagsTriStateAndTheirDefaults) {
  // Lays the given flags over a row whose other columns are filled in, so each check differs in
  // its flag columns alone. An empty object leaves the flags missing.
  auto report = [](const char* flags) {
    Json row = parse(R"({"server_id": "1", "notice_type": "", "notice_number": "", "court_department": "",
      "officer_pen": "", "delivery_date": "", "session_date": "", "receiving_date": "", "notes": "", "case_title": "",
      "case_number": "", "client_id": "", "worker_id": "", "created_at": null, "updated_at": "u"})");
    row.update(Json::parse(flags));
    return CourtOfficerReportCollection::fromMap(row);
  };
  // Null is a third state for this flag and is written back as null.
  EXPECT_FALSE(report(R"({"can_update_status": null})").canUpdateStatus.has_value());
  EXPECT_TRUE(report(R"({"can_update_status": null})").toMap()["can_update_status"].is_null());
  EXPECT_EQ(report(R"({"can_update_status": 1})").canUpdateStatus, true);
  // For a flag, 1 means true and another number means false, so a stored 2 is rewritten as 0 and
  // not kept.
  EXPECT_EQ(report(R"({"can_update_status": 2})").toMap()["can_update_status"], 0);
  // is_dane has no third state, so null reads as false, just as 5 does. A text "1" is refused
  // instead of being converted.
  EXPECT_FALSE(report(R"({"is_dane": 5})").isDane);
  EXPECT_FALSE(report(R"({"is_dane": null})").isDane);
  EXPECT_TRUE(report(R"({})").createdAt.isEmpty());
  EXPECT_THROW(report(R"({"is_dane": "1"})"), JsonFormatError);

  const Json notification = parse(R"({"server_id": 1, "user_id": "7", "title": "t", "body": "b", "data_json": "{}",
      "is_read": null, "is_sent": null, "created_at": null, "updated_at": null})");
  const auto n = NotificationCollection::fromMap(notification);
  // The two flags default in opposite ways: a null is_sent counts as sent, a null is_read as
  // unread.
  EXPECT_TRUE(n.isSent);
  EXPECT_FALSE(n.isRead);

  const auto c = ClientCollection::fromMap(parse(R"({"server_id": "1", "name": "n", "phone": "p", "national_id": "",
      "total_cases": null, "can_add_case": 1})"));
  // A null total reads as 0, for clients here and for corporate clients below.
  EXPECT_EQ(c.totalCases, 0);
  EXPECT_TRUE(c.canAddCase);
  EXPECT_EQ(CorporateClientCollection::fromMap(parse(R"({"server_id": "1", "name": "n", "total_cases": null})")).totalCases, 0);
}

TEST_F(RowRecords, RequiredColumnsAndTheEmployeeDefaults) {
  // Null texts of an employee become empty, and a null user type becomes "AdminEmployee". The
  // server id has no such fallback and throws for both null and text.
  const auto e = EmployeeCollection::fromMap(
      parse(R"({"server_id": 3, "name": null, "phone": null, "national_id": null, "user_type": null})"));
  EXPECT_TRUE(e.name.isEmpty());
  EXPECT_TRUE(e.nationalId.isEmpty());
  EXPECT_EQ(e.userType, QStringLiteral("AdminEmployee"));
  EXPECT_THROW(EmployeeCollection::fromMap(parse(R"({"server_id": null})")), JsonFormatError);
  EXPECT_THROW(EmployeeCollection::fromMap(parse(R"({"server_id": "3"})")), JsonFormatError);
  EXPECT_THROW(SessionCollection::fromMap(parse(R"({"server_id": "1", "judge": null})")), JsonFormatError);
  // The agenda's server id must be a number and the power's below must be text; neither is
  // converted from the other kind.
  EXPECT_THROW(JudicialAgendaCollection::fromMap(parse(R"({"server_id": "5", "name": "n", "link": "l"})")),
               JsonFormatError);
  EXPECT_THROW(ClientPOACollection::fromMap(parse(R"({"server_id": 1})")), JsonFormatError);
  const auto poa = ClientPOACollection::fromMap(parse(R"({"server_id": "1", "client_id": "1", "user_id": "7",
      "poa_number": "9", "poa_type": "t", "poa_date": "d", "created_at": null, "updated_at": null})"));
  EXPECT_TRUE(poa.createdAt.isEmpty());
  // Takes the server id as JSON text, so a quoted id, an unquoted one and null can be told apart;
  // nullptr leaves the column out altogether.
  const auto distribution = [](const char* id) {
    Json row = parse(R"({"court_number": 3, "judge_name": null})");
    if (id) row["server_id"] = Json::parse(id);
    return JudicialDistributionCollection::fromMap(row);
  };
  // This record is more lenient than the others: text "12" becomes 12, and unreadable text or a
  // missing column becomes 0. The number 3 as court number becomes the text "3".
  EXPECT_EQ(distribution("\"12\"").serverId, 12);
  EXPECT_EQ(distribution("\"x\"").serverId, 0);
  EXPECT_EQ(distribution(nullptr).serverId, 0);
  EXPECT_EQ(distribution("null").courtNumber, QStringLiteral("3"));
  EXPECT_TRUE(distribution("1").judgeName.isEmpty());
}

TEST_F(RowRecords, CachedAtIsLocalWithoutZoneAndUnreadableMeansNow) {
  // Puts the given cell in an otherwise valid opponent row and returns the time the record read
  // from it.
  auto cachedAt = [](Json cell) {
    Json row = parse(R"({"server_id": "1", "name": "n"})");
    row["cached_at"] = cell;
    return OpponentCollection::fromMap(row).cachedAt;
  };
  EXPECT_EQ(cachedAt("2024-03-01 10:15:00"), QDateTime(QDate(2024, 3, 1), QTime(10, 15)));
  // Unreadable text, empty text, null and a number all fall back to the current time. The
  // comparison needs the fixture's clock to return the same moment for both reads.
  EXPECT_EQ(cachedAt("yesterday"), clock_.now());
  EXPECT_EQ(cachedAt(""), clock_.now());
  EXPECT_EQ(cachedAt(nullptr), clock_.now());
  EXPECT_EQ(cachedAt(5), clock_.now());
  OpponentCollection o;
  o.cachedAt = QDateTime(QDate(2024, 3, 1), QTime(10, 15, 0, 7));
  // The fraction is padded to three digits, so 7 milliseconds are written as ".007".
  EXPECT_EQ(o.toMap()["cached_at"], "2024-03-01T10:15:00.007");
  o.cachedAt = QDateTime(QDate(2024, 3, 1), QTime(10, 15), Qt::UTC);
  // A UTC time must lose its zone mark too, because the text is read back as local time.
  EXPECT_FALSE(QString::fromStdString(o.toMap()["cached_at"].get<std::string>()).endsWith(QLatin1Char('Z')));
}

// The client lists read their rows in place. SQLite keeps whatever kind of value a cell is given, so
// every kind, a missing column and a repeated name must give the record, or the error, that the
// row's JSON object gives.
TEST_F(RowRecords, RowsReadInPlaceGiveWhatTheirObjectsGive) {
  const QSqlDatabase user = DbManager::ensureUserDb();
  using Cells = QList<std::pair<QString, QVariant>>;
  // A list of pairs and not a map, since the order of the columns matters and a name may appear
  // twice.
  const Cells base{{"id", qint64(4)},           {"server_id", "12"},   {"name", "أحمد"},
                   {"phone", "0100"},           {"national_id", "299"}, {"email", "a@b"},
                   {"total_cases", qint64(3)},  {"active_cases", qint64(1)}, {"user_id", QVariant()},
                   {"can_add_case", qint64(1)}, {"can_contact", qint64(0)}, {"cached_at", "2024-03-01 10:15:00"}};
  // Returns the base row with one column's value replaced in place, so the column order stays the
  // same.
  auto with = [&base](const QString& column, const QVariant& value) {
    Cells cells = base;
    for (auto& cell : cells)
      if (cell.first == column) cell.second = value;
    return cells;
  };
  Cells withoutName = base;
  // Index 2 is the name column in the base list, so this must change if columns are put before it.
  withoutName.removeAt(2);
  // The second name is a number and the second total is null, so the result shows which of the two
  // values is used.
  Cells repeated = base;
  repeated.append({"name", qint64(8)});
  repeated.append({"total_cases", QVariant()});
  // Each row departs from the base in one respect. The cells include a blob, an unpaired
  // surrogate, which has no valid UTF-8 form, a real number for an integer column, and 2^40, which
  // does not fit in 32 bits.
  const QList<Cells> cases{base,
                           with("name", " أحمد "),
                           with("name", QVariant()),
                           with("name", qint64(5)),
                           with("name", 2.5),
                           with("name", QByteArray("\x01\x02")),
                           with("name", QString(QChar(0xD800)) + QStringLiteral("x")),
                           with("email", QVariant()),
                           with("email", qint64(7)),
                           with("user_id", "55"),
                           with("user_id", 2.0),
                           with("total_cases", QVariant()),
                           with("total_cases", "7"),
                           with("total_cases", 3.0),
                           with("total_cases", qint64(1) << 40),
                           with("can_add_case", qint64(2)),
                           with("can_add_case", "1"),
                           with("can_contact", QVariant()),
                           with("cached_at", "x"),
                           with("cached_at", "2025-01-02T03:04:05"),
                           with("cached_at", qint64(5)),
                           with("cached_at", QVariant()),
                           with("cached_at", QByteArray("2024")),
                           with("id", "x"),
                           with("server_id", QVariant()),
                           withoutName,
                           repeated};
  // Turns either result into one text, the record's map or the error's message, so both readers
  // must fail for the same rows and with the same message. An exception of another type is not
  // caught and fails the test.
  auto outcome = [](auto read) -> std::string {
    try {
      return dump(read().toMap());
    } catch (const JsonFormatError& error) {
      return std::string("error: ") + error.what();
    }
  };
  for (const Cells& cells : cases) {
    QStringList columns;
    QVariantList values;
    for (const auto& [column, value] : cells) {
      // Selecting bound values without a table keeps the kind each was bound with. A real column
      // would apply its type affinity and could turn the text "7" into a number before the record
      // saw it.
      columns << QStringLiteral("? AS ") + column;
      values << value;
    }
    const QString statement = QStringLiteral("SELECT ") + columns.join(QStringLiteral(", "));
    const Json object = sql::select(user, statement, values).front();
    // The expectations sit inside the callback, so without this count a query that gave no row
    // would pass unnoticed.
    int rows = 0;
    sql::forEachRow(user, statement, values, [&](const sql::RecordView& record) {
      ++rows;
      // The generic conversion is compared first, which separates a difference in reading the
      // cells from one in the records.
      EXPECT_EQ(dump(record.toJson()), dump(object));
      EXPECT_EQ(outcome([&] { return ClientCollection::fromRecord(record); }),
                outcome([&] { return ClientCollection::fromMap(object); }))
          << dump(object);
      EXPECT_EQ(outcome([&] { return CorporateClientCollection::fromRecord(record); }),
                outcome([&] { return CorporateClientCollection::fromMap(object); }))
          << dump(object);
    });
    EXPECT_EQ(rows, 1);
  }
  // A repeated name keeps its first place and its last value.
  EXPECT_EQ(dump(sql::select(user, QStringLiteral("SELECT 1 AS a, 2 AS b, 3 AS a")).front()), R"({"a":3,"b":2})");
}

// The cases list reads its rows in place too: over the seeded office's cases as the server sends
// them, and the shapes a local row can take (a case created offline, blank and missing texts,
// numbers where texts belong), the records and the models are those the rows' objects give.
TEST_F(RowRecords, CasesReadInPlaceGiveWhatTheirObjectsGive) {
  const QSqlDatabase user = DbManager::ensureUserDb();
  // The fixed seed makes the same 300 cases on every run.
  QRandomGenerator random(2026);
  QList<CaseModel> served;
  for (int id = 1; id <= 300; ++id) served << CaseModel::fromJson(seeded::caseRow(random, id, QDate(2026, 12, 14)));
  GeneralCaseRepository cases;
  cases.replaceAllFromServer(served);

  // Stands for a case created offline: a temporary server id, a blank title and three optional
  // texts missing.
  CaseCollection offline = CaseModelMapper::toCollection(served.front());
  offline.serverId = QStringLiteral("tmp_1700000000000000_3");
  offline.clientSubject = offline.outcome = offline.lawyer = std::nullopt;
  offline.caseTitle = QStringLiteral(" ");
  offline.cachedAt = QDateTime(QDate(2026, 12, 14), QTime(9, 30));
  sql::insert(user, QStringLiteral("cases"), offline.toMap());
  // Each pair replaces one column in a copy of the last served case. The list holds pairs because
  // cached_at is tried twice, once with unreadable text and once with a date that has no time.
  const QList<std::pair<const char*, Json>> odd{{"year", 2024},         {"case_number", 17},   {"judge", 3.5},
                                               {"chamber", ""},        {"status", nullptr},   {"lawyer", 12},
                                               {"cached_at", "x"},     {"cached_at", "2026-12-14"}, {"updated_at", 5}};
  int serverId = 9000;
  for (const auto& [column, value] : odd) {
    Json row = CaseModelMapper::toCollection(served.back()).toMap();
    // Ids from 9001 on cannot clash with the served ids 1 to 300.
    row["server_id"] = std::to_string(++serverId);
    row[column] = value;
    sql::insert(user, QStringLiteral("cases"), row);
  }

  // Both reads use the same statement with a fixed order, so row number "at" is the same case in
  // each. The table holds 300 served cases, the offline one and 9 odd ones, 310 in total.
  const QString statement = QStringLiteral("SELECT * FROM cases ORDER BY id");
  const auto objects = sql::select(user, statement);
  ASSERT_EQ(objects.size(), std::size_t(served.size() + 1 + odd.size()));
  std::size_t at = 0;
  sql::forEachRow(user, statement, {}, [&](const sql::RecordView& record) {
    // Protects the index below. Inside the lambda a failed ASSERT leaves that one callback, not
    // the test.
    ASSERT_LT(at, objects.size());
    EXPECT_EQ(dump(CaseCollection::fromRecord(record).toMap()), dump(CaseCollection::fromMap(objects[at]).toMap()))
        << dump(objects[at]);
    ++at;
  });
  // Catches an in-place read that stops early, which the checks inside the callback cannot see.
  EXPECT_EQ(at, objects.size());

  QList<CaseModel> throughObjects;
  for (const Json& object : objects) throughObjects << CaseCollectionMapper::toModel(CaseCollection::fromMap(object));
  // The repository's list must equal the models built through the row objects, in the same order,
  // odd rows included.
  EXPECT_EQ(cases.getAll(), throughObjects);
  // The served cases were inserted first and so lead the list; they must equal the originals,
  // which shows that storing a server case loses nothing the model compares.
  EXPECT_EQ(cases.getAll().mid(0, served.size()), served);
}

}  // namespace
}  // namespace corvel
