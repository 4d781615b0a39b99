/*
 * Holds the state behind a day's worksheet: the day's entries, entries added from elsewhere, and
 * the ticks, assignees and requirement texts, which are stored apart from the entries under the
 * key from keyOf. A load starts with beginLoad, whose number must come back through acceptDay or
 * failLoad, so that an answer to an older load is dropped. After that the user's edits change the
 * keyed state, and merge adds further entries. saveItems turns the ticked entries into JSON items
 * or an error text, and fillDraft copies the sheet into a draft.
 */
#include "desktop_workspace/src/worksheet_preview/worksheet_sheet_model.h"

#include <nlohmann/json.hpp>

#include "desktop_workspace/src/contracts/readers.h"

namespace desktop_workspace {

namespace {

// Order matters: looksLikeAssistantLawyer judges a row by the first of these members that isn't
// null and ignores the rest.
constexpr std::string_view kRoleMembers[] = {"user_type", "userType", "employee_type", "employeeType", "role"};

// The whole text must be a base 10 number that fits 64 bits; "42" gives 42, while "42a", empty
// text and an overflowing number give nullopt.
std::optional<qint64> wholeNumber(const QString& text) {
  bool ok = false;
  const qint64 number = text.toLongLong(&ok, 10);
  return ok ? std::optional<qint64>(number) : std::nullopt;
}

}  // namespace

// Only preparing moves a past day forward: asked for the 3rd when today is the 5th, it gives the
// 5th, while viewing keeps the 3rd.
QDate WorksheetSheetModel::startDate(const QDate& date, bool preparing, const QDate& today) {
  return preparing && date < today ? today : date;
}

// The item_type sent when saving. nullopt marks a kind that is never sent, so a ticked reminder
// neither needs an assignee nor reaches saveItems' plan.
std::optional<QString> WorksheetSheetModel::itemType(TaskKind kind) {
  switch (kind) {
    case TaskKind::session:
      return QStringLiteral("session");
    case TaskKind::expertSession:
      return QStringLiteral("expert_session");
    case TaskKind::administrative:
      return QStringLiteral("administrative_order");
    case TaskKind::report:
      return QStringLiteral("court_officer_report");
    case TaskKind::reminder:
      return std::nullopt;
  }
  return std::nullopt;
}

bool WorksheetSheetModel::hasRoleField(const Json& row) {
  for (std::string_view key : kRoleMembers)
    if (!member(row, key).is_null()) return true;
  return false;
}

// Case, underscores and spaces are dropped before matching, so "Assistant_Lawyer" becomes
// "assistantlawyer" and passes, while "Admin Lawyer" is refused for containing "admin". A row with
// no role at all passes, so that a list without roles still offers its employees.
bool WorksheetSheetModel::looksLikeAssistantLawyer(const Json& row) {
  for (std::string_view key : kRoleMembers) {
    const Json& value = member(row, key);
    if (value.is_null()) continue;
    QString role = textForm(value).toLower();
    role.remove(QLatin1Char('_'));
    QString compact;
    for (QChar c : role)
      if (!c.isSpace()) compact.append(c);
    return compact.contains(QLatin1String("lawyer")) && !compact.contains(QLatin1String("admin"));
  }
  return true;
}

std::optional<QString> WorksheetSheetModel::employeeValue(const Json& row) {
  return textOf(row, {"id", "user_id", "name"});
}

// Accepts only positive whole numbers, after trimming: " 12 " gives 12, while "0", "-3" and a
// plain name give nullopt. This decides whether an entry counts as assigned.
std::optional<qint64> WorksheetSheetModel::workerNumber(const std::optional<QString>& value) {
  if (!value) return std::nullopt;
  const auto number = wholeNumber(value->trimmed());
  if (!number || *number <= 0) return std::nullopt;
  return number;
}

QString WorksheetSheetModel::missingText(const std::vector<std::pair<TaskKind, int>>& missing) {
  QStringList parts;
  for (const auto& [kind, count] : missing)
    parts << label(kind) + QStringLiteral(" (") + QString::number(count) + QLatin1Char(')');
  return parts.join(QStringLiteral("، "));
}

// Raising the generation makes any answer still under way stale. The employees stay until
// acceptDay replaces them; everything tied to the old day goes at once, so entries() is empty
// meanwhile.
int WorksheetSheetModel::beginLoad() {
  ++loadGeneration_;
  day_.reset();
  failed_ = false;
  selectedKeys_.clear();
  extraEntries_.clear();
  requirements_.clear();
  assignees_.clear();
  hiddenKinds_.clear();
  return loadGeneration_;
}

// Returns false and changes nothing when a newer load has begun.
bool WorksheetSheetModel::acceptDay(int load, DaySnapshot day, std::vector<Json> employees) {
  if (load != loadGeneration_) return false;
  day_ = std::move(day);
  employees_ = std::move(employees);
  bool assigned = false;
  // Needs its own pass, because the first tick already depends on whether any entry has a worker.
  // With 2 of 5 entries assigned, only those 2 start ticked; with none assigned, all 5 do.
  for (const AgendaEntry& entry : day_->entries) assigned = assigned || entry.workerId.has_value();
  for (const AgendaEntry& entry : day_->entries) {
    const QString key = keyOf(entry);
    if (!assigned || entry.workerId) selectedKeys_.insert(key);
    if (entry.workerId) assignees_.insert(key, *entry.workerId);
    if (entry.requirements) requirements_.insert(key, *entry.requirements);
  }
  return true;
}

// A late failure of an older load must not mark the current one as failed.
bool WorksheetSheetModel::failLoad(int load) {
  if (load != loadGeneration_) return false;
  failed_ = true;
  return true;
}

// Returns a copy, the day's entries first and the added ones after; callers may therefore move
// entries out of it without touching the sheet.
std::vector<AgendaEntry> WorksheetSheetModel::entries() const {
  std::vector<AgendaEntry> all;
  if (!day_) return all;
  all = day_->entries;
  all.insert(all.end(), extraEntries_.begin(), extraEntries_.end());
  return all;
}

std::vector<AgendaEntry> WorksheetSheetModel::entriesOf(TaskKind kind) const {
  std::vector<AgendaEntry> found;
  for (AgendaEntry& entry : entries())
    if (entry.kind == kind) found.push_back(std::move(entry));
  return found;
}

int WorksheetSheetModel::countOf(TaskKind kind) const {
  int count = 0;
  for (const AgendaEntry& entry : entries()) count += entry.kind == kind ? 1 : 0;
  return count;
}

// A kind with no entries is still shown if others can be picked for it, since its heading is then
// the way to add some.
bool WorksheetSheetModel::showsKind(TaskKind kind) const {
  return (countOf(kind) > 0 || canPickOther(kind)) && !isHidden(kind);
}

// Changes the tick alone; the assignee and requirement text stay under the key and apply again if
// the entry is ticked once more.
void WorksheetSheetModel::setTicked(const QString& key, bool ticked) {
  if (ticked)
    selectedKeys_.insert(key);
  else
    selectedKeys_.remove(key);
}

std::optional<QString> WorksheetSheetModel::assignee(const QString& key) const {
  const auto found = assignees_.constFind(key);
  return found == assignees_.cend() ? std::nullopt : std::optional<QString>(*found);
}

void WorksheetSheetModel::setAssignee(const QString& key, const QString& value) { assignees_.insert(key, value); }

std::optional<QString> WorksheetSheetModel::requirement(const QString& key) const {
  const auto found = requirements_.constFind(key);
  return found == requirements_.cend() ? std::nullopt : std::optional<QString>(*found);
}

void WorksheetSheetModel::toggleHidden(TaskKind kind) {
  // remove returns false when the kind wasn't hidden, and only then is it inserted. Ticks are
  // untouched, so saveItems still sends ticked entries of a hidden kind.
  if (!hiddenKinds_.remove(int(kind))) hiddenKinds_.insert(int(kind));
}

bool WorksheetSheetModel::employeesHaveRoleField() const {
  for (const Json& row : employees_)
    if (hasRoleField(row)) return true;
  return false;
}

std::vector<WorksheetSheetModel::Choice> WorksheetSheetModel::assigneeChoices() const {
  std::vector<Choice> choices;
  for (const Json& row : employees_) {
    if (!looksLikeAssistantLawyer(row)) continue;
    const auto name = textValue(member(row, "name"));
    const auto value = employeeValue(row);
    if (!name || !value) continue;
    // A whole number that is no worker (an outbox placeholder) would be sent as one.
    if (const auto number = wholeNumber(*value); number && *number <= 0) continue;
    choices.push_back({*value, *name});
  }
  return choices;
}

// Falls back to the value itself when no employee matches or the matching row has no name.
std::optional<QString> WorksheetSheetModel::assigneeName(const std::optional<QString>& value) const {
  if (!value) return std::nullopt;
  for (const Json& row : employees_) {
    if (employeeValue(row) != value) continue;
    return textValue(member(row, "name")).value_or(*value);
  }
  return value;
}

// Counts ticked, sendable entries without a valid worker number, by kind in order of first
// appearance: session, report, session gives session 2, report 1.
std::vector<std::pair<TaskKind, int>> WorksheetSheetModel::unassigned() const {
  std::vector<std::pair<TaskKind, int>> missing;
  for (const AgendaEntry& entry : entries()) {
    const QString key = keyOf(entry);
    if (!selectedKeys_.contains(key) || !itemType(entry.kind) || workerNumber(assignee(key))) continue;
    auto slot = std::find_if(missing.begin(), missing.end(), [&](const auto& pair) { return pair.first == entry.kind; });
    if (slot == missing.end())
      missing.emplace_back(entry.kind, 1);
    else
      ++slot->second;
  }
  return missing;
}

// All or nothing: one ticked entry without a worker refuses the whole plan, with a text naming the
// kinds and counts.
WorksheetSheetModel::SavePlan WorksheetSheetModel::saveItems() const {
  std::vector<AgendaEntry> sent;
  for (AgendaEntry& entry : entries())
    if (selectedKeys_.contains(keyOf(entry)) && itemType(entry.kind)) sent.push_back(std::move(entry));
  if (sent.empty()) return {{}, QStringLiteral("لا توجد عناصر في ورقة الشغل")};
  if (const auto missing = unassigned(); !missing.empty())
    return {{}, QStringLiteral("لازم تختار المكلف لكل الكروت — ناقص: ") + missingText(missing)};
  SavePlan plan;
  for (const AgendaEntry& entry : sent) {
    const QString key = keyOf(entry);
    Json item = Json::object();
    item["item_type"] = itemType(entry.kind)->toStdString();
    // A numeric id goes out as a JSON number, "42" as 42; any other id stays a string.
    if (const auto id = wholeNumber(entry.id))
      item["item_id"] = *id;
    else
      item["item_id"] = entry.id.toStdString();
    // The dereference relies on unassigned() having been empty above, as it tests the same ticked,
    // sendable entries.
    item["worker_id"] = *workerNumber(assignee(key));
    const char* textKey = entry.kind == TaskKind::report ? "notes" : "requirements";
    // The sheet's text wins over the entry's own; with neither, the member is still sent, as null.
    if (const auto held = requirement(key))
      item[textKey] = held->toStdString();
    else if (entry.requirements)
      item[textKey] = entry.requirements->toStdString();
    else
      item[textKey] = nullptr;
    plan.items.append(std::move(item));
  }
  return plan;
}

QSet<QString> WorksheetSheetModel::keysOnSheet() const {
  QSet<QString> keys;
  for (const AgendaEntry& entry : entries()) keys.insert(keyOf(entry));
  return keys;
}

// Adds the picked entries not yet on the sheet, ticked, and returns how many joined; before a day
// is loaded it adds none. A worker on a picked entry isn't taken over, so it counts as unassigned
// until setAssignee is called.
int WorksheetSheetModel::merge(const std::vector<AgendaEntry>& picked) {
  if (!day_) return 0;
  QSet<QString> onSheet = keysOnSheet();
  int joined = 0;
  for (const AgendaEntry& entry : picked) {
    const QString key = keyOf(entry);
    if (onSheet.contains(key)) continue;
    // Recorded at once so that a duplicate within picked is skipped too.
    onSheet.insert(key);
    extraEntries_.push_back(entry);
    selectedKeys_.insert(key);
    if (entry.requirements) requirements_.insert(key, *entry.requirements);
    ++joined;
  }
  return joined;
}

// Takes every ticked entry, reminders included, unlike saveItems. The texts and assignee names
// also cover unticked keys.
void WorksheetSheetModel::fillDraft(WorksheetDraft& draft, const QDate& date) const {
  draft.date = date;
  draft.entries.clear();
  for (AgendaEntry& entry : entries())
    if (selectedKeys_.contains(keyOf(entry))) draft.entries.push_back(std::move(entry));
  draft.requirementTexts = requirements_;
  draft.assigneeNames.clear();
  for (auto it = assignees_.cbegin(); it != assignees_.cend(); ++it)
    draft.assigneeNames.insert(it.key(), assigneeName(it.value()).value_or(QString()));
  // Results belong to the sheet the draft held before; left in place, they would show against the
  // new entries with the same keys.
  draft.recordedKeys = {};
  draft.attended = {};
  draft.resultTexts = {};
  draft.nextDates = {};
}

}  // namespace desktop_workspace
