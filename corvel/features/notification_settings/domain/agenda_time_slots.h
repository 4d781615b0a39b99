#pragma once
// The time choices of the daily work digest and their labels.

#include <QString>
#include <QStringList>

namespace corvel {

// The 48 half-hour times, plus the current time in its place when it is a quarter past or to.
QStringList agendaTimeSlots(const QString& current);
// "21:00" as "9:00 م"; a text that is not hour:minute with an hour 0 to 23 is returned unchanged.
QString agendaTimeLabel(const QString& time);
// "شغل النهاردة" for "today", "شغل بكرا" for anything else.
QString agendaDayLabel(const QString& day);
bool isQuarterHour(const QString& text);

}  // namespace corvel
