#pragma once
// The days a court circuit sits, as the server names them (English short or long names, or
// Arabic names), and the earliest day a cooperation session request may name.

#include <QDate>
#include <QDateTime>
#include <QStringList>

namespace corvel {

// An empty list means the circuit sits every day.
bool isWorkingDay(const QDate& date, const QStringList& workingDayNames);

// The Arabic names of the working days, Saturday first; empty for an empty list.
QStringList arabicWorkingDays(const QStringList& workingDayNames);

// 72 hours after local midnight at the start of the day.
QDateTime earliestSessionDate(const QDate& day);
QDateTime earliestSessionDate(const QDateTime& moment);

}  // namespace corvel
