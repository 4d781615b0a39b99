#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>

#include "corvel/core/utils/clock.h"
#include "corvel/core/widgets/entry_fields.h"
#include "corvel/core/widgets/entry_form_shell.h"
#include "tests/core/widgets/fake_dialogs.h"
#include "tests/support/snapshot.h"

using namespace corvel;
using corvel::testing::ScopedFakeDialogs;

namespace {

struct ParseCase {
  const char* name;
  const char* text;
  QDate expected;  // invalid: no date
};
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class DateParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(DateParse, ReadsOnlyRealCalendarDays) {
  const auto parsed = EntryDateField::parse(QString::fromUtf8(GetParam().text));
  if (GetParam().expected.isValid()) {
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(*parsed, GetParam().expected);
  } else {
    EXPECT_FALSE(parsed.has_value()) << parsed->toString(Qt::ISODate).toStdString();
  }
}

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

TEST(DateFormat, PadsYearMonthAndDay) {
  EXPECT_EQ(EntryDateField::format(QDate(2025, 3, 9)), QStringLiteral("2025-03-09"));
  EXPECT_EQ(EntryDateField::format(QDate(987, 11, 20)), QStringLiteral("0987-11-20"));
}

// --- Where the picker opens.

const QDate kTuesday(2025, 3, 11);
bool mondaysOnly(const QDate& d) { return d.dayOfWeek() == Qt::Monday; }
bool nothing(const QDate&) { return false; }

struct StartCase {
  const char* name;
  const char* text;
  std::optional<QDate> first;
  bool (*selectable)(const QDate&);
  QDate expected;
};
void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class PickerStart : public ::testing::TestWithParam<StartCase> {};

TEST_P(PickerStart, OpensOnTheExpectedDay) {
  const StartCase& c = GetParam();
  std::function<bool(const QDate&)> test;
  if (c.selectable) test = c.selectable;
  EXPECT_EQ(EntryDateField::pickerStart(QString::fromUtf8(c.text), c.first, test, kTuesday), c.expected);
}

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
  void TearDown() override { setAppClock(nullptr); }

  EntryDateField* field(EntryDateOptions options) {
    auto* f = new EntryDateField(&text, QStringLiteral("تاريخ الجلسة"), QStringLiteral("calendar"), std::move(options), &page);
    form.attach(&page);
    return f;
  }

  FixedClock clock_;
  ScopedFakeDialogs dialogs;
  TextController text;
  QWidget page;
  EntryForm form;
};

TEST_F(DateFieldTest, PickedDayIsWrittenInTheFieldsOwnForm) {
  dialogs->dateAnswer = QDate(2025, 3, 9);
  EntryDateOptions dayFirst;
  dayFirst.dayFirst = true;
  EntryDateField* f = field(dayFirst);
  QTest::mouseClick(f->calendarButton(), Qt::LeftButton);
  ASSERT_EQ(dialogs->dateAsks.size(), 1u);
  EXPECT_EQ(dialogs->dateAsks[0].first, QDate(1900, 1, 1));
  EXPECT_EQ(dialogs->dateAsks[0].initial, kTuesday);
  EXPECT_EQ(dialogs->dateAsks[0].last, QDate(2100, 1, 1));
  EXPECT_EQ(f->lineEdit()->text(), QStringLiteral("9/3/2025"));
  EXPECT_EQ(f->lineEdit()->placeholderText(), QStringLiteral("يوم/شهر/سنة"));

  EntryDateField* iso = field({});
  QTest::mouseClick(iso->calendarButton(), Qt::LeftButton);
  EXPECT_EQ(text.text(), QStringLiteral("2025-03-09"));
  EXPECT_EQ(iso->lineEdit()->placeholderText(), QStringLiteral("YYYY-MM-DD"));
}

TEST_F(DateFieldTest, CancelLeavesTheTextAndADisabledFieldOpensNothing) {
  text.setText(QStringLiteral("2025-01-02"));
  EntryDateField* f = field({});
  QTest::mouseClick(f->calendarButton(), Qt::LeftButton);
  EXPECT_EQ(dialogs->dateAsks.size(), 1u);
  EXPECT_EQ(dialogs->dateAsks[0].initial, QDate(2025, 1, 2));
  EXPECT_EQ(text.text(), QStringLiteral("2025-01-02"));

  EntryDateOptions disabled;
  disabled.enabled = false;
  dialogs->dateAnswer = QDate(2030, 1, 1);
  EntryDateField* off = field(disabled);
  QTest::mouseClick(off->calendarButton(), Qt::LeftButton);
  EXPECT_EQ(dialogs->dateAsks.size(), 1u);
  EXPECT_EQ(text.text(), QStringLiteral("2025-01-02"));
}

TEST_F(DateFieldTest, TypingAcceptsOnlyDigitsSlashAndDash) {
  EntryDateField* f = field({});
  page.show();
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

class DateCheck : public DateFieldTest, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(DateCheck, GivesTheMessageOnlyWhenTheFormValidates) {
  const CheckCase& c = GetParam();
  EntryDateOptions options;
  options.required = c.required;
  options.dayFirst = c.dayFirst;
  if (c.withExtraCheck) {
    options.extraCheck = [](const QDate& d) -> std::optional<QString> {
      if (d < kTuesday) return QStringLiteral("التاريخ في الماضي");
      return std::nullopt;
    };
  }
  EntryDateField* f = field(options);
  text.setText(QString::fromUtf8(c.text));
  EXPECT_TRUE(f->errorText().isEmpty());
  const QString expected = QString::fromUtf8(c.message);
  EXPECT_EQ(form.validate(), expected.isEmpty());
  EXPECT_EQ(f->errorText(), expected);
}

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
  QTest::keyClicks(field->lineEdit(), QStringLiteral("12"));
  EXPECT_EQ(text.text(), QStringLiteral("9"));

  dialogs->timeAnswer = QTime(9, 0);
  QTest::mouseClick(field->lineEdit(), Qt::LeftButton);
  ASSERT_EQ(dialogs->timeAsks.size(), 1u);
  EXPECT_EQ(dialogs->timeAsks[0], QTime(9, 0));
  EXPECT_EQ(text.text(), QStringLiteral("09:00"));

  dialogs->timeAnswer.reset();
  QTest::mouseClick(field->lineEdit(), Qt::LeftButton);
  EXPECT_EQ(text.text(), QStringLiteral("09:00"));

  text.setText(QString());
  EXPECT_FALSE(form.validate());
  EXPECT_EQ(field->errorText(), QStringLiteral("وقت الجلسة مطلوب"));
}

// --- The production dialogs, built without being run.

TEST(DatePickerDialogTest, ARejectedDayCannotBeConfirmed) {
  DatePickerDialog dialog(QDate(2025, 1, 1), QDate(2025, 3, 17), QDate(2100, 1, 1), mondaysOnly);
  EXPECT_EQ(dialog.selectedDate(), QDate(2025, 3, 17));
  EXPECT_TRUE(dialog.canConfirm());
  dialog.calendar()->setSelectedDate(kTuesday);
  EXPECT_FALSE(dialog.canConfirm());
  auto* ok = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
  EXPECT_FALSE(ok->isEnabled());
  emit dialog.calendar()->activated(kTuesday);
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  corvel::testing::saveSnapshot(&dialog, QStringLiteral("date_picker"));
}

// The forms' own pickers show the workspace's calendar and clock.
TEST(DatePickerDialogTest, ThePickersAreTheArabicRightToLeftOnes) {
  DatePickerDialog dates(QDate(2025, 1, 1), QDate(2025, 12, 14), QDate(2100, 1, 1), {});
  QCalendarWidget* calendar = dates.calendar();
  EXPECT_TRUE(calendar->isRightToLeft());
  EXPECT_EQ(calendar->firstDayOfWeek(), Qt::Saturday);
  EXPECT_EQ(calendar->locale().standaloneMonthName(12), QStringLiteral("ديسمبر"));
  EXPECT_EQ(calendar->locale().toString(14), QStringLiteral("14"));
  TimePickerDialog times(QTime(9, 5));
  EXPECT_TRUE(times.isRightToLeft());
  EXPECT_EQ(times.editor()->text(), QStringLiteral("09:05"));
}

}  // namespace
