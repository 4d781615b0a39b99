#pragma once
// The client details bundle and the finance block that clients and cases share. The server's
// details document is loose: a section may come under several keys, as a list or as an object
// keyed by id, or not at all. The readers accept all of these and fail only on a value that an
// item model cannot take.

#include <QList>
#include <QString>
#include <optional>

#include "corvel/core/services/local_client_storage.h"
#include "corvel/core/utils/json_kit.h"
#include "desktop_workspace/src/contracts/record_keys.h"

namespace corvel {

struct ClientPhone {
  QString phone;
  QString type;
  static ClientPhone fromJson(const Json& json);
};

struct ClientAddress {
  QString type;
  QString address;
  static ClientAddress fromJson(const Json& json);
};

struct ClientInfo {
  QString name;
  QList<ClientPhone> phones;
  QList<ClientAddress> addresses;
  QString nationalId;
  QString nationality;
  QString birthDate;
  QString gender;
  QString passportNumber;
  QString job;
  QString company;
  QString status;
  std::optional<QString> notes;

  static ClientInfo fromJson(const Json& json);
};

struct ClientLastPayment {
  double amount = 0;
  QString date;
  QString method;
  static ClientLastPayment fromJson(const Json& json);
  Json toJson() const;
};

// One client's share of the fees of a case that several clients share.
struct ClientFeeBreakdown {
  qint64 clientId = 0;
  QString clientName;
  QString clientType = QStringLiteral("فرد");
  std::optional<QString> role;
  double fees = 0;
  double paid = 0;
  double pending = 0;
  static ClientFeeBreakdown fromJson(const Json& json);
  Json toJson() const;
};

struct ClientFinance {
  double totalBilled = 0;
  double totalPaid = 0;
  double pendingAmount = 0;
  std::optional<ClientLastPayment> lastPayment;
  QList<ClientPayment> payments;
  QList<ClientFeeBreakdown> clientsBreakdown;
  static ClientFinance fromJson(const Json& json);
  Json toJson() const;
};

struct ClientDetailsData {
  ClientInfo info;
  QList<ClientPOA> powerOfAttorneys;

  // Also reads and checks the sections it does not keep; any failure is written to the console
  // and raised again.
  static ClientDetailsData fromJson(const Json& json);
};

namespace client_details {
// A list section whose items must all be objects, each read by Item::fromJson.
template <typename Item>
QList<Item> section(const Json& object, desktop_workspace::RecordKeys keys) {
  QList<Item> items;
  for (const Json& item : json::safeList(desktop_workspace::firstHeld(object, keys))) {
    if (!item.is_object()) throw JsonFormatError("an item of a details section is not an object");
    items << Item::fromJson(item);
  }
  return items;
}
template <typename Item>
QList<Item> section(const Json& object, std::initializer_list<std::string_view> keys) {
  return section<Item>(object, desktop_workspace::RecordKeys(keys.begin(), keys.size()));
}
}  // namespace client_details

}  // namespace corvel
