#pragma once
// Addresses of the cooperation service. Every one is the cooperation base address followed by a
// path under "/delegation/"; the builders put each inserted value in as one path segment, and give
// no path when a value cannot be one (an id below 1, a token "." or "..").

#include <QString>
#include <optional>

namespace corvel {

struct DelegationApi {
  // The whole address of a path of the cooperation service.
  static QString url(const QString& path);

  static std::optional<QString> request(qint64 id);
  static std::optional<QString> cancelRequest(qint64 id);
  static std::optional<QString> departments(qint64 courtId);
  static std::optional<QString> lawsuitPartialCourts(qint64 primaryCourtId);
  static std::optional<QString> markNotificationRead(qint64 id);
  // The server's key and token are outside text: percent-encoded whole, a "/", "?" or "#" in them
  // cannot move the request to another address, and "." or ".." give no path.
  static std::optional<QString> prosecutionInitiate(const QString& subtypeKey);
  static std::optional<QString> prosecutionVerify(const QString& token);
  static std::optional<QString> prosecutionResend(const QString& token);
  static std::optional<QString> payment(qint64 id);
  static std::optional<QString> paymentManual(qint64 id);
  static std::optional<QString> paymobInitiate(qint64 id);
  static std::optional<QString> paymobConfirm(qint64 id);

  DelegationApi() = delete;
};

}  // namespace corvel
