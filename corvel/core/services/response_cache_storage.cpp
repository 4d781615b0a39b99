#include "corvel/core/services/response_cache_storage.h"

#include <QStringList>
#include <algorithm>

#include "corvel/core/database/db_manager.h"
#include "corvel/core/database/sql.h"
#include "corvel/core/utils/clock.h"

namespace corvel {

namespace {
// Connection names are unique per open, so a new name means a database not yet prepared.
QString& ensuredConnection() {
  static QString name;
  return name;
}

QSqlDatabase cacheDb() {
  QSqlDatabase db = DbManager::ensureUserDb();
  if (db.connectionName() != ensuredConnection()) {
    sql::exec(db, QStringLiteral("CREATE TABLE IF NOT EXISTS api_response_cache ("
                                 "cache_key TEXT PRIMARY KEY, body TEXT NOT NULL, cached_at TEXT NOT NULL)"));
    ensuredConnection() = db.connectionName();
  }
  return db;
}
}  // namespace

void ResponseCacheStorage::put(const QString& key, const Json& map) {
  try {
    Json row = Json::object();
    row["cache_key"] = json::toStd(key);
    row["body"] = map.dump();
    row["cached_at"] = json::toStd(iso::local(appClock().now()));
    sql::insert(cacheDb(), QStringLiteral("api_response_cache"), row, sql::Conflict::Replace);
  } catch (const std::exception&) {
  }
}

std::optional<Json> ResponseCacheStorage::get(const QString& key) {
  try {
    auto body = sql::scalar(cacheDb(), QStringLiteral("SELECT body FROM api_response_cache WHERE cache_key = ? LIMIT 1"),
                            {key});
    if (!body || body->isNull()) return std::nullopt;
    auto decoded = json::parse(body->toString());
    if (!decoded || !decoded->is_object()) return std::nullopt;
    return decoded;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

QString ResponseCacheStorage::keyFor(const QString& path, const Json& query) {
  QList<std::pair<QString, QString>> pairs;
  if (query.is_object()) {
    for (auto it = query.begin(); it != query.end(); ++it)
      pairs.append({json::toQString(it.key()), json::textForm(it.value())});
  }
  // QString compares UTF-16 code units, the order the key rule uses.
  std::sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  QStringList parts;
  for (const auto& [name, value] : pairs) parts << name + QLatin1Char('=') + value;
  return path + QLatin1Char('?') + parts.join(QLatin1Char('&'));
}

}  // namespace corvel
