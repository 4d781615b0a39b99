// The judicial screens' rules apart from their widgets: the search normaliser and its tokens, the
// circuit index against a plain recomputation, and the agendas' matching, address, badge and columns.

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <nlohmann/json.hpp>

#include "desktop_workspace/src/catalog_page/judicial_rules.h"
#include "tests/tools/seeded_judicial.h"

namespace dw = desktop_workspace;
using dw::Json;

namespace judicial_rules_test {

// The text is read up to its terminating zero, so a null pointer must not be passed; the link
// tests check the badge before converting it.
QString u(const char16_t* text) { return QString::fromUtf16(text); }

struct Normalised {
  const char16_t* input;
  const char16_t* expected;
};

class NormaliserTest : public ::testing::TestWithParam<Normalised> {};

// The expected text is compared whole, so leftover or doubled blanks fail as well as wrong
// letters.
TEST_P(NormaliserTest, FoldsAsTheSearchNeeds) {
  EXPECT_EQ(dw::normalizedSearchText(u(GetParam().input)), u(GetParam().expected));
}

// Tatweel is removed without leaving a blank, so the last word of the second case stays whole. In
// the fourth case the underscore is kept, the run " / (" becomes one blank and the closing bracket
// leaves none at the end. Input made of blanks alone becomes empty.
INSTANTIATE_TEST_SUITE_P(
    Texts, NormaliserTest,
    ::testing::Values(Normalised{u"مَحْكَمَةُ الاسْتِئْنافِ", u"محكمه الاستيناف"},  // diacritics, ئ and ة
                      Normalised{u"أإآ ى ؤ ـــطنطا", u"ااا ي و طنطا"},                   // alefs, yeh, waw, tatweel
                      Normalised{u"الدائرة ٣٤", u"الدايره 34"},                         // Arabic-Indic digits
                      Normalised{u"Circuit_7 / (North)", u"circuit_7 north"},          // case, runs of others to one blank
                      Normalised{u"محكمة، القاهرة", u"محكمه، القاهره"},                 // the Arabic comma is in the block
                      Normalised{u"  \t  ", u""}));

TEST(JudicialSearchTokens, DropStopWordsAfterNormalising) {
  // The stop word is typed with a teh marbuta and is still dropped, because words are compared
  // after folding.
  EXPECT_EQ(dw::searchTokens(u(u"محكمة استئناف القاهرة")), (QStringList{u(u"استيناف"), u(u"القاهره")}));
  EXPECT_EQ(dw::searchTokens(u(u"٣")), QStringList{QStringLiteral("3")});
  // The Arabic comma survives normalising and stays attached to the word, so the token no longer
  // equals the stop word and is kept.
  EXPECT_EQ(dw::searchTokens(u(u"محكمة،")), QStringList{u(u"محكمه،")});
  // Stop words alone leave no tokens, which the matching below treats as no restriction.
  EXPECT_TRUE(dw::searchTokens(u(u"محكمة دائرة قضية محضر إعلان جلسة")).isEmpty());
}

// The Part's matching, written out plainly, for comparison with the index.
dw::CircuitMatch recomputed(const QList<Json>& rows, const QString& search) {
  const QStringList tokens = dw::searchTokens(search);
  dw::CircuitMatch match;
  for (int i = 0; i < rows.size(); ++i) {
    auto text = [&](const char* key) {
      // The key is checked first because reading a missing key from a const Json is not allowed.
      // The conditional yields a temporary, which the reference keeps alive to the end of the
      // lambda.
      const Json& v = rows[i].contains(key) ? rows[i][key] : Json();
      QString t = v.is_string() ? QString::fromStdString(v.get<std::string>()).trimmed()
                  : v.is_null() ? QString()
                                : QString::fromStdString(v.dump()).trimmed();
      // The text "null" counts as no value, like a real JSON null. Numbers come through dump, so
      // 12 is searched as "12".
      return t == QStringLiteral("null") ? QString() : t;
    };
    if (text("court_name").isEmpty()) continue;
    QStringList parts;
    for (const char* key : {"court_name", "court_number", "court_type", "case_type", "meeting_days", "week",
                            "meeting_place", "court_degree", "judge_name"})
      parts << text(key);
    // The row goes through the same normaliser as the tokens. The blank between the parts keeps
    // the end of one field and the start of the next from forming a match together.
    const QString haystack = dw::normalizedSearchText(parts.join(QLatin1Char(' ')));
    // Tokens are looked for as substrings, so "3" is found in "34". With no tokens all_of is true
    // and each row that has a court matches.
    if (!std::all_of(tokens.begin(), tokens.end(), [&](const QString& t) { return haystack.contains(t); })) continue;
    // A position counts within match.rows, not within the source list, so it must be taken before
    // the row is appended. If source rows 0 and 2 match, their positions are 0 and 1.
    const int position = int(match.rows.size());
    match.rows << i;
    // Groups stand in the order in which their courts first appear, and courts are compared by
    // trimmed name, not by normalised text.
    auto group = std::find_if(match.groups.begin(), match.groups.end(),
                              [&](const dw::CourtGroup& g) { return g.court == text("court_name"); });
    if (group == match.groups.end()) {
      match.groups.append({text("court_name"), {position}});
    } else {
      group->positions << position;
    }
  }
  return match;
}

TEST(JudicialCircuitIndex, AnswersWhatAFullRecomputeAnswers) {
  // The fixed seed gives the same rows on each run, so a mismatch can be reproduced. The edits to
  // rows 3 to 5 are made before the index is built over the shared list.
  QRandomGenerator random(7);
  auto rows = std::make_shared<QList<Json>>();
  for (int i = 1; i <= 800; ++i) rows->append(corvel::seeded::circuitRow(random, i, 60));
  (*rows)[3]["court_name"] = "  ";    // no court: never a candidate
  (*rows)[4]["court_name"] = nullptr;
  (*rows)[5]["court_number"] = 12;    // a number is searched by its text
  const dw::CircuitIndex index(rows);
  for (const char16_t* search : {u"", u"محكمة استئناف القاهرة", u"٣", u"12", u"جنح", u"السبت مدني", u"محكمة",
                                 u"لا شيء يطابق", u"المستشار", u"طنطا 5"}) {
    const dw::CircuitMatch expected = recomputed(*rows, u(search));
    const dw::CircuitMatch actual = index.match(dw::searchTokens(u(search)));
    EXPECT_EQ(actual.rows, expected.rows) << QString::fromUtf16(search).toStdString();
    // Stops the test on a different group count, since the loop would otherwise read past the
    // shorter list.
    ASSERT_EQ(actual.groups.size(), expected.groups.size());
    for (int g = 0; g < actual.groups.size(); ++g) {
      EXPECT_EQ(actual.groups[g].court, expected.groups[g].court);
      EXPECT_EQ(actual.groups[g].positions, expected.groups[g].positions);
    }
  }
  // Checked apart from the recomputation, so a slip shared by both sides over blank court names
  // would still show.
  EXPECT_FALSE(index.match({}).rows.contains(3));
}

TEST(JudicialCircuitIndex, TilesShowWhatTheRowHolds) {
  const dw::CircuitTile full = dw::circuitTile(Json{{"court_number", " 3 "}, {"week", "الأول"}, {"court_type", "مدني"},
                                                    {"case_type", "تعويضات"}, {"meeting_days", "السبت"},
                                                    {"meeting_place", "المبنى الجديد"}});
  EXPECT_EQ(full.number, u(u"الدائرة رقم 3"));
  EXPECT_EQ(full.week, u(u"الأسبوع: الأول"));
  EXPECT_EQ(full.types, u(u"مدني • تعويضات"));
  EXPECT_EQ(full.days, u(u"أيام الانعقاد: السبت"));
  EXPECT_EQ(full.place, u(u"مكان الانعقاد: المبنى الجديد"));
  // The text "null" and the empty text both count as missing. A missing field leaves its tile line
  // unset, except the days, which then say that they are not specified.
  const dw::CircuitTile bare = dw::circuitTile(Json{{"case_type", "null"}, {"meeting_days", ""}});
  EXPECT_FALSE(bare.number || bare.week || bare.types || bare.place);
  EXPECT_EQ(bare.days, u(u"أيام الانعقاد: غير محدد"));
}

TEST(JudicialAgendaMatching, NamedRowsByNameOrTypeIgnoringLetterCase) {
  const QList<Json> rows{
      Json{{"type", "إداري"}},                                   // no name: never shown
      Json{{"name", "رول الجنايات"}, {"type", "القضاء الإداري"}},
      Json{{"name", "Cairo ROLLS"}, {"type", "عام"}},
      Json{{"name", " "}, {"type", "إداري"}},
  };
  EXPECT_EQ(dw::matchingAgendas(rows, QString()), (QList<int>{1, 2}));
  // The results are positions in the given list. The search is trimmed and found inside the longer
  // type of row 1; rows 0 and 3 have the searched type itself but no usable name, so they stay
  // out.
  EXPECT_EQ(dw::matchingAgendas(rows, u(u" إداري ")), (QList<int>{1}));
  EXPECT_EQ(dw::matchingAgendas(rows, QStringLiteral("rolls")), (QList<int>{2}));
  EXPECT_TRUE(dw::matchingAgendas(rows, QStringLiteral("x")).isEmpty());
}

// The link is the text stored in the row; the address is what would be opened, and the badge names
// the service it belongs to.
struct LinkCase {
  const char* link;
  const char* address;  // nullptr: none
  const char16_t* badge;  // nullptr: no badge
};

class AgendaLinkTest : public ::testing::TestWithParam<LinkCase> {};

TEST_P(AgendaLinkTest, OpensAnHttpsAddressAndNamesItsHost) {
  const Json row{{"name", "n"}, {"link", GetParam().link}};
  const auto address = dw::agendaAddress(row);
  if (GetParam().address)
    EXPECT_EQ(address, QString::fromUtf8(GetParam().address));
  else
    EXPECT_FALSE(address.has_value());
  const auto source = dw::agendaSource(row);
  if (GetParam().badge) {
    // A fatal check, because the next line dereferences the optional.
    ASSERT_TRUE(source.has_value());
    EXPECT_EQ(source->label, u(GetParam().badge));
  } else {
    // The message is evaluated when the check fails, which is when source holds a value, so the
    // dereference does not touch an empty optional.
    EXPECT_FALSE(source.has_value()) << source->label.toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Links, AgendaLinkTest,
    ::testing::Values(LinkCase{"t.me/rolls", "https://t.me/rolls", u"تيليجرام"},
                      LinkCase{"http://drive.google.com/file/d/1", "https://drive.google.com/file/d/1", u"Google Drive"},
                      LinkCase{"https://docs.google.com/x", "https://docs.google.com/x", u"Google Drive"},
                      LinkCase{"https://web.telegram.org/k/", "https://web.telegram.org/k/", u"تيليجرام"},
                      LinkCase{"HTTPS://T.ME/x", "https://HTTPS://T.ME/x", nullptr},  // the scheme test is case-sensitive
                      LinkCase{"evil.example/?telegram", "https://evil.example/?telegram", nullptr},
                      LinkCase{"https://t.me.evil.example/x", "https://t.me.evil.example/x", nullptr},
                      LinkCase{"https://drive.google.com.evil.example/", "https://drive.google.com.evil.example/", nullptr},
                      LinkCase{"https://example.org/t.me/drive.google.com", "https://example.org/t.me/drive.google.com", nullptr},
                      LinkCase{"   ", nullptr, nullptr}));

TEST(JudicialColumns, FollowTheBreakpoints) {
  // The first element names std::pair and fixes the type; the plain braces after it convert to
  // that type. Each limit, 560, 900 and 1240, belongs to the wider layout.
  for (auto [width, expected] : {std::pair{559.0, 1}, {560.0, 2}, {899.0, 2}, {900.0, 3}, {1239.0, 3}, {1240.0, 4}})
    EXPECT_EQ(dw::agendaCardColumns(width), expected) << width;
  // These values agree with width / 260 rounded down and held between 1 and 6: 519 gives 1, 520
  // gives 2, and 5000 would give 19 but stops at 6.
  for (auto [width, expected] : {std::pair{100.0, 1}, {519.0, 1}, {520.0, 2}, {1300.0, 5}, {5000.0, 6}})
    EXPECT_EQ(dw::gridColumns(width), expected) << width;
}

}  // namespace judicial_rules_test
