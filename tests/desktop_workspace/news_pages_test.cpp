// The news bulletin, the home panel and the article reader driven offscreen over a content source
// whose answers the test gives, with a picture loader that counts what it is asked.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/news_panel/news_bulletin_page.h"
#include "desktop_workspace/src/news_panel/news_phone_panel.h"
#include "desktop_workspace/src/news_panel/news_widgets.h"
#include "desktop_workspace/src/workspace/workspace_host.h"
#include "tests/desktop_workspace/scripted_content.h"
#include "tests/support/widget_driving.h"

namespace dw = desktop_workspace;
using corvel::testing::newsIds;
using corvel::testing::newsItem;
using corvel::testing::ScriptedContent;
using corvel::testing::clickOn;
using corvel::testing::settleAll;
using corvel::testing::typeText;

namespace {



// Each test drives a bulletin page or a phone panel and decides itself when and how a request is
// answered. The widgets share one content source, so the requests of successive widgets in a test
// are addressed by a rising index.
class NewsTest : public testing::Test {
 protected:
  void SetUp() override {
    dw::NewsImage::clearKept();
    // Replaces the loader for all pictures: each request is logged as address@width and answered
    // at once with a small image, so nothing is fetched.
    dw::setImageLoader([this](const QUrl& url, int width) {
      asked_.append(url.toString() + QLatin1Char('@') + QString::number(width));
      QImage picture(40, 20, QImage::Format_ARGB32);
      picture.fill(Qt::darkBlue);
      return dw::readyFuture(picture);
    });
  }
  // The widgets go first, while the loader they may ask still exists. The loader is then replaced
  // because its lambda holds this fixture, and kept pictures are cleared so that they cannot hide
  // a request in the next test.
  void TearDown() override {
    page_.reset();
    panel_.reset();
    dw::setImageLoader({});
    dw::NewsImage::clearKept();
  }
  // Replaces any earlier page, so references to that page and its children end here. The answer
  // goes to the newest request, size() - 1, because earlier pages in the same test may have used
  // the lower indexes.
  dw::NewsBulletinPage& bulletin(const std::vector<dw::LegalNewsEntry>& list, int width = 1052) {
    page_ = std::make_unique<dw::NewsBulletinPage>(content_);
    page_->resize(width, 1200);
    page_->show();
    settleAll();
    content_->news_.answer(content_->news_.size() - 1, list);
    return *page_;
  }
  // Searches the page if there is one, otherwise the panel, so one of them has to exist. A null
  // result means no child has that name, which the tests use to check absence. The cast gives both
  // branches a common type.
  template <typename T = QWidget>
  T* find(const QString& name) {
    return (page_ ? static_cast<QWidget*>(page_.get()) : panel_.get())->findChild<T*>(name);
  }
  // The reader is a window of its own, so it is sought among the top-level widgets. Hidden ones
  // are skipped, since a closed dialog can exist until it is deleted.
  QDialog* reader() {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (top->objectName() == QLatin1String("news-reader") && top->isVisible()) return static_cast<QDialog*>(top);
    return nullptr;
  }

  std::shared_ptr<ScriptedContent> content_ = std::make_shared<ScriptedContent>();
  std::unique_ptr<dw::NewsBulletinPage> page_;
  std::unique_ptr<dw::NewsPhonePanel> panel_;
  QStringList asked_;
};

// Items 2 and 5 share a timestamp to test a tie, item 4 has a word in place of a date, and item 3
// is given no date here. Odd and even ids fall into different categories.
std::vector<dw::LegalNewsEntry> datedFive() {
  std::vector<dw::LegalNewsEntry> items{newsItem(1), newsItem(2), newsItem(3), newsItem(4), newsItem(5)};
  items[0].date = QStringLiteral("2024-05-01");
  items[1].date = QStringLiteral("2024-05-03T10:00:00Z");
  items[3].date = QStringLiteral("قريبًا");
  items[4].date = QStringLiteral("2024-05-03T10:00:00Z");
  for (auto& item : items) item.category = item.id % 2 ? QStringLiteral("تشريعات") : QStringLiteral("أحكام");
  return items;
}

// Latest first gives 2, 5, 1, 3, 4: the tie keeps the list's order, and 3 and 4 follow the dated
// items. Choosing it also takes the carousel from position 1 back to 0, and the news-every chip
// restores the source order.
TEST_F(NewsTest, ChipsOrderAndSearchTheBulletin) {
  dw::NewsBulletinPage& page = bulletin(datedFive());
  EXPECT_EQ(newsIds(page.shown()), (std::vector<qint64>{1, 2, 3, 4, 5}));
  clickOn(find(QStringLiteral("bulletin-next")));
  EXPECT_EQ(page.position(), 1);
  clickOn(find(QStringLiteral("news-latest")));
  EXPECT_EQ(newsIds(page.shown()), (std::vector<qint64>{2, 5, 1, 3, 4}));
  EXPECT_EQ(page.position(), 0);
  clickOn(find(QStringLiteral("news-all-list")));
  EXPECT_TRUE(find(QStringLiteral("news-headline-5")));
  EXPECT_FALSE(find(QStringLiteral("news-carousel")));
  clickOn(find(QStringLiteral("news-every")));
  EXPECT_EQ(newsIds(page.shown()), (std::vector<qint64>{1, 2, 3, 4, 5}));
  clickOn(find(QStringLiteral("news-category-أحكام")));
  EXPECT_EQ(newsIds(page.shown()), (std::vector<qint64>{2, 4}));

  clickOn(find(QStringLiteral("news-every")));
  dw::LegalNewsEntry special = newsItem(6, QStringLiteral("<b>x</b>"));
  special.subtitle = QStringLiteral("تعديل الإيجار");
  special.content = QStringLiteral("كلمة المتن");
  content_->news_.next();
  std::vector<dw::LegalNewsEntry> withSpecial = datedFive();
  withSpecial.push_back(special);
  // The first page is destroyed here, so page must not be used below; again takes its place.
  page_.reset();
  dw::NewsBulletinPage& again = bulletin(withSpecial);
  typeText(again.searchField()->input(), QStringLiteral("الإيجار"));
  settleAll();
  EXPECT_EQ(newsIds(again.shown()), (std::vector<qint64>{6}));
  QStringList titles;
  for (QLabel* title : again.findChildren<QLabel*>(QStringLiteral("news-story-title"))) titles << title->text();
  EXPECT_TRUE(titles.contains(QStringLiteral("<b>x</b>"))) << "tags show as text";
  again.searchField()->clearButton()->click();
  typeText(again.searchField()->input(), QStringLiteral("المتن"));
  settleAll();
  EXPECT_TRUE(again.shown().empty()) << "the content is not searched";
  EXPECT_TRUE(find(QStringLiteral("news-no-results")));
}

// A category is picked on the saved copy, then the live list arrives without it. The choice
// survives the change, so nothing matches and the full list does not come back. The page is built
// by hand because bulletin() would answer the live request at once.
TEST_F(NewsTest, WithoutCategoriesThereAreNoChipsAndAVanishedCategoryLeavesNoResults) {
  content_->savedCopy = std::make_shared<ScriptedContent>();
  page_ = std::make_unique<dw::NewsBulletinPage>(content_);
  page_->resize(1052, 1200);
  page_->show();
  std::vector<dw::LegalNewsEntry> stored = datedFive();
  content_->savedCopy->news_.answer(0, stored);
  clickOn(find(QStringLiteral("news-category-أحكام")));
  std::vector<dw::LegalNewsEntry> live{newsItem(7), newsItem(8)};
  content_->news_.answer(0, live);
  EXPECT_TRUE(page_->shown().empty());
  EXPECT_FALSE(find(QStringLiteral("news-chips"))) << "no item has a category";
  EXPECT_TRUE(find(QStringLiteral("news-no-results")));
}

TEST_F(NewsTest, CarouselSideCardsAndWrapAround) {
  struct Case {
    int count;
    int width;
    int sides;
  };
  // At 1052 wide up to two side cards fit, but no story is repeated, so 1, 2 and 3 stories give 0,
  // 1 and 2. At 652 there are none, even with five stories.
  for (const Case& c : {Case{1, 1052, 0}, Case{2, 1052, 1}, Case{3, 1052, 2}, Case{5, 652, 0}}) {
    std::vector<dw::LegalNewsEntry> items;
    for (int i = 1; i <= c.count; ++i) items.push_back(newsItem(i));
    dw::NewsBulletinPage& page = bulletin(items, c.width);
    int sides = 0;
    // The news-phone names count list positions from 0 while news-card names carry the story id,
    // so news-phone-0 and news-card-1 mean the same story.
    for (int i = 0; i < c.count; ++i) sides += find(QStringLiteral("news-phone-") + QString::number(i)) ? 1 : 0;
    EXPECT_EQ(sides, c.sides) << c.count << " at " << c.width;
    EXPECT_EQ(bool(find(QStringLiteral("bulletin-next"))), c.count > 1) << c.count;
    if (c.count == 3) {
      clickOn(find(QStringLiteral("bulletin-previous")));
      EXPECT_EQ(page.position(), 2) << "before the first comes the last";
      clickOn(find(QStringLiteral("news-phone-0")));
      EXPECT_EQ(page.position(), 0) << "the side card after the last is the first";
      EXPECT_EQ(find(QStringLiteral("news-card-1"))->width(), 316);
    }
  }
}

// With two stories, two steps forward lead back to the first, which is drawn again without a
// second request. The reader is then opened on story 2 to check its http address there as well.
TEST_F(NewsTest, PicturesAskOnlyForHttpsAddressesOnceAtTheirWidth) {
  std::vector<dw::LegalNewsEntry> items{newsItem(1), newsItem(2)};
  items[0].imageUrl = QStringLiteral("https://news.example/a.jpg");
  items[1].imageUrl = QStringLiteral("http://news.example/b.jpg");
  dw::NewsBulletinPage& page = bulletin(items);
  EXPECT_EQ(asked_, QStringList{QStringLiteral("https://news.example/a.jpg@900")});
  clickOn(find(QStringLiteral("bulletin-next")));
  clickOn(find(QStringLiteral("bulletin-next")));
  EXPECT_EQ(asked_.size(), 1) << "redraws use the kept picture";
  (void)page;

  clickOn(find(QStringLiteral("news-card-2")));
  QDialog* open = reader();
  ASSERT_TRUE(open);
  auto* picture = open->findChild<dw::NewsImage*>(QStringLiteral("news-image"));
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->state(), dw::NewsImage::State::fallback);
  EXPECT_EQ(asked_.size(), 1) << "an http picture never reaches the loader";
  open->reject();
  settleAll();
}

// The second section's body is a string that holds another JSON list. It is unfolded in place: its
// heading follows its parent's, and the parent adds no paragraph of its own. That makes three
// headings, each with a bar, but two paragraphs.
TEST_F(NewsTest, TheReaderShowsSectionsPlainSubtitlesAndAnEmptyBody) {
  dw::LegalNewsEntry item = newsItem(3);
  item.subtitle = QStringLiteral("<p>سطر أول</p><p>سطر ثان</p>");
  // In a raw literal the backslashes reach the JSON parser unchanged, where they escape the inner
  // quotes.
  item.content = QStringLiteral(R"([{"title": "القرار", "body": "نص <b>القرار</b>"},
                                     {"title": "الخلفية", "body": "[{\"title\": \"أولًا\", \"body\": \"تفصيل\"}]"}])");
  QWidget host;
  host.resize(1200, 900);
  host.show();
  QDialog* open = dw::openNewsArticle(&host, item);
  settleAll();
  auto texts = [open](const QString& name) {
    QStringList out;
    for (QLabel* label : open->findChildren<QLabel*>(name)) out << label->text();
    return out;
  };
  EXPECT_EQ(texts(QStringLiteral("news-reader-subtitle")), QStringList{QStringLiteral("سطر أول\nسطر ثان")});
  EXPECT_EQ(texts(QStringLiteral("news-reader-heading")),
            (QStringList{QStringLiteral("القرار"), QStringLiteral("الخلفية"), QStringLiteral("أولًا")}));
  EXPECT_EQ(texts(QStringLiteral("news-reader-paragraph")), (QStringList{QStringLiteral("نص القرار"), QStringLiteral("تفصيل")}));
  EXPECT_EQ(open->findChildren<QFrame*>(QStringLiteral("news-reader-bar")).size(), 3);
  open->reject();

  dw::LegalNewsEntry blank = newsItem(4);
  // Blanks alone count as no text, so the reader shows its notice.
  blank.content = QStringLiteral("   ");
  QDialog* empty = dw::openNewsArticle(&host, blank);
  EXPECT_EQ(empty->findChild<QLabel*>(QStringLiteral("news-reader-empty"))->text(),
            QStringLiteral("لا يوجد نص تفصيلي متاح لهذا الخبر."));
  EXPECT_FALSE(empty->findChild<QLabel*>(QStringLiteral("news-reader-subtitle")));
  empty->reject();
  settleAll();
}

// Retry issues a second request, hence index 1. An empty answer to it is a valid result and not a
// failure, so no retry is offered.
TEST_F(NewsTest, BulletinFailureOffersRetryAndAnEmptyBulletinDoesNot) {
  page_ = std::make_unique<dw::NewsBulletinPage>(content_);
  page_->show();
  content_->news_.fail(0);
  EXPECT_TRUE(page_->failed());
  clickOn(find(QStringLiteral("state-panel-retry")));
  content_->news_.answer(1, {});
  EXPECT_TRUE(find(QStringLiteral("news-empty")));
  EXPECT_FALSE(find(QStringLiteral("state-panel-retry")));
}

TEST_F(NewsTest, ThePanelPagesThroughTheFirstSixStories) {
  int openedAll = 0;
  panel_ = std::make_unique<dw::NewsPhonePanel>(content_, [&openedAll] { ++openedAll; });
  panel_->resize(380, 600);
  panel_->show();
  settleAll();
  auto* all = find<QPushButton>(QStringLiteral("all-news"));
  EXPECT_FALSE(all->isEnabled());
  std::vector<dw::LegalNewsEntry> nine;
  // Ids run from 9 down to 1, so the first six stories are 9 to 4 and cannot be mistaken for the
  // lowest ids.
  for (int i = 1; i <= 9; ++i) nine.push_back(newsItem(10 - i));
  content_->news_.answer(0, nine);
  EXPECT_EQ(newsIds(panel_->kept()), (std::vector<qint64>{9, 8, 7, 6, 5, 4}));
  int dots = 0;
  // Goes past the sixth name so that a surplus visible dot would be counted; a hidden one is not.
  for (int i = 0; i < 9; ++i) {
    auto* dot = find(QStringLiteral("news-dot-") + QString::number(i));
    dots += dot && dot->isVisible() ? 1 : 0;
  }
  EXPECT_EQ(dots, 6);
  auto* previous = find<QToolButton>(QStringLiteral("news-previous"));
  auto* next = find<QToolButton>(QStringLiteral("news-next"));
  EXPECT_FALSE(previous->isEnabled());
  // Five clicks reach the last page; the other two do nothing, as a disabled Qt button ignores
  // click().
  for (int i = 0; i < 7; ++i) next->click();
  EXPECT_EQ(panel_->page(), 5) << "the pager never wraps";
  EXPECT_FALSE(next->isEnabled());
  EXPECT_TRUE(find(QStringLiteral("news-dot-5"))->property("current").toBool());
  panel_->goToPage(0, false);
  QScrollBar* swipe = panel_->pager()->horizontalScrollBar();
  // Six pages are five steps apart from first to last, so two fifths of the scroll range is page
  // 2.
  swipe->setValue(swipe->maximum() / 5 * 2);
  EXPECT_EQ(panel_->page(), 2) << "swiping moves the dots";
  EXPECT_TRUE(find(QStringLiteral("news-dot-2"))->property("current").toBool());
  clickOn(all);
  EXPECT_EQ(openedAll, 1);

  // The old panel is destroyed by this assignment, so all, previous and next are no longer valid
  // and the buttons are looked up again by name. This panel's request has index 1, the next one's
  // index 2.
  panel_ = std::make_unique<dw::NewsPhonePanel>(content_, [&openedAll] { ++openedAll; });
  panel_->show();
  content_->news_.answer(1, {newsItem(1)});
  EXPECT_TRUE(find<QPushButton>(QStringLiteral("all-news"))->isEnabled());
  EXPECT_FALSE(find(QStringLiteral("news-previous"))->isVisibleTo(panel_.get()));

  panel_ = std::make_unique<dw::NewsPhonePanel>(content_, nullptr);
  panel_->show();
  content_->news_.answer(2, {});
  EXPECT_TRUE(find(QStringLiteral("news-panel-empty")));
  EXPECT_FALSE(find<QPushButton>(QStringLiteral("all-news"))->isEnabled());
}

// No page exists here, so find() searches the panel. The card settles on the fallback without
// asking the loader, and it gets no subtitle label because the story is given no subtitle.
TEST_F(NewsTest, APanelCardWithAnHttpPictureShowsTheFallbackAndOpensTheReader) {
  dw::LegalNewsEntry item = newsItem(5);
  item.imageUrl = QStringLiteral("http://news.example/c.jpg");
  panel_ = std::make_unique<dw::NewsPhonePanel>(content_, nullptr);
  panel_->resize(380, 600);
  panel_->show();
  content_->news_.answer(0, {item});
  auto* card = find(QStringLiteral("news-5"));
  ASSERT_TRUE(card);
  EXPECT_EQ(card->findChild<dw::NewsImage*>()->state(), dw::NewsImage::State::fallback);
  EXPECT_FALSE(card->findChild<QLabel*>(QStringLiteral("news-card-subtitle")));
  EXPECT_TRUE(asked_.isEmpty());
  clickOn(card);
  ASSERT_TRUE(reader());
  reader()->reject();
  settleAll();
}

}  // namespace
