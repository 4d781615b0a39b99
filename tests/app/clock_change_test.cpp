// Egypt's clock changes: on 25 April 2025 local midnight does not exist (00:00 jumps to 01:00), on
// 30 October 2025 the hour before midnight comes twice. Days compared or turned into moments on
// those days give the same answers as on any other day.

#include <gtest/gtest.h>

#include <QFileInfo>

#include "corvel/features/court_officer_reports/domain/entities/report_draft.h"
#include "corvel/features/reminders/presentation/reminder_form_page.h"
#include "tests/support/cairo_zone.h"

namespace corvel {
namespace {

using testing::CairoZone;

// Pins the process to Cairo time and checks two date rules on the days the clocks change. One test
// fills a report draft and reads its verdict on session against delivery; the other turns typed
// date and time text into a deadline and compares what a Cairo clock would show. Both rest on the
// fixture's set-up, which must install the zone before a local QDateTime is built.
class ClockChangeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip here also keeps the test body from running, so a machine without the zone file
    // reports a skip and not wrong dates.
    if (!QFileInfo::exists(QStringLiteral("/usr/share/zoneinfo/Africa/Cairo"))) GTEST_SKIP() << "no zone data";
    zone_.emplace();
    // 00:30 lies inside the skipped hour, so finding it valid would mean the zone did not take
    // effect and the cases below would prove nothing.
    ASSERT_FALSE(QDateTime(QDate(2025, 4, 25), QTime(0, 30)).isValid()) << "not in Cairo time";
  }
  std::optional<CairoZone> zone_;
};

struct ReportDates {
  const char* session;
  const char* delivery;
  bool refused;
};

TEST_F(ClockChangeTest, AReportsSessionIsJudgedAgainstDeliveryOnTheDaysOfTheChange) {
  // Refused means the session is on a later day than delivery: 24 April against 25 April is true
  // because the session comes first.
  for (const ReportDates& c : {ReportDates{"2025-04-24", "2025-04-25", true}, ReportDates{"2025-04-25", "2025-04-24", false},
                               ReportDates{"2025-04-25", "2025-04-25", false}, ReportDates{"2025-04-25", "2025-04-26", true},
                               ReportDates{"2025-04-25T00:30:00", "2025-04-25", false},
                               ReportDates{"2025-10-30", "2025-10-31", true}, ReportDates{"2025-10-31", "2025-10-30", false},
                               ReportDates{"2025-10-31", "2025-10-31", false}}) {
    ReportDraft draft;
    draft.clientId = QStringLiteral("5");
    draft.noticeType = QStringLiteral("إعلان");
    draft.noticeNumber = QStringLiteral("12");
    draft.courtDepartment = QStringLiteral("محكمة");
    draft.officerPen = QStringLiteral("قلم");
    draft.deliveryDate = QString::fromLatin1(c.delivery);
    draft.receivingDate = QString::fromLatin1(c.delivery);
    draft.sessionDate = QString::fromLatin1(c.session);
    const std::optional<QString> problem = draft.problem();
    EXPECT_EQ(problem.has_value(), c.refused) << c.session << " / " << c.delivery;
    // Both conditions guard the dereference: an unexpected empty result has already failed above.
    if (c.refused && problem) EXPECT_EQ(*problem, QStringLiteral("تاريخ الجلسة لا يسبق تاريخ التسليم أو الاستلام"));
  }
}

struct DeadlineCase {
  const char* date;
  const char* time;
  QDateTime expected;  // as Cairo shows it
};

TEST_F(ClockChangeTest, AReminderTimeTheJumpSkipsBecomesTheFirstMomentAfterIt) {
  const QDate spring(2025, 4, 25), autumn(2025, 10, 30);
  // The expected moments are built inside the body, after SetUp, so they are read in Cairo time
  // too.
  for (const DeadlineCase& c : {DeadlineCase{"25/4/2025", "00:30", QDateTime(spring, QTime(1, 0))},
                                DeadlineCase{"25/4/2025", "00:00", QDateTime(spring, QTime(1, 0))},
                                DeadlineCase{"25/4/2025", "00:59", QDateTime(spring, QTime(1, 0))},
                                DeadlineCase{"25/4/2025", "01:00", QDateTime(spring, QTime(1, 0))},
                                DeadlineCase{"25/4/2025", "01:30", QDateTime(spring, QTime(1, 30))},
                                DeadlineCase{"24/4/2025", "23:59", QDateTime(QDate(2025, 4, 24), QTime(23, 59))},
                                DeadlineCase{"30/10/2025", "23:30", QDateTime(autumn, QTime(23, 30))},
                                DeadlineCase{"31/10/2025", "00:00", QDateTime(autumn.addDays(1), QTime(0, 0))}}) {
    const std::optional<QDateTime> deadline =
        ReminderFormPage::deadlineOf(QString::fromLatin1(c.date), QString::fromLatin1(c.time));
    ASSERT_TRUE(deadline) << c.date << ' ' << c.time;
    EXPECT_TRUE(deadline->isValid()) << c.date << ' ' << c.time;
    // Only the wall clock is compared, so for 23:30 on 30 October either of its two occurrences
    // passes.
    EXPECT_EQ(deadline->toLocalTime().date(), c.expected.date()) << c.date << ' ' << c.time;
    EXPECT_EQ(deadline->toLocalTime().time(), c.expected.time()) << c.date << ' ' << c.time;
  }
}

}  // namespace
}  // namespace corvel
