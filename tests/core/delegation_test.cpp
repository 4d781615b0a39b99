/*
 * Tests small delegation lookups: which weekdays a list of day names selects and how it is shown
 * in Arabic, the earliest session date, the prosecution subtype labels and the status colours. The
 * weekday tests turn Qt day numbers into real dates through one helper. The clock change test
 * depends on zone data installed on the host.
 */
#include <gtest/gtest.h>

#include <QFileInfo>

#include "corvel/core/delegation/prosecution_subtype.h"
#include "corvel/core/delegation/request_status_ui.h"
#include "corvel/core/delegation/working_days.h"
#include "tests/support/cairo_zone.h"

using namespace corvel;

namespace {

// 2025-03-03 is a Monday (Qt's day 1).
QDate dayOfWeek(int qtDayOfWeek) { return QDate(2025, 3, 3).addDays(qtDayOfWeek - 1); }

// Names are matched after trimming and without regard to case, and English and Arabic may be
// mixed. Days 1, 6 and 7 are Monday, Saturday and Sunday in Qt's numbering.
TEST(WorkingDays, MixedSpellingsSelectTheirWeekdaysOnly) {
  const QStringList names{" Sat ", "SUNDAY", "الاثنين"};
  QList<int> accepted;
  for (int day = 1; day <= 7; ++day) {
    if (isWorkingDay(dayOfWeek(day), names)) accepted.append(day);
  }
  EXPECT_EQ(accepted, (QList<int>{1, 6, 7}));
  EXPECT_EQ(arabicWorkingDays(names), (QStringList{"السبت", "الأحد", "الاثنين"}));
}

// The three lists must stay in Qt's order from Monday, because the day number minus one is the
// index of its name.
TEST(WorkingDays, EveryNameFormOfEveryDayIsRead) {
  const QStringList shortNames{"mon", "tue", "wed", "thu", "fri", "sat", "sun"};
  const QStringList longNames{"monday", "tuesday", "wednesday", "thursday", "friday", "saturday", "sunday"};
  const QStringList arabic{"الاثنين", "الثلاثاء", "الأربعاء", "الخميس", "الجمعة", "السبت", "الأحد"};
  for (int day = 1; day <= 7; ++day) {
    for (const QStringList* names : {&shortNames, &longNames, &arabic}) {
      const QString name = names->at(day - 1);
      EXPECT_TRUE(isWorkingDay(dayOfWeek(day), {name})) << name.toStdString();
      // Tries the following day; the remainder wraps Sunday, 7, round to Monday, 1.
      EXPECT_FALSE(isWorkingDay(dayOfWeek(day % 7 + 1), {name})) << name.toStdString();
    }
  }
  // The input starts on Monday but the result starts on Saturday, so the order is that of the
  // displayed week and not of the input.
  EXPECT_EQ(arabicWorkingDays(arabic),
            (QStringList{"السبت", "الأحد", "الاثنين", "الثلاثاء", "الأربعاء", "الخميس", "الجمعة"}));
}

TEST(WorkingDays, NoNamesMeansEveryDayButNoArabicList) {
  for (int day = 1; day <= 7; ++day) EXPECT_TRUE(isWorkingDay(dayOfWeek(day), {}));
  EXPECT_TRUE(arabicWorkingDays({}).isEmpty());
  // Names that match no day leave no working day at all.
  EXPECT_FALSE(isWorkingDay(dayOfWeek(1), {"  "}));
  EXPECT_TRUE(arabicWorkingDays({"holiday"}).isEmpty());
}

TEST(WorkingDays, EarliestSessionDateIsSeventyTwoHoursAfterMidnight) {
  // Half a minute before midnight shows that the time of day is dropped: the count starts at 00:00
  // on the 10th.
  const QDateTime late(QDate(2025, 3, 10), QTime(23, 59, 30));
  EXPECT_EQ(earliestSessionDate(late), QDateTime(QDate(2025, 3, 13), QTime(0, 0)));
  EXPECT_EQ(earliestSessionDate(QDate(2025, 3, 10)), QDateTime(QDate(2025, 3, 13), QTime(0, 0)));
}

// Cairo moved its clocks from 00:00 to 01:00 on 25 April 2025: 72 elapsed hours after the start
// of 24 April end at 01:00 on the 27th, not at midnight.
TEST(WorkingDays, EarliestSessionDateCountsElapsedHoursAcrossAClockChange) {
  if (!QFileInfo::exists(QStringLiteral("/usr/share/zoneinfo/Africa/Cairo"))) GTEST_SKIP() << "no zone data";
  QDate date;
  QTime time;
  {
    // The date and time are copied out within this block because a local QDateTime is interpreted
    // in the zone in force when it is read.
    const corvel::testing::CairoZone cairo;
    const QDateTime earliest = earliestSessionDate(QDate(2025, 4, 24));
    date = earliest.date();
    time = earliest.time();
  }
  // The 24th has 24 hours, the 25th has 23 and the 26th has 24, which makes 71 at midnight, so the
  // 72nd hour ends at 01:00.
  EXPECT_EQ(date, QDate(2025, 4, 27));
  EXPECT_EQ(time, QTime(1, 0));
}

TEST(ProsecutionSubtype, LabelsByKeyAndUnknownKeysAsThemselves) {
  EXPECT_EQ(ProsecutionSubtype::labelFor("case_copy"), QStringLiteral("صورة من قضية"));
  EXPECT_EQ(ProsecutionSubtype::labelFor("case_status_inquiry"), QStringLiteral("طلب استعلام عن حالة قضية"));
  EXPECT_EQ(ProsecutionSubtype::labelFor("Case_Copy"), QStringLiteral("Case_Copy"));
  QStringList keys;
  for (const ProsecutionSubtype& subtype : ProsecutionSubtype::values()) keys.append(subtype.key);
  // Compares the order of values() as well as its content.
  EXPECT_EQ(keys, (QStringList{"session_minutes_copy", "refund_request", "case_copy", "roll_certificate",
                               "judgment_copy", "case_status_inquiry"}));
}

TEST(RequestStatusUi, ColoursByExactKey) {
  // The last three rows share the fallback colour: a key in the wrong case, "secondary" and an
  // empty key.
  const std::pair<const char*, QRgb> table[] = {
      {"success", 0xFF2E7D32}, {"warning", 0xFFED6C02}, {"danger", 0xFFD32F2F}, {"info", 0xFF0288D1},
      {"primary", 0xFF4F46E5}, {"purple", 0xFF7B1FA2}, {"Success", 0xFF607D8B}, {"secondary", 0xFF607D8B},
      {"", 0xFF607D8B},
  };
  for (const auto& [key, argb] : table) {
    EXPECT_EQ(RequestStatusUi::color(QString::fromLatin1(key)).rgba(), argb) << key;
  }
}

}  // namespace
