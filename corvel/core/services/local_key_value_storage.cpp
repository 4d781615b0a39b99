#include "corvel/core/services/local_key_value_storage.h"

#include "corvel/core/async/async_kit.h"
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

void LocalKeyValueStorage::dropRead(const SessionTicket& ticket, const QString& key) {
  if (!ticket.removedSince(kTable).covers(kKeyColumn, key)) drop(key);
}

Json LocalKeyValueStorage::storeRead(const SessionTicket& ticket, const QString& key, const Json& value) {
  if (!ticket.removedSince(kTable).covers(kKeyColumn, key)) {
    save(key, value);
    return value;
  }
  Json stored = get(key);
  return stored.is_object() ? stored : value;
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

namespace {

// One edit laid over a stored copy, from its amend until it is stored (or has nothing to store).
struct Overlay {
  QString key;
  std::function<void(Json&)> change;
  SessionTicket ticket;
  bool done = false;
};

// The overlays not finished yet, in the order they were made, and, by key, the one each new overlay
// of that key runs after. Touched on the window's thread only.
struct Overlays {
  std::vector<std::shared_ptr<Overlay>> running;
  QHash<QString, async::SharedTask<void>> lastOf;
};

Overlays& overlays() {
  static Overlays* const instance = new Overlays;  // touched until the process ends
  return *instance;
}

void forget(const std::shared_ptr<Overlay>& overlay) {
  overlay->done = true;
  std::erase(overlays().running, overlay);
}

// Lays the overlay's change over the value of the stored row and stores it.
void layOver(const std::shared_ptr<Overlay>& overlay, Json value) {
  forget(overlay);
  if (!value.is_object()) return;
  overlay->change(value);
  LocalKeyValueStorage::save(overlay->key, value);
}

// At most this many readings of a long copy off the window's thread; a copy that keeps changing
// under them is then read on it.
constexpr int kOffThreadRounds = 4;

QCoro::Task<void> runOverlay(std::shared_ptr<Overlay> overlay, async::SharedTask<void> before) {
  // The overlays of one copy compose: each lays its change over what the one before it stored.
  if (before.isValid() && !before.isFinished()) {
    try {
      co_await before.result();
    } catch (...) {
      // Its failure was its own: this one reads the copy as it is.
    }
  }
  for (int round = 0; !overlay->done; ++round) {
    // Nothing of an account is stored once its session ended: a sign-out may have forgotten its
    // copies.
    if (!overlay->ticket.isCurrent()) {
      forget(overlay);
      co_return;
    }
    std::optional<LocalKeyValueCollection> row;
    try {
      row = storedRow(overlay->key);
    } catch (const std::exception& error) {
      report(kGetFailed, error);
    }
    // A copy is amended, never created: none stored, or dropped with its record, takes nothing.
    if (!row || !row->id) {
      forget(overlay);
      co_return;
    }
    // A UTF-16 unit takes at most three bytes in UTF-8: a text this short is small in any case.
    if (row->value.size() * 3 <= gui_thread_guard::kLargeTextBytes || round >= kOffThreadRounds) {
      try {
        layOver(overlay, decoded(row->value));
      } catch (const std::exception& error) {
        forget(overlay);
        report(kGetFailed, error);
      }
      co_return;
    }
    std::optional<QString> failure;
    Json value;
    try {
      // Named: GCC mishandles temporaries built inside a co_await expression.
      QCoro::Task<Json> decoding = async::onWorker([stored = std::move(row->value)] { return decoded(stored); });
      value = co_await std::move(decoding);
    } catch (const std::exception& error) {
      failure = QString::fromUtf8(error.what());
    }
    if (overlay->done) co_return;  // finished meanwhile, as the application quit
    if (failure) {
      forget(overlay);
      consoleLine(QString::fromUtf8(kGetFailed) + *failure);
      co_return;
    }
    if (!overlay->ticket.isCurrent()) {
      forget(overlay);
      co_return;
    }
    bool same = false;
    try {
      same = storedRowId(overlay->key) == row->id;
    } catch (const std::exception& error) {
      forget(overlay);
      report(kGetFailed, error);
      co_return;
    }
    // The copy changed while it was read (an answer stored, another change laid over it): the
    // change goes over the newer copy, read again.
    if (same) layOver(overlay, std::move(value));
  }
}

}  // namespace

QCoro::Task<void> LocalKeyValueStorage::amend(QString key, std::function<void(Json&)> change) {
  // The read, the change and the store are one step with the stores of answers it competes with:
  // a copy stored while a long one is decoded is read again and takes the change too; and nothing of
  // an account is stored once its session ended, when a sign-out may have forgotten its copies.
  auto overlay = std::make_shared<Overlay>(Overlay{key, std::move(change), SessionTicket::current()});
  noteReplaced(key);
  Overlays& all = overlays();
  all.running.push_back(overlay);
  const async::SharedTask<void> before = all.lastOf.value(key);
  const async::SharedTask<void> mine = async::SharedTask<void>::start(runOverlay(overlay, before));
  if (!mine.isFinished()) all.lastOf.insert(key, mine);
  co_await mine.result();
  if (const auto last = all.lastOf.constFind(key); last != all.lastOf.constEnd() && last->isFinished())
    all.lastOf.erase(last);
}

void LocalKeyValueStorage::finishOverlays() {
  // In the order they were made: a later overlay of a copy goes over an earlier one.
  const std::vector<std::shared_ptr<Overlay>> waiting = overlays().running;
  for (const std::shared_ptr<Overlay>& overlay : waiting) {
    if (overlay->done) continue;
    if (!overlay->ticket.isCurrent()) {
      forget(overlay);
      continue;
    }
    try {
      const std::optional<QString> text = storedText(overlay->key);
      if (!text) {
        forget(overlay);
        continue;
      }
      layOver(overlay, decoded(*text));
    } catch (const std::exception& error) {
      forget(overlay);
      report(kGetFailed, error);
    }
  }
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
