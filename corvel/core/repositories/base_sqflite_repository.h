#pragma once
// The base of the table adapters that keep one kind of office record in one table of the account
// database. A subclass names its table and supplies the conversions; the base gives every adapter
// the same reads, writes and the server refresh that keeps rows written offline.
//
// Nothing here catches: an SQL error, a failing conversion or a missing account database reaches
// the caller, and the refresh and batch writes roll back whole.
//
// The whole lists (the server's refresh, a read of every row) also come as tasks that convert and
// run their SQL as one job on the account's worker (account_worker.h), one transaction each; the
// plain forms stay for small writes and for callers that are not coroutines. A job works on a copy
// of the adapter, so an adapter must hold no state of its own beyond its conversions.
//
// A row type that gives the values its column map holds without making the map (boundColumns,
// boundValues) is stored from them; an adapter that overrides toMap for such a row type must not
// rely on its override in a store. When such a table lists in the order of the local id, the list
// a store gives back is made from the values it bound, and only the rows it kept unlisted are read.

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include <type_traits>
#include <utility>

#include "corvel/core/async/off_thread.h"
#include "corvel/core/database/account_worker.h"
#include "corvel/core/database/db_manager.h"
#include "corvel/core/database/keyed_rows.h"
#include "corvel/core/database/list_marks.h"
#include "corvel/core/database/sql.h"
#include "corvel/core/database/sql_rows.h"
#include "corvel/core/utils/clock.h"
#include "corvel/core/utils/json_kit.h"

namespace corvel {

template <typename Model, typename Row>
class BaseSqfliteRepository {
 public:
  virtual ~BaseSqfliteRepository() = default;

  // Every row, in the order of the local id unless the adapter orders its list otherwise.
  // A row type that reads itself in place is read without the JSON object of each row, which for a
  // long list costs more than the query; an adapter that overrides fromMap for such a row type must
  // override getAll as well.
  QList<Model> getAll() { return readAll(db()); }
  // getAll over another connection, for a job that already runs on the account's worker.
  QList<Model> getAllFrom(const QSqlDatabase& database) const { return readAll(database); }

  // getAll as a job on the account's worker.
  QCoro::Task<QList<Model>> getAllOnWorker() {
    std::shared_ptr<const BaseSqfliteRepository> adapter = copy();
    // The job is handed over before the await: GCC 12 destroys a closure made inside a co_await
    // expression twice.
    QCoro::Task<QList<Model>> reading = onAccountWorker(SessionTicket::current(), [adapter](const QSqlDatabase& database) {
      sql::Transaction transaction(database, sql::Transaction::Mode::Deferred);  // only reads
      QList<Model> models = adapter->readAll(database);
      transaction.commit();
      return models;
    });
    co_return co_await std::move(reading);
  }

  // getAllOnWorker with the table's mark (list_marks.h), read in the same transaction.
  QCoro::Task<MarkedRows<Model>> getAllMarkedOnWorker() {
    std::shared_ptr<const BaseSqfliteRepository> adapter = copy();
    const QString table = tableName();
    QCoro::Task<MarkedRows<Model>> reading =
        onAccountWorker(SessionTicket::current(), [adapter, table](const QSqlDatabase& database) {
      sql::Transaction transaction(database, sql::Transaction::Mode::Deferred);  // only reads
      MarkedRows<Model> read;
      read.mark = list_marks::read(database, table);
      read.rows = adapter->readAll(database);
      transaction.commit();
      return read;
    });
    co_return co_await std::move(reading);
  }

  // The table's mark (list_marks.h) as it is now, read on the account's worker: after every job
  // handed over before.
  QCoro::Task<QByteArray> markOnWorker() {
    const QString table = tableName();
    QCoro::Task<QByteArray> reading =
        onAccountWorker(SessionTicket::current(), [table](const QSqlDatabase& database) { return list_marks::read(database, table); });
    co_return co_await std::move(reading);
  }

  // The row of one server id; nothing when the table holds none.
  std::optional<Model> findByServerId(const QString& serverId) {
    const auto rows = sql::select(db(), QStringLiteral("SELECT * FROM ") + tableName() +
                                            QStringLiteral(" WHERE server_id = ? LIMIT 1"), {serverId});
    if (rows.empty()) return std::nullopt;
    return toModel(fromMap(rows.front()));
  }

  // Insert or replace: a stored row with the same unique server id is replaced whole.
  void save(const Model& model) { sql::insert(db(), tableName(), toMap(fromModel(model)), sql::Conflict::Replace); }

  // Every model replaces the row of its server id; a row that holds the same values already is
  // left as it is.
  void saveAll(const QList<Model>& models) {
    if (models.isEmpty()) return;
    store(models, sql::Unlisted::Keep);
  }

  bool deleteByServerId(const QString& serverId) {
    // Told before the row goes: a store job already queued either sees the removal, or began its
    // transaction first and the removal waits for it.
    noteRemoved(tableName(), serverId);
    return sql::remove(db(), tableName(), QStringLiteral("server_id = ?"), {serverId}) > 0;
  }

  static void noteRemoved(const QString& table, const QString& serverId) {
    DbManager::noteRowsRemoved(table, QStringLiteral("server_id"), serverId);
  }

  // Replaces the synced rows by the server's list and keeps the rows the server does not know
  // yet: those under a temporary id and, where the table tracks it, those still pending. A kept
  // row whose server id the list carries is replaced by the server's row. Rows whose values did
  // not change are not written again.
  void replaceAllFromServer(const QList<Model>& models) { store(models, sql::Unlisted::DeleteSettled); }

  // The server's list stored as replaceAllFromServer stores it, as one job on the account's worker
  // that first runs `parse` (a callable giving the list of models, the conversion of the answer)
  // there. The caller checks that its load is still wanted right before calling: the jobs of one
  // account run in the order they were handed over, so a newer load's list is written after an
  // older one's. A row removed by server id (deleteByServerId) after the call is neither written
  // back nor given back. Gives the models stored, or with `readBack` every row of the table
  // afterwards, read in the same transaction. `ticket` was taken when the load began, before its
  // request: a load whose session ended meanwhile stores nothing and throws SessionEnded.
  template <typename Parse>
    requires std::is_invocable_r_v<QList<Model>, Parse>
  QCoro::Task<QList<Model>> replaceAllFromServerOnWorker(SessionTicket ticket, Parse parse, bool readBack = false) {
    QCoro::Task<QList<Model>> storing = storeOnWorker(ticket, std::move(parse), sql::Unlisted::DeleteSettled, readBack);
    co_return co_await std::move(storing);
  }
  QCoro::Task<QList<Model>> replaceAllFromServerOnWorker(SessionTicket ticket, QList<Model> models, bool readBack = false) {
    QCoro::Task<QList<Model>> storing =
        storeOnWorker(ticket, [models = std::move(models)] { return models; }, sql::Unlisted::DeleteSettled, readBack);
    co_return co_await std::move(storing);
  }
  // saveAll as a job on the account's worker, with the same care for removed rows.
  // replaceAllFromServerOnWorker with the table read back, for a list whose answer had `digest`:
  // the digest becomes the table's mark in the same transaction, unless rows removed meanwhile
  // were left out (the same answer stored again would then bring them back, so it must not be
  // taken for the table's content). Gives the table's rows and its mark.
  QCoro::Task<MarkedRows<Model>> replaceAllFromServerMarkedOnWorker(SessionTicket ticket, QList<Model> models,
                                                                    QByteArray digest) {
    auto mark = std::make_shared<QByteArray>(std::move(digest));
    // Moved out by the job, which frees the list beside the hand-back.
    QCoro::Task<QList<Model>> storing =
        storeOnWorker(ticket, [models = std::move(models)]() mutable { return std::move(models); },
                      sql::Unlisted::DeleteSettled, true, mark);
    MarkedRows<Model> stored;
    stored.rows = co_await std::move(storing);
    stored.mark = *mark;
    co_return stored;
  }
  // saveAll as a job on the account's worker, with the same care for removed rows.
  QCoro::Task<QList<Model>> saveAllOnWorker(SessionTicket ticket, QList<Model> models) {
    QCoro::Task<QList<Model>> storing =
        storeOnWorker(ticket, [models = std::move(models)] { return models; }, sql::Unlisted::Keep, false);
    co_return co_await std::move(storing);
  }

 protected:
  virtual QSqlDatabase db() { return DbManager::ensureUserDb(); }
  virtual QString tableName() const = 0;
  // The ORDER BY expression of getAll: the adapter's own text, never outside input.
  virtual QString listOrder() const { return QStringLiteral("id"); }
  virtual Row fromModel(const Model& model) const = 0;
  virtual Json toMap(const Row& row) const { return row.toMap(); }
  virtual Row fromMap(const Json& map) const { return Row::fromMap(map); }
  virtual Model toModel(const Row& row) const = 0;
  // A copy of the adapter for a job on the worker: `std::make_shared<Adapter>(*this)`.
  virtual std::shared_ptr<const BaseSqfliteRepository> copy() const = 0;

 private:
  static constexpr bool kBindsItself = requires(const Row& row, const sql::RecordView& record) {
    { Row::boundColumns() } -> std::convertible_to<const QStringList&>;
    { row.boundValues() } -> std::convertible_to<QVariantList>;
    { row.id.has_value() } -> std::convertible_to<bool>;
    Row::fromRecord(record);
  };

  QList<Model> readAll(const QSqlDatabase& database) const {
    const QString statement =
        QStringLiteral("SELECT * FROM ") + tableName() + QStringLiteral(" ORDER BY ") + listOrder();
    QList<Model> models;
    if constexpr (requires(const sql::RecordView& record) { Row::fromRecord(record); }) {
      // Sized first: growing a long list moves every model again and maps fresh pages each time.
      if (const auto count = sql::scalar(database, QStringLiteral("SELECT COUNT(*) FROM ") + tableName()))
        models.reserve(count->toLongLong());
      sql::forEachRow(database, statement, {}, [this, &models](const sql::RecordView& record) {
        models << toModel(Row::fromRecord(record));
      });
    } else {
      const auto rows = sql::select(database, statement);
      models.reserve(qsizetype(rows.size()));
      for (const Json& row : rows) models << toModel(fromMap(row));
    }
    return models;
  }

  // Where a list given back holds a record the office edited meanwhile: its place in the list and
  // its server id. The list has the answer's older model there until the stored row replaces it.
  using HeldBack = std::vector<std::pair<qsizetype, QString>>;

  // Every model converted before anything is written, so a model that fails to convert leaves the
  // table as it was; all stamped with one time. Rows `left` covers are left out; of those, the ones
  // edited rather than removed keep their place in `kept`, named in `held`.
  std::vector<sql::KeyedRow> rowsOf(const QList<Model>& models, const QDateTime& now,
                                    const RemovedRows& left = {}, QList<Model>* kept = nullptr,
                                    HeldBack* held = nullptr) const {
    std::vector<sql::KeyedRow> rows;
    rows.reserve(size_t(models.size()));
    if (kept) kept->reserve(kept->size() + models.size());
    const auto leftOut = [&](const Model& model, const Json& map) {
      if (left.empty() || !left.covers(map)) return false;
      if (kept && held && left.edits(map)) {
        held->emplace_back(kept->size(), serverIdOf(map));
        *kept << model;
      }
      return true;
    };
    for (const Model& model : models) {
      Row row = fromModel(model);
      if (!row.cachedAt.isValid()) row.cachedAt = now;
      if constexpr (kBindsItself) {
        // toMap would name the local id as well.
        if (!row.id) {
          if (!left.empty() && leftOut(model, toMap(row))) continue;
          rows.push_back(sql::KeyedRow{Row::boundColumns(), row.boundValues()});
          if (kept) *kept << model;
          continue;
        }
      }
      const Json map = toMap(row);
      if (leftOut(model, map)) continue;
      rows.push_back(sql::keyedRowOf(map, rows.empty() ? nullptr : &rows.back()));
      if (kept) *kept << model;
    }
    return rows;
  }

  static QString serverIdOf(const Json& map) {
    const auto found = map.find("server_id");
    return found == map.end() || found->is_null() ? QString() : json::textForm(*found);
  }

  // The models at the places `held` names become what the table holds for their server ids; one
  // the table no longer holds leaves the list.
  void takeStored(const QSqlDatabase& database, QList<Model>& models, const HeldBack& held) const {
    if (held.empty()) return;
    QString marks;
    QVariantList ids;
    for (const auto& [at, id] : held) {
      marks += marks.isEmpty() ? QStringLiteral("?") : QStringLiteral(", ?");
      ids << id;
    }
    QHash<QString, Json> stored;
    for (Json& row : sql::select(database,
                                 QStringLiteral("SELECT * FROM ") + tableName() + QStringLiteral(" WHERE server_id IN (") +
                                     marks + QLatin1Char(')'),
                                 ids))
      stored.insert(serverIdOf(row), std::move(row));
    QList<qsizetype> gone;
    for (const auto& [at, id] : held) {
      if (at < 0 || at >= models.size()) continue;
      const auto found = stored.constFind(id);
      if (found == stored.constEnd())
        gone << at;
      else
        models[at] = toModel(fromMap(*found));
    }
    std::sort(gone.begin(), gone.end(), std::greater<>());
    for (qsizetype at : gone) models.removeAt(at);
  }

  // Whether the table's rows after `rows` were written can be made from them (storedList) rather
  // than read back: every row bound from the row type's values, in a table listed by local id.
  bool listFollowsRows(const std::vector<sql::KeyedRow>& rows) const {
    if constexpr (!kBindsItself) {
      return false;
    } else {
      if (listOrder() != QLatin1String("id")) return false;
      return std::all_of(rows.begin(), rows.end(),
                         [](const sql::KeyedRow& row) { return row.columns.isSharedWith(Row::boundColumns()); });
    }
  }

  // What readAll gives after writeKeyedRows stored `rows` and kept the stored rows of
  // `keptUnlisted` unlisted: those rows read, then the list's rows where they stand, each made from
  // the values bound for it as a read makes it from the values stored.
  QList<Model> storedList(const QSqlDatabase& database, const std::vector<sql::KeyedRow>& rows,
                          const std::vector<qint64>& keptUnlisted) const {
    QList<Model> models;
    if constexpr (kBindsItself) {
      models.reserve(qsizetype(keptUnlisted.size() + rows.size()));
      constexpr size_t kChunk = 500;
      for (size_t from = 0; from < keptUnlisted.size(); from += kChunk) {
        const size_t to = std::min(keptUnlisted.size(), from + kChunk);
        QString marks;
        QVariantList ids;
        for (size_t i = from; i < to; ++i) {
          marks += i == from ? QStringLiteral("?") : QStringLiteral(", ?");
          ids << keptUnlisted[i];
        }
        sql::forEachRow(database,
                        QStringLiteral("SELECT * FROM ") + tableName() + QStringLiteral(" WHERE id IN (") + marks +
                            QStringLiteral(") ORDER BY id"),
                        ids, [this, &models](const sql::RecordView& record) {
                          models << toModel(Row::fromRecord(record));
                        });
      }
      const QStringList& columns = Row::boundColumns();
      const qsizetype serverIdAt = columns.indexOf(QStringLiteral("server_id"));
      // A server id listed twice stands where its last copy does.
      QHash<QString, size_t> last;
      last.reserve(qsizetype(rows.size()));
      for (size_t i = 0; i < rows.size(); ++i) last.insert(rows[i].values.value(serverIdAt).toString(), i);
      const bool repeated = size_t(last.size()) != rows.size();
      std::vector<std::string> names;
      names.reserve(size_t(columns.size()));
      for (const QString& column : columns) names.push_back(column.toStdString());
      for (size_t i = 0; i < rows.size(); ++i) {
        if (repeated && last.value(rows[i].values.value(serverIdAt).toString()) != i) continue;
        models << toModel(Row::fromRecord(sql::RecordView(rows[i].values, names)));
      }
    }
    return models;
  }

  void store(const QList<Model>& models, sql::Unlisted unlisted) {
    const std::vector<sql::KeyedRow> rows = rowsOf(models, appClock().now());
    const QSqlDatabase database = db();
    sql::Transaction transaction(database);
    sql::writeKeyedRows(database, tableName(), rows, unlisted);
    transaction.commit();
  }

  // With `mark`, the store keeps its digest as the table's mark, or clears the mark (and it)
  // when removed rows were left out.
  template <typename Parse>
  QCoro::Task<QList<Model>> storeOnWorker(SessionTicket ticket, Parse parse, sql::Unlisted unlisted, bool readBack,
                                          std::shared_ptr<QByteArray> mark = {}) {
    std::shared_ptr<const BaseSqfliteRepository> adapter = copy();
    const QDateTime now = appClock().now();
    const QString table = tableName();
    QCoro::Task<QList<Model>> storing = onAccountWorker(
        ticket, [adapter, now, table, unlisted, readBack, mark, parse = std::move(parse)](const QSqlDatabase& database) mutable {
          QList<Model> parsed = parse();
          // Taken for writing at once: a read first would let a write of the GUI connection in
          // between, and the later upgrade would fail instead of waiting.
          sql::Transaction transaction(database, sql::Transaction::Mode::Immediate);
          // With the table read back afterwards, the models stored need not be kept as well.
          QList<Model> kept;
          HeldBack held;
          const RemovedRows& removed = sql::removedFrom(table);
          if (mark && !removed.empty()) mark->clear();
          const std::vector<sql::KeyedRow> rows =
              adapter->rowsOf(parsed, now, removed, readBack ? nullptr : &kept, &held);
          if (unlisted == sql::Unlisted::Keep && rows.empty()) {
            adapter->takeStored(database, kept, held);
            return kept;
          }
          const bool fromRows = readBack && adapter->listFollowsRows(rows);
          std::vector<qint64> keptUnlisted;
          sql::writeKeyedRows(database, table, rows, unlisted, {QStringLiteral("cached_at")},
                              fromRows ? &keptUnlisted : nullptr);
          if (readBack) kept = fromRows ? adapter->storedList(database, rows, keptUnlisted) : adapter->readAll(database);
          else adapter->takeStored(database, kept, held);
          if (mark) list_marks::keep(database, table, *mark);
          transaction.commit();
          // The list stored is freed beside the hand-back rather than before it.
          async::freeOnWorker(std::move(parsed));
          return kept;
        });
    QList<Model> models = co_await std::move(storing);
    // Removed while the job ran or its value travelled back: gone from the table, so from the list.
    // Edited meanwhile: the list shows the row as the edit left it.
    const RemovedRows removed = ticket.removedSince(table);
    if (!removed.empty()) {
      if (mark) mark->clear();
      QList<Model> shown;
      HeldBack held;
      shown.reserve(models.size());
      for (Model& model : models) {
        const Json map = adapter->toMap(adapter->fromModel(model));
        if (!removed.covers(map)) {
          shown << std::move(model);
        } else if (removed.edits(map)) {
          held.emplace_back(shown.size(), serverIdOf(map));
          shown << std::move(model);
        }
      }
      if (!held.empty()) adapter->takeStored(DbManager::ensureUserDb(), shown, held);
      models = std::move(shown);
    }
    co_return models;
  }
};

}  // namespace corvel
