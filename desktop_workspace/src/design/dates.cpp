/*
 * Builds Arabic weekday and month names and the date labels made of them. The longer labels are
 * put together from the shorter ones, and an invalid date or an out-of-range number gives an empty
 * string.
 */
#include "desktop_workspace/src/design/dates.h"

#include <array>

namespace desktop_workspace {
namespace {

// Monday first, as QDate::dayOfWeek counts.
const std::array<const char*, 7> kWeekdays = {"الاثنين", "الثلاثاء", "الأربعاء", "الخميس", "الجمعة", "السبت", "الأحد"};
const std::array<const char*, 12> kMonths = {"يناير", "فبراير", "مارس",   "أبريل",  "مايو",   "يونيو",
                                             "يوليو", "أغسطس",  "سبتمبر", "أكتوبر", "نوفمبر", "ديسمبر"};

QString twoDigits(int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }

}  // namespace

QString weekdayName(const QDate& date) {
  if (!date.isValid()) return {};
  return weekdayNameOf(date.dayOfWeek());
}

QString weekdayNameOf(int dayOfWeek) {
  if (dayOfWeek < 1 || dayOfWeek > 7) return {};
  // Qt counts days from 1 and the array from 0, so Monday, 1, reads entry 0; the check above keeps
  // the index inside the array.
  return QString::fromUtf8(kWeekdays[std::size_t(dayOfWeek - 1)]);
}

QString monthName(int month) {
  if (month < 1 || month > 12) return {};
  return QString::fromUtf8(kMonths[std::size_t(month - 1)]);
}

QString monthLabel(const QDate& date) {
  if (!date.isValid()) return {};
  return monthName(date.month()) + QLatin1Char(' ') + QString::number(date.year());
}

QString fullDate(const QDate& date) {
  if (!date.isValid()) return {};
  // The day is not padded here: 1 March 2024 reads "الجمعة، 1 مارس 2024".
  return weekdayName(date) + QStringLiteral("، ") + QString::number(date.day()) + QLatin1Char(' ') + monthLabel(date);
}

QString shortDate(const QDate& date) {
  if (!date.isValid()) return {};
  // Day first, padded to two digits: 5 March 2024 becomes 05-03-2024.
  return twoDigits(date.day()) + QLatin1Char('-') + twoDigits(date.month()) + QLatin1Char('-') +
         QString::number(date.year());
}

}  // namespace desktop_workspace
