/*
 * Checks how JSON rows become agenda entries and how day and month snapshots gather them. A row
 * goes through AgendaEntry::parse together with its TaskKind, which decides the keys that are
 * read; a row without a usable id or title gives no entry. Completion has three states, since "not
 * known" differs from "not done", and the overdue rule builds on it by comparing calendar days in
 * local time. Two table-driven suites spell out these rules, and the overdue one holds AgendaEntry
 * and OverdueCounter to the same answers. Tests that depend on the time zone begin with
 * ASSERT_CAIRO_TIME. The last tests cover labels and file extensions.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "desktop_workspace/src/contracts/agenda.h"
#include "desktop_workspace/src/contracts/picked_file.h"
#include "desktop_workspace/src/contracts/readers.h"
#include "tests/desktop_workspace/cairo_time.h"

using desktop_workspace::AgendaEntry;
using desktop_workspace::DaySnapshot;
using desktop_workspace::Json;
using desktop_workspace::MonthSnapshot;
using desktop_workspace::TaskKind;
namespace dw = desktop_workspace;

namespace {

// A row that fails to parse is reported with its text, and a blank entry is returned so that the
// caller's checks still run without touching an empty optional.
AgendaEntry parsed(const char* json, TaskKind kind, std::optional<QDateTime> enclosing = std::nullopt) {
  auto entry = AgendaEntry::parse(Json::parse(json), kind, enclosing);
  EXPECT_TRUE(entry.has_value()) << json;
  return entry.value_or(AgendaEntry{});
}

TEST(AgendaEntry, ReadsASessionRow) {
  auto e = parsed(R"({"id": 12, "session_title": " جلسة مرافعة ", "session_date": "2025-03-07 09:00:00",
                      "client": "أحمد", "session_time": "09:30", "requirements": "مذكرة", "case_number": 55,
                      "year": "2024", "case_title": "دعوى تعويض", "court": "محكمة الجيزة", "chamber": "الدائرة 3",
                      "opponent": "شركة", "session_nature": "مرافعة", "case_id": "0", "case": {"id": 9},
                      "worker_id": "0", "worker_name": "منى", "outcome": null})",
                  TaskKind::session);
  EXPECT_EQ(e.id, QStringLiteral("12"));
  // The title is trimmed: the row has a space on each side of it.
  EXPECT_EQ(e.title, QStringLiteral("جلسة مرافعة"));
  EXPECT_EQ(e.date, QDateTime(QDate(2025, 3, 7), QTime(9, 0)));
  EXPECT_EQ(e.client, QStringLiteral("أحمد"));
  EXPECT_EQ(e.time, QStringLiteral("09:30"));
  // The number 55 and the text "2024" are both accepted, and the case title follows after the
  // bullet.
  EXPECT_EQ(e.caseLine, QStringLiteral("رقم 55 لسنة 2024 • دعوى تعويض"));
  EXPECT_EQ(e.courtLine, QStringLiteral("محكمة الجيزة • الدائرة 3"));
  EXPECT_EQ(e.opponent, QStringLiteral("شركة"));
  EXPECT_EQ(e.sessionNature, QStringLiteral("مرافعة"));
  EXPECT_EQ(e.caseId, std::nullopt);  // "0" links nothing; the "case" object is only a fallback
  EXPECT_EQ(e.workerId, std::nullopt);
  EXPECT_EQ(e.workerName, QStringLiteral("منى"));
  // The outcome key is present but null, which means not done. Without an outcome or decision key
  // the answer would be an empty optional.
  EXPECT_EQ(e.completed, false);
  EXPECT_EQ(e.place, std::nullopt);
  // Only a report has a dates line. Other kinds leave it unset, which differs from the empty text
  // of a report without dates.
  EXPECT_EQ(e.reportDates, std::nullopt);
}

TEST(AgendaEntry, ReadsEachKindThroughItsOwnKeys) {
  auto expert = parsed(R"({"id": "3", "title": "معاينة", "date": "2025-03-07", "case_title": "قضية الأرض",
                           "time": "10:00", "Requirements": "خرائط", "requirements": "x", "expert_place": "مكتب الخبراء",
                           "case_id": 44})",
                       TaskKind::expertSession);
  // An expert session has no client key in this row, so the case title stands in as the client.
  // The title is not used for a case line, which stays unset.
  EXPECT_EQ(expert.client, QStringLiteral("قضية الأرض"));
  // Keys are case sensitive here: the row holds both "Requirements" and "requirements", and the
  // capitalised one is taken.
  EXPECT_EQ(expert.requirements, QStringLiteral("خرائط"));
  EXPECT_EQ(expert.place, QStringLiteral("مكتب الخبراء"));
  EXPECT_EQ(expert.caseId, QStringLiteral("44"));
  EXPECT_EQ(expert.caseLine, std::nullopt);
  EXPECT_EQ(expert.completed, std::nullopt);

  auto work = parsed(R"({"id": 8, "administrative_work_name": "استخراج شهادة", "work_date": "2025-03-05",
                         "client_name": "سعيد", "execution_place": "السجل المدني", "case_namber": "7",
                         "case_subject": "إرث", "case_year": 2023, "next_id": "0", "next_work_date": "2025-03-09",
                         "previous_name": "طلب", "previous_work_date": "2025-03-01", "case": {"id": 31},
                         "worker_id": 4, "is_dane": "0"})",
                     TaskKind::administrative);
  EXPECT_EQ(work.title, QStringLiteral("استخراج شهادة"));
  EXPECT_EQ(work.client, QStringLiteral("سعيد"));
  EXPECT_EQ(work.place, QStringLiteral("السجل المدني"));
  // The 7 comes from the key case_namber, matched letter by letter as is_dane is. Spelling either
  // differently in the row would lose its value.
  EXPECT_EQ(work.caseLine, QStringLiteral("رقم 7 لسنة 2023 • إرث"));
  // A next_id of "0" links nothing, yet the next date beside it is still read. A date without a
  // time becomes midnight.
  EXPECT_EQ(work.nextId, std::nullopt);
  EXPECT_EQ(work.nextWorkDate, QDateTime(QDate(2025, 3, 9), QTime(0, 0)));
  EXPECT_EQ(work.previousName, QStringLiteral("طلب"));
  EXPECT_EQ(work.previousWorkDate->date(), QDate(2025, 3, 1));
  // This row has no case_id at all, so the id of the nested "case" object is used. In the session
  // row above, a case_id of "0" was present and blocked that fallback.
  EXPECT_EQ(work.caseId, QStringLiteral("31"));
  EXPECT_EQ(work.workerId, QStringLiteral("4"));
  EXPECT_EQ(work.completed, false);
  EXPECT_EQ(work.completionText, std::nullopt);

  auto reminder = parsed(R"({"id": 2, "title": "تجديد توكيل", "startDate": "2025-03-02", "description": "قبل السفر",
                             "location": "الشهر العقاري", "status": "Completed"})",
                         TaskKind::reminder);
  // For a reminder the date comes from startDate, description fills requirements and location
  // fills place. The status is compared without regard to case, so "Completed" counts as done.
  EXPECT_EQ(reminder.date->date(), QDate(2025, 3, 2));
  EXPECT_EQ(reminder.requirements, QStringLiteral("قبل السفر"));
  EXPECT_EQ(reminder.place, QStringLiteral("الشهر العقاري"));
  EXPECT_EQ(reminder.completed, true);
  EXPECT_EQ(reminder.client, std::nullopt);
}

TEST(AgendaEntry, ReadsAReportWithItsDatesLine) {
  auto e = parsed(R"({"id": 1, "notice_type": "إعلان صحيفة", "delivery_date": "2025-03-01",
                      "session_date": "2025-04-12T00:00:00", "receiving_date": "not a date",
                      "court_department": "قسم أول", "client_name": "هدى", "notes": "عاجل", "case_number": "9",
                      "is_dane": null})",
                  TaskKind::report);
  EXPECT_EQ(e.date->date(), QDate(2025, 3, 1));  // an unreadable receiving date falls through
  // Each readable date appears as day/month/year without leading zeros. The receiving date cannot
  // be read, so its part is left out of the line rather than shown blank.
  EXPECT_EQ(e.reportDates, QStringLiteral("التسليم 1/3/2025  •  الجلسة 12/4/2025"));
  EXPECT_EQ(e.courtLine, QStringLiteral("قسم أول"));
  EXPECT_EQ(e.requirements, QStringLiteral("عاجل"));
  EXPECT_EQ(e.caseLine, QStringLiteral("رقم 9"));
  EXPECT_EQ(e.completed, false);

  auto bare = parsed(R"({"id": 2, "notice_type": "إنذار"})", TaskKind::report);
  // A report without dates gives an empty text, not an unset one; the missing case number does
  // leave the case line unset.
  EXPECT_EQ(bare.reportDates, QString());
  EXPECT_EQ(bare.caseLine, std::nullopt);
  auto bareSession = parsed(R"({"id": 2, "session_title": "جلسة", "year": 2020})", TaskKind::session);
  EXPECT_EQ(bareSession.courtLine, QString());
  EXPECT_EQ(bareSession.caseLine, std::nullopt);  // a year without a number is not shown
}

TEST(AgendaEntry, NeedsAnIdAndATitle) {
  // Each row breaks one rule: a title of spaces only, no id, the text "null" as an id, a title
  // under a key that sessions do not use, and an array in place of an object.
  EXPECT_FALSE(AgendaEntry::parse(Json::parse(R"({"id": 5, "session_title": "   "})"), TaskKind::session));
  EXPECT_FALSE(AgendaEntry::parse(Json::parse(R"({"session_title": "جلسة"})"), TaskKind::session));
  EXPECT_FALSE(AgendaEntry::parse(Json::parse(R"({"id": "null", "title": "x"})"), TaskKind::reminder));
  EXPECT_FALSE(AgendaEntry::parse(Json::parse(R"({"id": 1, "title": "x"})"), TaskKind::session));
  EXPECT_FALSE(AgendaEntry::parse(Json::parse("[1]"), TaskKind::session));
  // Only link ids read "0" as none; a row's own id of "0" is an id.
  EXPECT_EQ(parsed(R"({"id": "0", "title": "x"})", TaskKind::reminder).id, QStringLiteral("0"));
}

TEST(AgendaEntry, TakesTheEnclosingDayWhenItsOwnDateIsMissing) {
  const QDateTime day(QDate(2025, 3, 7), QTime(0, 0));
  // The enclosing day is only a fallback: an own date, here under the deadline key, wins over it.
  // With neither, the date stays unset.
  EXPECT_EQ(parsed(R"({"id": 1, "title": "x"})", TaskKind::reminder, day).date, day);
  EXPECT_EQ(parsed(R"({"id": 1, "title": "x", "deadline": "2025-03-09"})", TaskKind::reminder, day).date->date(),
            QDate(2025, 3, 9));
  EXPECT_EQ(parsed(R"({"id": 1, "title": "x"})", TaskKind::reminder).date, std::nullopt);
}

// An empty completed means the row does not say; false means it says the task is open.
// completionText is the wording kept from a row whose completion field holds real text.
struct CompletionCase {
  const char* name;
  TaskKind kind;
  const char* row;
  std::optional<bool> completed;
  std::optional<const char*> completionText;
};
// GoogleTest finds this by the argument's type, so it must stay in the same namespace as the
// struct. Failures then show the case name instead of raw bytes.
void PrintTo(const CompletionCase& c, std::ostream* os) { *os << c.name; }

class CompletionTest : public ::testing::TestWithParam<CompletionCase> {};

TEST_P(CompletionTest, FollowsTheKindsRule) {
  const auto& c = GetParam();
  auto e = parsed(c.row, c.kind);
  EXPECT_EQ(e.completed, c.completed);
  // The conversion is spelled out because the table holds C strings and the entry holds QString;
  // both branches need the same optional type.
  EXPECT_EQ(e.completionText, c.completionText ? std::optional<QString>(QString::fromUtf8(*c.completionText))
                                               : std::optional<QString>());
}

constexpr TaskKind kWork = TaskKind::administrative;
// For sessions and experts, a filled outcome or decision means done, a present but empty one means
// open, and no key means unknown. For is_dane, null, 0, false and the text "false" are open, while
// 1 and other text are done. In administrative work such text is also kept, trimmed, as the
// completion text, but a plain "1" is not. A reminder is done when its trimmed status is
// "completed" in any letter case; another status, even an empty one, leaves it open. Case names
// become test names, so they must be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Rules, CompletionTest,
    ::testing::Values(
        CompletionCase{"session_no_keys", TaskKind::session, R"({"id":1,"session_title":"s"})", std::nullopt, std::nullopt},
        CompletionCase{"session_empty_decision", TaskKind::session, R"({"id":1,"session_title":"s","decision":""})", false, std::nullopt},
        CompletionCase{"session_decision", TaskKind::session, R"({"id":1,"session_title":"s","outcome":null,"decision":"تأجيل"})", true, std::nullopt},
        CompletionCase{"expert_outcome", TaskKind::expertSession, R"({"id":1,"title":"s","outcome":"تم"})", true, std::nullopt},
        CompletionCase{"work_no_key", kWork, R"({"id":1,"administrative_work_name":"w"})", std::nullopt, std::nullopt},
        CompletionCase{"work_null", kWork, R"({"id":1,"administrative_work_name":"w","is_dane":null})", false, std::nullopt},
        CompletionCase{"work_zero", kWork, R"({"id":1,"administrative_work_name":"w","is_dane":0})", false, std::nullopt},
        CompletionCase{"work_one", kWork, R"({"id":1,"administrative_work_name":"w","is_dane":"1"})", true, std::nullopt},
        CompletionCase{"work_text", kWork, R"({"id":1,"administrative_work_name":"w","is_dane":" تم تقديم الطلب "})", true, "تم تقديم الطلب"},
        CompletionCase{"work_bool_false", kWork, R"({"id":1,"administrative_work_name":"w","is_dane":false})", false, std::nullopt},
        CompletionCase{"work_text_false", kWork, R"({"id":1,"administrative_work_name":"w","is_dane":"false"})", false, std::nullopt},
        CompletionCase{"report_false", TaskKind::report, R"({"id":1,"notice_type":"n","is_dane":false})", false, std::nullopt},
        CompletionCase{"report_one", TaskKind::report, R"({"id":1,"notice_type":"n","is_dane":1})", true, std::nullopt},
        CompletionCase{"reminder_no_status", TaskKind::reminder, R"({"id":1,"title":"r"})", std::nullopt, std::nullopt},
        CompletionCase{"reminder_empty_status", TaskKind::reminder, R"({"id":1,"title":"r","status":""})", false, std::nullopt},
        CompletionCase{"reminder_pending", TaskKind::reminder, R"({"id":1,"title":"r","status":"pending"})", false, std::nullopt},
        CompletionCase{"reminder_completed", TaskKind::reminder, R"({"id":1,"title":"r","status":" COMPLETED "})", true, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// kind comes last because it has a default: rows for administrative work leave it out, and the
// other kinds name theirs.
struct OverdueCase {
  const char* name;
  const char* row;
  QDate asOf;
  bool overdue;
  TaskKind kind = kWork;
};
void PrintTo(const OverdueCase& c, std::ostream* os) { *os << c.name; }

class OverdueTest : public ::testing::TestWithParam<OverdueCase> {};

TEST_P(OverdueTest, ComparesLocalCalendarDays) {
  // The expected answers hold only for Cairo's offsets and clock changes, so the test stops here
  // when the local zone is another one.
  ASSERT_CAIRO_TIME();
  const OverdueCase& c = GetParam();
  const Json row = Json::parse(c.row);
  const std::optional<AgendaEntry> entry = AgendaEntry::parse(row, c.kind);
  // A row that gives no entry, such as the one without a title, counts as not overdue. The counter
  // takes the raw row and has to reach that answer by itself.
  EXPECT_EQ(entry && entry->requiresActionAsOf(c.asOf), c.overdue);
  // The counter over many rows answers the same, whether it reads the date text or remembers it.
  dw::OverdueCounter counter(c.asOf);
  // Both calls must go to the same counter in this order. With a fresh counter for the second,
  // nothing would have been remembered.
  EXPECT_EQ(counter.requiresAction(row, c.kind), c.overdue) << "first reading";
  EXPECT_EQ(counter.requiresAction(row, c.kind), c.overdue) << "remembered";
}

// A task is overdue when it is known to be open and its date falls on a local day before asOf; an
// unknown completion or a missing or unreadable date is never overdue. Around the clock changes
// the offset decides the day. 21:30 UTC on 24 April is 23:30 at +2, still the 24th. 21:30 UTC on
// 30 October is the second 23:30 of that day, so it is overdue on the 31st, while 22:30 UTC is
// already 00:30 on the 31st. 20:30 at -04:00 is 00:30 UTC, or 02:30 in Cairo on the 31st.
INSTANTIATE_TEST_SUITE_P(
    Days, OverdueTest,
    ::testing::Values(
        OverdueCase{"late_evening_before", R"({"id":1,"administrative_work_name":"w","is_dane":"0","work_date":"2025-03-06T23:59:00"})", QDate(2025, 3, 7), true},
        OverdueCase{"same_day", R"({"id":1,"administrative_work_name":"w","is_dane":"0","work_date":"2025-03-07T08:00:00"})", QDate(2025, 3, 7), false},
        // 23:30 UTC on 6 March is 01:30 on 7 March in Cairo: today, not overdue.
        OverdueCase{"utc_evening_is_local_today", R"({"id":1,"administrative_work_name":"w","is_dane":"0","work_date":"2025-03-06T23:30:00Z"})", QDate(2025, 3, 7), false},
        OverdueCase{"gap_day_on_the_day", R"({"id":1,"administrative_work_name":"w","is_dane":"0","work_date":"2025-04-25"})", QDate(2025, 4, 25), false},
        OverdueCase{"gap_day_next_day", R"({"id":1,"administrative_work_name":"w","is_dane":"0","work_date":"2025-04-25"})", QDate(2025, 4, 26), true},
        OverdueCase{"done", R"({"id":1,"administrative_work_name":"w","is_dane":"1","work_date":"2025-03-01"})", QDate(2025, 3, 7), false},
        OverdueCase{"unknown_completion", R"({"id":1,"administrative_work_name":"w","work_date":"2025-03-01"})", QDate(2025, 3, 7), false},
        OverdueCase{"false_is_open", R"({"id":1,"administrative_work_name":"w","is_dane":false,"work_date":"2025-03-01"})", QDate(2025, 3, 7), true},
        OverdueCase{"no_date", R"({"id":1,"administrative_work_name":"w","is_dane":"0"})", QDate(2025, 3, 7), false},
        OverdueCase{"no_title", R"({"id":1,"is_dane":"0","work_date":"2025-03-01"})", QDate(2025, 3, 7), false},
        OverdueCase{"not_a_date", R"({"id":1,"administrative_work_name":"w","is_dane":"0","work_date":"soon"})", QDate(2025, 3, 7), false},
        // Cairo's spring jump: 00:00 on 25 April 2025 is 01:00. 00:30 lands at 01:30, still that day.
        OverdueCase{"gap_hour_on_the_day", R"({"id":1,"administrative_work_name":"w","is_dane":"0","work_date":"2025-04-25T00:30:00"})", QDate(2025, 4, 25), false},
        OverdueCase{"gap_hour_next_day", R"({"id":1,"administrative_work_name":"w","is_dane":"0","work_date":"2025-04-25T00:30:00"})", QDate(2025, 4, 26), true},
        // 22:30 UTC on 24 April is 01:30 on 25 April, just after the jump.
        OverdueCase{"utc_just_after_jump", R"({"id":1,"administrative_work_name":"w","is_dane":"0","work_date":"2025-04-24T22:30:00Z"})", QDate(2025, 4, 25), false},
        OverdueCase{"utc_just_before_jump", R"({"id":1,"administrative_work_name":"w","is_dane":"0","work_date":"2025-04-24T21:30:00Z"})", QDate(2025, 4, 25), true},
        // Autumn: midnight ending 30 October 2025 goes back to 23:00, so 23:30 comes twice on the 30th.
        OverdueCase{"repeated_hour", R"({"id":1,"administrative_work_name":"w","is_dane":"0","work_date":"2025-10-30T23:30:00"})", QDate(2025, 10, 31), true},
        OverdueCase{"repeated_hour_same_day", R"({"id":1,"administrative_work_name":"w","is_dane":"0","work_date":"2025-10-30T23:30:00"})", QDate(2025, 10, 30), false},
        OverdueCase{"utc_in_repeated_hour", R"({"id":1,"administrative_work_name":"w","is_dane":"0","work_date":"2025-10-30T21:30:00Z"})", QDate(2025, 10, 31), true},
        OverdueCase{"utc_after_fall_back", R"({"id":1,"administrative_work_name":"w","is_dane":"0","work_date":"2025-10-30T22:30:00Z"})", QDate(2025, 10, 31), false},
        OverdueCase{"offset_to_next_local_day", R"({"id":1,"administrative_work_name":"w","is_dane":"0","work_date":"2025-10-30T20:30:00-04:00"})", QDate(2025, 10, 31), false},
        OverdueCase{"session_open", R"({"id":1,"session_title":"s","decision":"","session_date":"2025-04-25"})", QDate(2025, 4, 26), true, TaskKind::session},
        OverdueCase{"session_decided", R"({"id":1,"session_title":"s","decision":"حجز","session_date":"2025-04-25"})", QDate(2025, 4, 26), false, TaskKind::session},
        // The first of a report's date keys that reads as a date decides.
        OverdueCase{"report_next_key", R"({"id":1,"notice_type":"n","is_dane":"0","receiving_date":"قريبا","delivery_date":"2025-03-01","session_date":"2025-04-01"})", QDate(2025, 3, 7), true, TaskKind::report},
        OverdueCase{"reminder_pending", R"({"id":1,"title":"r","status":"pending","deadline":"2025-03-06T23:59:59"})", QDate(2025, 3, 7), true, TaskKind::reminder}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AgendaEntry, OverdueFromAMomentUsesItsLocalDay) {
  ASSERT_CAIRO_TIME();
  auto session = parsed(R"({"id":1,"session_title":"s","decision":"","session_date":"2025-03-06T23:30:00Z"})",
                        TaskKind::session);
  // The session is at 01:30 on 7 March in Cairo. One minute past midnight on that same day is
  // earlier than the session, and even later hours of the day would not make it overdue.
  EXPECT_FALSE(session.requiresActionAsOf(QDateTime(QDate(2025, 3, 7), QTime(0, 1))));
  // 22:30 UTC on 7 March is already 8 March in Cairo.
  EXPECT_TRUE(session.requiresActionAsOf(QDateTime(QDate(2025, 3, 7), QTime(22, 30), Qt::UTC)));
  // On this day the local clock skips midnight, so a date-only value has no 00:00 to stand on. The
  // result must still be a valid time, and its key must name the same day.
  auto gapDay = parsed(R"({"id":1,"session_title":"s","decision":"","session_date":"2025-04-25"})", TaskKind::session);
  EXPECT_TRUE(gapDay.date->isValid());
  EXPECT_EQ(dw::dateKey(*gapDay.date), QStringLiteral("2025-04-25"));
}

TEST(DaySnapshot, DropsDuplicatesAndCountsWhatItKept) {
  auto day = DaySnapshot::fromJson(Json::parse(R"({
      "date": "2025-03-07",
      "session": [{"id": 12, "session_title": "a"}, {"id": "12", "session_title": "b"},
                  {"id": 13, "session_title": "c"}, {"id": 14}, "junk"],
      "session_count": 10,
      "expert_sessions": [{"id": 12, "title": "خبير"}],
      "expert_sessions_count": "7",
      "administrative_orders_count": 4,
      "court_officer_reports": [{"id": 1, "notice_type": "n", "receiving_date": "2025-03-01"}],
      "reminders": [{"id": 1, "title": "r"}],
      "reminders_count": 2.0})"));
  // Two sessions, one expert session, one report and one reminder remain. Of the five session
  // items, "12" repeats the id 12 once both are text, the item with id 14 has no title, and "junk"
  // is not an object. The check stops the test before the indexing below could run past the end.
  ASSERT_EQ(day.entries.size(), 5u);
  // The first of two rows with the same id is kept, so the title is "a" and not "b".
  EXPECT_EQ(day.entries[0].title, QStringLiteral("a"));
  EXPECT_EQ(day.entries[1].id, QStringLiteral("13"));
  EXPECT_EQ(day.entries[2].kind, TaskKind::expertSession);  // same id, other kind: kept
  EXPECT_EQ(day.entries[3].kind, TaskKind::report);
  EXPECT_EQ(day.entries[3].date->date(), QDate(2025, 3, 1));
  EXPECT_EQ(day.entries[4].date, QDateTime(QDate(2025, 3, 7), QTime(0, 0)));  // the enclosing day

  // The row claims 10 sessions, but two were kept, and the kept ones are counted. The expert count
  // of "7" gives way to 1 in the same way.
  EXPECT_EQ(day.counts[TaskKind::session], 2);              // list present: the kept entries
  EXPECT_EQ(day.counts[TaskKind::expertSession], 1);
  EXPECT_EQ(day.counts[TaskKind::administrative], 4);       // no list: the count as given
  EXPECT_EQ(day.counts[TaskKind::report], std::nullopt);    // no count key: absent whatever the list holds
  // The reminder itself is still among the entries; only its count is unset.
  EXPECT_EQ(day.counts[TaskKind::reminder], std::nullopt);  // a real number is no count
}

TEST(DaySnapshot, ReadsAnythingWithoutFailing) {
  // The last input has the right keys with wrong values, an object where a list belongs and a null
  // count. Both read as absent.
  for (const char* input : {"null", "[]", "5", R"({"session": {"id": 1}, "session_count": null})"}) {
    auto day = DaySnapshot::fromJson(Json::parse(input));
    EXPECT_TRUE(day.entries.empty()) << input;
    for (TaskKind kind : dw::kTaskKinds) EXPECT_EQ(day.counts[kind], std::nullopt) << input;
  }
}

TEST(MonthSnapshot, KeepsReadableDaysUnderTheirUntrimmedText) {
  auto month = MonthSnapshot::fromJson(Json::parse(R"({"statistics": [
      {"date": "2025-03-01", "total_count": 3},
      {"date": " 2025-03-02 ", "total_count": "4"},
      {"date": "2025-03-03", "total_count": 2.0},
      {"date": "null", "total_count": 1},
      {"date": "  ", "total_count": 1},
      {"total_count": 1},
      {"date": "2025-03-04", "total_count": "x"},
      {"date": "2025-03-01", "total_count": 9},
      7]})"));
  // Only items with a usable date and a whole total_count remain, and "4" as text is accepted.
  // 2.0, "x", a date of "null", a blank date, a missing date and the bare 7 are dropped. Four
  // items pass the checks for 1 and 2 March, less the repeated one, so two keys are left.
  ASSERT_EQ(month.counts.size(), 2);
  EXPECT_EQ(month.counts.value(QStringLiteral("2025-03-01")), 9);  // the later item wins
  // The key keeps its surrounding spaces, so a lookup with the trimmed date would miss this day.
  EXPECT_EQ(month.counts.value(QStringLiteral(" 2025-03-02 ")), 4);
  EXPECT_TRUE(MonthSnapshot::fromJson(Json::parse(R"({"statistics": {}})")).counts.isEmpty());
}

TEST(TaskKind, HasItsArabicLabels) {
  EXPECT_EQ(dw::label(TaskKind::session), QStringLiteral("الجلسات"));
  EXPECT_EQ(dw::label(TaskKind::expertSession), QStringLiteral("جلسات الخبراء"));
  EXPECT_EQ(dw::label(TaskKind::administrative), QStringLiteral("الأعمال الإدارية"));
  EXPECT_EQ(dw::label(TaskKind::report), QStringLiteral("المحضرين"));
  EXPECT_EQ(dw::label(TaskKind::reminder), QStringLiteral("التذكيرات الشخصية"));
}

TEST(PickedFile, ExtensionIsTheLowerCasedTextAfterTheLastDot) {
  // Only the name matters here; the other two fields are left empty. With no dot, or with nothing
  // after the last one, the extension is an empty text, and of "archive.tar.GZ" only "gz" counts.
  auto ext = [](const char* name) { return dw::PickedFile{QString::fromUtf8(name), {}, {}}.extension(); };
  EXPECT_EQ(ext("Scan.PDF"), QStringLiteral("pdf"));
  EXPECT_EQ(ext("archive.tar.GZ"), QStringLiteral("gz"));
  EXPECT_EQ(ext("README"), QString());
  EXPECT_EQ(ext("trailing."), QString());
}

}  // namespace
