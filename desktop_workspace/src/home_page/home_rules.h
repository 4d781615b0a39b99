#pragma once
// The home page's rules, apart from its widgets: month moves, the day list's filters and counts,
// and where an agenda entry leads.

#include <QDate>
#include <QHash>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "desktop_workspace/src/contracts/agenda.h"

namespace desktop_workspace::home {

// The first day of (year, month), the month carried across years (0 is December before).
QDate firstOfMonth(int year, int month);
// The month grid, weeks from Saturday: blank cells before day 1, and rows of seven.
int leadingBlanks(const QDate& firstOfMonth);
int calendarRows(const QDate& firstOfMonth);
// The day number of cell i (from 0), or 0 for a blank cell.
int cellDay(const QDate& firstOfMonth, int cell);
// A day cell's tooltip: the full date and, when the month has a count for it, " • c موعد".
QString cellTooltip(const QDate& date, std::optional<qint64> count);
QString monthName(int month);

// The arrangements by the width in design units: the home page side by side from 900 (the page
// inside its padding), the agenda from 660; two worksheet tiles share a row from 360.
bool homeIsWide(double units);
bool agendaSideBySide(double units);
int tilesPerRow(double units, int tiles);

// A stage date as day/month/year without padding: 5/3/2025.
QString stageDay(const QDate& date);
// The day count under the calendar: "—" until the day is loaded.
QString selectedCount(const DaySnapshot* day);

// "investigation" or "settlement" for a session whose nature names one; none otherwise.
std::optional<QString> sessionGroup(const AgendaEntry& entry);
inline const QStringList& sessionGroups() {
  static const QStringList groups = {QStringLiteral("investigation"), QStringLiteral("settlement")};
  return groups;
}
QString sessionGroupLabel(const QString& group);

struct DayFilter {
  std::optional<TaskKind> kind;
  std::optional<QString> sessionGroup;
  QString query;  // as typed
};
bool matches(const AgendaEntry& entry, const DayFilter& filter);
// Indexes into the day's entries, in stored order.
std::vector<int> filtered(const DaySnapshot& day, const DayFilter& filter);

struct ChipCounts {
  int all = 0;
  QHash<TaskKind, int> kinds;
  QHash<QString, int> groups;
};
ChipCounts chipCounts(const DaySnapshot* day);

// Which screens the account may open, by id ("cases", "tasks", ...).
using Allowed = std::function<bool(const QString& screen)>;
std::optional<QString> recordTarget(const AgendaEntry& entry, const Allowed& allowed);
std::optional<QString> nextStageTarget(const AgendaEntry& entry, const Allowed& allowed);
// What the detail dialog's go-to-work button does: a deep link, or the list screen's action id.
struct WorkTarget {
  QString value;
  bool deepLink = false;
  bool operator==(const WorkTarget&) const = default;
};
std::optional<WorkTarget> goToWork(const AgendaEntry& entry, const Allowed& allowed);

// The sentences of a work's stages, when it has them.
std::optional<QString> previousStageSentence(const AgendaEntry& entry);
std::optional<QString> nextStageSentence(const AgendaEntry& entry);

}  // namespace desktop_workspace::home
