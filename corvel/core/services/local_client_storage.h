#pragma once
// One client's details kept offline.

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <optional>

#include "corvel/core/database/account_session.h"
#include "corvel/core/models/client_detail_items.h"
#include "corvel/core/utils/json_kit.h"

namespace corvel {

// A client's details in the account database: a small document per client (information and
// finance totals) in "client_details", and the lists spread into "cases", "sessions",
// "client_documents", "client_payments" and "client_poas", from which a read puts the details
// back together. The user key is the signed-in user's id in decimal, or "anonymous".
// Nothing here raises: failures are printed and the call returns its empty value.
class LocalClientStorage {
 public:
  // The server's loosely keyed details answer in one shape: "data" keeps every key it had and
  // always holds "cases", "sesstion", "document", "poa" (lists), "finance" (an object),
  // "administrative_orders" and "court_officer_reports" (lists). Pure.
  static Json normalizeServerResponse(const Json& answer);

  // Spreads the lists of a normalised answer into their tables, then stores the document.
  static void saveClientDetails(const QString& userKey, const QString& clientId, const Json& answer);
  // {"success": true, "data": {...}} rebuilt from the document and the five tables, also for a
  // client never saved; nothing only on a failure.
  static std::optional<Json> getClientDetails(const QString& userKey, const QString& clientId);
  // Removes the document only; the client's rows in the five tables stay.
  static void removeClientDetails(const QString& userKey, const QString& clientId);

  // The save and the read on a connection of the caller's (the account worker's), callable on any
  // thread; `now` stamps the rows, read by the caller on its own thread.
  static void saveClientDetails(const QSqlDatabase& db, const QString& userKey, const QString& clientId,
                                const Json& answer, const QDateTime& now);
  static std::optional<Json> getClientDetails(const QSqlDatabase& db, const QString& userKey, const QString& clientId);
  // The two as jobs on the account's worker, behind its other writes, so a screen that opens a
  // client never waits for the file's lock. A refused job (the account closed) is printed like any
  // other failure: the store saves nothing and the read gives nothing. The store is for the
  // session of `ticket`, taken before the request whose answer it keeps: once that session has
  // ended it saves nothing (printed as a refused store); a load checks its ticket afterwards.
  static QCoro::Task<void> storeClientDetails(SessionTicket ticket, QString userKey, QString clientId, Json answer);
  static QCoro::Task<std::optional<Json>> readClientDetails(QString userKey, QString clientId);

  LocalClientStorage() = delete;
};

}  // namespace corvel
