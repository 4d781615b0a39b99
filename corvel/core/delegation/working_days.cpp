/*
 * Matches day names against one weekday table, and works out the earliest session time from a
 * local date.
 */
#include "corvel/core/delegation/working_days.h"

#include <QSet>

namespace corvel {
namespace {

struct WeekdayNames {
  const char* shortName;
  const char* longName;
  const char16_t* arabic;
};

// Indexed by Qt's day of week - 1 (Monday first).
constexpr WeekdayNames weekdays[7] = {
    {"mon", "monday", u"الاثنين"},   {"tue", "tuesday", u"الثلاثاء"}, {"wed", "wednesday", u"الأربعاء"},
    {"thu", "thursday", u"الخميس"},  {"fri", "friday", u"الجمعة"},    {"sat", "saturday", u"السبت"},
    {"sun", "sunday", u"الأحد"},
};

// Lower-cases and trims, so " Mon " matches "mon"; the table's English names must therefore stay
// lower-case.
QSet<QString> normalizedNames(const QStringList& names) {
  QSet<QString> set;
  for (const QString& name : names) set.insert(name.toLower().trimmed());
  return set;
}

bool acceptsWeekday(const QSet<QString>& names, int dayOfWeek) {
  const WeekdayNames& day = weekdays[dayOfWeek - 1];
  return names.contains(QLatin1String(day.shortName)) || names.contains(QLatin1String(day.longName)) ||
         names.contains(QString::fromUtf16(day.arabic));
}

}  // namespace

bool isWorkingDay(const QDate& date, const QStringList& workingDayNames) {
  if (workingDayNames.isEmpty()) return true;
  // Must precede the lookup: an invalid date has day of week 0, which would index weekdays[-1].
  if (!date.isValid()) return false;
  return acceptsWeekday(normalizedNames(workingDayNames), date.dayOfWeek());
}

QStringList arabicWorkingDays(const QStringList& workingDayNames) {
  if (workingDayNames.isEmpty()) return {};
  const QSet<QString> names = normalizedNames(workingDayNames);
  QStringList arabic;
  // Walking the week instead of the input fixes the order and drops duplicates and unknown names:
  // "mon", "sat", "Monday" give Saturday, then Monday.
  for (int dayOfWeek : {6, 7, 1, 2, 3, 4, 5}) {
    if (acceptsWeekday(names, dayOfWeek)) arabic.append(QString::fromUtf16(weekdays[dayOfWeek - 1].arabic));
  }
  return arabic;
}

QDateTime earliestSessionDate(const QDate& day) {
  constexpr qint64 threeDaysMs = qint64(3) * 24 * 60 * 60 * 1000;
  // Adds elapsed time, so a clock change within the 72 hours moves the result off local midnight.
  return day.startOfDay().addMSecs(threeDaysMs);
}

// Converts to local time before taking the date, since a UTC moment late in the evening may
// already be the next day locally.
QDateTime earliestSessionDate(const QDateTime& moment) { return earliestSessionDate(moment.toLocalTime().date()); }

}  // namespace corvel
