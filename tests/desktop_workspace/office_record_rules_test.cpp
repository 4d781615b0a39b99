/*
 * Checks the rules that turn raw office rows into what a board shows: degree labels, case
 * references, group letters, keys, dates, subtitles, info lines and status colours. Rows are
 * parsed from JSON text, because the rules must cope with loose data: keys with several spellings,
 * numbers or strings for the same field, and the word null as text. Most tests are tables that
 * loop over cases and print the failing row. They call pure functions and share no state, so a new
 * case can be added to a table without touching the others.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "desktop_workspace/src/case_wizard/court_degree.h"
#include "desktop_workspace/src/office_pages/office_records_contract.h"
#include "desktop_workspace/src/office_pages/record_rules.h"

namespace dw = desktop_workspace;
using dw::BoardIcon;
using dw::BoardScreen;
using dw::Json;

namespace office_rules_test {

// Turns a UTF-16 literal into a QString; the literal must end in a zero unit, as u"" literals do.
QString u(const char16_t* text) { return QString::fromUtf16(text); }

// Surrounding spaces and the leading article are dropped before the lookup, so " الاستئناف " gives
// "استئناف". A text that is just the article leaves nothing and gives no label, like an empty or
// absent one. English codes match in any case, and the spelling "استناف" is accepted as well.
TEST(CourtDegreeLabel, ReadsFreeTextAsADegree) {
  const std::pair<std::optional<QString>, std::optional<QString>> cases[] = {
      {u(u" الاستئناف "), u(u"استئناف")},
      {u(u"ابتدائي"), u(u"أول درجة")},
      {u(u"أول درجة"), u(u"أول درجة")},
      {u(u"تجديد حبس"), u(u"التحقيق والتجديد")},
      {QStringLiteral("Detention_Renewal"), u(u"التحقيق والتجديد")},
      {QStringLiteral(" settlement"), u(u"تسوية")},
      {u(u"التسوية"), u(u"تسوية")},
      {u(u"استناف"), u(u"استئناف")},
      {u(u"النقض"), u(u"نقض")},
      {u(u" إداري "), u(u"إداري")},
      {QString(), std::nullopt},
      {u(u"  ال "), std::nullopt},
      {std::nullopt, std::nullopt},
  };
  for (const auto& [text, label] : cases) EXPECT_EQ(dw::courtDegreeLabel(text), label) << text.value_or("<absent>").toStdString();
}

TEST(RecordRules, CaseReferenceTakesTheFirstPresentKeys) {
  // The number is read from case_number, case_namber or caseNumber, and the words "null" and ""
  // count as absent. Without a number there is no reference, even if a year is present. A chamber
  // of "3" gets the word الدائرة in front, while "دائرة الإيجارات" already holds the word and is
  // kept as it is. With no court, court_department takes its place.
  const std::pair<const char*, std::optional<QString>> cases[] = {
      {R"({"case_number": "120", "year": 2024, "chamber": "3", "court": "محكمة الجيزة"})",
       u(u"رقم 120 لسنة 2024 • الدائرة 3 • محكمة الجيزة")},
      {R"({"case_namber": " 7 ", "case_year": "2020", "champer": "دائرة الإيجارات", "court_department": "قسم"})",
       u(u"رقم 7 لسنة 2020 • دائرة الإيجارات • قسم")},
      {R"({"caseNumber": 9, "court": "null"})", u(u"رقم 9")},
      {R"({"case_number": "", "caseNumber": "null", "year": 2024})", std::nullopt},
  };
  for (const auto& [row, reference] : cases) EXPECT_EQ(dw::caseReference(Json::parse(row)), reference) << row;
  // Passing false leaves out the court and keeps the number, year and chamber.
  EXPECT_EQ(dw::caseReference(Json::parse(cases[0].first), false), u(u"رقم 120 لسنة 2024 • الدائرة 3"));
}

TEST(RecordRules, GroupLettersAndTheirRank) {
  // Titles are trimmed first. The forms of alef fold into one letter so that those names share a
  // group, and Latin letters become capitals. Western digits, signs and blank titles fall under #.
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"إبراهيم", u"ا"}, {u" أحمد", u"ا"}, {u"آمال", u"ا"},   {u"ٱسم", u"ا"},    {u"سامي", u"س"},
      {u"zeta", u"Z"},    {u"123", u"#"},   {u"", u"#"},       {u"  ", u"#"},     {u"@home", u"#"},
      {u"٣ شركاء", u"٣"},  // an Arabic-Indic digit lies in the Arabic block
  };
  for (const auto& [title, letter] : cases) EXPECT_EQ(dw::groupLetter(u(title)), u(letter)) << u(title).toStdString();

  // Groups sort Arabic first, then Latin, then #. Latin code points are below the Arabic ones, so
  // they are raised by 65536: A is 65 + 65536 = 65601, still below the 1048576 of #.
  EXPECT_LT(dw::letterRank(u(u"ا")), dw::letterRank(u(u"ي")));
  EXPECT_LT(dw::letterRank(u(u"ي")), dw::letterRank(QStringLiteral("A")));
  EXPECT_LT(dw::letterRank(QStringLiteral("Z")), dw::letterRank(QStringLiteral("#")));
  EXPECT_EQ(dw::letterRank(QStringLiteral("#")), 1048576);
  EXPECT_EQ(dw::letterRank(QStringLiteral("A")), 65 + 65536);
}

TEST(RecordRules, RowKeyTitleAndDates) {
  const Json row = Json::parse(R"({"id": 5, "record_type": " company ", "name": "null", "session_title": "جلسة"})");
  // The key joins the trimmed record type and the id, so an individual and a company that share id
  // 5 stay apart. A missing type becomes the word null, and the id may be a number or a string.
  EXPECT_EQ(dw::rowKey(row), QStringLiteral("company-5"));
  EXPECT_EQ(dw::rowKey(Json::parse(R"({"id": "9"})")), QStringLiteral("null-9"));
  EXPECT_EQ(dw::recordTitle(row, *dw::screenById(u"clients")), u(u"الموكلون"));  // falls back to the screen's title
  EXPECT_EQ(dw::recordTitle(row, *dw::screenById(u"sessions")), u(u"جلسة"));

  const Json report = Json::parse(R"({"receiving_date": "bad", "delivery_date": "2026-12-10 14:00:00",
                                      "session_date": "2026-12-20"})");
  // The unreadable receiving_date is passed over and delivery_date is used, with its time dropped.
  // Which fields count depends on the screen: the same row gives its session_date for sessions and
  // no day for clients.
  EXPECT_EQ(dw::rowDay(report, BoardScreen::reports), QDate(2026, 12, 10));
  EXPECT_EQ(dw::rowDay(report, BoardScreen::sessions), QDate(2026, 12, 20));
  EXPECT_EQ(dw::rowDay(report, BoardScreen::clients), std::nullopt);

  // An id of 0 or the word null in any case means that there is no parent; a real id comes back
  // trimmed and as text.
  EXPECT_EQ(dw::parentDegreeId(Json::parse(R"({"parent_degree_id": " NULL "})")), std::nullopt);
  EXPECT_EQ(dw::parentDegreeId(Json::parse(R"({"parent_degree_id": 0})")), std::nullopt);
  EXPECT_EQ(dw::parentDegreeId(Json::parse(R"({"parent_degree_id": " 44 "})")), QStringLiteral("44"));
}

// Expert and settlement sessions keep their Arabic names, while the other results are the fixed
// words investigation and court. Detention appeals and follow-ups count as investigation. Anything
// unmatched, the empty text included, falls back to court.
TEST(RecordRules, SessionNature) {
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"جلسة خبراء", u"جلسة خبراء"},       {u"جلسة تسوية", u"جلسة تسوية"}, {u"جلسة تحقيق", u"investigation"},
      {u"جلسة استئناف حبس", u"investigation"}, {u"جلسة متابعة", u"investigation"}, {u"جلسة إحالة", u"court"},
      {u"", u"court"}};
  for (const auto& [nature, kind] : cases)
    EXPECT_EQ(dw::sessionNatureOf(Json{{"session_nature", u(nature).toStdString()}}), u(kind));
}

TEST(RecordCard, Subtitles) {
  // Present parts are joined with a bullet and absent ones leave no gap; with no part at all there
  // is no subtitle. Sessions and reports leave the court out of the case reference, while cases
  // include it. The filing date of a case is read from the nested case object and cut to its day.
  // The other screen gives nothing even when a phone is present.
  const std::tuple<BoardScreen, const char*, std::optional<QString>> cases[] = {
      {BoardScreen::clients, R"({"phone": "0100", "nationalId": "2990"})", u(u"0100 • 2990")},
      {BoardScreen::opponents, R"({"job": "مهندس"})", u(u"مهندس")},
      {BoardScreen::cases, R"({"case_number": "5", "court": "الجيزة", "case": {"degree_date": "2024-01-02 10:00"}})",
       u(u"رقم 5 • الجيزة • تاريخ القيد 2024-01-02")},
      {BoardScreen::sessions, R"({"session_time": "صباحي", "case_number": "5", "court": "الجيزة", "client": "منى"})",
       u(u"صباحي • رقم 5 • منى")},
      {BoardScreen::sessions, R"({"session_time": "مسائي"})", u(u"مسائي")},
      {BoardScreen::tasks, R"({"client_name": "منى", "case_number": "8", "year": "2025"})", u(u"منى • رقم 8 لسنة 2025")},
      {BoardScreen::reports, R"({"notice_number": "11", "client_name": "سعيد", "case_number": "3", "court": "x"})",
       u(u"11 • سعيد • رقم 3")},
      {BoardScreen::sessions, R"({"session_title": "جلسة"})", std::nullopt},
      {BoardScreen::other, R"({"phone": "0100"})", std::nullopt},
  };
  for (const auto& [screen, row, subtitle] : cases) EXPECT_EQ(dw::recordSubtitle(Json::parse(row), screen), subtitle) << row;
}

// Keeps just the texts, so the table below does not have to name an icon for each line; icons are
// checked separately at the end of that test.
QStringList lineTexts(const QList<dw::InfoLine>& lines) {
  QStringList texts;
  for (const auto& line : lines) texts << line.text;
  return texts;
}

TEST(RecordCard, InfoLinesPerScreen) {
  struct Case {
    BoardScreen screen;
    const char* row;
    QStringList lines;
  };
  // Some rows look alike but follow different rules. Previous and next dates share one line, and a
  // lone date still gets a line. A blank outcome gives way to the decision. An active case count
  // of 0 is shown, because zero is a value and not an absence. The commercial register appears for
  // a company but not for an individual, even when the row has one.
  const Case cases[] = {
      {BoardScreen::cases,
       R"({"client": "منى", "opponent": "شركة النور", "opponent_subject": "مدعى عليه", "outcome": "تأجيل"})",
       {u(u"الموكل: منى"), u(u"الخصم: شركة النور (مدعى عليه)"), u(u"قرار آخر جلسة: تأجيل")}},
      {BoardScreen::cases, R"({"prev_date": "2026-12-01 09:00:00", "next_date": "2026-12-20"})",
       {u(u"السابقة 2026-12-01  •  التالية 2026-12-20")}},
      {BoardScreen::sessions,
       R"({"case_title": "دعوى", "court": "الجيزة", "chamber": "3", "session_date": "2026-12-13 09:00:00",
           "outcome": " ", "decision": "حجز للحكم"})",
       {u(u"القضية: دعوى"), u(u"الجيزة • 3"), u(u"2026-12-13"), u(u"ما تم: حجز للحكم")}},
      {BoardScreen::clients,
       R"({"record_type": "individual", "activeCases": 2, "commercial_registration_number": "77"})",
       {u(u"القضايا النشطة: 2")}},
      {BoardScreen::clients,
       R"({"record_type": "company", "activeCases": 0, "commercial_registration_number": "77", "company_activity": "مقاولات"})",
       {u(u"القضايا النشطة: 0"), u(u"السجل التجاري: 77"), u(u"النشاط: مقاولات")}},
      {BoardScreen::reports, R"({"officer_pen": "قلم", "court_department": "قسم", "delivery_date": "2026-12-01",
                                  "session_date": "2026-12-21 10:00"})",
       {u(u"قلم المحضرين: قلم"), u(u"قسم"), u(u"التسليم 2026-12-01  •  الجلسة 2026-12-21")}},
      {BoardScreen::tasks, R"({"execution_place": "الشهر العقاري", "work_date": "2026-12-14 08:00",
                                "requirements": "توكيل", "is_dane": "تم التسليم"})",
       {u(u"مكان التنفيذ: الشهر العقاري"), u(u"تاريخ العمل: 2026-12-14"), u(u"المطلوب: توكيل"),
        u(u"ما تم فيه: تم التسليم")}},
      {BoardScreen::opponents, R"({"name": "س", "job": "x"})", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(lineTexts(dw::infoLines(Json::parse(c.row), c.screen)), c.lines) << c.row;

  const auto lines = dw::infoLines(Json::parse(R"({"client": "منى", "next_date": "2026-12-20", "outcome": "x"})"),
                                   BoardScreen::cases);
  // Stops the test here if the count is wrong, since the lines below index into the list.
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(lines[0].icon, BoardIcon::person);
  EXPECT_EQ(lines[1].icon, BoardIcon::event);
  EXPECT_EQ(lines[2].icon, BoardIcon::gavel);
}

TEST(RecordCard, DoneMarksTextAndDot) {
  const QSet<QString> none;
  struct Case {
    // A piece of JSON source, spliced into the row as it stands. That is why strings carry escaped
    // quotes and null does not.
    const char* isDane;
    bool received;
    std::optional<QString> doneText;
  };
  // Two readings of one field are compared. Received is false here for "0" and null, and true for
  // the rest, including the text "false". The done text is given just for a real remark: flag
  // words such as "1", "true" or "false" yield none.
  const Case cases[] = {{"\"1\"", true, std::nullopt},        {"\"true\"", true, std::nullopt},
                        {"\"TRUE\"", true, std::nullopt},       {"\"0\"", false, std::nullopt},
                        {"null", false, std::nullopt},         {"\"false\"", true, std::nullopt},
                        {"\"تم التسليم\"", true, u(u"تم التسليم")}};
  for (const Case& c : cases) {
    const Json row = Json::parse(std::string(R"({"id": 4, "is_dane": )") + c.isDane + "}");
    EXPECT_EQ(dw::isReceived(row, none), c.received) << c.isDane;
    EXPECT_EQ(dw::doneText(row), c.doneText) << c.isDane;
    EXPECT_EQ(dw::statusDot(row, BoardScreen::tasks, c.received, false),
              c.received ? dw::board_colors::green : dw::board_colors::amber)
        << c.isDane;
  }
  // Completed in the board without a host callback: green at once, whatever the row says.
  const Json open = Json::parse(R"({"id": 4, "is_dane": "0"})");
  // The set holds ids as text while the row has the number 4, so the id has to be turned into text
  // before the lookup.
  EXPECT_TRUE(dw::isReceived(open, {QStringLiteral("4")}));
  // With the last argument true, an open task is red instead of amber.
  EXPECT_EQ(dw::statusDot(open, BoardScreen::tasks, false, true), dw::board_colors::red);

  // A case with no status is green, the same as an active one would need to be told apart from the
  // four named states.
  const std::pair<const char*, std::optional<QRgb>> dots[] = {{R"({})", dw::board_colors::green},
                                                             {R"({"status": "مكتملة"})", dw::board_colors::slate},
                                                             {R"({"status": "معلقة"})", dw::board_colors::amber},
                                                             {R"({"status": "ملغاة"})", dw::board_colors::mutedRed},
                                                             {R"({"status": "مؤرشفة"})", dw::board_colors::navy}};
  for (const auto& [row, colour] : dots) EXPECT_EQ(dw::statusDot(Json::parse(row), BoardScreen::cases, false, false), colour);
  // A session with a decision is green even when the last argument is true, and one without a
  // decision has no dot when it is false. Clients get no dot whatever the two flags say.
  EXPECT_EQ(dw::statusDot(Json::parse(R"({"decision": "x"})"), BoardScreen::sessions, false, true), dw::board_colors::green);
  EXPECT_EQ(dw::statusDot(Json::parse(R"({})"), BoardScreen::sessions, false, false), std::nullopt);
  EXPECT_EQ(dw::statusDot(Json::parse(R"({})"), BoardScreen::clients, true, true), std::nullopt);
}

TEST(RecordCard, FirstDegreeIsOfferedForSettlementsAndReferredInvestigations) {
  struct Case {
    const char* row;
    bool opens;
  };
  // A settlement opens a first degree once its outcome says that no agreement was reached; without
  // an outcome it does not. An investigation opens one on referral, but not when it is shelved.
  // The degree may be given as a code or in Arabic.
  const Case cases[] = {
      {R"({"id": 1, "court_degree_type": "settlement", "outcome": "لم يتم الصلح"})", true},
      {R"({"id": 1, "court_degree_type": "تسوية"})", false},
      {R"({"id": 1, "court_degree_type": "investigation", "outcome": "إحالة"})", true},
      {R"({"id": 1, "court_degree_type": "تجديد حبس", "outcome": "حفظ"})", false},
      {R"({"id": 1, "court_degree_type": "first", "outcome": "حكم"})", false},
  };
  for (const Case& c : cases) {
    const Json row = Json::parse(c.row);
    EXPECT_EQ(dw::opensFirstDegree(row), c.opens) << c.row;
    // With no ids in the set and the last argument true, the offer matches opensFirstDegree
    // exactly. The checks after it each add one reason to withhold the offer, which matters for
    // the two rows that open; the others are refused already.
    EXPECT_EQ(dw::offersFirstDegree(row, {}, true), c.opens) << c.row;
    EXPECT_FALSE(dw::offersFirstDegree(row, {}, false)) << c.row;
    // The id is in the set as text although the row holds the number 1.
    EXPECT_FALSE(dw::offersFirstDegree(row, {QStringLiteral("1")}, true)) << c.row;
    // A create the server refused opens nothing on the server.
    Json refused = row;
    // The mark is put on a copy, so row stays as it was parsed.
    refused[dw::kRefusedCreateKey] = "";
    EXPECT_FALSE(dw::offersFirstDegree(refused, {}, true)) << c.row;
  }
}

}  // namespace office_rules_test
