#pragma once
// Arabic ordering of person and company names: a light normal form (no diacritics, one form of
// alef, ta marbuta as ha, ...) compared code unit by code unit, which is the alphabetical order
// for the 28 letters. Names that do not start with one of them go last, under "#".

#include <QList>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <numeric>
#include <utility>
#include <vector>

namespace corvel {

// The 28 index letters, in alphabetical order.
const QStringList& arabicIndexLetters();

QString normalizeArabicName(const QString& name);

// One of the 28 index letters, or "#".
QString nameIndexLetter(const QString& name);

// Negative, zero or positive.
int compareArabicNames(const QString& a, const QString& b);

namespace detail {
struct ArabicNameSortKey {
  bool unlettered = false;
  QString normal;
  QString raw;
};
ArabicNameSortKey arabicNameSortKey(const QString& name);
int compareArabicNameKeys(const ArabicNameSortKey& a, const ArabicNameSortKey& b);
}  // namespace detail

// A sorted copy of the items by compareArabicNames of their names; nothing is dropped. Each name is
// normalised once, so long lists stay cheap.
template <typename T, typename NameOf>
QList<T> sortAndFilterByLetter(const QList<T>& items, NameOf&& nameOf) {
  std::vector<detail::ArabicNameSortKey> keys;
  keys.reserve(size_t(items.size()));
  for (const T& item : items) keys.push_back(detail::arabicNameSortKey(nameOf(item)));
  std::vector<qsizetype> order(size_t(items.size()));
  std::iota(order.begin(), order.end(), qsizetype(0));
  std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
    return detail::compareArabicNameKeys(keys[size_t(a)], keys[size_t(b)]) < 0;
  });
  QList<T> sorted;
  sorted.reserve(items.size());
  for (qsizetype index : order) sorted.append(items.at(index));
  return sorted;
}

}  // namespace corvel
