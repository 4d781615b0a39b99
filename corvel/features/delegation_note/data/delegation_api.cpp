/*
 * Builds the addresses of the cooperation service in two steps. The builders give a path without
 * the base address, or nothing when an inserted value cannot be a path segment, and url puts the
 * configured base in front. A caller must therefore check that a path is there before passing it
 * to url.
 */
#include "corvel/features/delegation_note/data/delegation_api.h"

#include "corvel/core/config/app_config.h"
#include "corvel/core/utils/path_segment.h"

namespace corvel {

namespace {

// Common start of the paths about one request, returned by value so that callers can extend it. Id
// 7 followed by "cancel" gives "/delegation/requests/7/cancel".
ApiPath requestPath(qint64 id) { return std::move(ApiPath(u"/delegation/requests").id(id)); }

}  // namespace

// Plain joining with no separator added, so the path must bring its own leading "/".
QString DelegationApi::url(const QString& path) { return AppConfig::cooperationBaseUrl() + path; }

std::optional<QString> DelegationApi::request(qint64 id) { return requestPath(id).text(); }

std::optional<QString> DelegationApi::cancelRequest(qint64 id) { return requestPath(id).then(u"cancel").text(); }

std::optional<QString> DelegationApi::departments(qint64 courtId) {
  return ApiPath(u"/delegation/courts").id(courtId).then(u"departments").text();
}

std::optional<QString> DelegationApi::lawsuitPartialCourts(qint64 primaryCourtId) {
  return ApiPath(u"/delegation/lawsuit-courts/primary").id(primaryCourtId).then(u"partial").text();
}

std::optional<QString> DelegationApi::markNotificationRead(qint64 id) {
  return ApiPath(u"/delegation/notifications").id(id).then(u"read").text();
}

std::optional<QString> DelegationApi::prosecutionInitiate(const QString& subtypeKey) {
  // The key goes in through segment, which encodes it as one piece; the fixed words around it are
  // literals.
  return ApiPath(u"/delegation/requests/prosecution").segment(subtypeKey).then(u"initiate").text();
}

std::optional<QString> DelegationApi::prosecutionVerify(const QString& token) {
  return ApiPath(u"/delegation/requests/prosecution/otp").segment(token).then(u"verify").text();
}

std::optional<QString> DelegationApi::prosecutionResend(const QString& token) {
  return ApiPath(u"/delegation/requests/prosecution/otp").segment(token).then(u"resend").text();
}

std::optional<QString> DelegationApi::payment(qint64 id) { return requestPath(id).then(u"payment").text(); }

std::optional<QString> DelegationApi::paymentManual(qint64 id) {
  // A literal may hold several segments, as "payment/manual" does; inserted values may not.
  return requestPath(id).then(u"payment/manual").text();
}

std::optional<QString> DelegationApi::paymobInitiate(qint64 id) {
  return requestPath(id).then(u"payment/paymob/initiate").text();
}

std::optional<QString> DelegationApi::paymobConfirm(qint64 id) {
  return requestPath(id).then(u"payment/paymob/confirm").text();
}

}  // namespace corvel
