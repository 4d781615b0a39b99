#pragma once
// The office's open changes: the outbox's updates and deletes of records, from the moment they are
// queued until the server answers them, whether they wait, back off or are on their way. The outbox
// is their one list; this keeps, for the account open now, which record each one changes and where
// that record is kept, and hands those places to the log of changes (removed_rows.h), so that every
// store leaves the record as the office left it while a change of it is open, whenever the answer
// was asked for. Once the server takes a change, the record is the server's again.
//
// A record is named "<entity type>:<id>", the id being the server's once the outbox knows it: two
// changes of one record under its temporary id and under its server id are changes of one record.
// The flush and the online writes ask here so that a record's changes reach the server in the
// order they were made.
//
// Used from the window's thread, and from the account's worker when a replayed create moves its
// rows to the server id.

#include <QHash>
#include <QSet>
#include <QString>
#include <optional>
#include <vector>

#include "corvel/core/database/removed_rows.h"
#include "corvel/core/services/outbox_service.h"
#include "corvel/core/utils/json_kit.h"

namespace corvel::open_changes {

// The id of the record a write names: the last segment of its path when that is a record id
// (digits, or a temporary id), else its body's "id" or "report_id"; empty when it names none.
QString recordIdOf(const QString& endpoint, const Json& payload);
// The record an update or a delete changes, as "<entity type>:<id>", a temporary id given as its
// server id when the outbox has one; empty for a create and for a write that names no record.
QString recordOf(const QString& entityType, const QString& op, const QString& endpoint, const Json& payload);
QString recordOf(const PendingMutation& entry);

// Where a change of the record of `entityType` with `recordId` leaves it as the office left it: its
// list's row, its details' row and stored copy, the file of the case it is filed under (`caseId`),
// and for a deleted client or case the records that go with it.
std::vector<RecordPlace> placesOf(const QString& entityType, const QString& op, const QString& recordId,
                                  const std::optional<QString>& caseId);

// A change was queued: `entry` as just written.
void queued(const PendingMutation& entry);
// The change left the outbox: taken by the server, or not (refused, or cancelled here).
void answered(qint64 entry, bool taken);
// The open account's outbox is read again: at its opening, and after a clean-up that removed
// entries without naming them.
void load();
// Every change whose entry is no longer open in the outbox's file counts as answered: taken when it
// is done or gone, refused when parked. After a flush (one that ended early did not say so), before
// an online write, and whenever work begins on the window's thread; cheap when nothing is open.
void reconcile();
// The create of `tempId` got `serverId`: changes queued under the temporary id change the record
// under its server id.
void remapped(const QString& tempId, const QString& serverId);

// Whether the record has an open change.
bool isOpen(const QString& record);
// The records of `entityType` with an open change, by id (the server's once known): "delete" when
// the latest of them is a delete, else "update".
QHash<QString, QString> openOf(const QString& entityType);
// Whether the entry's record has an open change made before it, other than those in `sent` (taken
// by the server in this flush, not yet marked done).
bool waitsBehindOlder(const PendingMutation& entry, const QSet<qint64>& sent);
// Whether the entry's record has another open change.
bool hasOtherChange(qint64 entry);
// The case a queued change of a session, work or report was filed under when it was queued.
std::optional<QString> caseOf(qint64 entry);
// Open changes known now (tests).
int count();

}  // namespace corvel::open_changes
