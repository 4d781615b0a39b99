#pragma once
// The base of the table adapters that keep one kind of office record in one table of the account
// database. A subclass names its table and supplies the conversions; the base gives every adapter
// the same reads, writes and the server refresh that keeps rows written offline.
//
// Nothing here catches: an SQL error, a failing conversion or a missing account database reaches
// the caller, and the refresh and batch writes roll back whole.

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include "corvel/core/database/db_manager.h"
#include "corvel/core/database/keyed_rows.h"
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
  QList<Model> getAll() {
    const QString statement =
        QStringLiteral("SELECT * FROM ") + tableName() + QStringLiteral(" ORDER BY ") + listOrder();
    QList<Model> models;
    if constexpr (requires(const sql::RecordView& record) { Row::fromRecord(record); }) {
      sql::forEachRow(db(), statement, {}, [this, &models](const sql::RecordView& record) {
        models << toModel(Row::fromRecord(record));
      });
    } else {
      const auto rows = sql::select(db(), statement);
      models.reserve(qsizetype(rows.size()));
      for (const Json& row : rows) models << toModel(fromMap(row));
    }
    return models;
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
    return sql::remove(db(), tableName(), QStringLiteral("server_id = ?"), {serverId}) > 0;
  }

  // Replaces the synced rows by the server's list and keeps the rows the server does not know
  // yet: those under a temporary id and, where the table tracks it, those still pending. A kept
  // row whose server id the list carries is replaced by the server's row. Rows whose values did
  // not change are not written again.
  void replaceAllFromServer(const QList<Model>& models) { store(models, sql::Unlisted::DeleteSettled); }

 protected:
  virtual QSqlDatabase db() { return DbManager::ensureUserDb(); }
  virtual QString tableName() const = 0;
  // The ORDER BY expression of getAll: the adapter's own text, never outside input.
  virtual QString listOrder() const { return QStringLiteral("id"); }
  virtual Row fromModel(const Model& model) const = 0;
  virtual Json toMap(const Row& row) const { return row.toMap(); }
  virtual Row fromMap(const Json& map) const { return Row::fromMap(map); }
  virtual Model toModel(const Row& row) const = 0;

 private:
  // Every model is converted before anything is written, so a model that fails to convert leaves
  // the table as it was; the rows then go in one transaction, stamped with one time.
  void store(const QList<Model>& models, sql::Unlisted unlisted) {
    const QDateTime now = appClock().now();
    std::vector<sql::KeyedRow> rows;
    rows.reserve(size_t(models.size()));
    for (const Model& model : models) {
      Row row = fromModel(model);
      if (!row.cachedAt.isValid()) row.cachedAt = now;
      rows.push_back(sql::keyedRowOf(toMap(row), rows.empty() ? nullptr : &rows.back()));
    }
    const QSqlDatabase database = db();
    sql::Transaction transaction(database);
    sql::writeKeyedRows(database, tableName(), rows, unlisted);
    transaction.commit();
  }
};

}  // namespace corvel
