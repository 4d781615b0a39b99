#pragma once
// Agenda values: the items of a day (sessions, expert sessions, administrative works, officer
// reports, reminders) read from server rows or from the host's row maps, and the day, month and
// overdue counts built from them.

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QString>
#include <array>
#include <optional>
#include <vector>

#include "desktop_workspace/src/contracts/text_rules.h"

namespace desktop_workspace {

enum class TaskKind { session, expertSession, administrative, report, reminder };

inline constexpr std::array<TaskKind, 5> kTaskKinds = {TaskKind::session, TaskKind::expertSession,
                                                       TaskKind::administrative, TaskKind::report,
                                                       TaskKind::reminder};

// The Arabic plural shown for a kind ("الجلسات").
QString label(TaskKind kind);
// The kind's own name ("expertSession"), as used in keys.
QString taskKindName(TaskKind kind);

// A count per kind, or absent; every kind always has a slot.
class TaskCounts {
 public:
  std::optional<qint64>& operator[](TaskKind kind) { return counts_[std::size_t(kind)]; }
  const std::optional<qint64>& operator[](TaskKind kind) const { return counts_[std::size_t(kind)]; }
  bool operator==(const TaskCounts&) const = default;

 private:
  std::array<std::optional<qint64>, kTaskKinds.size()> counts_{};
};

struct AgendaEntry {
  QString id;
  TaskKind kind = TaskKind::session;
  QString title;
  std::optional<QDateTime> date;
  std::optional<QString> client;
  std::optional<QString> time;
  std::optional<QString> requirements;
  std::optional<QString> place;
  std::optional<QString> caseLine;
  std::optional<QString> courtLine;
  std::optional<QString> opponent;
  std::optional<QString> reportDates;
  std::optional<QString> caseId;
  std::optional<QString> workerId;
  std::optional<QString> workerName;
  std::optional<QString> sessionNature;
  std::optional<QString> completionText;
  std::optional<QString> nextId;
  std::optional<QDateTime> nextWorkDate;
  std::optional<QString> previousName;
  std::optional<QDateTime> previousWorkDate;
  std::optional<bool> completed;  // done, open, or no information

  bool operator==(const AgendaEntry&) const = default;

  // Absent when the row has no id or no title for the kind.
  static std::optional<AgendaEntry> parse(const Json& row, TaskKind kind,
                                          const std::optional<QDateTime>& enclosingDate = std::nullopt);

  // Open work (completed known to be false) whose local calendar day lies before the given day.
  bool requiresActionAsOf(const QDate& day) const;
  bool requiresActionAsOf(const QDateTime& moment) const;
};

// Counts open work that lies before a day over many rows: the same answer as AgendaEntry::parse
// followed by requiresActionAsOf(day), without building the entries, and with each distinct date
// text read through the time zone once (tens of thousands of sessions share a few hundred days).
class OverdueCounter {
 public:
  explicit OverdueCounter(QDate day) : day_(day) {}
  bool requiresAction(const Json& row, TaskKind kind);

 private:
  QDate day_;
  QHash<QString, std::optional<QDate>> localDays_;  // date text -> its local day; absent: no date
};

struct DaySnapshot {
  std::vector<AgendaEntry> entries;
  TaskCounts counts;

  bool operator==(const DaySnapshot&) const = default;

  static DaySnapshot fromJson(const Json& day);
};

struct MonthSnapshot {
  // Keyed by the day's date text exactly as the answer wrote it.
  QMap<QString, qint64> counts;

  bool operator==(const MonthSnapshot&) const = default;

  static MonthSnapshot fromJson(const Json& month);
};

struct ActionRequiredSnapshot {
  TaskCounts counts;

  bool operator==(const ActionRequiredSnapshot&) const = default;
};

}  // namespace desktop_workspace
