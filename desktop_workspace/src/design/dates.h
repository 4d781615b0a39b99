#pragma once
// Arabic date labels with Western digits. QLocale("ar") would print Arabic-Indic digits and put
// direction marks into the text, so the labels are put together by hand.

#include <QDate>
#include <QString>

namespace desktop_workspace {

QString weekdayName(const QDate& date);  // "الجمعة"
QString monthLabel(const QDate& date);   // "مارس 2025"
QString fullDate(const QDate& date);     // "الجمعة، 7 مارس 2025"
QString shortDate(const QDate& date);    // "07-03-2025"
QString monthName(int month);            // "مارس"; empty outside 1..12
QString weekdayNameOf(int dayOfWeek);    // "الجمعة" for 5; Monday is 1, as QDate counts

}  // namespace desktop_workspace
