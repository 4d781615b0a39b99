/*
 * Runs the sql helpers against SQLite files in a temporary directory and looks for traces that a
 * reused statement leaves behind: a write to the wrong file, an old bound value, a read still
 * open, a write that outlives its rollback. The fixture opens connections by name, and most tests
 * work on a small "notes" table in write-ahead log mode. Open reads are detected from a second
 * connection, whose checkpoint reports whether something blocked it. The last test runs the same
 * statements on a connection set up with keepRawStatements and on a plain Qt one, and expects
 * equal results.
 */
#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QDateTime>
#include <QFileInfo>
#include <QTemporaryDir>

#include "corvel/core/database/sql.h"

namespace corvel {
namespace {

// Statements are prepared once per connection and run again: these cases are where a kept
// statement could do the wrong thing instead of what a fresh one would.
class KeptStatementsTest : public ::testing::Test {
 protected:
  // database(name, false) fetches the connection without opening it, and that temporary handle is
  // gone before removeDatabase runs. A name the test did not use is harmless here. The directory
  // is a member of the fixture, so it is deleted only after the connections are closed.
  void TearDown() override {
    for (const QString& name : {kMain, kOther}) {
      QSqlDatabase::database(name, false).close();
      QSqlDatabase::removeDatabase(name);
    }
  }

  QSqlDatabase open(const QString& name, const QString& file) {
    // Calling addDatabase with a name in use would replace that connection, so a known name is
    // fetched instead. A new file name takes effect only at the next open, so close the connection
    // before moving it to another file.
    QSqlDatabase db = QSqlDatabase::contains(name) ? QSqlDatabase::database(name, false)
                                                   : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(dir_.filePath(file));
    EXPECT_TRUE(db.open());
    return db;
  }

  static void createNotes(const QSqlDatabase& db) {
    // The log mode matters to the tests: the checkpoint results and the "-wal" file they look at
    // exist only with it.
    sql::exec(db, QStringLiteral("PRAGMA journal_mode=WAL"));
    sql::exec(db, QStringLiteral("CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT)"));
  }

  static int count(const QSqlDatabase& db, const QString& body) {
    // COUNT gives one row even when nothing matches, so the optional is filled and can be
    // dereferenced.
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

  // The connection name and the SQL text are the same as before and only the file differs. A
  // statement found again by those two alone would still belong to a.db.
  QSqlDatabase second = open(kMain, QStringLiteral("b.db"));
  createNotes(second);
  sql::run(second, insert, {QStringLiteral("two")});

  EXPECT_EQ(count(second, QStringLiteral("two")), 1);
  EXPECT_EQ(count(second, QStringLiteral("one")), 0);
  second.close();
  // The table is already in a.db, so it is not created again. This last look proves that "two" did
  // not land in the first file.
  QSqlDatabase again = open(kMain, QStringLiteral("a.db"));
  EXPECT_EQ(count(again, QStringLiteral("one")), 1);
  EXPECT_EQ(count(again, QStringLiteral("two")), 0);
}

TEST_F(KeptStatementsTest, TooFewArgumentsFailRatherThanReuseTheLastRunsValues) {
  QSqlDatabase db = open(kMain, QStringLiteral("a.db"));
  createNotes(db);
  const QString insert = QStringLiteral("INSERT INTO notes (id, body) VALUES (?, ?)");
  sql::run(db, insert, {1, QStringLiteral("one")});

  // SQLite keeps bound values between runs of a prepared statement. Without a check, the missing
  // second value could be filled by the old "one" and a row (2, "one") written; the count of 1
  // rules that out.
  EXPECT_THROW(sql::run(db, insert, {2}), SqlError);
  EXPECT_EQ(sql::scalar(db, QStringLiteral("SELECT COUNT(*) FROM notes"))->toInt(), 1);
}

TEST_F(KeptStatementsTest, ReadsLetGoOfTheFileWhenTheyReturn) {
  QSqlDatabase db = open(kMain, QStringLiteral("a.db"));
  createNotes(db);
  for (int i = 0; i < 3; ++i) sql::run(db, QStringLiteral("INSERT INTO notes (body) VALUES (?)"), {QStringLiteral("x")});
  // A read stopped at the first of several rows, and one read to the end.
  EXPECT_EQ(sql::scalar(db, QStringLiteral("SELECT body FROM notes ORDER BY id"))->toString(), QStringLiteral("x"));
  // Three rows are needed so that the scalar read above really stops early, while this one reaches
  // the end.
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
    // This transaction leaves its scope without commit, which rolls it back. It runs the same SQL
    // text as the committed one, so a statement kept from there must still obey the new
    // transaction.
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
  // 18446744073709551615 is 2^64 - 1, whose bits read as a signed number give -1. The second
  // value, 2^53 + 1, fits the signed range but would turn into 9007199254740992 if it passed
  // through a double.
  sql::insert(db, QStringLiteral("notes"), Json{{"id", 1}, {"body", Json(quint64(18446744073709551615ULL))}});
  sql::insert(db, QStringLiteral("notes"), Json{{"id", 2}, {"body", Json(quint64(9007199254740993ULL))}});
  const auto rows = sql::select(db, QStringLiteral("SELECT body FROM notes ORDER BY id"));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(json::textForm(rows[0]["body"]), QStringLiteral("18446744073709551615"));
  EXPECT_EQ(json::textForm(rows[1]["body"]), QStringLiteral("9007199254740993"));
}

}  // namespace
}  // namespace corvel

namespace corvel {
namespace {

// A connection that keeps its statements through SQLite itself (the account worker's) must bind,
// read, count and fail as one that goes through Qt's layer, and must still let its file go.
TEST_F(KeptStatementsTest, RawStatementsBindReadCountAndFailAsQtsDo) {
  QSqlDatabase raw = open(kMain, QStringLiteral("raw.db"));
  QSqlDatabase viaQt = open(kOther, QStringLiteral("qt.db"));
  // Set before the first statement on this connection, so that the table creation and the inserts
  // go the raw way too.
  sql::keepRawStatements(raw);
  // The list index becomes the row id, 0 to 7. The awkward values are a whole number a double
  // cannot hold, a null string beside a variant without a type, bytes with a zero in front, and a
  // UTC time with milliseconds.
  const QList<QVariant> values{QVariant(qint64(9007199254740993LL)),
                               QVariant(2.5),
                               QVariant(true),
                               QVariant(QStringLiteral("نص عربي")),
                               QVariant(QString()),
                               QVariant(),
                               QVariant(QByteArray("\x00\x01\xff", 3)),
                               QVariant(QDateTime(QDate(2026, 12, 16), QTime(10, 30, 5, 120), Qt::UTC))};
  // The braces hold copies, but copies of a QSqlDatabase refer to the same connection, so the work
  // reaches raw and viaQt themselves.
  for (const QSqlDatabase& db : {raw, viaQt}) {
    createNotes(db);
    // Column v has no declared type, so SQLite does not convert what is bound, and a difference in
    // binding shows up in the reads.
    sql::exec(db, QStringLiteral("CREATE TABLE cells (id INTEGER PRIMARY KEY, v)"));
    for (int i = 0; i < values.size(); ++i)
      sql::exec(db, QStringLiteral("INSERT INTO cells (id, v) VALUES (?, ?)"), {i, values[i]});
  }
  for (int i = 0; i < values.size(); ++i) {
    const QString read = QStringLiteral("SELECT v FROM cells WHERE id = ?");
    const std::optional<QVariant> fromRaw = sql::scalar(raw, read, {i});
    const std::optional<QVariant> fromQt = sql::scalar(viaQt, read, {i});
    ASSERT_TRUE(fromRaw && fromQt) << i;
    // Variants of different number types can compare equal, so type and nullness are checked apart
    // from the value.
    EXPECT_EQ(fromRaw->typeId(), fromQt->typeId()) << i;
    EXPECT_EQ(fromRaw->isNull(), fromQt->isNull()) << i;
    EXPECT_EQ(*fromRaw, *fromQt) << i;
  }
  // No row gives an empty optional. A row holding NULL gives a filled one with a null value, as
  // the loop above demanded.
  EXPECT_EQ(sql::scalar(raw, QStringLiteral("SELECT v FROM cells WHERE id = ?"), {99}), std::nullopt);

  for (const QSqlDatabase& db : {raw, viaQt}) {
    SCOPED_TRACE(db.connectionName().toStdString());
    // Ids 0, 1 and 2 match, so three rows change. The next call reuses the text with 0, matches
    // none, and must not report the earlier 3.
    EXPECT_EQ(sql::change(db, QStringLiteral("UPDATE cells SET v = 0 WHERE id < ?"), {3}), 3);
    EXPECT_EQ(sql::change(db, QStringLiteral("UPDATE cells SET v = 0 WHERE id < ?"), {0}), 0);
    try {
      sql::exec(db, QStringLiteral("INSERT INTO cells (id, v) VALUES (?, ?)"), {1, 1});
      ADD_FAILURE() << "a duplicate key was written";
    } catch (const SqlError& error) {
      // Id 1 was written by the loop above. SQLite may report an extended code such as 1555, which
      // is 19 + 6 * 256; the primary code is its low byte.
      EXPECT_EQ(error.primaryCode(), 19) << "SQLITE_CONSTRAINT";
    }
    EXPECT_THROW(sql::exec(db, QStringLiteral("INSERT INTO cells (id, v) VALUES (?, ?)"), {50}), SqlError);
    EXPECT_EQ(sql::scalar(db, QStringLiteral("SELECT COUNT(*) FROM cells WHERE id = ?"), {50})->toInt(), 0);
  }

  // A read stopped at its first row holds nothing open, and once its statements are let go the
  // connection closes for real: its log is folded back and removed.
  EXPECT_EQ(sql::scalar(raw, QStringLiteral("SELECT id FROM cells ORDER BY id"))->toInt(), 0);
  {
    // The block ends the lives of the query and the handle before removeDatabase, which needs the
    // connection to be out of use. TearDown does not know this third name, so the test removes it
    // itself.
    QSqlDatabase reader = open(QStringLiteral("kept_reader"), QStringLiteral("raw.db"));
    QSqlQuery checkpoint(reader);
    ASSERT_TRUE(checkpoint.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")));
    ASSERT_TRUE(checkpoint.next());
    EXPECT_EQ(checkpoint.value(0).toInt(), 0) << "a read was left open";
    checkpoint.finish();
    reader.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("kept_reader"));
  // The truncated log is empty, but its file stays while raw is open. SQLite removes it when the
  // last connection closes, and a connection with unfinalized statements does not really close, so
  // the statements are let go first.
  ASSERT_TRUE(QFileInfo::exists(dir_.filePath(QStringLiteral("raw.db-wal"))));
  sql::forgetKeptStatements(raw);
  raw.close();
  EXPECT_FALSE(QFileInfo::exists(dir_.filePath(QStringLiteral("raw.db-wal")))) << "the connection stayed open";
}

}  // namespace
}  // namespace corvel
