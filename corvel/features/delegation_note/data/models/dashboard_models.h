#pragma once
// What the cooperation page shows around the requests: the dashboard with the services on offer,
// the payment configuration of session requests, and the network's notifications.

#include <QList>
#include <QString>
#include <optional>

#include "corvel/core/utils/json_kit.h"
#include "corvel/features/delegation_note/data/models/payment_models.h"

namespace corvel {

struct DelegationConfigModel {
  bool sessionAllowOtherCourt = false;
  std::optional<QString> sessionWhatsappUrl;  // absent also for "" and "null"

  static DelegationConfigModel fromJson(const Json& json);
};

// A kind of public-prosecution request that the server offers; its key goes into the address.
struct ProsecutionSubtypeOption {
  QString key;
  QString label;
  bool comingSoon = false;

  static ProsecutionSubtypeOption fromJson(const Json& json);
};

struct DelegationServiceModel {
  QString type;  // the service's key ("session", "civil_lawsuit", "prosecution_request", ...)
  QString label;
  double price = 0;
  bool priceFrom = false;  // the price is a starting price
  bool comingSoon = false;
  QList<ProsecutionSubtypeOption> subtypes;
  QList<DelegationServiceModel> children;

  static DelegationServiceModel fromJson(const Json& json);
};

struct DashboardSummaryModel {
  qint64 active = 0;
  qint64 completed = 0;
  QList<DelegationServiceModel> services;
  DelegationConfigModel config;

  static DashboardSummaryModel fromJson(const Json& json);
};

struct PaymentConfigModel {
  QString mode = QStringLiteral("manual");
  ManualPaymentDetails manualDetails;

  static PaymentConfigModel fromJson(const Json& json);
};

struct DelegationNotificationModel {
  qint64 id = 0;
  QString title;
  QString body;
  QString type = QStringLiteral("general");
  std::optional<qint64> referenceId;
  std::optional<QString> referenceType;
  bool isRead = false;

  // The request this notification points to, when it points to one.
  std::optional<qint64> requestId() const;

  static DelegationNotificationModel fromJson(const Json& json);
};

}  // namespace corvel
