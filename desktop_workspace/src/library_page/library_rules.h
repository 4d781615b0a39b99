#pragma once
// The library's rules apart from any drawing: search scopes and matching, years, facets, the order
// of results, match marking and counting, the reading outline, the recent list and the shelf.

#include <QColor>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

#include "desktop_workspace/src/contracts/library.h"

namespace desktop_workspace {

enum class SearchScope { all, title, principle, text };
inline constexpr SearchScope searchScopes[] = {SearchScope::all, SearchScope::title, SearchScope::principle,
                                               SearchScope::text};
QString scopeLabel(SearchScope scope);

inline constexpr LibraryKind libraryKinds[] = {LibraryKind::laws,           LibraryKind::cassation,
                                               LibraryKind::pdfs,           LibraryKind::constitutional,
                                               LibraryKind::deadlines,      LibraryKind::administrative};
// The name used in control identifiers ("cassation").
QString kindName(LibraryKind kind);
QString sectionDescription(LibraryKind kind);
// Cassation, constitutional and administrative entries.
bool isRuling(LibraryKind kind);

// Lower-casing one code unit at a time keeps the length, so positions found in the folded text are
// positions in the given text.
QString foldCase(const QString& text);
// The search box's text as the rules take it: trimmed, then folded.
QString searchQuery(const QString& typed);

// The three searched texts of an entry, folded once per delivered snapshot.
struct FoldedTexts {
  QString title;
  QString principle;
  QString full;
  QString all;  // the three joined by spaces
};
QString titleText(const LibraryEntry& entry);
QString principleText(const LibraryEntry& entry);
QString fullText(const LibraryEntry& entry);
FoldedTexts foldedTexts(const LibraryEntry& entry);

// `query` is already trimmed and folded; an empty query matches everything.
bool matchesQuery(const FoldedTexts& texts, SearchScope scope, const QString& query);
bool matchesQuery(const LibraryEntry& entry, SearchScope scope, const QString& query);

struct Facet {
  QString key;
  QString label;
  std::optional<QString> (*value)(const LibraryEntry& entry);
};
// The six facets, always in this order.
const std::vector<Facet>& libraryFacets();
using FacetSelections = QMap<QString, QString>;

struct FacetOffer {
  const Facet* facet = nullptr;
  std::vector<std::pair<QString, int>> counts;  // highest count first, then by value
};
// The facets to offer over the matched entries, before the year and facet filters.
std::vector<FacetOffer> activeFacets(const std::vector<const LibraryEntry*>& matched,
                                     const FacetSelections& selections);

// Distinct years compared as texts, greatest first.
QStringList yearsOf(const std::vector<const LibraryEntry*>& entries);
// Year and facet filters, then the order by id.
std::vector<const LibraryEntry*> filterAndOrder(const std::vector<const LibraryEntry*>& matched,
                                                const std::optional<QString>& year,
                                                const FacetSelections& selections, bool newestFirst);
// The year menu's first item.
QString yearMenuLabel(const std::vector<const LibraryEntry*>& matched);

// Match marking: ranges of the given text, marked or plain, covering it in order.
struct TextSpan {
  int start = 0;
  int length = 0;
  bool marked = false;
  bool operator==(const TextSpan&) const = default;
};
std::vector<TextSpan> highlightSpans(const QString& text, const QString& query);
int countMatches(const QString& text, const QString& query);

// The reading outline of a document.
struct OutlineRow {
  const ReadingPart* part = nullptr;
  int depth = 0;
  std::optional<int> leafIndex;  // absent for a group
};
struct LeafEntry {
  const ReadingPart* part = nullptr;
  QStringList path;  // ancestor titles, outermost first
};
void flattenParts(const std::vector<ReadingPart>& parts, std::vector<OutlineRow>& outline,
                  std::vector<LeafEntry>& leaves);
// The document's parts plus, when the entry carries notes, the last part of linked rulings.
std::vector<ReadingPart> readingParts(const DocumentDetails& details, const LibraryEntry& entry);
// HTML reduced to text the way the reading view shows it.
QString readingPlain(const QString& html);

// Deadlines grouped by law, the largest group first.
inline const QString otherDeadlinesGroup = QStringLiteral("مواعيد أخرى");
struct LawGroup {
  QString name;
  std::vector<const LibraryEntry*> entries;
};
std::vector<LawGroup> lawGroups(const std::vector<const LibraryEntry*>& entries);
// "رقم 13 لسنة 1968" from the group's first entry that has a number or a year; empty when none.
QString lawReference(const LawGroup& group);

// Lines of an entry card.
QString entryMetaLine(const LibraryEntry& entry);
QString entryLawLine(const LibraryEntry& entry);
// The date up to its first space, after "جلسة " for a ruling; empty without a date.
QString entryDateText(const LibraryEntry& entry);
// The reading view's metadata pairs (label, value).
std::vector<std::pair<QString, QString>> metadataPairs(const LibraryEntry& entry);

// What the shelf holds a pin by.
bool sameEntry(const LibraryEntry& a, const LibraryEntry& b);

// The recent list and the shelf, shared by every library page and reading view for the run of the
// application and never written to disk.
class LibraryShelf : public QObject {
  Q_OBJECT
 public:
  static LibraryShelf& instance();

  const QList<LibraryEntry>& recent() const { return recent_; }
  const QList<LibraryEntry>& tray() const { return tray_; }
  void opened(const LibraryEntry& entry);
  bool inTray(const LibraryEntry& entry) const;
  void toggle(const LibraryEntry& entry);
  void clearTray();
  // Numbered citation lines, for copying all at once.
  QString trayText() const;
  // Tests start from empty lists.
  void reset();

 signals:
  void changed();

 private:
  QList<LibraryEntry> recent_;
  QList<LibraryEntry> tray_;
};

}  // namespace desktop_workspace
