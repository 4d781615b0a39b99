// The day and time pickers, opened from fields of a themed window offscreen and answered with
// the clicks and keys a user would give.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPromise>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "desktop_workspace/src/case_wizard/case_creation_design.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/entry_form/date_dialog.h"
#include "desktop_workspace/src/contracts/futures.h"
#include "desktop_workspace/src/entry_form/date_time_picker.h"
#include "desktop_workspace/src/entry_form/text_controller.h"
#include "desktop_workspace/src/entry_form/time_dialog.h"
#include "tests/support/snapshot.h"
#include "tests/support/widget_driving.h"

using namespace desktop_workspace;
using corvel::testing::settleLayouts;

namespace {

// Shows a window with an input, asks for a day or a time beside that input, finds the open card in
// the widget tree, drives it with clicks and keys, and compares what came back through the
// callback. The answer arrives in locals captured by reference, so those locals have to outlive
// the open card. Layouts are settled before a card is looked up, and deferred deletions are run
// before a test checks that a card is gone. The day tests share a fixed current day, while the
// placement arithmetic is also checked on bare rectangles. The last tests open the pickers from
// the case wizard and read the result from its model.
QRect globalRect(const QWidget* widget) { return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()); }

// The card a picker has open, wherever its window is; none when no card is open.
template <typename Picker>
Picker* openPicker() {
  // A card just asked for may not have its final geometry yet, so pending layout work runs before
  // the search. The search goes by type, so asking for PickerCard finds a day card or a time card
  // alike, and a card that is hidden but not yet deleted is passed over.
  settleLayouts();
  for (QWidget* top : QApplication::topLevelWidgets())
    for (Picker* picker : top->findChildren<Picker*>())
      if (picker->isVisible()) return picker;
  return nullptr;
}

// Allows a difference of 3 in each colour channel: a red of 250 matches 253 but not 254. Alpha is
// not compared.
bool near(const QColor& a, const QColor& b) {
  return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 && std::abs(a.blue() - b.blue()) <= 3;
}

// Runs the deletions a closed picker left behind.
void settleClosed() {
  // Qt holds back deleteLater until control returns to an event loop, which a test body does not
  // do by itself. Sending the DeferredDelete events by hand makes the deletion happen now, so a
  // QPointer to the card turns null before the next check. The null receiver means the events of
  // all objects are sent.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  settleLayouts();
}

// Finds the button by object name at any depth below root. The ASSERT leaves this helper and not
// the calling test, so a missing button is recorded as a failure and the test then runs on.
void click(QWidget* root, const QString& name) {
  auto* button = root->findChild<QAbstractButton*>(name);
  ASSERT_NE(button, nullptr) << name.toStdString();
  QTest::mouseClick(button, Qt::LeftButton);
}

// A right-to-left window in a theme with one input at a given place.
struct FieldWindow {
  QWidget window;
  // Owned by window as its child, so it dies with the window and must not be deleted here.
  QLineEdit* field;

  // The theme and the direction are set before the window is shown, so the first layout already
  // has them. The field is placed by hand with no layout, which keeps it exactly at fieldRect for
  // the position checks.
  FieldWindow(QSize size, QRect fieldRect, bool dark = false) {
    applyTheme(&window, dark ? workspaceDarkTheme() : workspaceTheme());
    window.setLayoutDirection(Qt::RightToLeft);
    window.resize(size);
    field = new QLineEdit(&window);
    field->setGeometry(fieldRect);
    window.show();
    // Keyboard focus in Qt belongs to a widget of the active window, so the window is made active
    // explicitly and not left to the platform.
    QApplication::setActiveWindow(&window);
    settleLayouts();
  }
};

// Pins the current day to 20 May 2026, so checks on the ringed day and on the default day give the
// same result whenever the tests run.
class UiToday : public ::testing::Test {
 protected:
  void SetUp() override { setUiToday([] { return QDate(2026, 5, 20); }); }
  void TearDown() override {
    // An empty function replaces the pinned one, so the fixed day does not carry over into later
    // tests. The locals of the test body, its window among them, are already destroyed when this
    // runs.
    setUiToday({});
    settleClosed();
  }
};

}  // namespace

// --- Where the card opens.

enum class Corner { topRight, topLeft, bottomRight, bottomLeft };
// One row of the placement table: the window's size, the corner the field sits in, and whether the
// time card is opened instead of the day card.
struct PlaceCase {
  QSize window;
  Corner corner;
  bool time;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// PlaceCase. A failing case then reads like 1024x640_topRight_date instead of raw bytes.
void PrintTo(const PlaceCase& c, std::ostream* os) {
  // Indexed by the enum's value, so the names must keep the order in which Corner declares them.
  static const char* const corners[] = {"topRight", "topLeft", "bottomRight", "bottomLeft"};
  *os << c.window.width() << "x" << c.window.height() << "_" << corners[int(c.corner)] << (c.time ? "_time" : "_date");
}

class PickerPlace : public UiToday, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(PickerPlace, OpensNextToItsFieldAndInsideTheWindow) {
  const PlaceCase& c = GetParam();
  const QSize field(200, 40);
  const int margin = 8;
  const bool top = c.corner == Corner::topRight || c.corner == Corner::topLeft;
  const bool right = c.corner == Corner::topRight || c.corner == Corner::bottomRight;
  // Puts the field 8 pixels from the two edges of its corner. At the bottom right of 1024x640 that
  // is x = 1024 - 8 - 200 = 816 and y = 640 - 8 - 40 = 592.
  const QPoint at(right ? c.window.width() - margin - field.width() : margin,
                  top ? margin : c.window.height() - margin - field.height());
  FieldWindow shown(c.window, QRect(at, field));
  bool answered = false;
  if (c.time)
    ClockTimeDialogs().pickTime(shown.field, QTime(9, 5), [&](std::optional<QTime>) { answered = true; });
  else
    CalendarDateDialogs().pickDate(shown.field, QDate(2026, 1, 1), QDate(2026, 5, 20), QDate(2026, 12, 31),
                                   [&](std::optional<QDate>) { answered = true; });
  // Looked up by the common card type, so the same checks serve both the day card and the time
  // card.
  auto* picker = openPicker<PickerCard>();
  ASSERT_NE(picker, nullptr);
  // The card has to live inside the field's own window and not be a top-level window, which is
  // also why it must fit within that window's area.
  EXPECT_EQ(picker->window(), &shown.window);

  const QRect card = globalRect(picker);
  const QRect input = globalRect(shown.field);
  const QRect room = globalRect(&shown.window);
  EXPECT_TRUE(room.contains(card)) << "card " << card.x() << "," << card.y() << " " << card.width() << "x" << card.height();
  if (top) {
    // QRect::bottom() is the last row inside the rectangle, so bottom() + 1 is the first free row.
    // A field at y = 8 ends at 47, and the card may therefore start anywhere from 48 to 59.
    EXPECT_GE(card.top(), input.bottom() + 1) << "under a field at the top";
    EXPECT_LE(card.top() - input.bottom(), 12);
  } else {
    EXPECT_LE(card.bottom(), input.top() - 1) << "over a field at the bottom";
    EXPECT_LE(input.top() - card.bottom(), 12);
  }
  // Right to left, the start edge is the right one. A field at the left margin ends at x = 207, so
  // a card wider than 208 pixels lined up with that edge would leave the window; it is moved right
  // until its left edge meets the window's.
  if (right) EXPECT_EQ(card.right(), input.right()) << "its start edge in line with the field's";
  else EXPECT_EQ(card.left(), room.left()) << "as near the field's start as the window allows";
  EXPECT_TRUE(card.left() <= input.right() && card.right() >= input.left()) << "beside the field, not across the window";

  // Escape must run the callback before keyClick returns, since the flag is read straight after
  // with no event processing between.
  QTest::keyClick(picker, Qt::Key_Escape);
  EXPECT_TRUE(answered);
}

// Crosses two window sizes, four corners and two kinds of card into 16 cases. The kind varies
// fastest: case 0 is the day card at the top right of 1024x640, and case 1 the time card in the
// same place.
std::vector<PlaceCase> placeCases() {
  std::vector<PlaceCase> cases;
  for (QSize window : {QSize(1024, 640), QSize(1920, 1080)})
    for (Corner corner : {Corner::topRight, Corner::topLeft, Corner::bottomRight, Corner::bottomLeft})
      for (bool time : {false, true}) cases.push_back({window, corner, time});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Table, PickerPlace, ::testing::ValuesIn(placeCases()));

TEST_F(UiToday, ADialogTooSmallForTheCardGrowsToHoldIt) {
  QWidget owner;
  applyTheme(&owner, workspaceTheme());
  owner.resize(1280, 800);
  owner.show();
  // Declared after its parent on the stack, so it is destroyed first and takes itself off the
  // owner's child list. In the other order the owner would delete an object that lives on the
  // stack.
  QDialog dialog(&owner);
  dialog.setLayoutDirection(Qt::RightToLeft);
  dialog.resize(260, 160);
  auto* field = new QLineEdit(&dialog);
  field->setGeometry(20, 20, 220, 36);
  dialog.show();
  settleLayouts();
  CalendarDateDialogs().pickDate(field, QDate(2026, 1, 1), QDate(2026, 5, 20), QDate(2026, 12, 31), {});
  auto* picker = openPicker<DatePicker>();
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(picker->window(), &dialog);
  // The card's geometry is relative to its parent, and adding the parent's position turns it into
  // dialog coordinates. That sum is right as long as the parent sits directly in the dialog.
  EXPECT_TRUE(dialog.rect().contains(picker->geometry().translated(picker->parentWidget()->pos())));
  EXPECT_GT(picker->geometry().top(), field->geometry().bottom());
  QTest::keyClick(picker, Qt::Key_Escape);
}

TEST(PickerPlacement, TakesTheSideWithMoreRoomWhenNeitherHoldsTheCardAndStaysInside) {
  // The last argument of the calls below is the gap between field and card, so a card 300 high
  // needs 306 free pixels on one side. Right to left the right edges meet: a field ending at 100 +
  // 200 = 300 gives x = 0, and one ending at 250 + 200 = 450 gives x = 150. In the last call the
  // card fits below, at y = 10 + 40 + 6 = 56.
  const QRect room(0, 0, 500, 400);
  const QSize card(300, 300);
  // 150 free under, 200 over: over it wins, pushed down to the room's top.
  EXPECT_EQ(pickerPlacement(QRect(100, 200, 200, 40), card, room, Qt::RightToLeft, 6), QRect(0, 0, 300, 300));
  // More under than over: under it, lifted to end at the room's bottom.
  EXPECT_EQ(pickerPlacement(QRect(250, 120, 200, 40), card, room, Qt::RightToLeft, 6), QRect(150, 100, 300, 300));
  // Left to right, the left edges meet.
  EXPECT_EQ(pickerPlacement(QRect(20, 10, 100, 40), card, room, Qt::LeftToRight, 6), QRect(20, 56, 300, 300));
}

// --- Choosing a day and leaving without one.

TEST_F(UiToday, ADayClickedIsTheAnswerAndTheCardCloses) {
  FieldWindow shown(QSize(1280, 800), QRect(900, 100, 260, 40));
  std::optional<QDate> answer;
  // Counted apart from the value, because a second call on closing could repeat the same day or
  // clear it.
  int answers = 0;
  CalendarDateDialogs().pickDate(shown.field, QDate(2026, 1, 1), QDate(2026, 3, 10), QDate(2026, 12, 31),
                                 [&](std::optional<QDate> day) {
                                   answer = day;
                                   ++answers;
                                   // The callback writes the field's text itself, and it must test
                                   // for an empty answer first because leaving the card calls it
                                   // too.
                                   if (day) shown.field->setText(day->toString(Qt::ISODate));
                                 });
  // A QPointer turns null when its object is deleted, which lets the test check that the card is
  // gone without touching freed memory.
  QPointer<DatePicker> picker = openPicker<DatePicker>();
  ASSERT_TRUE(picker);
  EXPECT_EQ(picker->selectedDate(), QDate(2026, 3, 10));
  EXPECT_EQ(picker->title(), QStringLiteral("مارس 2026"));
  auto* chosen = picker->findChild<PickerCell*>(QStringLiteral("date-picker-day-2026-03-10"));
  ASSERT_NE(chosen, nullptr);
  EXPECT_TRUE(chosen->isChosen());

  click(picker, QStringLiteral("date-picker-day-2026-03-24"));
  settleClosed();
  EXPECT_FALSE(picker) << "the card goes once it has answered";
  EXPECT_EQ(answers, 1);
  EXPECT_EQ(answer, QDate(2026, 3, 24));
  EXPECT_EQ(shown.field->text(), QStringLiteral("2026-03-24"));
  EXPECT_EQ(openPicker<PickerCard>(), nullptr);
}

TEST_F(UiToday, TheKeysMoveTheDayEnterTakesItAndTheChooseButtonTakesTheShownOne) {
  FieldWindow shown(QSize(1280, 800), QRect(900, 100, 260, 40));
  std::optional<QDate> answer;
  CalendarDateDialogs().pickDate(shown.field, QDate(2026, 1, 1), QDate(2026, 3, 31), QDate(2026, 12, 31),
                                 [&](std::optional<QDate> day) { answer = day; });
  DatePicker* picker = openPicker<DatePicker>();
  ASSERT_NE(picker, nullptr);
  // Right to left, the next day stands to the left; a week down; the month follows the day.
  QTest::keyClick(picker, Qt::Key_Left);
  EXPECT_EQ(picker->selectedDate(), QDate(2026, 4, 1));
  EXPECT_EQ(picker->title(), QStringLiteral("أبريل 2026"));
  // From 1 April a week down is the 8th, and one day to the right goes back to the 7th, the day
  // Enter then takes.
  QTest::keyClick(picker, Qt::Key_Down);
  QTest::keyClick(picker, Qt::Key_Right);
  QTest::keyClick(picker, Qt::Key_Enter);
  settleClosed();
  EXPECT_EQ(answer, QDate(2026, 4, 7));

  // Cleared so that the day of the first round cannot pass for an answer of the second.
  answer.reset();
  CalendarDateDialogs().pickDate(shown.field, QDate(2026, 1, 1), QDate(2026, 5, 18), QDate(2026, 12, 31),
                                 [&](std::optional<QDate> day) { answer = day; });
  picker = openPicker<DatePicker>();
  ASSERT_NE(picker, nullptr);
  auto* today = picker->findChild<PickerCell*>(QStringLiteral("date-picker-day-2026-05-20"));
  EXPECT_TRUE(today->isCurrent() && !today->isChosen()) << "today is ringed, the field's day filled";
  click(picker, QStringLiteral("date-picker-choose"));
  settleClosed();
  EXPECT_EQ(answer, QDate(2026, 5, 18));
}

// One way of closing the card without choosing. The window is passed as well because a click
// outside has to be aimed through it.
struct LeaveCase {
  const char* name;
  std::function<void(DatePicker*, QWidget* window)> leave;
};
void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.name; }

class LeavingThePicker : public UiToday, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LeavingThePicker, AnswersNothingAndLeavesTheFieldAsItWas) {
  FieldWindow shown(QSize(1280, 800), QRect(900, 100, 260, 40));
  shown.field->setText(QStringLiteral("2026-02-03"));
  int answers = 0;
  // Starts as a day that no case can produce, so an empty value at the end proves that the
  // callback ran and cleared it.
  std::optional<QDate> answer = QDate(1999, 1, 1);
  CalendarDateDialogs().pickDate(shown.field, QDate(2026, 1, 1), QDate(2026, 2, 3), QDate(2026, 12, 31),
                                 [&](std::optional<QDate> day) {
                                   ++answers;
                                   answer = day;
                                   if (day) shown.field->setText(day->toString(Qt::ISODate));
                                 });
  QPointer<DatePicker> picker = openPicker<DatePicker>();
  ASSERT_TRUE(picker);
  // A day looked at but not taken is not an answer.
  QTest::keyClick(picker, Qt::Key_Down);
  GetParam().leave(picker, &shown.window);
  settleClosed();
  EXPECT_FALSE(picker);
  EXPECT_EQ(answers, 1);
  EXPECT_EQ(answer, std::nullopt);
  EXPECT_EQ(shown.field->text(), QStringLiteral("2026-02-03"));
}

// The name becomes part of the test's name, so it has to be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, LeavingThePicker,
    ::testing::Values(LeaveCase{"cancel_button", [](DatePicker* p, QWidget*) { click(p, QStringLiteral("date-picker-cancel")); }},
                      LeaveCase{"escape", [](DatePicker* p, QWidget*) { QTest::keyClick(p, Qt::Key_Escape); }},
                      LeaveCase{"click_outside",
                                [](DatePicker* p, QWidget* window) {
                                  // On the field itself, where the window is and the card is not:
                                  // the click reaches whatever is topmost there.
                                  auto* field = window->findChild<QLineEdit*>();
                                  // The field's centre in window coordinates, the system that
                                  // childAt expects.
                                  const QPoint at = field->mapTo(window, field->rect().center());
                                  // QTest sends a click straight to the widget it is given.
                                  // Clicking the field directly would therefore bypass whatever
                                  // lies over it, so the topmost widget at that point is looked up
                                  // first, as a real mouse press would find it.
                                  QWidget* target = window->childAt(at);
                                  ASSERT_NE(target, field) << "the page under an open card takes no click";
                                  // The position is converted into the target's own coordinates,
                                  // because mouseClick reads it relative to the widget it clicks.
                                  QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(window, at));
                                  (void)p;
                                }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiToday, NoAnswerComesWhenTheWindowGoesWhileTheCardIsOpen) {
  // Held by pointer so the window can be destroyed in the middle of the test, while the card is
  // still open.
  auto shown = std::make_unique<FieldWindow>(QSize(1280, 800), QRect(900, 100, 260, 40));
  int answers = 0;
  CalendarDateDialogs().pickDate(shown->field, QDate(2026, 1, 1), QDate(2026, 2, 3), QDate(2026, 12, 31),
                                 [&](std::optional<QDate>) { ++answers; });
  QPointer<DatePicker> picker = openPicker<DatePicker>();
  ASSERT_TRUE(picker);
  shown.reset();
  settleClosed();
  EXPECT_FALSE(picker);
  // Unlike Cancel or Escape, which answer once with nothing, the loss of the window stays silent.
  // A callback that writes to the field would otherwise reach a field that is being destroyed.
  EXPECT_EQ(answers, 0);
}

// --- The range and the days a test rejects.

TEST_F(UiToday, DaysOutsideTheRangeCannotBeChosenAndTheArrowsStopAtItsMonths) {
  FieldWindow shown(QSize(1280, 800), QRect(900, 100, 260, 40));
  std::optional<QDate> answer;
  // A day outside the range opens the card on the range's nearest end.
  CalendarDateDialogs().pickDate(shown.field, QDate(2026, 3, 10), QDate(2027, 8, 1), QDate(2026, 4, 5),
                                 [&](std::optional<QDate> day) { answer = day; });
  DatePicker* picker = openPicker<DatePicker>();
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(picker->selectedDate(), QDate(2026, 4, 5));
  // Finds the cell anew at each call, since the days on show depend on the month the card has
  // turned to.
  auto day = [picker](const char* key) {
    return picker->findChild<PickerCell*>(QStringLiteral("date-picker-day-") + QLatin1String(key));
  };
  auto* previous = picker->findChild<QToolButton*>(QStringLiteral("date-picker-previous"));
  auto* next = picker->findChild<QToolButton*>(QStringLiteral("date-picker-next"));
  // The range ends on 5 April, so no day of May could be chosen and the forward arrow is off from
  // the start.
  EXPECT_FALSE(next->isEnabled());
  EXPECT_TRUE(day("2026-04-05")->isEnabled());
  EXPECT_FALSE(day("2026-04-06")->isEnabled());
  QTest::mouseClick(previous, Qt::LeftButton);
  EXPECT_EQ(picker->title(), QStringLiteral("مارس 2026"));
  // March holds the first day of the range, the 10th, so there is no earlier month to turn to.
  EXPECT_FALSE(previous->isEnabled());
  EXPECT_FALSE(day("2026-03-09")->isEnabled());
  QTest::mouseClick(day("2026-03-09"), Qt::LeftButton);
  EXPECT_TRUE(picker->isVisible()) << "a day out of range takes no click";
  EXPECT_FALSE(answer);
  // The keys stop at the range as well.
  QTest::keyClick(picker, Qt::Key_PageDown);
  // A month forward and then a week more would go past 5 April, so the selection is held at the
  // last day of the range.
  QTest::keyClick(picker, Qt::Key_Down);
  EXPECT_EQ(picker->selectedDate(), QDate(2026, 4, 5));
  QTest::mouseClick(day("2026-04-05"), Qt::LeftButton);
  settleClosed();
  EXPECT_EQ(answer, QDate(2026, 4, 5));
}

TEST_F(UiToday, ADayTheTestRejectsIsShownButCannotBeChosen) {
  FieldWindow shown(QSize(1280, 800), QRect(900, 100, 260, 40));
  std::optional<QDate> answer;
  // Applies on top of the range: a day has to lie within the range and pass this test as well.
  // Here 11 March 2025 is a Tuesday and is refused, while the 17th is a Monday and is accepted.
  const auto mondays = [](const QDate& d) { return d.dayOfWeek() == Qt::Monday; };
  // Opened on a Tuesday that the test rejects.
  openDatePicker(shown.field, QDate(2025, 1, 1), QDate(2025, 3, 11), QDate(2100, 1, 1), mondays,
                 [&](std::optional<QDate> day) { answer = day; });
  DatePicker* picker = openPicker<DatePicker>();
  ASSERT_NE(picker, nullptr);
  EXPECT_FALSE(picker->chooseButton()->isEnabled());
  // Enter must not get round the disabled button. The card still being visible further down shows
  // that neither this key nor the click on the Tuesday closed it.
  QTest::keyClick(picker, Qt::Key_Enter);
  auto* tuesday = picker->findChild<PickerCell*>(QStringLiteral("date-picker-day-2025-03-11"));
  auto* monday = picker->findChild<PickerCell*>(QStringLiteral("date-picker-day-2025-03-17"));
  EXPECT_EQ(tuesday->text(), QStringLiteral("11"));
  EXPECT_FALSE(tuesday->isEnabled());
  QTest::mouseClick(tuesday, Qt::LeftButton);
  EXPECT_TRUE(picker->isVisible());
  EXPECT_TRUE(monday->isEnabled());
  QTest::mouseClick(monday, Qt::LeftButton);
  settleClosed();
  EXPECT_EQ(answer, QDate(2025, 3, 17));
}

// --- Arabic names, Saturday first, Western digits.

TEST_F(UiToday, MonthAndDayNamesAreArabicWeeksStartOnSaturdayAndDigitsAreWestern) {
  FieldWindow shown(QSize(1280, 800), QRect(900, 100, 260, 40));
  CalendarDateDialogs().pickDate(shown.field, QDate(2026, 1, 1), QDate(2026, 12, 14), QDate(2027, 12, 31), {});
  DatePicker* picker = openPicker<DatePicker>();
  ASSERT_NE(picker, nullptr);
  EXPECT_TRUE(picker->isRightToLeft());
  EXPECT_EQ(picker->title(), QStringLiteral("ديسمبر 2026"));

  // The weekday heads from the right: Saturday at the start, Friday at the end.
  QList<QLabel*> heads = picker->findChildren<QLabel*>(QStringLiteral("date-picker-weekday"));
  ASSERT_EQ(heads.size(), 7);
  // findChildren gives no order by position, so the heads are sorted by falling x, which is
  // reading order from the right.
  std::sort(heads.begin(), heads.end(), [](QLabel* a, QLabel* b) { return a->x() > b->x(); });
  QStringList names;
  // The label shows a single letter, so the full day name is read from the tooltip.
  for (QLabel* head : heads) names << head->toolTip();
  EXPECT_EQ(names, (QStringList{"السبت", "الأحد", "الاثنين", "الثلاثاء", "الأربعاء", "الخميس", "الجمعة"}));
  EXPECT_EQ(heads.first()->text(), QStringLiteral("س"));

  // 1 December 2026 is a Tuesday: the fourth column from the right, under its head.
  auto* first = picker->findChild<PickerCell*>(QStringLiteral("date-picker-day-2026-12-01"));
  auto* fourteenth = picker->findChild<PickerCell*>(QStringLiteral("date-picker-day-2026-12-14"));
  ASSERT_TRUE(first && fourteenth);
  // Both centres are mapped into the card, because x values taken in different parents could not
  // be compared. Counting from Saturday as 0, Tuesday is heads[3].
  EXPECT_EQ(first->mapTo(picker, first->rect().center()).x(), heads[3]->mapTo(picker, heads[3]->rect().center()).x());
  EXPECT_EQ(fourteenth->text(), QStringLiteral("14"));
  EXPECT_EQ(fourteenth->toolTip(), QStringLiteral("الاثنين، 14 ديسمبر 2026"));

  // The previous month's arrow is at the start (right) of the head.
  auto* previous = picker->findChild<QToolButton*>(QStringLiteral("date-picker-previous"));
  auto* next = picker->findChild<QToolButton*>(QStringLiteral("date-picker-next"));
  EXPECT_GT(previous->x(), next->x());
  QTest::keyClick(picker, Qt::Key_Escape);
}

TEST_F(UiToday, TheTitleLeadsToAYearAndAMonthFarAway) {
  FieldWindow shown(QSize(1280, 800), QRect(900, 100, 260, 40));
  std::optional<QDate> answer;
  CalendarDateDialogs().pickDate(shown.field, QDate(1950, 1, 1), QDate(2026, 5, 20), QDate(2026, 5, 20),
                                 [&](std::optional<QDate> day) { answer = day; });
  DatePicker* picker = openPicker<DatePicker>();
  ASSERT_NE(picker, nullptr);
  click(picker, QStringLiteral("date-picker-title"));
  EXPECT_EQ(picker->page(), DatePicker::Page::years);
  // The two escapes are Unicode's first strong isolate and its closing mark. They keep the span
  // reading from the lower year to the higher one inside a right-to-left title.
  EXPECT_EQ(picker->title(), QStringLiteral("\u20682020 – 2039\u2069"));
  EXPECT_TRUE(picker->findChild<PickerCell*>(QStringLiteral("date-picker-year-2026"))->isChosen());
  // The range ends in May 2026, so later years on the same page are shown but disabled.
  EXPECT_FALSE(picker->findChild<PickerCell*>(QStringLiteral("date-picker-year-2027"))->isEnabled());
  // Two pages of years back, then 1990, March, the 7th.
  click(picker, QStringLiteral("date-picker-previous"));
  // A page holds 20 years, so two steps back from 2020–2039 lead to 1980–1999, where 1990 can be
  // clicked.
  click(picker, QStringLiteral("date-picker-previous"));
  click(picker, QStringLiteral("date-picker-year-1990"));
  EXPECT_EQ(picker->page(), DatePicker::Page::months);
  EXPECT_EQ(picker->title(), QStringLiteral("1990"));
  QStringList months;
  for (int m = 1; m <= 12; ++m)
    months << picker->findChild<PickerCell*>(QStringLiteral("date-picker-month-%1").arg(m))->text();
  EXPECT_EQ(months, (QStringList{"يناير", "فبراير", "مارس", "أبريل", "مايو", "يونيو", "يوليو", "أغسطس", "سبتمبر",
                                 "أكتوبر", "نوفمبر", "ديسمبر"}));
  click(picker, QStringLiteral("date-picker-month-3"));
  EXPECT_EQ(picker->page(), DatePicker::Page::days);
  EXPECT_EQ(picker->title(), QStringLiteral("مارس 1990"));
  click(picker, QStringLiteral("date-picker-day-1990-03-07"));
  settleClosed();
  EXPECT_EQ(answer, QDate(1990, 3, 7));
}

// --- Time.

TEST(TimePickerTest, HoursThenMinutesAreChosenAndTheArrowsStepOneMinute) {
  FieldWindow shown(QSize(1280, 800), QRect(900, 100, 260, 40));
  std::optional<QTime> answer;
  // A default QTime is invalid, which stands for a field with no time in it.
  ClockTimeDialogs().pickTime(shown.field, QTime(), [&](std::optional<QTime> time) { answer = time; });
  TimePicker* picker = openPicker<TimePicker>();
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(picker->time(), QTime(10, 0)) << "no start time opens on 10:00";
  auto* hour = picker->findChild<PickerCell*>(QStringLiteral("time-picker-hour"));
  auto* minute = picker->findChild<PickerCell*>(QStringLiteral("time-picker-minute"));
  // The clock keeps hours to the left of minutes even though the window runs right to left. The
  // positions are mapped into the card so they share one origin.
  EXPECT_LT(hour->mapTo(picker, QPoint()).x(), minute->mapTo(picker, QPoint()).x()) << "hours first, left to right";
  click(picker, QStringLiteral("time-picker-hour-14"));
  EXPECT_EQ(picker->part(), TimePicker::Part::minute) << "an hour chosen leads to the minutes";
  click(picker, QStringLiteral("time-picker-minute-55"));
  EXPECT_EQ(minute->text(), QStringLiteral("55"));
  // Six steps from 55 go through 56, 57, 58, 59 and 0 to 1, so the time is 14:01 and not 15:01.
  for (int i = 0; i < 6; ++i) click(picker, QStringLiteral("time-picker-minute-up"));
  EXPECT_EQ(picker->time(), QTime(14, 1)) << "the minutes wrap without moving the hour";
  // Left goes back from the minutes to the hours, so the Down that follows takes the hour from 14
  // to 13 and leaves the minute at 1.
  QTest::keyClick(picker, Qt::Key_Left);
  QTest::keyClick(picker, Qt::Key_Down);
  EXPECT_EQ(hour->text(), QStringLiteral("13"));
  click(picker, QStringLiteral("time-picker-choose"));
  settleClosed();
  EXPECT_EQ(answer, QTime(13, 1));
}

TEST(TimePickerTest, BothWaysOfAskingShowTheSameClockAndACancelAnswersNothing) {
  FieldWindow shown(QSize(1280, 800), QRect(900, 100, 260, 40));
  // Starts with a value so that an empty answer after Cancel can be told from a callback that was
  // not called.
  std::optional<QTime> answer = QTime(1, 1);
  CalendarDateDialogs().pickTime(shown.field, QTime(9, 5), [&](std::optional<QTime> time) { answer = time; });
  TimePicker* picker = openPicker<TimePicker>();
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(picker->findChild<PickerCell*>(QStringLiteral("time-picker-hour"))->text(), QStringLiteral("09"));
  EXPECT_EQ(picker->findChild<PickerCell*>(QStringLiteral("time-picker-minute"))->text(), QStringLiteral("05"));
  EXPECT_TRUE(picker->findChild<PickerCell*>(QStringLiteral("time-picker-minute-05"))->isChosen());
  click(picker, QStringLiteral("time-picker-cancel"));
  settleClosed();
  EXPECT_EQ(answer, std::nullopt);
}

// --- The theme's look.

class PickerTheme : public UiToday, public ::testing::WithParamInterface<bool> {};

TEST_P(PickerTheme, TheCardAndTheChosenDayTakeTheThemesColours) {
  const bool dark = GetParam();
  FieldWindow shown(QSize(1280, 800), QRect(900, 100, 260, 40), dark);
  const DesignTokens& tokens = dark ? darkTokens() : lightTokens();
  CalendarDateDialogs().pickDate(shown.field, QDate(2026, 1, 1), QDate(2026, 5, 20), QDate(2026, 12, 31), {});
  DatePicker* picker = openPicker<DatePicker>();
  ASSERT_NE(picker, nullptr);
  // Renders the card with its children into an image, so the colours are checked as painted and
  // not as set in a style.
  const QImage card = picker->grab().toImage();
  // Samples a point 6 pixels above the bottom edge and a quarter of the way across, where the
  // card's own surface is expected to show. This comparison allows the small tolerance, while the
  // chosen day's fill must match exactly.
  EXPECT_TRUE(near(card.pixelColor(card.width() / 4, card.height() - 6), rgba(tokens.surface)));
  auto* chosen = picker->findChild<PickerCell*>(QStringLiteral("date-picker-day-2026-05-20"));
  // Four pixels below the cell's top edge, in its middle, is inside the fill but above the digits,
  // so the text cannot disturb the sample.
  const QPoint inFill = chosen->mapTo(picker, QPoint(chosen->width() / 2, 4));
  EXPECT_EQ(card.pixelColor(inFill), rgba(tokens.primary));
  // The dark theme's title colour on the arrows: navy would vanish there.
  const QImage arrow = picker->findChild<QToolButton*>(QStringLiteral("date-picker-next"))->icon().pixmap(20).toImage();
  bool titleInk = false;
  // Looks for one fully opaque pixel in the exact title colour. Smoothed edges are partly
  // transparent and blended, so they are skipped, and both loops stop at the first match.
  for (int y = 0; y < arrow.height() && !titleInk; ++y)
    for (int x = 0; x < arrow.width() && !titleInk; ++x)
      titleInk = arrow.pixelColor(x, y).alpha() == 255 && arrow.pixelColor(x, y).rgb() == rgba(tokens.onSurface).rgb();
  EXPECT_TRUE(titleInk);
  corvel::testing::saveSnapshot(&shown.window, dark ? QStringLiteral("date_picker_dark") : QStringLiteral("date_picker_light"));
  QTest::keyClick(picker, Qt::Key_Escape);
}

INSTANTIATE_TEST_SUITE_P(Themes, PickerTheme, ::testing::Bool(),
                         [](const auto& info) { return info.param ? std::string("dark") : std::string("light"); });

// --- In the case wizard.

class WizardPicker : public UiToday, public ::testing::WithParamInterface<bool> {};

TEST_P(WizardPicker, OpensUnderTheSessionFieldsAndWritesTheirTexts) {
  const bool dark = GetParam();
  QWidget window;
  applyTheme(&window, dark ? workspaceDarkTheme() : workspaceTheme());
  window.setLayoutDirection(Qt::RightToLeft);
  window.resize(1280, 800);
  CaseCreationInputs inputs;
  // Answers at once with an empty list, so the wizard gets its rows without a data source behind
  // it.
  inputs.loadRows = [](const QString&) { return readyFuture(QList<Json>{}); };
  // The window owns the wizard as its child. The inputs are moved in and must not be used
  // afterwards.
  auto* wizard = new CaseCreationDesign(std::move(inputs), std::nullopt, &window);
  wizard->setGeometry(window.rect().adjusted(24, 24, -24, -24));
  window.show();
  QApplication::setActiveWindow(&window);
  settleLayouts();
  // The order matters: a case type and a degree are chosen before case-next is pressed twice to
  // reach the session fields. Layouts settle after each click so that the next button is in place
  // when it is looked up.
  for (const char* key : {"case-type-جنايات", "case-degree-investigation", "case-next", "case-next"}) {
    // The first name contains Arabic letters, so the bytes are decoded as UTF-8; a Latin-1
    // conversion would give a name that matches no button.
    click(wizard, QString::fromUtf8(key));
    settleLayouts();
  }
  auto* date = wizard->findChild<QLineEdit*>(QStringLiteral("case-field-sessionDate"));
  auto* time = wizard->findChild<QLineEdit*>(QStringLiteral("case-field-sessionTime"));
  ASSERT_TRUE(date && time);

  QTest::mouseClick(date, Qt::LeftButton);
  DatePicker* days = openPicker<DatePicker>();
  ASSERT_NE(days, nullptr);
  const QRect room = globalRect(&window);
  EXPECT_TRUE(room.contains(globalRect(days)));
  const QRect field = globalRect(date);
  const QRect card = globalRect(days);
  // Either side is accepted here, because the wizard's layout decides where the field lies and how
  // much room is left around it.
  EXPECT_TRUE(card.top() > field.bottom() || card.bottom() < field.top()) << "beside the field, not over it";
  EXPECT_TRUE(card.left() <= field.right() && card.right() >= field.left());
  // No session date has been entered, so the card opens on the pinned current day.
  EXPECT_EQ(days->selectedDate(), QDate(2026, 5, 20));
  corvel::testing::saveSnapshot(&window, dark ? QStringLiteral("case_wizard_date_picker_dark") : QStringLiteral("case_wizard_date_picker_light"));
  click(days, QStringLiteral("date-picker-day-2026-05-27"));
  settleClosed();
  // The wizard stores day, month and year without leading zeros, so May is 5 and not 05. The text
  // is read from the model, which shows that the choice got past the input widget.
  EXPECT_EQ(wizard->model().field(QStringLiteral("sessionDate"))->text(), QStringLiteral("27/5/2026"));

  QTest::mouseClick(time, Qt::LeftButton);
  TimePicker* clock = openPicker<TimePicker>();
  ASSERT_NE(clock, nullptr);
  EXPECT_TRUE(room.contains(globalRect(clock)));
  corvel::testing::saveSnapshot(&window, dark ? QStringLiteral("case_wizard_time_picker_dark") : QStringLiteral("case_wizard_time_picker_light"));
  click(clock, QStringLiteral("time-picker-hour-09"));
  click(clock, QStringLiteral("time-picker-minute-30"));
  click(clock, QStringLiteral("time-picker-choose"));
  settleClosed();
  // Unlike the date, the time keeps its leading zero: hour 9 is stored as 09.
  EXPECT_EQ(wizard->model().field(QStringLiteral("sessionTime"))->text(), QStringLiteral("09:30"));
}

INSTANTIATE_TEST_SUITE_P(Themes, WizardPicker, ::testing::Bool(),
                         [](const auto& info) { return info.param ? std::string("dark") : std::string("light"); });
