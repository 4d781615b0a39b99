#pragma once
// The single owner of the SQLite databases: "global.db" (one per API host) and one file per
// signed-in account. Database work is synchronous on the UI thread, but for the long lists, which
// the account's worker (account_worker.h) reads and writes.

#include <QCoro/QCoroTask>
#include <QSqlDatabase>
#include <QString>
#include <memory>
#include <optional>

namespace corvel {

class AccountWorker;

class DbManager {
 public:
  static constexpr int kGlobalVersion = 8;
  static constexpr int kUserVersion = 14;

  // Opens the global database if it is not open yet. A file that is not a database or is corrupt
  // is renamed to "<name>.corrupt-<time>" and replaced by a new one; a file of a newer schema
  // version raises StateError and is left as it is; any other failure reaches the caller.
  static void initGlobal();
  // Throws StateError "Global DB not initialized. Call DbManager.initGlobal() first."
  static QSqlDatabase globalDb();

  // Makes the given account's file the open account database (same rules for damaged files) and
  // remembers the identifier in the global database.
  static void initUser(const QString& identifier);
  // Creates or upgrades the account's file on a worker thread, so that the initUser that follows
  // only opens it: a new account's tables took a stretch of the window's thread to create. Gives up
  // quietly on any fault, which initUser then meets and handles.
  static QCoro::Task<void> prepareUser(QString identifier);
  // The open account database, reopened from the current or remembered account when needed;
  // throws StateError "User DB not initialized and no signed-in user to restore it from."
  static QSqlDatabase ensureUserDb();
  static bool hasUser();
  // The identifier of the account whose database is open right now; nullopt when none is. Opens
  // nothing, so work that outlived a sign-out can tell it is no longer in its own account.
  static std::optional<QString> openUserIdentifier();
  // The worker that runs the open account's long reads and writes on a thread and connection of its
  // own, started when missing (the account file is opened first as ensureUserDb does). It is
  // stopped whenever the account database closes or changes.
  static std::shared_ptr<AccountWorker> accountWorker();
  // The open account's worker if one runs; starts none.
  static std::shared_ptr<AccountWorker> runningAccountWorker();
  // Tells the removal log (removed_rows.h) that the rows of `table` whose `column` holds `value`
  // were removed from the open account, so that what a load begun earlier stores leaves them out,
  // whenever its answer arrives. Every removal from a table that a load stores goes through here,
  // before the DELETE (or the job that runs it) is made.
  static void noteRowsRemoved(const QString& table, const QString& column, const QString& value);
  // The same for rows the office edited on this device (an edit sent to the server or queued for
  // it), told before the local copy takes the edit: what a load begun earlier stores leaves them
  // as the edit left them, in every table that load writes.
  static void noteRowsEdited(const QString& table, const QString& column, const QString& value);
  static void closeUser();
  // Calls `hook` on the window's thread each time an account's database has been opened (its file
  // ready, the account the open one), after the hooks given before. A hook that throws is printed.
  static void whenUserOpened(void (*hook)());
  // As the application quits: closes the open account database as closeUser does, its worker
  // included, but keeps the account remembered for the next start. No worker starts after it:
  // accountWorker() throws SessionEnded.
  static void closeAtExit();
  static void deleteUserDatabase(const QString& identifier);

  // "databases/<API host>" under the application-support directory, created when missing.
  static QString databasesPath();
  static QString userDbFileName(const QString& identifier);

  // How many times a database file was opened (tests check that reopening is shared).
  static int openCount();
  // Closes every handle and forgets all state (tests only).
  static void resetForTesting();
  // How long an open waits for another connection's lock before it gives up (SQLite's busy time-out).
  // Files opened afterwards use it; tests shorten it so a lock fails fast.
  static void setBusyTimeoutMs(int milliseconds);

  DbManager() = delete;
};

// Loads the SQLite driver once at start-up; a missing driver fails here.
void configureDesktopDatabaseFactory();

}  // namespace corvel
