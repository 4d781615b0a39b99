#pragma once
// The opponents offline ("opponents"). Only the form save and the details key let a failure reach
// the caller; every other call prints it and returns its empty value.

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <optional>

#include "corvel/core/database/account_session.h"
#include "corvel/core/models/add_opponent_model.h"
#include "corvel/core/models/opponent_details_model.h"

namespace corvel {

class LocalOpponentsStorage {
 public:
  // Every row in row order; empty on a failure.
  static QList<OpponentDetailsModel> getOpponents();
  // Replaces the synced rows by the server's list; opponents created or changed offline stay.
  static void replaceFromServer(const QList<OpponentDetailsModel>& opponents);
  // The same two on the account's worker, for the whole list: the read, and the store followed by
  // the read of every row in the same transaction (nothing when the store failed).
  static QCoro::Task<QList<OpponentDetailsModel>> readOpponents();
  static QCoro::Task<std::optional<QList<OpponentDetailsModel>>> storeFromServer(SessionTicket ticket,
                                                                                 QList<OpponentDetailsModel> opponents);
  static void deleteById(const QString& id);
  static std::optional<OpponentDetailsModel> getById(const QString& id);
  // "opponent_details:<user id or anon>:<id>", the key of the opponent's stored details.
  static QString detailsCacheKey(const QString& id);
  // Stores the server's details of opponent `id` under that key, for a read begun with `ticket`:
  // unless an edit was kept in them since the read began (an older answer must not bring back
  // what the edit replaced). Raises as the key-value store does.
  // Returns what the details page shows: the details given, or the stored copy while it holds a
  // change of the office's that the answer may not know (LocalKeyValueStorage::storeRead).
  static Json saveDetails(const SessionTicket& ticket, const QString& id, const Json& details);
  // Keeps an edit as the opponent's row, marked pending when it could not reach the server
  // (`queued`). Raises on failure: the caller has already sent or queued the edit and decides what
  // to tell the user.
  static void saveFromForm(const QString& id, const AddOpponentModel& form, bool queued = true);
  // Lays an edit over the stored details, which the form opens from without an answer; nothing
  // without stored details.
  static QCoro::Task<void> keepInDetails(QString id, AddOpponentModel form);
  // The row of a create that waits in the outbox: short (no `data`), marked pending, under its
  // temporary id, so the list shows it at once with a negative id.
  static void savePendingCreate(const QString& tempId, const AddOpponentModel& form);

  LocalOpponentsStorage() = delete;
};

}  // namespace corvel
