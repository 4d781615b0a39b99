#pragma once
// One client's details kept offline.

#include <QString>
#include <optional>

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

  LocalClientStorage() = delete;
};

}  // namespace corvel
