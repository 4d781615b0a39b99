/*
 * Pure rules behind the home page and agenda: month grid arithmetic, day filtering and counting,
 * navigation targets and layout thresholds. They keep no state, so each answer depends on the
 * arguments alone. Filtering and chip counts both classify sessions through `sessionGroup`, while
 * links try an entry's case first and consult the caller's `Allowed` before naming a screen.
 */
#include "desktop_workspace/src/home_page/home_rules.h"

#include "desktop_workspace/src/design/dates.h"

namespace desktop_workspace::home {

// Accepts months outside 1 to 12, so callers can add a delta without wrapping it. Month 13 carries
// 1 and gives January of the next year; month 0 carries -1 and gives December of the previous one.
QDate firstOfMonth(int year, int month) {
  const int zeroBased = month - 1;
  // Integer division truncates toward zero, so the negative side is rounded away from zero by
  // hand: month 0 must carry -1, not 0.
  const int carry = zeroBased >= 0 ? zeroBased / 12 : -((11 - zeroBased) / 12);
  return QDate(year + carry, zeroBased - carry * 12 + 1, 1);
}

// Weeks start on Saturday: Qt numbers it 6, giving 0 blanks, while Sunday (7) gives 1 and Friday
// (5) gives 6.
int leadingBlanks(const QDate& firstOfMonth) { return (firstOfMonth.dayOfWeek() + 1) % 7; }

// Adding 6 rounds up to whole weeks: 31 days starting on Friday give (6 + 31 + 6) / 7 = 6 rows.
int calendarRows(const QDate& firstOfMonth) {
  return (leadingBlanks(firstOfMonth) + firstOfMonth.daysInMonth() + 6) / 7;
}

// `cell` counts from 0 and includes the blanks; 0 marks a cell outside the month.
int cellDay(const QDate& firstOfMonth, int cell) {
  const int day = cell + 1 - leadingBlanks(firstOfMonth);
  return day >= 1 && day <= firstOfMonth.daysInMonth() ? day : 0;
}

QString cellTooltip(const QDate& date, std::optional<qint64> count) {
  QString text = fullDate(date);
  // A count of zero is still written; only an absent count leaves the date alone.
  if (count) text += QStringLiteral(" • ") + QString::number(*count) + QStringLiteral(" موعد");
  return text;
}

QString monthName(int month) {
  static const char* const names[] = {"يناير", "فبراير", "مارس",   "أبريل",  "مايو",   "يونيو",
                                      "يوليو", "أغسطس",  "سبتمبر", "أكتوبر", "نوفمبر", "ديسمبر"};
  return month >= 1 && month <= 12 ? QString::fromUtf8(names[month - 1]) : QString();
}

QString stageDay(const QDate& date) {
  return QStringLiteral("%1/%2/%3").arg(date.day()).arg(date.month()).arg(date.year());
}

// The dash means no snapshot, which keeps it distinct from a loaded day with 0 entries.
QString selectedCount(const DaySnapshot* day) {
  return day ? QString::number(day->entries.size()) : QStringLiteral("—");
}

// The nature is compared as exact text, so any other wording leaves the session ungrouped.
std::optional<QString> sessionGroup(const AgendaEntry& entry) {
  if (entry.kind != TaskKind::session || !entry.sessionNature) return std::nullopt;
  const QString& nature = *entry.sessionNature;
  if (nature == QStringLiteral("جلسة تحقيق") || nature == QStringLiteral("جلسة استئناف حبس") ||
      nature == QStringLiteral("جلسة متابعة"))
    return QStringLiteral("investigation");
  if (nature == QStringLiteral("جلسة تسوية")) return QStringLiteral("settlement");
  return std::nullopt;
}

QString sessionGroupLabel(const QString& group) {
  return group == QLatin1String("investigation") ? QStringLiteral("جلسات التحقيق والتجديد")
                                                 : QStringLiteral("جلسات التسوية");
}

bool matches(const AgendaEntry& entry, const DayFilter& filter) {
  // A session group overrides `kind`, which is then not looked at; ungrouped entries fail here
  // too.
  if (filter.sessionGroup) {
    if (sessionGroup(entry) != filter.sessionGroup) return false;
  } else if (filter.kind && entry.kind != *filter.kind) {
    return false;
  }
  const QString query = filter.query.trimmed().toLower();
  if (query.isEmpty()) return true;
  const QString text = (entry.title + QLatin1Char(' ') + entry.client.value_or(QString())).toLower();
  return text.contains(query);
}

// Returns positions in `day.entries`, in their order, so they hold only for that snapshot.
std::vector<int> filtered(const DaySnapshot& day, const DayFilter& filter) {
  std::vector<int> kept;
  for (int i = 0; i < int(day.entries.size()); ++i)
    if (matches(day.entries[std::size_t(i)], filter)) kept.push_back(i);
  return kept;
}

ChipCounts chipCounts(const DaySnapshot* day) {
  ChipCounts counts;
  // Seeding zeros gives every kind and group a key even when the day is absent or empty.
  for (TaskKind kind : kTaskKinds) counts.kinds.insert(kind, 0);
  for (const QString& group : sessionGroups()) counts.groups.insert(group, 0);
  if (!day) return counts;
  counts.all = int(day->entries.size());
  for (const AgendaEntry& entry : day->entries) {
    ++counts.kinds[entry.kind];
    // Groups are counted on top of kinds: two sessions, one of them a settlement, give session 2
    // and settlement 1.
    if (auto group = sessionGroup(entry)) ++counts.groups[*group];
  }
  return counts;
}

namespace {
bool caseLinked(const AgendaEntry& entry, const Allowed& allowed) {
  return entry.caseId && allowed(QStringLiteral("cases"));
}
// Dereferences `caseId`, so call it only after `caseLinked` has returned true.
QString caseTarget(const AgendaEntry& entry, const QString& rest) {
  return QStringLiteral("cases#") + *entry.caseId + rest;
}
std::optional<QString> listScreen(TaskKind kind) {
  switch (kind) {
    case TaskKind::session: return QStringLiteral("sessions");
    case TaskKind::administrative: return QStringLiteral("tasks");
    case TaskKind::report: return QStringLiteral("reports");
    case TaskKind::reminder: return QStringLiteral("reminders");
    case TaskKind::expertSession: return std::nullopt;
  }
  return std::nullopt;
}
}  // namespace

// Both session kinds open only through their case; tasks and reports can fall back to their own
// screen, and reminders have no record target.
std::optional<QString> recordTarget(const AgendaEntry& entry, const Allowed& allowed) {
  const bool linked = caseLinked(entry, allowed);
  switch (entry.kind) {
    case TaskKind::session:
      if (linked) return caseTarget(entry, QStringLiteral("@tab:sessions@item:") + entry.id);
      break;
    case TaskKind::expertSession:
      if (linked) return caseTarget(entry, QStringLiteral("@tab:expert@item:") + entry.id);
      break;
    case TaskKind::administrative:
      if (linked) return caseTarget(entry, QStringLiteral("@tab:tasks"));
      if (allowed(QStringLiteral("tasks"))) return QStringLiteral("tasks#") + entry.id;
      break;
    case TaskKind::report:
      if (linked) return caseTarget(entry, QStringLiteral("@tab:reports"));
      if (allowed(QStringLiteral("reports"))) return QStringLiteral("reports#") + entry.id;
      break;
    case TaskKind::reminder: break;
  }
  return std::nullopt;
}

// The next stage is addressed as a task whatever the entry's own kind.
std::optional<QString> nextStageTarget(const AgendaEntry& entry, const Allowed& allowed) {
  if (!entry.nextId) return std::nullopt;
  if (caseLinked(entry, allowed)) return caseTarget(entry, QStringLiteral("@tab:tasks@item:") + *entry.nextId);
  if (allowed(QStringLiteral("tasks"))) return QStringLiteral("tasks#") + *entry.nextId;
  return std::nullopt;
}

// The flag is true when the target is the record's own, false when it is just the list screen for
// that kind.
std::optional<WorkTarget> goToWork(const AgendaEntry& entry, const Allowed& allowed) {
  if (auto target = recordTarget(entry, allowed)) return WorkTarget{*target, true};
  if (auto screen = listScreen(entry.kind); screen && allowed(*screen)) return WorkTarget{*screen, false};
  return std::nullopt;
}

std::optional<QString> previousStageSentence(const AgendaEntry& entry) {
  if (!entry.previousName) return std::nullopt;
  QString text = QStringLiteral("مرحلة إلحاقية من: «") + *entry.previousName + QStringLiteral("»");
  if (entry.previousWorkDate) text += QStringLiteral(" (") + stageDay(entry.previousWorkDate->date()) + QStringLiteral(")");
  return text;
}

std::optional<QString> nextStageSentence(const AgendaEntry& entry) {
  if (!entry.nextId) return std::nullopt;
  QString text = QStringLiteral("له مرحلة إلحاقية");
  if (entry.nextWorkDate) text += QStringLiteral(" بتاريخ ") + stageDay(entry.nextWorkDate->date());
  return text;
}

// Necessary but not sufficient: once styled, the home page also checks that its parts fit.
bool homeIsWide(double units) { return units >= 900; }
bool agendaSideBySide(double units) { return units >= 660; }
int tilesPerRow(double units, int tiles) { return tiles >= 2 && units >= 360 ? 2 : 1; }

}  // namespace desktop_workspace::home
