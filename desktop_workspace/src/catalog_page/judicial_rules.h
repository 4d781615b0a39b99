#pragma once
// The rules of the two judicial screens, apart from their widgets: the circuits' search normaliser,
// the index that reads an answer's circuit rows once, the agendas' matching and source badge, the
// https address an agenda opens, and the column counts of the grids.

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "desktop_workspace/src/contracts/text_rules.h"
#include "desktop_workspace/src/design/icons.h"
#include "desktop_workspace/src/office_pages/office_records_contract.h"

namespace desktop_workspace {

// --- Court circuits ---------------------------------------------------------------------------------

// Lower case; Arabic diacritics and the tatweel removed; alef, yeh, teh marbuta, waw and yeh with
// hamza folded; Arabic-Indic digits as ASCII; every run of other characters than ASCII letters and
// digits, "_" and the Arabic block one blank; trimmed.
QString normalizedSearchText(const QString& text);

// The normalised search text split at blanks, without empty pieces and the stop words
// (محكمه, دائره, قضيه, محضر, اعلان, جلسه).
QStringList searchTokens(const QString& searchText);

// What a circuit's tile shows, read once from its row.
struct CircuitTile {
  std::optional<QString> number;  // "الدائرة رقم " + court_number
  std::optional<QString> week;    // "الأسبوع: " + week
  std::optional<QString> types;   // court_type and case_type joined by " • "
  QString days;                   // "أيام الانعقاد: " + meeting_days or "غير محدد"
  std::optional<QString> place;   // "مكان الانعقاد: " + meeting_place
};

CircuitTile circuitTile(const Json& row);

struct CourtGroup {
  QString court;
  QList<int> positions;  // positions among the matching rows
};

struct CircuitMatch {
  QList<int> rows;  // indexes into the row list of the matching rows; a circuit's position is its index here
  QList<CourtGroup> groups;
};

// The circuit rows of one answer, read once: every row's normalised search text and court group,
// and its tile. A keystroke only normalises the query and tests tokens.
class CircuitIndex {
 public:
  CircuitIndex() = default;
  explicit CircuitIndex(RowList rows);

  const RowList& rows() const { return rows_; }
  // The rows with a court name whose search text holds every token, in row order, and their groups
  // in the order of first appearance.
  CircuitMatch match(const QStringList& tokens) const;
  // The tile of a row (by its index in rows()).
  const CircuitTile& tile(int row) const { return tiles_[std::size_t(row)]; }
  const QString& court(int row) const { return courtNames_[std::size_t(courtOf_[std::size_t(row)])]; }

 private:
  struct Candidate {
    int row = 0;
    int court = 0;
    QString text;
  };
  RowList rows_;
  std::vector<Candidate> candidates_;
  std::vector<CircuitTile> tiles_;
  std::vector<int> courtOf_;  // per row; -1 without a court name
  std::vector<QString> courtNames_;
};

// Columns of the courts grid and of the agendas' grid layout: one per 260 design units, 1 to 6.
int gridColumns(double designWidth);

// --- Judicial agendas ---------------------------------------------------------------------------------

// Named rows whose lower-cased name or type holds the trimmed, lower-cased query; all named rows
// for an empty query. Indexes into the list, in order.
QList<int> matchingAgendas(const QList<Json>& rows, const QString& searchText);

// The https address an agenda opens: its trimmed link as it is when it starts with "https://", with
// "http://" replaced, else with "https://" put in front; none for an absent link.
std::optional<QString> agendaAddress(const Json& row);

struct AgendaSource {
  QString label;
  MaterialIcon icon;
};

// Where the agenda's link leads, by the host of the address it opens: Telegram's hosts (and their
// subdomains) or Google Drive and Docs. A word anywhere else in the link proves nothing.
std::optional<AgendaSource> agendaSource(const Json& row);

// Columns of the cards layout: 1 below 560 design units, 2 below 900, 3 below 1240, else 4.
int agendaCardColumns(double designWidth);

}  // namespace desktop_workspace
