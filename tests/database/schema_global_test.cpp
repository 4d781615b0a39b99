/*
 * Checks the global database schema in three ways: what createGlobalTables builds in a new file,
 * what a second run leaves alone, and what upgradeGlobal does to files that start at older
 * versions. A hand-written table list serves as the reference, and the tests compare it with
 * descriptions read back from a temporary database. The upgrade tests build an old layout with raw
 * SQL, pass its version number to upgradeGlobal, then check both the console lines and the
 * resulting columns or rows. Those console lines are the evidence of which steps ran and in what
 * order, so the message texts are part of what is tested.
 */
#include <gtest/gtest.h>

#include "corvel/core/database/schema.h"
#include "tests/database/schema_test_support.h"

namespace corvel::schema_test {
namespace global_db {

// Reference shape of one table, compared with what describeColumns reads back from a real
// database.
struct ExpectedTable {
  const char* name;
  // One entry per column in table order: name, type, then flags. PK AI stands for PRIMARY KEY
  // AUTOINCREMENT, U for UNIQUE, NN for NOT NULL, and =x for DEFAULT x. So "appeal_number TEXT NN
  // =''" matches a column declared as appeal_number TEXT NOT NULL DEFAULT ''.
  Strings columns;
};

// Written out from the table descriptions, independently of the creation statements.
const std::vector<ExpectedTable>& expectedGlobalTables() {
  // Built once on first use and kept until the program ends, so the returned reference stays
  // valid. Order matters on both levels: tables stand in creation order, because the new-file test
  // derives its expected object list from this vector, and columns stand in declaration order. A
  // change to the creation statements has to be mirrored here at the same position.
  static const std::vector<ExpectedTable> tables = {
      {"local_key_values", {"id INTEGER PK AI", "kv_key TEXT U NN", "value TEXT NN", "updated_at TEXT NN"}},
      {"laws",
       {"id INTEGER PK AI", "server_id INTEGER U NN", "name TEXT NN =''", "type TEXT", "number TEXT NN =''",
        "year TEXT NN =''", "creation_date TEXT", "publication_date TEXT", "updated_at TEXT NN =''",
        "details_json TEXT", "cached_at TEXT NN"}},
      {"law_chapters",
       {"id INTEGER PK AI", "server_id INTEGER U NN", "law_id INTEGER NN =0", "name TEXT NN =''",
        "description TEXT NN =''", "order_index INTEGER NN =0", "cached_at TEXT NN"}},
      {"law_sections",
       {"id INTEGER PK AI", "server_id INTEGER U NN", "chapter_id INTEGER NN =0", "name TEXT NN =''",
        "description TEXT NN =''", "order_index INTEGER NN =0", "cached_at TEXT NN"}},
      {"law_articles",
       {"id INTEGER PK AI", "server_id INTEGER U NN", "section_id INTEGER NN =0", "name TEXT NN =''",
        "description TEXT NN =''", "order_index INTEGER NN =0", "paragraphs_json TEXT", "judgments_json TEXT",
        "cached_at TEXT NN"}},
      {"news",
       {"id INTEGER PK AI", "server_id INTEGER U NN", "title TEXT NN", "subtitle TEXT NN", "content TEXT NN",
        "category TEXT NN", "author TEXT NN", "date TEXT NN", "read_time TEXT NN", "image_url TEXT NN",
        "is_breaking INTEGER NN =0", "views_count INTEGER NN =0", "comments_count INTEGER NN =0",
        "share_count INTEGER NN =0", "importance TEXT NN", "created_at TEXT NN", "updated_at TEXT NN",
        "tags_json TEXT", "is_saved INTEGER NN =0", "cached_at TEXT NN"}},
      {"supreme_court_judgments",
       {"id INTEGER PK AI", "server_id INTEGER U NN", "category TEXT NN ='cassation'", "judgment_type TEXT",
        "appeal_number TEXT NN =''", "judicial_year TEXT NN =''", "session_date TEXT NN =''",
        "cassation_circuit TEXT NN =''", "court_panel TEXT", "legal_principle TEXT", "judgment_outcome TEXT",
        "main_subject TEXT", "judgment_topics TEXT", "related_legal_texts TEXT", "pdf_url TEXT",
        "full_judgment_text TEXT", "updated_at TEXT NN =''", "cached_at TEXT NN"}},
      {"judicial_agendas",
       {"id INTEGER PK AI", "server_id INTEGER U NN", "name TEXT NN", "link TEXT NN", "type TEXT", "created_at TEXT",
        "updated_at TEXT", "cached_at TEXT NN"}},
      {"lawyer_pdfs",
       {"id INTEGER PK AI", "server_id INTEGER U NN", "title TEXT NN", "description TEXT", "pdf_url TEXT NN",
        "created_at TEXT", "cached_at TEXT NN"}},
      {"judicial_distributions",
       {"id INTEGER PK AI", "server_id INTEGER U NN", "court_number TEXT NN", "court_type TEXT NN",
        "case_type TEXT NN", "meeting_days TEXT", "court_name TEXT NN", "week TEXT", "role TEXT",
        "meeting_place TEXT NN", "court_degree TEXT", "judge_name TEXT", "updated_at TEXT NN", "hall_number TEXT",
        "period TEXT", "numeric_jurisdiction TEXT", "qualitative_jurisdiction TEXT", "cached_at TEXT NN"}},
      {"judicial_distribution_details",
       {"id INTEGER PK AI",
        "server_id INTEGER U NN",
        "case_type TEXT NN",
        "meeting_days TEXT NN",
        "court_name TEXT NN",
        "court_type TEXT NN",
        "court_number TEXT NN",
        "meeting_place TEXT NN",
        "hall_number TEXT NN",
        "role TEXT NN",
        "week TEXT NN",
        "period TEXT NN",
        "secretary_name TEXT NN",
        "secretary_office TEXT NN",
        "judge_name TEXT NN",
        "right_member_name TEXT NN",
        "left_member_name TEXT NN",
        "numeric_jurisdiction TEXT NN",
        "qualitative_jurisdiction TEXT NN",
        "court_degree TEXT NN",
        "notes TEXT",
        "additions TEXT",
        "updated_at TEXT NN",
        "cached_at TEXT NN"}},
  };
  return tables;
}

// Looks a table up by name with a linear search and returns a copy of its columns, so an upgraded
// table can be held to the same shape as a newly created one.
Strings expectedColumnsOf(const char* table) {
  // The name is wrapped in std::string so that the text is compared; two const char pointers would
  // be compared by address.
  for (const auto& expected : expectedGlobalTables())
    if (std::string(expected.name) == table) return expected.columns;
  // ADD_FAILURE records the failure without returning, which a function with a return value needs.
  // The empty list that follows then also mismatches any table that has columns.
  ADD_FAILURE() << "no expected table " << table;
  return {};
}

// Success lines of steps 2 to 8, compared as whole strings, emoji included. Changing a message in
// the upgrade code means changing it here too. There is no line for step 1, since version 1 is the
// oldest starting point tested.
const char* const kStep2 = "✅ Global DB updated to version 2 (added notes and additions columns)";
const char* const kStep3 = "✅ Global DB updated to version 3 (added category column to supreme_court_judgments)";
const char* const kStep4 =
    "✅ Global DB updated to version 4 (cleared judgments to force full re-sync with correct category)";
const char* const kStep5 = "✅ Global DB updated to version 5 (added judge_name to judicial_distributions)";
const char* const kStep6 = "✅ Global DB updated to version 6 (ensured local_key_values table exists)";
const char* const kStep7 = "✅ Global DB updated to version 7 (judgment type)";
const char* const kStep8 = "✅ Global DB updated to version 8 (distribution card fields)";

TEST(GlobalSchema, NewFileHasEveryTableWithItsColumnsInCreationOrder) {
  // The file is declared first and therefore destroyed last, after the database handle and the
  // console capture.
  TempDatabase file;
  const QSqlDatabase db = file.db();
  ConsoleCapture console;
  inTransaction(db, [&] { schema::createGlobalTables(db); });

  Strings expectedOrder;
  // One pass does two jobs: it checks each table's columns and collects the names for the order
  // check below. Because the whole object list is compared, an extra table or index fails the test
  // just as a missing one does.
  for (const auto& expected : expectedGlobalTables()) {
    expectedOrder.push_back(expected.name);
    EXPECT_EQ(describeColumns(db, QString::fromUtf8(expected.name)), expected.columns) << expected.name;
  }
  // No index of its own: only those of PRIMARY KEY and UNIQUE.
  EXPECT_EQ(schemaObjects(db), expectedOrder);
  // Plain creation prints nothing; in these tests only upgrade steps write to the console.
  EXPECT_TRUE(console.taken().empty());
}

TEST(GlobalSchema, CreatingTwiceKeepsRowsAndShape) {
  TempDatabase file;
  const QSqlDatabase db = file.db();
  schema::createGlobalTables(db);
  // The row shows whether a second run drops and recreates the table: the schema text would look
  // the same, but the count would fall to 0.
  sql::exec(db, QStringLiteral("INSERT INTO local_key_values (kv_key, value, updated_at) VALUES ('k', '1', 'now')"));
  const Strings before = schemaText(db);

  schema::createGlobalTables(db);

  EXPECT_EQ(schemaText(db), before);
  EXPECT_EQ(rowCount(db, QStringLiteral("local_key_values")), 1);
}

TEST(GlobalSchema, CreationFailureIsThrown) {
  TempDatabase file;
  // A name already taken by an index cannot become a table, IF NOT EXISTS or not.
  file.run({"CREATE TABLE other (x TEXT)", "CREATE INDEX news ON other(x)"});
  // Creation lets the SQL error out to the caller. An upgrade step behaves differently: the
  // version 1 test below expects its failure as a printed line, with the remaining steps still
  // run.
  EXPECT_THROW(schema::createGlobalTables(file.db()), SqlError);
}

// Version 1: no notes, additions, category, judgment type, judge name or card fields, no
// key-value table. This file already has notes, so step 2 fails before adding additions.
TEST(GlobalUpgrade, FromVersion1WithNotesPresentSkipsStep2AndRunsTheRest) {
  TempDatabase file;
  file.run({
      "CREATE TABLE judicial_distribution_details (id INTEGER PRIMARY KEY AUTOINCREMENT, "
      "server_id INTEGER UNIQUE NOT NULL, court_name TEXT NOT NULL, notes TEXT, cached_at TEXT NOT NULL)",
      "CREATE TABLE supreme_court_judgments (id INTEGER PRIMARY KEY AUTOINCREMENT, "
      "server_id INTEGER UNIQUE NOT NULL, appeal_number TEXT NOT NULL DEFAULT '', cached_at TEXT NOT NULL)",
      "CREATE TABLE judicial_distributions (id INTEGER PRIMARY KEY AUTOINCREMENT, "
      "server_id INTEGER UNIQUE NOT NULL, court_name TEXT NOT NULL, cached_at TEXT NOT NULL)",
      "INSERT INTO supreme_court_judgments (server_id, appeal_number, cached_at) VALUES (1, '12', 'x')",
  });
  const QSqlDatabase db = file.db();
  ConsoleCapture console;

  inTransaction(db, [&] { schema::upgradeGlobal(db, 1); });

  const Strings printed = console.taken();
  // One failure line for step 2 plus six success lines for steps 3 to 8. This is an ASSERT because
  // the checks below index the first element and build a range from the second, which needs a
  // non-empty list.
  ASSERT_EQ(printed.size(), 7u);
  EXPECT_EQ(printed[0].rfind("⚠️ Error during Global DB upgrade: ", 0), 0u) << printed[0];
  // SQLite names the duplicate column in its error, which ties the failure to notes and not to
  // some other statement.
  EXPECT_NE(printed[0].find("notes"), std::string::npos) << printed[0];
  EXPECT_EQ(Strings(printed.begin() + 1, printed.end()), (Strings{kStep3, kStep4, kStep5, kStep6, kStep7, kStep8}));

  EXPECT_EQ(columnNames(db, QStringLiteral("judicial_distribution_details")),
            (Strings{"id", "server_id", "court_name", "notes", "cached_at"}));
  // Full descriptions are compared here because the default matters: SQLite refuses to add a NOT
  // NULL column to a table holding rows unless it has a non-null default. Added columns go to the
  // end, so category follows cached_at.
  EXPECT_EQ(describeColumns(db, QStringLiteral("supreme_court_judgments")),
            (Strings{"id INTEGER PK AI", "server_id INTEGER U NN", "appeal_number TEXT NN =''", "cached_at TEXT NN",
                     "category TEXT NN ='cassation'", "judgment_type TEXT"}));
  // The single judgment inserted above is gone because step 4 empties the table.
  EXPECT_EQ(rowCount(db, QStringLiteral("supreme_court_judgments")), 0);
  EXPECT_EQ(columnNames(db, QStringLiteral("judicial_distributions")),
            (Strings{"id", "server_id", "court_name", "cached_at", "judge_name", "hall_number", "period",
                     "numeric_jurisdiction", "qualitative_jurisdiction"}));
  EXPECT_EQ(describeColumns(db, QStringLiteral("local_key_values")), expectedColumnsOf("local_key_values"));
}

TEST(GlobalUpgrade, FromVersion1WithoutNotesAddsNotesAndAdditions) {
  TempDatabase file;
  file.run({
      "CREATE TABLE judicial_distribution_details (id INTEGER PRIMARY KEY AUTOINCREMENT, "
      "server_id INTEGER UNIQUE NOT NULL, cached_at TEXT NOT NULL)",
  });
  const QSqlDatabase db = file.db();
  ConsoleCapture console;

  inTransaction(db, [&] { schema::upgradeGlobal(db, 1); });

  EXPECT_EQ(columnNames(db, QStringLiteral("judicial_distribution_details")),
            (Strings{"id", "server_id", "cached_at", "notes", "additions"}));
  ASSERT_FALSE(console.taken().empty());
  // Only the first line is checked. This file lacks supreme_court_judgments and
  // judicial_distributions, the tables that later steps change, so the rest of the output is not
  // part of this test.
  EXPECT_EQ(console.taken().front(), kStep2);
}

// A file at version 3 or 4 with the judgments table of that time and two stored judgments.
struct JudgmentsCase {
  // Version the file is taken to be at. Steps with a higher number run, so 3 starts at step 4 and
  // 4 starts at step 5.
  int version;
  qint64 rowsLeft;
  Strings printed;
};

// GoogleTest finds this by argument-dependent lookup and uses it to describe the parameter, so it
// has to stay in the namespace of JudgmentsCase.
void PrintTo(const JudgmentsCase& c, std::ostream* os) { *os << "from version " << c.version; }

// Holds no state; it only gives the test body access to GetParam.
class GlobalUpgradeJudgments : public ::testing::TestWithParam<JudgmentsCase> {};

TEST_P(GlobalUpgradeJudgments, StoredJudgmentsAreClearedOnlyFromVersion3) {
  TempDatabase file;
  file.run({
      "CREATE TABLE supreme_court_judgments (id INTEGER PRIMARY KEY AUTOINCREMENT, "
      "server_id INTEGER UNIQUE NOT NULL, category TEXT NOT NULL DEFAULT 'cassation', "
      "appeal_number TEXT NOT NULL DEFAULT '', cached_at TEXT NOT NULL)",
      "CREATE TABLE judicial_distributions (id INTEGER PRIMARY KEY AUTOINCREMENT, "
      "server_id INTEGER UNIQUE NOT NULL, cached_at TEXT NOT NULL)",
      "CREATE TABLE local_key_values (id INTEGER PRIMARY KEY AUTOINCREMENT, kv_key TEXT UNIQUE NOT NULL, "
      "value TEXT NOT NULL, updated_at TEXT NOT NULL)",
      "INSERT INTO supreme_court_judgments (server_id, appeal_number, cached_at) VALUES (1, '12', 'x'), (2, '13', 'x')",
  });
  const QSqlDatabase db = file.db();
  ConsoleCapture console;

  inTransaction(db, [&] { schema::upgradeGlobal(db, GetParam().version); });

  // Both cases start with two rows. From version 3 step 4 runs and leaves 0; from version 4 it is
  // already behind, so both rows stay.
  EXPECT_EQ(rowCount(db, QStringLiteral("supreme_court_judgments")), GetParam().rowsLeft);
  EXPECT_EQ(console.taken(), GetParam().printed);
}

INSTANTIATE_TEST_SUITE_P(Versions, GlobalUpgradeJudgments,
                         ::testing::Values(JudgmentsCase{3, 0, {kStep4, kStep5, kStep6, kStep7, kStep8}},
                                           JudgmentsCase{4, 2, {kStep5, kStep6, kStep7, kStep8}}));

TEST(GlobalUpgrade, FromVersion5CreatesTheKeyValueTableThatIsMissing) {
  TempDatabase file;
  file.run({
      "CREATE TABLE supreme_court_judgments (id INTEGER PRIMARY KEY AUTOINCREMENT, "
      "server_id INTEGER UNIQUE NOT NULL, category TEXT NOT NULL DEFAULT 'cassation', cached_at TEXT NOT NULL)",
      "CREATE TABLE judicial_distributions (id INTEGER PRIMARY KEY AUTOINCREMENT, "
      "server_id INTEGER UNIQUE NOT NULL, judge_name TEXT, cached_at TEXT NOT NULL)",
  });
  const QSqlDatabase db = file.db();
  ConsoleCapture console;

  inTransaction(db, [&] { schema::upgradeGlobal(db, 5); });

  EXPECT_EQ(console.taken(), (Strings{kStep6, kStep7, kStep8}));
  EXPECT_EQ(describeColumns(db, QStringLiteral("local_key_values")), expectedColumnsOf("local_key_values"));
  // The key-value store's own write: insert-or-replace on the unique key.
  for (const char* value : {"\"a\"", "\"b\""})
    sql::exec(db,
              QStringLiteral("INSERT OR REPLACE INTO local_key_values (kv_key, value, updated_at) VALUES (?, ?, ?)"),
              {QStringLiteral("theme"), QString::fromUtf8(value), QStringLiteral("2025-01-01T00:00:00.000")});
  EXPECT_EQ(sql::scalar(db, QStringLiteral("SELECT value FROM local_key_values WHERE kv_key = 'theme'"))->toString(),
            QStringLiteral("\"b\""));
  // The second write conflicts on kv_key, so SQLite deletes the first row and inserts the new one.
  // Without the UNIQUE constraint there would be two rows.
  EXPECT_EQ(rowCount(db, QStringLiteral("local_key_values")), 1);
}

TEST(GlobalUpgrade, FromVersion7AddsOnlyTheMissingCardFields) {
  TempDatabase file;
  file.run({
      "CREATE TABLE judicial_distributions (id INTEGER PRIMARY KEY AUTOINCREMENT, "
      "server_id INTEGER UNIQUE NOT NULL, judge_name TEXT, period TEXT, cached_at TEXT NOT NULL)",
  });
  const QSqlDatabase db = file.db();
  ConsoleCapture console;

  inTransaction(db, [&] { schema::upgradeGlobal(db, 7); });

  EXPECT_EQ(console.taken(), (Strings{kStep8}));
  // The existing period column keeps its place before cached_at, and the other three are appended
  // in step order. Step 8 thus tolerates a partly extended table, unlike step 2, which fails on an
  // existing notes column.
  EXPECT_EQ(columnNames(db, QStringLiteral("judicial_distributions")),
            (Strings{"id", "server_id", "judge_name", "period", "cached_at", "hall_number", "numeric_jurisdiction",
                     "qualitative_jurisdiction"}));
}

TEST(GlobalUpgrade, Step7KeepsAnExistingJudgmentType) {
  TempDatabase file;
  file.run({
      "CREATE TABLE supreme_court_judgments (id INTEGER PRIMARY KEY AUTOINCREMENT, "
      "server_id INTEGER UNIQUE NOT NULL, category TEXT NOT NULL DEFAULT 'cassation', judgment_type TEXT, "
      "cached_at TEXT NOT NULL)",
      "CREATE TABLE judicial_distributions (id INTEGER PRIMARY KEY AUTOINCREMENT, "
      "server_id INTEGER UNIQUE NOT NULL, cached_at TEXT NOT NULL)",
  });
  const QSqlDatabase db = file.db();
  ConsoleCapture console;

  inTransaction(db, [&] { schema::upgradeGlobal(db, 6); });

  // Step 7 reports success even though judgment_type was already there, and the column list below
  // shows it was not added twice.
  EXPECT_EQ(console.taken(), (Strings{kStep7, kStep8}));
  EXPECT_EQ(columnNames(db, QStringLiteral("supreme_court_judgments")),
            (Strings{"id", "server_id", "category", "judgment_type", "cached_at"}));
}

TEST(GlobalUpgrade, CurrentFileRunsNoStep) {
  TempDatabase file;
  const QSqlDatabase db = file.db();
  schema::createGlobalTables(db);
  // Just these two columns need values: the others are nullable, have a default, or are the
  // generated id.
  sql::exec(db, QStringLiteral("INSERT INTO supreme_court_judgments (server_id, cached_at) VALUES (1, 'x')"));
  const Strings before = schemaText(db);
  ConsoleCapture console;

  inTransaction(db, [&] { schema::upgradeGlobal(db, 8); });

  EXPECT_TRUE(console.taken().empty());
  EXPECT_EQ(schemaText(db), before);
  // The row would be lost if step 4 ran again on a current file.
  EXPECT_EQ(rowCount(db, QStringLiteral("supreme_court_judgments")), 1);
}

}  // namespace global_db
}  // namespace corvel::schema_test
