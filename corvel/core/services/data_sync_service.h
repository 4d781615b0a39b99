#pragma once
// Keeps every local copy of one case or one client consistent when it changes, is removed or its
// details arrive, also while offline. Each cascade is one transaction: a failure rolls back all
// of its steps and is printed; none of them raises.

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "corvel/core/utils/json_kit.h"

namespace corvel {

// A local column that can name a record the outbox creates: a plain id column, or a JSON column
// whose texts may hold the id at any depth.
struct RemapColumn {
  const char* table;
  const char* column;
  bool json;
};

class DataSyncService {
 public:
  // A case's number, title and year changed; only the given values are written.
  static void syncCaseData(const QString& caseId, const std::optional<QString>& caseNumber,
                           const std::optional<QString>& caseTitle, const std::optional<QString>& year);
  // A client's name and national id changed. The entity type ("client" or "corporate_client")
  // names the kind, so that a client of the other kind with the same id keeps its rows.
  static void syncClientData(const QString& entityType, const QString& clientId, const QString& name,
                             const std::optional<QString>& nationalId);
  // A case's details arrived: merges its sessions, administrative works and reports.
  static void syncCaseSubCollections(const QString& caseId, const QList<Json>& reports, const QList<Json>& sessions,
                                     const QList<Json>& works);
  // The same on a connection of the caller's (the account worker's), callable on any thread; `now`
  // stamps the rows written, read by the caller on its own thread.
  static void syncCaseSubCollections(const QSqlDatabase& db, const QString& caseId, const QList<Json>& reports,
                                     const QList<Json>& sessions, const QList<Json>& works, const QDateTime& now);
  // A case is gone: removes it and everything that hangs on it.
  static void deleteCaseData(const QString& caseId);
  // A client is gone: removes everything that hangs on it (not its own list row).
  static void unlinkClientData(const QString& entityType, const QString& clientId);
  // The two cascades on a connection of the caller's (the account worker's), callable on any
  // thread. The caller first tells the worker's outstanding jobs what goes, on the thread that
  // owns the account, with the matching note*Removals.
  static void deleteCaseData(const QSqlDatabase& db, const QString& caseId);
  static void unlinkClientData(const QSqlDatabase& db, const QString& entityType, const QString& clientId);
  static void noteCaseRemovals(const QString& caseId);
  static void noteClientRemovals(const QString& clientId);
  // The office edited the record of `entityType` ("session", "case", "client", ...) with `id` on
  // this device: told on the thread that owns the account, before the local copies take the edit
  // and whether it was sent or queued. An answer asked for before leaves the record as the edit left
  // it in every table that holds it (the copies of its details note themselves when they are
  // amended). Under a temporary id it also holds under the server id the record gets.
  static void noteEdited(const QString& entityType, const QString& id);
  // The tables and columns that noteEdited names for a kind.
  static const std::vector<std::pair<QString, QString>>& editedPlaces(const QString& entityType);

  // The table of the kinds whose records get an optimistic local row while their create waits in
  // the outbox; nullopt for the other kinds.
  static std::optional<QString> entityTable(const QString& entityType);
  // A queued create was cancelled: its optimistic row goes (only a "tmp_" id is ever touched).
  static void dropOptimisticRow(const QString& entityType, const QString& tempId);
  // The server refused a queued create: its optimistic row stays, marked as not saved
  // (kRefusedStatus in its "sync_status"), until the office deletes it.
  static void markRefused(const QString& entityType, const QString& tempId);
  static constexpr const char* kRefusedStatus = "refused";
  // A create reached the server: the optimistic row and every local reference move from the
  // temporary id to the server id. A record deleted under its temporary id stays deleted under the
  // server id: its row goes if a list stored it under that id meanwhile, and what was removed (or
  // edited) is logged under that id for the answers still on their way (removal_log::carry). All
  // or nothing (a savepoint, so it can run inside the caller's transaction); a failure is printed,
  // never raised. The changes carried still wait under the temporary id until the caller's
  // transaction has committed and it lets them go (removal_log::release): this one does so itself.
  static void remapEntityId(const QString& entityType, const QString& tempId, const QString& serverId);
  // The same on a connection of the caller's (the account worker's), inside the caller's
  // transaction; callable on any thread. False when it failed (and was rolled back).
  static bool remapEntityId(const QSqlDatabase& db, const QString& entityType, const QString& tempId,
                            const QString& serverId);
  // The columns that remap moves for a kind, after the kind's own row. One table for every kind
  // the outbox creates, checked against the schema by the tests: a new column that can hold such
  // an id belongs here.
  static const std::vector<RemapColumn>& remapColumns(const QString& entityType);
  // The kinds that remapColumns knows.
  static const QStringList& remappedKinds();
  // Where temporary ids sit is read once and followed from remap to remap while nothing else
  // writes to the file. A caller that remaps many creates in a row (the flush) does so inside one
  // transaction of its own (it holds the file's write lock, so nothing else writes meanwhile), whose
  // bookkeeping never puts a temporary id into a remap column: the file is looked at once, at the
  // first remap, and vouched for once, when the caller says its transaction committed. Ended
  // without that, what was read is dropped: a rollback put back ids that the remaps took out.
  class OwnWrites {
   public:
    explicit OwnWrites(const QSqlDatabase& db);
    ~OwnWrites();
    OwnWrites(const OwnWrites&) = delete;
    OwnWrites& operator=(const OwnWrites&) = delete;
    void vouch();

   private:
    void end(bool vouched);
    QSqlDatabase db_;
    bool ended_ = false;
  };
  // Drops what was read; the next remap reads the file. A connection closed and opened again
  // starts its counts afresh, so a caller that vouches forgets when its run begins and ends. What
  // was read is kept per connection, and may be used from any thread.
  static void forgetTempIdLocations();

  DataSyncService() = delete;
};

}  // namespace corvel
