#include "corvel/features/delegation_note/data/delegation_api.h"

#include <QUrl>

#include "corvel/core/config/app_config.h"

namespace corvel {

namespace {

QString segment(const QString& text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); }

QString requestPath(qint64 id) { return QStringLiteral("/delegation/requests/") + QString::number(id); }

}  // namespace

QString DelegationApi::url(const QString& path) { return AppConfig::cooperationBaseUrl() + path; }

QString DelegationApi::request(qint64 id) { return requestPath(id); }

QString DelegationApi::cancelRequest(qint64 id) { return requestPath(id) + QStringLiteral("/cancel"); }

QString DelegationApi::departments(qint64 courtId) {
  return QStringLiteral("/delegation/courts/") + QString::number(courtId) + QStringLiteral("/departments");
}

QString DelegationApi::lawsuitPartialCourts(qint64 primaryCourtId) {
  return QStringLiteral("/delegation/lawsuit-courts/primary/") + QString::number(primaryCourtId) +
         QStringLiteral("/partial");
}

QString DelegationApi::markNotificationRead(qint64 id) {
  return QStringLiteral("/delegation/notifications/") + QString::number(id) + QStringLiteral("/read");
}

QString DelegationApi::prosecutionInitiate(const QString& subtypeKey) {
  return QStringLiteral("/delegation/requests/prosecution/") + segment(subtypeKey) + QStringLiteral("/initiate");
}

QString DelegationApi::prosecutionVerify(const QString& token) {
  return QStringLiteral("/delegation/requests/prosecution/otp/") + segment(token) + QStringLiteral("/verify");
}

QString DelegationApi::prosecutionResend(const QString& token) {
  return QStringLiteral("/delegation/requests/prosecution/otp/") + segment(token) + QStringLiteral("/resend");
}

QString DelegationApi::payment(qint64 id) { return requestPath(id) + QStringLiteral("/payment"); }

QString DelegationApi::paymentManual(qint64 id) { return requestPath(id) + QStringLiteral("/payment/manual"); }

QString DelegationApi::paymobInitiate(qint64 id) { return requestPath(id) + QStringLiteral("/payment/paymob/initiate"); }

QString DelegationApi::paymobConfirm(qint64 id) { return requestPath(id) + QStringLiteral("/payment/paymob/confirm"); }

}  // namespace corvel
