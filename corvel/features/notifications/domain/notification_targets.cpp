/*
 * Turns a notification's data into places to go: the action picks a workspace route, a url
 * parameter becomes an outside link, and the action also decides whether the notification counts
 * as office. The public functions are separate lookups without shared state, so they may be called
 * in any order. An unknown action gives no route, which leaves the caller free to try the link.
 */
#include "corvel/features/notifications/domain/notification_targets.h"

#include <array>

#include "corvel/core/utils/external_links.h"

namespace corvel {

namespace {

// A server text goes into a route only as a plain number: "#", "@" or blanks in it would address
// another record or tab than the one the notification names.
bool isDecimalId(const QString& id) {
  // The loop would let an empty text through as a number.
  if (id.isEmpty()) return false;
  for (const QChar c : id) {
    // QChar::isDigit would also accept Arabic-Indic digits, so the range is compared directly.
    if (c < u'0' || c > u'9') return false;
  }
  return true;
}

QString withTextId(const QString& screen, const QString& id) {
  // "42" gives "cases#42"; "0", "" and "4 2" give plain "cases", so the screen still opens without
  // a record.
  if (id == QLatin1String("0") || !isDecimalId(id)) return screen;
  return screen + QLatin1Char('#') + id;
}

QString withNumberId(const QString& screen, qint64 id) {
  if (id == 0) return screen;
  return screen + QLatin1Char('#') + QString::number(id);
}

// Having a route does not make an action office: judicial_distribution and news_details are routed
// below but are absent here.
constexpr std::array<QStringView, 9> kOfficeActions = {
    u"case_details",    u"job_details",      u"session_details", u"client_details", u"opponent_details",
    u"administrative_work_details", u"reminder_details", u"work_sheet",      u"worksheet_prepare",
};

}  // namespace

std::optional<QString> notificationTarget(const NotificationDataEntity& data) {
  const QString& action = data.action;
  if (action == u"case_details" || action == u"job_details") return withTextId(QStringLiteral("cases"), data.caseId());
  if (action == u"session_details") return withTextId(QStringLiteral("sessions"), data.sessionId());
  if (action == u"client_details") return withTextId(QStringLiteral("clients"), data.clientId());
  if (action == u"opponent_details") return withNumberId(QStringLiteral("opponents"), data.opponentId());
  if (action == u"administrative_work_details") return withNumberId(QStringLiteral("tasks"), data.workId());
  if (action == u"reminder_details") return QStringLiteral("reminders");
  if (action == u"work_sheet") return QStringLiteral("worksheet");
  if (action == u"worksheet_prepare") return QStringLiteral("worksheetSetup");
  if (action == u"judicial_distribution") return QStringLiteral("judicial");
  if (action == u"news_details") return QStringLiteral("news");
  return std::nullopt;
}

bool isOfficeNotification(const NotificationDataEntity& data) {
  for (QStringView action : kOfficeActions) {
    if (data.action == action) return true;
  }
  return false;
}

std::optional<QUrl> notificationLink(const NotificationDataEntity& data) {
  std::optional<QString> raw = data.getStringParam("pdf_url");
  // "url" is read only when "pdf_url" is absent; a "pdf_url" refused below does not fall back to
  // it.
  if (!raw) raw = data.getStringParam("url");
  if (!raw) return std::nullopt;
  const QUrl url(raw->trimmed(), QUrl::StrictMode);
  // The same rule as every other outside link: an http address would not be opened anyway.
  if (!isOpenableExternalLink(url)) return std::nullopt;
  return url;
}

}  // namespace corvel
