/*
 * Keeps the server's sessions in a local table through one shared adapter, with direct calls and
 * with coroutines that await the adapter's worker calls. Both direct saves end in the same
 * replacement of the synced rows; one of them first turns JSON items into models. Reads return an
 * optional, so a failed read differs from an empty table. Failures are printed here, except that
 * an ended session leaves storeServerSessions as an exception.
 */
#include "corvel/core/services/local_session_storage.h"

#include "corvel/core/services/local_store_kit.h"
#include "corvel/core/utils/console.h"
#include "corvel/core/repositories/session_repository.h"

namespace corvel {

namespace {
// One adapter, built on first use and shared by every method of the class.
SessionRepository& sessionsTable() {
  static SessionRepository adapter;
  return adapter;
}
}  // namespace

void LocalSessionStorage::saveSessions(const QList<Json>& items) {
  try {
    QList<SessionModel> sessions;
    sessions.reserve(items.size());
    // The whole list is converted before the table is touched. If the second of three items is an
    // array, requireObject throws "session is not an object but array", the replacement below is
    // never called and the old rows stay.
    for (const Json& item : items) sessions << SessionModel::fromJson(local_store::requireObject(item, "session"));
    sessionsTable().replaceAllFromServer(sessions);
    consoleLine(QStringLiteral("✅ Stored %1 sessions").arg(sessions.size()));
  } catch (const std::exception& error) {
    consoleLine(QStringLiteral("❌ Error storing the sessions: %1").arg(local_store::failureText(error)));
  }
}

void LocalSessionStorage::saveParsedSessions(const QList<SessionModel>& sessions) {
  try {
    sessionsTable().replaceAllFromServer(sessions);
    consoleLine(QStringLiteral("✅ Stored %1 sessions").arg(sessions.size()));
  } catch (const std::exception& error) {
    consoleLine(QStringLiteral("❌ Error storing the sessions: %1").arg(local_store::failureText(error)));
  }
}

QCoro::Task<std::optional<QList<SessionModel>>> LocalSessionStorage::storeServerSessions(SessionTicket ticket,
                                                                                         QList<SessionModel> sessions) {
  try {
    QCoro::Task<QList<SessionModel>> storing = sessionsTable().replaceAllFromServerOnWorker(ticket, std::move(sessions));
    QList<SessionModel> stored = co_await std::move(storing);
    // Counts the list that came back from the store, since the one passed in has been moved away
    // and may have had a different length.
    consoleLine(QStringLiteral("✅ Stored %1 sessions").arg(stored.size()));
    co_return stored;
  } catch (const SessionEnded&) {
    // The caller must be ready for this exception; the other failures caught here end as nullopt.
    throw;
  } catch (const std::exception& error) {
    consoleLine(QStringLiteral("❌ Error storing the sessions: %1").arg(local_store::failureText(error)));
  }
  co_return std::nullopt;
}

QCoro::Task<std::optional<QList<SessionModel>>> LocalSessionStorage::readSessions() {
  try {
    co_return co_await sessionsTable().getAllOnWorker();
  } catch (const std::exception& error) {
    consoleLine(QStringLiteral("❌ Error reading the sessions: %1").arg(local_store::failureText(error)));
  }
  co_return std::nullopt;
}

std::optional<QList<SessionModel>> LocalSessionStorage::getSessions() {
  try {
    // An empty table gives an engaged optional with an empty list, so callers can tell "no
    // sessions" from "could not read".
    return sessionsTable().getAll();
  } catch (const std::exception& error) {
    consoleLine(QStringLiteral("❌ Error reading the sessions: %1").arg(local_store::failureText(error)));
    return std::nullopt;
  }
}

void LocalSessionStorage::removeSessionFromList(const QString& id) {
  try {
    // The adapter's result only picks the message: a session that is not stored locally is
    // reported but is no failure.
    consoleLine(sessionsTable().deleteByServerId(id) ? QStringLiteral("✅ Removed session %1").arg(id)
                                                     : QStringLiteral("⚠️ No local session %1 to remove").arg(id));
  } catch (const std::exception& error) {
    consoleLine(QStringLiteral("❌ Error removing session %1: %2").arg(id, local_store::failureText(error)));
  }
}

}  // namespace corvel
