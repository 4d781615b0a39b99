#pragma once
// A thin, throwing layer over Qt SQL used by DbManager and the stores: statements with bound
// arguments only (never text pasted into SQL), rows as JSON objects, transactions.

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "corvel/core/utils/errors.h"
#include "corvel/core/utils/json_kit.h"

namespace corvel {

class SqlError : public TracedError {
 public:
  SqlError(const QString& message, QString nativeCode);
  // SQLite's primary result code as text ("11" corrupt, "26" not a database, "5" busy ...).
  const QString& nativeCode() const { return nativeCode_; }
  int primaryCode() const;

 private:
  QString nativeCode_;
};

namespace sql {

enum class Conflict { Abort, Replace, Ignore };

QVariant toVariant(const Json& value);
Json fromVariant(const QVariant& value);

// Runs one statement with positional arguments; throws SqlError on failure.
QSqlQuery run(const QSqlDatabase& db, const QString& statement, const QVariantList& args = {});
void exec(const QSqlDatabase& db, const QString& statement, const QVariantList& args = {});

// Runs a statement that ends when it returns (a write, transaction control) and gives the count of
// rows it changed.
int change(const QSqlDatabase& db, const QString& statement, const QVariantList& args = {});

// exec (of statements that end when it returns), change and scalar run through SQLite itself, on a
// statement kept for the connection, where the connection allows it: preparing, binding and reading
// through Qt's layer cost more than a short statement does, and the account worker runs the same few
// statements for every write the outbox replays. A connection allows it once this is called, on its
// thread, by an owner that lets go of the kept statements before it closes the connection
// (forgetKeptStatements): SQLite does not close a connection that still has statements.
void keepRawStatements(const QSqlDatabase& db);

// Rows as JSON objects, keys in column order.
std::vector<Json> select(const QSqlDatabase& db, const QString& statement, const QVariantList& args = {});
// First column of the first row; nullopt when there is no row.
std::optional<QVariant> scalar(const QSqlDatabase& db, const QString& statement, const QVariantList& args = {});

// Inserts one row given as a JSON object (keys are column names, which must be the
// program's own names, never outside input). Returns the new row id, or 0 for a row left out
// because it was removed on another connection since the work that writes it began
// (removed_rows.h).
qint64 insert(const QSqlDatabase& db, const QString& table, const Json& row, Conflict conflict = Conflict::Abort);
// Updates rows; returns the number of rows changed.
// One INSERT prepared once and run for many rows of the same columns, as a batch inside a
// transaction does: preparing the statement again for every row costs more than running it.
class InsertStatement {
 public:
  // The columns are the program's own names, never outside input.
  InsertStatement(const QSqlDatabase& db, const QString& table, const QStringList& columns,
                  Conflict conflict = Conflict::Abort);
  // Binds values given in column order (missing ones as null) and runs the statement; throws
  // SqlError on failure.
  // A row removed on another connection since the work that writes it began is left
  // out (removed_rows.h).
  void run(const QVariantList& values);

 private:
  QSqlQuery query_;
  QString table_;
  QStringList columns_;
  int columnCount_ = 0;
  QString statement_;
  qint64 runs_ = 0;
};

// JSON rows of one shape written through one prepared statement, prepared at the first row: its
// keys (the program's own mappers make them) are the columns; a key a later row lacks is written
// as null.
class MapInserter {
 public:
  MapInserter(const QSqlDatabase& db, QString table, Conflict conflict = Conflict::Abort);
  // Throws SqlError on failure.
  void run(const Json& row);

 private:
  QSqlDatabase db_;
  QString table_;
  Conflict conflict_;
  QStringList columns_;
  std::optional<InsertStatement> insert_;
};

int update(const QSqlDatabase& db, const QString& table, const Json& values, const QString& where,
           const QVariantList& whereArgs = {});
int remove(const QSqlDatabase& db, const QString& table, const QString& where, const QVariantList& whereArgs = {});

// Column names of a table in order, from "PRAGMA table_info".
QStringList columns(const QSqlDatabase& db, const QString& table);
bool hasColumn(const QSqlDatabase& db, const QString& table, const QString& column);

int userVersion(const QSqlDatabase& db);
void setUserVersion(const QSqlDatabase& db, int version);

// Begins on construction, rolls back on destruction unless committed.
class Transaction {
 public:
  // Immediate takes the write lock at once, waiting (busy time-out) for another connection's
  // writer; Deferred only at the first write, and a transaction that read before another
  // connection committed then fails at once ("database is locked") instead of waiting. The account
  // file has a second writer (its worker), so Immediate is the default; Deferred is for a
  // transaction that only reads.
  enum class Mode { Deferred, Immediate };
  explicit Transaction(const QSqlDatabase& db, Mode mode = Mode::Immediate);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  void commit();

 private:
  QSqlDatabase db_;
  bool open_ = false;
};

// While it lives, commits on the connection skip their own fsync (synchronous=NORMAL); the level
// it found is restored when it ends. Only for commits whose loss in a power cut is harmless
// because the work is redone: in WAL mode the next synced commit makes them durable as well, and
// a lost one is never followed by a kept later one.
class RelaxedSync {
 public:
  explicit RelaxedSync(const QSqlDatabase& db);
  ~RelaxedSync();
  RelaxedSync(const RelaxedSync&) = delete;
  RelaxedSync& operator=(const RelaxedSync&) = delete;

 private:
  QSqlDatabase db_;
  int previous_ = -1;
};

// While it lives, SQLite's automatic WAL checkpoints are held back on the connection: each one
// syncs the files, and a run of many small commits would meet one every few dozen commits. The
// owner checkpoints at moments of its own (checkpoint()); the setting it found is restored when
// it ends, if the connection is still open. Durability does not change: a commit is durable when
// it, or a later one, is synced. It may outlive waits, so it keeps the connection's name only.
class ManualCheckpoints {
 public:
  explicit ManualCheckpoints(const QSqlDatabase& db);
  ~ManualCheckpoints();
  ManualCheckpoints(const ManualCheckpoints&) = delete;
  ManualCheckpoints& operator=(const ManualCheckpoints&) = delete;

 private:
  QString connection_;
  int previous_ = -1;
};

// While it lives, a thread of its own writes what the connection's WAL file holds out to the disk
// every `period` and waits for the disk to have it (fdatasync). It takes none of the database's
// locks. A commit that had returned before one of these syncs began is as durable as one SQLite
// synced itself: its frames, and every frame before them, are on the disk, and recovery keeps
// them. syncedFrom() tells the owner how far that reaches, so that a run of relaxed commits need
// not end in a sync of its own while the thread keeps up. Once stopWriteBehinds() ran, none starts
// a thread and syncedFrom() stays empty.
class WalWriteBehind {
 public:
  using Clock = std::chrono::steady_clock;
  WalWriteBehind(const QSqlDatabase& db, std::chrono::milliseconds period);
  ~WalWriteBehind();
  WalWriteBehind(const WalWriteBehind&) = delete;
  WalWriteBehind& operator=(const WalWriteBehind&) = delete;

  // When the last sync that completed began: every commit returned before then is on the disk.
  // Nothing before the first one completed (and for a database without a file).
  std::optional<Clock::time_point> syncedFrom() const;

 private:
  friend void stopWriteBehinds();
  void loop(QString walPath, std::chrono::milliseconds period);
  // Ends the thread and waits for it; the caller holds the lock of the live ones.
  void stop();

  std::mutex lock_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::atomic<Clock::rep> syncedFrom_{0};  // ticks of Clock; 0: none yet
  std::thread thread_;
};

// As the application quits: ends the thread of every WalWriteBehind alive (their owner may never
// get to destroy them) and lets no new one start.
void stopWriteBehinds();

// Lets go of the statements this thread keeps prepared for the connection; a thread does so
// before it closes a connection of its own.
void forgetKeptStatements(const QSqlDatabase& db);

// Copies what the WAL holds into the file as far as readers allow (a passive checkpoint).
void checkpoint(const QSqlDatabase& db);

}  // namespace sql
}  // namespace corvel
