#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "corvel/core/database/sql.h"

namespace corvel {
namespace {

// Statements are prepared once per connection and run again: these cases are where a kept
// statement could do the wrong thing instead of what a fresh one would.
class KeptStatementsTest : public ::testing::Test {
 protected:
  void TearDown() override {
    for (const QString& name : {kMain, kOther}) {
      QSqlDatabase::database(name, false).close();
      QSqlDatabase::removeDatabase(name);
    }
  }

  QSqlDatabase open(const QString& name, const QString& file) {
    QSqlDatabase db = QSqlDatabase::contains(name) ? QSqlDatabase::database(name, false)
                                                   : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(dir_.filePath(file));
    EXPECT_TRUE(db.open());
    return db;
  }

  static void createNotes(const QSqlDatabase& db) {
    sql::exec(db, QStringLiteral("PRAGMA journal_mode=WAL"));
    sql::exec(db, QStringLiteral("CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT)"));
  }

  static int count(const QSqlDatabase& db, const QString& body) {
    return sql::scalar(db, QStringLiteral("SELECT COUNT(*) FROM notes WHERE body = ?"), {body})->toInt();
  }

  const QString kMain = QStringLiteral("kept_main");
  const QString kOther = QStringLiteral("kept_other");
  QTemporaryDir dir_;
};

TEST_F(KeptStatementsTest, AConnectionClosedAndReopenedOnAnotherFileGetsTheWrite) {
  QSqlDatabase first = open(kMain, QStringLiteral("a.db"));
  createNotes(first);
  const QString insert = QStringLiteral("INSERT INTO notes (body) VALUES (?)");
  sql::run(first, insert, {QStringLiteral("one")});
  first.close();

  QSqlDatabase second = open(kMain, QStringLiteral("b.db"));
  createNotes(second);
  sql::run(second, insert, {QStringLiteral("two")});

  EXPECT_EQ(count(second, QStringLiteral("two")), 1);
  EXPECT_EQ(count(second, QStringLiteral("one")), 0);
  second.close();
  QSqlDatabase again = open(kMain, QStringLiteral("a.db"));
  EXPECT_EQ(count(again, QStringLiteral("one")), 1);
  EXPECT_EQ(count(again, QStringLiteral("two")), 0);
}

TEST_F(KeptStatementsTest, TooFewArgumentsFailRatherThanReuseTheLastRunsValues) {
  QSqlDatabase db = open(kMain, QStringLiteral("a.db"));
  createNotes(db);
  const QString insert = QStringLiteral("INSERT INTO notes (id, body) VALUES (?, ?)");
  sql::run(db, insert, {1, QStringLiteral("one")});

  EXPECT_THROW(sql::run(db, insert, {2}), SqlError);
  EXPECT_EQ(sql::scalar(db, QStringLiteral("SELECT COUNT(*) FROM notes"))->toInt(), 1);
}

TEST_F(KeptStatementsTest, ReadsLetGoOfTheFileWhenTheyReturn) {
  QSqlDatabase db = open(kMain, QStringLiteral("a.db"));
  createNotes(db);
  for (int i = 0; i < 3; ++i) sql::run(db, QStringLiteral("INSERT INTO notes (body) VALUES (?)"), {QStringLiteral("x")});
  // A read stopped at the first of several rows, and one read to the end.
  EXPECT_EQ(sql::scalar(db, QStringLiteral("SELECT body FROM notes ORDER BY id"))->toString(), QStringLiteral("x"));
  EXPECT_EQ(sql::select(db, QStringLiteral("SELECT id FROM notes ORDER BY id")).size(), 3u);

  // Another program can fold the log back into the file only when no read is left open here.
  QSqlDatabase other = open(kOther, QStringLiteral("a.db"));
  QSqlQuery checkpoint(other);
  ASSERT_TRUE(checkpoint.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")));
  ASSERT_TRUE(checkpoint.next());
  EXPECT_EQ(checkpoint.value(0).toInt(), 0) << "a read was left open";
}

TEST_F(KeptStatementsTest, ARolledBackTransactionKeepsNoneOfItsKeptWrites) {
  QSqlDatabase db = open(kMain, QStringLiteral("a.db"));
  createNotes(db);
  const QString insert = QStringLiteral("INSERT INTO notes (body) VALUES (?)");
  {
    sql::Transaction transaction(db);
    sql::run(db, insert, {QStringLiteral("kept")});
    transaction.commit();
  }
  {
    sql::Transaction transaction(db);
    sql::run(db, insert, {QStringLiteral("dropped")});
  }
  EXPECT_EQ(count(db, QStringLiteral("kept")), 1);
  EXPECT_EQ(count(db, QStringLiteral("dropped")), 0);
}

}  // namespace
}  // namespace corvel

namespace corvel {
namespace {

// A whole number past the signed 64-bit range would land in a column as another number.
TEST_F(KeptStatementsTest, AnUnsignedNumberPastTheSignedRangeIsStoredAsItsDigits) {
  const QSqlDatabase db = open(kMain, QStringLiteral("main.db"));
  createNotes(db);
  sql::insert(db, QStringLiteral("notes"), Json{{"id", 1}, {"body", Json(quint64(18446744073709551615ULL))}});
  sql::insert(db, QStringLiteral("notes"), Json{{"id", 2}, {"body", Json(quint64(9007199254740993ULL))}});
  const auto rows = sql::select(db, QStringLiteral("SELECT body FROM notes ORDER BY id"));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(json::textForm(rows[0]["body"]), QStringLiteral("18446744073709551615"));
  EXPECT_EQ(json::textForm(rows[1]["body"]), QStringLiteral("9007199254740993"));
}

}  // namespace
}  // namespace corvel
