#pragma once
// Follow-up chains: records that name an earlier record as their previous one. Only the latest
// record of each chain is kept.

#include <QList>
#include <QSet>
#include <QString>
#include <optional>

namespace corvel {

namespace detail {
// Trimmed id, or nullopt for no id (absent, blank or "null").
std::optional<QString> chainId(const std::optional<QString>& text);
}  // namespace detail

// The records that no record names as its previous one, in input order. The callbacks give a
// record's id and previous id as text (QString or std::optional<QString>).
template <typename T, typename IdOf, typename PreviousIdOf>
QList<T> latestInChains(const QList<T>& records, IdOf&& idOf, PreviousIdOf&& previousIdOf) {
  QSet<QString> previousIds;
  for (const T& record : records) {
    if (auto previous = detail::chainId(std::optional<QString>(previousIdOf(record)))) previousIds.insert(*previous);
  }
  QList<T> latest;
  for (const T& record : records) {
    const auto id = detail::chainId(std::optional<QString>(idOf(record)));
    if (!id || !previousIds.contains(*id)) latest.append(record);
  }
  return latest;
}

}  // namespace corvel
