#pragma once
// The court circuits of the judicial distribution, kept in the global database (the same list for
// every office) and in step with the server: the first sync fetches the whole list, every later one
// only what changed after the newest stored update time, with the server's deletions. A circuit's
// details are asked for when the user opens it.
//
// The reads and the sync never raise: they print one console line and fall back (an empty list,
// no answer, the stored list). Database steps run synchronously; only the requests are awaited.

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <optional>

#include "corvel/core/models/judicial_distribution_model.h"

namespace corvel {

// A details answer the server refused, or one that holds no details: its message, else
// "Failed to load details".
class JudicialDetailsFailure : public TracedError {
 public:
  using TracedError::TracedError;
};

class JudicialDistributionsRepository {
 public:
  // Every stored circuit in the table's own order; an empty list on any error.
  QList<JudicialDistributionModel> getCachedJudicialDistributions() const;
  // The greatest stored update time as stored; none for an empty table. Raises when the global
  // database is not open.
  std::optional<QString> getLatestUpdatedAt() const;
  // The server's changes since the given time (everything without one); none on any failure or
  // when the answer is not an object.
  QCoro::Task<std::optional<JudicialDistributionSyncResponse>> syncJudicialDistributions(
      std::optional<QString> since) const;
  // Syncs and answers the list; the stored list whenever the sync cannot be applied.
  QCoro::Task<QList<JudicialDistributionModel>> getJudicialDistributions() const;
  // Writes an accepted answer to the table in one transaction and answers the resulting list:
  // a full fetch replaces the table, an incremental answer deletes and merges into `stored`.
  // Raises when the batch fails; the table is then as it was.
  QList<JudicialDistributionModel> applySync(const JudicialDistributionSyncResponse& response, bool fullFetch,
                                             QList<JudicialDistributionModel> stored) const;

  // One circuit's details from the server, stored as they arrive. A 404 removes the circuit and
  // raises JudicialDistributionNotFound; other request failures pass unchanged (ApiException); an
  // answer without details raises JudicialDetailsFailure.
  QCoro::Task<JudicialDistributionDetailsModel> fetchDetails(qint64 id) const;
  // Deletes the circuit's rows from both tables. Raises when the global database is not open.
  void removeDistribution(qint64 id) const;

  // Stored circuits overlaid by incoming ones with the same id, the greatest update time first.
  static QList<JudicialDistributionModel> mergeById(const QList<JudicialDistributionModel>& stored,
                                                    const QList<JudicialDistributionModel>& incoming);
};

}  // namespace corvel
