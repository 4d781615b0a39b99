#pragma once
// Paying a cooperation request: what the server says about the payment, the online payment
// page's address, the manual-transfer accounts and the proof of a manual transfer.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "corvel/core/utils/json_kit.h"

namespace corvel {

struct PaymentInfoModel {
  double amount = 0;
  QStringList manualMethods;  // method keys, in the server's order
  bool paymobAvailable = false;
  bool manualAvailable = false;

  static PaymentInfoModel fromJson(const Json& json);
};

struct PaymobInitiateResult {
  QString iframeUrl;

  static PaymobInitiateResult fromJson(const Json& json);
};

struct ManualPaymentAccount {
  QString method;  // a method key such as "vodafone_cash"
  QString value;   // the number or address the money is sent to
};

struct ManualPaymentDetails {
  std::optional<QString> accountHolder;
  std::optional<QString> instructions;
  QList<ManualPaymentAccount> accounts;

  static ManualPaymentDetails fromJson(const Json& json);
};

// The proof of a manual transfer as the payment dialog sends it.
struct ManualProofPayload {
  QString method;
  QStringList receiptImages;  // local paths, in the order picked
  QString senderPhone;        // trimmed; may be empty
  QString transactionRef;     // trimmed; may be empty
};

// The Arabic label of each manual method key.
const QHash<QString, QString>& manualPaymentMethodLabels();
// The label of a method key; a key outside the table is shown as it is.
QString manualPaymentMethodLabel(const QString& key);

}  // namespace corvel
