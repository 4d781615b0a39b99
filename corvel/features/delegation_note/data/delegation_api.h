#pragma once
// Addresses of the cooperation service. Every one is the cooperation base address followed by a
// path under "/delegation/"; the builders put each inserted value in as one path segment.

#include <QString>

namespace corvel {

struct DelegationApi {
  // The whole address of a path of the cooperation service.
  static QString url(const QString& path);

  static QString request(qint64 id);
  static QString cancelRequest(qint64 id);
  static QString departments(qint64 courtId);
  static QString lawsuitPartialCourts(qint64 primaryCourtId);
  static QString markNotificationRead(qint64 id);
  // The server's key and token are outside text: percent-encoded whole, a "/", "?" or "#" in them
  // cannot move the request to another address.
  static QString prosecutionInitiate(const QString& subtypeKey);
  static QString prosecutionVerify(const QString& token);
  static QString prosecutionResend(const QString& token);
  static QString payment(qint64 id);
  static QString paymentManual(qint64 id);
  static QString paymobInitiate(qint64 id);
  static QString paymobConfirm(qint64 id);

  DelegationApi() = delete;
};

}  // namespace corvel
