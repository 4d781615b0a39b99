/*
 * Creates and upgrades the tables of the global database: laws, judgments, news and other shared
 * reference data, with a small key-value store beside them. A new database gets its tables in
 * their newest form in one pass; an existing one goes through the numbered steps above its stored
 * version, in rising order. CREATE TABLE IF NOT EXISTS leaves a table that is already there as it
 * is, so a new column has to go both into its statement and into an upgrade step.
 */
#include <exception>
#include <functional>

#include "corvel/core/database/schema.h"
#include "corvel/core/database/sql.h"
#include "corvel/core/database/upgrade_step.h"
#include "corvel/core/utils/console.h"

namespace corvel::schema {
namespace {

// Step 6 runs this too, so an old database gets the table in today's form, not in that of version
// 6. A later step that adds a column here must check for it first, as it may be there already.
const QString kLocalKeyValues = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS local_key_values ("
    "id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "kv_key TEXT UNIQUE NOT NULL, "
    "value TEXT NOT NULL, "
    "updated_at TEXT NOT NULL)");

const QString kLaws = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS laws ("
    "id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "server_id INTEGER UNIQUE NOT NULL, "
    "name TEXT NOT NULL DEFAULT '', "
    "type TEXT, "
    "number TEXT NOT NULL DEFAULT '', "
    "year TEXT NOT NULL DEFAULT '', "
    "creation_date TEXT, "
    "publication_date TEXT, "
    "updated_at TEXT NOT NULL DEFAULT '', "
    "details_json TEXT, "
    "cached_at TEXT NOT NULL)");

// law_id is a plain number with no foreign key: SQLite neither asks for the law's row first nor
// removes its chapters with it. chapter_id in law_sections and section_id in law_articles work the
// same way, so a clean-up has to go through the levels itself.
const QString kLawChapters = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS law_chapters ("
    "id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "server_id INTEGER UNIQUE NOT NULL, "
    "law_id INTEGER NOT NULL DEFAULT 0, "
    "name TEXT NOT NULL DEFAULT '', "
    "description TEXT NOT NULL DEFAULT '', "
    "order_index INTEGER NOT NULL DEFAULT 0, "
    "cached_at TEXT NOT NULL)");

const QString kLawSections = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS law_sections ("
    "id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "server_id INTEGER UNIQUE NOT NULL, "
    "chapter_id INTEGER NOT NULL DEFAULT 0, "
    "name TEXT NOT NULL DEFAULT '', "
    "description TEXT NOT NULL DEFAULT '', "
    "order_index INTEGER NOT NULL DEFAULT 0, "
    "cached_at TEXT NOT NULL)");

const QString kLawArticles = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS law_articles ("
    "id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "server_id INTEGER UNIQUE NOT NULL, "
    "section_id INTEGER NOT NULL DEFAULT 0, "
    "name TEXT NOT NULL DEFAULT '', "
    "description TEXT NOT NULL DEFAULT '', "
    "order_index INTEGER NOT NULL DEFAULT 0, "
    "paragraphs_json TEXT, "
    "judgments_json TEXT, "
    "cached_at TEXT NOT NULL)");

// Apart from tags_json, the text columns are NOT NULL without a default, so an insert that leaves
// one out or binds NULL fails; missing text has to be given as an empty string. Counters and flags
// start at 0.
const QString kNews = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS news ("
    "id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "server_id INTEGER UNIQUE NOT NULL, "
    "title TEXT NOT NULL, "
    "subtitle TEXT NOT NULL, "
    "content TEXT NOT NULL, "
    "category TEXT NOT NULL, "
    "author TEXT NOT NULL, "
    "date TEXT NOT NULL, "
    "read_time TEXT NOT NULL, "
    "image_url TEXT NOT NULL, "
    "is_breaking INTEGER NOT NULL DEFAULT 0, "
    "views_count INTEGER NOT NULL DEFAULT 0, "
    "comments_count INTEGER NOT NULL DEFAULT 0, "
    "share_count INTEGER NOT NULL DEFAULT 0, "
    "importance TEXT NOT NULL, "
    "created_at TEXT NOT NULL, "
    "updated_at TEXT NOT NULL, "
    "tags_json TEXT, "
    "is_saved INTEGER NOT NULL DEFAULT 0, "
    "cached_at TEXT NOT NULL)");

// category and judgment_type must keep the type and default they have in steps 3 and 7, or the
// same insert would work differently in new and upgraded files. A row stored without a category
// counts as 'cassation'.
const QString kSupremeCourtJudgments = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS supreme_court_judgments ("
    "id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "server_id INTEGER UNIQUE NOT NULL, "
    "category TEXT NOT NULL DEFAULT 'cassation', "
    "judgment_type TEXT, "
    "appeal_number TEXT NOT NULL DEFAULT '', "
    "judicial_year TEXT NOT NULL DEFAULT '', "
    "session_date TEXT NOT NULL DEFAULT '', "
    "cassation_circuit TEXT NOT NULL DEFAULT '', "
    "court_panel TEXT, "
    "legal_principle TEXT, "
    "judgment_outcome TEXT, "
    "main_subject TEXT, "
    "judgment_topics TEXT, "
    "related_legal_texts TEXT, "
    "pdf_url TEXT, "
    "full_judgment_text TEXT, "
    "updated_at TEXT NOT NULL DEFAULT '', "
    "cached_at TEXT NOT NULL)");

const QString kJudicialAgendas = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS judicial_agendas ("
    "id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "server_id INTEGER UNIQUE NOT NULL, "
    "name TEXT NOT NULL, "
    "link TEXT NOT NULL, "
    "type TEXT, "
    "created_at TEXT, "
    "updated_at TEXT, "
    "cached_at TEXT NOT NULL)");

const QString kLawyerPdfs = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS lawyer_pdfs ("
    "id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "server_id INTEGER UNIQUE NOT NULL, "
    "title TEXT NOT NULL, "
    "description TEXT, "
    "pdf_url TEXT NOT NULL, "
    "created_at TEXT, "
    "cached_at TEXT NOT NULL)");

// judge_name, hall_number, period and the two jurisdiction columns have to stay nullable here:
// steps 5 and 8 add them as plain TEXT, so rows stored before those steps hold NULL in them.
const QString kJudicialDistributions = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS judicial_distributions ("
    "id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "server_id INTEGER UNIQUE NOT NULL, "
    "court_number TEXT NOT NULL, "
    "court_type TEXT NOT NULL, "
    "case_type TEXT NOT NULL, "
    "meeting_days TEXT, "
    "court_name TEXT NOT NULL, "
    "week TEXT, "
    "role TEXT, "
    "meeting_place TEXT NOT NULL, "
    "court_degree TEXT, "
    "judge_name TEXT, "
    "updated_at TEXT NOT NULL, "
    "hall_number TEXT, "
    "period TEXT, "
    "numeric_jurisdiction TEXT, "
    "qualitative_jurisdiction TEXT, "
    "cached_at TEXT NOT NULL)");

const QString kJudicialDistributionDetails = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS judicial_distribution_details ("
    "id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "server_id INTEGER UNIQUE NOT NULL, "
    "case_type TEXT NOT NULL, "
    "meeting_days TEXT NOT NULL, "
    "court_name TEXT NOT NULL, "
    "court_type TEXT NOT NULL, "
    "court_number TEXT NOT NULL, "
    "meeting_place TEXT NOT NULL, "
    "hall_number TEXT NOT NULL, "
    "role TEXT NOT NULL, "
    "week TEXT NOT NULL, "
    "period TEXT NOT NULL, "
    "secretary_name TEXT NOT NULL, "
    "secretary_office TEXT NOT NULL, "
    "judge_name TEXT NOT NULL, "
    "right_member_name TEXT NOT NULL, "
    "left_member_name TEXT NOT NULL, "
    "numeric_jurisdiction TEXT NOT NULL, "
    "qualitative_jurisdiction TEXT NOT NULL, "
    "court_degree TEXT NOT NULL, "
    "notes TEXT, "
    "additions TEXT, "
    "updated_at TEXT NOT NULL, "
    "cached_at TEXT NOT NULL)");

QString globalUpgradePrefix(int version) {
  return QStringLiteral("⚠️ Error during Global DB v%1 upgrade: ").arg(version);
}

}  // namespace

// The list holds pointers, so no statement is copied. Its order is free, as no table refers to
// another by foreign key. An SqlError leaves the loop at once, with the later tables not made.
void createGlobalTables(const QSqlDatabase& db) {
  for (const QString* statement :
       {&kLocalKeyValues, &kLaws, &kLawChapters, &kLawSections, &kLawArticles, &kNews, &kSupremeCourtJudgments,
        &kJudicialAgendas, &kLawyerPdfs, &kJudicialDistributions, &kJudicialDistributionDetails})
    sql::exec(db, *statement);
}

// Each test uses the version the file had at the start: from 5, steps 6, 7 and 8 run one after
// another; from 8 none does. A new step goes at the end under the next number.
void upgradeGlobal(const QSqlDatabase& db, int oldVersion) {
  const QString plainPrefix = QStringLiteral("⚠️ Error during Global DB upgrade: ");

  if (oldVersion < 2)
    upgradeStep(plainPrefix, QStringLiteral("✅ Global DB updated to version 2 (added notes and additions columns)"),
                [&] {
                  sql::exec(db, QStringLiteral("ALTER TABLE judicial_distribution_details ADD COLUMN notes TEXT"));
                  sql::exec(db, QStringLiteral("ALTER TABLE judicial_distribution_details ADD COLUMN additions TEXT"));
                });

  if (oldVersion < 3)
    upgradeStep(plainPrefix,
                QStringLiteral("✅ Global DB updated to version 3 (added category column to supreme_court_judgments)"),
                [&] {
                  // SQLite takes a NOT NULL column on an existing table only with a non-NULL
                  // default; rows already stored read as 'cassation' from then on.
                  sql::exec(db, QStringLiteral("ALTER TABLE supreme_court_judgments ADD COLUMN category TEXT NOT NULL "
                                               "DEFAULT 'cassation'"));
                });

  // Has to follow step 3, which gives each stored judgment the same default category; the rows are
  // dropped so that they are fetched again with their own. From version 2 both steps run, from
  // version 3 only this one.
  if (oldVersion < 4)
    upgradeStep(plainPrefix,
                QStringLiteral("✅ Global DB updated to version 4 (cleared judgments to force full re-sync with correct "
                               "category)"),
                [&] { sql::exec(db, QStringLiteral("DELETE FROM supreme_court_judgments")); });

  if (oldVersion < 5)
    upgradeStep(globalUpgradePrefix(5),
                QStringLiteral("✅ Global DB updated to version 5 (added judge_name to judicial_distributions)"), [&] {
                  sql::exec(db, QStringLiteral("ALTER TABLE judicial_distributions ADD COLUMN judge_name TEXT"));
                });

  if (oldVersion < 6)
    upgradeStep(globalUpgradePrefix(6),
                QStringLiteral("✅ Global DB updated to version 6 (ensured local_key_values table exists)"),
                [&] { sql::exec(db, kLocalKeyValues); });

  if (oldVersion < 7)
    upgradeStep(globalUpgradePrefix(7), QStringLiteral("✅ Global DB updated to version 7 (judgment type)"), [&] {
      // The check lets the step pass over a table that has the column already, where a plain ALTER
      // TABLE would fail on the duplicate name.
      if (!sql::hasColumn(db, QStringLiteral("supreme_court_judgments"), QStringLiteral("judgment_type")))
        sql::exec(db, QStringLiteral("ALTER TABLE supreme_court_judgments ADD COLUMN judgment_type TEXT"));
    });

  if (oldVersion < 8)
    upgradeStep(globalUpgradePrefix(8), QStringLiteral("✅ Global DB updated to version 8 (distribution card fields)"), [&] {
      // Read once, before the loop: the four names differ, so adding one does not change the
      // answer for another. A table that has hall_number and period, say, gets just the two
      // jurisdiction columns.
      const QStringList present = sql::columns(db, QStringLiteral("judicial_distributions"));
      for (const char* name : {"hall_number", "period", "numeric_jurisdiction", "qualitative_jurisdiction"}) {
        if (present.contains(QLatin1String(name))) continue;
        sql::exec(db, QStringLiteral("ALTER TABLE judicial_distributions ADD COLUMN ") + QLatin1String(name) +
                          QStringLiteral(" TEXT"));
      }
    });
}

}  // namespace corvel::schema
