#pragma once
// One client's details kept offline, and the item models of those details: read from the server's
// loose details document with key fallbacks, written with fixed keys, and kept as rows by the
// client stores.

#include <QString>
#include <optional>

#include "corvel/core/utils/json_kit.h"

namespace corvel {

struct ClientCase {
  QString id;
  QString caseTitle;
  QString caseNumber;
  std::optional<QString> prevDate;
  std::optional<QString> nextDate;
  std::optional<QString> year;
  std::optional<QString> judge;
  std::optional<QString> chamber;
  std::optional<QString> court;
  std::optional<QString> opponent;
  std::optional<QString> opponentSubject;
  std::optional<QString> parentDegreeId;
  std::optional<QString> lawyer;
  std::optional<QString> status;
  std::optional<QString> opponentIds;
  bool canOpen = true;

  static ClientCase fromJson(const Json& json);
  Json toJson() const;
};

struct ClientSession {
  QString id;
  QString sessionTitle;
  QString caseTitle;
  QString caseNumber;
  QString judge;
  QString dateLate;
  QString dateNext;
  QString court;
  QString chamber;
  std::optional<QString> sessionDate;
  std::optional<QString> sessionTime;
  std::optional<QString> requirements;
  std::optional<QString> outcome;
  std::optional<QString> notes;

  static ClientSession fromJson(const Json& json);
  Json toJson() const;
};

struct ClientPOA {
  QString poaNumber;
  QString poaYear;
  QString type;
  QString fileReferenceLetter;
  QString authenticationOffice;
  QString poaAttribute;
  QString customAttribute;
  QString image;

  static ClientPOA fromJson(const Json& json);
  Json toJson() const;
};

struct ClientPayment {
  QString id;
  double amount = 0;
  QString date;
  QString method;
  QString description;
  QString status;

  static ClientPayment fromJson(const Json& json);
  Json toJson() const;
};

struct ClientDocument {
  QString id;
  QString title;
  QString type;
  QString category = QStringLiteral("عام");
  QString filePath;

  static ClientDocument fromJson(const Json& json);
  Json toJson() const;
};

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
