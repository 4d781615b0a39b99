#pragma once
// Answers of GET requests kept in the signed-in account's database, to show them again offline.
// Storage never fails a read: put ignores its errors and get turns them into nullopt.

#include <QString>
#include <optional>

#include "corvel/core/utils/json_kit.h"

namespace corvel {

class ResponseCacheStorage {
 public:
  // Stores a JSON object under the key, replacing any earlier entry. Without an open account,
  // nothing is stored.
  static void put(const QString& key, const Json& map);
  // The stored object; nullopt when absent, not an object, or on any failure.
  static std::optional<Json> get(const QString& key);
  // path + "?" + the query's "key=value" pairs sorted by key and joined by "&".
  static QString keyFor(const QString& path, const Json& query);

  ResponseCacheStorage() = delete;
};

}  // namespace corvel
