#include "corvel/core/services/local_key_value_storage.h"

#include "corvel/core/database/db_manager.h"
#include "corvel/core/database/models/local_key_value_collection.h"
#include "corvel/core/database/sql.h"
#include "corvel/core/utils/clock.h"
#include "corvel/core/utils/console.h"

namespace corvel {

namespace {
const QString kTable = QStringLiteral("local_key_values");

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

Json LocalKeyValueStorage::get(const QString& key) {
  try {
    auto rows = sql::select(DbManager::globalDb(), QStringLiteral("SELECT * FROM local_key_values WHERE kv_key = ? LIMIT 1"),
                            {key});
    if (rows.empty()) return nullptr;
    LocalKeyValueCollection row = LocalKeyValueCollection::fromRow(rows.front());
    auto value = json::parse(row.value);
    if (!value) throw JsonFormatError("the stored value is not JSON text");
    return std::move(*value);
  } catch (const std::exception& error) {
    report("❌ Error getting from LocalKeyValueStorage: ", error);
    return nullptr;
  }
}

void LocalKeyValueStorage::remove(const QString& key) {
  try {
    sql::remove(DbManager::globalDb(), kTable, QStringLiteral("kv_key = ?"), {key});
  } catch (const std::exception& error) {
    report("❌ Error removing from LocalKeyValueStorage: ", error);
  }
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
