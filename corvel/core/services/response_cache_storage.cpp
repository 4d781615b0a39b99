#include "corvel/core/services/response_cache_storage.h"

#include <QHash>
#include <QStringList>
#include <algorithm>
#include <memory>
#include <mutex>

#include "corvel/core/async/heap_release.h"
#include "corvel/core/async/off_thread.h"
#include "corvel/core/database/account_worker.h"
#include "corvel/core/database/db_manager.h"
#include "corvel/core/database/sql.h"
#include "corvel/core/diagnostics/gui_thread_guard.h"
#include "corvel/core/utils/clock.h"

namespace corvel {

namespace {
// Connection names are unique per open, so a new name means a database not yet prepared.
QString& ensuredConnection() {
  static QString name;
  return name;
}

void ensureTable(const QSqlDatabase& db, QString& ensured) {
  if (db.connectionName() == ensured) return;
  sql::exec(db, QStringLiteral("CREATE TABLE IF NOT EXISTS api_response_cache ("
                               "cache_key TEXT PRIMARY KEY, body TEXT NOT NULL, cached_at TEXT NOT NULL)"));
  ensured = db.connectionName();
}

QSqlDatabase cacheDb() {
  QSqlDatabase db = DbManager::ensureUserDb();
  ensureTable(db, ensuredConnection());
  return db;
}

void writeEntry(const QSqlDatabase& db, const QString& key, const std::string& objectText, const QString& at) {
  sql::exec(db,
            QStringLiteral("INSERT OR REPLACE INTO api_response_cache (cache_key, body, cached_at) VALUES (?, ?, ?)"),
            {key, QString::fromStdString(objectText), at});
}

// Entries handed to the account's worker and not written yet, so that a read right after the put
// (on the GUI connection) still sees them. A later put of the same key replaces the entry; a queued
// write whose entry was replaced meanwhile is skipped, so the newest put is what stays.
struct Pending {
  quint64 serial = 0;
  std::shared_ptr<const std::string> text;
};
std::mutex pendingLock;
QHash<QString, Pending> pendingEntries;  // by account and key
quint64 pendingSerial = 0;

QString pendingKey(const QString& account, const QString& key) { return account + QChar(0) + key; }

// The entry still waiting for its write; null when none is.
std::shared_ptr<const std::string> pendingText(const QString& key) {
  const std::optional<QString> account = DbManager::openUserIdentifier();
  if (!account) return nullptr;
  const std::lock_guard guard(pendingLock);
  const auto found = pendingEntries.constFind(pendingKey(*account, key));
  return found == pendingEntries.constEnd() ? nullptr : found->text;
}

// Whether the entry is still the one put last (taken out when `done`).
bool stillPending(const QString& entry, quint64 serial, bool done) {
  const std::lock_guard guard(pendingLock);
  const auto found = pendingEntries.find(entry);
  if (found == pendingEntries.end() || found->serial != serial) return false;
  if (done) pendingEntries.erase(found);
  return true;
}

void forgetPending(const QString& key) {
  const std::optional<QString> account = DbManager::openUserIdentifier();
  if (!account) return;
  const std::lock_guard guard(pendingLock);
  pendingEntries.remove(pendingKey(*account, key));
}

// Written by the account's one writer: on the GUI thread the write would wait for the worker's
// long transactions (the lists stored at sign-in) and freeze the window meanwhile.
QCoro::Task<void> writeOnAccountWorker(SessionTicket ticket, QString key, std::string objectText) {
  try {
    QCoro::Task<void> writing = onAccountWorker(ticket, [key = std::move(key), text = std::move(objectText),
                                                 at = iso::local(appClock().now())](const QSqlDatabase& db) {
      thread_local QString ensured;
      ensureTable(db, ensured);
      writeEntry(db, key, text, at);
    });
    co_await std::move(writing);
  } catch (const SessionEnded&) {
    throw;
  } catch (const std::exception&) {
  }
}
}  // namespace

void ResponseCacheStorage::put(const QString& key, const Json& map) {
  try {
    const std::string text = map.dump();
    const QSqlDatabase db = cacheDb();
    forgetPending(key);
    writeEntry(db, key, text, iso::local(appClock().now()));
  } catch (const std::exception&) {
  }
}

void ResponseCacheStorage::putText(const QString& key, std::string objectText) {
  const std::optional<QString> account = DbManager::openUserIdentifier();
  if (!account) return;
  std::shared_ptr<AccountWorker> worker;
  try {
    worker = DbManager::accountWorker();
  } catch (const std::exception&) {
    return;
  }
  const QString entry = pendingKey(*account, key);
  auto text = std::make_shared<const std::string>(std::move(objectText));
  quint64 serial = 0;
  {
    const std::lock_guard guard(pendingLock);
    serial = ++pendingSerial;
    pendingEntries.insert(entry, Pending{serial, text});
  }
  const QString at = iso::local(appClock().now());
  worker->post(
      [entry, serial, key, text = std::move(text), at](const QSqlDatabase& db) mutable {
        try {
          // Asked under the file's write lock: a direct put that replaces the entry after the
          // answer waits for this write, and lands after it.
          sql::Transaction transaction(db, sql::Transaction::Mode::Immediate);
          if (stillPending(entry, serial, false)) {
            thread_local QString ensured;
            ensureTable(db, ensured);
            writeEntry(db, key, *text, at);
          }
          transaction.commit();
        } catch (const std::exception&) {
        }
        stillPending(entry, serial, true);
        // The text goes here, on the worker, unless a read still holds it.
        text.reset();
      },
      [entry, serial](std::exception_ptr) { stillPending(entry, serial, true); },
      // The read it keeps has returned already: a close of the account right after writes it into
      // the account's own file before the file closes.
      AccountWorker::AtStop::run);
}

namespace {
std::optional<QString> cachedText(const QString& key) {
  auto body = sql::scalar(cacheDb(), QStringLiteral("SELECT body FROM api_response_cache WHERE cache_key = ? LIMIT 1"),
                          {key});
  if (!body || body->isNull()) return std::nullopt;
  return body->toString();
}

template <typename Text>
std::optional<Json> cachedObject(const Text& text) {
  auto decoded = json::parse(text);
  if (!decoded || !decoded->is_object()) return std::nullopt;
  return decoded;
}
}  // namespace

std::optional<Json> ResponseCacheStorage::get(const QString& key) {
  try {
    if (const std::shared_ptr<const std::string> pending = pendingText(key)) return cachedObject(std::string_view(*pending));
    const std::optional<QString> text = cachedText(key);
    return text ? cachedObject(*text) : std::nullopt;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

QCoro::Task<std::optional<Json>> ResponseCacheStorage::read(QString key) {
  if (std::shared_ptr<const std::string> pending = pendingText(key)) {
    if (pending->size() <= std::size_t(gui_thread_guard::kLargeTextBytes)) co_return cachedObject(std::string_view(*pending));
    heap_release::afterLargeAnswer();
    QCoro::Task<std::optional<Json>> decoding =
        async::onWorker([stored = std::move(pending)] { return cachedObject(std::string_view(*stored)); });
    co_return co_await std::move(decoding);
  }
  std::optional<QString> text;
  try {
    text = cachedText(key);
  } catch (const std::exception&) {
  }
  if (!text) co_return std::nullopt;
  // A UTF-16 unit takes at most three bytes in UTF-8: a text this short is small in any case.
  if (text->size() * 3 <= gui_thread_guard::kLargeTextBytes) co_return cachedObject(*text);
  heap_release::afterLargeAnswer();
  // Named: GCC mishandles temporaries built inside a co_await expression.
  QCoro::Task<std::optional<Json>> decoding = async::onWorker([stored = std::move(*text)] { return cachedObject(stored); });
  co_return co_await std::move(decoding);
}

QCoro::Task<void> ResponseCacheStorage::store(QString key, const Json& map) {
  const SessionTicket ticket = SessionTicket::current();
  std::optional<std::string> text;
  try {
    QCoro::Task<std::string> printing = async::onWorker([&map] { return map.dump(); });
    text = co_await std::move(printing);
  } catch (const std::exception&) {
  }
  if (!text || !ticket.isCurrent()) co_return;
  putText(key, std::move(*text));
}

QCoro::Task<void> ResponseCacheStorage::write(SessionTicket ticket, QString key, Json map) {
  std::string text;
  try {
    text = map.dump();
  } catch (const std::exception&) {
    co_return;
  }
  co_await writeOnAccountWorker(ticket, std::move(key), std::move(text));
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
