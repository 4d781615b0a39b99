/*
 * Builds the sort keys by which caseSessionChain orders its records.
 */
#include "corvel/core/chains/case_session_chain.h"

namespace corvel::detail {

// An id that is not a number becomes 0, like a missing one.
ChainPlace chainPlace(const QString& dateText, const QString& idText) {
  ChainPlace place;
  const QString date = dateText.trimmed();
  if (!date.isEmpty()) place.date = iso::parse(date);
  bool ok = false;
  const qint64 id = idText.trimmed().toLongLong(&ok);
  place.id = ok ? id : 0;
  return place;
}

// Ids decide only between equal dates or two undated places: undated 9 precedes dated 2.
bool chainPlaceBefore(const ChainPlace& a, const ChainPlace& b) {
  if (a.date && b.date && *a.date != *b.date) return *a.date < *b.date;
  if (a.date.has_value() != b.date.has_value()) return !a.date.has_value();
  return a.id < b.id;
}

}  // namespace corvel::detail
