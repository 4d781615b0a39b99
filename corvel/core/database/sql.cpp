#include "corvel/core/database/sql.h"

#include <QSqlError>
#include <QHash>
#include <QScopeGuard>
#include <QSqlDriver>
#include <QSqlResult>
#include <QSqlRecord>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <limits>
#include <utility>

#include "corvel/core/database/removed_rows.h"
#include "corvel/core/database/sql_rows.h"
#include "corvel/core/database/sqlite_handle.h"
#include "corvel/core/diagnostics/gui_thread_guard.h"

namespace corvel {

SqlError::SqlError(const QString& message, QString nativeCode)
    : TracedError(message), nativeCode_(std::move(nativeCode)) {}

int SqlError::primaryCode() const {
  bool ok = false;
  int code = nativeCode_.toInt(&ok);
  return ok ? (code & 0xFF) : -1;
}

namespace sql {
namespace {
[[noreturn]] void fail(const QSqlError& error, const QString& statement) {
  QString message = error.text().trimmed();
  if (message.isEmpty()) message = QStringLiteral("SQL error");
  throw SqlError(message + QStringLiteral(" (") + statement.left(200) + QLatin1Char(')'), error.nativeErrorCode());
}

// Prepared statements kept per connection and statement text: preparing costs more than running
// a short statement, and the outbox's replay runs the same dozen statements for every write. Only
// statements that end before the call returns are kept (writes, transaction control, and the reads
// that select and scalar finish at once), so a query handed to a caller that is still reading it is
// never run again underneath.
class StatementCache {
 public:
  // Kept statements per thread, at most: texts built from outside shapes stay bounded.
  static constexpr qsizetype kLimit = 256;

  static StatementCache& local() {
    thread_local StatementCache cache;
    return cache;
  }

  // A prepared query for the statement on the connection; a new one when there is none or when the
  // kept one was let go by a close of its connection.
  // The count of arguments is part of the key: a query keeps the values bound by its last run, so
  // a run with too few would otherwise reuse them instead of failing.
  QSqlQuery take(const QSqlDatabase& db, const QString& statement, qsizetype argumentCount) {
    const QString key = db.connectionName() + QChar(0) + QString::number(argumentCount) + QChar(0) + statement;
    const auto found = queries_.constFind(key);
    if (found != queries_.constEnd() && found->driver() == db.driver() && isLive(*found)) return *found;
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(statement)) {
      queries_.remove(key);
      fail(query.lastError(), statement);
    }
    if (queries_.size() >= kLimit) queries_.clear();  // texts built from outside shapes stay bounded
    queries_.insert(key, query);
    return query;
  }

  void forget(const QSqlDatabase& db) {
    const QString prefix = db.connectionName() + QChar(0);
    for (auto it = queries_.begin(); it != queries_.end();) {
      if (it.key().startsWith(prefix))
        it = queries_.erase(it);
      else
        ++it;
    }
    if (const auto raw = raw_.find(db.connectionName()); raw != raw_.end()) {
      raw->finalizeAll();
      raw_.erase(raw);
    }
  }

  // The statements kept through SQLite itself for a connection that allows it (keepRawStatements).
  struct RawConnection {
    sqlite3* handle = nullptr;
    QHash<QString, sqlite3_stmt*> statements;
    void finalizeAll() {
      for (sqlite3_stmt* statement : std::as_const(statements)) sqlite3_finalize(statement);
      statements.clear();
    }
  };

  void allowRaw(const QSqlDatabase& db, sqlite3* handle) {
    RawConnection& raw = raw_[db.connectionName()];
    if (raw.handle != handle) raw.finalizeAll();
    raw.handle = handle;
  }

  // The connection's raw statements, when it allows them and is still the connection they were
  // kept for (one closed and opened again under its name has another handle).
  RawConnection* raw(const QSqlDatabase& db);

  ~StatementCache() {
    for (RawConnection& raw : raw_) raw.finalizeAll();
  }

 private:
  // A close finalizes the connection's statements and leaves their queries without one.
  static bool isLive(const QSqlQuery& query) {
    const QVariant handle = query.result() ? query.result()->handle() : QVariant();
    return handle.isValid() && qstrcmp(handle.typeName(), "sqlite3_stmt*") == 0 &&
           *static_cast<void* const*>(handle.constData()) != nullptr;
  }

  QHash<QString, QSqlQuery> queries_;
  QHash<QString, RawConnection> raw_;
};

StatementCache::RawConnection* StatementCache::raw(const QSqlDatabase& db) {
  if (raw_.isEmpty()) return nullptr;
  const auto found = raw_.find(db.connectionName());
  if (found == raw_.end()) return nullptr;
  sqlite3* handle = sqliteHandle(db);
  if (!handle || found->handle != handle) return nullptr;
  return &*found;
}

// Binds as Qt's driver binds: null and null texts as NULL, whole numbers as integers, texts as
// text, bytes as blobs, dates in ISO form, anything else as its text.
int bindRaw(sqlite3_stmt* statement, int index, const QVariant& value) {
  if (!value.isValid() || value.isNull()) return sqlite3_bind_null(statement, index);
  switch (value.typeId()) {
    case QMetaType::QString: {
      const auto* text = static_cast<const QString*>(value.constData());
      if (text->isNull()) return sqlite3_bind_null(statement, index);
      return sqlite3_bind_text16(statement, index, text->utf16(), int(text->size() * sizeof(QChar)), SQLITE_TRANSIENT);
    }
    case QMetaType::QByteArray: {
      const auto* bytes = static_cast<const QByteArray*>(value.constData());
      if (bytes->isNull()) return sqlite3_bind_null(statement, index);
      return sqlite3_bind_blob(statement, index, bytes->constData(), int(bytes->size()), SQLITE_TRANSIENT);
    }
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
      return sqlite3_bind_int64(statement, index, value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
      return sqlite3_bind_double(statement, index, value.toDouble());
    case QMetaType::QDateTime: {
      const QDateTime time = value.toDateTime();
      if (!time.isValid()) return sqlite3_bind_null(statement, index);
      const QString text = time.toString(Qt::ISODateWithMs);
      return sqlite3_bind_text16(statement, index, text.utf16(), int(text.size() * sizeof(QChar)), SQLITE_TRANSIENT);
    }
    default: {
      const QString text = value.toString();
      return sqlite3_bind_text16(statement, index, text.utf16(), int(text.size() * sizeof(QChar)), SQLITE_TRANSIENT);
    }
  }
}

// Reads a cell as Qt's driver reads it.
QVariant rawCell(sqlite3_stmt* statement, int column) {
  switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
      return QVariant(qlonglong(sqlite3_column_int64(statement, column)));
    case SQLITE_FLOAT:
      return QVariant(sqlite3_column_double(statement, column));
    case SQLITE_NULL:
      return QVariant(QMetaType::fromType<QString>());
    case SQLITE_BLOB:
      return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(statement, column)),
                                 sqlite3_column_bytes(statement, column)));
    default:
      return QVariant(QString(reinterpret_cast<const QChar*>(sqlite3_column_text16(statement, column)),
                              sqlite3_column_bytes16(statement, column) / qsizetype(sizeof(QChar))));
  }
}

// Runs a kept raw statement to its first row (read into `first` when given) or to its end, and
// leaves it reset: a kept statement never holds a read open between calls. Returns whether a row came.
bool runRaw(StatementCache::RawConnection& raw, const QString& statement, const QVariantList& args,
            std::optional<QVariant>* first) {
  auto found = raw.statements.constFind(statement);
  if (found == raw.statements.constEnd()) {
    if (raw.statements.size() >= StatementCache::kLimit) raw.finalizeAll();
    const QByteArray text = statement.toUtf8();
    sqlite3_stmt* prepared = nullptr;
    if (sqlite3_prepare_v3(raw.handle, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &prepared,
                           nullptr) != SQLITE_OK) {
      sqlite3_finalize(prepared);
      failSqlite(raw.handle, statement);
    }
    if (!prepared) throw SqlError(QStringLiteral("Empty statement (") + statement.left(200) + QLatin1Char(')'), QString());
    found = raw.statements.insert(statement, prepared);
  }
  sqlite3_stmt* query = *found;
  const auto reset = qScopeGuard([query] { sqlite3_reset(query); });
  if (sqlite3_bind_parameter_count(query) != args.size())
    throw SqlError(QStringLiteral("Parameter count mismatch (") + statement.left(200) + QLatin1Char(')'), QString());
  for (int i = 0; i < args.size(); ++i)
    if (bindRaw(query, i + 1, args[i]) != SQLITE_OK) failSqlite(raw.handle, statement);
  for (;;) {
    const int status = sqlite3_step(query);
    if (status == SQLITE_ROW) {
      if (!first) continue;
      if (sqlite3_column_count(query) > 0) *first = rawCell(query, 0);
      return true;
    }
    if (status == SQLITE_DONE) break;
    failSqlite(raw.handle, statement);
  }
  if (!sqlite3_stmt_readonly(query)) gui_thread_guard::noteRows(sqlite3_changes(raw.handle));
  return false;
}

StatementCache::RawConnection* rawFor(const QSqlDatabase& db) { return StatementCache::local().raw(db); }

bool startsWithWord(const QString& statement, QLatin1String word) {
  const QStringView text = QStringView(statement).trimmed();
  return text.startsWith(word, Qt::CaseInsensitive) &&
         (text.size() == word.size() || !text.at(word.size()).isLetterOrNumber());
}

// Statements that are done when exec returns: no rows are left for a caller to read.
bool endsOnExec(const QString& statement) {
  static const QLatin1String words[] = {QLatin1String("UPDATE"),  QLatin1String("INSERT"),   QLatin1String("DELETE"),
                                        QLatin1String("REPLACE"), QLatin1String("BEGIN"),    QLatin1String("COMMIT"),
                                        QLatin1String("END"),     QLatin1String("SAVEPOINT"), QLatin1String("RELEASE")};
  for (const QLatin1String& word : words)
    if (startsWithWord(statement, word)) return true;
  return false;
}

QSqlQuery runKept(const QSqlDatabase& db, const QString& statement, const QVariantList& args) {
  QSqlQuery query = StatementCache::local().take(db, statement, args.size());
  for (int i = 0; i < args.size(); ++i) query.bindValue(i, args[i]);
  if (!query.exec()) fail(query.lastError(), statement);
  // A write's rows are known at once; a read's are counted as they are read.
  if (!query.isSelect()) gui_thread_guard::noteRows(query.numRowsAffected());
  return query;
}

QString conflictClause(Conflict conflict) {
  switch (conflict) {
    case Conflict::Replace:
      return QStringLiteral("INSERT OR REPLACE INTO ");
    case Conflict::Ignore:
      return QStringLiteral("INSERT OR IGNORE INTO ");
    default:
      return QStringLiteral("INSERT INTO ");
  }
}
}  // namespace

QVariant toVariant(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return QVariant();
    case Json::value_t::boolean:
      return QVariant(qint64(value.get<bool>() ? 1 : 0));
    case Json::value_t::number_integer:
      return QVariant(value.get<qint64>());
    case Json::value_t::number_unsigned:
      // Past the signed range a column would get another number: the digits are kept instead.
      if (value.get<quint64>() > quint64(std::numeric_limits<qint64>::max()))
        return QVariant(QString::number(value.get<quint64>()));
      return QVariant(qint64(value.get<quint64>()));
    case Json::value_t::number_float:
      return QVariant(value.get<double>());
    case Json::value_t::string:
      return QVariant(json::toQString(value.get_ref<const std::string&>()));
    default:
      return QVariant(json::dump(value));
  }
}

Json fromVariant(const QVariant& value) {
  if (value.isNull() || !value.isValid()) return nullptr;
  switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Long:
      return value.toLongLong();
    case QMetaType::Double:
    case QMetaType::Float:
      return value.toDouble();
    case QMetaType::Bool:
      return value.toBool();
    case QMetaType::QByteArray:
      return json::toStd(QString::fromLatin1(value.toByteArray().toBase64()));
    default:
      return json::toStd(value.toString());
  }
}

QSqlQuery run(const QSqlDatabase& db, const QString& statement, const QVariantList& args) {
  if (endsOnExec(statement)) return runKept(db, statement, args);
  QSqlQuery query(db);
  query.setForwardOnly(true);
  if (!query.prepare(statement)) fail(query.lastError(), statement);
  for (const auto& arg : args) query.addBindValue(arg);
  if (!query.exec()) fail(query.lastError(), statement);
  return query;
}

void exec(const QSqlDatabase& db, const QString& statement, const QVariantList& args) {
  if (endsOnExec(statement)) {
    if (auto* raw = rawFor(db))
      runRaw(*raw, statement, args, nullptr);
    else
      runKept(db, statement, args);
    return;
  }
  if (args.isEmpty()) {
    // Plain statements (DDL, PRAGMA) go through exec directly: prepare would refuse none of
    // them, but this skips a round of binding for the schema routines.
    QSqlQuery query(db);
    if (!query.exec(statement)) fail(query.lastError(), statement);
    return;
  }
  run(db, statement, args);
}

namespace {
std::vector<std::string> columnNames(const QSqlQuery& query) {
  const QSqlRecord record = query.record();
  std::vector<std::string> names;
  names.reserve(size_t(record.count()));
  for (int i = 0; i < record.count(); ++i) names.push_back(json::toStd(record.fieldName(i)));
  return names;
}

bool allDistinct(const std::vector<std::string>& names) {
  for (size_t i = 0; i < names.size(); ++i)
    for (size_t j = i + 1; j < names.size(); ++j)
      if (names[i] == names[j]) return false;
  return true;
}

// The row as one object. With distinct names the members are appended in column order without the
// object's key search, which is linear and costs more than the values for a wide table; a join that
// repeats a name keeps the first place and the last value, as assigning by key does.
template <typename Source>
Json rowObject(const Source& source, const std::vector<std::string>& names, bool distinct) {
  Json row = Json::object();
  if (distinct) {
    auto& members = static_cast<std::vector<std::pair<const std::string, Json>>&>(row.get_ref<Json::object_t&>());
    members.reserve(names.size());
    for (int i = 0; i < int(names.size()); ++i) members.emplace_back(names[size_t(i)], fromVariant(source.value(i)));
  } else {
    for (int i = 0; i < int(names.size()); ++i) row[names[size_t(i)]] = fromVariant(source.value(i));
  }
  return row;
}
}  // namespace

std::vector<Json> select(const QSqlDatabase& db, const QString& statement, const QVariantList& args) {
  QSqlQuery query = runKept(db, statement, args);
  // Read to the end and let go before returning: the kept statement must hold no open read.
  const auto release = qScopeGuard([&query] { query.finish(); });
  std::vector<Json> rows;
  const std::vector<std::string> names = columnNames(query);
  const bool distinct = allDistinct(names);
  while (query.next()) rows.push_back(rowObject(query, names, distinct));
  if (query.lastError().isValid()) fail(query.lastError(), statement);
  gui_thread_guard::noteRows(qint64(rows.size()));
  return rows;
}

int RecordView::indexOf(std::string_view column) const {
  for (int i = int(names_.size()) - 1; i >= 0; --i)
    if (names_[size_t(i)] == column) return i;
  return -1;
}

Json RecordView::toJson() const { return rowObject(*this, names_, allDistinct(names_)); }

void forEachRow(const QSqlDatabase& db, const QString& statement, const QVariantList& args,
                const std::function<void(const RecordView&)>& each) {
  // A query of its own, not a kept one: `each` may run statements, this one among them.
  QSqlQuery query = run(db, statement, args);
  const auto release = qScopeGuard([&query] { query.finish(); });
  const std::vector<std::string> names = columnNames(query);
  const RecordView view(query, names);
  qint64 rows = 0;
  while (query.next()) {
    each(view);
    ++rows;
  }
  if (query.lastError().isValid()) fail(query.lastError(), statement);
  gui_thread_guard::noteRows(rows);
}

int change(const QSqlDatabase& db, const QString& statement, const QVariantList& args) {
  if (auto* raw = rawFor(db)) {
    runRaw(*raw, statement, args, nullptr);
    return sqlite3_changes(raw->handle);
  }
  return runKept(db, statement, args).numRowsAffected();
}

void keepRawStatements(const QSqlDatabase& db) {
  if (sqlite3* handle = sqliteHandle(db)) StatementCache::local().allowRaw(db, handle);
}

std::optional<QVariant> scalar(const QSqlDatabase& db, const QString& statement, const QVariantList& args) {
  if (auto* raw = rawFor(db)) {
    std::optional<QVariant> first;
    if (!runRaw(*raw, statement, args, &first)) return std::nullopt;
    return first;
  }
  QSqlQuery query = runKept(db, statement, args);
  const auto release = qScopeGuard([&query] { query.finish(); });
  if (!query.next()) {
    if (query.lastError().isValid()) fail(query.lastError(), statement);
    return std::nullopt;
  }
  return query.value(0);
}

qint64 insert(const QSqlDatabase& db, const QString& table, const Json& row, Conflict conflict) {
  if (const RemovedRows& removed = removedFrom(table); !removed.empty() && removed.covers(row)) return 0;
  QStringList names;
  QStringList marks;
  QVariantList args;
  for (auto it = row.begin(); it != row.end(); ++it) {
    names << json::toQString(it.key());
    marks << QStringLiteral("?");
    args << toVariant(it.value());
  }
  QString statement = conflictClause(conflict) + table + QStringLiteral(" (") + names.join(QStringLiteral(", ")) +
                      QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
  QSqlQuery query = run(db, statement, args);
  return query.lastInsertId().toLongLong();
}

InsertStatement::InsertStatement(const QSqlDatabase& db, const QString& table, const QStringList& columns,
                                 Conflict conflict)
    : query_(db), table_(table), columns_(columns) {
  QStringList marks;
  for (int i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");
  columnCount_ = int(columns.size());
  statement_ = conflictClause(conflict) + table + QStringLiteral(" (") + columns.join(QStringLiteral(", ")) +
               QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
  query_.setForwardOnly(true);
  if (!query_.prepare(statement_)) fail(query_.lastError(), statement_);
}

void InsertStatement::run(const QVariantList& values) {
  if (const RemovedRows& removed = removedFrom(table_); !removed.empty() && removed.covers(columns_, values)) return;
  for (int i = 0; i < columnCount_; ++i) query_.bindValue(i, i < values.size() ? values[i] : QVariant());
  if (!query_.exec()) fail(query_.lastError(), statement_);
  // One statement run row by row is one write of many rows; noticed once, when it becomes many.
  if (++runs_ == gui_thread_guard::kLargeRowCount + 1) gui_thread_guard::noteRows(runs_);
}

MapInserter::MapInserter(const QSqlDatabase& db, QString table, Conflict conflict)
    : db_(db), table_(std::move(table)), conflict_(conflict) {}

void MapInserter::run(const Json& row) {
  if (!insert_) {
    for (auto it = row.begin(); it != row.end(); ++it) columns_ << json::toQString(it.key());
    insert_.emplace(db_, table_, columns_, conflict_);
  }
  QVariantList values;
  values.reserve(columns_.size());
  for (const QString& column : columns_) {
    const auto found = row.find(json::toStd(column));
    values << (found == row.end() ? QVariant() : toVariant(*found));
  }
  insert_->run(values);
}

int update(const QSqlDatabase& db, const QString& table, const Json& values, const QString& where,
           const QVariantList& whereArgs) {
  QStringList sets;
  QVariantList args;
  for (auto it = values.begin(); it != values.end(); ++it) {
    sets << json::toQString(it.key()) + QStringLiteral(" = ?");
    args << toVariant(it.value());
  }
  args << whereArgs;
  QString statement = QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + sets.join(QStringLiteral(", "));
  if (!where.isEmpty()) statement += QStringLiteral(" WHERE (") + where + QLatin1Char(')');
  // Work begun before the office changed a row does not write over what the change left.
  if (const RemovedRows& changed = removedFrom(table); !changed.empty())
    statement += (where.isEmpty() ? QStringLiteral(" WHERE NOT ") : QStringLiteral(" AND NOT ")) + changed.condition(args);
  return run(db, statement, args).numRowsAffected();
}

int remove(const QSqlDatabase& db, const QString& table, const QString& where, const QVariantList& whereArgs) {
  QString statement = QStringLiteral("DELETE FROM ") + table;
  if (!where.isEmpty()) statement += QStringLiteral(" WHERE ") + where;
  return run(db, statement, whereArgs).numRowsAffected();
}

QStringList columns(const QSqlDatabase& db, const QString& table) {
  QStringList names;
  for (const auto& row : select(db, QStringLiteral("PRAGMA table_info(") + table + QLatin1Char(')')))
    names << json::textForm(row["name"]);
  return names;
}

bool hasColumn(const QSqlDatabase& db, const QString& table, const QString& column) {
  return columns(db, table).contains(column);
}

int userVersion(const QSqlDatabase& db) {
  auto v = scalar(db, QStringLiteral("PRAGMA user_version"));
  return v ? v->toInt() : 0;
}

void setUserVersion(const QSqlDatabase& db, int version) {
  exec(db, QStringLiteral("PRAGMA user_version = %1").arg(version));
}

Transaction::Transaction(const QSqlDatabase& db, Mode mode) : db_(db) {
  exec(db_, mode == Mode::Immediate ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
  open_ = true;
}

Transaction::~Transaction() {
  if (open_) {
    QSqlQuery query(db_);
    query.exec(QStringLiteral("ROLLBACK"));
  }
}

void Transaction::commit() {
  exec(db_, QStringLiteral("COMMIT"));
  open_ = false;
}

RelaxedSync::RelaxedSync(const QSqlDatabase& db) : db_(db) {
  auto level = scalar(db_, QStringLiteral("PRAGMA synchronous"));
  previous_ = level ? level->toInt() : -1;
  if (previous_ > 1) exec(db_, QStringLiteral("PRAGMA synchronous=NORMAL"));
}

RelaxedSync::~RelaxedSync() {
  if (previous_ <= 1) return;
  QSqlQuery query(db_);
  query.exec(QStringLiteral("PRAGMA synchronous=%1").arg(previous_));
}

ManualCheckpoints::ManualCheckpoints(const QSqlDatabase& db) : connection_(db.connectionName()) {
  auto pages = scalar(db, QStringLiteral("PRAGMA wal_autocheckpoint"));
  previous_ = pages ? pages->toInt() : -1;
  if (previous_ > 0) exec(db, QStringLiteral("PRAGMA wal_autocheckpoint=0"));
}

ManualCheckpoints::~ManualCheckpoints() {
  if (previous_ <= 0 || !QSqlDatabase::contains(connection_)) return;
  const QSqlDatabase db = QSqlDatabase::database(connection_, false);
  if (!db.isOpen()) return;
  QSqlQuery query(db);
  query.exec(QStringLiteral("PRAGMA wal_autocheckpoint=%1").arg(previous_));
}

namespace {
// The write-behinds whose thread runs, so that the application's end can stop them.
struct LiveWriteBehinds {
  std::mutex lock;
  std::vector<WalWriteBehind*> live;
  bool stopped = false;
};

LiveWriteBehinds& liveWriteBehinds() {
  static LiveWriteBehinds instance;
  return instance;
}
}  // namespace

WalWriteBehind::WalWriteBehind(const QSqlDatabase& db, std::chrono::milliseconds period) {
  const QString path = db.databaseName();
  if (path.isEmpty() || path == QLatin1String(":memory:")) return;
  LiveWriteBehinds& all = liveWriteBehinds();
  const std::lock_guard guard(all.lock);
  if (all.stopped) return;
  thread_ = std::thread([this, walPath = path + QStringLiteral("-wal"), period] { loop(walPath, period); });
  all.live.push_back(this);
}

WalWriteBehind::~WalWriteBehind() {
  LiveWriteBehinds& all = liveWriteBehinds();
  const std::lock_guard guard(all.lock);
  std::erase(all.live, this);
  stop();
}

void WalWriteBehind::stop() {
  if (!thread_.joinable()) return;
  {
    const std::lock_guard guard(lock_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void stopWriteBehinds() {
  LiveWriteBehinds& all = liveWriteBehinds();
  const std::lock_guard guard(all.lock);
  all.stopped = true;
  for (WalWriteBehind* writer : std::exchange(all.live, {})) writer->stop();
}

std::optional<WalWriteBehind::Clock::time_point> WalWriteBehind::syncedFrom() const {
  const Clock::rep ticks = syncedFrom_.load(std::memory_order_acquire);
  if (ticks == 0) return std::nullopt;
  return Clock::time_point(Clock::duration(ticks));
}

void WalWriteBehind::loop(QString walPath, std::chrono::milliseconds period) {
  const QByteArray file = walPath.toLocal8Bit();
  int fd = -1;
  std::unique_lock guard(lock_);
  while (!wake_.wait_for(guard, period, [this] { return stopping_; })) {
    guard.unlock();
    // The WAL appears with the first write after the file was opened; a sync of a descriptor
    // opened for reading writes out what any writer left in the cache.
    if (fd < 0) fd = ::open(file.constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
      const Clock::time_point began = Clock::now();
      // Counted only for the file that is still the WAL: one deleted and made anew meanwhile (every
      // connection closed) is opened again at the next turn.
      struct stat held {};
      struct stat named {};
      const bool synced = ::fdatasync(fd) == 0;
      const bool same = ::fstat(fd, &held) == 0 && ::stat(file.constData(), &named) == 0 &&
                        held.st_ino == named.st_ino && held.st_dev == named.st_dev;
      if (synced && same) {
        syncedFrom_.store(began.time_since_epoch().count(), std::memory_order_release);
      } else if (!same) {
        ::close(fd);
        fd = -1;
      }
    }
    guard.lock();
  }
  if (fd >= 0) ::close(fd);
}

sqlite3* sqliteHandle(const QSqlDatabase& db) {
  const QSqlDriver* driver = db.driver();
  if (!driver) return nullptr;
  const QVariant handle = driver->handle();
  if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0) return nullptr;
  return *static_cast<sqlite3* const*>(handle.constData());
}

[[noreturn]] void failSqlite(sqlite3* handle, const QString& statement) {
  const int code = sqlite3_extended_errcode(handle);
  throw SqlError(QString::fromUtf8(sqlite3_errmsg(handle)) + QStringLiteral(" (") + statement.left(200) + QLatin1Char(')'),
                 QString::number(code & 0xff));
}

void forgetKeptStatements(const QSqlDatabase& db) { StatementCache::local().forget(db); }

void checkpoint(const QSqlDatabase& db) {
  QSqlQuery query(db);
  query.exec(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"));
}

}  // namespace sql
}  // namespace corvel
