/*
 * Pins how loosely worded Arabic and English court degrees are read into one of five degrees, and
 * how a session's degree and nature decide its kind and its board. Table rows feed the raw
 * wordings through fromRaw and the two board checks, while the plain tests cover the keys, the
 * labels and the fallbacks. Strings pass through QString::fromUtf8 or QStringLiteral, so the file
 * has to stay UTF-8. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include "corvel/core/formatting/court_degree.h"

using corvel::CourtDegree;
using corvel::InvestigationSessionKind;

namespace {

// An expected value of nullopt means that the wording must be recognised as no degree at all,
// which differs from falling back to some default degree.
struct DegreeCase {
  const char* raw;
  std::optional<CourtDegree::Value> expected;
};
// GoogleTest finds this by argument lookup when it prints a parameter. The quotes keep the empty
// and the blank rows visible in a failure message.
void PrintTo(const DegreeCase& c, std::ostream* os) { *os << "\"" << c.raw << "\""; }

class CourtDegreeFromRaw : public ::testing::TestWithParam<DegreeCase> {};

TEST_P(CourtDegreeFromRaw, ReadsTheDegree) {
  const auto degree = CourtDegree::fromRaw(QString::fromUtf8(GetParam().raw));
  // Comparing presence first, with ASSERT, stops the test on a mismatch, so the dereference of the
  // expected value below happens only when both sides hold one.
  ASSERT_EQ(degree.has_value(), GetParam().expected.has_value());
  if (degree) {
    EXPECT_EQ(CourtDegree::Value(*degree), *GetParam().expected);
  }
}

// The rows cover outer spaces, letter case, a missing hamza and a leading article.
// "DETENTION_RENEWAL" is read as investigation, but "detention" alone gives no degree.
INSTANTIATE_TEST_SUITE_P(
    Wordings, CourtDegreeFromRaw,
    ::testing::Values(DegreeCase{"appeal", CourtDegree::appeal}, DegreeCase{"  Cassation ", CourtDegree::cassation},
                      DegreeCase{"الاستئناف", CourtDegree::appeal}, DegreeCase{"استئناف عالي", CourtDegree::appeal},
                      DegreeCase{"استناف", CourtDegree::appeal}, DegreeCase{"محكمة أول درجة", CourtDegree::first},
                      DegreeCase{"ابتدائي", CourtDegree::first}, DegreeCase{"الأولى", CourtDegree::first},
                      DegreeCase{"النقض", CourtDegree::cassation},
                      DegreeCase{"DETENTION_RENEWAL", CourtDegree::investigation},
                      DegreeCase{"تجديد حبس", CourtDegree::investigation},
                      DegreeCase{"نيابة - تحقيق", CourtDegree::investigation},
                      DegreeCase{"التسوية", CourtDegree::settlement},
                      // The tests run in a fixed order: renewal wins over a later "appeal" wording.
                      DegreeCase{"تجديد استئناف", CourtDegree::investigation},
                      // Only a leading article goes: a middle one keeps "ال" and still matches by contains.
                      DegreeCase{"محكمة الاستئناف", CourtDegree::appeal}, DegreeCase{"", std::nullopt},
                      DegreeCase{"   ", std::nullopt}, DegreeCase{"جنح", std::nullopt},
                      DegreeCase{"detention", std::nullopt}));

TEST(CourtDegree, EveryKeyReadsBackAsItsDegreeInOrder) {
  const QStringList keys{"investigation", "settlement", "first", "appeal", "cassation"};
  // The loop indexes keys by positions in values(), so a size mismatch has to end the test before
  // it could read past the list.
  ASSERT_EQ(CourtDegree::values().size(), size_t(keys.size()));
  for (size_t i = 0; i < CourtDegree::values().size(); ++i) {
    const CourtDegree degree = CourtDegree::values()[i];
    EXPECT_EQ(degree.key(), keys[qsizetype(i)]);
    // The key must survive a round trip: for example "appeal" reads back as the appeal degree, so
    // text written with key() can be read again with fromRaw.
    EXPECT_EQ(CourtDegree::fromRaw(degree.key()), degree);
  }
  EXPECT_EQ(CourtDegree(CourtDegree::investigation).label(), QStringLiteral("التحقيق والتجديد"));
  EXPECT_EQ(CourtDegree(CourtDegree::first).label(), QStringLiteral("أول درجة"));
  EXPECT_FALSE(CourtDegree::fromRaw(std::nullopt).has_value());
}

// A recognised wording gives the degree's own label, so the article of the first input is gone.
// Unknown text is shown trimmed, and blank or absent text becomes "-".
TEST(CourtDegree, LabelFallsBackToTheTrimmedTextThenDash) {
  EXPECT_EQ(corvel::courtDegreeLabel(QStringLiteral("الاستئناف")), QStringLiteral("استئناف"));
  EXPECT_EQ(corvel::courtDegreeLabel(QStringLiteral("  درجة أخرى ")), QStringLiteral("درجة أخرى"));
  EXPECT_EQ(corvel::courtDegreeLabel(QStringLiteral("   ")), QStringLiteral("-"));
  EXPECT_EQ(corvel::courtDegreeLabel(std::nullopt), QStringLiteral("-"));
}

// Only the follow-up and the detention-appeal wordings have kinds of their own here; an absent
// nature counts as plain investigation.
TEST(SessionNature, InvestigationKindIsToldByTheTrimmedNature) {
  EXPECT_EQ(corvel::investigationSessionKindOf(QStringLiteral(" جلسة متابعة ")), InvestigationSessionKind::followUp);
  EXPECT_EQ(corvel::investigationSessionKindOf(QStringLiteral("جلسة استئناف حبس")),
            InvestigationSessionKind::detentionAppeal);
  EXPECT_EQ(corvel::investigationSessionKindOf(QStringLiteral("جلسة تحقيق")), InvestigationSessionKind::investigation);
  EXPECT_EQ(corvel::investigationSessionKindOf(std::nullopt), InvestigationSessionKind::investigation);
}

struct BoardCase {
  const char* degree;
  const char* nature;
  bool investigation;
  bool settlement;
};
void PrintTo(const BoardCase& c, std::ostream* os) { *os << "degree \"" << c.degree << "\" nature \"" << c.nature << "\""; }

class SessionBoards : public ::testing::TestWithParam<BoardCase> {};

TEST_P(SessionBoards, SortsSessionsIntoBoards) {
  const QString degree = QString::fromUtf8(GetParam().degree);
  const QString nature = QString::fromUtf8(GetParam().nature);
  EXPECT_EQ(corvel::isInvestigationSessionData(degree, nature), GetParam().investigation);
  EXPECT_EQ(corvel::isSettlementSessionData(degree, nature), GetParam().settlement);
}

// Either field can place a session: an investigation nature wins over the degree "appeal". A
// referral nature takes a session off the investigation board even when its degree is
// investigation, yet leaves a settlement session on its board.
INSTANTIATE_TEST_SUITE_P(Natures, SessionBoards,
                         ::testing::Values(BoardCase{"investigation", "جلسة إحالة", false, false},
                                           BoardCase{"appeal", "جلسة تحقيق", true, false},
                                           BoardCase{"", " جلسة متابعة ", true, false},
                                           BoardCase{"first", "جلسة استئناف حبس", true, false},
                                           BoardCase{"التحقيق", "جلسة عادية", true, false},
                                           BoardCase{"first", "جلسة عادية", false, false},
                                           BoardCase{"تسوية", "", false, true},
                                           BoardCase{"first", "جلسة تسوية", false, true},
                                           BoardCase{"settlement", "جلسة إحالة", false, true}));

}  // namespace
