/*
 * Keeps the circuit tables in step with the server and loads single circuits on demand.
 * getJudicialDistributions looks up the newest stored update time, which decides between a full
 * fetch and an incremental sync, awaits the answer and lets applySync write it. fetchDetails works
 * apart from that path: it stores the details it receives, or removes the circuit when the server
 * no longer knows it. Both paths meet only in the database, as the class has no data members.
 */
#include "corvel/features/judicial_distributions/data/repositories/judicial_distributions_repository.h"

#include <QHash>
#include <algorithm>
#include <map>

#include "corvel/core/database/db_manager.h"
#include "corvel/core/database/models/mappers/judicial_mappers.h"
#include "corvel/core/database/sql.h"
#include "corvel/core/network/api_exception.h"
#include "corvel/core/network/failure_messages.h"
#include "corvel/core/utils/api_helper.h"
#include "corvel/core/utils/clock.h"
#include "corvel/core/utils/console.h"

namespace corvel {

namespace {

// The SELECT statements below spell this name out as well, so both have to change together.
const QString kCircuitsTable = QStringLiteral("judicial_distributions");
const QString kDetailsTable = QStringLiteral("judicial_distribution_details");

// To be called from a catch block only, since it describes the exception being handled.
QString circuitErrorText() { return describe(std::current_exception()).message; }

// A full fetch inserts plainly into a unique server id, so one id twice would fail the whole batch
// and every later sync would fetch in full and fail again: the answer's last entry of an id is kept,
// at the place where the id first stood.
QList<JudicialDistributionModel> oneCircuitPerId(const QList<JudicialDistributionModel>& circuits) {
  QList<JudicialDistributionModel> kept;
  kept.reserve(circuits.size());
  // Maps an id to its index in `kept`. Entries are never removed from that list, so the indexes
  // stay valid.
  QHash<qint64, qsizetype> placeOf;
  placeOf.reserve(circuits.size());
  for (const auto& circuit : circuits) {
    auto found = placeOf.constFind(circuit.id);
    if (found == placeOf.constEnd()) {
      // The size is read before the append and is therefore the index the circuit is about to
      // take.
      placeOf.insert(circuit.id, kept.size());
      kept << circuit;
      continue;
    }
    consoleLine(QStringLiteral("⚠️ JudicialDistributions: The answer lists id %1 more than once; its last entry is kept")
                    .arg(circuit.id));
    // Example: ids 5, 7, 5 put 5 at index 0 and 7 at index 1; the third entry then overwrites
    // index 0, giving the newer 5 followed by 7.
    kept[*found] = circuit;
  }
  return kept;
}

}  // namespace

QList<JudicialDistributionModel> JudicialDistributionsRepository::getCachedJudicialDistributions() const {
  try {
    const auto rows = sql::select(DbManager::globalDb(), QStringLiteral("SELECT * FROM judicial_distributions"));
    QList<JudicialDistributionModel> circuits;
    circuits.reserve(qsizetype(rows.size()));
    // A single row that fails to map discards the rows already read, as the handler answers an
    // empty list.
    for (const Json& row : rows)
      circuits << JudicialDistributionCollectionMapper::toModel(JudicialDistributionCollection::fromMap(row));
    return circuits;
  } catch (...) {
    consoleLine(QStringLiteral("❌ JudicialDistributions: Error reading cache: ") + circuitErrorText());
    return {};
  }
}

std::optional<QString> JudicialDistributionsRepository::getLatestUpdatedAt() const {
  const auto rows =
      sql::select(DbManager::globalDb(), QStringLiteral("SELECT MAX(updated_at) as latest FROM judicial_distributions"));
  if (rows.empty()) return std::nullopt;
  const Json* latest = json::find(rows.front(), "latest");
  // An empty table still yields one row, with a null maximum; this null is what later selects the
  // full fetch.
  if (!latest || latest->is_null()) return std::nullopt;
  return json::textForm(*latest);
}

QCoro::Task<std::optional<JudicialDistributionSyncResponse>> JudicialDistributionsRepository::syncJudicialDistributions(
    std::optional<QString> since) const {
  try {
    ApiOptions options;
    if (since) options = ApiOptions().withQuery(Json{{"last_updated_at", json::toStd(*since)}});
    const Json answer = co_await ApiHelper::get(QStringLiteral("/judicial-distributions"), std::move(options));
    // An answer of another shape is treated like a failed request, so the caller falls back to the
    // stored rows.
    if (!answer.is_object()) co_return std::nullopt;
    co_return JudicialDistributionSyncResponse::fromJson(answer);
  } catch (...) {
    consoleLine(QStringLiteral("❌ JudicialDistributions: Sync request failed: ") + circuitErrorText());
    // The list refused to the account is no failure to hide behind the stored rows.
    if (refusedToAccount(std::current_exception())) throw;
  }
  co_return std::nullopt;
}

QCoro::Task<QList<JudicialDistributionModel>> JudicialDistributionsRepository::getJudicialDistributions() const {
  try {
    QList<JudicialDistributionModel> stored = getCachedJudicialDistributions();
    const std::optional<QString> latest = getLatestUpdatedAt();
    // Fixed before the request and passed on to applySync, so that the answer is written in the
    // same mode in which it was asked for.
    const bool fullFetch = !latest.has_value();
    consoleLine(QStringLiteral("🏛️ JudicialDistributions: Syncing, Mode: ") +
                (fullFetch ? QStringLiteral("FULL FETCH") : QStringLiteral("INCREMENTAL SYNC")) +
                QStringLiteral(", Last update: ") + latest.value_or(QStringLiteral("never")));
    const std::optional<JudicialDistributionSyncResponse> response = co_await syncJudicialDistributions(latest);
    // Covers both a failed request and an answer whose status is not set; the table stays
    // untouched in either case.
    if (!response || !response->status) co_return stored;
    QList<JudicialDistributionModel> result = applySync(*response, fullFetch, std::move(stored));
    consoleLine(QStringLiteral("🏛️ JudicialDistributions: Sync process finished successfully"));
    co_return result;
  } catch (...) {
    consoleLine(QStringLiteral("❌ JudicialDistributions: Sync failed: ") + circuitErrorText());
    // A refusal already rethrown by the sync request passes through here again; without this line
    // it would end in the stored list below.
    if (refusedToAccount(std::current_exception())) throw;
  }
  // `stored` is out of scope here and may have been moved from, so the fallback reads the table
  // once more.
  co_return getCachedJudicialDistributions();
}

QList<JudicialDistributionModel> JudicialDistributionsRepository::applySync(
    const JudicialDistributionSyncResponse& response, bool fullFetch, QList<JudicialDistributionModel> stored) const {
  const QSqlDatabase db = DbManager::globalDb();
  // The local time of the write, as every row record stores it.
  const QString cachedAt = iso::local(appClock().now());
  // The full answer is the whole truth: neither `stored` nor the answer's deletions are looked at
  // in this branch.
  if (fullFetch) {
    QList<JudicialDistributionModel> circuits = oneCircuitPerId(response.data);
    sql::Transaction batch(db);
    // Clearing the table belongs to the same transaction as the inserts. Outside it, a failing
    // insert would leave the table empty instead of bringing the old rows back.
    sql::remove(db, kCircuitsTable, QString());
    // One statement serves all rows. The columns come from writtenColumns() and the values from
    // toWrittenValues(), so the two have to change together.
    sql::InsertStatement insert(db, kCircuitsTable, JudicialDistributionCollection::writtenColumns());
    for (const auto& circuit : circuits) insert.run(JudicialDistributionMapper::toWrittenValues(circuit, cachedAt));
    batch.commit();
    consoleLine(QStringLiteral("🏛️ JudicialDistributions: Full fetch saved %1 items").arg(circuits.size()));
    // Returned in the server's order; only the merge in the incremental branch sorts.
    return circuits;
  }

  sql::Transaction batch(db);
  // Deleting first means that a circuit listed both as deleted and as changed stays, with its new
  // values. The table and the in-memory list are changed together so that they agree afterwards.
  for (qint64 id : response.deleted) {
    sql::remove(db, kCircuitsTable, QStringLiteral("server_id = ?"), {id});
    stored.removeIf([id](const JudicialDistributionModel& circuit) { return circuit.id == id; });
  }
  QList<JudicialDistributionModel> result;
  if (response.data.isEmpty()) {
    result = std::move(stored);
  } else {
    result = mergeById(stored, response.data);
    // Changed circuits are often stored already, so this insert replaces on conflict, unlike the
    // one of the full fetch. That also lets an id occur twice in the answer, the last entry
    // winning as it does in mergeById.
    sql::InsertStatement insert(db, kCircuitsTable, JudicialDistributionCollection::writtenColumns(),
                                sql::Conflict::Replace);
    for (const auto& circuit : response.data) insert.run(JudicialDistributionMapper::toWrittenValues(circuit, cachedAt));
  }
  batch.commit();
  return result;
}

// There is no fallback to stored details: the caller gets the server's details or an exception.
QCoro::Task<JudicialDistributionDetailsModel> JudicialDistributionsRepository::fetchDetails(qint64 id) const {
  Json answer;
  bool gone = false;
  try {
    ApiOptions options = ApiOptions().withQuery(Json{{"id", std::to_string(id)}});
    answer = co_await ApiHelper::get(QStringLiteral("/judicial-distributions/details"), std::move(options));
  } catch (const ApiException& e) {
    // Only a 404 means that the circuit is gone. Any other status is rethrown and leaves the
    // stored rows alone, so a passing server error does not delete a circuit.
    if (e.statusCode() != 404) throw;
    gone = true;
  }
  // Runs after the handler has ended. The rows are removed before the exception is raised, so a
  // caller that reloads the saved list on JudicialDistributionNotFound no longer finds the
  // circuit.
  if (gone) {
    removeDistribution(id);
    throw JudicialDistributionNotFound(id);
  }
  const Json* status = json::find(answer, "status");
  const Json* data = json::find(answer, "data");
  // Details are accepted only with a status equal to true and data that is neither missing nor
  // null; everything else falls through to the server's message.
  if (status && *status == Json(true) && data && !data->is_null()) {
    if (!data->is_object()) throw JudicialDetailsFailure(QStringLiteral("Failed to load details"));
    JudicialDistributionDetailsModel details = JudicialDistributionDetailsModel::fromJson(*data);
    // Opening the same circuit again replaces its details row. The write comes before the return
    // and is not guarded, so an error in it reaches the caller in place of the details.
    sql::insert(DbManager::globalDb(), kDetailsTable, JudicialDistributionDetailsMapper::toCollection(details).toMap(),
                sql::Conflict::Replace);
    co_return details;
  }
  const Json* message = json::find(answer, "message");
  if (message && !message->is_null()) throw JudicialDetailsFailure(json::textForm(*message));
  throw JudicialDetailsFailure(QStringLiteral("Failed to load details"));
}

// Clears the details along with the list row, so that no details stay behind for a circuit the
// server has dropped.
void JudicialDistributionsRepository::removeDistribution(qint64 id) const {
  const QSqlDatabase db = DbManager::globalDb();
  sql::remove(db, kCircuitsTable, QStringLiteral("server_id = ?"), {id});
  sql::remove(db, kDetailsTable, QStringLiteral("server_id = ?"), {id});
}

// Example: stored 4 (2024-05-01) and 9 (2024-05-03) with incoming 4 (2024-05-07) give the new 4,
// then 9.
QList<JudicialDistributionModel> JudicialDistributionsRepository::mergeById(
    const QList<JudicialDistributionModel>& stored, const QList<JudicialDistributionModel>& incoming) {
  std::map<qint64, JudicialDistributionModel> byId;
  for (const auto& circuit : stored) byId.insert_or_assign(circuit.id, circuit);
  // Runs second so that an incoming circuit overwrites the stored one with the same id.
  for (const auto& circuit : incoming) byId.insert_or_assign(circuit.id, circuit);
  QList<JudicialDistributionModel> merged;
  merged.reserve(qsizetype(byId.size()));
  for (auto& [id, circuit] : byId) merged << std::move(circuit);
  // Equal update times keep the ascending id order of the map, because the sort is stable. The
  // texts are compared character by character, so the order follows time only while all of them
  // use one format.
  std::stable_sort(merged.begin(), merged.end(), [](const auto& a, const auto& b) {
    return QString::compare(a.updatedAt, b.updatedAt, Qt::CaseSensitive) > 0;
  });
  return merged;
}

}  // namespace corvel
