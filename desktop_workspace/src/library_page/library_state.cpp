/*
 * Flattens a delivered snapshot into one run of entries with a parallel run of folded texts, then
 * narrows it to the lists for the current choices. deriveLists applies the section first, then the
 * law, the search text, and last the year and facet choices. The lists hold pointers into the
 * corpus, so they must not outlive it.
 */
#include "desktop_workspace/src/library_page/library_state.h"

namespace desktop_workspace {

LibraryCorpus::LibraryCorpus(LibrarySnapshot snapshot) : snapshot_(std::move(snapshot)) {
  for (const auto& [kind, section] : snapshot_.sections()) {
    std::vector<size_t> positions;
    for (const LibraryEntry& entry : section.entries) {
      positions.push_back(entries_.size());
      all_.push_back(entries_.size());
      entries_.push_back(entry);
      texts_.push_back(foldedTexts(entry));
    }
    sections_.emplace_back(kind, std::move(positions));
  }
}

const std::vector<size_t>& LibraryCorpus::positions(std::optional<LibraryKind> section) const {
  static const std::vector<size_t> none;
  if (!section) return all_;
  for (const auto& [kind, positions] : sections_)
    if (kind == *section) return positions;
  return none;
}

LibraryLists deriveLists(const LibraryCorpus* corpus, const LibraryChoices& choices) {
  LibraryLists lists;
  lists.query = searchQuery(choices.searchText);
  lists.resultsMode = choices.section.has_value() || !lists.query.isEmpty();
  if (!corpus) return lists;

  std::vector<size_t> base = corpus->positions(choices.section);
  const LibrarySection* deadlines = corpus->snapshot().section(LibraryKind::deadlines);
  lists.lawCardsMode = choices.section == LibraryKind::deadlines && !choices.law && lists.query.isEmpty() &&
                       deadlines && !deadlines->error && !base.empty();
  if (choices.section == LibraryKind::deadlines && choices.law) {
    // An entry without a law name counts as otherDeadlinesGroup, so choosing that group keeps
    // exactly the unnamed ones and any that carry that name.
    std::erase_if(base, [&](size_t at) {
      return corpus->entries()[at].lawName.value_or(otherDeadlinesGroup) != *choices.law;
    });
  }
  lists.base.reserve(base.size());
  for (size_t at : base) lists.base.push_back(&corpus->entries()[at]);
  // Years come from the list before the search, so typing does not change which years are listed.
  // Facets are drawn from the matches, before the year filter.
  lists.years = yearsOf(lists.base);
  for (size_t at : base)
    if (matchesQuery(corpus->texts(at), choices.scope, lists.query)) lists.matched.push_back(&corpus->entries()[at]);
  lists.results = filterAndOrder(lists.matched, choices.year, choices.selections, choices.newestFirst);
  lists.facets = activeFacets(lists.matched, choices.selections);
  return lists;
}

}  // namespace desktop_workspace
