/*
 * Builds the dashboard, payment configuration and notification values from server JSON. The
 * summary drives the nested readers: its services build their subtypes and child services, and the
 * configuration is read last. Tolerance differs by section: a "config" of the wrong kind raises
 * JsonFormatError, while "manual_details" of the wrong kind is ignored. A notification keeps its
 * reference as sent, and requestId() decides later whether it leads to a request.
 */
#include "corvel/features/delegation_note/data/models/dashboard_models.h"

#include "corvel/features/delegation_note/data/delegation_frame.h"

namespace corvel {

namespace read = delegation::read;

DelegationConfigModel DelegationConfigModel::fromJson(const Json& json) {
  DelegationConfigModel config;
  config.sessionAllowOtherCourt = read::flag(json, "session_allow_other_court");
  config.sessionWhatsappUrl = read::optText(json, "session_whatsapp_url");
  // An empty address or the literal text "null" counts as no address, so callers need to test only
  // the optional.
  if (config.sessionWhatsappUrl && (config.sessionWhatsappUrl->isEmpty() || *config.sessionWhatsappUrl == QLatin1String("null")))
    config.sessionWhatsappUrl.reset();
  return config;
}

ProsecutionSubtypeOption ProsecutionSubtypeOption::fromJson(const Json& json) {
  return ProsecutionSubtypeOption{read::text(json, "key"), read::text(json, "label"), read::flag(json, "coming_soon")};
}

DelegationServiceModel DelegationServiceModel::fromJson(const Json& json) {
  DelegationServiceModel service;
  service.type = read::text(json, "type");
  service.label = read::text(json, "label");
  // A missing or unreadable price becomes 0, so 0 does not prove that the service is free.
  service.price = read::price(json, "price");
  service.priceFrom = read::flag(json, "price_from");
  service.comingSoon = read::flag(json, "coming_soon");
  service.subtypes = read::objects<ProsecutionSubtypeOption>(json, "subtypes", ProsecutionSubtypeOption::fromJson);
  // The reader passes itself on, so the nesting follows the JSON to the depth the server sends.
  service.children = read::objects<DelegationServiceModel>(json, "children", DelegationServiceModel::fromJson);
  return service;
}

DashboardSummaryModel DashboardSummaryModel::fromJson(const Json& json) {
  DashboardSummaryModel summary;
  summary.active = read::wholeNumber(json, "active");
  summary.completed = read::wholeNumber(json, "completed");
  summary.services = read::objects<DelegationServiceModel>(json, "services", DelegationServiceModel::fromJson);
  const Json* config = json::find(json, "config");
  // A missing or null config is read from an empty object, which gives the defaults: no other
  // court and no address.
  summary.config = DelegationConfigModel::fromJson(config && !config->is_null() ? read::asObject(*config, "config")
                                                                                : Json::object());
  return summary;
}

PaymentConfigModel PaymentConfigModel::fromJson(const Json& json) {
  PaymentConfigModel config;
  config.mode = read::text(json, "mode", QStringLiteral("manual"));
  // Without a details object the struct defaults stand; inside one, an "accounts" value that is
  // not a list still raises JsonFormatError.
  if (const Json* details = json::find(json, "manual_details"); details && details->is_object())
    config.manualDetails = ManualPaymentDetails::fromJson(*details);
  return config;
}

std::optional<qint64> DelegationNotificationModel::requestId() const {
  // Both parts must agree: type "service_request" with id 42 gives 42, while id 0, a negative id
  // or another type gives none.
  if (referenceType == QLatin1String("service_request") && referenceId && *referenceId > 0) return referenceId;
  return std::nullopt;
}

DelegationNotificationModel DelegationNotificationModel::fromJson(const Json& json) {
  DelegationNotificationModel notification;
  notification.id = read::wholeNumber(json, "id");
  notification.title = read::text(json, "title");
  notification.body = read::text(json, "body");
  notification.type = read::text(json, "type", QStringLiteral("general"));
  notification.referenceId = read::optWholeNumber(json, "reference_id");
  notification.referenceType = read::optText(json, "reference_type");
  // This key alone also takes the number 1 for read.
  const Json* isRead = json::find(json, "is_read");
  // The is_boolean test comes first because get<bool> throws on other kinds. The number 1.0 also
  // equals 1; the text "1" leaves the notification unread.
  notification.isRead = isRead && ((isRead->is_boolean() && isRead->get<bool>()) || (isRead->is_number() && *isRead == 1));
  return notification;
}

}  // namespace corvel
