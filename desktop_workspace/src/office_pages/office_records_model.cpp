/*
 * Turns a list of JSON rows into what an office records board shows: filtered rows, day or letter
 * headers, filter chips, header statistics and the selected record. setRows hands in an answer,
 * derived() reads it once into per-row facts, filterRows picks row indices from those facts, and
 * deriveView builds the view from them. User changes write to state_ and then mostly run
 * recompute, which settles pending selections and tabs, saves the screen's memory and refreshes
 * the view. Nothing is derived until the model is open and holds rows. Row indices point into the
 * answer, whereas selectedIndex is a position in the filtered list, so the two must not be mixed.
 */
#include "desktop_workspace/src/office_pages/office_records_model.h"

#include <QRegularExpression>
#include <algorithm>
#include <map>
#include <limits>
#include <string>
#include <unordered_map>
#include <nlohmann/json.hpp>

#include "desktop_workspace/src/contracts/readers.h"

namespace desktop_workspace {

// The facts of row i stand at facts[i], so an index into the answer also finds its facts.
// Filtering, sorting and counting read these fields and leave the JSON alone.
struct OfficeRecordsModel::RowFacts {
  // Record type and id joined by a dash, with "null" for a missing part: type "company" and id 7
  // give "company-7". It follows a selection across reloads.
  QString key;
  std::optional<QString> id;
  std::optional<QString> recordType;
  QString title;
  QString lowerTitle;
  QString letter;
  // Sort place of the letter. Rows are ordered by this first and by lowerTitle second.
  int rank = 0;
  QString search;  // lower-cased; made on the answer's first search
  std::optional<QDate> day;
  std::optional<QDate> openDay;  // the agenda entry's day while it is known to be open
  // A missing status is stored here as the active one, so such a case passes the active filter;
  // activeWritten stays false for it.
  QString caseStatus;
  bool activeWritten = false;  // "status" is written and is "نشطة"
  std::optional<QString> lawyer;
  // Stays -1 when the row has no such text; the chip counts skip those rows.
  int lawyerId = -1;  // index into Derived::lawyers
  std::optional<QString> caseId;
  bool appealed = false;
  bool superseded = false;
  bool daneMarked = false;
  bool decided = false;
  QString nature;
  std::optional<qint64> totalCases;
  std::optional<qint64> activeCases;
};

// Everything read once per answer and screen. The dated order also depends on the day, and is
// made again when the day changes.
struct PreparedRows {
  using RowFacts = OfficeRecordsModel::RowFacts;
  // Kept to tell whose facts these are: derived() compares it with the current rows before using
  // anything else here. It also keeps the rows alive.
  RowList rows;
  QString screenId;
  std::vector<RowFacts> facts;
  // While false, every RowFacts::search is still empty. filterRows fills them all at the first
  // non-empty query and then sets this.
  bool searchReady = false;
  // The ids that other cases name as their parent degree. Filled on the cases screen and empty on
  // the others.
  QSet<QString> appealed;
  QStringList lawyers;  // the case types, each once
  // Row indices sorted by letter rank, then lower-cased title, then answer order.
  std::vector<int> letterOrder;
  QStringList letters;
  // The day that datedOrder and headers were made for. It starts invalid, so the first dated
  // filtering builds both.
  QDate orderDay;
  std::vector<int> datedOrder;
  // Rows without a day share one entry under the smallest qint64, which no real day reaches.
  QHash<qint64, DateHeader> headers;  // by Julian day, for orderDay
  // The indexes the detail side follows chains through, when made ahead with the facts.
  std::shared_ptr<OfficeRecordsModel::LinkIndex> links;
};

namespace {

const QString kAll = QStringLiteral("all");

QString recordsStr(const char16_t* text) { return QString::fromUtf16(text); }

}  // namespace

// A count of zero is still written; only an absent count leaves the label alone.
QString ChipEntry::text() const { return count ? label + QStringLiteral("  ") + QString::number(*count) : label; }

QString CaseScopeBar::text() const {
  QString line = QStringLiteral("جلسات القضية فقط");
  if (caseName) line += QStringLiteral(": ") + *caseName;
  return line + QStringLiteral(" (") + QString::number(count) + QLatin1Char(')');
}

// The first number follows the filters, the second is the whole answer: 3 of 20 when seventeen
// rows are hidden.
QString OfficeRecordsView::countText() const {
  return QString::number(filtered.size()) + QStringLiteral(" من ") + QString::number(total);
}

// screen_ reads settings_ and not the parameter, which has been moved from by then, so settings_
// must stay declared before screen_ in the class.
OfficeRecordsModel::OfficeRecordsModel(Settings settings, Clock now)
    : settings_(std::move(settings)), screen_(boardScreenOf(settings_.spec.id)), now_(std::move(now)) {
  today_ = today();
}

// Adopts a ready state, rows included, and goes straight to deriveView. Skipping openOn and
// recompute means nothing is restored, no pending request is settled and the page memory is not
// written.
OfficeRecordsModel OfficeRecordsModel::withState(Settings settings, OfficeRecordsState state, Clock now,
                                                 std::shared_ptr<PageMemory> memory) {
  OfficeRecordsModel model(std::move(settings), std::move(now));
  model.state_ = std::move(state);
  model.rows_ = model.state_.rows;
  model.memory_ = std::move(memory);
  model.open_ = true;
  model.today_ = model.today();
  model.deriveView();
  return model;
}

// The clock's time is converted to local before the date is taken: 22:30 UTC is already the next
// day three hours further east. Without a clock the system date is used.
QDate OfficeRecordsModel::today() const { return now_ ? now_().toLocalTime().date() : QDate::currentDate(); }

// --- Opening, memory and the host's updates --------------------------------------------------------

void OfficeRecordsModel::openOn(std::shared_ptr<PageMemory> memory) {
  // The stored entry is read before recompute runs, because recompute calls remember, which
  // replaces that entry.
  memory_ = std::move(memory);
  open_ = true;
  // Stays null when there is no memory, no entry for this screen, or an entry holding another
  // type, since any_cast on a pointer then gives null. restore accepts null.
  const ScreenMemory* entry = nullptr;
  if (memory_) {
    auto it = memory_->constFind(settings_.spec.id.toString());
    if (it != memory_->constEnd()) entry = std::any_cast<ScreenMemory>(&*it);
  }
  const auto& filter = settings_.initialFilter;
  // An initial filter that the remembered state was already opened with is not applied again, so
  // coming back keeps what the user chose since then.
  if (!filter || (entry && entry->openedWith == filter)) {
    state_.openedWith = filter;
    restore(entry);
  } else if (*filter == kAccountFilter && screen_ == BoardScreen::clients) {
    // The client accounts live in each client's account tab: the client left selected, or the
    // first one, opens there.
    state_.openedWith = filter;
    // The remembered client is restored first and the tab is asked for by title, because the tab's
    // index depends on the selected row. recompute resolves the title once a row is selected.
    restore(entry);
    state_.requestedTabTitle = QStringLiteral("الحساب");
  } else {
    // A new initial filter starts without the remembered state: no chip, letter or selection is
    // taken over from the entry.
    applyInitialFilter(*filter);
    state_.openedWith = filter;
  }
  recompute();
}

// Copies the filters at once but leaves the record as a request, since the rows may not have
// arrived. The search text and the case scope are not part of the memory.
void OfficeRecordsModel::restore(const ScreenMemory* entry) {
  if (!entry) return;
  state_.kindFilter = entry->kindFilter;
  state_.letter = entry->letter;
  state_.caseStatus = entry->caseStatus;
  state_.caseType = entry->caseType;
  state_.showEarlier = entry->showEarlier;
  state_.workFilter = entry->workFilter;
  state_.sessionFilter = entry->sessionFilter;
  state_.sessionNature = entry->sessionNature;
  state_.clientCases = entry->clientCases;
  state_.pendingSelection = entry->selection;
  state_.pendingTabIndex = entry->tabIndex;
  // Tells a remembered record from a requested one. recompute drops a remembered record that a
  // non-empty answer lacks, while a requested one goes on waiting.
  state_.restoring = entry->selection.has_value();
}

// Reads either "record:" with an id and optional suffixes, or the plain words "overdue" and
// "today"; other texts change nothing.
void OfficeRecordsModel::applyInitialFilter(const QString& filter) {
  static const QString recordPrefix = QStringLiteral("record:");
  if (filter.startsWith(recordPrefix)) {
    QString rest = filter.mid(recordPrefix.size());
    auto cutSuffix = [&rest](QLatin1String suffix) {
      if (!rest.endsWith(suffix)) return false;
      rest.chop(suffix.size());
      return true;
    };
    // Suffixes are taken off from the right, so their order counts.
    // "record:12@tab:sessions@item:5@case@outcome" loses "@outcome", then "@case", then gives tab
    // "sessions" and item "5", and leaves "12" as the record to select.
    if (cutSuffix(QLatin1String("@outcome"))) state_.pendingRevealOutcome = true;
    if (cutSuffix(QLatin1String("@case"))) state_.pendingCaseScope = true;
    // A tab word is ASCII letters, digits and underscores; \z, as "$" would also match before a
    // final line break.
    static const QRegularExpression tabPattern(QStringLiteral("@tab:([A-Za-z0-9_]+)(?:@item:([A-Za-z0-9_]+))?\\z"));
    const auto match = tabPattern.match(rest);
    if (match.hasMatch()) {
      state_.requestedTab = match.captured(1);
      if (match.hasCaptured(2) && !match.captured(2).isEmpty()) state_.requestedItem = match.captured(2);
      // Cutting at the start of the match removes the tab and item parts together, which puts a
      // preceding "@account" at the end for the next test.
      rest.truncate(match.capturedStart(0));
    }
    if (cutSuffix(QLatin1String("@account"))) state_.requestedTabTitle = QStringLiteral("الحساب");
    state_.pendingSelection = rest;
    return;
  }
  // The word goes to the filter that the current screen reads: the session filter for sessions,
  // the work filter for tasks and reports. On other screens it has no effect.
  if (filter == QLatin1String("overdue") || filter == QLatin1String("today")) {
    if (screen_ == BoardScreen::sessions)
      state_.sessionFilter = filter;
    else if (screen_ == BoardScreen::tasks || screen_ == BoardScreen::reports)
      state_.workFilter = filter;
  }
}

// Writes the screen's entry anew from state_. The selected row comes through view_.filtered, so
// that list must be current before this is called.
void OfficeRecordsModel::remember() {
  if (!memory_) return;
  ScreenMemory entry;
  entry.openedWith = state_.openedWith;
  entry.kindFilter = state_.kindFilter;
  entry.caseStatus = state_.caseStatus;
  entry.caseType = state_.caseType;
  entry.workFilter = state_.workFilter;
  entry.sessionFilter = state_.sessionFilter;
  entry.sessionNature = state_.sessionNature;
  entry.clientCases = state_.clientCases;
  entry.letter = state_.letter;
  // Clients are remembered by key because a person and a company may carry the same id; the other
  // screens store the plain id. With nothing selected the entry holds no selection.
  if (const Json* row = selectedRow())
    entry.selection = screen_ == BoardScreen::clients ? std::optional<QString>(rowKey(*row)) : rowId(*row);
  entry.showEarlier = state_.showEarlier;
  entry.tabIndex = state_.tabIndex;
  memory_->insert(settings_.spec.id.toString(), entry);
}

// Takes new settings and says which futures were replaced. Either replacement clears detailsKey,
// but only replaced rows clear the answer itself.
void OfficeRecordsModel::update(Settings settings, bool rowsReplaced, bool detailsReplaced) {
  if (rowsReplaced || detailsReplaced) state_.detailsKey.reset();
  // Nothing is built from an answer that the new rows future replaces: it may be another
  // screen's, and a restored or requested record must not be looked for in it.
  if (rowsReplaced) rows_.reset();
  // Must be compared before settings is moved into settings_ on the next step; afterwards the old
  // id is gone.
  const bool sameScreen = settings.spec.id == settings_.spec.id;
  settings_ = std::move(settings);
  screen_ = boardScreenOf(settings_.spec.id);
  if (sameScreen) {
    recompute();
    return;
  }
  // The old screen's state is cleared before openOn, which fills in only what the new screen
  // remembers or is asked to open with. A model not yet open waits for its own openOn call.
  resetForNewScreen();
  if (open_) openOn(memory_);
}

void OfficeRecordsModel::resetForNewScreen() {
  // The filter defaults are taken from a fresh state, so they stay defined in one place, the
  // state's own type.
  const OfficeRecordsState initial;
  state_.selectedIndex = 0;
  state_.tabIndex = 0;
  state_.kindFilter = initial.kindFilter;
  state_.caseStatus = initial.caseStatus;
  state_.caseType = initial.caseType;
  state_.showEarlier = initial.showEarlier;
  state_.workFilter = initial.workFilter;
  state_.sessionFilter = initial.sessionFilter;
  state_.sessionNature = initial.sessionNature;
  state_.clientCases = initial.clientCases;
  state_.letter.reset();
  state_.locallyDone.clear();
  state_.search.clear();
  // The case scope and the waiting requests belong to the screen they were made for: left in
  // place, a scope bar would stand over another screen and a waiting id would pick a record of
  // the new screen that merely shares the number.
  state_.caseScope.reset();
  state_.pendingSelection.reset();
  state_.pendingCaseScope = false;
  state_.requestedTabTitle.reset();
  state_.pendingRevealOutcome = false;
  state_.requestedTab.reset();
  state_.requestedItem.reset();
  state_.pendingTabIndex.reset();
  state_.restoring = false;
}

// --- User changes ----------------------------------------------------------------------------------

void OfficeRecordsModel::chooseChip(const QString& keyPrefix, const QString& value) {
  // The prefixes are those deriveView puts on its chip rows, and both must change together.
  // "report-status" serves tasks as well as reports. An unknown prefix returns before the
  // selection is touched.
  if (keyPrefix == u"case-status")
    state_.caseStatus = value;
  else if (keyPrefix == u"case-type")
    state_.caseType = value;
  else if (keyPrefix == u"client-cases")
    state_.clientCases = value;
  else if (keyPrefix == u"report-status")
    state_.workFilter = value;
  else if (keyPrefix == u"session-filter")
    state_.sessionFilter = value;
  else if (keyPrefix == u"session-nature")
    state_.sessionNature = value;
  else
    return;
  // The old index was a position in the old filtered list and means nothing in the new one.
  // recompute consults the selected key only when the rows change, so the selection goes to the
  // first row.
  state_.selectedIndex = 0;
  state_.tabIndex = 0;
  recompute();
}

void OfficeRecordsModel::chooseKind(const QString& kind) {
  state_.kindFilter = kind;
  state_.selectedIndex = 0;
  state_.tabIndex = 0;
  recompute();
}

// Choosing the letter that is already chosen removes the letter filter.
void OfficeRecordsModel::toggleLetter(const QString& letter) {
  if (state_.letter == letter)
    state_.letter.reset();
  else
    state_.letter = letter;
  state_.selectedIndex = 0;
  state_.tabIndex = 0;
  recompute();
}

void OfficeRecordsModel::setShowEarlier(bool on) {
  state_.showEarlier = on;
  state_.selectedIndex = 0;
  state_.tabIndex = 0;
  recompute();
}

void OfficeRecordsModel::setSearch(const QString& text) {
  state_.search = text;
  state_.selectedIndex = 0;
  state_.tabIndex = 0;
  recompute();
}

// Unlike setSearch this leaves the tab index as it was.
void OfficeRecordsModel::clearSearch() {
  state_.search.clear();
  state_.selectedIndex = 0;
  recompute();
}

// Expects a position in the filtered list, not an index into the answer. A value outside the list
// is turned into 0 by recompute.
void OfficeRecordsModel::selectFiltered(int filteredIndex) {
  state_.selectedIndex = filteredIndex;
  state_.tabIndex = 0;
  recompute();
}

void OfficeRecordsModel::clearCaseScope() {
  state_.caseScope.reset();
  state_.selectedIndex = 0;
  recompute();
}

void OfficeRecordsModel::setTabIndex(int index) {
  state_.tabIndex = index;
  recompute();
}

// The mark makes the row count as done and takes away its overdue state until it is unmarked or
// the screen changes. It may also move the row out of the current filter, so the view is rebuilt.
void OfficeRecordsModel::markLocallyDone(const QString& id) {
  state_.locallyDone.insert(id);
  recompute();
}

void OfficeRecordsModel::unmarkLocallyDone(const QString& id) {
  state_.locallyDone.remove(id);
  recompute();
}

// pendingReveal is raised when the model itself moves the selection. recompute does not lower it,
// so whoever acts on it must call this afterwards.
void OfficeRecordsModel::revealHandled() { state_.pendingReveal = false; }

// --- The detail side -------------------------------------------------------------------------------

void OfficeRecordsModel::toggleOutcome(const QString& key) {
  // One key at a time can be open: opening another replaces it, and the same key again closes it.
  // The board's view does not depend on this, so there is no recompute.
  if (state_.openOutcomeFor == key)
    state_.openOutcomeFor.reset();
  else
    state_.openOutcomeFor = key;
}

void OfficeRecordsModel::markReportArrived(const QString& id) { state_.expertReportHandled.insert(id); }

// Returns true once the request is used up, including when the details are there and no tab fits;
// the index then stays as it was. False means that nothing was asked for or that it is too early
// to tell.
bool OfficeRecordsModel::applyRequestedTab(const QList<OfficeTab>& tabs, const Json& detail) {
  if (!state_.requestedTab) return false;
  const int index = caseTabIndex(tabs, detail, *state_.requestedTab, state_.requestedItem);
  // Before the details arrive the row has no sessions list, and its tab may not exist yet.
  if (index < 0 && !member(detail, "sessions").is_array()) return false;
  if (index >= 0) state_.tabIndex = index;
  state_.requestedTab.reset();
  state_.requestedItem.reset();
  // The tab index changed without a recompute, so it is saved here. While a selection is pending
  // the entry is left alone, as it would otherwise record the wrong row.
  if (open_ && rows_ && !state_.pendingSelection) remember();
  return true;
}

// The shared empty set gives callers a valid reference even before any rows exist. With rows, the
// reference points into the derived facts and should not be kept across a new answer.
const QSet<QString>& OfficeRecordsModel::appealedIds() const {
  static const QSet<QString> none;
  return rows_ ? derived().appealed : none;
}

// The rows by id, by the value of a link key and by case, each made on first use for an answer.
struct OfficeRecordsModel::LinkIndex {
  RowList rows;
  // Filled by the first call of linked; sameCase does not touch it.
  QHash<QString, int> byId;
  // A std::map leaves its values in place when others are added, which chainLookup depends on: it
  // keeps a reference to one of them. The transparent comparison allows a search by string_view.
  std::map<std::string, QHash<QString, int>, std::less<>> byLink;
  std::optional<QHash<QString, std::vector<int>>> byCase;

  // The rows by the value of linkKey (and byId with them).
  const QHash<QString, int>& linked(std::string_view linkKey) {
    auto it = byLink.find(linkKey);
    if (it != byLink.end()) return it->second;
    const QList<Json>& list = *rows;
    const bool ids = byId.isEmpty();
    QHash<QString, int> linked;
    // The first row of an id, and of a link's value, is the one a chain follows.
    for (int i = 0; i < list.size(); ++i) {
      if (ids)
        if (auto id = textValue(member(list[i], "id")); id && !byId.contains(*id)) byId.insert(*id, i);
      if (auto link = textValue(member(list[i], linkKey)); link && !linked.contains(*link)) linked.insert(*link, i);
    }
    return byLink.emplace(std::string(linkKey), std::move(linked)).first->second;
  }

  // Gives the row indices of each case in answer order. Rows without a case id are left out.
  const QHash<QString, std::vector<int>>& sameCase() {
    if (!byCase) {
      // Created before the loop, so an answer without any case id is also indexed just once.
      byCase.emplace();
      const QList<Json>& list = *rows;
      for (int i = 0; i < list.size(); ++i)
        if (auto caseId = sessionCaseId(list[i])) (*byCase)[*caseId].push_back(i);
    }
    return *byCase;
  }
};

// Finds or makes the index for the current rows. An index of an earlier answer is replaced here,
// though lookups already handed out keep their own share of it.
std::shared_ptr<OfficeRecordsModel::LinkIndex> OfficeRecordsModel::links() const {
  if (!links_ || links_->rows != rows_) {
    // Made ahead with the facts of these very rows, or made here as the chains are followed.
    const Derived& d = derived();
    if (d.links && d.links->rows == rows_) {
      links_ = d.links;
    } else {
      links_ = std::make_shared<LinkIndex>();
      links_->rows = rows_;
    }
  }
  return links_;
}

// The first function finds a row by its own id, the second the row that points to a given value.
// With link key parent_degree_id and a row of id 9 whose parent is 4, both first("9") and
// second("4") give that row.
ChainLookup OfficeRecordsModel::chainLookup(std::string_view linkKey) const {
  if (!rows_) return {[](const QString&) -> const Json* { return nullptr; },
                      [](const QString&) -> const Json* { return nullptr; }};
  auto index = links();
  const QHash<QString, int>& linked = index->linked(linkKey);
  // Holding the index keeps its rows alive, so both functions and the pointers they return stay
  // valid after the model moves on to a newer answer, as long as a function is kept.
  return {[index](const QString& id) -> const Json* {
            auto at = index->byId.constFind(id);
            return at == index->byId.constEnd() ? nullptr : &(*index->rows)[*at];
          },
          [index, &linked](const QString& value) -> const Json* {
            auto at = linked.constFind(value);
            return at == linked.constEnd() ? nullptr : &(*index->rows)[*at];
          }};
}

CaseRows OfficeRecordsModel::caseRows() const {
  if (!rows_) return {};
  // Indexed when first asked: most records never ask.
  return [index = links()](const QString& caseId) {
    std::vector<const Json*> found;
    // value() gives an empty list for an unknown case and adds nothing to the index.
    for (int i : index->sameCase().value(caseId)) found.push_back(&(*index->rows)[i]);
    return found;
  };
}

// Selects a record by id, disturbing the filters only if they hide it. When it cannot be found
// even then, the old index is kept and recompute checks its range.
void OfficeRecordsModel::selectRecord(const Json& row) {
  if (!open_ || !rows_) return;
  const auto id = rowId(row);
  // This reference outlasts the calls to filterRows below: rows and screen do not change in
  // between, so derived() keeps returning the same facts.
  const Derived& d = derived();
  auto find = [&d, &id](const std::vector<int>& filtered) -> std::optional<std::size_t> {
    for (std::size_t at = 0; at < filtered.size(); ++at)
      if (d.facts[std::size_t(filtered[at])].id == id) return at;
    return std::nullopt;
  };
  std::vector<int> filtered = filterRows();
  if (!find(filtered)) {
    openEveryFilter();
    // openEveryFilter leaves the search text in place, and that could still hide the record.
    state_.search.clear();
    filtered = filterRows();
  }
  if (auto at = find(filtered)) {
    state_.selectedIndex = int(*at);
    state_.tabIndex = 0;
    state_.pendingReveal = true;
  }
  recompute();
}

// Widens just the case filters instead of all of them. Earlier degrees are shown only if the
// wanted case is itself one that was appealed, since it would be filtered out otherwise.
void OfficeRecordsModel::openCase(const Json& caseRow) {
  if (!open_ || !rows_) return;
  const auto id = rowId(caseRow);
  const Derived& d = derived();
  if (id && d.appealed.contains(*id)) state_.showEarlier = true;
  state_.caseStatus = kAll;
  state_.caseType = kAll;
  state_.search.clear();
  const std::vector<int> filtered = filterRows();
  for (std::size_t at = 0; at < filtered.size(); ++at) {
    if (d.facts[std::size_t(filtered[at])].id != id) continue;
    state_.selectedIndex = int(at);
    state_.tabIndex = 0;
    state_.pendingReveal = true;
    break;
  }
  recompute();
}

// --- Derived data ---------------------------------------------------------------------------------

namespace {

// The members a screen reads, found in one walk over each row: a lookup by key in an ordered
// JSON object is a linear search, and a row is read for some twenty keys.
enum Slot {
  // The values index the per-row table of found members in build, so they must start at 0 without
  // gaps. kFixedSlots has to stay last: it is both their number and the first free slot.
  slotId,
  slotRecordType,
  slotIsDane,
  slotStatus,
  slotLawyer,
  slotParentDegree,
  slotOutcome,
  slotDecision,
  slotSessionNature,
  slotCaseId,
  slotPreviousId,
  slotTotalCases,
  slotActiveCases,
  kFixedSlots
};

// Maps member names to slots and lists the title and date slots in order of preference. The names
// are views, so the texts behind them must outlive the plan.
struct SlotPlan {
  std::unordered_map<std::string_view, std::vector<int>> byKey;
  int slotCount = kFixedSlots;
  std::vector<int> title;
  std::vector<int> dates;

  // A name that has a slot shares it, so its text is made once per row. The first new name gets
  // slot 13, right after the fixed ones, and raises slotCount to 14.
  int slotOf(std::string_view key) {
    auto it = byKey.find(key);
    if (it != byKey.end()) return it->second.front();
    byKey[key].push_back(slotCount);
    return slotCount++;
  }
};

SlotPlan planFor(BoardScreen screen) {
  SlotPlan plan;
  const std::pair<std::string_view, int> fixed[] = {
      {"id", slotId},         {"record_type", slotRecordType},   {"is_dane", slotIsDane},
      {"status", slotStatus}, {"lawyer", slotLawyer},            {"parent_degree_id", slotParentDegree},
      {"outcome", slotOutcome}, {"decision", slotDecision},      {"session_nature", slotSessionNature},
      {"case_id", slotCaseId}, {"previous_id", slotPreviousId}, {"totalCases", slotTotalCases},
      {"activeCases", slotActiveCases}};
  // The fixed names go in first, so that title and date keys with the same name find and share
  // their slots.
  for (const auto& [key, slot] : fixed) plan.byKey[key].push_back(slot);
  for (std::string_view key : titleKeys(screen)) plan.title.push_back(plan.slotOf(key));
  for (std::string_view key : rowDateKeys(screen)) plan.dates.push_back(plan.slotOf(key));
  return plan;
}

// An absent status compares unequal, so a case without one does not count as written active.
bool isActiveStatusText(const std::optional<QString>& status) { return status == QStringLiteral("نشطة"); }

}  // namespace

// Works from its arguments alone and touches no model, so it can run before the answer reaches
// one. Its result is of use only when setRows gets it together with the same rows, as derived()
// compares the two.
std::shared_ptr<PreparedRows> OfficeRecordsModel::prepare(RowList rows, const ScreenSpec& spec) {
  std::shared_ptr<PreparedRows> prepared = build({}, std::move(rows), spec);
  // The chains the detail side follows through the whole answer, indexed here rather than on the
  // GUI thread when the first record is shown.
  auto links = std::make_shared<LinkIndex>();
  links->rows = prepared->rows;
  // Each case indexes the link that its screen's chains follow. On other screens the index starts
  // empty and is filled when first asked.
  switch (boardScreenOf(spec.id)) {
    case BoardScreen::cases:
      links->linked("parent_degree_id");
      break;
    case BoardScreen::tasks:
      links->linked("previous_id");
      break;
    case BoardScreen::sessions:
      links->sameCase();
      break;
    default:
      break;
  }
  prepared->links = std::move(links);
  return prepared;
}

// Returns the facts of the current rows on the current screen, from the cache, from the offered
// set or by building them, in that order. rows_ must be set, since build dereferences it. A
// returned reference holds until the rows or the screen change.
const OfficeRecordsModel::Derived& OfficeRecordsModel::derived() const {
  const QString screenId = settings_.spec.id.toString();
  if (derived_ && derived_->rows == rows_ && derived_->screenId == screenId) return *derived_;
  // Made ahead for exactly these rows on this screen: taken as they are. Facts made for any other
  // list (one a newer answer overtook) never match and are dropped.
  if (offered_ && offered_->rows == rows_ && offered_->screenId == screenId) {
    derived_ = std::move(offered_);
    return *derived_;
  }
  offered_.reset();
  std::shared_ptr<Derived> reuse;
  // Nobody else reads the previous facts: their storage is kept, which spares mapping and
  // touching fresh pages for every answer.
  if (derived_ && derived_.use_count() == 1) reuse = std::move(derived_);
  derived_ = build(std::move(reuse), rows_, settings_.spec);
  return *derived_;
}

// Reads the whole answer in one pass, then settles what needs all rows: which ids are appealed or
// superseded, the list of types and the letter order.
std::shared_ptr<PreparedRows> OfficeRecordsModel::build(std::shared_ptr<Derived> reuse, RowList rowList,
                                                        const ScreenSpec& spec) {
  const BoardScreen screen = boardScreenOf(spec.id);
  std::shared_ptr<Derived> d;
  if (reuse) {
    d = std::move(reuse);
    std::vector<RowFacts> facts = std::move(d->facts);
    // Destroying the old elements matters as much as keeping their storage: the loop below appends
    // to key and leaves some fields unset, so leftovers of the previous answer would show through.
    facts.clear();
    *d = Derived{};
    d->facts = std::move(facts);
  } else {
    d = std::make_shared<Derived>();
  }
  d->rows = rowList;
  d->screenId = spec.id.toString();
  const QList<Json>& rows = *rowList;
  const int count = int(rows.size());
  d->facts.resize(std::size_t(count));
  SlotPlan plan = planFor(screen);
  // For the row at hand, the member in each slot, or null if the row lacks it.
  std::vector<const Json*> found(std::size_t(plan.slotCount));
  static const Json absent;
  auto valueAt = [&found](int slot) -> const Json& { return found[std::size_t(slot)] ? *found[std::size_t(slot)] : absent; };
  // A row's texts, each made at most once: the title's key is also a search key, and the key, the
  // title and the search text all read the same members.
  std::vector<std::optional<QString>> texts(std::size_t(plan.slotCount));
  // Values repeat from row to row (the record type, counts): a value equal to the one last read
  // for its slot shares that text.
  std::vector<int> textRow(std::size_t(plan.slotCount), -1);
  // The value each stored text was made from. The pointers lead into the answer, which is held for
  // the whole build.
  std::vector<const Json*> textFrom(std::size_t(plan.slotCount), nullptr);
  int current = -1;
  // Values of different types are treated as different even if they would read alike, such as 5
  // and "5". That merely costs one more conversion.
  auto sameScalar = [](const Json* before, const Json& value) {
    if (!before || before->type() != value.type()) return false;
    switch (value.type()) {
      case Json::value_t::string:
        return before->get_ref<const std::string&>() == value.get_ref<const std::string&>();
      case Json::value_t::number_integer:
      case Json::value_t::number_unsigned:
      case Json::value_t::boolean:
        return *before == value;
      default:  // a float's text is not fixed by its value (0 and -0)
        return false;
    }
  };
  // Returns the slot's text for the current row. Two rows in succession with type "company"
  // convert it once, the second sharing the stored string. A row lacking the member leaves the
  // stored text for later rows. The reference is good until a later row reads the slot, so facts
  // take copies.
  auto textAt = [&](int slot) -> const std::optional<QString>& {
    static const std::optional<QString> none;
    const auto at = std::size_t(slot);
    const Json* value = found[at];
    if (!value) return none;
    if (textRow[at] != current) {
      if (!sameScalar(textFrom[at], *value)) texts[at] = textValue(*value);
      textFrom[at] = value;
      textRow[at] = current;
    }
    return texts[at];
  };
  // Dates repeat a lot within a list; each text is read once.
  std::unordered_map<std::string, std::optional<QDate>> days;
  // Gives the local calendar day of a value. Texts that cannot be read as a date are remembered
  // too, so they are not parsed again.
  auto dayOf = [&days](const Json& value) -> std::optional<QDate> {
    if (!value.is_string()) {
      auto date = dateValue(value);
      return date ? std::optional<QDate>(date->toLocalTime().date()) : std::nullopt;
    }
    const auto& text = value.get_ref<const std::string&>();
    auto it = days.find(text);
    if (it == days.end()) {
      auto date = dateValue(value);
      it = days.emplace(text, date ? std::optional<QDate>(date->toLocalTime().date()) : std::nullopt).first;
    }
    return it->second;
  };

  // Numbers the texts in order of first appearance; the number becomes lawyerId.
  QHash<QString, int> lawyers;
  QSet<QString> superseded;
  const QString nullText = QStringLiteral("null");
  // The rows of one answer are built alike: a member is first matched by its place and name
  // against the row before, and its key is hashed only when that fails.
  static const std::vector<int> unwanted;
  // Per member position, the name last seen there and its slots. The stored addresses stay valid
  // because neither the answer nor the plan changes during the loop.
  std::vector<std::pair<const std::string*, const std::vector<int>*>> byPlace;
  // One text and rank per group letter, shared by its rows.
  std::unordered_map<char16_t, std::pair<QString, int>> letterTexts;
  for (int i = 0; i < count; ++i) {
    const Json& row = rows[i];
    current = i;
    // Without this a member missing from this row would show the previous row's value.
    std::fill(found.begin(), found.end(), nullptr);
    // A row that is not an object keeps all slots empty. It still gets facts: the key "null-null"
    // and the screen's title.
    if (row.is_object()) {
      std::size_t place = 0;
      for (auto it = row.begin(); it != row.end(); ++it, ++place) {
        const std::string& name = it.key();
        const std::vector<int>* memberSlots = nullptr;
        // If two rows both start with id and then status, the second costs two string comparisons
        // and no hashing. A row with an extra member in front misses at the shifted places, and
        // each miss is looked up and stored for the next row.
        if (place < byPlace.size() && *byPlace[place].first == name) {
          memberSlots = byPlace[place].second;
        } else {
          auto wanted = plan.byKey.find(name);
          memberSlots = wanted == plan.byKey.end() ? &unwanted : &wanted->second;
          if (place >= byPlace.size()) byPlace.resize(place + 1);
          byPlace[place] = {&name, memberSlots};
        }
        for (int slot : *memberSlots) found[std::size_t(slot)] = &it.value();
      }
    }
    RowFacts& f = d->facts[std::size_t(i)];
    f.id = textAt(slotId);
    f.recordType = textAt(slotRecordType);
    const QString& typeText = f.recordType ? *f.recordType : nullText;
    const QString& idText = f.id ? *f.id : nullText;
    f.key.reserve(typeText.size() + 1 + idText.size());
    f.key.append(typeText).append(QLatin1Char('-')).append(idText);
    const std::optional<QString>* title = nullptr;
    for (int slot : plan.title)
      if (*(title = &textAt(slot))) break;
    // The first title key with a text wins; when none has one, the screen's own title stands in,
    // so the row still gets a letter and a place in the order.
    f.title = title && *title ? **title : spec.title.toString();
    f.lowerTitle = f.title.trimmed().toLower();
    const QChar letter = groupLetterChar(f.title);
    auto [known, added] = letterTexts.try_emplace(letter.unicode());
    // The rank is worked out on the first row of a letter; later rows share the text and the rank.
    if (added) known->second = {QString(letter), letterRank(QString(letter))};
    f.letter = known->second.first;
    f.rank = known->second.second;


    // The date keys are tried in order until one yields a day, so an unreadable first date falls
    // through to the next. If none does, day stays empty.
    for (int slot : plan.dates)
      if ((f.day = dayOf(valueAt(slot)))) break;
    if (agendaKind(screen)) f.openDay = openAgendaDay(row, screen);
    const auto dane = textAt(slotIsDane);
    // A missing value and the text "0" mean not marked; other text marks the row.
    f.daneMarked = dane && *dane != QLatin1String("0");
    if (screen == BoardScreen::cases) {
      const auto status = textAt(slotStatus);
      f.caseStatus = status.value_or(QStringLiteral("نشطة"));
      f.activeWritten = isActiveStatusText(status);
      f.lawyer = textAt(slotLawyer);
      if (f.lawyer) {
        auto known = lawyers.constFind(*f.lawyer);
        // The size is read before the insertion, so the first text gets number 0, the second 1,
        // and so on.
        if (known == lawyers.constEnd()) known = lawyers.insert(*f.lawyer, int(lawyers.size()));
        f.lawyerId = known.value();
      }
      // The row that names a parent may stand before or after it in the answer, so ids are just
      // collected here and the appealed flags are set after the loop.
      if (auto parent = parentDegreeIdFrom(textAt(slotParentDegree))) d->appealed.insert(*parent);
    } else if (screen == BoardScreen::sessions) {
      // Either of the two texts is enough to count the session as decided.
      f.decided = textAt(slotOutcome) || textAt(slotDecision);
      f.nature = sessionNatureFrom(textAt(slotSessionNature));
      f.caseId = textAt(slotCaseId);
    } else if (screen == BoardScreen::tasks) {
      // A task that names a previous one replaces it; the replaced ids are matched to their rows
      // after the loop.
      if (auto previous = textAt(slotPreviousId)) superseded.insert(*previous);
    } else if (screen == BoardScreen::clients) {
      f.totalCases = intValue(valueAt(slotTotalCases));
      f.activeCases = intValue(valueAt(slotActiveCases));
    }
  }
  d->lawyers.resize(lawyers.size());
  // Turns the numbering around, so that lawyers[lawyerId] gives the text back. The list is sized
  // first because the hash is walked in no particular order.
  for (auto it = lawyers.cbegin(); it != lawyers.cend(); ++it) d->lawyers[it.value()] = it.key();
  for (RowFacts& f : d->facts) {
    f.appealed = f.id && d->appealed.contains(*f.id);
    f.superseded = f.id && superseded.contains(*f.id);
  }

  d->letterOrder.resize(std::size_t(count));
  for (int i = 0; i < count; ++i) d->letterOrder[std::size_t(i)] = i;
  // Stable, so rows with the same rank and title keep the order of the answer.
  std::stable_sort(d->letterOrder.begin(), d->letterOrder.end(), [&d](int a, int b) {
    const RowFacts& fa = d->facts[std::size_t(a)];
    const RowFacts& fb = d->facts[std::size_t(b)];
    if (fa.rank != fb.rank) return fa.rank < fb.rank;
    return fa.lowerTitle < fb.lowerTitle;
  });
  QString previous;
  // Gathers the letters by comparing neighbours, which relies on rows of one letter standing
  // together in letterOrder.
  for (int i : d->letterOrder) {
    const QString& letter = d->facts[std::size_t(i)].letter;
    if (d->letters.isEmpty() || letter != previous) d->letters << letter;
    previous = letter;
  }
  return d;
}

namespace {

// Today and later first (nearest first), then the past (most recent first), then undated rows;
// the sort is stable, so equal days keep the answer's order.
int dayRank(const std::optional<QDate>& day, const QDate& today) {
  if (!day) return 2;
  return *day >= today ? 0 : 1;
}

}  // namespace

// --- Filtering -------------------------------------------------------------------------------------

QString OfficeRecordsModel::effectiveQuery() const { return state_.search.trimmed(); }

// Returns the indices of the rows that pass all current filters: on dated screens in dated order,
// on others in answer order. Letter grouping comes later, in deriveView. The order matters to
// callers, as selectedIndex counts positions in this result.
std::vector<int> OfficeRecordsModel::filterRows() const {
  const Derived& d = derived();
  const int count = int(d.facts.size());
  // The day taken by the last recompute, not a fresh reading, so list, chips and statistics agree
  // even around midnight.
  const QDate today = today_;
  const QString query = effectiveQuery().toLower();
  const OfficeRecordsState& s = state_;
  const bool anyKind = s.kindFilter == kAll;
  const bool lettered = isLetteredScreen(screen_) && s.letter.has_value();
  const bool scoped = s.caseScope.has_value();
  // Within a case scope the "open" choice is widened to "everything", so the scope can list the
  // case's sessions in full. Another choice, such as "today", still applies.
  const QString sessionFilter =
      scoped && s.sessionFilter == QLatin1String("open") ? QStringLiteral("everything") : s.sessionFilter;
  const bool anyStatus = s.caseStatus == kAll;
  const bool anyType = s.caseType == kAll;
  const bool anyNature = s.sessionNature == kAll;

  if (!query.isEmpty() && !d.searchReady) {
    // Most answers are only shown, never searched: their search texts wait for the first search.
    // Each is the search keys' texts joined by single spaces (an absent one adds only its space).
    auto& searched = const_cast<Derived&>(d);
    std::vector<std::string_view> keys;
    for (const FieldSpec& field : settings_.spec.fields) keys.push_back(field.key);
    keys.push_back("case_namber");
    keys.push_back("client_name");
    std::vector<std::optional<QString>> parts(keys.size());
    const QList<Json>& rows = *d.rows;
    for (int i = 0; i < count; ++i) {
      // Starts at the number of separating spaces. Three keys with "ab", nothing and "cd" give 2 +
      // 2 + 2 = 6, the length of "ab  cd".
      qsizetype length = qsizetype(keys.size()) - 1;
      for (std::size_t k = 0; k < keys.size(); ++k) {
        parts[k] = textValue(member(rows[i], keys[k]));
        if (parts[k]) length += parts[k]->size();
      }
      QString search;
      search.reserve(length);
      for (std::size_t k = 0; k < keys.size(); ++k) {
        if (k) search.append(QLatin1Char(' '));
        if (parts[k]) search.append(*parts[k]);
      }
      searched.facts[std::size_t(i)].search = std::move(search).toLower();
    }
    searched.searchReady = true;
  }

  auto passes = [&](int i) {
    const RowFacts& f = d.facts[std::size_t(i)];
    // A row without a record type fails any specific kind.
    if (!anyKind && f.recordType != s.kindFilter) return false;
    const bool doneLocally = f.id && s.locallyDone.contains(*f.id);
    // A mark made on this board wins at once, before a new answer confirms it. Rows without an
    // open day are not overdue.
    const bool overdue = !doneLocally && f.openDay && *f.openDay < today;
    switch (screen_) {
      case BoardScreen::cases:
        if (!s.showEarlier && f.appealed) return false;
        if (!anyStatus && f.caseStatus != s.caseStatus) return false;
        if (!anyType && f.lawyer != s.caseType) return false;
        break;
      case BoardScreen::sessions:
        if (scoped && f.caseId != s.caseScope) return false;
        if (!sessionMatches(f.decided, overdue, f.day, today, sessionFilter)) return false;
        if (!anyNature && f.nature != s.sessionNature) return false;
        break;
      case BoardScreen::tasks:
        // Tasks have this one extra rule and then share the reports' test, hence the fallthrough.
        if (!s.showEarlier && f.superseded) return false;
        [[fallthrough]];
      case BoardScreen::reports:
        if (!workMatches(f.daneMarked || doneLocally, overdue, f.day, today, s.workFilter)) return false;
        break;
      case BoardScreen::clients:
        if (!clientMatches(f.totalCases, f.activeCases, s.clientCases)) return false;
        break;
      default:
        break;
    }
    if (lettered && f.letter != *s.letter) return false;
    // The query is tested for emptiness first because the search texts may not have been made yet.
    return query.isEmpty() || f.search.contains(query);
  };

  std::vector<int> result;
  result.reserve(std::size_t(count));
  if (isDatedScreen(screen_)) {
    // The order depends on today, so it is redone when the day changes. The headers are cleared
    // along with it, since they were made for the old day.
    if (d.orderDay != today || int(d.datedOrder.size()) != count) {
      auto& mutableD = const_cast<Derived&>(d);
      mutableD.orderDay = today;
      mutableD.headers.clear();
      mutableD.datedOrder.resize(std::size_t(count));
      for (int i = 0; i < count; ++i) mutableD.datedOrder[std::size_t(i)] = i;
      // With today as day 10, the days 12, 8, none, 10 and 9 come out as 10, 12, 9, 8 and none.
      std::stable_sort(mutableD.datedOrder.begin(), mutableD.datedOrder.end(), [&d, &today](int a, int b) {
        const auto& da = d.facts[std::size_t(a)].day;
        const auto& db = d.facts[std::size_t(b)].day;
        const int ra = dayRank(da, today);
        const int rb = dayRank(db, today);
        if (ra != rb) return ra < rb;
        if (ra == 0) return *da < *db;
        if (ra == 1) return *da > *db;
        return false;
      });
    }
    for (int i : d.datedOrder)
      if (passes(i)) result.push_back(i);
  } else {
    for (int i = 0; i < count; ++i)
      if (passes(i)) result.push_back(i);
  }
  return result;
}

// Opens the filters held in chips and switches. The search text, the letter and the case scope are
// left to the caller.
void OfficeRecordsModel::openEveryFilter() {
  state_.kindFilter = kAll;
  state_.caseStatus = kAll;
  state_.caseType = kAll;
  state_.showEarlier = true;
  state_.workFilter = kAll;
  state_.sessionFilter = QStringLiteral("everything");
  state_.sessionNature = kAll;
  state_.clientCases = kAll;
}

// --- The build steps -------------------------------------------------------------------------------

void OfficeRecordsModel::setRows(RowList rows, std::shared_ptr<PreparedRows> prepared) {
  // Must be in place before recompute, whose first call of derived() takes the offered facts if
  // they belong to these rows. A null value just means the facts are built there.
  offered_ = std::move(prepared);
  rows_ = std::move(rows);
  recompute();
}

// Brings selection, tab and view in line with state_ and the rows. The steps run in a fixed order:
// keep the old record, settle a requested one, let the host's matcher override both, then bound
// the index, save and derive. Each step finds positions in the list as filtered at that moment.
void OfficeRecordsModel::recompute() {
  today_ = today();
  if (!open_ || !rows_) {
    // Only the view is emptied. The selected key and pending requests stay in state_ for when rows
    // arrive.
    view_ = {};
    return;
  }
  const QList<Json>& rows = *rows_;
  state_.rows = rows_;
  const Derived& d = derived();
  std::vector<int> filtered = filterRows();

  // A reload keeps the selection on its record.
  if (state_.lastRows != rows_) {
    // Runs once per new answer. If the selected record stood at position 3 and a new row comes in
    // above it, the index becomes 4. If the record is gone the index stays, to be bounded below.
    state_.lastRows = rows_;
    if (state_.selectedKey) {
      for (std::size_t at = 0; at < filtered.size(); ++at) {
        if (d.facts[std::size_t(filtered[at])].key != *state_.selectedKey) continue;
        if (int(at) != state_.selectedIndex) {
          state_.selectedIndex = int(at);
          state_.pendingReveal = true;
        }
        break;
      }
    }
  }

  // A requested record, once the answer holds it.
  if (state_.pendingSelection) {
    const QString target = *state_.pendingSelection;
    // Looks through the whole answer, not the filtered list, so a record that is merely hidden
    // counts as present. If it is absent, the request stays pending.
    const bool present = std::any_of(d.facts.begin(), d.facts.end(),
                                     [&target](const RowFacts& f) { return f.id == target || f.key == target; });
    if (present) {
      state_.pendingSelection.reset();
      // A client target with a dash is read as a key, such as "company-7". The bare "7" is
      // compared with the id and passes over companies.
      const bool byKey = screen_ == BoardScreen::clients && target.contains(QLatin1Char('-'));
      auto matches = [&](int i) {
        const RowFacts& f = d.facts[std::size_t(i)];
        if (byKey) return f.key == target;
        if (f.id != target) return false;
        // A bare id names a natural client.
        return screen_ != BoardScreen::clients || f.recordType != QStringLiteral("company");
      };
      auto firstOf = [&matches](const std::vector<int>& indices) -> std::optional<std::size_t> {
        for (std::size_t at = 0; at < indices.size(); ++at)
          if (matches(indices[at])) return at;
        return std::nullopt;
      };
      std::optional<int> firstInAnswer;
      for (int i = 0; i < int(rows.size()); ++i) {
        if (matches(i)) {
          firstInAnswer = i;
          break;
        }
      }
      // The filters are opened only if the record exists and is hidden; a visible record leaves
      // the user's filters alone.
      if (!firstOf(filtered) && firstInAnswer) {
        openEveryFilter();
        filtered = filterRows();
      }
      if (state_.pendingCaseScope) {
        state_.pendingCaseScope = false;
        // The scope is the requested session's own case. It shortens the list, so the filtering is
        // repeated and the record's position is looked up only after that.
        state_.caseScope = firstInAnswer ? textValue(member(rows[*firstInAnswer], "case_id")) : std::nullopt;
        filtered = filterRows();
      }
      if (auto at = firstOf(filtered)) {
        const Json& row = rows[filtered[*at]];
        state_.selectedIndex = int(*at);
        state_.pendingReveal = true;
        // A restored record brings its remembered tab; otherwise the first tab opens. A tab
        // requested by title replaces this below.
        state_.tabIndex = state_.pendingTabIndex.value_or(0);
        state_.pendingTabIndex.reset();
        if (state_.pendingRevealOutcome) {
          state_.pendingRevealOutcome = false;
          state_.revealOutcomeFor = d.facts[std::size_t(filtered[*at])].key;
        }
        if (state_.requestedTabTitle) {
          const QStringList titles = settings_.tabTitles ? settings_.tabTitles(row) : QStringList();
          // An unknown title gives -1, which becomes the first tab.
          state_.tabIndex = std::max(0, int(titles.indexOf(*state_.requestedTabTitle)));
          state_.requestedTabTitle.reset();
        }
      }
    }
  }

  // The host's own choice of record, once per matcher.
  if (settings_.selectedMatcher && state_.appliedMatcher != settings_.selectedMatcherGeneration) {
    // Only rows that pass the filters are offered to the matcher. The generation is recorded on a
    // match, so a matcher that finds nothing is tried again at the next recompute, while one that
    // matched no longer overrides the user's choice.
    for (std::size_t at = 0; at < filtered.size(); ++at) {
      if (!settings_.selectedMatcher(rows[filtered[at]])) continue;
      state_.appliedMatcher = settings_.selectedMatcherGeneration;
      state_.selectedIndex = int(at);
      state_.tabIndex = 0;
      state_.pendingReveal = true;
      state_.pendingSelection.reset();
      state_.restoring = false;
      break;
    }
  }

  // A remembered record missing from a real answer is gone; an empty answer proves nothing yet.
  if (state_.restoring && !rows.isEmpty()) {
    state_.restoring = false;
    // A selection still pending here was not found above. Dropping it lets the memory be written
    // again, which a pending selection prevents.
    if (state_.pendingSelection) {
      state_.pendingSelection.reset();
      state_.pendingTabIndex.reset();
    }
  }

  // An empty list also ends with 0, so 0 does not prove that a row is selected; selectedRowIndex
  // checks for that.
  if (state_.selectedIndex < 0 || state_.selectedIndex >= int(filtered.size())) state_.selectedIndex = 0;
  // A tab asked for without a record opens on whichever record is selected once there is one.
  if (state_.requestedTabTitle && !state_.pendingSelection && !filtered.empty()) {
    const Json& row = rows[filtered[std::size_t(state_.selectedIndex)]];
    const QStringList titles = settings_.tabTitles ? settings_.tabTitles(row) : QStringList();
    state_.tabIndex = std::max(0, int(titles.indexOf(*state_.requestedTabTitle)));
    state_.requestedTabTitle.reset();
  }
  state_.selectedKey = filtered.empty() ? std::nullopt
                                        : std::optional<QString>(d.facts[std::size_t(filtered[std::size_t(state_.selectedIndex)])].key);
  // remember reads the selected row through view_.filtered, so the new list must be there first.
  // The rest of the view follows in deriveView.
  view_.filtered = filtered;
  if (!state_.pendingSelection) remember();
  deriveView(std::move(filtered));
}

// --- What the board shows --------------------------------------------------------------------------

void OfficeRecordsModel::deriveView(std::optional<std::vector<int>> filtered) {
  if (!open_ || !rows_) {
    view_ = {};
    return;
  }
  const Derived& d = derived();
  const QDate today = today_;
  const OfficeRecordsState& s = state_;
  // Built aside and moved into view_ at the end, so the old view stays whole until the new one is
  // complete.
  OfficeRecordsView v;
  v.filtered = filtered ? std::move(*filtered) : filterRows();
  v.total = int(d.facts.size());
  // Changes with the screen, the kind and the query. Chips, letter and selection leave it the
  // same.
  v.listIdentity = QStringLiteral("office-list-") + settings_.spec.id.toString() + QLatin1Char('-') + s.kindFilter +
                   QLatin1Char('-') + effectiveQuery();

  // Display entries.
  if (isDatedScreen(screen_)) {
    // Filtering has already run for the same day, either just above or in recompute, and has
    // cleared any headers made for another day.
    auto& headers = const_cast<Derived&>(d).headers;
    std::optional<QString> lastLabel;
    for (std::size_t at = 0; at < v.filtered.size(); ++at) {
      const auto& day = d.facts[std::size_t(v.filtered[at])].day;
      const qint64 slot = day ? day->toJulianDay() : std::numeric_limits<qint64>::min();
      auto it = headers.constFind(slot);
      if (it == headers.constEnd()) it = headers.insert(slot, dayHeaderFor(day, today, screen_));
      // Compares labels rather than days, so neighbouring days with one label share a header.
      // lastLabel starts empty, which gives the first row its header.
      if (lastLabel != it->label) {
        v.entries.push_back({DisplayEntry::Kind::day, -1, QString(), *it});
        lastLabel = it->label;
      }
      v.entries.push_back({DisplayEntry::Kind::row, int(at), QString(), {}});
    }
  } else {
    // Lets the ready-made letter order list the filtered rows without sorting again. With
    // letterOrder 2, 0, 1 and filtered rows 0 and 2, position is 0, -1, 1, so the entries carry
    // the indices 1 and then 0.
    std::vector<int> position(d.facts.size(), -1);
    for (std::size_t at = 0; at < v.filtered.size(); ++at) position[std::size_t(v.filtered[at])] = int(at);
    std::optional<QString> lastLetter;
    for (int i : d.letterOrder) {
      const int at = position[std::size_t(i)];
      if (at < 0) continue;
      const QString& letter = d.facts[std::size_t(i)].letter;
      if (lastLetter != letter) {
        v.entries.push_back({DisplayEntry::Kind::letter, -1, letter, {}});
        lastLetter = letter;
      }
      v.entries.push_back({DisplayEntry::Kind::row, at, QString(), {}});
    }
  }
  // Counts entries including headers: the first row shown stands at 1, below its header at 0. With
  // no rows it stays 0.
  state_.selectedPosition = 0;
  for (std::size_t e = 0; e < v.entries.size(); ++e) {
    if (v.entries[e].kind == DisplayEntry::Kind::row && v.entries[e].index == s.selectedIndex) {
      state_.selectedPosition = int(e);
      break;
    }
  }

  // Per-row states that depend on the day and the board's own marks.
  auto doneLocally = [&s](const RowFacts& f) { return f.id && s.locallyDone.contains(*f.id); };
  auto overdue = [&](const RowFacts& f) { return !doneLocally(f) && f.openDay && *f.openDay < today; };
  auto done = [&](const RowFacts& f) { return f.daneMarked || doneLocally(f); };

  // Filter panels.
  switch (screen_) {
    case BoardScreen::cases: {
      QHash<QString, qint64> byStatus;
      qint64 visible = 0;
      // These counts follow the switch for earlier degrees but not the chosen status, so they tell
      // what choosing another status would show.
      for (const RowFacts& f : d.facts) {
        if (!s.showEarlier && f.appealed) continue;
        ++visible;
        ++byStatus[f.caseStatus];
      }
      ChipRow status{QStringLiteral("حالة القضية"), QStringLiteral("case-status"), {}, s.caseStatus};
      // The first two statuses get a chip even at zero, the next two only when cases have them.
      // Other statuses are counted just in the total, so that may exceed the sum of the chips.
      for (const char16_t* value : {u"نشطة", u"مكتملة"})
        status.entries.append({recordsStr(value), recordsStr(value), byStatus.value(recordsStr(value))});
      for (const char16_t* value : {u"معلقة", u"ملغاة"})
        if (byStatus.value(recordsStr(value)) > 0)
          status.entries.append({recordsStr(value), recordsStr(value), byStatus.value(recordsStr(value))});
      status.entries.append({kAll, QStringLiteral("الكل"), visible});
      v.chipRows.append(status);

      // Counted by the type's index, in the order the types first appear among the counted cases.
      std::vector<qint64> byType(std::size_t(d.lawyers.size()), 0);
      std::vector<int> typeOrder;
      for (const RowFacts& f : d.facts) {
        if (!s.showEarlier && f.appealed) continue;
        // The type counts do follow the chosen status, so this row changes along with the one
        // above.
        if (s.caseStatus != kAll && f.caseStatus != s.caseStatus) continue;
        if (f.lawyerId < 0) continue;
        // The count before the increment is 0 exactly once per type, which records the order of
        // first appearance.
        if (byType[std::size_t(f.lawyerId)]++ == 0) typeOrder.push_back(f.lawyerId);
      }
      // With fewer than two types there is nothing to choose between, so the row is left out. The
      // sort puts the larger counts first, and types with equal counts keep their order of
      // appearance.
      if (typeOrder.size() >= 2) {
        std::stable_sort(typeOrder.begin(), typeOrder.end(), [&byType](int a, int b) {
          return byType[std::size_t(a)] > byType[std::size_t(b)];
        });
        ChipRow type{QStringLiteral("نوع القضية"), QStringLiteral("case-type"), {}, s.caseType};
        type.entries.append({kAll, QStringLiteral("الكل"), std::nullopt});
        for (int id : typeOrder) type.entries.append({d.lawyers[id], d.lawyers[id], byType[std::size_t(id)]});
        v.chipRows.append(type);
      }
      if (!d.appealed.isEmpty()) v.appealedChipCount = int(d.appealed.size());
      break;
    }
    case BoardScreen::clients: {
      ChipRow row{QStringLiteral("القضايا"), QStringLiteral("client-cases"), {}, s.clientCases};
      const std::pair<const char*, const char16_t*> entries[] = {
          {"all", u"الكل"}, {"active", u"لهم قضايا متداولة"}, {"finished", u"قضاياهم منتهية"}, {"none", u"بدون قضايا"}};
      for (const auto& [value, label] : entries) {
        const QString filter = QString::fromLatin1(value);
        qint64 count = 0;
        // Uses the same test as filterRows, so a chip's count and its result follow one rule. The
        // kind, letter and search are not considered here.
        for (const RowFacts& f : d.facts) count += clientMatches(f.totalCases, f.activeCases, filter) ? 1 : 0;
        row.entries.append({filter, recordsStr(label), count});
      }
      v.chipRows.append(row);
      break;
    }
    case BoardScreen::tasks:
    case BoardScreen::reports: {
      const bool tasks = screen_ == BoardScreen::tasks;
      ChipRow row{tasks ? QStringLiteral("حالة التنفيذ") : QStringLiteral("حالة الاستلام"),
                  QStringLiteral("report-status"), {}, s.workFilter};
      struct Entry {
        const char* value;
        const char16_t* taskLabel;
        const char16_t* reportLabel;
      };
      static const Entry entries[] = {{"all", u"الكل", u"الكل"},
                                      {"pending", u"تحتاج متابعة", u"بانتظار الاستلام"},
                                      {"overdue", u"متأخرة لم تنتهِ", u"متأخرة لم تُستلم"},
                                      {"today", u"اليوم", u"اليوم"},
                                      {"upcoming", u"القادمة", u"القادمة"},
                                      {"received", u"منتهية", u"تم الاستلام"}};
      for (const Entry& entry : entries) {
        const QString filter = QString::fromLatin1(entry.value);
        qint64 count = 0;
        for (const RowFacts& f : d.facts) {
          // Superseded tasks are left out under the same condition as in the list, or the chips
          // would promise rows that stay hidden.
          if (tasks && !s.showEarlier && f.superseded) continue;
          count += workMatches(done(f), overdue(f), f.day, today, filter) ? 1 : 0;
        }
        row.entries.append({filter, recordsStr(tasks ? entry.taskLabel : entry.reportLabel), count});
      }
      v.chipRows.append(row);
      break;
    }
    case BoardScreen::sessions: {
      ChipRow filterRow{QStringLiteral("الجلسات"), QStringLiteral("session-filter"), {}, s.sessionFilter};
      const std::pair<const char*, const char16_t*> filters[] = {{"open", u"الكل"},
                                                                 {"overdue", u"تحتاج إلى قرار"},
                                                                 {"today", u"جلسات اليوم"},
                                                                 {"upcoming", u"القادمة"},
                                                                 {"decided", u"صدر فيها قرار"}};
      for (const auto& [value, label] : filters) {
        const QString filter = QString::fromLatin1(value);
        qint64 count = 0;
        for (const RowFacts& f : d.facts) count += sessionMatches(f.decided, overdue(f), f.day, today, filter) ? 1 : 0;
        filterRow.entries.append({filter, recordsStr(label), count});
      }
      v.chipRows.append(filterRow);

      ChipRow natureRow{QStringLiteral("طبيعة الجلسة"), QStringLiteral("session-nature"), {}, s.sessionNature};
      natureRow.entries.append({kAll, QStringLiteral("كل الجلسات"), std::nullopt});
      const std::pair<const char16_t*, const char16_t*> natures[] = {{u"court", u"جلسات المحاكم"},
                                                                     {u"جلسة خبراء", u"جلسات الخبراء"},
                                                                     {u"جلسة تسوية", u"جلسات التسوية"},
                                                                     {u"investigation", u"جلسات التحقيق والتجديد"}};
      for (const auto& [value, label] : natures) {
        const QString nature = recordsStr(value);
        qint64 count = 0;
        // Nature counts follow the chosen session filter, whereas the counts in the row above
        // ignore the chosen nature.
        for (const RowFacts& f : d.facts)
          count += f.nature == nature && sessionMatches(f.decided, overdue(f), f.day, today, s.sessionFilter) ? 1 : 0;
        natureRow.entries.append({nature, recordsStr(label), count});
      }
      v.chipRows.append(natureRow);
      break;
    }
    default:
      break;
  }

  // Header statistics, over every row of the answer.
  v.stats.append({QStringLiteral("الإجمالي"), v.total, BoardIcon::dataset});
  switch (screen_) {
    case BoardScreen::clients:
    case BoardScreen::opponents: {
      qint64 people = 0;
      qint64 companies = 0;
      for (const RowFacts& f : d.facts) {
        // Rows of neither type appear just in the total, so the two tiles need not add up to it. A
        // tile with a count of zero is left out.
        people += f.recordType == QStringLiteral("individual") ? 1 : 0;
        companies += f.recordType == QStringLiteral("company") ? 1 : 0;
      }
      if (people > 0) v.stats.append({QStringLiteral("أفراد"), people, BoardIcon::person});
      if (companies > 0) v.stats.append({QStringLiteral("شركات"), companies, BoardIcon::business});
      break;
    }
    case BoardScreen::cases: {
      qint64 active = 0;
      // Counts cases whose status is written as active. Those without a status pass the active
      // chip but are not counted here, so the chip may show more.
      for (const RowFacts& f : d.facts) active += f.activeWritten ? 1 : 0;
      if (active > 0) v.stats.append({QStringLiteral("نشطة"), active, BoardIcon::scales});
      break;
    }
    case BoardScreen::sessions: {
      qint64 late = 0;
      qint64 todays = 0;
      for (const RowFacts& f : d.facts) {
        late += overdue(f) ? 1 : 0;
        todays += sessionMatches(f.decided, overdue(f), f.day, today, u"today") ? 1 : 0;
      }
      // Unlike the tiles for people, companies and active cases, these two also appear at zero.
      v.stats.append({QStringLiteral("تحتاج إلى قرار"), late, BoardIcon::report});
      v.stats.append({QStringLiteral("اليوم"), todays, BoardIcon::today});
      break;
    }
    case BoardScreen::reports:
    case BoardScreen::tasks: {
      qint64 finished = 0;
      for (const RowFacts& f : d.facts) finished += done(f) ? 1 : 0;
      const bool reports = screen_ == BoardScreen::reports;
      v.stats.append({reports ? QStringLiteral("تم الاستلام") : QStringLiteral("منتهية"), finished, BoardIcon::taskDone});
      // The remainder of the first two tiles: 10 rows with 4 finished leave 6. Superseded tasks
      // are included, though the chips may leave them out.
      v.stats.append({reports ? QStringLiteral("بانتظار الاستلام") : QStringLiteral("تحتاج متابعة"), v.total - finished,
                      BoardIcon::pendingActions});
      break;
    }
    default:
      break;
  }

  // Letter bar.
  if (isLetteredScreen(screen_)) {
    v.letters = d.letters;
    // The letters come from the whole answer, so choosing one does not shrink the bar. A chosen
    // letter keeps the bar visible even if fewer than two remain, so that it can be switched off
    // again.
    v.letterBarVisible = v.letters.size() >= 2 || s.letter.has_value();
  }

  // Case scope bar.
  if (s.caseScope) {
    CaseScopeBar bar;
    // The count obeys all active filters. The name comes from the first row that passes, so with
    // no such row the bar has no name.
    bar.count = int(v.filtered.size());
    if (!v.filtered.empty()) {
      const Json& first = (*rows_)[v.filtered.front()];
      bar.caseName = textValue(member(first, "case_title"));
      if (!bar.caseName) bar.caseName = caseReference(first);
    }
    v.caseScopeBar = bar;
  }

  view_ = std::move(v);
}

// --- Per-row reads ---------------------------------------------------------------------------------

const Json* OfficeRecordsModel::selectedRow() const {
  // The result points into the answer and holds only as long as those rows do.
  auto index = selectedRowIndex();
  return index ? &(*rows_)[*index] : nullptr;
}

// Turns the position in the filtered list into an index into the answer. An empty result covers
// missing rows, an empty list and a position out of range.
std::optional<int> OfficeRecordsModel::selectedRowIndex() const {
  if (!rows_ || view_.filtered.empty()) return std::nullopt;
  const int at = state_.selectedIndex;
  if (at < 0 || at >= int(view_.filtered.size())) return std::nullopt;
  return view_.filtered[std::size_t(at)];
}

// Takes an index into the answer, not a filtered position. Neither the range nor the presence of
// rows is checked, and the same goes for the readers below.
QString OfficeRecordsModel::titleAt(int rowIndex) const { return derived().facts[std::size_t(rowIndex)].title; }

bool OfficeRecordsModel::isReceivedAt(int rowIndex) const {
  const RowFacts& f = derived().facts[std::size_t(rowIndex)];
  return f.daneMarked || (f.id && state_.locallyDone.contains(*f.id));
}

// Applies the rule filterRows uses, with the day of the last recompute, so a row's look agrees
// with the list and the counts.
bool OfficeRecordsModel::isOverdueAt(int rowIndex) const {
  const RowFacts& f = derived().facts[std::size_t(rowIndex)];
  if (f.id && state_.locallyDone.contains(*f.id)) return false;
  return f.openDay && *f.openDay < today_;
}

// Answers false away from the cases screen before touching the rows. On it, the decision also
// depends on the appealed ids and on whether the host offers appeals.
bool OfficeRecordsModel::offersFirstDegreeAt(int rowIndex) const {
  if (screen_ != BoardScreen::cases) return false;
  return offersFirstDegree((*rows_)[rowIndex], derived().appealed, settings_.hostOffersAppeal);
}

}  // namespace desktop_workspace
