/*
 * Feeds literal JSON rows to the library and news factories and compares the typed fields that
 * come back. A row without a usable id or title yields an empty optional, so tests assert on the
 * result before reading it. Citations are derived later from the stored fields, while lawOutline,
 * judgmentParts and entryParts turn rows or entries into trees of ReadingPart. Two
 * value-parameterised suites run tables of rows through a single test body, one for judgment
 * citations and one for splitting a news body into paragraphs.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "desktop_workspace/src/contracts/library.h"
#include "desktop_workspace/src/contracts/news.h"

using desktop_workspace::Json;
using desktop_workspace::LegalNewsEntry;
using desktop_workspace::LibraryEntry;
using desktop_workspace::LibraryKind;
using desktop_workspace::ReadingPart;
namespace dw = desktop_workspace;

namespace {

// Json::parse throws on malformed text, so a typo in a literal shows up as an exception and not as
// a refused row.
std::optional<LibraryEntry> judgment(const char* json) { return LibraryEntry::judgment(Json::parse(json)); }

// Laws and deadlines take their title from "name", pdfs from "title". An id may be digits in a
// string ("17" gives 17).
TEST(LibraryFactories, NeedTheirIdAndTitle) {
  auto law = LibraryEntry::law(Json::parse(R"({"id": "17", "name": "قانون العمل", "number": 12, "year": 2003,
                                               "publication_date": "2003-04-07", "type": "قانون"})"));
  ASSERT_TRUE(law);
  EXPECT_EQ(law->id, 17);
  EXPECT_EQ(law->kind, LibraryKind::laws);
  // The JSON number 12 is stored as text, so numeric and string rows compare alike afterwards.
  EXPECT_EQ(law->number, QStringLiteral("12"));
  EXPECT_EQ(law->lawType, QStringLiteral("قانون"));
  // The parser keeps 1.0 as a floating-point value, and that is refused as an id although it is
  // whole. The name is valid here, so the id alone causes the refusal.
  EXPECT_FALSE(LibraryEntry::law(Json::parse(R"({"id": 1.0, "name": "x"})")));
  EXPECT_FALSE(LibraryEntry::law(Json::parse(R"({"id": 1, "title": "x"})")));

  auto pdf = LibraryEntry::pdf(Json::parse(R"({"id": 4, "title": "مذكرة", "pdf_url": "https://x/a.pdf",
                                               "created_at": "2024-01-01", "description": "نموذج"})"));
  ASSERT_TRUE(pdf);
  EXPECT_EQ(pdf->kind, LibraryKind::pdfs);
  EXPECT_EQ(pdf->pdfUrl, QStringLiteral("https://x/a.pdf"));
  // A pdf has no citation even with its title, address and description filled in.
  EXPECT_FALSE(pdf->citation());
  EXPECT_FALSE(LibraryEntry::pdf(Json::parse(R"({"id": 4, "name": "x"})")));

  auto deadline = LibraryEntry::deadline(Json::parse(R"({"id": 9, "name": "ميعاد الاستئناف",
      "article_text": "نص", "description": "شرح", "law_name": "قانون المرافعات", "law_number": "13",
      "law_year": "1968", "article_name": "المادة 227",
      "cassation_judgments": [{"content": " حكم 1 "}, "حكم 2", {"other": 1}, null, 5]})"));
  ASSERT_TRUE(deadline);
  // Five linked rulings give three notes: the object's content is trimmed, the bare string is
  // taken as it is and 5 becomes "5", while the object without content and the null are dropped.
  EXPECT_EQ(deadline->notes, QStringList({QStringLiteral("حكم 1"), QStringLiteral("حكم 2"), QStringLiteral("5")}));
  EXPECT_EQ(deadline->citation(),
            QStringLiteral("ميعاد الاستئناف — المادة 227 من قانون المرافعات رقم 13 لسنة 1968"));
  // A deadline's name alone is not enough for a citation, unlike a law's.
  EXPECT_FALSE(LibraryEntry::deadline(Json::parse(R"({"id": 9, "name": "x"})"))->citation());
}

TEST(LibraryFactories, JudgmentKindComesFromTheExactCategory) {
  // The category must match exactly: a capital letter, a leading space or an array around the
  // right word is refused. Id and subject are valid in these three rows, so nothing else can be
  // the cause.
  EXPECT_FALSE(judgment(R"({"id": 1, "category": "Cassation", "main_subject": "x"})"));
  EXPECT_FALSE(judgment(R"({"id": 1, "category": " cassation", "main_subject": "x"})"));
  EXPECT_FALSE(judgment(R"({"id": 1, "category": ["cassation"], "main_subject": "x"})"));
  EXPECT_FALSE(judgment(R"({"category": "cassation", "main_subject": "x"})"));
  EXPECT_EQ(judgment(R"({"id": 1, "category": "constitutional"})")->kind, LibraryKind::constitutional);
  EXPECT_EQ(judgment(R"({"id": 1, "category": "administrative"})")->kind, LibraryKind::administrative);

  // The title falls back in steps: main_subject if present, then the appeal number, then the
  // section's own name. With both subject and number given, the subject wins.
  EXPECT_EQ(judgment(R"({"id": 1, "category": "cassation", "appeal_number": 123})")->title, QStringLiteral("123"));
  EXPECT_EQ(judgment(R"({"id": 1, "category": "cassation"})")->title, QStringLiteral("أحكام النقض"));
  EXPECT_EQ(judgment(R"({"id": 1, "category": "cassation", "main_subject": "إيجار", "appeal_number": 1})")->title,
            QStringLiteral("إيجار"));
}

// The name becomes the suffix of the generated test, so it has to be unique and made of letters,
// digits or underscores.
struct CitationCase {
  const char* name;
  const char* row;
  // An empty value means the row still makes an entry but that entry has no citation; a refused
  // row would stop at the assertion instead.
  std::optional<const char*> citation;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the type's namespace.
// Without it a failure would print the struct as raw bytes.
void PrintTo(const CitationCase& c, std::ostream* os) { *os << c.name; }

class JudgmentCitationTest : public ::testing::TestWithParam<CitationCase> {};

TEST_P(JudgmentCitationTest, ReadsNumberYearSessionAndCircuit) {
  auto entry = judgment(GetParam().row);
  ASSERT_TRUE(entry);
  auto expected = GetParam().citation;
  // Comparing two optionals covers both outcomes at once: equal text, or no citation on either
  // side.
  EXPECT_EQ(entry->citation(), expected ? std::optional<QString>(QString::fromUtf8(*expected)) : std::nullopt);
}

// Absent pieces take their connecting words with them, so a number without a year ends after the
// number. A session time is cut to its day in both the spaced and the ISO form. A circuit can
// follow other pieces but does not make a citation by itself.
INSTANTIATE_TEST_SUITE_P(
    Kinds, JudgmentCitationTest,
    ::testing::Values(
        CitationCase{"cassation_full",
                     R"({"id":1,"category":"cassation","appeal_number":123,"judicial_year":85,
                         "session_date":"2020-05-04 10:00:00","cassation_circuit":"الدائرة المدنية"})",
                     "الطعن رقم 123 لسنة 85 ق — جلسة 2020-05-04 (الدائرة المدنية)"},
        CitationCase{"cassation_no_year", R"({"id":1,"category":"cassation","appeal_number":123})", "الطعن رقم 123"},
        CitationCase{"iso_timestamp", R"({"id":1,"category":"cassation","session_date":"2020-05-04T10:00:00.000000Z"})",
                     "جلسة 2020-05-04"},
        CitationCase{"circuit_alone", R"({"id":1,"category":"cassation","cassation_circuit":"الدائرة المدنية"})",
                     std::nullopt},
        CitationCase{"constitutional", R"({"id":1,"category":"constitutional","appeal_number":"5","judicial_year":"40"})",
                     "القضية رقم 5 لسنة 40 قضائية دستورية"},
        CitationCase{"administrative", R"({"id":1,"category":"administrative","appeal_number":"77","judicial_year":"60"})",
                     "الطعن رقم 77 لسنة 60 ق. عليا"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LibraryCitation, LawJoinsTitleNumberAndYear) {
  auto law = LibraryEntry::law(Json::parse(R"({"id": 1, "name": "قانون العمل", "number": 12, "year": 2003})"));
  EXPECT_EQ(law->citation(), QStringLiteral("قانون العمل رقم 12 لسنة 2003"));
  auto bare = LibraryEntry::law(Json::parse(R"({"id": 1, "name": "قانون العمل"})"));
  EXPECT_EQ(bare->citation(), QStringLiteral("قانون العمل"));
}

TEST(LibrarySnapshot, KeepsSectionsInTheOrderTheyArrive) {
  dw::LibrarySnapshot snapshot;
  auto entry = [](qint64 id) {
    LibraryEntry e;
    e.id = id;
    return e;
  };
  // A section pairs its entries with an optional failure text; nullopt marks a successful load.
  snapshot.set(LibraryKind::deadlines, {{entry(1)}, std::nullopt});
  snapshot.set(LibraryKind::laws, {{entry(2), entry(3)}, std::nullopt});
  snapshot.set(LibraryKind::cassation, {{}, QStringLiteral("تعذّر التحميل")});
  snapshot.set(LibraryKind::deadlines, {{entry(4)}, std::nullopt});  // replaced in place

  std::vector<qint64> ids;
  for (const auto& e : snapshot.all()) ids.push_back(e.id);
  // Deadlines keep the first slot when entry 1 is replaced by 4, laws add 2 and 3, and the failed
  // section adds nothing. Moving a replaced section to the end would give 2, 3, 4.
  EXPECT_EQ(ids, (std::vector<qint64>{4, 2, 3}));
  EXPECT_EQ(snapshot.sections().front().first, LibraryKind::deadlines);
  // Three states stay apart: a failed section has no count, a loaded empty one counts 0, and one
  // that was not set is a null pointer.
  EXPECT_EQ(snapshot.section(LibraryKind::cassation)->count(), std::nullopt);
  EXPECT_EQ(dw::LibrarySection{}.count(), 0);
  EXPECT_EQ(snapshot.section(LibraryKind::pdfs), nullptr);
}

TEST(LawOutline, NestsChaptersSectionsAndArticles) {
  auto parts = dw::lawOutline(Json::parse(R"({
    "chapters": [
      {"name": "الباب الأول", "description": "أحكام عامة", "sections": [
        {"sections_ignored": 1, "articles": [
          {"name": "المادة 1", "description": "نص", "paragraphs": [{"description": "فقرة أ"}, {"name": "فقرة ب"}, {}],
           "cassation_judgments": [{"content": " تعليق: رأي"}, {"content": "حكم"}, {"content": "للمزيد انظر"}, {}]},
          {"paragraphs": [{"name": "اسم الفقرة"}, {"other": 1}]},
          {}
        ]}
      ]},
      {}, 3
    ],
    "fatwas": [{"content": "فتوى 1", "repeal_date": "2020-01-01", "repeal_reason": "نسخ"}, {"content": " "},
               {"content": "فتوى 3"}],
    "judgments": [{"title": "no content"}],
    "cabinet_texts": [{"content": "نص", "repeal_reason": "ألغي"}]
  })"));
  // The chapter {} counts but the number 3 does not, and a judgment without content drops its
  // whole group: two chapters, fatwas and cabinet texts make four.
  ASSERT_EQ(parts.size(), 4u);  // two chapters, then the groups that have readable items
  const ReadingPart& chapter = parts[0];
  EXPECT_EQ(chapter.title, QStringLiteral("الباب الأول"));
  EXPECT_EQ(chapter.description, QStringLiteral("أحكام عامة"));
  // Nameless chapters, sections and articles get a generic word as their title, so the outline has
  // no blank rows.
  EXPECT_EQ(parts[1].title, QStringLiteral("باب"));
  ASSERT_EQ(chapter.children.size(), 1u);
  EXPECT_EQ(chapter.children[0].title, QStringLiteral("فصل"));
  const auto& articles = chapter.children[0].children;
  ASSERT_EQ(articles.size(), 3u);
  // The article's own text comes first, then its paragraphs, parted by blank lines. A paragraph
  // gives its description, or its name if it has none; {} adds no gap.
  EXPECT_EQ(articles[0].description, QStringLiteral("نص\n\nفقرة أ\n\nفقرة ب"));
  // Linked texts are sorted by how they open after trimming: the two with a commentary opening go
  // here, the plain ruling goes to notes, and {} is dropped.
  EXPECT_EQ(articles[0].commentary, QStringList({QStringLiteral("تعليق: رأي"), QStringLiteral("للمزيد انظر")}));
  EXPECT_EQ(articles[0].notes, QStringList({QStringLiteral("حكم")}));
  EXPECT_EQ(articles[1].title, QStringLiteral("مادة"));
  EXPECT_EQ(articles[1].description, QStringLiteral("اسم الفقرة"));
  // An empty article keeps its place in the list, but its description is absent and not an empty
  // string.
  EXPECT_EQ(articles[2].description, std::nullopt);
  EXPECT_FALSE(articles[2].hasBody());

  const ReadingPart& fatwas = parts[2];
  EXPECT_EQ(fatwas.title, QStringLiteral("الفتاوى"));
  EXPECT_EQ(fatwas.description, std::nullopt);
  ASSERT_EQ(fatwas.children.size(), 2u);
  EXPECT_EQ(fatwas.children[0].title, QStringLiteral("الفتاوى — 1"));
  EXPECT_EQ(fatwas.children[0].description,
            QStringLiteral("فتوى 1\n\nتاريخ الإلغاء: 2020-01-01\nسبب الإلغاء: نسخ"));
  // Numbers follow the kept items: the blank second fatwa is dropped, so the third row becomes 2.
  EXPECT_EQ(fatwas.children[1].title, QStringLiteral("الفتاوى — 2"));
  EXPECT_EQ(fatwas.children[1].description, QStringLiteral("فتوى 3"));
  EXPECT_EQ(parts[3].title, QStringLiteral("نصوص مجلس الوزراء"));
  EXPECT_EQ(parts[3].children[0].description, QStringLiteral("نص\n\nسبب الإلغاء: ألغي"));

  // A root that is not an object gives an empty outline and does not throw.
  EXPECT_TRUE(dw::lawOutline(Json::parse("[1, 2]")).empty());
}

TEST(ReadingParts, JudgmentDeadlineAndPdfBodies) {
  auto judgmentParts = dw::judgmentParts(Json::parse(R"({"legal_principle": "مبدأ", "judgment_outcome": "رفض"})"));
  // Fields missing from the row produce no part, so two fields give two parts.
  ASSERT_EQ(judgmentParts.size(), 2u);
  EXPECT_EQ(judgmentParts[0].title, QStringLiteral("المبدأ القانوني"));
  EXPECT_EQ(judgmentParts[1].title, QStringLiteral("منطوق الحكم"));
  EXPECT_EQ(judgmentParts[1].description, QStringLiteral("رفض"));

  auto deadline = LibraryEntry::deadline(Json::parse(R"({"id": 1, "name": "م", "description": "شرح"})"));
  auto parts = dw::entryParts(*deadline);
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_EQ(parts[0].title, QStringLiteral("الشرح"));
  auto pdf = LibraryEntry::pdf(Json::parse(R"({"id": 1, "title": "م", "description": "تفاصيل"})"));
  // The same description field is headed differently by kind: an explanation for a deadline,
  // details for a pdf.
  EXPECT_EQ(dw::entryParts(*pdf)[0].title, QStringLiteral("التفاصيل"));

  ReadingPart part;
  part.description = QStringLiteral("نص");
  part.commentary = {QStringLiteral("تعليق")};
  part.notes = {QStringLiteral("حكم")};
  EXPECT_EQ(part.searchable(), QStringLiteral("نص\nتعليق\nحكم"));
  ReadingPart notesOnly;
  notesOnly.notes = {QStringLiteral("حكم")};
  EXPECT_TRUE(notesOnly.hasBody());
  // The description's slot stays when it is absent, hence the leading newline; the empty
  // commentary list leaves no line.
  EXPECT_EQ(notesOnly.searchable(), QStringLiteral("\nحكم"));
}

TEST(LegalNews, NeedsIdAndTitle) {
  auto entry = LegalNewsEntry::fromJson(Json::parse(R"({"id": "3", "title": " خبر ", "subtitle": null,
      "content": "نص", "date": "2025-03-01", "category": "تشريعات", "image_url": "https://x/i.png"})"));
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->id, 3);
  EXPECT_EQ(entry->title, QStringLiteral("خبر"));
  EXPECT_EQ(entry->subtitle, std::nullopt);
  EXPECT_EQ(entry->imageUrl, QStringLiteral("https://x/i.png"));
  // A string id must hold a number, so "x" is refused despite the valid title.
  EXPECT_FALSE(LegalNewsEntry::fromJson(Json::parse(R"({"id": "x", "title": "خبر"})")));
  EXPECT_FALSE(LegalNewsEntry::fromJson(Json::parse(R"({"id": 1})")));
}

struct ParagraphCase {
  const char* name;
  // Absent content is kept apart from blank content, though both should expand to nothing.
  std::optional<const char*> content;
  std::vector<std::pair<std::optional<const char*>, std::optional<const char*>>> paragraphs;  // heading, body
};
void PrintTo(const ParagraphCase& c, std::ostream* os) { *os << c.name; }

class NewsParagraphsTest : public ::testing::TestWithParam<ParagraphCase> {};

TEST_P(NewsParagraphsTest, ExpandsTheBody) {
  LegalNewsEntry entry;
  if (GetParam().content) entry.content = QString::fromUtf8(*GetParam().content);
  auto actual = entry.paragraphs();
  // The loop indexes both lists by i, so a size mismatch must stop the test here.
  ASSERT_EQ(actual.size(), GetParam().paragraphs.size());
  auto text = [](std::optional<const char*> t) { return t ? std::optional<QString>(QString::fromUtf8(*t)) : std::nullopt; };
  for (size_t i = 0; i < actual.size(); ++i) {
    EXPECT_EQ(actual[i].heading, text(GetParam().paragraphs[i].first)) << i;
    EXPECT_EQ(actual[i].body, text(GetParam().paragraphs[i].second)) << i;
  }
}

// Text that does not parse as JSON stays one trimmed paragraph. Arrays nested four deep are
// opened, while a fifth level yields nothing. A body that is itself JSON text is expanded too: the
// heading stands alone, followed by the inner items. Nulls and sections with neither title nor
// body vanish, and 4.0 keeps its decimal.
INSTANTIATE_TEST_SUITE_P(
    Bodies, NewsParagraphsTest,
    ::testing::Values(
        ParagraphCase{"absent", std::nullopt, {}},
        ParagraphCase{"blank", "  \n ", {}},
        ParagraphCase{"plain", " نص الخبر ", {{std::nullopt, "نص الخبر"}}},
        ParagraphCase{"array_of_section_and_text", R"([{"title": "عنوان", "body": "متن"}, "سطر"])",
                      {{"عنوان", "متن"}, {std::nullopt, "سطر"}}},
        ParagraphCase{"broken_json_stays_text", R"(  {"title": "عنوان"  )", {{std::nullopt, R"({"title": "عنوان")"}}},
        ParagraphCase{"five_arrays_too_deep", R"([[[[["x"]]]]])", {}},
        ParagraphCase{"four_arrays", R"([[[["x"]]]])", {{std::nullopt, "x"}}},
        ParagraphCase{"nested_body_text", R"({"title": "قسم", "body": " [\"أ\", {\"title\": \"ب\"}]"})",
                      {{"قسم", std::nullopt}, {std::nullopt, "أ"}, {"ب", std::nullopt}}},
        ParagraphCase{"nested_body_array", R"({"body": [{"body": "ج"}, null, 4.0]})",
                      {{std::nullopt, "ج"}, {std::nullopt, "4.0"}}},
        ParagraphCase{"empty_section", R"([{"title": " ", "body": null}, {}])", {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
