#pragma once
// The state and rules of preparing a day's worksheet, apart from any widget: what a load ticks,
// who may be assigned, what is still missing an assignee, what a save sends and what it leaves in
// the frame's draft. The screen draws it and forwards the user's choices to it.

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

#include "desktop_workspace/src/contracts/agenda.h"
#include "desktop_workspace/src/contracts/text_rules.h"
#include "desktop_workspace/src/worksheet_preview/worksheet_draft.h"

namespace desktop_workspace {

class WorksheetSheetModel {
 public:
  struct Choice {
    QString value;  // the employee value kept as the assignee
    QString name;   // trimmed, as the drop-down shows it
  };
  // Either the items of one save, or the message that stops it.
  struct SavePlan {
    QList<Json> items;
    QString refusal;
  };

  static QString keyOf(const AgendaEntry& entry) { return WorksheetDraft::keyOf(entry); }
  // A day before today is never prepared: the sheet moves to today. Viewing keeps the day given.
  static QDate startDate(const QDate& date, bool preparing, const QDate& today);
  // "item_type" of a kind; reminders have none and are never sent.
  static std::optional<QString> itemType(TaskKind kind);
  static bool canPickOther(TaskKind kind) { return kind == TaskKind::administrative || kind == TaskKind::report; }
  static bool looksLikeAssistantLawyer(const Json& row);
  static bool hasRoleField(const Json& row);
  static std::optional<QString> employeeValue(const Json& row);
  // The worker a stored value names, or nothing when the value cannot reach the server as one:
  // absent, not a whole number, 0, or the negative placeholder of an employee still in the outbox.
  static std::optional<qint64> workerNumber(const std::optional<QString>& value);
  // "الجلسات (1)، المحضرين (2)".
  static QString missingText(const std::vector<std::pair<TaskKind, int>>& missing);

  // Starts a load: everything of the previous day goes; the number identifies the load.
  int beginLoad();
  // The load's answer; false (and nothing changes) when a newer load has started since.
  bool acceptDay(int load, DaySnapshot day, std::vector<Json> employees);
  bool failLoad(int load);
  int loadNumber() const { return loadGeneration_; }
  bool loaded() const { return day_.has_value(); }
  bool failed() const { return failed_; }
  bool loading() const { return !day_ && !failed_; }

  // The day's entries, then the added ones; empty while nothing is loaded.
  std::vector<AgendaEntry> entries() const;
  std::vector<AgendaEntry> entriesOf(TaskKind kind) const;
  int countOf(TaskKind kind) const;
  bool showsKind(TaskKind kind) const;

  bool isTicked(const QString& key) const { return selectedKeys_.contains(key); }
  int tickedCount() const { return int(selectedKeys_.size()); }
  void setTicked(const QString& key, bool ticked);
  std::optional<QString> assignee(const QString& key) const;
  void setAssignee(const QString& key, const QString& value);
  std::optional<QString> requirement(const QString& key) const;
  void setRequirement(const QString& key, const QString& text) { requirements_.insert(key, text); }
  bool isHidden(TaskKind kind) const { return hiddenKinds_.contains(int(kind)); }
  void toggleHidden(TaskKind kind);
  void showAllKinds() { hiddenKinds_.clear(); }
  bool anyHidden() const { return !hiddenKinds_.isEmpty(); }

  const std::vector<Json>& employees() const { return employees_; }
  bool employeesHaveRoleField() const;
  std::vector<Choice> assigneeChoices() const;
  std::optional<QString> assigneeName(const std::optional<QString>& value) const;

  // Ticked sendable entries without a usable assignee, counted per kind in order of first sight.
  std::vector<std::pair<TaskKind, int>> unassigned() const;
  bool canSave() const { return !selectedKeys_.isEmpty() && unassigned().empty(); }
  SavePlan saveItems() const;
  // Adds works picked in the other-works dialog, ticked; a work already on the sheet is skipped.
  // Returns how many joined.
  int merge(const std::vector<AgendaEntry>& picked);
  QSet<QString> keysOnSheet() const;
  void fillDraft(WorksheetDraft& draft, const QDate& date) const;

 private:
  std::optional<DaySnapshot> day_;
  bool failed_ = false;
  QSet<QString> selectedKeys_;
  std::vector<AgendaEntry> extraEntries_;
  QHash<QString, QString> requirements_;
  QHash<QString, QString> assignees_;
  QSet<int> hiddenKinds_;
  std::vector<Json> employees_;
  int loadGeneration_ = 0;
};

}  // namespace desktop_workspace
