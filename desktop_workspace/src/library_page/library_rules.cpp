/*
 * Holds the library's rules as functions over entries the caller owns, plus the shelf that
 * remembers opened and pinned entries. A typed query is folded once by searchQuery and tested by
 * matchesQuery against an entry's folded texts; the entries that match then feed activeFacets,
 * yearsOf and filterAndOrder. Results, facet offers, law groups and outline rows carry pointers,
 * so the entries and parts they came from must outlive them. LibraryShelf is the one part with
 * changing state: it keeps its own copies of entries and emits changed() after a change, so
 * listeners read the new lists.
 */
#include "desktop_workspace/src/library_page/library_rules.h"

#include <QRegularExpression>
#include <algorithm>

namespace desktop_workspace {

namespace {

QString orEmpty(const std::optional<QString>& text) { return text.value_or(QString()); }

// Gives no value for an entry that is not a ruling, even if it has a main subject. Such entries
// are left out of the subject counts, and choosing a subject filters them out.
std::optional<QString> rulingSubject(const LibraryEntry& entry) {
  if (!isRuling(entry.kind)) return std::nullopt;
  return entry.mainSubject;
}

}  // namespace

QString scopeLabel(SearchScope scope) {
  // The switch has no default, so a compiler that checks enum switches can point out a newly added
  // scope; the return after it covers values outside the enumerators.
  switch (scope) {
    case SearchScope::all: return QStringLiteral("الكل");
    case SearchScope::title: return QStringLiteral("العنوان والرقم");
    case SearchScope::principle: return QStringLiteral("المبدأ / الوصف");
    case SearchScope::text: return QStringLiteral("داخل النص");
  }
  return {};
}

QString kindName(LibraryKind kind) {
  switch (kind) {
    case LibraryKind::laws: return QStringLiteral("laws");
    case LibraryKind::cassation: return QStringLiteral("cassation");
    case LibraryKind::pdfs: return QStringLiteral("pdfs");
    case LibraryKind::constitutional: return QStringLiteral("constitutional");
    case LibraryKind::deadlines: return QStringLiteral("deadlines");
    case LibraryKind::administrative: return QStringLiteral("administrative");
  }
  return {};
}

QString sectionDescription(LibraryKind kind) {
  switch (kind) {
    case LibraryKind::laws: return QStringLiteral("القوانين والأبواب والمواد في مكان واحد");
    case LibraryKind::cassation: return QStringLiteral("المبادئ القانونية وأحكام محكمة النقض");
    case LibraryKind::pdfs: return QStringLiteral("المذكرات والملفات القانونية المتاحة");
    case LibraryKind::constitutional: return QStringLiteral("أحكام المحكمة الدستورية العليا");
    case LibraryKind::deadlines: return QStringLiteral("المدد القانونية والنصوص المرتبطة بها");
    case LibraryKind::administrative: return QStringLiteral("أحكام المحكمة الإدارية العليا");
  }
  return {};
}

bool isRuling(LibraryKind kind) {
  return kind == LibraryKind::cassation || kind == LibraryKind::constitutional ||
         kind == LibraryKind::administrative;
}

// QString::toLower() can change the length (U+0130 becomes two units), which would shift the
// positions highlightSpans maps back to the original text. The cost is that letters stored as
// surrogate pairs stay as they are.
QString foldCase(const QString& text) {
  QString folded = text;
  for (QChar& unit : folded) unit = unit.toLower();
  return folded;
}

// Spaces inside the query are kept, so two typed words match only as one contiguous piece of text.
QString searchQuery(const QString& typed) { return foldCase(typed.trimmed()); }

// An absent field joins as an empty string and its separator stays: title "A" with only year
// "1990" gives "A", two spaces, "1990", two spaces.
QString titleText(const LibraryEntry& entry) {
  return QStringList{entry.title, orEmpty(entry.number), orEmpty(entry.year), orEmpty(entry.lawName),
                     orEmpty(entry.mainSubject)}
      .join(QLatin1Char(' '));
}

QString principleText(const LibraryEntry& entry) {
  return orEmpty(entry.description) + QLatin1Char(' ') + orEmpty(entry.topics);
}

QString fullText(const LibraryEntry& entry) {
  return QStringList{orEmpty(entry.text), orEmpty(entry.relatedTexts), entry.notes.join(QLatin1Char(' '))}.join(
      QLatin1Char(' '));
}

FoldedTexts foldedTexts(const LibraryEntry& entry) {
  FoldedTexts texts{foldCase(titleText(entry)), foldCase(principleText(entry)), foldCase(fullText(entry)), {}};
  // Because the three texts are joined, a query containing a space can match across a seam in the
  // "all" scope although no single scope contains it.
  texts.all = texts.title + QLatin1Char(' ') + texts.principle + QLatin1Char(' ') + texts.full;
  return texts;
}

// The texts are lower case, so a query passed in unfolded, such as "Law", would find nothing.
bool matchesQuery(const FoldedTexts& texts, SearchScope scope, const QString& query) {
  if (query.isEmpty()) return true;
  switch (scope) {
    case SearchScope::title: return texts.title.contains(query);
    case SearchScope::principle: return texts.principle.contains(query);
    case SearchScope::text: return texts.full.contains(query);
    case SearchScope::all: return texts.all.contains(query);
  }
  return false;
}

// Folds the entry's texts on every call, so the empty query is answered first. For repeated
// matching, keep the FoldedTexts and use the other overload.
bool matchesQuery(const LibraryEntry& entry, SearchScope scope, const QString& query) {
  return query.isEmpty() || matchesQuery(foldedTexts(entry), scope, query);
}

// Built on the first call and kept for the run. FacetOffer points into this vector, so it must
// stay unchanged after that.
const std::vector<Facet>& libraryFacets() {
  static const std::vector<Facet> facets{
      {QStringLiteral("judgmentType"), QStringLiteral("نوع الحكم"),
       [](const LibraryEntry& e) { return e.judgmentType; }},
      {QStringLiteral("circuit"), QStringLiteral("الدائرة"), [](const LibraryEntry& e) { return e.circuit; }},
      {QStringLiteral("panel"), QStringLiteral("الهيئة"), [](const LibraryEntry& e) { return e.courtPanel; }},
      {QStringLiteral("subject"), QStringLiteral("الموضوع"), rulingSubject},
      {QStringLiteral("lawType"), QStringLiteral("نوع التشريع"), [](const LibraryEntry& e) { return e.lawType; }},
      {QStringLiteral("lawName"), QStringLiteral("القانون"), [](const LibraryEntry& e) { return e.lawName; }},
  };
  return facets;
}

std::vector<FacetOffer> activeFacets(const std::vector<const LibraryEntry*>& matched,
                                     const FacetSelections& selections) {
  std::vector<FacetOffer> offers;
  for (const Facet& facet : libraryFacets()) {
    // Entries without a value for the facet are not counted, so the counts can add up to less than
    // the number of matched entries.
    QHash<QString, int> counts;
    for (const LibraryEntry* entry : matched)
      if (std::optional<QString> value = facet.value(*entry)) ++counts[*value];
    // A facet fits with 2 to 40 distinct values, none longer than 60 code units. A single value
    // offers no choice, and long or numerous values do not suit chips.
    bool fits = counts.size() >= 2 && counts.size() <= 40;
    for (auto it = counts.cbegin(); fits && it != counts.cend(); ++it)
      if (it.key().size() > 60) fits = false;
    // A facet with a selection is offered even when it no longer fits, possibly with no counts at
    // all; otherwise filterAndOrder would keep applying a filter that is not on offer.
    if (!fits && !selections.contains(facet.key)) continue;
    FacetOffer offer{&facet, {}};
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) offer.counts.emplace_back(it.key(), it.value());
    // QHash iterates in no dependable order, so ties are broken by value to keep the order steady:
    // b=3, a=3, c=5 becomes c, a, b.
    std::sort(offer.counts.begin(), offer.counts.end(), [](const auto& a, const auto& b) {
      return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    offers.push_back(std::move(offer));
  }
  return offers;
}

QStringList yearsOf(const std::vector<const LibraryEntry*>& entries) {
  QStringList years;
  QSet<QString> seen;
  for (const LibraryEntry* entry : entries)
    if (entry->year && !seen.contains(*entry->year)) {
      seen.insert(*entry->year);
      years.append(*entry->year);
    }
  // As texts, "58" comes before "1990", because the first characters decide.
  std::sort(years.begin(), years.end(), [](const QString& a, const QString& b) { return a > b; });
  return years;
}

std::vector<const LibraryEntry*> filterAndOrder(const std::vector<const LibraryEntry*>& matched,
                                                const std::optional<QString>& year,
                                                const FacetSelections& selections, bool newestFirst) {
  // Selections are resolved to facets once, before the loop. A selection whose key belongs to no
  // facet is ignored.
  std::vector<const Facet*> selected;
  for (const Facet& facet : libraryFacets())
    if (selections.contains(facet.key)) selected.push_back(&facet);
  std::vector<const LibraryEntry*> results;
  results.reserve(matched.size());
  for (const LibraryEntry* entry : matched) {
    // An empty optional differs from any text, so entries without a year drop out once a year is
    // chosen.
    if (year && entry->year != *year) continue;
    bool keep = true;
    for (const Facet* facet : selected) {
      std::optional<QString> value = facet->value(*entry);
      // Selections combine with "and": an entry must have a value for every selected facet and
      // equal each one.
      if (!value || *value != selections.value(facet->key)) {
        keep = false;
        break;
      }
    }
    if (keep) results.push_back(entry);
  }
  // Only ids are compared, and entries of different kinds may share an id; the stable sort leaves
  // those in their incoming order.
  std::stable_sort(results.begin(), results.end(), [newestFirst](const LibraryEntry* a, const LibraryEntry* b) {
    return newestFirst ? a->id > b->id : a->id < b->id;
  });
  return results;
}

QString yearMenuLabel(const std::vector<const LibraryEntry*>& matched) {
  // all_of is true for an empty range, so without the emptiness test an empty result would get the
  // judicial-year label.
  bool rulings = !matched.empty() &&
                 std::all_of(matched.begin(), matched.end(), [](const LibraryEntry* e) { return isRuling(e->kind); });
  return rulings ? QStringLiteral("كل السنوات القضائية") : QStringLiteral("كل السنوات");
}

std::vector<TextSpan> highlightSpans(const QString& text, const QString& query) {
  const QString needle = foldCase(query.trimmed());
  // An empty needle must leave here: indexOf would find it at the same position again and the loop
  // below would never advance.
  if (needle.isEmpty()) return text.isEmpty() ? std::vector<TextSpan>{} : std::vector<TextSpan>{{0, int(text.size()), false}};
  const QString haystack = foldCase(text);
  std::vector<TextSpan> spans;
  qsizetype from = 0;
  // For text "aXbx" and query "x" the spans are 0+1 plain, 1+1 marked, 2+1 plain and 3+1 marked.
  // No plain span is added between adjacent matches.
  for (qsizetype at = haystack.indexOf(needle, 0); at >= 0; at = haystack.indexOf(needle, from)) {
    if (at > from) spans.push_back({int(from), int(at - from), false});
    spans.push_back({int(at), int(needle.size()), true});
    // Continuing after the whole match keeps spans from overlapping: "aa" in "aaa" marks the first
    // two letters and leaves the third plain.
    from = at + needle.size();
  }
  if (from < text.size()) spans.push_back({int(from), int(text.size() - from), false});
  return spans;
}

// Folds and steps exactly as highlightSpans does, so the count equals the number of marked spans.
// Keep the two in step when changing either.
int countMatches(const QString& text, const QString& query) {
  const QString needle = foldCase(query.trimmed());
  if (needle.isEmpty()) return 0;
  const QString haystack = foldCase(text);
  int count = 0;
  for (qsizetype at = haystack.indexOf(needle); at >= 0; at = haystack.indexOf(needle, at + needle.size())) ++count;
  return count;
}

namespace {

// Walks depth first, so leaves end up in reading order. A group G with children A and B, followed
// by C, gives rows G (depth 0, no leaf), A (1, leaf 0), B (1, leaf 1), C (0, leaf 2); the path of
// A and B is [G], that of C is empty.
void flattenInto(const std::vector<ReadingPart>& parts, int depth, const QStringList& path,
                 std::vector<OutlineRow>& outline, std::vector<LeafEntry>& leaves) {
  for (const ReadingPart& part : parts) {
    if (part.children.empty()) {
      // The size is read before the leaf is appended, which makes it that leaf's index; swapping
      // these two lines would put every index off by one.
      outline.push_back({&part, depth, int(leaves.size())});
      leaves.push_back({&part, path});
    } else {
      outline.push_back({&part, depth, std::nullopt});
      flattenInto(part.children, depth + 1, path + QStringList{part.title}, outline, leaves);
    }
  }
}

}  // namespace

// Appends without clearing, so pass empty vectors for a fresh outline. The rows point into parts,
// which must not be resized or destroyed while they are in use.
void flattenParts(const std::vector<ReadingPart>& parts, std::vector<OutlineRow>& outline,
                  std::vector<LeafEntry>& leaves) {
  flattenInto(parts, 0, {}, outline, leaves);
}

std::vector<ReadingPart> readingParts(const DocumentDetails& details, const LibraryEntry& entry) {
  std::vector<ReadingPart> parts = details.parts;
  if (!entry.notes.isEmpty()) {
    ReadingPart rulings;
    rulings.title = QStringLiteral("أحكام النقض");
    // Each note goes to exactly one of the two lists and keeps its order within it. The new part
    // has no children, so flattenParts makes it a top-level leaf.
    for (const QString& note : entry.notes) (isCommentaryNote(note) ? rulings.commentary : rulings.notes).append(note);
    parts.push_back(std::move(rulings));
  }
  return parts;
}

QString readingPlain(const QString& html) {
  static const QRegularExpression scripts(QStringLiteral("<(script|style)[^>]*>[\\s\\S]*?</\\1>"),
                                          QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression breaks(QStringLiteral("<br\\s*/?>|</p>|</div>"),
                                         QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression tags(QStringLiteral("<[^>]+>"));
  QString text = html;
  // Scripts and styles go first, contents included; once the tags were stripped, their code would
  // remain as readable text.
  text.remove(scripts);
  // Breaks must become newlines before the general tag removal deletes them: "<p>a<br>b</p>" ends
  // as "a", newline, "b" after trimming.
  text.replace(breaks, QStringLiteral("\n"));
  text.remove(tags);
  // Entities are decoded after the tags are gone, so an escaped "&lt;b&gt;" is shown as "<b>"
  // instead of being removed as a tag.
  text.replace(QLatin1String("&nbsp;"), QLatin1String(" "));
  text.replace(QLatin1String("&amp;"), QLatin1String("&"));
  text.replace(QLatin1String("&lt;"), QLatin1String("<"));
  text.replace(QLatin1String("&gt;"), QLatin1String(">"));
  return text.trimmed();
}

std::vector<LawGroup> lawGroups(const std::vector<const LibraryEntry*>& entries) {
  std::vector<LawGroup> groups;
  // Maps a law name to its index in groups; pointers to the groups would dangle when the vector
  // grows.
  QHash<QString, size_t> at;
  for (const LibraryEntry* entry : entries) {
    const QString name = entry->lawName.value_or(otherDeadlinesGroup);
    auto found = at.constFind(name);
    if (found == at.cend()) {
      at.insert(name, groups.size());
      groups.push_back({name, {entry}});
    } else {
      groups[*found].entries.push_back(entry);
    }
  }
  // Groups of equal size keep the order in which their laws first appeared. The group for entries
  // without a law name is sorted by size like the others.
  std::stable_sort(groups.begin(), groups.end(),
                   [](const LawGroup& a, const LawGroup& b) { return a.entries.size() > b.entries.size(); });
  return groups;
}

QString lawReference(const LawGroup& group) {
  if (group.entries.empty()) return {};
  // Number and year are taken from one entry and never combined from two. If no entry has either,
  // the first one stays the source and the result is empty.
  const LibraryEntry* source = group.entries.front();
  for (const LibraryEntry* entry : group.entries)
    if (entry->lawNumber || entry->lawYear) {
      source = entry;
      break;
    }
  QStringList pieces;
  if (source->lawNumber) pieces << QStringLiteral("رقم ") + *source->lawNumber;
  if (source->lawYear) pieces << QStringLiteral("لسنة ") + *source->lawYear;
  return pieces.join(QLatin1Char(' '));
}

QString entryMetaLine(const LibraryEntry& entry) {
  QStringList parts;
  if (entry.number) parts << QStringLiteral("رقم ") + *entry.number;
  // A ruling's year carries the judicial-year suffix, as in "لسنة 58 ق", while a law's stays bare,
  // as in "لسنة 1968".
  if (entry.year) parts << QStringLiteral("لسنة ") + *entry.year + (isRuling(entry.kind) ? QStringLiteral(" ق") : QString());
  if (entry.lawType) parts << *entry.lawType;
  return parts.join(QStringLiteral("  •  "));
}

QString entryLawLine(const LibraryEntry& entry) {
  // The law name is required: without it the article name and numbers are not shown either.
  if (!entry.lawName) return {};
  QStringList parts;
  if (entry.articleName) parts << *entry.articleName;
  parts << *entry.lawName;
  if (entry.lawNumber) parts << QStringLiteral("رقم ") + *entry.lawNumber;
  if (entry.lawYear) parts << QStringLiteral("لسنة ") + *entry.lawYear;
  return parts.join(QStringLiteral(" — "));
}

QString entryDateText(const LibraryEntry& entry) {
  if (!entry.date) return {};
  // "1990-01-15 00:00:00" gives "1990-01-15"; a date without a space is kept whole.
  const QString day = entry.date->section(QLatin1Char(' '), 0, 0);
  return isRuling(entry.kind) ? QStringLiteral("جلسة ") + day : day;
}

// The order of the calls is the order of the pairs, and absent values leave no pair behind.
std::vector<std::pair<QString, QString>> metadataPairs(const LibraryEntry& entry) {
  std::vector<std::pair<QString, QString>> pairs;
  auto add = [&pairs](const char16_t* label, const std::optional<QString>& value) {
    if (value) pairs.emplace_back(QString::fromUtf16(label), *value);
  };
  add(u"الدائرة", entry.circuit);
  add(u"الهيئة", entry.courtPanel);
  // The subject is left out when it merely repeats the title.
  if (isRuling(entry.kind) && entry.mainSubject && *entry.mainSubject != entry.title)
    add(u"الموضوع", entry.mainSubject);
  add(u"موضوعات الحكم", entry.topics);
  add(u"النصوص المرتبطة", entry.relatedTexts);
  add(u"نوع التشريع", entry.lawType);
  if (entry.lawName) {
    QStringList pieces{*entry.lawName};
    if (entry.lawNumber) pieces << QStringLiteral("رقم ") + *entry.lawNumber;
    if (entry.lawYear) pieces << QStringLiteral("لسنة ") + *entry.lawYear;
    pairs.emplace_back(QStringLiteral("القانون"), pieces.join(QLatin1Char(' ')));
  }
  add(u"المادة", entry.articleName);
  return pairs;
}

// Other fields are ignored, so a copy held from an earlier snapshot still counts as the same
// entry.
bool sameEntry(const LibraryEntry& a, const LibraryEntry& b) { return a.kind == b.kind && a.id == b.id; }

LibraryShelf& LibraryShelf::instance() {
  static LibraryShelf* shelf = new LibraryShelf;  // lives for the run; never destroyed after QApplication
  return *shelf;
}

void LibraryShelf::opened(const LibraryEntry& entry) {
  // Dropping the held copy first moves a reopened entry to the front without a duplicate: opening
  // C with A, B, C held gives C, A, B. Beyond six, the oldest falls off.
  recent_.removeIf([&entry](const LibraryEntry& held) { return sameEntry(held, entry); });
  recent_.prepend(entry);
  while (recent_.size() > 6) recent_.removeLast();
  Q_EMIT changed();
}

bool LibraryShelf::inTray(const LibraryEntry& entry) const {
  return std::any_of(tray_.cbegin(), tray_.cend(), [&entry](const LibraryEntry& held) { return sameEntry(held, entry); });
}

// New pins go to the end, so trayText numbers them in the order they were pinned. Unlike the
// recent list, the tray has no limit.
void LibraryShelf::toggle(const LibraryEntry& entry) {
  if (inTray(entry))
    tray_.removeIf([&entry](const LibraryEntry& held) { return sameEntry(held, entry); });
  else
    tray_.append(entry);
  Q_EMIT changed();
}

void LibraryShelf::clearTray() {
  tray_.clear();
  Q_EMIT changed();
}

QString LibraryShelf::trayText() const {
  QStringList lines;
  for (int i = 0; i < tray_.size(); ++i)
    lines << QString::number(i + 1) + QStringLiteral(". ") + tray_[i].citation().value_or(tray_[i].title);
  return lines.join(QLatin1Char('\n'));
}

void LibraryShelf::reset() {
  recent_.clear();
  tray_.clear();
  Q_EMIT changed();
}

}  // namespace desktop_workspace
