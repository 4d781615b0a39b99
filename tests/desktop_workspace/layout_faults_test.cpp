// What the screen walk calls a cut text, a cramped list or a frame in the platform's look, over
// small right-to-left pages: the faults it must find and the layouts it must leave alone.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <functional>
#include <memory>

#include "desktop_workspace/src/case_record_cards/case_record_card.h"
#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/design/outlined_group.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/plain_text.h"
#include "tests/support/layout_faults.h"

namespace dw = desktop_workspace;

namespace layout_faults_test {

// Far wider than the 60 to 90 px that the narrow labels, button and field below are given, so each
// of them has more text than it can show.
const QString kLong = QStringLiteral("محكمة جنوب القاهرة الابتدائية الدائرة 12 مدني");

// Holds one page at a time: a test puts a widget on it with show() and reads the faults with
// cut(). page_ is null until the first show(), so cut() comes after it.
class CutTexts : public ::testing::Test {
 protected:
  // Runs once for each suite built on this fixture, so both the plain tests here and CutTextCases
  // start with the look installed.
  static void SetUpTestSuite() { dw::installApplicationLook(); }

  // A right-to-left page of 600 by 200 px showing `widget` at the start of a row, laid out.
  QWidget* show(QWidget* widget) {
    // Replacing the page deletes the last one with all its children, so a test may call show() in
    // a loop, but pointers from an earlier call are dead after the next.
    page_ = std::make_unique<QWidget>();
    page_->setLayoutDirection(Qt::RightToLeft);
    dw::applyTheme(page_.get(), dw::workspaceTheme());
    auto* row = new QHBoxLayout(page_.get());
    // The layout gives the widget to the page, which deletes it. Callers pass a parentless widget
    // and must not free it.
    row->addWidget(widget);
    // Takes the spare width of the 600 px, so a label or button stays near its size hint instead
    // of being stretched until its text fits.
    row->addStretch();
    page_->resize(600, 200);
    page_->show();
    // Layout requests are posted as events, so widths read before this runs could be stale.
    QApplication::processEvents();
    return widget;
  }
  QStringList cut() const { return corvel::testing::cutTexts(page_.get()); }

  std::unique_ptr<QWidget> page_;
};

// A row of the table. The name becomes part of the test's name, so it must be unique and hold only
// letters, digits and underscores. The widget is built by a function because the table is filled
// before the suite's setup has installed the look.
struct Shown {
  const char* name;
  std::function<QWidget*()> make;
  // True expects at least one fault, however many; false expects none.
  bool cut;
};

class CutTextCases : public CutTexts, public ::testing::WithParamInterface<Shown> {};

TEST_P(CutTextCases, FindsTextsCutWhereNoTooltipGivesThemWhole) {
  show(GetParam().make());
  const QStringList faults = cut();
  EXPECT_EQ(!faults.isEmpty(), GetParam().cut) << faults.join(QLatin1Char('\n')).toStdString();
}

QLabel* narrowLabel(const QString& text) {
  auto* label = new QLabel(text);
  // Fixes both the minimum and maximum width, so neither the row nor the text's size hint can
  // widen the label.
  label->setFixedWidth(80);
  return label;
}

// Many cases come in pairs that differ in one thing, such as the same narrow label with and
// without its full text in the tooltip, so a failure points at the rule that broke.
INSTANTIATE_TEST_SUITE_P(
    Widgets, CutTextCases,
    ::testing::Values(
        Shown{"labelThatFits", [] { return new QLabel(QStringLiteral("100 من 100")); }, false},
        Shown{"narrowLabel", [] { return narrowLabel(kLong); }, true},
        Shown{"narrowLabelWithTheTextInItsTooltip",
              [] {
                QLabel* label = narrowLabel(kLong);
                label->setToolTip(dw::plainToolTip(kLong));
                return label;
              },
              false},
        Shown{"narrowLabelWithAnotherTooltip",
              [] {
                QLabel* label = narrowLabel(kLong);
                // Having a tooltip is not enough: this one lacks the label's full text, so the cut
                // still counts.
                label->setToolTip(QStringLiteral("المحكمة"));
                return label;
              },
              true},
        Shown{"wrappedLabel",
              [] {
                QLabel* label = narrowLabel(kLong);
                // Wrapping lets the text grow downwards, and no height is set here to stop it.
                label->setWordWrap(true);
                return label;
              },
              false},
        Shown{"wrappedLabelCutAtTheBottom",
              [] {
                QLabel* label = narrowLabel(kLong);
                label->setWordWrap(true);
                // Same label with room for fewer lines than the text needs at 80 px, so the loss
                // is in height and not in width.
                label->setFixedHeight(40);
                return label;
              },
              true},
        Shown{"elidedLabel",
              [] {
                QLabel* label = narrowLabel(QString());
                // The label's own text is now the shortened string, which fits in 80 px. No fault
                // is expected, though no tooltip holds the full text.
                label->setText(label->fontMetrics().elidedText(kLong, Qt::ElideRight, 80));
                return label;
              },
              false},
        Shown{"richLabelThatFits", [] { return new QLabel(QStringLiteral("<b>100</b> من 100")); }, false},
        Shown{"narrowRichLabel", [] { return narrowLabel(QStringLiteral("<b>") + kLong + QStringLiteral("</b>")); }, true},
        Shown{"buttonThatFits", [] { return new QPushButton(QStringLiteral("حفظ")); }, false},
        Shown{"narrowButton",
              [] {
                auto* button = new QPushButton(kLong);
                button->setFixedWidth(90);
                return button;
              },
              true},
        Shown{"tagThatFits", [] { return new dw::Tag(QStringLiteral("12345 من 12345"), Qt::darkBlue); }, false},
        // A tag sizes to its text: given a width of its own, it cuts it however it does so.
        Shown{"tagGivenAFixedWidth",
              [] {
                auto* tag = new dw::Tag(QStringLiteral("100 من 100"), Qt::darkBlue);
                // Sets the minimum as well as the maximum width; the next case sets the maximum
                // alone, and both must be reported.
                tag->setFixedWidth(40);
                return tag;
              },
              true},
        Shown{"tagGivenAMaximumWidth",
              [] {
                auto* tag = new dw::Tag(QStringLiteral("100 من 100"), Qt::darkBlue);
                tag->setMaximumWidth(40);
                return tag;
              },
              true},
        // Typed text scrolls in its field.
        Shown{"fieldHoldingMoreThanItShows",
              [] {
                auto* field = new QLineEdit(kLong);
                field->setFixedWidth(60);
                return field;
              },
              false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CutTexts, ATagSqueezedByItsRowElidesWithItsTextInTheTooltip) {
  auto* row = new QWidget;
  // The limit is on the row and not on the tag, which is what sets this apart from the two tag
  // cases above that expect a fault.
  row->setFixedWidth(60);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* tag = new dw::Tag(QStringLiteral("100 من 100"), Qt::darkBlue);
  layout->addWidget(tag);
  show(row);
  // Checks that the tag really got less than it asked for; otherwise an empty fault list would
  // prove nothing.
  ASSERT_LT(tag->width(), tag->sizeHint().width());
  EXPECT_TRUE(cut().isEmpty()) << cut().join(QLatin1Char('\n')).toStdString();
}

// A count tag shown first with a one-digit count, as a board opens before its rows arrive.
TEST_F(CutTexts, ATagWhoseTextGrowsWidensToShowItWhole) {
  auto* tag = new dw::Tag(QStringLiteral("0 من 0"), Qt::darkBlue);
  show(tag);
  // One tag takes all three texts in turn, growing twice and then shrinking, so its width must
  // follow the text both ways.
  for (const QString& text : {QStringLiteral("100 من 100"), QStringLiteral("12345 من 12345"), QStringLiteral("1 من 1")}) {
    SCOPED_TRACE(text.toStdString());
    tag->setText(text);
    // The new size hint reaches the tag's width only when the row is laid out again, which happens
    // in the event loop.
    QApplication::processEvents();
    EXPECT_EQ(tag->width(), tag->sizeHint().width());
    // Measured apart from the size hint, so a hint that is itself too small for the text cannot
    // pass the check above unnoticed.
    EXPECT_GE(tag->width(), QFontMetrics(tag->textFont()).horizontalAdvance(text) + 18);
    EXPECT_TRUE(cut().isEmpty()) << cut().join(QLatin1Char('\n')).toStdString();
    // With no tooltip, the empty fault list means the text fits, not that a tooltip makes up for a
    // cut.
    EXPECT_TRUE(tag->toolTip().isEmpty());
  }
}

// A record card's number badge is a circle for a short number and a pill as wide as a long one.
TEST_F(CutTexts, ARecordCardShowsItsNumberWhole) {
  for (const int number : {7, 123, 12345}) {
    SCOPED_TRACE(number);
    dw::CaseRecordCardContent content;
    content.accent = Qt::darkBlue;
    content.number = number;
    content.title = QStringLiteral("جلسة مرافعة");
    QWidget* card = show(new dw::CaseRecordCard(content));
    // The badge is looked up by an object name built from the number, such as record-number-7, at
    // any depth in the card.
    const QWidget* badge = card->findChild<QWidget*>(QStringLiteral("record-number-%1").arg(number));
    ASSERT_NE(badge, nullptr);
    // Only the one-digit number must give equal sides; the longer ones are held to the width check
    // alone.
    if (number == 7) EXPECT_EQ(badge->width(), badge->height());
    EXPECT_GT(badge->width(), QFontMetrics(dw::textFont(14, QFont::Bold)).horizontalAdvance(QString::number(number)));
    EXPECT_TRUE(cut().isEmpty()) << cut().join(QLatin1Char('\n')).toStdString();
  }
}

// A list that scrolls in a page 600 px high with 26 px of padding, inside a card padded 40 px:
// filling the card it leaves nothing free; capped at 200 px it leaves the page's room unused.
TEST(CrampedScrollAreas, AListCountsOnlyTheRoomItWasNotGiven) {
  // Of the 600 px, the page's padding takes 52 and the card's 80, leaving the list about 468.
  // Filling, it uses them all; capped at 200, it leaves about 268 unused. The 132 px of padding
  // must not count as free room in either pass.
  for (const bool capped : {false, true}) {
    SCOPED_TRACE(capped ? "capped" : "filling");
    QWidget page;
    auto* column = new QVBoxLayout(&page);
    column->setContentsMargins(26, 26, 26, 26);
    auto* card = new QFrame;
    auto* inside = new QVBoxLayout(card);
    inside->setContentsMargins(40, 40, 40, 40);
    auto* list = new QListWidget;
    // A hundred rows need more than 468 px, so the list scrolls in both passes.
    for (int i = 0; i < 100; ++i) list->addItem(QString::number(i));
    if (capped) list->setMaximumHeight(200);
    inside->addWidget(list);
    // Holds the height the capped list cannot take, as empty room below it inside the card.
    if (capped) inside->addStretch();
    column->addWidget(card);
    page.resize(400, 600);
    page.show();
    QApplication::processEvents();
    // Makes sure rows are hidden in both passes, so the two differ only in the room left over.
    ASSERT_GT(list->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(corvel::testing::crampedScrollAreas(&page).size(), capped ? 1 : 0);
  }
}

QFrame* shaped(QFrame::Shape shape, const QString& name = {}) {
  auto* frame = new QFrame;
  frame->setObjectName(name);
  frame->setFrameShape(shape);
  // An empty frame has next to no size of its own; this gives it an area to be drawn in.
  frame->setMinimumSize(120, 40);
  return frame;
}

QProgressBar* bar(int maximum, int value) {
  auto* bar = new QProgressBar;
  // A maximum of 0 makes the range 0 to 0, which Qt shows as a busy bar without a share; bar(100,
  // 40) shows 40 percent.
  bar->setRange(0, maximum);
  bar->setValue(value);
  bar->setTextVisible(false);
  return bar;
}

struct Framed {
  const char* name;
  std::function<QWidget*()> make;
  // True expects exactly one fault, false none.
  bool stock;
};

class StockFrameCases : public ::testing::TestWithParam<Framed> {
 protected:
  static void SetUpTestSuite() {
    dw::installApplicationLook();
    // Installed after the look, so that the look does not go in over the watch.
    corvel::testing::StockFrameWatch::install();
  }
  // The application's look outlives the suite, so it is installed afresh for the suites that run
  // after this one.
  static void TearDownTestSuite() { dw::installApplicationLook(); }
};

// The widget on a themed right-to-left page, below a spacer taller than the page's scroll area:
// out of sight, as the party groups of a form below the fold are.
TEST_P(StockFrameCases, FindsFramesAndBarsTheStyleSheetLeavesToThePlatform) {
  QWidget page;
  page.setLayoutDirection(Qt::RightToLeft);
  dw::applyTheme(&page, dw::workspaceTheme());
  auto* column = new QVBoxLayout(&page);
  auto* scroll = new QScrollArea;
  // Lets the body follow the width of the scroll area while its layout keeps it at least as tall
  // as the spacer.
  scroll->setWidgetResizable(true);
  auto* body = new QWidget;
  auto* inside = new QVBoxLayout(body);
  auto* spacer = new QWidget;
  // Three times the page's 300 px. Nothing scrolls down in this test, so the fault must be found
  // without the widget ever coming into view.
  spacer->setFixedHeight(900);
  inside->addWidget(spacer);
  inside->addWidget(GetParam().make());
  // Called once the body has its layout and children, as Qt asks; the scroll area then owns the
  // body.
  scroll->setWidget(body);
  column->addWidget(scroll);
  page.resize(500, 300);
  page.show();
  QApplication::processEvents();
  // The scroll area is itself a QFrame and is on the page in every case, so the counts below hold
  // only if it is not reported.
  const QStringList faults = corvel::testing::stockFrames(&page);
  EXPECT_EQ(faults.size(), GetParam().stock ? 1 : 0) << faults.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Widgets, StockFrameCases,
    ::testing::Values(
        Framed{"styledPanel", [] { return shaped(QFrame::StyledPanel); }, true},
        Framed{"box", [] { return shaped(QFrame::Box); }, true},
        Framed{"line", [] { return shaped(QFrame::HLine); }, true},
        Framed{"groupBox", [] { return new QGroupBox(QStringLiteral("الأطراف")); }, true},
        Framed{"listWithItsFrame", [] { return new QListWidget; }, true},
        // A rule of the sheet that names another widget leaves this one to the platform.
        Framed{"panelTheSelectorMisses",
               [] {
                 QFrame* frame = shaped(QFrame::StyledPanel, QStringLiteral("party-row"));
                 // An id selector matches the whole object name, so #party-rows does not reach
                 // party-row.
                 frame->setStyleSheet(QStringLiteral("#party-rows { border: 1px solid #DDE2E9; border-radius: 14px; }"));
                 return frame;
               },
               true},
        Framed{"panelTheSelectorReaches",
               [] {
                 QFrame* frame = shaped(QFrame::StyledPanel, QStringLiteral("party-row"));
                 frame->setStyleSheet(QStringLiteral("#party-row { border: 1px solid #DDE2E9; border-radius: 14px; }"));
                 return frame;
               },
               false},
        Framed{"kitRule",
               [] {
                 QFrame* rule = shaped(QFrame::HLine);
                 // The same shape as the line case, told apart by this property alone. It is set
                 // before the frame joins the page, so it is in place when the sheet is matched.
                 rule->setProperty("role", QStringLiteral("rule"));
                 return rule;
               },
               false},
        Framed{"outlinedGroup", [] { return new dw::OutlinedGroup; }, false},
        Framed{"listWithoutAFrame",
               [] {
                 auto* list = new QListWidget;
                 // Differs from listWithItsFrame only here: with no frame to draw, nothing is left
                 // to the platform.
                 list->setFrameShape(QFrame::NoFrame);
                 return list;
               },
               false},
        Framed{"busyBar", [] { return bar(0, 0); }, true},
        Framed{"shareBar", [] { return bar(100, 40); }, true},
        Framed{"barTheSheetStyles",
               [] {
                 QProgressBar* styled = bar(100, 40);
                 // Styles both the bar and its filled chunk; shareBar has the same range and value
                 // without these rules and is reported.
                 styled->setStyleSheet(QStringLiteral("QProgressBar { border: none; background: #DDE2E9; } "
                                                      "QProgressBar::chunk { background: #344D70; }"));
                 return styled;
               },
               false},
        Framed{"kitLineEdit", [] { return new QLineEdit(QStringLiteral("مدعية")); }, false},
        Framed{"kitTextArea", [] { return new QPlainTextEdit(QStringLiteral("ملاحظات")); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace layout_faults_test
