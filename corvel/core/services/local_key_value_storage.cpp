#include "corvel/core/services/local_key_value_storage.h"

#include "corvel/core/async/off_thread.h"
#include "corvel/core/database/db_manager.h"
#include "corvel/core/database/models/local_key_value_collection.h"
#include "corvel/core/database/sql.h"
#include "corvel/core/utils/clock.h"
#include "corvel/core/diagnostics/gui_thread_guard.h"
#include "corvel/core/utils/console.h"

namespace corvel {

namespace {
const QString kTable = QStringLiteral("local_key_values");
// The removal log's column (removed_rows.h) for a value replaced while a read was on its way.
const QString kKeyColumn = QStringLiteral("kv_key");

void report(const char* prefix, const std::exception& error) {
  consoleLine(QString::fromUtf8(prefix) + QString::fromUtf8(error.what()));
}
}  // namespace

void LocalKeyValueStorage::save(const QString& key, const Json& value) {
  try {
    // The strict encoder: text that is not valid UTF-8 is refused rather than silently altered.
    LocalKeyValueCollection row{std::nullopt, key, json::toQString(value.dump()), appClock().now()};
    sql::insert(DbManager::globalDb(), kTable, row.toRow(), sql::Conflict::Replace);
  } catch (const std::exception& error) {
    report("❌ Error saving to LocalKeyValueStorage: ", error);
  }
}

void LocalKeyValueStorage::saveFor(const SessionTicket& ticket, const QString& key, const Json& value) {
  if (ticket.removedSince(kTable).covers(kKeyColumn, key)) return;
  save(key, value);
}

void LocalKeyValueStorage::noteReplaced(const QString& key) { DbManager::noteRowsRemoved(kTable, kKeyColumn, key); }

namespace {
const char* const kGetFailed = "❌ Error getting from LocalKeyValueStorage: ";

// The key's stored row; nothing when the key is missing.
std::optional<LocalKeyValueCollection> storedRow(const QString& key) {
  auto rows = sql::select(DbManager::globalDb(), QStringLiteral("SELECT * FROM local_key_values WHERE kv_key = ? LIMIT 1"),
                          {key});
  if (rows.empty()) return std::nullopt;
  return LocalKeyValueCollection::fromRow(rows.front());
}

// The key's stored text; nothing when the key is missing.
std::optional<QString> storedText(const QString& key) {
  std::optional<LocalKeyValueCollection> row = storedRow(key);
  if (!row) return std::nullopt;
  return std::move(row->value);
}

// The number of the key's stored row: every save makes a new one.
std::optional<qint64> storedRowId(const QString& key) {
  const std::optional<QVariant> id =
      sql::scalar(DbManager::globalDb(), QStringLiteral("SELECT id FROM local_key_values WHERE kv_key = ? LIMIT 1"), {key});
  if (!id || id->isNull()) return std::nullopt;
  return id->toLongLong();
}

Json decoded(const QString& text) {
  auto value = json::parse(text);
  if (!value) throw JsonFormatError("the stored value is not JSON text");
  return std::move(*value);
}
}  // namespace

QCoro::Task<void> LocalKeyValueStorage::amend(QString key, std::function<void(Json&)> change) {
  // The read, the change and the store are one step with the stores of answers it competes with:
  // a copy stored while a long one is decoded is newer than the one read (it was asked for after
  // this edit) and stays; and nothing of an account is stored once its session ended, when a
  // sign-out may have forgotten the account's copies.
  const SessionTicket ticket = SessionTicket::current();
  noteReplaced(key);
  std::optional<LocalKeyValueCollection> row;
  try {
    row = storedRow(key);
  } catch (const std::exception& error) {
    report(kGetFailed, error);
  }
  if (!row || !row->id) co_return;
  Json value;
  // A UTF-16 unit takes at most three bytes in UTF-8: a text this short is small in any case.
  if (row->value.size() * 3 <= gui_thread_guard::kLargeTextBytes) {
    try {
      value = decoded(row->value);
    } catch (const std::exception& error) {
      report(kGetFailed, error);
      co_return;
    }
  } else {
    std::optional<QString> failure;
    try {
      // Named: GCC mishandles temporaries built inside a co_await expression.
      QCoro::Task<Json> decoding = async::onWorker([stored = std::move(row->value)] { return decoded(stored); });
      value = co_await std::move(decoding);
    } catch (const std::exception& error) {
      failure = QString::fromUtf8(error.what());
    }
    if (failure) {
      consoleLine(QString::fromUtf8(kGetFailed) + *failure);
      co_return;
    }
    if (!ticket.isCurrent()) co_return;
    try {
      if (storedRowId(key) != row->id) co_return;
    } catch (const std::exception& error) {
      report(kGetFailed, error);
      co_return;
    }
  }
  if (!value.is_object()) co_return;
  change(value);
  save(key, value);
}

Json LocalKeyValueStorage::get(const QString& key) {
  try {
    const std::optional<QString> text = storedText(key);
    return text ? decoded(*text) : Json(nullptr);
  } catch (const std::exception& error) {
    report(kGetFailed, error);
    return nullptr;
  }
}

QCoro::Task<Json> LocalKeyValueStorage::read(QString key) {
  std::optional<QString> text;
  try {
    text = storedText(key);
  } catch (const std::exception& error) {
    report(kGetFailed, error);
  }
  if (!text) co_return Json(nullptr);
  // A UTF-16 unit takes at most three bytes in UTF-8: a text this short is small in any case.
  if (text->size() * 3 <= gui_thread_guard::kLargeTextBytes) co_return get(key);
  std::optional<QString> failure;
  Json value;
  try {
    // Named: GCC mishandles temporaries built inside a co_await expression.
    QCoro::Task<Json> decoding = async::onWorker([stored = std::move(*text)] { return decoded(stored); });
    value = co_await std::move(decoding);
  } catch (const std::exception& error) {
    failure = QString::fromUtf8(error.what());
  }
  if (failure) {
    consoleLine(QString::fromUtf8(kGetFailed) + *failure);
    co_return Json(nullptr);
  }
  co_return value;
}

void LocalKeyValueStorage::remove(const QString& key) {
  try {
    sql::remove(DbManager::globalDb(), kTable, QStringLiteral("kv_key = ?"), {key});
  } catch (const std::exception& error) {
    report("❌ Error removing from LocalKeyValueStorage: ", error);
  }
}

void LocalKeyValueStorage::drop(const QString& key) {
  noteReplaced(key);
  remove(key);
}

void LocalKeyValueStorage::clearPattern(const QString& fragment) {
  try {
    sql::remove(DbManager::globalDb(), kTable, QStringLiteral("kv_key LIKE ?"),
                {QStringLiteral("%") + fragment + QStringLiteral("%")});
  } catch (const std::exception& error) {
    report("❌ Error clearing pattern in LocalKeyValueStorage: ", error);
  }
}

}  // namespace corvel
