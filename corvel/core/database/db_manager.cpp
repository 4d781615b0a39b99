#include "corvel/core/database/db_manager.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <functional>
#include <optional>
#include <vector>

#include "corvel/core/async/off_thread.h"
#include "corvel/core/config/app_config.h"
#include "corvel/core/database/account_session.h"
#include "corvel/core/database/account_worker.h"
#include "corvel/core/database/schema.h"
#include "corvel/core/database/sql.h"
#include "corvel/core/utils/app_paths.h"
#include "corvel/core/utils/clock.h"
#include "corvel/core/utils/console.h"
#include "corvel/core/utils/errors.h"
#include "corvel/core/utils/ids.h"
#include "corvel/core/utils/json_kit.h"

namespace corvel {
namespace {

const QString kGlobalFileName = QStringLiteral("global.db");

std::vector<void (*)()>& openedHooks() {
  static std::vector<void (*)()> hooks;
  return hooks;
}
const QString kLastUserKey = QStringLiteral("__db_last_user_identifier");

// SQLite primary result codes that mean the bytes on disk are not a usable database.
constexpr int kSqliteCorrupt = 11;
constexpr int kSqliteNotADb = 26;

// Files SQLite keeps next to a database; they belong to it and must move or go with it.
const QStringList kSideSuffixes = {QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")};

struct State {
  std::optional<QString> globalConnection;
  std::optional<QString> userConnection;
  std::optional<QString> currentIdentifier;
  QString userPath;
  std::shared_ptr<AccountWorker> worker;
  int openCount = 0;
  int connectionSerial = 0;  // never reset: every open gets a connection name of its own
  int busyTimeoutMs = 5000;
};

State& state() {
  static State s;
  return s;
}

bool closedAtExit = false;  // the application is quitting (closeAtExit)

QString dbHost() { return AppConfig::apiUri().host(); }

using Routine = std::function<void(const QSqlDatabase&)>;
using UpgradeRoutine = std::function<void(const QSqlDatabase&, int)>;

struct FileKind {
  QString label;  // "Global" or "User", as the diagnostics print it
  int version;
  Routine create;
  UpgradeRoutine upgrade;
  const char* synchronous;  // the PRAGMA synchronous level of the file's connection
};

void dropConnection(const QString& name) {
  {
    QSqlDatabase db = QSqlDatabase::database(name, false);
    if (db.isValid()) db.close();
  }
  QSqlDatabase::removeDatabase(name);
}

// Opens the connection `name` on `path` and readies the file: checks the stored version, creates or
// (with `upgrades`) upgrades the tables inside one transaction. Touches no state of this file.
void openAndPrepare(const QString& name, const QString& path, const FileKind& kind, int busyTimeoutMs,
                    bool upgrades = true) {
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
  db.setDatabaseName(path);
  db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs));
  // SQLite gives its -wal and -shm files the database file's mode: a private file first.
  app_paths::preparePrivateFile(path, kSideSuffixes);
  if (!db.open()) {
    QSqlError error = db.lastError();
    throw SqlError(error.text().trimmed(), error.nativeErrorCode());
  }

  // Read before anything writes: a file from a newer build must stay exactly as it is.
  const int stored = sql::userVersion(db);
  if (stored > kind.version) {
    throw StateError(QStringLiteral("%1 DB file %2 has schema version %3, newer than this application's %4; "
                                    "it was left untouched.")
                         .arg(kind.label, path)
                         .arg(stored)
                         .arg(kind.version));
  }
  // WAL lets reads proceed during writes. With synchronous=NORMAL a commit skips its fsync, so
  // a power cut may lose the last commits (never the file): right for the global file, whose
  // contents can be fetched again. The account file holds the outbox, and a write the user was
  // told is saved must survive a power cut too, so it runs FULL.
  sql::exec(db, QStringLiteral("PRAGMA journal_mode=WAL"));
  sql::exec(db, QStringLiteral("PRAGMA synchronous=") + QLatin1String(kind.synchronous));
  if (stored != kind.version && (stored == 0 || upgrades)) {
    sql::Transaction transaction(db);
    if (stored == 0) {
      kind.create(db);
    } else {
      kind.upgrade(db, stored);
    }
    sql::setUserVersion(db, kind.version);
    transaction.commit();
  }
}

// One attempt: open, check the stored version, create or upgrade inside one transaction.
QString openOnce(const QString& path, const FileKind& kind) {
  State& s = state();
  const QString name = QStringLiteral("corvel_%1_%2").arg(kind.label.toLower()).arg(++s.connectionSerial);
  try {
    openAndPrepare(name, path, kind, s.busyTimeoutMs);
    ++s.openCount;
    return name;
  } catch (...) {
    dropConnection(name);
    throw;
  }
}

// Renames a damaged file (and its side files) out of the way so a fresh one can take its place;
// the old bytes stay on disk for whoever wants to recover them.
bool moveAside(const QString& path) {
  const QString stamp = appClock().now().toString(QStringLiteral("yyyyMMdd'T'HHmmss"));
  QString target = path + QStringLiteral(".corrupt-") + stamp;
  for (int n = 2; QFileInfo::exists(target); ++n)
    target = path + QStringLiteral(".corrupt-") + stamp + QLatin1Char('-') + QString::number(n);
  if (QFileInfo::exists(path) && !QFile::rename(path, target)) return false;
  for (const QString& suffix : kSideSuffixes) {
    if (QFileInfo::exists(path + suffix)) QFile::rename(path + suffix, target + suffix);
  }
  return true;
}

QString openFile(const QString& fileName, const FileKind& kind) {
  const QString path = QDir(DbManager::databasesPath()).filePath(fileName);
  try {
    return openOnce(path, kind);
  } catch (const SqlError& error) {
    // Only a file that is not (or no longer) a database is replaced. A locked file, a full disk
    // or a missing permission is passing, and the file may hold the only copy of unsent work.
    const int code = error.primaryCode();
    if (code != kSqliteCorrupt && code != kSqliteNotADb) throw;
    consoleLine(QStringLiteral("⚠️ %1 DB open failed (").arg(kind.label) + QString::fromUtf8(error.what()) +
                QStringLiteral(") — recreating from scratch"));
    if (!moveAside(path)) {
      consoleLine(QStringLiteral("⚠️ Could not move the damaged file aside: ") + path);
      throw;
    }
  }
  return openOnce(path, kind);
}

const FileKind& globalKind() {
  static const FileKind kind{QStringLiteral("Global"), DbManager::kGlobalVersion, schema::createGlobalTables,
                             schema::upgradeGlobal, "NORMAL"};
  return kind;
}

const FileKind& userKind() {
  static const FileKind kind{QStringLiteral("User"), DbManager::kUserVersion, schema::createUserTables,
                             schema::upgradeUser, "FULL"};
  return kind;
}

std::optional<QSqlDatabase> openGlobal() {
  const State& s = state();
  if (!s.globalConnection) return std::nullopt;
  QSqlDatabase db = QSqlDatabase::database(*s.globalConnection, false);
  if (!db.isOpen()) return std::nullopt;
  return db;
}

void rememberUserIdentifier(const QString& identifier) {
  auto db = openGlobal();
  if (!db) return;
  try {
    Json row = Json::object();
    row["kv_key"] = json::toStd(kLastUserKey);
    row["value"] = json::toStd(json::dump(Json(json::toStd(identifier))));
    row["updated_at"] = json::toStd(iso::local(appClock().now()));
    sql::insert(*db, QStringLiteral("local_key_values"), row, sql::Conflict::Replace);
  } catch (const std::exception& error) {
    consoleLine(QStringLiteral("⚠️ Could not remember last user identifier: ") + QString::fromUtf8(error.what()));
  }
}

std::optional<QString> rememberedUserIdentifier() {
  auto db = openGlobal();
  if (!db) return std::nullopt;
  try {
    auto value = sql::scalar(*db, QStringLiteral("SELECT value FROM local_key_values WHERE kv_key = ? LIMIT 1"),
                             {kLastUserKey});
    if (!value || value->isNull()) return std::nullopt;
    auto decoded = json::parse(value->toString());
    if (!decoded || !decoded->is_string()) return std::nullopt;
    QString identifier = json::toQString(decoded->get<std::string>());
    if (identifier.isEmpty()) return std::nullopt;
    return identifier;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

void forgetUserIdentifier() {
  auto db = openGlobal();
  if (!db) return;
  try {
    sql::remove(*db, QStringLiteral("local_key_values"), QStringLiteral("kv_key = ?"), {kLastUserKey});
  } catch (const std::exception&) {
  }
}

// Stops the account's worker: nothing it still holds may reach a file that is closing.
void stopWorker() {
  std::shared_ptr<AccountWorker> worker = std::move(state().worker);
  state().worker.reset();
  if (worker) worker->stop();
}

// `reopening` keeps the account's serial: the same account opens again at once, so work begun for
// it still belongs to it.
void closeUserDb(bool reopening = false) {
  State& s = state();
  stopWorker();
  if (!s.userConnection) return;
  dropConnection(*s.userConnection);
  s.userConnection.reset();
  if (s.currentIdentifier && !reopening) account_session::accountChanged();
  s.currentIdentifier.reset();
  if (!reopening) removal_log::accountOpened(account_session::accountSerial(), QString());
  consoleLine(QStringLiteral("✅ User DB closed"));
}

void deleteDatabaseFiles(const QString& path) {
  QFile::remove(path);
  for (const QString& suffix : kSideSuffixes) QFile::remove(path + suffix);
}

}  // namespace

void DbManager::initGlobal() {
  State& s = state();
  if (s.globalConnection) return;
  s.globalConnection = openFile(kGlobalFileName, globalKind());
  consoleLine(QStringLiteral("✅ Global DB initialized"));
}

QSqlDatabase DbManager::globalDb() {
  auto db = openGlobal();
  if (!db) throw StateError(QStringLiteral("Global DB not initialized. Call DbManager.initGlobal() first."));
  return *db;
}

void DbManager::initUser(const QString& identifier) {
  State& s = state();
  const bool sameAccount = s.currentIdentifier == identifier;
  if (s.userConnection) {
    consoleLine(QStringLiteral("⚠️ User DB already initialized, closing previous instance"));
    closeUserDb(sameAccount);
  }
  stopWorker();
  if (!sameAccount) account_session::accountChanged();
  s.currentIdentifier = identifier;
  removal_log::accountOpened(account_session::accountSerial(), identifier);
  s.userPath = QDir(databasesPath()).filePath(userDbFileName(identifier));
  s.userConnection = openFile(userDbFileName(identifier), userKind());
  rememberUserIdentifier(identifier);
  consoleLine(QStringLiteral("✅ User DB initialized"));
  for (void (*hook)() : openedHooks()) {
    try {
      hook();
    } catch (const std::exception& error) {
      consoleLine(QStringLiteral("⚠️ Opening the account: ") + QString::fromUtf8(error.what()));
    }
  }
}

void DbManager::whenUserOpened(void (*hook)()) { openedHooks().push_back(hook); }

QCoro::Task<void> DbManager::prepareUser(QString identifier) {
  State& s = state();
  if (s.userConnection && s.currentIdentifier == identifier) co_return;
  const QString path = QDir(databasesPath()).filePath(userDbFileName(identifier));
  const QString name = QStringLiteral("corvel_user_prepare_%1").arg(++s.connectionSerial);
  const int busyTimeoutMs = s.busyTimeoutMs;
  auto prepare = [path, name, busyTimeoutMs] {
    try {
      // An upgrade stays with initUser, on the thread whose clock and state it may read.
      openAndPrepare(name, path, userKind(), busyTimeoutMs, false);
    } catch (const std::exception&) {
      // initUser meets the same fault and deals with it.
    }
    sql::forgetKeptStatements(QSqlDatabase::database(name, false));
    dropConnection(name);
    return true;
  };
  // Named: GCC destroys what is built inside a co_await expression twice.
  QCoro::Task<bool> preparing = async::onWorker(std::move(prepare));
  co_await std::move(preparing);
}

QSqlDatabase DbManager::ensureUserDb() {
  // Work that unwinds while the application quits must not open the remembered account again.
  if (closedAtExit) throw SessionEnded();
  State& s = state();
  if (s.userConnection) {
    QSqlDatabase db = QSqlDatabase::database(*s.userConnection, false);
    if (db.isOpen()) return db;
    // A handle that lost its file: drop it and reopen below.
    stopWorker();
    dropConnection(*s.userConnection);
    s.userConnection.reset();
  }
  std::optional<QString> identifier = s.currentIdentifier;
  if (!identifier) identifier = rememberedUserIdentifier();
  if (!identifier) throw StateError(QStringLiteral("User DB not initialized and no signed-in user to restore it from."));
  initUser(*identifier);
  return QSqlDatabase::database(*s.userConnection, false);
}

std::optional<QString> DbManager::openUserIdentifier() {
  const State& s = state();
  if (!s.userConnection || !s.currentIdentifier) return std::nullopt;
  if (!QSqlDatabase::database(*s.userConnection, false).isOpen()) return std::nullopt;
  return s.currentIdentifier;
}

bool DbManager::hasUser() {
  const State& s = state();
  if (s.userConnection && QSqlDatabase::database(*s.userConnection, false).isOpen()) return true;
  if (s.currentIdentifier) return true;
  return rememberedUserIdentifier().has_value();
}

std::shared_ptr<AccountWorker> DbManager::accountWorker() {
  if (closedAtExit) throw SessionEnded();
  ensureUserDb();
  State& s = state();
  if (!s.worker || s.worker->identifier() != s.currentIdentifier) {
    stopWorker();
    AccountWorker::Connection connection;
    connection.path = s.userPath;
    connection.busyTimeoutMs = s.busyTimeoutMs;
    connection.synchronous = QLatin1String(userKind().synchronous);
    s.worker = std::make_shared<AccountWorker>(*s.currentIdentifier, account_session::accountSerial(), connection);
    // Stopped while the application object still stands: the worker's thread closes its
    // connection in Qt's connection registry, which is gone once static objects are destroyed.
    static const bool stopsAtExit = (qAddPostRoutine(&stopWorker), true);
    Q_UNUSED(stopsAtExit);
  }
  return s.worker;
}

std::shared_ptr<AccountWorker> DbManager::runningAccountWorker() { return state().worker; }

void DbManager::noteRowsRemoved(const QString& table, const QString& column, const QString& value) {
  account_session::rowsChanged(table, column, value, RowChange::removed);
}

void DbManager::noteRowsEdited(const QString& table, const QString& column, const QString& value) {
  account_session::rowsChanged(table, column, value, RowChange::edited);
}

namespace account_worker_detail {

std::shared_ptr<AccountWorker> openWorker() { return DbManager::accountWorker(); }

void requireOpen(const QString& account, const SessionTicket& ticket) {
  if (!ticket.isCurrent()) throw SessionEnded();
  if (DbManager::openUserIdentifier() != account) throw AccountWorker::closedError(account);
}

}  // namespace account_worker_detail

void DbManager::closeUser() {
  forgetUserIdentifier();
  closeUserDb();
}

void DbManager::closeAtExit() {
  closedAtExit = true;
  closeUserDb();
}

void DbManager::deleteUserDatabase(const QString& identifier) {
  if (state().currentIdentifier == identifier) closeUser();
  try {
    deleteDatabaseFiles(QDir(databasesPath()).filePath(userDbFileName(identifier)));
  } catch (const std::exception&) {
  }
}

QString DbManager::databasesPath() {
  if (!app_paths::supportDir()) throw StateError(QStringLiteral("Application-support directory is not available."));
  const std::optional<QString> path = app_paths::privateDir(QStringLiteral("databases/") + dbHost());
  if (!path) throw StateError(QStringLiteral("Could not create the databases folder for ") + dbHost());
  return *path;
}

QString DbManager::userDbFileName(const QString& identifier) {
  QString sanitised;
  sanitised.reserve(identifier.size());
  for (QChar c : identifier) {
    const char16_t u = c.unicode();
    const bool keep = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_';
    sanitised += keep ? c : QLatin1Char('_');
  }
  const quint32 hash = fnv1a32(identifier.toUtf8());
  return QStringLiteral("user_") + sanitised + QLatin1Char('_') + QStringLiteral("%1").arg(hash, 8, 16, QLatin1Char('0')) +
         QStringLiteral(".db");
}

int DbManager::openCount() { return state().openCount; }

void DbManager::resetForTesting() {
  State& s = state();
  stopWorker();
  if (s.userConnection) dropConnection(*s.userConnection);
  if (s.globalConnection) dropConnection(*s.globalConnection);
  s.userConnection.reset();
  s.globalConnection.reset();
  if (s.currentIdentifier) account_session::accountChanged();
  s.currentIdentifier.reset();
  removal_log::accountOpened(account_session::accountSerial(), QString());
  s.openCount = 0;
  s.busyTimeoutMs = 5000;
}

void DbManager::setBusyTimeoutMs(int milliseconds) { state().busyTimeoutMs = milliseconds; }

}  // namespace corvel
