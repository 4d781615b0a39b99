/*
 * Exercises how DbManager opens, restores, replaces and deletes its SQLite files: one global file,
 * and one file per account named after the identifier. The last account is remembered in a row of
 * the global file, so a restart can restore it only after initGlobal. The tests drive static
 * DbManager calls and then judge by file bytes, folder entries, console lines and the open count.
 * Corrupt files are moved aside and recreated, while locked, newer or unreadable ones stay in
 * place and raise an error.
 */
#include <gtest/gtest.h>

#include <QSqlQuery>
#include <chrono>
#include <optional>
#include <thread>

#include "corvel/core/database/db_manager.h"
#include "tests/support/async_test.h"
#include "corvel/core/database/sql.h"
#include "corvel/core/utils/errors.h"
#include "tests/database/database_fixture.h"

namespace corvel {
namespace {

using testing::DatabaseTest;
using testing::readBytes;
using testing::withRawDb;
using testing::writeBytes;

// Compared word for word in expectNoUser, so a change of the message has to be made here too.
const char* const kNoUserMessage = "User DB not initialized and no signed-in user to restore it from.";

// --- File names

struct FileNameCase {
  const char* identifier;
  const char* fileName;
};
// Lets a failing case print its identifier and file name. The test library finds it by argument
// lookup, so it has to stay in the namespace of the type.
void PrintTo(const FileNameCase& c, std::ostream* os) { *os << c.identifier << " -> " << c.fileName; }

class UserDbFileNameTest : public ::testing::TestWithParam<FileNameCase> {};

TEST_P(UserDbFileNameTest, SanitisesAndHashesTheIdentifier) {
  EXPECT_EQ(DbManager::userDbFileName(QString::fromUtf8(GetParam().identifier)), QString::fromUtf8(GetParam().fileName));
}

// Each character that is replaced gives one underscore, so the four Arabic letters become four and
// not one per UTF-8 byte. The hash then tells such names apart. In ../x the dots and the slash are
// replaced too, which leaves a plain file name.
INSTANTIATE_TEST_SUITE_P(
    Identifiers, UserDbFileNameTest,
    ::testing::Values(FileNameCase{"42", "user_42_87e38583.db"}, FileNameCase{"7", "user_7_320ca3f6.db"},
                      // same sanitised text, different files
                      FileNameCase{"a.b", "user_a_b_108bf50c.db"}, FileNameCase{"a_b", "user_a_b_1ba46871.db"},
                      FileNameCase{"مكتب", "user______9ae7a68d.db"},
                      // hash below 0x10000000 keeps its leading zero
                      FileNameCase{"f8", "user_f8_0d226273.db"},
                      FileNameCase{"lawyer@office.eg", "user_lawyer_office_eg_9afee4e7.db"},
                      FileNameCase{"../x", "user____x_5c237dda.db"}));

// --- Global database

class GlobalDbTest : public DatabaseTest {};

TEST_F(GlobalDbTest, GlobalDbBeforeInitRaisesTheStateError) {
  try {
    DbManager::globalDb();
    FAIL() << "no error";
  } catch (const StateError& error) {
    EXPECT_STREQ(error.what(), "Global DB not initialized. Call DbManager.initGlobal() first.");
  }
}

TEST_F(GlobalDbTest, InitGlobalTwiceOpensTheFileOnceAtVersion8) {
  DbManager::initGlobal();
  // The second call must find the database open and do nothing, which the open count of 1 shows.
  DbManager::initGlobal();
  EXPECT_EQ(DbManager::openCount(), 1);
  EXPECT_TRUE(QFileInfo::exists(dbFile(QStringLiteral("global.db"))));
  EXPECT_EQ(sql::userVersion(DbManager::globalDb()), 8);
  EXPECT_TRUE(console_.printed(QStringLiteral("✅ Global DB initialized")));
}

TEST_F(GlobalDbTest, ReopeningAnExistingFileKeepsItsRows) {
  DbManager::initGlobal();
  sql::exec(DbManager::globalDb(),
            QStringLiteral("INSERT INTO local_key_values (kv_key, value, updated_at) VALUES ('k', '1', 'x')"));
  // Drops the connection but not the file, so the next initGlobal has to open what is already on
  // disk.
  DbManager::resetForTesting();
  DbManager::initGlobal();
  EXPECT_EQ(sql::scalar(DbManager::globalDb(), QStringLiteral("SELECT value FROM local_key_values"))->toString(),
            QStringLiteral("1"));
}

struct DamagedFileCase {
  const char* name;
  // Runs before any database exists, so it has to create the folder as well. writeBytes does that
  // by itself; the other case calls mkpath.
  std::function<void(const QString& path)> damage;
};
void PrintTo(const DamagedFileCase& c, std::ostream* os) { *os << c.name; }

class DamagedGlobalDbTest : public DatabaseTest, public ::testing::WithParamInterface<DamagedFileCase> {};

TEST_P(DamagedGlobalDbTest, IsMovedAsideAndReplacedByAFreshDatabase) {
  const QString path = dbFile(QStringLiteral("global.db"));
  GetParam().damage(path);
  // Read before initGlobal, because afterwards the path holds the new database and these bytes
  // should be found under the moved name.
  const QByteArray damaged = readBytes(path);

  DbManager::initGlobal();

  EXPECT_EQ(sql::userVersion(DbManager::globalDb()), 8);
  EXPECT_TRUE(sql::columns(DbManager::globalDb(), QStringLiteral("local_key_values")).contains(QStringLiteral("kv_key")));
  // The suffix is the fixture's fixed clock: noon on 14 December 2026 gives 20261214T120000.
  EXPECT_EQ(readBytes(dbFile(QStringLiteral("global.db.corrupt-20261214T120000"))), damaged);
  EXPECT_TRUE(console_.printedStartingWith(QStringLiteral("⚠️ Global DB open failed (")));
  // Exactly one such line means the file was recreated once and not in repeated attempts.
  EXPECT_TRUE(console_.lines().filter(QStringLiteral(") — recreating from scratch")).size() == 1);
}

INSTANTIATE_TEST_SUITE_P(
    Damage, DamagedGlobalDbTest,
    ::testing::Values(
        DamagedFileCase{"NotADatabase",
                        [](const QString& path) {
                          // Plain letters lack the magic text at the start of an SQLite file, so
                          // the file is not recognised as a database at all.
                          QByteArray junk;
                          for (int i = 0; i < 4096; ++i) junk.append(char('a' + i % 26));
                          testing::writeBytes(path, junk);
                        }},
        DamagedFileCase{"MalformedSchemaPage", [](const QString& path) {
                          QDir().mkpath(QFileInfo(path).absolutePath());
                          testing::withRawDb(path, [](QSqlDatabase& db) {
                            sql::exec(db, QStringLiteral("CREATE TABLE t (a TEXT)"));
                          });
                          // Keep the 100-byte file header, scramble the schema that follows it.
                          QFile f(path);
                          ASSERT_TRUE(f.open(QIODevice::ReadWrite));
                          // Offset 100 is where the first page's tree begins. The header before it
                          // still looks valid, so the damage shows only when the schema is read
                          // and not when the file is opened.
                          f.seek(100);
                          f.write(QByteArray(400, '\x7f'));
                        }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GlobalDbTest, ASecondMoveOnTheSameSecondGetsItsOwnName) {
  const QString path = dbFile(QStringLiteral("global.db"));
  writeBytes(path, QByteArray(4096, 'x'));
  // Takes the name that the fixed clock will produce. The move must neither overwrite this file
  // nor fail, but go on to the suffix -2.
  writeBytes(dbFile(QStringLiteral("global.db.corrupt-20261214T120000")), "earlier");
  DbManager::initGlobal();
  EXPECT_EQ(readBytes(dbFile(QStringLiteral("global.db.corrupt-20261214T120000"))), QByteArray("earlier"));
  EXPECT_EQ(readBytes(dbFile(QStringLiteral("global.db.corrupt-20261214T120000-2"))), QByteArray(4096, 'x'));
}

TEST_F(GlobalDbTest, AFileFromANewerVersionIsRefusedAndLeftUntouched) {
  const QString path = dbFile(QStringLiteral("global.db"));
  QDir().mkpath(dbDir());
  withRawDb(path, [](QSqlDatabase& db) {
    sql::exec(db, QStringLiteral("CREATE TABLE keep (a TEXT)"));
    sql::exec(db, QStringLiteral("INSERT INTO keep VALUES ('outbox')"));
    // One above version 8, the one this code creates.
    sql::setUserVersion(db, 9);
  });
  const QByteArray before = readBytes(path);

  try {
    DbManager::initGlobal();
    FAIL() << "no error";
  } catch (const StateError& error) {
    EXPECT_TRUE(QString::fromUtf8(error.what()).contains(QStringLiteral("newer"))) << error.what();
  }
  // Comparing all bytes also catches small writes, such as a changed version or journal mode in
  // the header.
  EXPECT_EQ(readBytes(path), before);
  // A single entry means that there is no moved copy and no journal file left behind.
  EXPECT_EQ(dbDirEntries(), QStringList{QStringLiteral("global.db")});
  // The refused open must not leave a half-ready global database that later calls could use.
  EXPECT_THROW(DbManager::globalDb(), StateError);
}

TEST_F(GlobalDbTest, AFileThatCannotBeReadIsNotMovedAside) {
  // A folder in the file's place fails with an I/O error, not corruption.
  QDir().mkpath(dbFile(QStringLiteral("global.db")));
  EXPECT_THROW(DbManager::initGlobal(), SqlError);
  EXPECT_TRUE(QFileInfo(dbFile(QStringLiteral("global.db"))).isDir());
  EXPECT_EQ(dbDirEntries(), QStringList{QStringLiteral("global.db")});
  EXPECT_FALSE(console_.printedStartingWith(QStringLiteral("⚠️ Global DB open failed")));
}

TEST_F(GlobalDbTest, ALockedFileIsNotMovedAside) {
  const QString path = dbFile(QStringLiteral("global.db"));
  QDir().mkpath(dbDir());
  withRawDb(path, [&](QSqlDatabase& holder) {
    sql::exec(holder, QStringLiteral("CREATE TABLE keep (a TEXT)"));
    // The lock is held by the same thread that calls initGlobal, so waiting could not release it.
    // The short timeout on the next line keeps the test quick.
    sql::exec(holder, QStringLiteral("BEGIN EXCLUSIVE"));
    DbManager::setBusyTimeoutMs(50);
    try {
      DbManager::initGlobal();
      // ADD_FAILURE continues where FAIL would return from the lambda, so the ROLLBACK below still
      // runs.
      ADD_FAILURE() << "opened a file locked by another connection";
    } catch (const SqlError& error) {
      EXPECT_EQ(error.primaryCode(), 5) << error.what();  // SQLITE_BUSY
    }
    sql::exec(holder, QStringLiteral("ROLLBACK"));
  });
  EXPECT_EQ(dbDirEntries(), QStringList{QStringLiteral("global.db")});
  // The table made before the lock is still there, so this is the old file and not a fresh one
  // under the same name.
  withRawDb(path, [](QSqlDatabase& db) { EXPECT_TRUE(sql::hasColumn(db, QStringLiteral("keep"), QStringLiteral("a"))); });
}

// --- Account database

class UserDbTest : public DatabaseTest {
 protected:
  // The base SetUp comes first because it resets DbManager, which would close a global database
  // opened before it.
  void SetUp() override {
    DatabaseTest::SetUp();
    DbManager::initGlobal();
  }
  // The column goes into the SQL text because SQLite cannot bind a column name as a value. No
  // result means that no account is remembered.
  static std::optional<QVariant> rememberedRow(const QString& column) {
    return sql::scalar(DbManager::globalDb(),
                       QStringLiteral("SELECT %1 FROM local_key_values WHERE kv_key = '__db_last_user_identifier'").arg(column));
  }
  // Checks both ways of asking: hasUser must answer false, and ensureUserDb must raise instead of
  // opening something.
  static void expectNoUser() {
    EXPECT_FALSE(DbManager::hasUser());
    try {
      DbManager::ensureUserDb();
      ADD_FAILURE() << "ensureUserDb succeeded";
    } catch (const StateError& error) {
      EXPECT_STREQ(error.what(), kNoUserMessage);
    }
  }
};

TEST_F(UserDbTest, InitUserOpensTheAccountFileAndRemembersTheIdentifier) {
  // The 120 milliseconds show that the stored time keeps its fraction, as .120 at the end.
  clock_.set(QDateTime(QDate(2026, 3, 1), QTime(8, 30, 5, 120)));
  DbManager::initUser(QStringLiteral("lawyer@office.eg"));

  EXPECT_TRUE(QFileInfo::exists(dbFile(QStringLiteral("user_lawyer_office_eg_9afee4e7.db"))));
  EXPECT_EQ(sql::userVersion(DbManager::ensureUserDb()), 14);
  // The identifier is stored as JSON, hence the quotes inside the expected text.
  EXPECT_EQ(rememberedRow(QStringLiteral("value"))->toString(), QStringLiteral("\"lawyer@office.eg\""));
  EXPECT_EQ(rememberedRow(QStringLiteral("updated_at"))->toString(), QStringLiteral("2026-03-01T08:30:05.120"));
  EXPECT_TRUE(console_.printed(QStringLiteral("✅ User DB initialized")));
  EXPECT_EQ(DbManager::openUserIdentifier(), QStringLiteral("lawyer@office.eg"));
  // The account file holds the outbox: a write the user was told is saved survives a power cut.
  EXPECT_EQ(sql::scalar(DbManager::ensureUserDb(), QStringLiteral("PRAGMA synchronous"))->toInt(), 2);
  // SQLite reports this setting as a number: 1 is NORMAL and 2 is FULL. The global file runs at
  // the lower level.
  EXPECT_EQ(sql::scalar(DbManager::globalDb(), QStringLiteral("PRAGMA synchronous"))->toInt(), 1);
  {
    // Lowers the account connection to NORMAL for the length of this block; the check after it
    // expects FULL again.
    const sql::RelaxedSync relaxed(DbManager::ensureUserDb());
    EXPECT_EQ(sql::scalar(DbManager::ensureUserDb(), QStringLiteral("PRAGMA synchronous"))->toInt(), 1);
  }
  EXPECT_EQ(sql::scalar(DbManager::ensureUserDb(), QStringLiteral("PRAGMA synchronous"))->toInt(), 2);
  DbManager::closeUser();
  EXPECT_EQ(DbManager::openUserIdentifier(), std::nullopt);
}

// A relaxed commit counts as on the disk once a sync of the WAL writer that began after it has
// completed; the writer tells when that was.
TEST_F(UserDbTest, TheWalWriterTellsWhenItsLastCompletedSyncBegan) {
  DbManager::initUser(QStringLiteral("42"));
  const QSqlDatabase db = DbManager::ensureUserDb();
  const sql::WalWriteBehind writer(db, std::chrono::milliseconds(5));
  {
    const sql::RelaxedSync relaxed(db);
    sql::exec(db, QStringLiteral("CREATE TABLE wal_probe(x)"));
  }
  // The second round shows that the writer goes on syncing, and that a time left from the first
  // round does not pass for a new one.
  for (int round = 0; round < 2; ++round) {
    {
      const sql::RelaxedSync relaxed(db);
      sql::run(db, QStringLiteral("INSERT INTO wal_probe VALUES (?)"), {round});
    }
    // Taken after the insert has returned, so a sync that began later than this includes the row.
    const auto committed = std::chrono::steady_clock::now();
    std::optional<std::chrono::steady_clock::time_point> from;
    // An empty result means that no sync has completed yet. A sync that began at or before the
    // commit may have missed the row, so the loop waits on.
    while (!(from = writer.syncedFrom()) || *from <= committed) {
      ASSERT_LT(std::chrono::steady_clock::now() - committed, std::chrono::seconds(10)) << "no sync after the commit";
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_LE(*from, std::chrono::steady_clock::now());
  }
}

TEST_F(UserDbTest, AfterARestartTheRememberedAccountIsReopenedOnce) {
  DbManager::initUser(QStringLiteral("42"));
  DbManager::resetForTesting();  // the process ends; the files stay
  DbManager::initGlobal();
  // initGlobal alone opens one file. The account is known from its remembered row, but its own
  // file is opened on first use.
  ASSERT_EQ(DbManager::openCount(), 1);
  EXPECT_TRUE(DbManager::hasUser());

  QStringList connections;
  // The first of the ten calls opens the account file and the others must reuse it, which takes
  // the count from 1 to 2 and leaves one connection name.
  for (int i = 0; i < 10; ++i) connections << DbManager::ensureUserDb().connectionName();

  EXPECT_EQ(DbManager::openCount(), 2);
  connections.removeDuplicates();
  EXPECT_EQ(connections.size(), 1);
  EXPECT_EQ(QFileInfo(DbManager::ensureUserDb().databaseName()).fileName(), QStringLiteral("user_42_87e38583.db"));
}

TEST_F(UserDbTest, ARememberedValueThatIsNotANonEmptyJsonTextRestoresNothing) {
  // In turn a JSON number, an empty JSON text, something that is not JSON, and an array around a
  // text.
  for (const char* stored : {"42", "\"\"", "not json", "[\"42\"]"}) {
    sql::exec(DbManager::globalDb(),
              QStringLiteral("INSERT OR REPLACE INTO local_key_values (kv_key, value, updated_at) "
                             "VALUES ('__db_last_user_identifier', ?, 'x')"),
              {QString::fromUtf8(stored)});
    expectNoUser();
  }
  // Still just the global file: none of the four values led to an account file being opened.
  EXPECT_EQ(DbManager::openCount(), 1);
}

TEST_F(UserDbTest, CloseUserForgetsTheAccountAndKeepsItsFile) {
  DbManager::initUser(QStringLiteral("7"));
  DbManager::closeUser();

  expectNoUser();
  // The remembered row has to go as well, or the next start would open the account again after
  // sign-out.
  EXPECT_FALSE(rememberedRow(QStringLiteral("value")).has_value());
  EXPECT_TRUE(QFileInfo::exists(dbFile(QStringLiteral("user_7_320ca3f6.db"))));
  EXPECT_TRUE(console_.printed(QStringLiteral("✅ User DB closed")));
}

TEST_F(UserDbTest, SigningInAnotherAccountClosesThePreviousOne) {
  DbManager::initUser(QStringLiteral("7"));
  // Keeps the name and not the handle, because a held handle would still refer to the connection
  // that initUser is about to remove.
  const QString first = DbManager::ensureUserDb().connectionName();
  DbManager::initUser(QStringLiteral("42"));

  EXPECT_TRUE(console_.printed(QStringLiteral("⚠️ User DB already initialized, closing previous instance")));
  EXPECT_FALSE(QSqlDatabase::contains(first));
  EXPECT_TRUE(DbManager::ensureUserDb().databaseName().endsWith(QStringLiteral("user_42_87e38583.db")));
  EXPECT_EQ(rememberedRow(QStringLiteral("value"))->toString(), QStringLiteral("\"42\""));
}

TEST_F(UserDbTest, DeletingAnotherAccountsFileLeavesTheOpenAccountAlone) {
  DbManager::initUser(QStringLiteral("7"));
  DbManager::initUser(QStringLiteral("42"));
  const QString open = DbManager::ensureUserDb().connectionName();
  // Account 42 must not be closed and reopened along the way, so both this count and the
  // connection name have to stay the same.
  const int opens = DbManager::openCount();

  DbManager::deleteUserDatabase(QStringLiteral("7"));

  EXPECT_FALSE(QFileInfo::exists(dbFile(QStringLiteral("user_7_320ca3f6.db"))));
  EXPECT_EQ(DbManager::ensureUserDb().connectionName(), open);
  EXPECT_EQ(DbManager::openCount(), opens);
  // A write shows that the connection still works, beyond having kept its name.
  EXPECT_NO_THROW(sql::exec(DbManager::ensureUserDb(), QStringLiteral("CREATE TABLE probe (a TEXT)")));
}

TEST_F(UserDbTest, DeletingTheCurrentAccountClosesAndRemovesItsFiles) {
  DbManager::initUser(QStringLiteral("42"));
  sql::exec(DbManager::ensureUserDb(), QStringLiteral("CREATE TABLE probe (a TEXT)"));

  DbManager::deleteUserDatabase(QStringLiteral("42"));

  expectNoUser();
  // The filter matches by prefix, so it also finds write-ahead log or shared-memory files left
  // beside the database.
  EXPECT_EQ(dbDirEntries().filter(QStringLiteral("user_42")), QStringList{});
  // The same account later starts from an empty file.
  DbManager::initUser(QStringLiteral("42"));
  EXPECT_FALSE(sql::columns(DbManager::ensureUserDb(), QStringLiteral("probe")).contains(QStringLiteral("a")));
}

TEST_F(UserDbTest, ACorruptAccountFileIsMovedAsideAndRecreated) {
  writeBytes(dbFile(QStringLiteral("user_42_87e38583.db")), QByteArray(2048, 'z'));
  DbManager::initUser(QStringLiteral("42"));
  EXPECT_EQ(sql::userVersion(DbManager::ensureUserDb()), 14);
  EXPECT_EQ(readBytes(dbFile(QStringLiteral("user_42_87e38583.db.corrupt-20261214T120000"))), QByteArray(2048, 'z'));
  EXPECT_TRUE(console_.printedStartingWith(QStringLiteral("⚠️ User DB open failed (")));
}

// A new account's file is made on a worker before it is opened: the open then finds every table,
// and a file the worker could not use is left to initUser's own rules.
TEST_F(UserDbTest, AnAccountFilePreparedOnAWorkerOpensWithItsTables) {
  // runSync waits for the worker, so the file is complete before the checks below look at it.
  runSync(DbManager::prepareUser(QStringLiteral("42")));
  EXPECT_EQ(DbManager::openCount(), 1);  // the global file only: the worker's connection is its own
  // Looks through a connection outside DbManager, because initUser would create missing tables
  // itself and hide a worker that did nothing.
  withRawDb(dbFile(QStringLiteral("user_42_87e38583.db")), [](QSqlDatabase& db) {
    QSqlQuery query(db);
    ASSERT_TRUE(query.exec(QStringLiteral("SELECT (SELECT user_version FROM pragma_user_version), "
                                          "(SELECT COUNT(*) FROM sqlite_master WHERE name = 'sessions')")));
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.value(0).toInt(), 14);
    EXPECT_EQ(query.value(1).toInt(), 1);
  });
  DbManager::initUser(QStringLiteral("42"));
  const QSqlDatabase db = DbManager::ensureUserDb();
  EXPECT_EQ(sql::userVersion(db), 14);
  EXPECT_EQ(sql::scalar(db, QStringLiteral("SELECT COUNT(*) FROM sessions"))->toInt(), 0);
  EXPECT_EQ(sql::scalar(db, QStringLiteral("PRAGMA synchronous"))->toInt(), 2);
  DbManager::closeUser();

  writeBytes(dbFile(QStringLiteral("user_7_320ca3f6.db")), QByteArray(2048, 'z'));
  runSync(DbManager::prepareUser(QStringLiteral("7")));
  // The worker neither repairs nor moves the damaged file. The initUser call below is what
  // replaces it with a working database.
  EXPECT_EQ(readBytes(dbFile(QStringLiteral("user_7_320ca3f6.db"))), QByteArray(2048, 'z'));
  DbManager::initUser(QStringLiteral("7"));
  EXPECT_EQ(sql::scalar(DbManager::ensureUserDb(), QStringLiteral("SELECT COUNT(*) FROM cases"))->toInt(), 0);
}

TEST_F(UserDbTest, WithoutTheGlobalDatabaseTheAccountStillOpensButIsNotRemembered) {
  // Undoes the initGlobal of SetUp, so that initUser finds no place to store the identifier.
  DbManager::resetForTesting();
  DbManager::initUser(QStringLiteral("42"));
  EXPECT_EQ(sql::userVersion(DbManager::ensureUserDb()), 14);
  DbManager::initGlobal();
  // Opening the global database later does not add the row afterwards; the account is remembered
  // only at sign-in.
  EXPECT_FALSE(rememberedRow(QStringLiteral("value")).has_value());
}

TEST(DesktopDatabaseFactory, LoadsTheSqliteDriver) {
  EXPECT_NO_THROW(configureDesktopDatabaseFactory());
  // The driver check must leave no connection registered under its probe name.
  EXPECT_FALSE(QSqlDatabase::contains(QStringLiteral("corvel_sqlite_probe")));
}

}  // namespace
}  // namespace corvel
