/*
 * Keeps opponents in two places: rows of the opponents table, and a fuller JSON copy per opponent
 * in the key-value store. Server lists and single-row reads go through one shared table adapter,
 * while edits made in the form are written straight to the table with SQL. An edit reaches both
 * places only if the caller uses both saveFromForm and keepInDetails, since neither calls the
 * other. The session ticket is handed on to the stores, which use it to judge whether an answer is
 * still wanted.
 */
#include "corvel/core/services/local_opponents_storage.h"

#include "corvel/core/database/db_manager.h"
#include "corvel/core/database/sql.h"
#include "corvel/core/services/local_key_value_storage.h"
#include "corvel/core/services/local_store_kit.h"
#include "corvel/core/services/record_copy_keys.h"
#include "corvel/core/utils/clock.h"
#include "corvel/core/utils/console.h"
#include "corvel/core/repositories/opponent_repository_sqflite.h"

namespace corvel {

namespace {
// The adapter is built on the first call and then shared by the calls here that go through it, so
// it must hold nothing that belongs to a single call.
OpponentRepositorySqflite& opponentsTable() {
  static OpponentRepositorySqflite adapter;
  return adapter;
}
}  // namespace

QList<OpponentDetailsModel> LocalOpponentsStorage::getOpponents() {
  try {
    auto opponents = opponentsTable().getAll();
    consoleLine(QStringLiteral("✅ Read %1 opponents from the local table").arg(opponents.size()));
    return opponents;
  } catch (const std::exception& error) {
    consoleLine(QStringLiteral("❌ Error reading the opponents: %1").arg(local_store::failureText(error)));
    return {};
  }
}

void LocalOpponentsStorage::replaceFromServer(const QList<OpponentDetailsModel>& opponents) {
  try {
    opponentsTable().replaceAllFromServer(opponents);
  } catch (const std::exception& error) {
    consoleLine(QStringLiteral("❌ Error storing the opponents: %1").arg(local_store::failureText(error)));
  }
}

QCoro::Task<QList<OpponentDetailsModel>> LocalOpponentsStorage::readOpponents() {
  try {
    QCoro::Task<QList<OpponentDetailsModel>> reading = opponentsTable().getAllOnWorker();
    QList<OpponentDetailsModel> opponents = co_await std::move(reading);
    consoleLine(QStringLiteral("✅ Read %1 opponents from the local table").arg(opponents.size()));
    co_return opponents;
  } catch (const std::exception& error) {
    consoleLine(QStringLiteral("❌ Error reading the opponents: %1").arg(local_store::failureText(error)));
  }
  // Reached only after a failure was printed; a successful read has already returned above.
  co_return QList<OpponentDetailsModel>();
}

QCoro::Task<std::optional<QList<OpponentDetailsModel>>> LocalOpponentsStorage::storeFromServer(
    SessionTicket ticket, QList<OpponentDetailsModel> opponents) {
  try {
    QCoro::Task<QList<OpponentDetailsModel>> storing =
        opponentsTable().replaceAllFromServerOnWorker(ticket, std::move(opponents), true);
    QList<OpponentDetailsModel> stored = co_await std::move(storing);
    // An engaged result means the store succeeded, even when the list in it is empty. Only a
    // printed failure leads to the nullopt at the end, so callers should test the optional and not
    // the list's size.
    co_return stored;
  } catch (const SessionEnded&) {
    // Passed on and not printed, so that the end of the session stays distinct from a failed
    // store, which gives nullopt.
    throw;
  } catch (const std::exception& error) {
    consoleLine(QStringLiteral("❌ Error storing the opponents: %1").arg(local_store::failureText(error)));
  }
  co_return std::nullopt;
}

void LocalOpponentsStorage::deleteById(const QString& id) {
  try {
    opponentsTable().deleteByServerId(id);
  } catch (const std::exception& error) {
    consoleLine(QStringLiteral("❌ Error removing opponent %1: %2").arg(id, local_store::failureText(error)));
  }
}

std::optional<OpponentDetailsModel> LocalOpponentsStorage::getById(const QString& id) {
  try {
    return opponentsTable().getByServerId(id);
  } catch (const std::exception& error) {
    consoleLine(QStringLiteral("❌ Error reading opponent %1: %2").arg(id, local_store::failureText(error)));
    return std::nullopt;
  }
}

QString LocalOpponentsStorage::detailsCacheKey(const QString& id) { return copy_keys::opponent(id); }

Json LocalOpponentsStorage::saveDetails(const SessionTicket& ticket, const QString& id, const Json& details) {
  return LocalKeyValueStorage::storeRead(ticket, detailsCacheKey(id), details);
}

void LocalOpponentsStorage::saveFromForm(const QString& id, const AddOpponentModel& form, bool queued) {
  // Read before the insert below, which can replace this very row: the image paths and the
  // creation time exist only in the old one. There is no try block here, so a failed read leaves
  // the method before anything is written.
  const std::optional<OpponentDetailsModel> stored = opponentsTable().getByServerId(id);

  Json data = form.toJson();
  // Text that does not parse as a decimal number becomes 0 in the JSON, while the row's server id
  // below keeps the text as given. An id of "17" gives the number 17 here and "17" there.
  data["id"] = json::parseDecimal(id).value_or(0);
  // The form holds the paths of newly picked images; the record keeps the ones it has.
  data["nationalIdFrontImage"] = json::orNull(stored ? stored->nationalIdFrontImage : std::nullopt);
  data["nationalIdBackImage"] = json::orNull(stored ? stored->nationalIdBackImage : std::nullopt);
  data["passportImage"] = json::orNull(stored ? stored->passportImage : std::nullopt);
  // The creation time is carried over, and is null when no row was stored yet; the update time is
  // always the present local time.
  data["created_at"] = json::orNull(stored ? stored->createdAt : std::nullopt);
  data["updated_at"] = json::str(iso::local(appClock().now()));

  // Name, type and national id stand both in their own columns and inside the JSON text, so a
  // field added to one may be needed in the other.
  OpponentCollection row;
  row.serverId = id;
  row.name = form.name;
  row.type = form.opponentType;
  row.nationalId = form.nationalId;
  row.data = json::dump(data);
  row.cachedAt = appClock().now();
  Json columns = row.toMap();
  // Set on the map after the row was converted. Without `queued` the map stays just as toMap built
  // it.
  if (queued) columns["sync_status"] = "pending";
  sql::insert(DbManager::ensureUserDb(), QStringLiteral("opponents"), columns, sql::Conflict::Replace);
}

QCoro::Task<void> LocalOpponentsStorage::keepInDetails(QString id, AddOpponentModel form) {
  // The form's own keys; the details keep their images.
  Json sent = form.toJson();
  // Dropped before the change is built, because the loop below overwrites every key it finds in
  // the form and would replace the stored image paths with the form's.
  for (const char* image : {"nationalIdFrontImage", "nationalIdBackImage", "passportImage"}) sent.erase(image);
  // The form's JSON is captured by value, since the change may run only after a worker has decoded
  // the stored text. It merges at the top level: details {a: 1, b: 2} and a form {a: 3} give {a:
  // 3, b: 2}. A null in the form overwrites as well.
  std::function<void(Json&)> change = [sent](Json& details) {
    for (auto it = sent.begin(); it != sent.end(); ++it) details[it.key()] = it.value();
  };
  QCoro::Task<void> amending = LocalKeyValueStorage::amend(detailsCacheKey(id), std::move(change));
  co_await std::move(amending);
}

void LocalOpponentsStorage::savePendingCreate(const QString& tempId, const AddOpponentModel& form) {
  try {
    // The data field is left unset, unlike in saveFromForm, and a failure ends in the handler
    // below, so the caller is not told that the row is absent.
    OpponentCollection row;
    row.serverId = tempId;
    row.name = form.name;
    row.type = form.opponentType;
    row.nationalId = form.nationalId;
    row.cachedAt = appClock().now();
    Json columns = row.toMap();
    columns["sync_status"] = "pending";
    sql::insert(DbManager::ensureUserDb(), QStringLiteral("opponents"), columns, sql::Conflict::Replace);
  } catch (const std::exception& error) {
    consoleLine(QStringLiteral("❌ Error storing new opponent %1: %2").arg(tempId, local_store::failureText(error)));
  }
}

}  // namespace corvel
