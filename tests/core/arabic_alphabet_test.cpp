/*
 * Checks how names are normalised, given an index letter and put in order. The parameterised cases
 * feed one raw name to both normalizeArabicName and nameIndexLetter, so a letter can be judged
 * against the normal form it comes from. The later tests show three levels of order: lettered
 * names before "#" names, then normal form, then the text as given. Sorting a list has to agree
 * with the pairwise comparison.
 */
#include <gtest/gtest.h>

#include "corvel/core/text/arabic_alphabet.h"

namespace {

struct NormalCase {
  const char16_t* name;
  const char16_t* normal;
  const char16_t* letter;
};
// googletest finds this by argument-dependent lookup and prints the name as UTF-8 text; without it
// a failing case would be shown as the raw bytes of three pointers.
void PrintTo(const NormalCase& c, std::ostream* os) { *os << QString::fromUtf16(c.name).toStdString(); }

class ArabicNormalForm : public ::testing::TestWithParam<NormalCase> {};

TEST_P(ArabicNormalForm, NormalisesAndIndexes) {
  const QString name = QString::fromUtf16(GetParam().name);
  EXPECT_EQ(corvel::normalizeArabicName(name), QString::fromUtf16(GetParam().normal));
  EXPECT_EQ(corvel::nameIndexLetter(name), QString::fromUtf16(GetParam().letter));
}

// Blanks are trimmed and inner runs become one, marks and the stretching stroke go, hamza carriers
// become their plain letter, ة becomes ه and ى becomes ي. A lone hamza also becomes alef, so ءامنة
// starts with two. Latin text is lowercased and its tab turns into a blank. A first character
// outside the 28 letters, such as پ or a blank, gives "#".
INSTANTIATE_TEST_SUITE_P(
    Names, ArabicNormalForm,
    ::testing::Values(NormalCase{u"  أحمد   عبدُ الله ", u"احمد عبد الله", u"ا"},
                      NormalCase{u"إيمان", u"ايمان", u"ا"}, NormalCase{u"آمال", u"امال", u"ا"},
                      NormalCase{u"ٱلبدر", u"البدر", u"ا"}, NormalCase{u"ءامنة", u"اامنه", u"ا"},
                      NormalCase{u"فاطمة", u"فاطمه", u"ف"}, NormalCase{u"مصطفى", u"مصطفي", u"م"},
                      NormalCase{u"مؤمن", u"مومن", u"م"}, NormalCase{u"هانئ", u"هاني", u"ه"},
                      NormalCase{u"محـــمد", u"محمد", u"م"}, NormalCase{u"رَحْمَٰن", u"رحمن", u"ر"},
                      NormalCase{u"ة", u"ه", u"ه"},
                      NormalCase{u"ZAKI\tSaid", u"zaki said", u"#"}, NormalCase{u"123", u"123", u"#"},
                      NormalCase{u"   ", u"", u"#"},
                      // A mark left after trimming is removed but the blank behind it stays.
                      NormalCase{u"ً سعيد", u" سعيد", u"#"}, NormalCase{u"پرويز", u"پرويز", u"#"}));

TEST(ArabicNames, EqualNormalFormsAreOrderedByTheTextsAsGiven) {
  EXPECT_EQ(corvel::normalizeArabicName(QStringLiteral("فاطمة")), corvel::normalizeArabicName(QStringLiteral("فاطمه")));
  // Both normalise to فاطمه, so the raw texts decide: ة (U+0629) is below ه (U+0647).
  EXPECT_LT(corvel::compareArabicNames(QStringLiteral("فاطمة"), QStringLiteral("فاطمه")), 0);
  EXPECT_GT(corvel::compareArabicNames(QStringLiteral("فاطمه"), QStringLiteral("فاطمة")), 0);
  EXPECT_EQ(corvel::compareArabicNames(QStringLiteral("سعيد"), QStringLiteral("سعيد")), 0);
}

TEST(ArabicNames, LetteredNamesComeBeforeUnletteredOnesWhateverTheCodeUnits) {
  // "#" names go last even where their code units are smaller ("1" < "ا").
  EXPECT_LT(corvel::compareArabicNames(QStringLiteral("يوسف"), QStringLiteral("1 يوسف")), 0);
  EXPECT_GT(corvel::compareArabicNames(QStringLiteral("Adam"), QStringLiteral("يوسف")), 0);
  // Hamza forms sort as plain alef: ابراهيم before احمد before بكر.
  EXPECT_LT(corvel::compareArabicNames(QStringLiteral("إبراهيم"), QStringLiteral("أحمد")), 0);
  EXPECT_LT(corvel::compareArabicNames(QStringLiteral("أحمد"), QStringLiteral("بكر")), 0);
}

TEST(ArabicNames, SortingCopiesAndKeepsEveryItem) {
  struct Person {
    int id;
    QString name;
  };
  // Ids 5 and 6 share a normal form and stand in the reverse of their final order, so a stable
  // sort on normal forms alone would leave 5 before 6 and fail.
  const QList<Person> people{{1, "Zaki"}, {2, "ياسر"}, {3, "أحمد"}, {4, "123"}, {5, "فاطمه"}, {6, "فاطمة"}, {7, ""}};
  // Called without a letter, it filters nothing out and only sorts.
  const QList<Person> sorted = corvel::sortAndFilterByLetter(people, [](const Person& p) { return p.name; });

  QList<int> ids;
  for (const Person& p : sorted) ids.append(p.id);
  // Lettered by normal form, then "#" names ("" < "123" < "zaki").
  EXPECT_EQ(ids, (QList<int>{3, 6, 5, 2, 7, 4, 1}));
  EXPECT_EQ(people.front().id, 1);  // input untouched
  EXPECT_EQ(people.size(), 7);
}

TEST(ArabicNames, IndexLettersAreTheTwentyEightInOrder) {
  const QStringList& letters = corvel::arabicIndexLetters();
  ASSERT_EQ(letters.size(), 28);
  EXPECT_EQ(letters.front(), QStringLiteral("ا"));
  EXPECT_EQ(letters.back(), QStringLiteral("ي"));
  // Index 25 is the 26th letter: the list ends ه, و, ي.
  EXPECT_EQ(letters.at(25), QStringLiteral("ه"));
  EXPECT_EQ(letters.at(26), QStringLiteral("و"));
}

}  // namespace
