/*
 * Checks how the date and time entry fields turn typed text into days and times, where their
 * pickers open, and what a pick, a cancel or a form validation leaves behind. The parsing,
 * formatting and start-day rules are called directly, mostly through tables. The fields are then
 * driven by clicks and keys, first against fake dialogs that record each request and return a
 * prepared answer, then against the real picker widgets. A field reads and writes its text through
 * a TextController, so the tests watch that as well as the line edit. In the date and picker
 * fixtures today is pinned to Tuesday 11 March 2025, and TearDown has to release that clock again.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "corvel/core/utils/clock.h"
#include "corvel/core/widgets/entry_fields.h"
#include "corvel/core/widgets/entry_form_shell.h"
#include "desktop_workspace/src/entry_form/date_time_picker.h"
#include "tests/core/widgets/fake_dialogs.h"

using namespace corvel;
using corvel::testing::ScopedFakeDialogs;

namespace {

// One row of the parsing table. The name becomes the suffix of the test's name, so it may hold
// only letters, digits and underscores.
struct ParseCase {
  const char* name;
  const char* text;
  QDate expected;  // invalid: no date
};
// GoogleTest finds this overload by argument type and uses it in failure output; without it the
// struct would be printed as raw bytes.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class DateParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(DateParse, ReadsOnlyRealCalendarDays) {
  const auto parsed = EntryDateField::parse(QString::fromUtf8(GetParam().text));
  if (GetParam().expected.isValid()) {
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(*parsed, GetParam().expected);
  } else {
    // The streamed text is evaluated only when the expectation fails, which is when parsed holds a
    // day, so the arrow is not applied to an empty optional.
    EXPECT_FALSE(parsed.has_value()) << parsed->toString(Qt::ISODate).toStdString();
  }
}

// Two forms are read: year-month-day with dashes and day/month/year with slashes, so " 9/3/2025 "
// is 9 March, not 3 September. Day first with dashes is refused. An ISO text may go on with a
// time, which is ignored: 23:30 in UTC stays on the 9th and is not moved to the 10th by a local
// zone. Days that do not exist, such as 29/2/2025, give no date instead of rolling over into
// March.
INSTANTIATE_TEST_SUITE_P(
    Table, DateParse,
    ::testing::Values(ParseCase{"iso", "2025-03-09", QDate(2025, 3, 9)},
                      ParseCase{"iso_time_after_blank", "2025-03-09 10:30", QDate(2025, 3, 9)},
                      ParseCase{"iso_with_time_and_zone", "2025-03-09T23:30:00Z", QDate(2025, 3, 9)},
                      ParseCase{"egypt_clock_change_day", "2025-04-25", QDate(2025, 4, 25)},
                      ParseCase{"day_first_unpadded", " 9/3/2025 ", QDate(2025, 3, 9)},
                      ParseCase{"leap_day", "29/2/2024", QDate(2024, 2, 29)},
                      ParseCase{"iso_leap_day", "2024-02-29", QDate(2024, 2, 29)},
                      ParseCase{"no_leap_day", "29/2/2025", QDate()},
                      ParseCase{"iso_no_leap_day", "2025-02-29", QDate()},
                      ParseCase{"day_past_month_end", "31/2/2025", QDate()},
                      ParseCase{"iso_day_past_month_end", "2025-02-31", QDate()},
                      ParseCase{"day_zero", "0/1/2025", QDate()},
                      ParseCase{"month_thirteen", "1/13/2025", QDate()},
                      ParseCase{"empty_part", "1//2025", QDate()},
                      ParseCase{"month_year_dashes", "12-2025", QDate()},
                      ParseCase{"day_first_dashes", "09-03-2025", QDate()},
                      ParseCase{"two_parts", "9/3", QDate()},
                      ParseCase{"blank", "   ", QDate()}),
    [](const auto& info) { return std::string(info.param.name); });

// The year is padded to four digits too, so 987 is written as 0987.
TEST(DateFormat, PadsYearMonthAndDay) {
  EXPECT_EQ(EntryDateField::format(QDate(2025, 3, 9)), QStringLiteral("2025-03-09"));
  EXPECT_EQ(EntryDateField::format(QDate(987, 11, 20)), QStringLiteral("0987-11-20"));
}

// --- Where the picker opens.

const QDate kTuesday(2025, 3, 11);
// The first Monday after the pinned Tuesday, 11 March, is 17 March 2025.
bool mondaysOnly(const QDate& d) { return d.dayOfWeek() == Qt::Monday; }
// Refuses every day, which drives the search for a selectable day to its limit.
bool nothing(const QDate&) { return false; }

struct StartCase {
  const char* name;
  const char* text;
  std::optional<QDate> first;
  // Null means that no day is refused.
  bool (*selectable)(const QDate&);
  QDate expected;
};
void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class PickerStart : public ::testing::TestWithParam<StartCase> {};

TEST_P(PickerStart, OpensOnTheExpectedDay) {
  const StartCase& c = GetParam();
  // Stays empty when the case has no test, which pickerStart takes as "every day may be chosen".
  std::function<bool(const QDate&)> test;
  if (c.selectable) test = c.selectable;
  EXPECT_EQ(EntryDateField::pickerStart(QString::fromUtf8(c.text), c.first, test, kTuesday), c.expected);
}

// The start is the typed day, or today if the text gives none, then moved into the range from
// first (1900-01-01 by default) to 2100-01-01. If the test refuses that day, the search walks
// forward one day at a time for at most 31 days: from 11 March with nothing selectable it ends on
// 11 April. The upper bound holds for the walk as well, so starting at 2099-12-31 it ends on
// 2100-01-01.
INSTANTIATE_TEST_SUITE_P(
    Table, PickerStart,
    ::testing::Values(StartCase{"typed_day", "2025-06-01", std::nullopt, nullptr, QDate(2025, 6, 1)},
                      StartCase{"empty_text_is_today", "", std::nullopt, nullptr, kTuesday},
                      StartCase{"unreadable_text_is_today", "31/2/2025", std::nullopt, nullptr, kTuesday},
                      StartCase{"before_first_moves_to_first", "1/1/1800", QDate(1950, 1, 1), nullptr, QDate(1950, 1, 1)},
                      StartCase{"before_default_first", "1/1/1800", std::nullopt, nullptr, QDate(1900, 1, 1)},
                      StartCase{"rejected_day_walks_to_next_monday", "", std::nullopt, mondaysOnly, QDate(2025, 3, 17)},
                      StartCase{"walk_stops_after_31_days", "", std::nullopt, nothing, kTuesday.addDays(31)},
                      StartCase{"after_2100_opens_on_last_day", "2150-05-05", std::nullopt, nullptr, QDate(2100, 1, 1)},
                      StartCase{"walk_past_2100_is_clamped", "2099-12-31", std::nullopt, nothing, QDate(2100, 1, 1)}),
    [](const auto& info) { return std::string(info.param.name); });

// --- The field, driven like a user.

class DateFieldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clock_.set(QDateTime(kTuesday, QTime(12, 0)));
    setAppClock(&clock_);
  }
  // clock_ is a member and dies with the fixture, so the application must stop pointing at it
  // first.
  void TearDown() override { setAppClock(nullptr); }

  // The page owns the new field. Calls within one test share the same text, so a second field
  // starts from whatever the first one left there.
  EntryDateField* field(EntryDateOptions options) {
    auto* f = new EntryDateField(&text, QStringLiteral("تاريخ الجلسة"), QStringLiteral("calendar"), std::move(options), &page);
    form.attach(&page);
    return f;
  }

  // Members are destroyed in reverse order, so the page and its fields go before the controller
  // they were given. Keep text declared above page.
  FixedClock clock_;
  ScopedFakeDialogs dialogs;
  TextController text;
  QWidget page;
  EntryForm form;
};

TEST_F(DateFieldTest, PickedDayIsWrittenInTheFieldsOwnForm) {
  // The prepared answer is what the fake dialog returns, as if the user had picked 9 March.
  dialogs->dateAnswer = QDate(2025, 3, 9);
  EntryDateOptions dayFirst;
  dayFirst.dayFirst = true;
  EntryDateField* f = field(dayFirst);
  QTest::mouseClick(f->calendarButton(), Qt::LeftButton);
  ASSERT_EQ(dialogs->dateAsks.size(), 1u);
  EXPECT_EQ(dialogs->dateAsks[0].first, QDate(1900, 1, 1));
  // The text is empty, so the request opens on today.
  EXPECT_EQ(dialogs->dateAsks[0].initial, kTuesday);
  EXPECT_EQ(dialogs->dateAsks[0].last, QDate(2100, 1, 1));
  EXPECT_EQ(f->lineEdit()->text(), QStringLiteral("9/3/2025"));
  EXPECT_EQ(f->lineEdit()->placeholderText(), QStringLiteral("يوم/شهر/سنة"));

  // This field finds "9/3/2025" already in the shared text. The pick rewrites the same day in its
  // own form, padded and with dashes.
  EntryDateField* iso = field({});
  QTest::mouseClick(iso->calendarButton(), Qt::LeftButton);
  EXPECT_EQ(text.text(), QStringLiteral("2025-03-09"));
  EXPECT_EQ(iso->lineEdit()->placeholderText(), QStringLiteral("YYYY-MM-DD"));
}

TEST_F(DateFieldTest, CancelLeavesTheTextAndADisabledFieldOpensNothing) {
  // No answer is prepared in this part, which the fake reports as a cancelled dialog.
  text.setText(QStringLiteral("2025-01-02"));
  EntryDateField* f = field({});
  QTest::mouseClick(f->calendarButton(), Qt::LeftButton);
  EXPECT_EQ(dialogs->dateAsks.size(), 1u);
  EXPECT_EQ(dialogs->dateAsks[0].initial, QDate(2025, 1, 2));
  EXPECT_EQ(text.text(), QStringLiteral("2025-01-02"));

  EntryDateOptions disabled;
  disabled.enabled = false;
  // With an answer waiting, a dialog opened by mistake would change the text, so both the count
  // and the text would show it.
  dialogs->dateAnswer = QDate(2030, 1, 1);
  EntryDateField* off = field(disabled);
  QTest::mouseClick(off->calendarButton(), Qt::LeftButton);
  EXPECT_EQ(dialogs->dateAsks.size(), 1u);
  EXPECT_EQ(text.text(), QStringLiteral("2025-01-02"));
}

TEST_F(DateFieldTest, TypingAcceptsOnlyDigitsSlashAndDash) {
  EntryDateField* f = field({});
  page.show();
  // The letters and the blank are dropped one by one while the rest is kept, leaving 2025-03-09.
  QTest::keyClicks(f->lineEdit(), QStringLiteral("2025a-03 x-09"));
  EXPECT_EQ(text.text(), QStringLiteral("2025-03-09"));
}

struct CheckCase {
  const char* name;
  const char* text;
  bool required;
  bool dayFirst;
  bool withExtraCheck;
  const char* message;  // empty: valid
};
void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one from DateFieldTest.
class DateCheck : public DateFieldTest, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(DateCheck, GivesTheMessageOnlyWhenTheFormValidates) {
  const CheckCase& c = GetParam();
  EntryDateOptions options;
  options.required = c.required;
  options.dayFirst = c.dayFirst;
  if (c.withExtraCheck) {
    // Refuses days before the pinned Tuesday, so 10/3/2025 fails and 12/3/2025 passes.
    options.extraCheck = [](const QDate& d) -> std::optional<QString> {
      if (d < kTuesday) return QStringLiteral("التاريخ في الماضي");
      return std::nullopt;
    };
  }
  EntryDateField* f = field(options);
  text.setText(QString::fromUtf8(c.text));
  // Setting a text, even a bad one, shows no error by itself; the message appears once the form
  // validates.
  EXPECT_TRUE(f->errorText().isEmpty());
  const QString expected = QString::fromUtf8(c.message);
  // An empty expected message stands for a valid field, so validate() must return true in exactly
  // those rows.
  EXPECT_EQ(form.validate(), expected.isEmpty());
  EXPECT_EQ(f->errorText(), expected);
}

// Blanks count as empty, so "  " gives the required message and not the one about the form. The
// hint names the form the field writes, yet a day-first field also accepts ISO text. The extra
// check is tried here with readable days on both sides of its limit.
INSTANTIATE_TEST_SUITE_P(
    Table, DateCheck,
    ::testing::Values(CheckCase{"empty_optional", "", false, false, false, ""},
                      CheckCase{"empty_required", "  ", true, false, false, "تاريخ الجلسة مطلوب"},
                      CheckCase{"bad_iso_form", "31/2/2025", false, false, false, "صيغة التاريخ: YYYY-MM-DD"},
                      CheckCase{"bad_day_first_form", "09-03-2025", true, true, false, "صيغة التاريخ: يوم/شهر/سنة"},
                      CheckCase{"iso_accepted_in_day_first", "2025-03-12", true, true, false, ""},
                      CheckCase{"extra_check_message", "10/3/2025", true, true, true, "التاريخ في الماضي"},
                      CheckCase{"extra_check_passes", "12/3/2025", true, true, true, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Time.

TEST(TimeStart, ReadsHourAndMinuteWithDefaults) {
  // Hour and minute fall back separately, the hour to 10 and the minute to 0: "ab:30" gives 10:30
  // and "9:xx" gives 9:00. In "31:75" both are out of range, hence 10:00. A single minute digit is
  // a number, so "14:5" is 14:05 and not 14:50.
  EXPECT_EQ(EntryTimeField::pickerStart(QStringLiteral("9")), QTime(9, 0));
  EXPECT_EQ(EntryTimeField::pickerStart(QString()), QTime(10, 0));
  EXPECT_EQ(EntryTimeField::pickerStart(QStringLiteral("14:5")), QTime(14, 5));
  EXPECT_EQ(EntryTimeField::pickerStart(QStringLiteral("ab:30")), QTime(10, 30));
  EXPECT_EQ(EntryTimeField::pickerStart(QStringLiteral("9:xx")), QTime(9, 0));
  EXPECT_EQ(EntryTimeField::pickerStart(QStringLiteral("31:75")), QTime(10, 0));
  EXPECT_EQ(EntryTimeField::format(QTime(9, 5)), QStringLiteral("09:05"));
}

TEST(TimeField, TapOpensThePickerAndWritesThePaddedTime) {
  ScopedFakeDialogs dialogs;
  TextController text(QStringLiteral("9"));
  QWidget page;
  EntryForm form;
  form.attach(&page);
  auto* field = new EntryTimeField(&text, QStringLiteral("وقت الجلسة"), true, true, &page);
  page.show();
  EXPECT_TRUE(field->lineEdit()->isReadOnly());
  // The line edit is read-only, so these keys must not reach the text; the picker is the user's
  // way to change it.
  QTest::keyClicks(field->lineEdit(), QStringLiteral("12"));
  EXPECT_EQ(text.text(), QStringLiteral("9"));

  dialogs->timeAnswer = QTime(9, 0);
  QTest::mouseClick(field->lineEdit(), Qt::LeftButton);
  ASSERT_EQ(dialogs->timeAsks.size(), 1u);
  // The request starts from the loose "9", and the answer then replaces it with the padded form.
  EXPECT_EQ(dialogs->timeAsks[0], QTime(9, 0));
  EXPECT_EQ(text.text(), QStringLiteral("09:00"));

  // An empty answer stands for a cancel.
  dialogs->timeAnswer.reset();
  QTest::mouseClick(field->lineEdit(), Qt::LeftButton);
  EXPECT_EQ(text.text(), QStringLiteral("09:00"));

  text.setText(QString());
  EXPECT_FALSE(form.validate());
  EXPECT_EQ(field->errorText(), QStringLiteral("وقت الجلسة مطلوب"));
}

// --- The system's pickers, opened from the fields and answered as a user would.

class SystemPickers : public ::testing::Test {
 protected:
  // No fake dialogs here, so a click opens the real picker inside the page. The page's size and
  // direction matter: the tests below compare positions on it.
  void SetUp() override {
    clock_.set(QDateTime(kTuesday, QTime(12, 0)));
    setAppClock(&clock_);
    page.setLayoutDirection(Qt::RightToLeft);
    page.resize(1024, 640);
  }
  void TearDown() override {
    setAppClock(nullptr);
    // processEvents() does not carry out deleteLater() requests in a test without a running event
    // loop, so they are flushed here, while the page still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // Lets pending events run, then looks for a visible picker. The visibility test matters on a
  // second opening, when a closed picker may still be a child of the page. Callers must check for
  // null.
  template <typename Picker>
  Picker* shownPicker() {
    QCoreApplication::processEvents();
    for (Picker* picker : page.findChildren<Picker*>())
      if (picker->isVisible()) return picker;
    return nullptr;
  }
  // Global coordinates let widgets with different parents be compared.
  static QRect globalRect(const QWidget* w) { return QRect(w->mapToGlobal(QPoint()), w->size()); }

  FixedClock clock_;
  TextController text;
  QWidget page;
  EntryForm form;
};

TEST_F(SystemPickers, TheDateFieldsPickerOpensUnderItsInputAndTakesOnlyADayTheTestAccepts) {
  EntryDateOptions options;
  options.selectable = mondaysOnly;
  auto* field = new EntryDateField(&text, QStringLiteral("تاريخ الجلسة"), QStringLiteral("event"), options, &page);
  field->setGeometry(40, 40, 500, 90);
  form.attach(&page);
  page.show();
  QTest::mouseClick(field->calendarButton(), Qt::LeftButton);
  auto* picker = shownPicker<desktop_workspace::DatePicker>();
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(picker->selectedDate(), QDate(2025, 3, 17)) << "the first Monday from today";
  // The picker hangs below the input and shares its right edge, the side where a right-to-left row
  // starts.
  const QRect input = globalRect(field->lineEdit());
  EXPECT_GT(globalRect(picker).top(), input.bottom());
  EXPECT_EQ(globalRect(picker).right(), input.right());

  // 18 March 2025 is a Tuesday, which mondaysOnly refuses. The button exists but is disabled, and
  // clicking it must leave the text empty.
  auto* tuesday = picker->findChild<QAbstractButton*>(QStringLiteral("date-picker-day-2025-03-18"));
  ASSERT_NE(tuesday, nullptr);
  EXPECT_FALSE(tuesday->isEnabled());
  QTest::mouseClick(tuesday, Qt::LeftButton);
  EXPECT_TRUE(text.text().isEmpty());
  QTest::mouseClick(picker->findChild<QAbstractButton*>(QStringLiteral("date-picker-day-2025-03-24")), Qt::LeftButton);
  QCoreApplication::processEvents();
  EXPECT_EQ(text.text(), QStringLiteral("2025-03-24"));

  QTest::mouseClick(field->calendarButton(), Qt::LeftButton);
  // Looked up again, because the earlier pointer belongs to a picker that has been closed.
  picker = shownPicker<desktop_workspace::DatePicker>();
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(picker->selectedDate(), QDate(2025, 3, 24)) << "opens on the field's day";
  QTest::keyClick(picker, Qt::Key_Escape);
  QCoreApplication::processEvents();
  EXPECT_EQ(text.text(), QStringLiteral("2025-03-24"));
}

TEST_F(SystemPickers, TheTimeFieldsPickerWritesThePaddedTimeAndACancelNothing) {
  text.setText(QStringLiteral("9"));
  auto* field = new EntryTimeField(&text, QStringLiteral("وقت الجلسة"), true, false, &page);
  // The field ends at 590 on a page 640 high, which leaves too little room beneath it, so the
  // picker has to open above.
  field->setGeometry(40, 500, 500, 90);
  form.attach(&page);
  page.show();
  QTest::mouseClick(field->lineEdit(), Qt::LeftButton);
  auto* picker = shownPicker<desktop_workspace::TimePicker>();
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(picker->time(), QTime(9, 0));
  EXPECT_LT(globalRect(picker).bottom(), globalRect(field->lineEdit()).top()) << "over a field near the bottom";
  // Only the minute is clicked; the hour 9 comes from the text the picker opened with, which makes
  // 09:05.
  QTest::mouseClick(picker->findChild<QAbstractButton*>(QStringLiteral("time-picker-minute-05")), Qt::LeftButton);
  QTest::mouseClick(picker->findChild<QAbstractButton*>(QStringLiteral("time-picker-choose")), Qt::LeftButton);
  QCoreApplication::processEvents();
  EXPECT_EQ(text.text(), QStringLiteral("09:05"));

  QTest::mouseClick(field->lineEdit(), Qt::LeftButton);
  picker = shownPicker<desktop_workspace::TimePicker>();
  ASSERT_NE(picker, nullptr);
  // The hour is changed before the cancel, so a picker that wrote its choice early would show up
  // as 17:05.
  QTest::mouseClick(picker->findChild<QAbstractButton*>(QStringLiteral("time-picker-hour-17")), Qt::LeftButton);
  QTest::mouseClick(picker->findChild<QAbstractButton*>(QStringLiteral("time-picker-cancel")), Qt::LeftButton);
  QCoreApplication::processEvents();
  EXPECT_EQ(text.text(), QStringLiteral("09:05"));
}

// Every field of the kit wears its icon at the start of its row, the time field's clock too.
TEST_F(SystemPickers, EveryFieldShowsItsIconAtTheStartOfItsRow) {
  TextController date;
  // The layout is set on the page and hands it the widgets added below, which is why they are
  // built without a parent.
  auto* column = new QVBoxLayout(&page);
  column->addWidget(new EntryDateField(&date, QStringLiteral("تاريخ"), QStringLiteral("event"), {}));
  column->addWidget(new EntryTimeField(&text, QStringLiteral("الساعة"), true, false));
  column->addWidget(entryText(&date, QStringLiteral("العنوان"), QStringLiteral("title"), true));
  page.show();
  QCoreApplication::processEvents();
  for (DecoratedField* field : page.findChildren<DecoratedField*>()) {
    SCOPED_TRACE(field->caption()->text().toStdString());
    auto* icon = field->findChild<QLabel*>(QStringLiteral("entry-field-icon"));
    ASSERT_NE(icon, nullptr);
    EXPECT_FALSE(icon->pixmap().isNull());
    EXPECT_GT(icon->x(), field->input()->x() + field->input()->width() / 2) << "right to left, the start is the right";
  }
}

}  // namespace
