#pragma once
// The sessions of one case in the order they happened: by date, undated ones first, ties by id.

#include <QDateTime>
#include <QList>
#include <QString>
#include <algorithm>
#include <optional>
#include <vector>

#include "corvel/core/utils/json_kit.h"

namespace corvel {

namespace detail {
struct ChainPlace {
  std::optional<QDateTime> date;
  qint64 id = 0;
};
ChainPlace chainPlace(const QString& dateText, const QString& idText);
bool chainPlaceBefore(const ChainPlace& a, const ChainPlace& b);
}  // namespace detail

// The chain of the current record's case among all records (the current one is added when it is
// not among them yet, as for a session being created). A blank case key gives only the current
// record. The callbacks read a record's case key, date text (ISO 8601) and id text.
template <typename T, typename CaseKeyOf, typename DateOf, typename IdOf>
QList<T> caseSessionChain(const QList<T>& all, const T& current, CaseKeyOf&& caseKeyOf, DateOf&& dateOf,
                          IdOf&& idOf) {
  const QString key = QString(caseKeyOf(current)).trimmed();
  if (key.isEmpty()) return {current};

  const QString currentId = QString(idOf(current)).trimmed();
  QList<T> chain;
  bool currentFound = false;
  for (const T& record : all) {
    if (QString(caseKeyOf(record)).trimmed() != key) continue;
    chain.append(record);
    if (QString(idOf(record)).trimmed() == currentId) currentFound = true;
  }
  if (!currentFound) chain.append(current);

  std::vector<std::pair<detail::ChainPlace, qsizetype>> places;
  places.reserve(size_t(chain.size()));
  for (qsizetype i = 0; i < chain.size(); ++i) {
    places.emplace_back(detail::chainPlace(dateOf(chain.at(i)), idOf(chain.at(i))), i);
  }
  std::stable_sort(places.begin(), places.end(),
                   [](const auto& a, const auto& b) { return detail::chainPlaceBefore(a.first, b.first); });
  QList<T> ordered;
  ordered.reserve(chain.size());
  for (const auto& place : places) ordered.append(chain.at(place.second));
  return ordered;
}

}  // namespace corvel
