#pragma once
// The records board without its widgets: the board state, the steps that run whenever the rows or
// the state change (keeping and restoring the selection, requested records, the host's matcher,
// the screen memory), and everything the board shows that follows from them: the filtered list in
// display order with its letter and day headers, the filter chips with their counts, the header
// statistics, the count tag and the letter bar.
//
// What depends on one row alone (key, title, search text, day, agenda state, ...) is read once per
// answer; a change of the state or of the day recomputes only what depends on them.

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "desktop_workspace/src/contracts/text_rules.h"
#include "desktop_workspace/src/office_pages/detail_rules.h"
#include "desktop_workspace/src/office_pages/office_records_contract.h"
#include "desktop_workspace/src/office_pages/record_rules.h"
#include "desktop_workspace/src/screen_catalog/screen_catalog.h"
#include "desktop_workspace/src/workspace/records_memory_scope.h"

namespace desktop_workspace {

// The plain filter that opens the clients board on the account tab of the client it selects.
inline const QString kAccountFilter = QStringLiteral("account");

// What the board remembers of one screen between visits.
struct ScreenMemory {
  std::optional<QString> openedWith;
  QString kindFilter;
  QString caseStatus;
  QString caseType;
  QString workFilter;
  QString sessionFilter;
  QString sessionNature;
  QString clientCases;
  std::optional<QString> letter;
  std::optional<QString> selection;  // the row key on "clients", the id elsewhere
  bool showEarlier = false;
  int tabIndex = 0;
  friend bool operator==(const ScreenMemory&, const ScreenMemory&) = default;
};

struct OfficeRecordsState {
  std::optional<QString> openOutcomeFor;
  int selectedIndex = 0;  // in the filtered list
  std::optional<QString> requestedTabTitle;
  bool pendingRevealOutcome = false;
  std::optional<QString> selectedKey;
  RowList lastRows;
  std::optional<QString> requestedTab;
  std::optional<QString> requestedItem;
  int tabIndex = 0;
  QString kindFilter = QStringLiteral("all");
  std::optional<QString> letter;
  QSet<QString> expertReportHandled;
  QString caseStatus = QStringLiteral("نشطة");
  QString caseType = QStringLiteral("all");
  bool showEarlier = false;
  QString workFilter = QStringLiteral("pending");
  QString sessionFilter = QStringLiteral("open");
  QString sessionNature = QStringLiteral("all");
  QString clientCases = QStringLiteral("all");
  RowList rows;
  QSet<QString> locallyDone;
  std::optional<QString> detailsKey;
  QString search;
  std::optional<int> pendingTabIndex;
  std::optional<QString> openedWith;
  std::optional<quint64> appliedMatcher;  // generation of the host's matcher that last selected
  bool restoring = false;
  std::optional<QString> pendingSelection;
  bool pendingCaseScope = false;
  std::optional<QString> caseScope;
  int selectedPosition = 0;  // among the display entries
  bool pendingReveal = false;
  std::optional<QString> revealOutcomeFor;  // row key whose outcome panel the detail should bring into view

  friend bool operator==(const OfficeRecordsState&, const OfficeRecordsState&) = default;
};

struct ChipEntry {
  QString value;
  QString label;
  std::optional<qint64> count;

  // The label, two blanks and the count when there is one.
  QString text() const;
  friend bool operator==(const ChipEntry&, const ChipEntry&) = default;
};

struct ChipRow {
  QString label;
  QString keyPrefix;  // a chip's key is the prefix, "-" and its value
  QList<ChipEntry> entries;
  QString current;
  friend bool operator==(const ChipRow&, const ChipRow&) = default;
};

struct HeaderStat {
  QString label;
  qint64 value = 0;
  BoardIcon icon = BoardIcon::dataset;
  friend bool operator==(const HeaderStat&, const HeaderStat&) = default;
};

// One entry of the list: a record (its index in the filtered list), a letter header or a day header.
struct DisplayEntry {
  enum class Kind { row, letter, day };
  Kind kind = Kind::row;
  int index = -1;
  QString letter;
  DateHeader header;
  friend bool operator==(const DisplayEntry&, const DisplayEntry&) = default;
};

struct CaseScopeBar {
  std::optional<QString> caseName;
  int count = 0;
  QString text() const;  // "جلسات القضية فقط: الاسم (3)"
  friend bool operator==(const CaseScopeBar&, const CaseScopeBar&) = default;
};

// Everything the board shows that follows from the rows and the state.
struct OfficeRecordsView {
  std::vector<int> filtered;  // row indices into the answer, in the filtered order
  std::vector<DisplayEntry> entries;
  int total = 0;
  QList<ChipRow> chipRows;
  std::optional<int> appealedChipCount;  // the "show earlier degrees" chip, when some case was appealed
  QList<HeaderStat> stats;
  QStringList letters;
  bool letterBarVisible = false;
  std::optional<CaseScopeBar> caseScopeBar;
  QString listIdentity;

  QString countText() const;  // "3 من 12"
  friend bool operator==(const OfficeRecordsView&, const OfficeRecordsView&) = default;
};

class OfficeRecordsModel {
 public:
  using Clock = std::function<QDateTime()>;
  using RowMatcher = std::function<bool(const Json&)>;

  // What the host's configuration tells the model.
  struct Settings {
    ScreenSpec spec;
    std::optional<QString> initialFilter;
    RowMatcher selectedMatcher;
    quint64 selectedMatcherGeneration = 0;  // raised by the host with each new matcher
    bool hostOffersAppeal = false;
    std::function<QStringList(const Json& row)> tabTitles;  // the row's detail tabs, for "@account"
  };

  OfficeRecordsModel(Settings settings, Clock now);

  // A model that holds exactly this state and its rows and shows what follows from them, with
  // nothing read before: what every answer and change must agree with.
  void setClock(Clock now) { now_ = std::move(now); }

  static OfficeRecordsModel withState(Settings settings, OfficeRecordsState state, Clock now,
                                       std::shared_ptr<PageMemory> memory);

  // Opening: restores the screen's memory or applies the initial filter. Runs once the frame's
  // page memory can be reached (nullptr when there is none), and again after a change of screen.
  void openOn(std::shared_ptr<PageMemory> memory);
  bool isOpen() const { return open_; }

  // The host's new configuration. A new rows future or details function forgets the loaded
  // details, and a new rows future also the current answer, until setRows hands over the next;
  // another screen id starts that screen afresh.
  void update(Settings settings, bool rowsReplaced, bool detailsReplaced);

  // An answer arrived (nullptr while a new one is awaited: nothing is built meanwhile), with what
  // prepare() made of it ahead when there is that.
  void setRows(RowList rows, std::shared_ptr<PreparedRows> prepared = {});
  // What the board reads once per answer and screen, made on any thread for a model that later
  // shows exactly these rows on this screen; the GUI thread then only takes it.
  static std::shared_ptr<PreparedRows> prepare(RowList rows, const ScreenSpec& spec);
  const RowList& rows() const { return rows_; }

  // User changes: one state update, then one recompute each.
  void chooseChip(const QString& keyPrefix, const QString& value);
  void chooseKind(const QString& kind);
  void toggleLetter(const QString& letter);
  void setShowEarlier(bool on);
  void setSearch(const QString& text);
  void clearSearch();
  void selectFiltered(int filteredIndex);
  void clearCaseScope();
  void setTabIndex(int index);
  void markLocallyDone(const QString& id);
  void unmarkLocallyDone(const QString& id);
  void revealHandled();

  // The detail side.
  // The key of the record whose details are being loaded; none forgets them.
  void setDetailsKey(std::optional<QString> key) { state_.detailsKey = std::move(key); }
  // Opens the outcome panel of a case-file session ("session-12", "expert-3"), or closes it when
  // it is the open one.
  void toggleOutcome(const QString& key);
  // The expert report of a session was recorded as arrived in this board.
  void markReportArrived(const QString& id);
  // Applies a deep link's tab request to the record drawn with these tabs; keeps it while the
  // record's details have not arrived. True when the request was used up.
  bool applyRequestedTab(const QList<OfficeTab>& tabs, const Json& detail);
  // Selects the record with the row's id, widening every filter and clearing the search first
  // when the filters hide it.
  void selectRecord(const Json& row);
  // Shows another degree of a case: the earlier degrees when it was appealed, every status and
  // type, no search; then selects it.
  void openCase(const Json& caseRow);
  void outcomeRevealHandled() { state_.revealOutcomeFor.reset(); }
  // Ids of the cases a later degree continues, over the whole answer.
  const QSet<QString>& appealedIds() const;
  // Chains and a case's sessions found through an index of the answer, made on first use.
  ChainLookup chainLookup(std::string_view linkKey) const;
  CaseRows caseRows() const;

  const Settings& settings() const { return settings_; }
  BoardScreen screen() const { return screen_; }
  const OfficeRecordsState& state() const { return state_; }
  const OfficeRecordsView& view() const { return view_; }
  QDate today() const;

  // The selected row of the answer, or nullptr.
  const Json* selectedRow() const;
  std::optional<int> selectedRowIndex() const;

  // Per-row reads for the list, by index into the answer.
  QString titleAt(int rowIndex) const;
  bool isReceivedAt(int rowIndex) const;
  bool isOverdueAt(int rowIndex) const;
  bool offersFirstDegreeAt(int rowIndex) const;

 private:
  friend struct PreparedRows;
  struct RowFacts;
  using Derived = PreparedRows;
  struct LinkIndex;

  static std::shared_ptr<Derived> build(std::shared_ptr<Derived> reuse, RowList rows, const ScreenSpec& spec);

  // The link index of the rows shown, taken from the facts made ahead when they hold one.
  std::shared_ptr<LinkIndex> links() const;
  void resetForNewScreen();
  void restore(const ScreenMemory* entry);
  void applyInitialFilter(const QString& filter);
  void remember();
  void recompute();
  // Everything shown; the filtered list when the build steps have just made it.
  void deriveView(std::optional<std::vector<int>> filtered = std::nullopt);
  const Derived& derived() const;
  std::vector<int> filterRows() const;
  void openEveryFilter();
  QString effectiveQuery() const;

  Settings settings_;
  BoardScreen screen_;
  Clock now_;
  OfficeRecordsState state_;
  RowList rows_;
  std::shared_ptr<PageMemory> memory_;
  bool open_ = false;
  OfficeRecordsView view_;
  QDate today_;
  mutable std::shared_ptr<Derived> derived_;
  mutable std::shared_ptr<Derived> offered_;
  mutable std::shared_ptr<LinkIndex> links_;
};

}  // namespace desktop_workspace
