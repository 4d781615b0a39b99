#pragma once
// The library page's derived lists, apart from any drawing: what a keystroke or a choice recomputes
// from the delivered snapshot and the page's choices.

#include <optional>
#include <vector>

#include "desktop_workspace/src/library_page/library_rules.h"

namespace desktop_workspace {

// A delivered snapshot with each entry's searched texts folded once.
class LibraryCorpus {
 public:
  explicit LibraryCorpus(LibrarySnapshot snapshot);

  const LibrarySnapshot& snapshot() const { return snapshot_; }
  const std::vector<LibraryEntry>& entries() const { return entries_; }
  const FoldedTexts& texts(size_t index) const { return texts_[index]; }
  // Positions in entries() of the section's entries, or of all of them.
  const std::vector<size_t>& positions(std::optional<LibraryKind> section) const;

 private:
  LibrarySnapshot snapshot_;
  std::vector<LibraryEntry> entries_;
  std::vector<FoldedTexts> texts_;
  std::vector<size_t> all_;
  std::vector<std::pair<LibraryKind, std::vector<size_t>>> sections_;
};

// The page's choices that the lists depend on.
struct LibraryChoices {
  std::optional<LibraryKind> section;
  std::optional<QString> law;
  std::optional<QString> year;
  SearchScope scope = SearchScope::all;
  FacetSelections selections;
  bool newestFirst = true;
  QString searchText;  // as typed
};

struct LibraryLists {
  QString query;  // trimmed and folded
  bool resultsMode = false;
  bool lawCardsMode = false;
  std::vector<const LibraryEntry*> base;
  QStringList years;
  std::vector<const LibraryEntry*> matched;
  std::vector<const LibraryEntry*> results;
  std::vector<FacetOffer> facets;
};

LibraryLists deriveLists(const LibraryCorpus* corpus, const LibraryChoices& choices);

}  // namespace desktop_workspace
