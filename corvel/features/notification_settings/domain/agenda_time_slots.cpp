/*
 * Builds the list of times a user can pick for the digest, turns stored values into Arabic labels,
 * and checks that a text is a quarter-hour time. Values stay in 24-hour form, and the 12-hour form
 * is only for display.
 */
#include "corvel/features/notification_settings/domain/agenda_time_slots.h"

#include <QRegularExpression>

namespace corvel {

QStringList agendaTimeSlots(const QString& current) {
  QStringList times;
  for (int hour = 0; hour < 24; ++hour) {
    for (int minute : {0, 15, 30, 45}) {
      const QString text = QStringLiteral("%1:%2").arg(hour, 2, 10, QLatin1Char('0')).arg(minute, 2, 10, QLatin1Char('0'));
      // Quarter times appear only when they are the current one: "21:15" adds an entry between
      // "21:00" and "21:30", while "21:10" adds nothing.
      if (minute == 0 || minute == 30 || text == current) times << text;
    }
  }
  return times;
}

QString agendaTimeLabel(const QString& time) {
  const QStringList parts = time.split(QLatin1Char(':'));
  if (parts.size() != 2) return time;
  bool ok = false;
  const int hour = parts[0].toInt(&ok, 10);
  if (!ok || hour < 0 || hour > 23) return time;
  // Hours 0 and 12 both show as 12: "00:30" becomes "12:30 ص" and "13:00" becomes "1:00 م".
  const int twelve = hour % 12 == 0 ? 12 : hour % 12;
  return QStringLiteral("%1:%2 %3").arg(twelve).arg(parts[1], hour < 12 ? QStringLiteral("ص") : QStringLiteral("م"));
}

QString agendaDayLabel(const QString& day) {
  return day == u"today" ? QStringLiteral("شغل النهاردة") : QStringLiteral("شغل بكرا");
}

bool isQuarterHour(const QString& text) {
  static const QRegularExpression pattern(QStringLiteral(R"(^([01]\d|2[0-3]):(00|15|30|45)$)"));
  return pattern.match(text).hasMatch();
}

}  // namespace corvel
