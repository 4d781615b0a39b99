/*
 * Checks how library records are searched, filtered, ordered, split into readable parts and worded
 * for display, and how the shelf remembers recent and pinned records. The rule tests hand records
 * built in memory to free functions and compare whole results, so order counts as much as content.
 * The shelf tests share one instance that keeps its state from test to test, so they reset it
 * before and after use.
 */
#include <gtest/gtest.h>

#include "desktop_workspace/src/library_page/library_rules.h"

namespace dw = desktop_workspace;
using dw::LibraryEntry;
using dw::LibraryKind;
using dw::SearchScope;

namespace {

// Leaves the other fields at their defaults; the tests use such a record as one whose year,
// circuit or law name is absent.
LibraryEntry makeEntry(qint64 id, LibraryKind kind, const QString& title) {
  LibraryEntry entry;
  entry.id = id;
  entry.kind = kind;
  entry.title = title;
  return entry;
}

// The pointers aim into the caller's vector, which has to outlive the result and must not grow
// while they are in use.
std::vector<const LibraryEntry*> pointers(const std::vector<LibraryEntry>& entries) {
  std::vector<const LibraryEntry*> out;
  for (const LibraryEntry& entry : entries) out.push_back(&entry);
  return out;
}

struct ScopeCase {
  SearchScope scope;
  const char* query;
  bool found;
};

class ScopeMatch : public testing::TestWithParam<ScopeCase> {};

// Each field holds words of its own, so a hit or a miss shows which fields a scope reads. The
// query passes through searchQuery first, so the table checks trimming and folding of the two
// functions together.
TEST_P(ScopeMatch, FindsTheEntryOnlyThroughTheScopesTexts) {
  LibraryEntry ruling = makeEntry(1, LibraryKind::cassation, QStringLiteral("Lease Contract"));
  ruling.number = QStringLiteral("4411");
  ruling.year = QStringLiteral("1987");
  ruling.lawName = QStringLiteral("قانون المرافعات");
  ruling.mainSubject = QStringLiteral("إيجار");
  ruling.description = QStringLiteral("مبدأ الإخلاء");
  ruling.topics = QStringLiteral("تكليف بالوفاء");
  ruling.text = QStringLiteral("حيث إن الطعن");
  ruling.relatedTexts = QStringLiteral("المادة 18");
  ruling.notes = {QStringLiteral("حكم داعم")};
  const ScopeCase c = GetParam();
  EXPECT_EQ(dw::matchesQuery(ruling, c.scope, dw::searchQuery(QString::fromUtf8(c.query))), c.found) << c.query;
}

// Title also covers number, year, law name and main subject; principle covers description and
// topics; text covers related texts and notes too. An empty query matches. The last query takes
// the final word of the description and the first of the topics, so it is found only if the two
// are joined in that order with one space.
INSTANTIATE_TEST_SUITE_P(
    Scopes, ScopeMatch,
    testing::Values(ScopeCase{SearchScope::all, "  LEASE  ", true}, ScopeCase{SearchScope::all, "", true},
                    ScopeCase{SearchScope::title, "4411", true}, ScopeCase{SearchScope::title, "1987", true},
                    ScopeCase{SearchScope::title, "المرافعات", true}, ScopeCase{SearchScope::title, "إيجار", true},
                    ScopeCase{SearchScope::title, "الإخلاء", false},
                    ScopeCase{SearchScope::principle, "الإخلاء", true},
                    ScopeCase{SearchScope::principle, "بالوفاء", true},
                    ScopeCase{SearchScope::principle, "الطعن", false}, ScopeCase{SearchScope::text, "الطعن", true},
                    ScopeCase{SearchScope::text, "المادة 18", true}, ScopeCase{SearchScope::text, "داعم", true},
                    ScopeCase{SearchScope::text, "lease", false},
                    // Diacritics and letter forms are compared as they stand.
                    ScopeCase{SearchScope::all, "إيجَار", false}, ScopeCase{SearchScope::all, "ايجار", false},
                    // The joined text spans its parts.
                    ScopeCase{SearchScope::all, "الإخلاء تكليف", true}));

// Compared as text, "999" precedes "2024" because 9 is greater than 2. The fourth record has no
// year and adds no blank item.
TEST(LibraryRules, YearsAreTextOrderedGreatestFirstWithoutGaps) {
  std::vector<LibraryEntry> entries{makeEntry(1, LibraryKind::laws, "a"), makeEntry(2, LibraryKind::laws, "b"),
                                    makeEntry(3, LibraryKind::laws, "c"), makeEntry(4, LibraryKind::laws, "d")};
  entries[0].year = QStringLiteral("2023");
  entries[1].year = QStringLiteral("999");
  entries[2].year = QStringLiteral("2024");
  EXPECT_EQ(dw::yearsOf(pointers(entries)), QStringList({"999", "2024", "2023"}));
}

TEST(LibraryRules, FacetsAreOfferedBetweenTwoAndFortyShortValuesOrWhenSelected) {
  // Makes circuits that differ but share one length: x repeated length - 2 times, then the index
  // in two digits, so length 4 and index 2 give "xx02". The length must be at least 2.
  auto withCircuits = [](int distinct, int length) {
    std::vector<LibraryEntry> entries;
    for (int i = 0; i < distinct; ++i) {
      LibraryEntry entry = makeEntry(i, LibraryKind::cassation, "t");
      entry.circuit = QString(length - 2, QLatin1Char('x')) + QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
      entries.push_back(entry);
    }
    return entries;
  };
  auto offered = [](const std::vector<LibraryEntry>& entries, const dw::FacetSelections& selections) {
    for (const dw::FacetOffer& offer : dw::activeFacets(pointers(entries), selections))
      if (offer.facet->key == QLatin1String("circuit")) return true;
    return false;
  };
  // Both limits are tried from each side: 2 and 40 values pass, 1 and 41 fail; 60 characters pass,
  // 61 fail. A selection overrides them, even if no record holds its value or there are no
  // records.
  EXPECT_FALSE(offered(withCircuits(1, 10), {}));
  EXPECT_TRUE(offered(withCircuits(2, 10), {}));
  EXPECT_TRUE(offered(withCircuits(40, 10), {}));
  EXPECT_FALSE(offered(withCircuits(41, 10), {}));
  EXPECT_TRUE(offered(withCircuits(2, 60), {}));
  EXPECT_FALSE(offered(withCircuits(2, 61), {}));
  EXPECT_TRUE(offered(withCircuits(41, 10), {{"circuit", "gone"}}));
  EXPECT_TRUE(offered({}, {{"circuit", "gone"}}));

  // The copy of the last record makes xx02 occur twice, so it has to move from last place to the
  // front.
  std::vector<LibraryEntry> entries = withCircuits(3, 4);
  entries.push_back(entries[2]);
  entries.back().id = 9;
  std::vector<dw::FacetOffer> offers = dw::activeFacets(pointers(entries), {});
  ASSERT_EQ(offers.size(), 1u);
  EXPECT_EQ(offers[0].counts.front(), std::make_pair(*entries[2].circuit, 2)) << "highest count first";
}

// The ids go in as 5, 9, 2, 7, so both sorted orders must come from filterAndOrder; its last
// argument set to true puts the greatest id first.
TEST(LibraryRules, FiltersByYearAndFacetsThenOrdersById) {
  std::vector<LibraryEntry> entries{makeEntry(5, LibraryKind::cassation, "a"), makeEntry(9, LibraryKind::cassation, "b"),
                                    makeEntry(2, LibraryKind::deadlines, "c"), makeEntry(7, LibraryKind::laws, "d")};
  // Laws and deadlines get the subject too, so the subject filter below drops them for their kind,
  // not for a missing value.
  for (LibraryEntry& entry : entries) entry.mainSubject = QStringLiteral("عقود");
  entries[0].year = entries[1].year = QStringLiteral("2020");
  auto ids = [](const std::vector<const LibraryEntry*>& list) {
    std::vector<qint64> out;
    for (const LibraryEntry* entry : list) out.push_back(entry->id);
    return out;
  };
  EXPECT_EQ(ids(dw::filterAndOrder(pointers(entries), std::nullopt, {}, true)), (std::vector<qint64>{9, 7, 5, 2}));
  EXPECT_EQ(ids(dw::filterAndOrder(pointers(entries), std::nullopt, {}, false)), (std::vector<qint64>{2, 5, 7, 9}));
  EXPECT_EQ(ids(dw::filterAndOrder(pointers(entries), QStringLiteral("2020"), {}, true)),
            (std::vector<qint64>{9, 5}));
  // A subject belongs to rulings only: a law or a deadline never survives its selection.
  EXPECT_EQ(ids(dw::filterAndOrder(pointers(entries), std::nullopt, {{"subject", "عقود"}}, false)),
            (std::vector<qint64>{5, 9}));
  EXPECT_TRUE(dw::filterAndOrder(pointers(entries), std::nullopt, {{"circuit", "x"}}, true).empty());
}

// One law among the matches is enough for the general label. An empty list gets it too, although
// "every match is a ruling" holds there trivially.
TEST(LibraryRules, YearMenuSaysJudicialOnlyWhenEveryMatchIsARuling) {
  std::vector<LibraryEntry> rulings{makeEntry(1, LibraryKind::cassation, "a"),
                                    makeEntry(2, LibraryKind::administrative, "b")};
  std::vector<LibraryEntry> mixed{makeEntry(1, LibraryKind::cassation, "a"), makeEntry(2, LibraryKind::laws, "b")};
  EXPECT_EQ(dw::yearMenuLabel(pointers(rulings)), QStringLiteral("كل السنوات القضائية"));
  EXPECT_EQ(dw::yearMenuLabel(pointers(mixed)), QStringLiteral("كل السنوات"));
  EXPECT_EQ(dw::yearMenuLabel({}), QStringLiteral("كل السنوات"));
}

// A span is a start, a length and whether it is a match. The spans cover the whole text, plain
// stretches included.
struct SpanCase {
  const char* text;
  const char* query;
  std::vector<dw::TextSpan> spans;
  int count;
};

class Highlight : public testing::TestWithParam<SpanCase> {};

// The query goes in raw, without searchQuery, so both functions have to trim and fold it
// themselves.
TEST_P(Highlight, MarksAndCountsWithoutOverlap) {
  const SpanCase c = GetParam();
  EXPECT_EQ(dw::highlightSpans(QString::fromUtf8(c.text), QString::fromUtf8(c.query)), c.spans);
  EXPECT_EQ(dw::countMatches(QString::fromUtf8(c.text), QString::fromUtf8(c.query)), c.count);
}

// The search resumes after each match: "aa" is found in "aaaa" at 0 and 2, not at 1. A blank query
// yields the text as one plain span. In the last row the two escaped bytes form a single UTF-16
// unit, so law starts at 3; folding that lengthened the text would shift it.
INSTANTIATE_TEST_SUITE_P(
    Cases, Highlight,
    testing::Values(SpanCase{"aaaa", "aa", {{0, 2, true}, {2, 2, true}}, 2},
                    SpanCase{"aaaa", "   ", {{0, 4, false}}, 0},
                    SpanCase{"The LAW and the law", " law ", {{0, 4, false}, {4, 3, true}, {7, 9, false}, {16, 3, true}}, 2},
                    SpanCase{"abc", "x", {{0, 3, false}}, 0},
                    // Folding keeps the length: a dotted capital I still lines up.
                    SpanCase{"\xC4\xB0x law", "law", {{0, 3, false}, {3, 3, true}}, 1}));

// A group's row comes before its children and has no leaf number. Numbers run on across groups:
// the articles get 0 and 1, the appendix 2. A path holds the titles above a leaf, not its own.
TEST(LibraryRules, FlattenNumbersLeavesAcrossGroupsAndKeepsPaths) {
  dw::ReadingPart chapter{QStringLiteral("باب"), QStringLiteral("وصف لا يقرأ"), {}, {}, {}};
  chapter.children = {{QStringLiteral("مادة 1"), {}, {}, {}, {}}, {QStringLiteral("مادة 2"), {}, {}, {}, {}}};
  std::vector<dw::ReadingPart> parts{chapter, {QStringLiteral("ملحق"), {}, {}, {}, {}}};
  std::vector<dw::OutlineRow> outline;
  std::vector<dw::LeafEntry> leaves;
  dw::flattenParts(parts, outline, leaves);
  ASSERT_EQ(outline.size(), 4u);
  EXPECT_EQ(outline[0].depth, 0);
  EXPECT_FALSE(outline[0].leafIndex);
  EXPECT_EQ(outline[1].depth, 1);
  EXPECT_EQ(outline[1].leafIndex, 0);
  EXPECT_EQ(outline[2].leafIndex, 1);
  EXPECT_EQ(outline[3].leafIndex, 2);
  ASSERT_EQ(leaves.size(), 3u);
  EXPECT_EQ(leaves[1].path, QStringList{QStringLiteral("باب")});
  EXPECT_EQ(leaves[1].part->title, QStringLiteral("مادة 2"));
  EXPECT_TRUE(leaves[2].path.isEmpty());
}

// Notes that begin with the word for a ruling are kept apart from the other two, each list in its
// original order. The second note keeps its leading spaces.
TEST(LibraryRules, NotesBecomeALastPartSplitIntoRulingsAndCommentary) {
  LibraryEntry deadline = makeEntry(3, LibraryKind::deadlines, "ميعاد");
  deadline.notes = {QStringLiteral("حكم أول"), QStringLiteral("  تعليق مهم"), QStringLiteral("للمزيد انظر"),
                    QStringLiteral("حكم ثان")};
  std::vector<dw::ReadingPart> parts = dw::readingParts({{{QStringLiteral("نص المادة"), QStringLiteral("x"), {}, {}, {}}}}, deadline);
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(parts[1].title, QStringLiteral("أحكام النقض"));
  EXPECT_EQ(parts[1].notes, QStringList({QStringLiteral("حكم أول"), QStringLiteral("حكم ثان")}));
  EXPECT_EQ(parts[1].commentary, QStringList({QStringLiteral("  تعليق مهم"), QStringLiteral("للمزيد انظر")}));
  EXPECT_FALSE(parts[1].description);
  EXPECT_EQ(dw::readingParts({}, makeEntry(1, LibraryKind::laws, "x")).size(), 0u);
}

// A script goes together with its content, even when its opening and closing tags differ in letter
// case. The paragraph's end becomes the line break.
TEST(LibraryRules, ReadingPlainDropsScriptsBreaksLinesAndDecodesFourEntities) {
  EXPECT_EQ(dw::readingPlain(QStringLiteral("<p>الفقرة</p><SCRIPT type=x>alert(1)</script>ثانية&nbsp;نص")),
            QStringLiteral("الفقرة\nثانية نص"));
  // The doubly escaped bracket loses its amp first, which leaves an lt entity that then becomes
  // the bracket. The quote entity stays as typed, and the outer spaces are trimmed.
  EXPECT_EQ(dw::readingPlain(QStringLiteral(" <b>حكم</b> &amp;lt; &quot; ")), QStringLiteral("حكم < &quot;"))
      << "ampersands are decoded before the angle brackets";
  EXPECT_EQ(dw::readingPlain(QStringLiteral("a<br/>b<br>c</div>")), QStringLiteral("a\nb\nc"));
}

// The record without a law name goes to the group for other deadlines. The number and year stand
// on the third record alone, so the reference cannot be read from the first member of its group.
TEST(LibraryRules, LawGroupsLargestFirstWithOtherDeadlinesAndTheirReference) {
  std::vector<LibraryEntry> entries{makeEntry(1, LibraryKind::deadlines, "a"), makeEntry(2, LibraryKind::deadlines, "b"),
                                    makeEntry(3, LibraryKind::deadlines, "c"), makeEntry(4, LibraryKind::deadlines, "d")};
  entries[1].lawName = entries[2].lawName = entries[3].lawName = QStringLiteral("المرافعات");
  entries[2].lawNumber = QStringLiteral("13");
  entries[2].lawYear = QStringLiteral("1968");
  std::vector<dw::LawGroup> groups = dw::lawGroups(pointers(entries));
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].name, QStringLiteral("المرافعات"));
  EXPECT_EQ(dw::lawReference(groups[0]), QStringLiteral("رقم 13 لسنة 1968"));
  EXPECT_EQ(groups[1].name, dw::otherDeadlinesGroup);
  EXPECT_EQ(groups[1].entries.size(), 1u);
  EXPECT_EQ(dw::lawReference(groups[1]), QString());
}

// The ruling's number, year and date have lines of their own, so its circuit is the one pair left.
// A deadline's law name, number and year merge into one pair, while its law line puts the article
// first and separates the values with dashes.
TEST(LibraryRules, MetadataPairsAndCardLines) {
  LibraryEntry ruling = makeEntry(1, LibraryKind::cassation, QStringLiteral("إيجار"));
  ruling.mainSubject = QStringLiteral("إيجار");
  ruling.circuit = QStringLiteral("المدنية");
  ruling.number = QStringLiteral("12");
  ruling.year = QStringLiteral("80");
  ruling.date = QStringLiteral("2020-05-04 00:00:00");
  std::vector<std::pair<QString, QString>> pairs = dw::metadataPairs(ruling);
  ASSERT_EQ(pairs.size(), 1u) << "a subject equal to the title is left out";
  EXPECT_EQ(pairs[0].first, QStringLiteral("الدائرة"));
  EXPECT_EQ(dw::entryMetaLine(ruling), QStringLiteral("رقم 12  •  لسنة 80 ق"));
  EXPECT_EQ(dw::entryDateText(ruling), QStringLiteral("جلسة 2020-05-04"));

  LibraryEntry deadline = makeEntry(2, LibraryKind::deadlines, QStringLiteral("ميعاد"));
  deadline.lawName = QStringLiteral("قانون المرافعات");
  deadline.lawNumber = QStringLiteral("13");
  deadline.lawYear = QStringLiteral("1968");
  deadline.articleName = QStringLiteral("المادة 227");
  pairs = dw::metadataPairs(deadline);
  ASSERT_EQ(pairs.size(), 2u);
  EXPECT_EQ(pairs[0], std::make_pair(QStringLiteral("القانون"), QStringLiteral("قانون المرافعات رقم 13 لسنة 1968")));
  EXPECT_EQ(pairs[1].first, QStringLiteral("المادة"));
  EXPECT_EQ(dw::entryLawLine(deadline), QStringLiteral("المادة 227 — قانون المرافعات — رقم 13 — لسنة 1968"));
  EXPECT_TRUE(dw::metadataPairs(makeEntry(3, LibraryKind::pdfs, "x")).empty());
}

// Opening 1 to 7 pushes out 1. Opening 5 again gives 5, 7, 6, 4, 3, 2, and its changed title does
// not make it a new record.
TEST(LibraryShelf, RecentKeepsSixNewestWithoutDuplicates) {
  dw::LibraryShelf& shelf = dw::LibraryShelf::instance();
  shelf.reset();
  for (int id = 1; id <= 7; ++id) shelf.opened(makeEntry(id, LibraryKind::laws, QString::number(id)));
  ASSERT_EQ(shelf.recent().size(), 6);
  EXPECT_EQ(shelf.recent().front().id, 7);
  EXPECT_EQ(shelf.recent().back().id, 2);
  shelf.opened(makeEntry(5, LibraryKind::laws, "again"));
  EXPECT_EQ(shelf.recent().size(), 6);
  EXPECT_EQ(shelf.recent().front().id, 5);
  EXPECT_EQ(shelf.recent()[1].id, 7);
  shelf.reset();
}

// A reloaded ruling with a new title still counts as the pinned one, so toggling it removes the
// original. The tray numbers items from 1 in pinning order and cites the ruling by its number, the
// others by title.
TEST(LibraryShelf, PinsByKindAndIdAndNumbersCitations) {
  dw::LibraryShelf& shelf = dw::LibraryShelf::instance();
  shelf.reset();
  int changes = 0;
  // Connected after the reset, so the count covers four toggles and one clearTray, 5 in all.
  auto counting = QObject::connect(&shelf, &dw::LibraryShelf::changed, [&changes] { ++changes; });
  LibraryEntry pdf = makeEntry(4, LibraryKind::pdfs, QStringLiteral("مذكرة"));
  LibraryEntry ruling = makeEntry(4, LibraryKind::cassation, QStringLiteral("حكم"));
  ruling.number = QStringLiteral("10");
  LibraryEntry law = makeEntry(4, LibraryKind::laws, QStringLiteral("قانون العمل"));
  shelf.toggle(pdf);
  shelf.toggle(ruling);
  shelf.toggle(law);
  EXPECT_EQ(shelf.tray().size(), 3) << "same id, different kinds";
  LibraryEntry reloaded = ruling;
  reloaded.title = QStringLiteral("حكم بعد إعادة التحميل");
  EXPECT_TRUE(shelf.inTray(reloaded));
  EXPECT_EQ(shelf.trayText(), QStringLiteral("1. مذكرة\n2. الطعن رقم 10\n3. قانون العمل"));
  shelf.toggle(reloaded);
  EXPECT_FALSE(shelf.inTray(ruling));
  EXPECT_EQ(shelf.tray().size(), 2);
  shelf.clearTray();
  EXPECT_TRUE(shelf.tray().isEmpty());
  EXPECT_EQ(changes, 5);
  // The lambda refers to a local counter while the shelf lives on, so the connection must go
  // before the test ends.
  QObject::disconnect(counting);
  shelf.reset();
}

}  // namespace
