/*
 * Checks the news rules as plain functions, with no widgets: ordering by date, reading date texts,
 * reducing markup to text, category and text filtering, carousel sizes, index wrapping, excerpts
 * and picture addresses. The tests build entries through story and compare lists by id through
 * idsOf, so an expected order reads as a short list of numbers. The date and width rules run as
 * tables, one test per row. No state is shared between tests.
 */
#include <gtest/gtest.h>

#include "desktop_workspace/src/news_panel/news_rules.h"

namespace dw = desktop_workspace;
using dw::LegalNewsEntry;

namespace {

// Fields that are not passed keep the defaults of LegalNewsEntry. Tests that need a subtitle or
// content set it on the returned item.
LegalNewsEntry story(qint64 id, std::optional<QString> date = std::nullopt,
                     std::optional<QString> category = std::nullopt) {
  LegalNewsEntry item;
  item.id = id;
  item.title = QStringLiteral("خبر %1").arg(id);
  item.date = std::move(date);
  item.category = std::move(category);
  return item;
}

std::vector<qint64> idsOf(const std::vector<LegalNewsEntry>& items) {
  std::vector<qint64> ids;
  for (const LegalNewsEntry& item : items) ids.push_back(item.id);
  return ids;
}

TEST(NewsRules, NewestFirstPutsDatedItemsFirstAndKeepsTies) {
  std::vector<LegalNewsEntry> items{story(1, "2024-05-01"), story(2, "2024-05-03T10:00:00Z"), story(3),
                                    story(4, "منذ يومين"), story(5, "2024-05-03T10:00:00Z")};
  // Items 2 and 5 name the same instant and stay in their given order. Item 4 has a date text that
  // cannot be read, so it goes to the end with the undated item 3, also in given order.
  EXPECT_EQ(idsOf(dw::newestFirst(items)), (std::vector<qint64>{2, 5, 1, 3, 4}));
  EXPECT_EQ(idsOf(items), (std::vector<qint64>{1, 2, 3, 4, 5})) << "the given list is not changed";
  // Instants, not texts: 12:00+03:00 is before 10:00Z.
  EXPECT_EQ(idsOf(dw::newestFirst({story(1, "2024-05-03 12:00+03:00"), story(2, "20240503T10Z")})),
            (std::vector<qint64>{2, 1}));
}

// Since a negative number means no moment, a time before 1970 cannot be expressed in this table.
struct MomentCase {
  const char* text;
  qint64 utcSeconds;  // -1: no moment
};

class NewsMoment : public testing::TestWithParam<MomentCase> {};

TEST_P(NewsMoment, ReadsTheDateGrammar) {
  const MomentCase c = GetParam();
  std::optional<QDateTime> moment = dw::newsMoment(QString::fromUtf8(c.text));
  if (c.utcSeconds < 0) {
    EXPECT_FALSE(moment) << c.text;
  } else {
    ASSERT_TRUE(moment) << c.text;
    // Whole seconds are compared, so the row with .250 has the same expected number as the one
    // without a fraction.
    EXPECT_EQ(moment->toSecsSinceEpoch(), c.utcSeconds) << c.text;
  }
}

// Rows with an offset are brought to UTC: 13:00+03:00 and 08:00-0200 are both 10:00Z. Rows without
// one are read as Cairo time. On 2025-04-25 the half hour 00:30 does not exist there and comes out
// 1800 seconds after the start of the day, which is 01:30 on the clock.
INSTANTIATE_TEST_SUITE_P(Grammar, NewsMoment,
                         testing::Values(MomentCase{"2024-05-03T10:00:00Z", 1714730400},
                                         MomentCase{"20240503T100000Z", 1714730400},
                                         MomentCase{"2024-05-03 10Z", 1714730400},
                                         MomentCase{"2024-05-03T10:00:00.250Z", 1714730400},
                                         MomentCase{"2024-05-03T13:00+03:00", 1714730400},
                                         MomentCase{"2024-05-03T08:00-0200", 1714730400},
                                         // Cairo time: the day whose midnight the clocks skip starts at 01:00.
                                         MomentCase{"2025-04-25", 1745532000},
                                         MomentCase{"2025-04-25T00:30", 1745533800},
                                         MomentCase{"2024-02-30", -1}, MomentCase{"2024-05-03T25:00Z", -1},
                                         MomentCase{"3 May 2024", -1}, MomentCase{"", -1}));

TEST(NewsRules, NewsPlainDecodesItsSixEntitiesInOrder) {
  // The text &amp;lt; must end as <, so &amp; has to be decoded before &lt; is. The style element
  // goes together with its content, and the space left by the last &nbsp; is trimmed.
  EXPECT_EQ(dw::newsPlain(QStringLiteral("<ul><li>أ</li><li>ب</li></ul><style>p{}</style>&quot;x&#39;&amp;lt;&nbsp;")),
            QStringLiteral("أ\nب\n\"x'<"));
  EXPECT_EQ(dw::newsPlain(QStringLiteral("<p>سطر</p><p>ثان</p>")), QStringLiteral("سطر\nثان"));
}

TEST(NewsRules, CategoriesAndFilterSearchTitleAndSubtitleOnly) {
  std::vector<LegalNewsEntry> items{story(1, {}, "تشريعات"), story(2, {}, "أحكام"), story(3, {}, "تشريعات"), story(4)};
  items[1].subtitle = QStringLiteral("تعديل Rent");
  items[2].content = QStringLiteral("تعديل في المتن");
  // The repeated category appears once, the entry without a category adds nothing, and the result
  // is sorted rather than in order of first use.
  EXPECT_EQ(dw::newsCategories(items), QStringList({QStringLiteral("أحكام"), QStringLiteral("تشريعات")}));
  // The query is trimmed and compared without regard to case, so " rent " finds "Rent" in the
  // subtitle of item 2.
  EXPECT_EQ(idsOf(dw::filterBulletin(items, std::nullopt, QStringLiteral(" rent "))), (std::vector<qint64>{2}));
  EXPECT_EQ(idsOf(dw::filterBulletin(items, std::nullopt, QStringLiteral("المتن"))), (std::vector<qint64>{}));
  EXPECT_EQ(idsOf(dw::filterBulletin(items, QStringLiteral("تشريعات"), {})), (std::vector<qint64>{1, 3}));
  EXPECT_EQ(idsOf(dw::filterBulletin(items, QStringLiteral("غائب"), {})), (std::vector<qint64>{}));
}

struct WidthCase {
  double width;
  int count;
  double card;
};

class CarouselWidth : public testing::TestWithParam<WidthCase> {};

TEST_P(CarouselWidth, ClampsCardsAndKeepsTheirProportion) {
  const WidthCase c = GetParam();
  EXPECT_NEAR(dw::carouselCardWidth(c.width, c.count), c.card, 0.01);
  // The height follows from the clamped width, not from the available width.
  EXPECT_NEAR(dw::carouselCardHeight(dw::carouselCardWidth(c.width, c.count)), 1.45 * c.card, 0.01);
}

// With five cards, 1000 and 1400 fit (width - 52) / 3, giving 316 and 449.33. The same sum for
// 2000 would be 649.33 and is cut to 460, while 250 is raised to 280. For 900 with two cards it
// would give 282.67, yet 300 is expected.
INSTANTIATE_TEST_SUITE_P(Widths, CarouselWidth,
                         testing::Values(WidthCase{1000, 5, 316}, WidthCase{1400, 5, 449.33}, WidthCase{600, 5, 460},
                                         WidthCase{250, 5, 280}, WidthCase{1000, 1, 460},
                                         WidthCase{2000, 5, 460}, WidthCase{900, 2, 300}));

TEST(NewsRules, PositionsWrapBothWays) {
  EXPECT_EQ(dw::wrapIndex(-1, 5), 4);
  EXPECT_EQ(dw::wrapIndex(5, 5), 0);
  // The C++ remainder of -11 by 5 is -1, so a plain % would give a negative index; one more 5
  // makes it 4.
  EXPECT_EQ(dw::wrapIndex(-11, 5), 4);
  // A count of zero must give 0 without dividing by it.
  EXPECT_EQ(dw::wrapIndex(3, 0), 0);
}

TEST(NewsRules, ExcerptJoinsSubtitleAndSectionsReduced) {
  LegalNewsEntry item = story(1);
  item.subtitle = QStringLiteral("<p>مقدمة</p>");
  // The content is a JSON array held as text. Its blank second title must not leave an empty line
  // in the excerpt.
  item.content = QStringLiteral(R"([{"title": "<b>أولًا</b>", "body": "نص&nbsp;أول"}, {"title": "  ", "body": "ثان"}])");
  EXPECT_EQ(dw::storyExcerpt(item), QStringLiteral("مقدمة\nأولًا\nنص أول\nثان"));
  EXPECT_EQ(dw::storyExcerpt(story(2)), QString());
}

TEST(NewsRules, OnlyHttpsAddressesWithAHostAndNoUserArePictures) {
  EXPECT_TRUE(dw::usablePictureAddress(QStringLiteral("https://news.example/p.jpg")));
  // Each address breaks one condition or more: wrong scheme, no host, a user part, no scheme at
  // all, empty text, or a space in the host.
  for (const char* address : {"http://news.example/p.jpg", "https:///p.jpg", "https://u:p@news.example/p.jpg",
                              "https://u@news.example/p.jpg", "file:///etc/passwd", "news.example/p.jpg", "",
                              "https://news example/p.jpg"})
    EXPECT_FALSE(dw::usablePictureAddress(QString::fromUtf8(address))) << address;
}

}  // namespace
