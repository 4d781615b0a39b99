#include <gtest/gtest.h>

#include <algorithm>

#include "corvel/core/database/schema.h"
#include "corvel/core/utils/clock.h"
#include "tests/database/schema_test_support.h"

namespace corvel::schema_test {
namespace user_db {

// One table and its columns in the notation of describeColumns. For example "server_id TEXT U NN"
// is a NOT NULL column with a unique constraint of its own, and "op TEXT NN ='create'" keeps the
// quotes, because SQLite reports a default as the SQL text it was declared with.
struct ExpectedTable {
  const char* name;
  Strings columns;
};

// Written out from the table descriptions, independently of the creation statements.
const std::vector<ExpectedTable>& expectedUserTables() {
  // Built on the first call and shared by reference afterwards. The order of the tables carries no
  // meaning, since the names are sorted before they are compared, but the order of the columns
  // does. In clients_with_cases and id_mappings no column has a U mark: their uniqueness spans
  // several columns and is checked through compositeUniques.
  static const std::vector<ExpectedTable> tables = {
      {"cases",
       {"id INTEGER PK AI", "server_id TEXT U NN", "case_number TEXT NN", "case_title TEXT NN", "session_status TEXT",
        "last_session_id TEXT", "year TEXT NN", "chamber TEXT", "opponent TEXT", "client_subject TEXT",
        "opponent_subject TEXT", "client TEXT", "prev_date TEXT", "next_date TEXT", "judge TEXT", "court TEXT",
        "outcome TEXT", "updated_at TEXT", "client_type TEXT", "client_id TEXT", "opponent_id TEXT",
        "court_degree_type TEXT", "parent_degree_id TEXT", "status TEXT", "lawyer TEXT", "cached_at TEXT NN",
        "sync_status TEXT"}},
      {"sessions",
       {"id INTEGER PK AI",
        "server_id TEXT U NN",
        "session_title TEXT NN",
        "case_title TEXT NN",
        "case_number TEXT NN",
        "judge TEXT NN",
        "client TEXT NN",
        "client_subject TEXT NN",
        "opponent_subject TEXT NN",
        "opponent TEXT NN",
        "date_late TEXT NN",
        "date_next TEXT NN",
        "court TEXT NN",
        "chamber TEXT NN",
        "case_id TEXT",
        "client_id TEXT",
        "opponent_id TEXT",
        "client_type TEXT",
        "session_date TEXT",
        "session_time TEXT",
        "requirements TEXT",
        "outcome TEXT",
        "updated_at TEXT",
        "archive TEXT",
        "case_year TEXT",
        "session_number INTEGER",
        "details TEXT",
        "case_type TEXT",
        "session_nature TEXT",
        "case_specialty TEXT",
        "expert_report_status TEXT",
        "judicial_department TEXT",
        "floor TEXT",
        "type TEXT",
        "secretary_name TEXT",
        "secretary_place TEXT",
        "decision TEXT",
        "notes TEXT",
        "clients_json TEXT",
        "opponents_json TEXT",
        "sessions_count INTEGER",
        "can_update_status INTEGER",
        "cached_at TEXT NN",
        "sync_status TEXT"}},
      {"clients",
       {"id INTEGER PK AI", "server_id TEXT U NN", "name TEXT NN", "phone TEXT NN", "national_id TEXT NN",
        "total_cases INTEGER NN =0", "active_cases INTEGER NN =0", "user_id TEXT", "can_add_case INTEGER NN =0",
        "can_contact INTEGER NN =0", "cached_at TEXT NN", "sync_status TEXT"}},
      {"corporate_clients",
       {"id INTEGER PK AI", "server_id TEXT U NN", "name TEXT NN", "email TEXT", "phone TEXT",
        "commercial_registration_number TEXT", "tax_card_number TEXT", "commissioner_name TEXT",
        "company_activity TEXT", "address TEXT", "user_id TEXT", "total_cases INTEGER NN =0",
        "can_add_case INTEGER NN =0", "can_contact INTEGER NN =0", "cached_at TEXT NN", "sync_status TEXT"}},
      {"opponents",
       {"id INTEGER PK AI", "server_id TEXT U NN", "name TEXT NN", "type TEXT", "national_id TEXT", "data TEXT",
        "cached_at TEXT NN", "sync_status TEXT"}},
      {"administrative_works",
       {"id INTEGER PK AI", "server_id TEXT U NN", "case_id TEXT", "client_id TEXT NN",
        "administrative_work_name TEXT NN", "execution_place TEXT NN", "work_type TEXT NN", "client_type TEXT",
        "previous_id TEXT", "follow_up_kind TEXT", "client_national_id TEXT", "requirements TEXT NN",
        "work_date TEXT NN", "notes TEXT NN", "client_name TEXT", "case_title TEXT", "case_number TEXT",
        "case_year TEXT", "is_dane INTEGER NN =0", "done_details TEXT", "can_update_status INTEGER",
        "created_at TEXT", "updated_at TEXT", "cached_at TEXT NN", "sync_status TEXT"}},
      {"court_officer_reports",
       {"id INTEGER PK AI", "server_id TEXT U NN", "notice_type TEXT NN", "notice_number TEXT NN",
        "court_department TEXT NN", "officer_pen TEXT NN", "delivery_date TEXT NN", "session_date TEXT NN",
        "receiving_date TEXT NN", "notes TEXT NN", "case_title TEXT NN", "case_number TEXT NN", "case_year TEXT",
        "case_id TEXT", "client_id TEXT NN", "worker_id TEXT NN", "client_name TEXT", "client_type TEXT",
        "created_at TEXT NN", "updated_at TEXT NN", "is_dane INTEGER NN =0", "can_update_status INTEGER",
        "cached_at TEXT NN", "sync_status TEXT"}},
      {"employees",
       {"id INTEGER PK AI", "server_id INTEGER U NN", "user_id INTEGER", "name TEXT NN =''", "phone TEXT NN =''",
        "national_id TEXT NN =''", "user_type TEXT NN ='AdminEmployee'", "updated_at TEXT NN", "details_json TEXT",
        "cached_at TEXT NN"}},
      {"clients_with_cases",
       {"id INTEGER PK AI", "server_id TEXT NN", "name TEXT NN", "type TEXT NN", "national_id TEXT",
        "national_id_alt TEXT", "cases_json TEXT", "category TEXT", "cached_at TEXT NN"}},
      {"notifications",
       {"id INTEGER PK AI", "server_id INTEGER U NN", "user_id TEXT NN", "title TEXT NN", "body TEXT NN",
        "data_json TEXT NN", "is_read INTEGER NN =0", "is_sent INTEGER NN =1", "created_at TEXT NN",
        "updated_at TEXT NN", "cached_at TEXT NN"}},
      {"client_details",
       {"id INTEGER PK AI", "client_id TEXT U NN", "user_id TEXT NN", "details_json TEXT NN", "cached_at TEXT NN"}},
      {"case_details",
       {"id INTEGER PK AI", "case_id TEXT U NN", "user_id TEXT NN", "details_json TEXT NN", "cached_at TEXT NN"}},
      {"client_documents",
       {"id INTEGER PK AI", "server_id TEXT U NN", "client_id TEXT NN", "user_id TEXT NN", "file_name TEXT NN",
        "file_url TEXT NN", "file_type TEXT NN", "notes TEXT", "created_at TEXT NN", "updated_at TEXT NN",
        "cached_at TEXT NN"}},
      {"client_payments",
       {"id INTEGER PK AI", "server_id TEXT U NN", "client_id TEXT NN", "user_id TEXT NN", "amount TEXT NN",
        "payment_date TEXT NN", "payment_type TEXT NN", "notes TEXT", "receipt_url TEXT", "created_at TEXT NN",
        "updated_at TEXT NN", "cached_at TEXT NN"}},
      {"client_poas",
       {"id INTEGER PK AI", "server_id TEXT U NN", "client_id TEXT NN", "user_id TEXT NN", "poa_number TEXT NN",
        "poa_type TEXT NN", "poa_date TEXT NN", "notary_office TEXT", "file_reference_letter TEXT", "notes TEXT",
        "created_at TEXT NN", "updated_at TEXT NN", "cached_at TEXT NN"}},
      {"pending_mutations",
       {"id INTEGER PK AI", "local_uuid TEXT U NN", "entity_type TEXT NN", "op TEXT NN ='create'",
        "endpoint TEXT NN", "http_method TEXT NN ='POST'", "temp_server_id TEXT", "payload_json TEXT NN",
        "files_json TEXT", "parent_refs_json TEXT", "depends_on TEXT", "status TEXT NN ='pending'",
        "attempts INTEGER NN =0", "last_error TEXT", "next_attempt_at TEXT", "created_at TEXT NN",
        "updated_at TEXT NN"}},
      {"id_mappings",
       {"id INTEGER PK AI", "entity_type TEXT NN", "temp_id TEXT NN", "server_id TEXT NN", "created_at TEXT NN"}},
      {"ai_chat_messages",
       {"id INTEGER PK AI", "user_id INTEGER NN", "conversation_id INTEGER", "role TEXT NN", "content TEXT NN",
        "timestamp TEXT NN", "type TEXT", "attachments_json TEXT"}},
      {"ai_chat_conversations",
       {"id INTEGER PK AI", "user_id INTEGER NN", "title TEXT NN", "mode TEXT NN ='office'", "created_at TEXT NN",
        "updated_at TEXT NN"}},
      {"court_districts",
       {"id INTEGER PK AI", "server_id TEXT U NN", "court TEXT NN", "chamber TEXT NN", "judge TEXT", "flower TEXT",
        "description TEXT", "type TEXT NN", "cached_at TEXT NN"}},
      {"jobs",
       {"id INTEGER PK AI", "server_id INTEGER U NN", "office_id INTEGER NN =0", "category TEXT NN =''",
        "office_name TEXT NN =''", "location TEXT NN =''", "phone TEXT NN =''", "email TEXT NN =''",
        "job_title TEXT NN =''", "experience TEXT NN =''", "job_type TEXT NN =''", "description TEXT NN =''",
        "requirements TEXT NN =''", "salary TEXT", "status TEXT", "created_at TEXT NN =''",
        "updated_at TEXT NN =''", "applications_count INTEGER NN =0", "is_my_offer INTEGER", "details_json TEXT",
        "cached_at TEXT NN"}},
      {"session_attendances",
       {"id INTEGER PK AI", "user_id TEXT NN", "session_id INTEGER", "type TEXT NN", "details_json TEXT NN",
        "cached_at TEXT NN"}},
      {"chat_sessions",
       {"id INTEGER PK AI", "user_id TEXT NN", "server_id INTEGER U NN", "type TEXT NN", "name TEXT",
        "members INTEGER", "last_message TEXT", "last_message_time TEXT", "unread INTEGER NN =0", "user_json TEXT",
        "cached_at TEXT NN"}},
      {"chat_messages",
       {"id INTEGER PK AI", "user_id TEXT NN", "server_id INTEGER U NN", "session_id INTEGER NN",
        "sender_id INTEGER NN", "sender_name TEXT NN", "sender_avatar TEXT", "content TEXT NN",
        "message_type TEXT NN", "timestamp TEXT NN", "is_read INTEGER NN =0", "metadata_json TEXT",
        "status TEXT NN ='sent'", "cached_at TEXT NN"}},
  };
  return tables;
}

Strings expectedColumnsOf(const char* table) {
  // The name is wrapped in std::string so that the characters are compared; two const char
  // pointers would compare addresses.
  for (const auto& expected : expectedUserTables())
    if (std::string(expected.name) == table) return expected.columns;
  // The recorded failure matters because the empty list returned after it could match:
  // describeColumns also gives an empty list for a table that does not exist, so a misspelt name
  // might otherwise pass unnoticed.
  ADD_FAILURE() << "no expected table " << table;
  return {};
}

// Searched by membership, so the order here is free. The upgrade from version 1 must give
// sync_status to the same seven tables; that test spells them out itself and does not read this
// list.
const Strings kSyncStatusTables = {"clients",   "corporate_clients",    "cases",
                                   "sessions",  "opponents",            "administrative_works",
                                   "court_officer_reports"};

// The line printed when the step to version N succeeds. Tests compare these strings whole, symbols
// included, so a change of wording in a step must be made here too. A file at version v prints the
// lines from v + 1 on: starting at 8 gives kStep9 to kStep14.
const char* const kStep2 = "✅ User DB updated to version 2 (renamed client_with_cases → clients_with_cases)";
const char* const kStep3 = "✅ User DB updated to version 3 (offline outbox + sync_status)";
const char* const kStep4 = "✅ User DB updated to version 4 (added user_type to employees)";
const char* const kStep5 = "✅ User DB updated to version 5 (added file_reference_letter to client_poas)";
const char* const kStep6 = "✅ User DB updated to version 6 (ai chat conversations + adopted old messages)";
const char* const kStep7 = "✅ User DB updated to version 7 (ai chat message attachments)";
const char* const kStep8 = "✅ User DB updated to version 8 (administrative work done details)";
const char* const kStep9 = "✅ User DB updated to version 9 (session_nature on sessions)";
const char* const kStep10 = "✅ User DB updated to version 10 (case_specialty on sessions)";
const char* const kStep11 = "✅ User DB updated to version 11 (full opponent data)";
const char* const kStep12 = "✅ User DB updated to version 12 (case type on cases)";
const char* const kStep13 = "✅ User DB updated to version 13 (expert report status)";
const char* const kStep14 = "✅ User DB updated to version 14 (follow-up work kind)";

// Searching backwards from position 0 can match only at the very start, so the rest of the text is
// not scanned. Used for error lines, whose tail holds details the tests leave open.
bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// The record tables that the later steps touch, with only the columns every version had.
void createBareRecordTables(const TempDatabase& file) {
  // Every test that upgrades to the end from version 1, 3 or 5 needs these four tables, because
  // the steps after 7 add columns to them. If one were absent, its ALTER TABLE would fail and the
  // success line expected for that step would not appear. The later columns are left out on
  // purpose, so that the steps have something to add.
  file.run({
      "CREATE TABLE cases (id INTEGER PRIMARY KEY AUTOINCREMENT, server_id TEXT UNIQUE NOT NULL, "
      "cached_at TEXT NOT NULL)",
      "CREATE TABLE sessions (id INTEGER PRIMARY KEY AUTOINCREMENT, server_id TEXT UNIQUE NOT NULL, "
      "cached_at TEXT NOT NULL)",
      "CREATE TABLE opponents (id INTEGER PRIMARY KEY AUTOINCREMENT, server_id TEXT UNIQUE NOT NULL, "
      "cached_at TEXT NOT NULL)",
      "CREATE TABLE administrative_works (id INTEGER PRIMARY KEY AUTOINCREMENT, server_id TEXT UNIQUE NOT NULL, "
      "cached_at TEXT NOT NULL)",
  });
}

// GoogleTest builds a new fixture object for each test, so every test starts with an empty
// database file and its own clock, and no test depends on what another one stored.
class UserSchemaTest : public ::testing::Test {
 protected:
  // The address of a member is handed out, so this happens in the constructor body, when clock_
  // already exists. It must also come before any schema routine runs, or timestamps would come
  // from another clock and differ from now().
  UserSchemaTest() : clock_(QDateTime(QDate(2025, 5, 6), QTime(7, 8, 9, 250))) { setAppClock(&clock_); }
  // The body of a destructor runs before the members are destroyed, so the app clock stops
  // pointing at clock_ while clock_ is still alive.
  ~UserSchemaTest() override { setAppClock(nullptr); }

  // Tests call this after the upgrade has finished and expect the very text the upgrade stored.
  // That works because the clock stands still and both sides share the format of iso::local.
  QString now() const { return iso::local(clock_.now()); }

  // Closes and removes its connection when the fixture goes away. The handles that tests take with
  // db() are locals of the test body and are gone by then; a handle that lived longer would make
  // Qt warn that the connection is still in use.
  TempDatabase file_;
  FixedClock clock_;
};

TEST_F(UserSchemaTest, NewFileHasEveryTableWithItsColumns) {
  const QSqlDatabase db = file_.db();
  // Capturing starts before the creation so that the last check can show that making a new file
  // prints nothing.
  ConsoleCapture console;
  inTransaction(db, [&] { schema::createUserTables(db); });

  Strings names;
  for (const auto& expected : expectedUserTables()) {
    names.push_back(expected.name);
    EXPECT_EQ(describeColumns(db, QString::fromUtf8(expected.name)), expected.columns) << expected.name;
  }
  // tableNames sorts by name in SQLite, whose default text order compares bytes, as std::sort does
  // for std::string. Comparing the two whole lists also catches a table that was created without
  // being described above, which the loop alone would miss.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(tableNames(db), names);
  // describeColumns marks a column U only for a unique constraint on that column alone, so wider
  // constraints need a check of their own. The category column may be null here, and SQLite treats
  // nulls in a unique constraint as different from each other: two rows with the same server_id
  // and type but no category do not collide.
  EXPECT_EQ(compositeUniques(db, QStringLiteral("clients_with_cases")),
            (Strings{"UNIQUE(server_id, type, category)"}));
  EXPECT_EQ(compositeUniques(db, QStringLiteral("id_mappings")), (Strings{"UNIQUE(entity_type, temp_id)"}));
  EXPECT_TRUE(console.taken().empty());
}

// The column has to be last because it is added to the finished table by a separate statement, and
// SQLite appends an added column at the end. Walking the tables found in the file, not a fixed
// list, also covers tables that must not have it.
TEST_F(UserSchemaTest, NewFileHasSyncStatusLastInTheSevenRecordTablesOnly) {
  const QSqlDatabase db = file_.db();
  schema::createUserTables(db);

  for (const std::string& table : tableNames(db)) {
    const Strings columns = columnNames(db, QString::fromStdString(table));
    const bool expected = std::find(kSyncStatusTables.begin(), kSyncStatusTables.end(), table) != kSyncStatusTables.end();
    const auto count = std::count(columns.begin(), columns.end(), "sync_status");
    if (expected) {
      EXPECT_EQ(count, 1) << table;
      // back() has an element even if the count check above has failed, since the table comes from
      // tableNames and an SQLite table has at least one column.
      EXPECT_EQ(columns.back(), "sync_status") << table;
    } else {
      EXPECT_EQ(count, 0) << table;
    }
  }
}

TEST_F(UserSchemaTest, NewFileCreatesTablesAndIndexesInOrder) {
  const QSqlDatabase db = file_.db();
  schema::createUserTables(db);

  // The order is that of the rows in sqlite_master, so this pins the sequence of the statements
  // and not just their result. That is why idx_ai_chat_conv stands after ai_chat_conversations
  // although it belongs to ai_chat_messages. SQLite's own entries, such as the automatic indexes
  // behind UNIQUE and the sqlite_sequence table behind AUTOINCREMENT, are filtered out by their
  // name prefix.
  EXPECT_EQ(schemaObjects(db),
            (Strings{"cases",
                     "idx_cases_case_number ON cases(case_number)",
                     "idx_cases_client_id ON cases(client_id)",
                     "sessions",
                     "idx_sessions_case_number ON sessions(case_number)",
                     "idx_sessions_case_id ON sessions(case_id)",
                     "idx_sessions_client_id ON sessions(client_id)",
                     "clients",
                     "corporate_clients",
                     "opponents",
                     "court_districts",
                     "administrative_works",
                     "court_officer_reports",
                     "idx_cor_case_number ON court_officer_reports(case_number)",
                     "idx_cor_case_id ON court_officer_reports(case_id)",
                     "employees",
                     "jobs",
                     "clients_with_cases",
                     "client_details",
                     "ai_chat_messages",
                     "idx_ai_chat_user ON ai_chat_messages(user_id)",
                     "ai_chat_conversations",
                     "idx_ai_conv_user ON ai_chat_conversations(user_id, updated_at DESC)",
                     "idx_ai_chat_conv ON ai_chat_messages(conversation_id, timestamp)",
                     "session_attendances",
                     "idx_sa_user ON session_attendances(user_id)",
                     "idx_sa_session ON session_attendances(session_id)",
                     "client_documents",
                     "client_payments",
                     "client_poas",
                     "case_details",
                     "notifications",
                     "chat_sessions",
                     "idx_cs_user ON chat_sessions(user_id)",
                     "chat_messages",
                     "idx_cm_user ON chat_messages(user_id)",
                     "idx_cm_session ON chat_messages(session_id)",
                     "pending_mutations",
                     "idx_pm_status ON pending_mutations(status)",
                     "idx_pm_entity ON pending_mutations(entity_type)",
                     "idx_pm_created ON pending_mutations(created_at)",
                     "id_mappings",
                     "idx_idmap_temp ON id_mappings(temp_id)"}));
}

TEST_F(UserSchemaTest, CreatingOverAnExistingFileKeepsItsShape) {
  const QSqlDatabase db = file_.db();
  schema::createUserTables(db);
  // SQLite rewrites the stored CREATE text when a column is added, so comparing this text before
  // and after shows an added column as well as a new table or index.
  const Strings before = schemaText(db);

  // sync_status already exists everywhere: those failures stay silent.
  ConsoleCapture console;
  EXPECT_NO_THROW(schema::createUserTables(db));
  EXPECT_EQ(schemaText(db), before);
  EXPECT_TRUE(console.taken().empty());
}

TEST_F(UserSchemaTest, CreationFailureIsThrown) {
  // An unrelated "cases" table is kept by IF NOT EXISTS, and its index cannot be made.
  file_.run({"CREATE TABLE cases (id INTEGER PRIMARY KEY, title TEXT)"});
  // The table made by hand has no case_number column, so creating idx_cases_case_number fails.
  // Unlike a repeated sync_status, this error must reach the caller: inTransaction commits only
  // after its body has returned, so a throw keeps a half-made schema from being committed.
  EXPECT_THROW(schema::createUserTables(file_.db()), SqlError);
}

// Version 1: the picker list under its old name, no outbox, no sync_status and none of the later columns.
TEST_F(UserSchemaTest, UpgradeFromVersion1ReachesTheCurrentShape) {
  createBareRecordTables(file_);
  // The rows for the picker list and the employee are there to show that existing data survives:
  // the first must be found under the new table name, the second must receive a value for a column
  // it never had.
  file_.run({
      "CREATE TABLE client_with_cases (id INTEGER PRIMARY KEY AUTOINCREMENT, server_id TEXT NOT NULL, "
      "name TEXT NOT NULL, type TEXT NOT NULL, category TEXT, cached_at TEXT NOT NULL, "
      "UNIQUE(server_id, type, category))",
      "INSERT INTO client_with_cases (server_id, name, type, cached_at) VALUES ('5', 'موكل', 'client', 'x')",
      "CREATE TABLE clients (id INTEGER PRIMARY KEY AUTOINCREMENT, server_id TEXT UNIQUE NOT NULL, "
      "cached_at TEXT NOT NULL)",
      "CREATE TABLE corporate_clients (id INTEGER PRIMARY KEY AUTOINCREMENT, server_id TEXT UNIQUE NOT NULL, "
      "cached_at TEXT NOT NULL)",
      "CREATE TABLE court_officer_reports (id INTEGER PRIMARY KEY AUTOINCREMENT, server_id TEXT UNIQUE NOT NULL, "
      "cached_at TEXT NOT NULL)",
      "CREATE TABLE employees (id INTEGER PRIMARY KEY AUTOINCREMENT, server_id INTEGER UNIQUE NOT NULL, "
      "name TEXT NOT NULL DEFAULT '', cached_at TEXT NOT NULL)",
      "INSERT INTO employees (server_id, name, cached_at) VALUES (3, 'موظف', 'x')",
      "CREATE TABLE client_poas (id INTEGER PRIMARY KEY AUTOINCREMENT, server_id TEXT UNIQUE NOT NULL, "
      "notes TEXT, cached_at TEXT NOT NULL)",
      "CREATE TABLE ai_chat_messages (id INTEGER PRIMARY KEY AUTOINCREMENT, user_id INTEGER NOT NULL, "
      "role TEXT NOT NULL, content TEXT NOT NULL, timestamp TEXT NOT NULL, type TEXT)",
  });
  const QSqlDatabase db = file_.db();
  ConsoleCapture console;

  inTransaction(db, [&] { schema::upgradeUser(db, 1); });

  // Starting at 1 runs the steps to versions 2 to 14, one line each in rising order. An error line
  // in place of any of them breaks the comparison, so this also shows that no step failed.
  EXPECT_EQ(console.taken(), (Strings{kStep2, kStep3, kStep4, kStep5, kStep6, kStep7, kStep8, kStep9, kStep10,
                                      kStep11, kStep12, kStep13, kStep14}));
  const Strings tables = tableNames(db);
  // Together with the query below, this tells a rename from a copy or a fresh table: the old name
  // is gone and the old row is still readable under the new one.
  EXPECT_EQ(std::count(tables.begin(), tables.end(), "client_with_cases"), 0);
  EXPECT_EQ(sql::scalar(db, QStringLiteral("SELECT name FROM clients_with_cases WHERE server_id = '5'"))->toString(),
            QStringLiteral("موكل"));

  // These three tables do not exist in the hand-made file, so the upgrade creates them in full and
  // they must equal those of a new file. Tables that were only altered cannot be compared this
  // way, because their columns end up in another order.
  for (const char* table : {"pending_mutations", "id_mappings", "ai_chat_conversations"})
    EXPECT_EQ(describeColumns(db, QString::fromUtf8(table)), expectedColumnsOf(table)) << table;
  EXPECT_EQ(compositeUniques(db, QStringLiteral("id_mappings")), (Strings{"UNIQUE(entity_type, temp_id)"}));
  const Strings objects = schemaObjects(db);
  // Index names are unique within an SQLite database, so a count of 1 simply means present with
  // exactly these keys. The index on conversation_id also proves an order inside step 6: the
  // column must be added to ai_chat_messages before the index can name it.
  for (const char* index :
       {"idx_pm_status ON pending_mutations(status)", "idx_pm_entity ON pending_mutations(entity_type)",
        "idx_pm_created ON pending_mutations(created_at)", "idx_idmap_temp ON id_mappings(temp_id)",
        "idx_ai_conv_user ON ai_chat_conversations(user_id, updated_at DESC)",
        "idx_ai_chat_conv ON ai_chat_messages(conversation_id, timestamp)"})
    EXPECT_EQ(std::count(objects.begin(), objects.end(), index), 1) << index;

  // Columns are appended in the order of the steps that add them.
  const Strings bare = {"id", "server_id", "cached_at"};
  // Appends the added names to the three bare columns: plus({"sync_status", "lawyer"}) gives id,
  // server_id, cached_at, sync_status, lawyer. On a new file lawyer stands before cached_at
  // instead, so upgraded and new files differ in column order, and code that reads them must go by
  // name and not by position.
  auto plus = [&](Strings added) {
    Strings all = bare;
    all.insert(all.end(), added.begin(), added.end());
    return all;
  };
  EXPECT_EQ(columnNames(db, QStringLiteral("cases")), plus({"sync_status", "lawyer"}));
  EXPECT_EQ(columnNames(db, QStringLiteral("sessions")),
            plus({"sync_status", "session_nature", "case_specialty", "expert_report_status"}));
  EXPECT_EQ(columnNames(db, QStringLiteral("opponents")), plus({"sync_status", "data"}));
  EXPECT_EQ(columnNames(db, QStringLiteral("administrative_works")),
            plus({"sync_status", "done_details", "follow_up_kind"}));
  // For these three tables, sync_status is the one column the whole upgrade adds.
  for (const char* table : {"clients", "corporate_clients", "court_officer_reports"})
    EXPECT_EQ(columnNames(db, QString::fromUtf8(table)), plus({"sync_status"})) << table;
  // SQLite accepts a NOT NULL column in ALTER TABLE only with a default that is not null. Rows
  // stored before the step then read that default, which the next check confirms for employee 3.
  EXPECT_EQ(describeColumns(db, QStringLiteral("employees")).back(), "user_type TEXT NN ='AdminEmployee'");
  EXPECT_EQ(sql::scalar(db, QStringLiteral("SELECT user_type FROM employees WHERE server_id = 3"))->toString(),
            QStringLiteral("AdminEmployee"));
  EXPECT_EQ(columnNames(db, QStringLiteral("client_poas")),
            (Strings{"id", "server_id", "notes", "cached_at", "file_reference_letter"}));
  // Two steps meet in this table: step 6 adds conversation_id and step 7 adds attachments_json, so
  // their order here follows the version numbers.
  EXPECT_EQ(columnNames(db, QStringLiteral("ai_chat_messages")),
            (Strings{"id", "user_id", "role", "content", "timestamp", "type", "conversation_id", "attachments_json"}));
}

// Version 3 with columns that later steps add: those steps fail and only print their error.
TEST_F(UserSchemaTest, FailingStepsArePrintedAndTheOthersStillRun) {
  createBareRecordTables(file_);
  // The two columns planted too early are employees.user_type, which step 4 adds, and
  // ai_chat_messages.conversation_id, which step 6 adds. SQLite refuses to add a column whose name
  // is already taken. The other columns are absent, so the remaining steps can succeed.
  file_.run({
      "CREATE TABLE employees (id INTEGER PRIMARY KEY AUTOINCREMENT, server_id INTEGER UNIQUE NOT NULL, "
      "user_type TEXT NOT NULL DEFAULT 'AdminEmployee', cached_at TEXT NOT NULL)",
      "CREATE TABLE client_poas (id INTEGER PRIMARY KEY AUTOINCREMENT, server_id TEXT UNIQUE NOT NULL, "
      "cached_at TEXT NOT NULL)",
      "CREATE TABLE ai_chat_messages (id INTEGER PRIMARY KEY AUTOINCREMENT, user_id INTEGER NOT NULL, "
      "conversation_id INTEGER, role TEXT NOT NULL, content TEXT NOT NULL, timestamp TEXT NOT NULL, type TEXT)",
      "INSERT INTO ai_chat_messages (user_id, role, content, timestamp) VALUES (1, 'user', 'سؤال', 't1')",
  });
  const QSqlDatabase db = file_.db();
  ConsoleCapture console;

  // The errors must not leave upgradeUser: a throw here would skip the commit and end the test. A
  // refused ALTER TABLE undoes only itself in SQLite, so the open transaction can carry the later
  // steps.
  inTransaction(db, [&] { schema::upgradeUser(db, 3); });

  const Strings printed = console.taken();
  // Versions 4 to 14 make eleven steps, and each prints one line whether it succeeds or fails. The
  // check is an ASSERT because the indexing and the printed.begin() + 3 below rely on that size.
  ASSERT_EQ(printed.size(), 11u);
  EXPECT_TRUE(startsWith(printed[0], "⚠️ Error during User DB v4 upgrade: ")) << printed[0];
  EXPECT_EQ(printed[1], kStep5);
  EXPECT_TRUE(startsWith(printed[2], "⚠️ Error during User DB v6 upgrade: ")) << printed[2];
  EXPECT_EQ(Strings(printed.begin() + 3, printed.end()),
            (Strings{kStep7, kStep8, kStep9, kStep10, kStep11, kStep12, kStep13, kStep14}));

  // The failed first statement of step 6 skipped the conversations and the adoption.
  const Strings tables = tableNames(db);
  EXPECT_EQ(std::count(tables.begin(), tables.end(), "ai_chat_conversations"), 0);
  // The message keeps its null conversation_id: step 6 stopped at its first statement, and no
  // later step makes up for it.
  EXPECT_TRUE(sql::scalar(db, QStringLiteral("SELECT conversation_id FROM ai_chat_messages"))->isNull());
  EXPECT_EQ(columnNames(db, QStringLiteral("client_poas")),
            (Strings{"id", "server_id", "cached_at", "file_reference_letter"}));
  // Step 7 works on the same table as the failed step 6 and still adds its column, so a step does
  // not depend on the success of the one before.
  EXPECT_EQ(columnNames(db, QStringLiteral("ai_chat_messages")).back(), "attachments_json");
}

// Version 5: AI messages without conversations.
void createVersion5AiMessages(const TempDatabase& file) {
  // The record tables are needed although the tests look at AI messages, because an upgrade from 5
  // goes on through the steps up to 14. With no conversation_id column in the table below, step 6
  // can run to its end here, unlike in the test above.
  createBareRecordTables(file);
  file.run({
      "CREATE TABLE ai_chat_messages (id INTEGER PRIMARY KEY AUTOINCREMENT, user_id INTEGER NOT NULL, "
      "role TEXT NOT NULL, content TEXT NOT NULL, timestamp TEXT NOT NULL, type TEXT)",
  });
}

void addMessage(const QSqlDatabase& db, int userId, const QString& role, const QString& content,
                const QString& timestamp) {
  // The conversation is left out of the insert, so the same helper works before step 6, when the
  // column does not exist, and on a current file, where it stays null. Row ids follow the order of
  // the calls, not the timestamps, which lets a test store messages out of time order.
  sql::exec(db, QStringLiteral("INSERT INTO ai_chat_messages (user_id, role, content, timestamp) VALUES (?, ?, ?, ?)"),
            {userId, role, content, timestamp});
}

// The query has no ORDER BY, so callers first assert that exactly one row came back and then read
// rows[0].
std::vector<Json> conversationsOf(const QSqlDatabase& db, int userId) {
  return sql::select(db,
                     QStringLiteral("SELECT id, title, mode, created_at, updated_at FROM ai_chat_conversations "
                                    "WHERE user_id = ?"),
                     {userId});
}

TEST_F(UserSchemaTest, UpgradeFromVersion5GivesEachUserOneConversationForTheirOrphans) {
  createVersion5AiMessages(file_);
  const QSqlDatabase db = file_.db();
  // Stored out of time order: the title comes from the earliest message of role "user".
  addMessage(db, 1, QStringLiteral("user"), QStringLiteral("السؤال الثاني"), QStringLiteral("2024-03-01T11:00:00"));
  // The earliest message of user 1, but of the other role. If the role were ignored, the
  // conversation would be dated 09:00 and named after this greeting; the test expects 10:00.
  addMessage(db, 1, QStringLiteral("assistant"), QStringLiteral("مرحباً"), QStringLiteral("2024-03-01T09:00:00"));
  // Inserted after the 11:00 question, so picking by row id would choose the wrong one. The spaces
  // around the text must be gone from the expected title.
  addMessage(db, 1, QStringLiteral("user"), QStringLiteral("  السؤال الأول  "), QStringLiteral("2024-03-01T10:00:00"));
  addMessage(db, 2, QStringLiteral("user"), QStringLiteral("مسألة إيجار"), QStringLiteral("2024-02-01T08:00:00"));
  addMessage(db, 2, QStringLiteral("assistant"), QStringLiteral("الجواب"), QStringLiteral("2024-02-01T08:01:00"));
  ConsoleCapture console;

  inTransaction(db, [&] { schema::upgradeUser(db, 5); });

  const Strings printed = console.taken();
  EXPECT_NE(std::find(printed.begin(), printed.end(), kStep6), printed.end());
  // Five messages of two users make two conversations: one for each user, not one for each message
  // or day.
  EXPECT_EQ(rowCount(db, QStringLiteral("ai_chat_conversations")), 2);

  struct Expected {
    int userId;
    const char* title;
    const char* createdAt;
  };
  for (const Expected& expected : {Expected{1, "السؤال الأول", "2024-03-01T10:00:00"},
                                   Expected{2, "مسألة إيجار", "2024-02-01T08:00:00"}}) {
    SCOPED_TRACE(expected.userId);
    const auto rows = conversationsOf(db, expected.userId);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(text(rows[0]["title"]), QString::fromUtf8(expected.title));
    EXPECT_EQ(text(rows[0]["mode"]), QStringLiteral("office"));
    EXPECT_EQ(text(rows[0]["created_at"]), QString::fromUtf8(expected.createdAt));
    // The creation time comes from the old message, but the update time is the moment of the
    // upgrade, not the time of the last message.
    EXPECT_EQ(text(rows[0]["updated_at"]), now());
    // DISTINCT returns null as a value of its own, so a single row means that all messages of this
    // user share one conversation. The comparison with rows[0]["id"] then rules out that the
    // shared value is null or the conversation of the other user.
    const auto owners = sql::select(
        db, QStringLiteral("SELECT DISTINCT conversation_id FROM ai_chat_messages WHERE user_id = ?"), {expected.userId});
    ASSERT_EQ(owners.size(), 1u);
    EXPECT_EQ(owners[0]["conversation_id"], rows[0]["id"]);
  }
}

struct TitleCase {
  const char* label;
  std::vector<std::pair<QString, QString>> messages;  // role, content; one minute apart
  QString title;
  // True when no message has the role "user": there is then no question to take a date from, and
  // the conversation gets the time of the upgrade.
  bool createdAtIsNow;
};

// GoogleTest finds this through the namespace of TitleCase and prints the label for a parameter.
// Without it, a failure would show the raw bytes of the struct.
void PrintTo(const TitleCase& c, std::ostream* os) { *os << c.label; }

// Adds the parameter to the existing fixture, so every title case also gets a fresh file and the
// fixed clock.
class OrphanTitleTest : public UserSchemaTest, public ::testing::WithParamInterface<TitleCase> {};

TEST_P(OrphanTitleTest, TitleAndCreationTimeOfTheAdoptedConversation) {
  createVersion5AiMessages(file_);
  const QSqlDatabase db = file_.db();
  const QDateTime first(QDate(2024, 1, 1), QTime(10, 0));
  int minute = 0;
  // The counter is raised after use, so the messages lie at 10:00, 10:01 and so on, in the order
  // of the list. The first one therefore has the time held in "first", which is the expected
  // creation time whenever that message is a question.
  for (const auto& [role, content] : GetParam().messages)
    addMessage(db, 7, role, content, iso::local(first.addSecs(60 * minute++)));

  inTransaction(db, [&] { schema::upgradeUser(db, 5); });

  const auto rows = conversationsOf(db, 7);
  ASSERT_EQ(rows.size(), 1u);
  const QString title = text(rows[0]["title"]);
  EXPECT_EQ(title, GetParam().title);
  EXPECT_EQ(text(rows[0]["created_at"]), GetParam().createdAtIsNow ? now() : iso::local(first));
  EXPECT_EQ(text(rows[0]["updated_at"]), now());
  // rowCount pastes its argument after FROM, so the condition travels along with the table name.
  // Zero means that no message was left without a conversation, whatever its role; a query without
  // a result would give -1 and fail too.
  EXPECT_EQ(rowCount(db, QStringLiteral("ai_chat_messages WHERE conversation_id IS NULL")), 0);
}

const QString kUser = QStringLiteral("user");
const QString kAssistant = QStringLiteral("assistant");
// This letter takes one UTF-16 unit, so the string has a length of exactly 60 in QString terms,
// although it is 120 bytes in UTF-8. The title limit is counted in those units.
const QString k60 = QString(60, QChar(0x0628));  // 60 × "ب"

// The limit applies after trimming: two spaces, 60 letters and a line break are 63 units, yet the
// title stays whole. With 61 units the first 60 are kept and "…" is added, so a cut title is 61
// long. A blank first question yields the fixed title and is not replaced by the later one, but it
// still provides the date. The labels become part of the test names, so they must be unique and
// made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Titles, OrphanTitleTest,
    ::testing::Values(
        TitleCase{"spaces_only", {{kUser, QStringLiteral("   \t ")}, {kUser, QStringLiteral("later")}},
                  QStringLiteral("محادثة سابقة"), false},
        TitleCase{"sixty_one_units", {{kUser, k60 + QStringLiteral("ت")}}, k60 + QStringLiteral("…"), false},
        TitleCase{"exactly_sixty_units", {{kUser, k60}}, k60, false},
        TitleCase{"sixty_after_trimming", {{kUser, QStringLiteral("  ") + k60 + QStringLiteral("\n")}}, k60, false},
        TitleCase{"other_role_only", {{kAssistant, QStringLiteral("رد آلي")}, {kAssistant, QStringLiteral("آخر")}},
                  QStringLiteral("محادثة سابقة"), true}),
    [](const ::testing::TestParamInfo<TitleCase>& info) { return std::string(info.param.label); });

TEST_F(UserSchemaTest, UpgradeFromVersion8AddsOnlyTheMissingColumns) {
  // sessions already has session_nature, the column of step 9, while done_details belongs to step
  // 8, which this file has behind it. sync_status is present as well, since step 3 is long past.
  file_.run({
      "CREATE TABLE cases (id INTEGER PRIMARY KEY AUTOINCREMENT, server_id TEXT UNIQUE NOT NULL, "
      "cached_at TEXT NOT NULL, sync_status TEXT)",
      "CREATE TABLE sessions (id INTEGER PRIMARY KEY AUTOINCREMENT, server_id TEXT UNIQUE NOT NULL, "
      "session_nature TEXT, cached_at TEXT NOT NULL, sync_status TEXT)",
      "CREATE TABLE opponents (id INTEGER PRIMARY KEY AUTOINCREMENT, server_id TEXT UNIQUE NOT NULL, "
      "cached_at TEXT NOT NULL, sync_status TEXT)",
      "CREATE TABLE administrative_works (id INTEGER PRIMARY KEY AUTOINCREMENT, server_id TEXT UNIQUE NOT NULL, "
      "done_details TEXT, cached_at TEXT NOT NULL, sync_status TEXT)",
  });
  const QSqlDatabase db = file_.db();
  ConsoleCapture console;

  inTransaction(db, [&] { schema::upgradeUser(db, 8); });

  // kStep9 is expected even though its column was already there, so that step has to notice the
  // column and succeed. This differs from steps 4 and 6, which report an error in the same
  // situation.
  EXPECT_EQ(console.taken(), (Strings{kStep9, kStep10, kStep11, kStep12, kStep13, kStep14}));
  // session_nature appears once and keeps its old place before cached_at; the columns that were
  // really added follow at the end.
  EXPECT_EQ(columnNames(db, QStringLiteral("sessions")),
            (Strings{"id", "server_id", "session_nature", "cached_at", "sync_status", "case_specialty",
                     "expert_report_status"}));
  EXPECT_EQ(columnNames(db, QStringLiteral("opponents")),
            (Strings{"id", "server_id", "cached_at", "sync_status", "data"}));
  EXPECT_EQ(columnNames(db, QStringLiteral("cases")),
            (Strings{"id", "server_id", "cached_at", "sync_status", "lawyer"}));
  EXPECT_EQ(columnNames(db, QStringLiteral("administrative_works")),
            (Strings{"id", "server_id", "done_details", "cached_at", "sync_status", "follow_up_kind"}));
}

TEST_F(UserSchemaTest, CurrentFileRunsNoStep) {
  const QSqlDatabase db = file_.db();
  schema::createUserTables(db);
  // A message without a conversation, which step 6 would adopt if it ran. It makes the row count
  // at the end meaningful: the upgrade must leave the orphan alone, because adoption belongs to
  // that step and is not repeated on current files.
  addMessage(db, 1, kUser, QStringLiteral("سؤال"), QStringLiteral("2024-01-01T00:00:00"));
  const Strings before = schemaText(db);
  ConsoleCapture console;

  // 14 is the version the last step leads to, so nothing remains to be done. Once a step to
  // version 15 exists, this call would run it, and the number has to move up with it.
  inTransaction(db, [&] { schema::upgradeUser(db, 14); });

  EXPECT_TRUE(console.taken().empty());
  EXPECT_EQ(schemaText(db), before);
  EXPECT_EQ(rowCount(db, QStringLiteral("ai_chat_conversations")), 0);
}

}  // namespace user_db
}  // namespace corvel::schema_test
