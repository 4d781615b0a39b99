#pragma once
// The detail side of the records board without its widgets: which tabs a record has, what its
// field cards, link cards and relation rows show, the header's tags, key facts and chains, which
// action buttons a record offers, and which block records what happened in a session. Pure
// functions of their arguments, table-tested on their own.

#include <QColor>
#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "desktop_workspace/src/design/icons.h"
#include "desktop_workspace/src/design/tokens.h"
#include "desktop_workspace/src/office_pages/office_records_contract.h"
#include "desktop_workspace/src/office_pages/record_rules.h"

namespace desktop_workspace {

// A stable merge sort of our own. The board's "later date first, else larger id" is no strict
// weak ordering once dated and undated rows mix (three rows can form a cycle), and the standard
// sorts then have undefined behaviour; this one only ever compares and moves elements inside the
// range, so a cycle merely gives some order. `before(a, b)`: a is to stand before b.
template <typename T, typename Before>
void stableSortBy(std::vector<T>& items, Before before) {
  const std::size_t n = items.size();
  if (n < 2) return;
  std::vector<T> buffer(n);
  for (std::size_t width = 1; width < n; width *= 2) {
    for (std::size_t low = 0; low < n; low += 2 * width) {
      const std::size_t mid = std::min(low + width, n);
      const std::size_t high = std::min(low + 2 * width, n);
      std::size_t left = low, right = mid, out = low;
      while (left < mid && right < high)
        buffer[out++] = before(items[right], items[left]) ? std::move(items[right++]) : std::move(items[left++]);
      while (left < mid) buffer[out++] = std::move(items[left++]);
      while (right < high) buffer[out++] = std::move(items[right++]);
    }
    items.swap(buffer);
  }
}

// The record's `id` read as a whole number; 0 when absent or not one.
qint64 numericId(const Json& row);
// "Later date first, else larger id", on the date a function reads from each row.
bool newerFirst(const std::optional<QDateTime>& dateA, qint64 idA, const std::optional<QDateTime>& dateB, qint64 idB);

// The value under `first`, or under `second` when `first` is missing or null (an empty text
// there does not fall back).
const Json& memberOr(const Json& row, std::string_view first, std::string_view second);
// A stored date with a time of day shows its part before the first blank.
QString firstWordOf(const QString& text);
std::optional<QString> firstWordOf(const std::optional<QString>& text);

// --- Tabs ------------------------------------------------------------------------------------------

enum class SessionTabKind { none, court, expert, special };
enum class SpecialKind { none, settlement, investigation };

struct OfficeTab {
  QString title;
  MaterialIcon icon;
  std::vector<std::string_view> fields;  // field keys, in display order
  int hostTab = -1;                      // index of the bundle's RecordTab, or -1
  SessionTabKind kind = SessionTabKind::none;
  friend bool operator==(const OfficeTab&, const OfficeTab&) = default;
};

// The copied map items of the case's "sessions" list; empty when it is not a list.
std::vector<Json> caseSessionRows(const Json& caseRow);
// The case's own degree: "تسوية" or "التحقيق والتجديد".
SpecialKind degreeKindOf(const Json& caseRow);
// The degree kind, else what its sessions' natures show.
SpecialKind specialKindOf(const Json& caseRow);
bool isSpecialSession(const Json& caseRow, const Json& session);

// The record's tabs: the screen's, the host's, and on cases those whose data is there and the
// special sessions tab.
QList<OfficeTab> tabsFor(BoardScreen screen, const Json& detail, const QList<RecordTab>& extraTabs);
QStringList tabTitles(const QList<OfficeTab>& tabs);
// The tab a deep link's tab word and item ask for, or -1.
int caseTabIndex(const QList<OfficeTab>& tabs, const Json& detail, const QString& code,
                 const std::optional<QString>& item);
// The message of an empty tab.
QString emptyTabDescription(const QString& title);

// --- Field cards -----------------------------------------------------------------------------------

// The field specs whose key has a present value in the row (maps and lists count as present).
QList<FieldSpec> presentFields(const Json& row, std::span<const FieldSpec> fields);
// The screen's field specs of the tab's keys, in the keys' order, whose value is present.
QList<FieldSpec> availableFields(const ScreenSpec& spec, const Json& row, std::span<const std::string_view> keys);

bool isCaseReferenceKey(std::string_view key);
std::optional<DataKind> fieldDataKind(std::string_view key);
// The shown text: a court degree's label, else the value's text.
QString fieldValueText(const Json& row, std::string_view key);

struct FieldCard {
  QString key;
  QString label;
  QString value;
  std::optional<DataKind> kind;
  friend bool operator==(const FieldCard&, const FieldCard&) = default;
};

struct FieldCardPlan {
  std::optional<QString> reference;  // the case-reference line
  QList<FieldCard> narrow;           // in the grid
  QList<FieldCard> wide;             // one card each
  std::optional<QString> doneNote;   // "ما تم فيه" of a work, on the tasks screen
  friend bool operator==(const FieldCardPlan&, const FieldCardPlan&) = default;
};

FieldCardPlan fieldCardPlan(BoardScreen screen, const Json& row, const QList<FieldSpec>& fields);

// The fixed fields of the tabs that do not read the screen's specs.
std::span<const FieldSpec> judicialDistributionFields();
std::span<const FieldSpec> caseCourtTypeFields();
std::span<const FieldSpec> clientAccountFields();
// The opponent's information fields, labelled for a person or a company.
bool isCompanyOpponent(const Json& row);
QList<FieldSpec> opponentFields(const ScreenSpec& spec, const Json& row);

// --- Link cards ------------------------------------------------------------------------------------

struct LinkEntry {
  QStringView screen;
  std::string_view idKey;
  QStringView label;
  std::string_view titleKey;
  MaterialIcon icon;
};

struct LinkCard {
  QString key;     // "link-cases"
  QString target;  // "cases#12"
  QString label;
  QString title;
  MaterialIcon icon;
  friend bool operator==(const LinkCard&, const LinkCard&) = default;
};

std::span<const LinkEntry> sessionLinkEntries();
std::span<const LinkEntry> workLinkEntries();
// The linked record's id: present, not "0" and not "null".
std::optional<QString> linkId(const Json& row, std::string_view key);
QList<LinkCard> linkCards(const Json& row, std::span<const LinkEntry> entries);

// --- Relation rows and parties ---------------------------------------------------------------------

// The "label: value" pairs of one related row, in the label table's order.
QList<std::pair<QString, QString>> relationPairs(const Json& row);
// The list a live detail map shows under a tab title as relation rows.
std::vector<Json> relationRowsFor(const Json& detail, const QString& title);

struct PartyCard {
  QString key;  // "case-party-client-7"
  QString name;
  std::optional<QString> detail;
  std::optional<QString> target;  // "clients#company-12"
  friend bool operator==(const PartyCard&, const PartyCard&) = default;
};

PartyCard partyCard(const Json& party, bool client);

// --- Header ----------------------------------------------------------------------------------------

struct HeaderTag {
  QString text;
  QRgb color;
  bool danger = false;  // drawn in the theme's error colour rather than `color`
  friend bool operator==(const HeaderTag&, const HeaderTag&) = default;
};

QRgb caseStatusColor(const QString& status);
// The record's state; a create the server refused has the one tag that says it was never saved.
QList<HeaderTag> headerTags(BoardScreen screen, const Json& row, const QSet<QString>& locallyDone, const QDate& today);

// How a chain finds its loaded rows: the first row with an id, and the first row whose link key
// ("parent_degree_id", "previous_id") holds a value. The board answers from an index of its rows.
struct ChainLookup {
  std::function<const Json*(const QString& id)> withId;
  std::function<const Json*(const QString& linked)> linkedTo;
};
// A lookup that walks the rows each time.
ChainLookup scanLookup(const QList<Json>& rows, std::string_view linkKey);

// The degrees of a case from the first to the last, walking "parent_degree_id" through the
// loaded rows; the shown case itself stands for its own place.
std::vector<const Json*> degreeChain(const Json& caseRow, const ChainLookup& lookup);
std::vector<const Json*> degreeChain(const Json& caseRow, const QList<Json>& rows);
// The stages of a work, oldest first, walking "previous_id".
std::vector<const Json*> workChain(const Json& row, const ChainLookup& lookup);
std::vector<const Json*> workChain(const Json& row, const QList<Json>& rows);

struct DegreePill {
  QString key;  // "case-degree-12"
  QString text;
  bool current = false;
  friend bool operator==(const DegreePill&, const DegreePill&) = default;
};

// Nothing below two degrees.
QList<DegreePill> degreePills(const std::vector<const Json*>& chain, const Json& shown);

// "1. تحضير الأوراق • الأحد، 5 مايو"
QString workStepText(int number, const Json& stage);

struct KeyFactTile {
  QString title;
  std::optional<QString> value;
  std::optional<QString> subLine;
  DataKind subKind = DataKind::decision;
  bool highlighted = false;
  friend bool operator==(const KeyFactTile&, const KeyFactTile&) = default;
};

std::array<KeyFactTile, 2> caseKeyFacts(const Json& caseRow);

// The case id of a session row: `case_id`, else `caseId`.
std::optional<QString> sessionCaseId(const Json& row);
// The loaded sessions of the row's case, earlier first; `sameCase` gives the rows of a case id
// (all rows are searched without it).
using CaseRows = std::function<std::vector<const Json*>(const QString& caseId)>;
std::vector<const Json*> caseSessions(const Json& row, const QList<Json>& rows, const CaseRows& sameCase = {});
// Only the latest court session of a case may be deleted; an expert session always may.
bool isLastSession(const Json& row, const QList<Json>& rows, const CaseRows& sameCase = {});

struct SessionSequence {
  int position = 0;  // from 0
  int count = 0;
  const Json* previous = nullptr;
  const Json* next = nullptr;
  QString text() const;  // "جلسة 1 من 3"
};

std::optional<SessionSequence> sessionSequence(const Json& row, const QList<Json>& rows, const CaseRows& sameCase = {});

// --- Actions ---------------------------------------------------------------------------------------

enum class ButtonStyle { filled, outlined, text, danger };

struct ActionButton {
  QString key;
  QString text;
  MaterialIcon icon;
  ButtonStyle style = ButtonStyle::filled;
  friend bool operator==(const ActionButton&, const ActionButton&) = default;
};

// The record's buttons in the detail header; of a create the server refused, only its delete.
QList<ActionButton> detailActions(BoardScreen screen, const Json& row, const std::optional<OfficeRecordActions>& actions,
                                  const QList<Json>& rows, const QSet<QString>& locallyDone, const QDate& today,
                                  const CaseRows& sameCase = {});

// --- Session outcome -------------------------------------------------------------------------------

// A session may be recorded from its day on; no readable "session_date" counts as due.
bool sessionDue(const Json& row, const QDate& today);
bool dueOn(const Json& dateValueJson, const QDate& today);

enum class OutcomeBlock { notDue, special, expertReport, decision };

OutcomeBlock outcomeBlockFor(const Json& session, const QDate& today, const QSet<QString>& arrivedReports);
// "تسجيل ما تم في الجلسة بيبقى متاح يوم الجلسة (5/3/2026) وبعده."
QString notDueText(const Json& session);
bool isSpecialNature(const std::optional<QString>& nature);

}  // namespace desktop_workspace
