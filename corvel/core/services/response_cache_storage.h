#pragma once
// Answers of GET requests kept in the signed-in account's database, to show them again offline.
// Storage never fails a read: put ignores its errors and get turns them into nullopt.

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>
#include <string>

#include "corvel/core/database/account_session.h"
#include "corvel/core/utils/json_kit.h"

namespace corvel {

class ResponseCacheStorage {
 public:
  // Stores a JSON object under the key, replacing any earlier entry, on the calling thread's
  // connection. Without an open account, nothing is stored.
  static void put(const QString& key, const Json& map);
  // The same for an object already printed as JSON text (a large answer is printed on a worker),
  // written by the account's worker after what was handed to it before: on the GUI thread the write
  // would wait for the worker's long transactions. Reads see the entry at once all the same. An
  // entry not yet written when the account closes or changes is written into its own account's
  // file before that file closes.
  static void putText(const QString& key, std::string objectText);
  // The stored object; nullopt when absent, not an object, or on any failure.
  static std::optional<Json> get(const QString& key);
  // Like get, but a large stored text is decoded on a worker thread. The row is read on the
  // calling thread, so what is given is the entry as it was when read was called.
  static QCoro::Task<std::optional<Json>> read(QString key);
  // Like put, but the object is printed on a worker thread (its size is not known before). The
  // entry is then handed over as putText does, unless the session ended meanwhile.
  // The caller keeps the object alive and unchanged until the task completes.
  static QCoro::Task<void> store(QString key, const Json& map);
  // Like put, but written by the account's worker after what was handed to it before (on the GUI
  // thread the write would wait for the worker's long transactions); the task completes once it
  // is written. Nothing is stored for a session that has ended (`ticket` was taken when the work
  // whose result this is began).
  static QCoro::Task<void> write(SessionTicket ticket, QString key, Json map);
  // path + "?" + the query's "key=value" pairs sorted by key and joined by "&".
  static QString keyFor(const QString& path, const Json& query);

  ResponseCacheStorage() = delete;
};

}  // namespace corvel
