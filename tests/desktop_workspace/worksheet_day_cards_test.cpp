// The read-only cards of a saved worksheet day: sections by kind, the two boxes of a card, the
// column breakpoint, the tap that opens a work, and cards built only around what the page shows.
#include <gtest/gtest.h>

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/worksheet_day_cards/worksheet_day_cards.h"
#include "tests/support/widget_driving.h"

namespace dw = desktop_workspace;
using dw::TaskKind;

namespace {

// Builds the least a card needs. Worker and requirements stay unset unless given, which is how
// tests reach the dash that stands for a missing value.
dw::AgendaEntry cardEntry(const QString& id, TaskKind kind, std::optional<QString> worker = std::nullopt,
                          std::optional<QString> requirements = std::nullopt) {
  dw::AgendaEntry entry;
  entry.id = id;
  entry.kind = kind;
  entry.title = QStringLiteral("عمل ") + id;
  entry.workerName = std::move(worker);
  entry.requirements = std::move(requirements);
  return entry;
}

class WorksheetDayCardsTest : public ::testing::Test {
 protected:
  // Puts a new cards view in the window at the given width. A widget holds one layout at a time,
  // so a test that calls this twice must first delete both the cards and the layout.
  dw::WorksheetDayCards* show(std::vector<dw::AgendaEntry> entries, int width = 1000) {
    window_.setLayoutDirection(Qt::RightToLeft);
    dw::applyTheme(&window_, dw::workspaceTheme());
    auto* column = new QVBoxLayout(&window_);
    column->setContentsMargins(0, 0, 0, 0);
    // The tap callback only notes the id, so opened_ lists the taps in order, repeats included.
    cards_ = new dw::WorksheetDayCards(std::move(entries), [this](const dw::AgendaEntry& e) { opened_ << e.id; });
    column->addWidget(cards_);
    window_.resize(width, 1200);
    window_.show();
    corvel::testing::settleLayouts();
    return cards_;
  }
  // Gives one "kind:count" text per section, in widget order. The prefix "worksheet-heading-" is
  // 18 characters long, so mid(18) leaves the kind; the count label shares that prefix and has to
  // be filtered out by its ending.
  QStringList headings() const {
    QStringList found;
    for (QWidget* w : cards_->findChildren<QWidget*>())
      if (w->objectName().startsWith(QStringLiteral("worksheet-heading-")) && !w->objectName().endsWith("count"))
        found << w->objectName().mid(18) + QLatin1Char(':') +
                     w->findChild<QLabel*>(QStringLiteral("worksheet-heading-count"))->text();
    return found;
  }
  // The value label is named after its box with "-value" added, so the box's own name is enough to
  // find it. The card must exist, as the result isn't checked for null.
  QString boxValue(int card, const char* box) const {
    return cards_->card(card)->findChild<QLabel*>(QString::fromLatin1(box) + QStringLiteral("-value"))->text();
  }

  QWidget window_;
  dw::WorksheetDayCards* cards_ = nullptr;
  QStringList opened_;
};

TEST_F(WorksheetDayCardsTest, OnlyKindsWithWorksGetASectionInKindOrder) {
  // Given as reminder, report, reminder, session, the works are regrouped as session 4, report 2,
  // then reminders 1 and 3: kinds in their fixed order, works of the same kind in the order given.
  show({cardEntry("1", TaskKind::reminder), cardEntry("2", TaskKind::report), cardEntry("3", TaskKind::reminder),
        cardEntry("4", TaskKind::session)});
  EXPECT_EQ(headings(), (QStringList{"session:1", "report:1", "reminder:2"}));
  // Card and entry indices run on through the sections in display order. Index 0 is therefore work
  // 4, the last one given, and index 3 is the second reminder.
  EXPECT_EQ(cards_->entry(0).id, QStringLiteral("4"));
  EXPECT_EQ(cards_->card(3)->objectName(), QStringLiteral("worksheet-card-reminder-3"));
}

TEST_F(WorksheetDayCardsTest, OnlyRemindersGiveOneSectionAndATapOpensTheReminder) {
  show({cardEntry("8", TaskKind::reminder)});
  EXPECT_EQ(headings(), QStringList{"reminder:1"});
  QTest::mouseClick(cards_->card(0), Qt::LeftButton, {}, QPoint(10, 10));
  // A tap on a text inside the card opens it as well.
  QTest::mouseClick(cards_->card(0)->findChild<QLabel*>(QStringLiteral("worksheet-card-asked-value")), Qt::LeftButton);
  EXPECT_EQ(opened_, (QStringList{"8", "8"}));
}

TEST_F(WorksheetDayCardsTest, TheBoxesNameTheWorkerAndWhatIsAsked) {
  // One card per case: a worker of spaces only counts as missing and gives a dash, padded texts
  // are trimmed, and the third card has neither value.
  show({cardEntry("1", TaskKind::administrative, QStringLiteral("   "), QStringLiteral(" إيداع ")),
        cardEntry("2", TaskKind::report, QStringLiteral(" سعاد "), QStringLiteral("إعلان الخصم")),
        cardEntry("3", TaskKind::report)});
  EXPECT_EQ(boxValue(0, "worksheet-card-assignee"), QStringLiteral("—"));
  EXPECT_EQ(boxValue(0, "worksheet-card-asked"), QStringLiteral("إيداع"));
  EXPECT_EQ(boxValue(1, "worksheet-card-assignee"), QStringLiteral("سعاد"));
  EXPECT_EQ(boxValue(1, "worksheet-card-asked"), QStringLiteral("إعلان الخصم"));
  EXPECT_EQ(boxValue(2, "worksheet-card-asked"), QStringLiteral("—"));
  // The caption is the first label inside the box. It depends on the kind: an administrative work
  // and a report give the same box different names.
  auto caption = [this](int card) {
    return cards_->card(card)->findChild<QWidget*>(QStringLiteral("worksheet-card-asked"))->findChildren<QLabel*>().first()->text();
  };
  EXPECT_EQ(caption(0), QStringLiteral("الطلبات"));
  EXPECT_EQ(caption(1), QStringLiteral("الملاحظات"));
}

TEST_F(WorksheetDayCardsTest, TwoColumnsFromNineHundred) {
  struct Case {
    int width;
    int cardWidth;
    bool sameRow;
  };
  // At 900 two cards of 443 leave a gap of 14 between them (2 * 443 + 14 = 900). One unit less and
  // a single card takes the full 899.
  for (const Case& c : {Case{900, 443, true}, Case{899, 899, false}}) {
    show({cardEntry("1", TaskKind::session), cardEntry("2", TaskKind::session)}, c.width);
    EXPECT_EQ(cards_->card(0)->width(), c.cardWidth) << c.width;
    EXPECT_EQ(cards_->card(0)->y() == cards_->card(1)->y(), c.sameRow) << c.width;
    // The cards are deleted before the layout so that the next round starts with a bare window;
    // show() would otherwise add a layout to a window that still has one.
    delete cards_;
    delete window_.layout();
  }
}

TEST_F(WorksheetDayCardsTest, AnEmptyDayIsAnEmptyView) {
  show({});
  EXPECT_EQ(cards_->cardCount(), 0);
  EXPECT_TRUE(headings().isEmpty());
}

// A day as a large office saves it, in a scrolled page.
class WorksheetDayCardsInViewTest : public ::testing::Test {
 protected:
  QScrollArea area;
  dw::WorksheetDayCards* cards = nullptr;

  // Fills the scroll area with count works whose kind, optional fields and text lengths vary with
  // the remainders of i, so that neighbouring cards seldom have the same height.
  void show(int count, int width) {
    std::vector<dw::AgendaEntry> entries;
    for (int i = 0; i < count; ++i) {
      dw::AgendaEntry entry = cardEntry(QString::number(i), i % 3 ? TaskKind::session : TaskKind::report,
                                        i % 2 ? std::optional<QString>(QStringLiteral("أ. سامي فؤاد")) : std::nullopt);
      // Texts of every length: some wrap over several lines in a card, some take one.
      entry.title =
          QStringLiteral("جلسة نظر الدعوى رقم %1 ").arg(i) + QStringLiteral("بشأن فسخ عقد الإيجار ").repeated(i % 4);
      if (i % 2) entry.client = QStringLiteral("محمود عبد الله");
      // The remainder is 1 or 2 here, so the court line is repeated two or three times, and every
      // third work has none.
      if (i % 3) entry.courtLine = QStringLiteral("محكمة جنوب القاهرة - الدائرة 12 ").repeated(1 + i % 3);
      if (i % 5) entry.time = QStringLiteral("10:30");
      entry.requirements = QStringLiteral("تقديم مذكرة بالدفاع وحافظة مستندات ").repeated(i % 4);
      entries.push_back(entry);
    }
    area.setLayoutDirection(Qt::RightToLeft);
    dw::applyTheme(&area, dw::workspaceTheme());
    // Makes the cards take the viewport's width, so the width passed in decides between one column
    // and two.
    area.setWidgetResizable(true);
    cards = new dw::WorksheetDayCards(std::move(entries), {});
    area.setWidget(cards);
    area.resize(width, 700);
    area.show();
    corvel::testing::settleLayouts();
  }
  // card(i) is null for a work whose card isn't built at the moment, so this collects just the
  // cards that exist as widgets.
  std::vector<QWidget*> built() const {
    std::vector<QWidget*> found;
    for (int i = 0; i < cards->cardCount(); ++i)
      if (QWidget* card = cards->card(i)) found.push_back(card);
    return found;
  }
};

TEST_F(WorksheetDayCardsInViewTest, OnlyTheCardsNearTheViewAreBuiltAndEachHasTheHeightItsLayoutAsks) {
  // One width on each side of the breakpoint at 900: 1100 gives rows of two cards, 700 rows of
  // one.
  for (int width : {1100, 700}) {
    SCOPED_TRACE(width);
    show(300, width);
    // A bound well below the 300 works, with no exact number, as how many cards fit near the view
    // depends on their heights.
    EXPECT_LT(built().size(), 40u);
    ASSERT_NE(cards->card(0), nullptr);
    EXPECT_EQ(cards->card(cards->cardCount() - 1), nullptr);
    // A card measured without being built is as tall as its own layout makes it: a row of one
    // card, or the taller of two, is exactly that high.
    for (QWidget* card : built()) {
      EXPECT_GE(card->height(), card->heightForWidth(card->width())) << card->objectName().toStdString();
      bool alone = true;
      // Cards share a row when they have the same top and the same parent. The parent matters
      // because y() is relative to it, so cards of different sections may have equal tops without
      // being neighbours.
      for (QWidget* other : built())
        if (other != card && other->y() == card->y() && other->parentWidget() == card->parentWidget()) {
          alone = false;
          EXPECT_EQ(card->height(),
                    std::max(card->heightForWidth(card->width()), other->heightForWidth(other->width())));
        }
      if (alone) EXPECT_EQ(card->height(), card->heightForWidth(card->width())) << card->objectName().toStdString();
    }

    area.verticalScrollBar()->setValue(area.verticalScrollBar()->maximum());
    corvel::testing::settleLayouts();
    // Cards are also given up once they are far from the view: the first one existed before the
    // scroll and is gone now, so a pointer to a card must not be kept across scrolling.
    EXPECT_EQ(cards->card(0), nullptr);
    QWidget* last = cards->card(cards->cardCount() - 1);
    ASSERT_NE(last, nullptr);
    // The visible part in the content's coordinates: the viewport's origin mapped into the
    // scrolled widget, with the viewport's size. The last card is mapped to the same widget so
    // that the two can be compared.
    const QRect view(area.widget()->mapFrom(area.viewport(), QPoint()), area.viewport()->size());
    EXPECT_TRUE(QRect(last->mapTo(area.widget(), QPoint()), last->size()).intersects(view));
    EXPECT_LT(built().size(), 40u);
    // takeWidget() hands ownership back to the caller, so the view is deleted here. The bar then
    // returns to the top, because the next width expects to start at the first card.
    delete area.takeWidget();
    area.verticalScrollBar()->setValue(0);
  }
}

}  // namespace
