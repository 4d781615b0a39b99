#pragma once
// The sessions offline ("sessions"). Nothing here raises: failures are printed and the call
// returns its empty value.

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <optional>

#include "corvel/core/database/account_session.h"
#include "corvel/core/utils/json_kit.h"
#include "corvel/core/models/session_model.h"

namespace corvel {

class LocalSessionStorage {
 public:
  // Replaces the synced rows by the server's list; sessions created or changed offline stay.
  // All or nothing: one item that does not read changes nothing.
  static void saveSessions(const QList<Json>& items);
  // The same for sessions already read from the server's list.
  static void saveParsedSessions(const QList<SessionModel>& sessions);
  // saveParsedSessions on the account's worker; gives the sessions stored (a session removed
  // meanwhile left out), nothing when the store failed.
  static QCoro::Task<std::optional<QList<SessionModel>>> storeServerSessions(SessionTicket ticket,
                                                                            QList<SessionModel> sessions);
  // getSessions on the account's worker.
  static QCoro::Task<std::optional<QList<SessionModel>>> readSessions();
  // In row order; nothing on a failure.
  static std::optional<QList<SessionModel>> getSessions();
  static void removeSessionFromList(const QString& id);

  LocalSessionStorage() = delete;
};

}  // namespace corvel
