// The detail side's rules without widgets: tabs, fields, links, parties, sessions, chains, next
// steps, key facts, finance, action sets and the outcome block, in Cairo time on a fixed day.

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <nlohmann/json.hpp>

#include "desktop_workspace/src/bidi.h"
#include "desktop_workspace/src/client_details/client_relation.h"
#include "desktop_workspace/src/contracts/readers.h"
#include "desktop_workspace/src/office_pages/case_file_rules.h"
#include "desktop_workspace/src/office_pages/detail_rules.h"
#include "desktop_workspace/src/office_pages/office_records_model.h"
#include "tests/desktop_workspace/cairo_time.h"

namespace dw = desktop_workspace;
using dw::Json;

namespace detail_rules_test {

// Copies a null-terminated UTF-16 literal into a QString, so the Arabic expectations are compared
// as text without passing through a narrow encoding.
QString u(const char16_t* text) { return QString::fromUtf16(text); }
// The parse throws on malformed text, so a typing slip in a fixture stops the test with an
// exception instead of passing as an empty row.
Json J(const char* text) { return Json::parse(text); }

// Sunday 13 December 2026.
const QDate kToday(2026, 12, 13);

// The parsed array is a temporary, but a range-for binds it to a reference and keeps it alive for
// the whole loop. The rows are copied into the list, so the result doesn't depend on it
// afterwards.
QList<Json> rowsOf(const char* json) {
  QList<Json> rows;
  for (const Json& row : Json::parse(json)) rows.append(row);
  return rows;
}

// Ids are compared as text, so the number 2 and the string "2" look the same here. A row without a
// readable id becomes "?" and keeps its place, so a lost id shows up as a mismatch and not as a
// shorter list.
QStringList idsOf(const std::vector<Json>& rows) {
  QStringList ids;
  for (const Json& row : rows) ids << dw::textValue(dw::member(row, "id")).value_or("?");
  return ids;
}

// The same reading through pointers. The rows pointed at must still be alive, which is why the
// chain tests keep their row lists in named variables.
QStringList idsOf(const std::vector<const Json*>& rows) {
  QStringList ids;
  for (const Json* row : rows) ids << dw::textValue(dw::member(*row, "id")).value_or("?");
  return ids;
}

// Reduces buttons to their keys in order, so one comparison checks which buttons appear, how many
// there are and how they are arranged.
QStringList keysOf(const QList<dw::ActionButton>& buttons) {
  QStringList keys;
  for (const auto& button : buttons) keys << button.key;
  return keys;
}

class DetailRules : public ::testing::Test {
 protected:
  // The expected day texts assume Cairo time. A fatal gtest failure raised in SetUp keeps the test
  // body from running, so a wrong zone is reported once here and not as a series of puzzling date
  // mismatches.
  void SetUp() override { ASSERT_CAIRO_TIME(); }
};

// --- Tabs ------------------------------------------------------------------------------------------

TEST_F(DetailRules, CaseTabsFollowTheirDataAndTheSpecialSessionKind) {
  struct Case {
    const char* detail;
    QStringList titles;
  };
  const QString info = u(u"المعلومات"), parties = u(u"الأطراف"), court = u(u"الجلسات"), expert = u(u"جلسات الخبراء"),
                docs = u(u"المستندات");
  // The shape of a value decides whether it brings a tab, not whether it holds anything: tasks as
  // null brings none, while an empty map does, and so do empty report and form lists. Without a
  // special degree, one special session is enough to put its tab in front of the court tab. In the
  // first-degree row the session type has spaces around it and still matches.
  const Case cases[] = {
      // No finance map (a list is not one), no works, reports, forms or circuit.
      {R"({"id": 1, "finance": [1, 2], "tasks": null})", {info, parties, court, expert, docs}},
      {R"({"id": 1, "finance": {}, "tasks": {}, "court_officer_reports": [], "legal_documents": [],
           "judicial_distribution": {}})",
       {info, parties, court, expert, docs, u(u"الأعمال الإدارية"), u(u"المحضرين"), u(u"النماذج"), u(u"المالية"),
        u(u"التوزيع القضائي")}},
      // A settlement degree: its special tab takes the court tab's place, no expert tab.
      {R"({"id": 1, "court_degree_type": "settlement"})", {info, parties, u(u"جلسات التسوية"), docs}},
      // A first degree with an investigation session keeps both session tabs after the special one.
      {R"({"id": 1, "court_degree_type": "first", "sessions": [{"type": " جلسة تحقيق "}]})",
       {info, parties, u(u"جلسات التحقيق والتجديد"), court, expert, docs}},
      {R"({"id": 1, "sessions": [{"type": "جلسة تسوية"}, {"type": "جلسة محكمة"}]})",
       {info, parties, u(u"جلسات التسوية"), court, expert, docs}},
  };
  // Titles are compared as a whole list, so a tab in the wrong place fails just as a missing one
  // does. The detail text is printed to tell the table rows apart.
  for (const Case& c : cases)
    EXPECT_EQ(dw::tabTitles(dw::tabsFor(dw::BoardScreen::cases, J(c.detail), {})), c.titles) << c.detail;
}

TEST_F(DetailRules, HostTabsStandBeforeTheAccountTabOrLast) {
  QList<dw::RecordTab> host{{u(u"سجل النشاط"), QStringLiteral("history"), {}}};
  const QStringList clients = dw::tabTitles(dw::tabsFor(dw::BoardScreen::clients, Json::object(), host));
  // Eight is the seven tabs of the clients screen plus the one host tab. The host tab takes index
  // 6 and pushes the account tab to 7, so code that remembers a tab by a fixed number would point
  // elsewhere once a host adds one.
  EXPECT_EQ(clients.size(), 8);
  EXPECT_EQ(clients[6], u(u"سجل النشاط"));
  EXPECT_EQ(clients[7], u(u"الحساب"));
  // A case has no account tab to stay in front of, so the host tab goes to the end.
  const auto cases = dw::tabsFor(dw::BoardScreen::cases, Json::object(), host);
  EXPECT_EQ(cases.last().title, u(u"سجل النشاط"));
  // The tab keeps its position in the host's own list, here 0, and not its position among the
  // shown tabs.
  EXPECT_EQ(cases.last().hostTab, 0);
  EXPECT_EQ(dw::tabTitles(dw::tabsFor(dw::BoardScreen::other, Json::object(), {})), QStringList{u(u"المعلومات")});
}

TEST_F(DetailRules, DeepLinkTabWordsFindTheirTabs) {
  // The first degree together with one settlement session produces both a settlement tab and a
  // court tab, so the word "sessions" alone is ambiguous. The empty tasks list still brings its
  // tab, while reports and finance are left out on purpose for the two misses below.
  const Json detail = J(R"({"id": 5, "court_degree_type": "first", "tasks": [], "sessions": [
      {"id": 1, "type": "جلسة محكمة"}, {"id": 2, "type": "جلسة تسوية"}]})");
  const auto tabs = dw::tabsFor(dw::BoardScreen::cases, detail, {});
  // A missing tab has index -1, which must not be used on the list. Turning it into the text "-1"
  // makes a miss a readable failed comparison instead of an out-of-range access.
  auto title = [&](int index) { return index < 0 ? QStringLiteral("-1") : tabs[index].title; };
  // The session id picks between the two tabs: session 2 is a settlement and leads to the special
  // tab, session 1 is a court session and leads to the court tab. Without an id the court tab is
  // chosen.
  EXPECT_EQ(title(dw::caseTabIndex(tabs, detail, "sessions", QStringLiteral("2"))), u(u"جلسات التسوية"));
  EXPECT_EQ(title(dw::caseTabIndex(tabs, detail, "sessions", QStringLiteral("1"))), u(u"الجلسات"));
  EXPECT_EQ(title(dw::caseTabIndex(tabs, detail, "sessions", std::nullopt)), u(u"الجلسات"));
  EXPECT_EQ(title(dw::caseTabIndex(tabs, detail, "expert", std::nullopt)), u(u"جلسات الخبراء"));
  EXPECT_EQ(title(dw::caseTabIndex(tabs, detail, "tasks", std::nullopt)), u(u"الأعمال الإدارية"));
  EXPECT_EQ(dw::caseTabIndex(tabs, detail, "reports", std::nullopt), -1);  // no reports list
  EXPECT_EQ(dw::caseTabIndex(tabs, detail, "finance", std::nullopt), -1);
}

TEST_F(DetailRules, SpecialSessionsOfEachKind) {
  struct Case {
    const char* caseRow;
    const char* type;
    bool special;
  };
  // The degree is consulted first: under an investigation degree a court session is special but a
  // referral session is not, and under a renewal degree even an empty type is special. For a first
  // degree the sessions of the case set the kind. With a renewal session present, a follow-up
  // session belongs to the special tab and a settlement session does not; with a settlement
  // session present, the settlement one does. An appeal without sessions has no special kind.
  const Case cases[] = {
      {R"({"court_degree_type": "investigation"})", "جلسة إحالة", false},
      {R"({"court_degree_type": "investigation"})", "جلسة محكمة", true},
      {R"({"court_degree_type": "detention_renewal"})", "", true},
      {R"({"court_degree_type": "settlement"})", "جلسة محكمة", true},
      {R"({"court_degree_type": "first", "sessions": [{"type": "جلسة تجديد"}]})", "جلسة تسوية", false},
      {R"({"court_degree_type": "first", "sessions": [{"type": "جلسة تجديد"}]})", "جلسة متابعة", true},
      {R"({"court_degree_type": "first", "sessions": [{"type": "جلسة تسوية"}]})", "جلسة تسوية", true},
      {R"({"court_degree_type": "appeal"})", "جلسة تسوية", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(dw::isSpecialSession(J(c.caseRow), Json{{"type", c.type}}), c.special) << c.caseRow << " " << c.type;
}

// --- Field cards -----------------------------------------------------------------------------------

TEST_F(DetailRules, AvailableFieldsNeedASpecAndAPresentValue) {
  // The lookup returns a pointer that is dereferenced at once, so the screen id has to be one the
  // specs know.
  const dw::ScreenSpec& spec = *dw::screenById(u"tasks");
  // A blank string and the text "null" count as absent, while 0, false and a map count as present.
  // The key unknown_key has a value but no spec, so it must drop out for that other reason.
  const Json row = J(R"({"administrative_work_name": "a", "work_type": 0, "client_name": " ", "case_title": "null",
                         "case_number": false, "unknown_key": "x", "notes": {"k": 1}})");
  // The keys are deliberately in a different order from the row. The expected result follows this
  // order, with the rejected keys simply missing.
  const std::string_view keys[] = {"unknown_key", "notes", "case_number", "work_type", "client_name", "case_title",
                                   "administrative_work_name"};
  QStringList found;
  // Reading from data() runs to the terminator and ignores the view's length, so this works for
  // keys that are views of whole string literals.
  for (const dw::FieldSpec& field : dw::availableFields(spec, row, keys)) found << QString::fromLatin1(field.key.data());
  EXPECT_EQ(found, (QStringList{"notes", "case_number", "work_type", "administrative_work_name"}));
}

TEST_F(DetailRules, FieldCardsSplitNarrowAndWideAndCarryTheReferenceLine) {
  // The initializer list is turned into a QList here, so the calls below can name just the fields
  // that matter to them.
  auto plan = [](dw::BoardScreen screen, const char* row, std::initializer_list<dw::FieldSpec> fields) {
    return dw::fieldCardPlan(screen, J(row), QList<dw::FieldSpec>(fields));
  };
  const dw::FieldSpec number{"case_number", u"رقم القضية"};
  const dw::FieldSpec chamber{"chamber", u"الدائرة"};
  const dw::FieldSpec notes{"notes", u"ملاحظات", dw::FieldKind::multiline};
  const dw::FieldSpec degree{"court_degree_type", u"الدرجة"};
  const dw::FieldSpec title{"session_title", u"الجلسة"};

  // 60 characters are narrow, 61 wide; a multiline field is wide even when short.
  const std::string sixty(60, 'a');
  const Json sixtyRow{{"session_title", sixty}, {"notes", "x"}};
  auto narrowWide = dw::fieldCardPlan(dw::BoardScreen::sessions, sixtyRow, {title, notes});
  // The 60-character title lands in narrow and the one-letter notes field in wide, which separates
  // the length rule from the multiline rule. One more character, added below, moves the same title
  // to wide.
  EXPECT_EQ(narrowWide.narrow.size(), 1);
  EXPECT_EQ(narrowWide.wide.size(), 1);
  EXPECT_EQ(narrowWide.wide[0].key, QStringLiteral("notes"));
  EXPECT_EQ(dw::fieldCardPlan(dw::BoardScreen::sessions, Json{{"session_title", sixty + "b"}}, {title}).wide.size(), 1);

  // Sessions: a chamber without a case number stays an ordinary field in the reference colour...
  auto noNumber = plan(dw::BoardScreen::sessions, R"({"chamber": "3"})", {chamber});
  EXPECT_FALSE(noNumber.reference);
  // The size is asserted fatally before indexing, since reading element 0 of an empty list would
  // crash the run and hide the real failure.
  ASSERT_EQ(noNumber.narrow.size(), 1);
  EXPECT_EQ(noNumber.narrow[0].kind, dw::DataKind::caseRef);
  // ... and with one, the reference line replaces the reference fields.
  auto referenced = plan(dw::BoardScreen::sessions, R"({"chamber": "3", "case_number": "12", "year": 2024,
                                                        "court": "الجيزة", "session_title": "x"})",
                         {chamber, number, title});
  // The line is built from number, year, chamber and court, although year and court were not among
  // the requested fields. Chamber and number were requested but are now part of the line, so of
  // the three fields only the title remains as a card.
  EXPECT_EQ(referenced.reference, u(u"رقم 12 لسنة 2024 • الدائرة 3 • الجيزة"));
  ASSERT_EQ(referenced.narrow.size(), 1);
  EXPECT_EQ(referenced.narrow[0].key, QStringLiteral("session_title"));

  // Cases never show the reference fields, not even without a number; a degree shows its label.
  auto onCases = plan(dw::BoardScreen::cases, R"({"chamber": "3", "court_degree_type": " الاستئناف "})",
                      {chamber, degree});
  EXPECT_FALSE(onCases.reference);
  ASSERT_EQ(onCases.narrow.size(), 1);
  // The stored degree is trimmed and its form with the article is turned into the label. A degree
  // that matches no known one, as in the next check, is merely trimmed and shown as written.
  EXPECT_EQ(onCases.narrow[0].value, u(u"استئناف"));
  EXPECT_EQ(plan(dw::BoardScreen::cases, R"({"court_degree_type": " درجة خاصة "})", {degree}).narrow[0].value,
            u(u"درجة خاصة"));

  // Zero and false are shown.
  EXPECT_EQ(plan(dw::BoardScreen::sessions, R"({"session_title": 0})", {title}).narrow[0].value, QStringLiteral("0"));

  // The completion note, on the tasks screen only and only for a description.
  const dw::FieldSpec name{"administrative_work_name", u"العمل"};
  // The field is_dane serves both as a done flag and as free text telling what was done. Free text
  // becomes the note.
  EXPECT_EQ(plan(dw::BoardScreen::tasks, R"({"administrative_work_name": "a", "is_dane": "قُدم الطلب"})", {name}).doneNote,
            u(u"قُدم الطلب"));
  // These are flag spellings and not descriptions, whatever their letter case, so they must not
  // appear as a completion note.
  for (const char* mark : {"0", "1", "TRUE", "False", "NULL"})
    EXPECT_FALSE(dw::fieldCardPlan(dw::BoardScreen::tasks, Json{{"is_dane", mark}}, {name}).doneNote) << mark;
  EXPECT_FALSE(plan(dw::BoardScreen::reports, R"({"is_dane": "قُدم"})", {name}).doneNote);
}

TEST_F(DetailRules, OpponentFieldsAreLabelledForACompany) {
  const dw::ScreenSpec& spec = *dw::screenById(u"opponents");
  // The labels are copied into QStrings, so the list stays valid after the fields and the parsed
  // row are gone.
  auto labels = [&spec](const char* row) {
    QStringList result;
    for (const auto& field : dw::opponentFields(spec, J(row))) result << field.label.toString();
    return result;
  };
  // A JSON fragment without braces, shared by both calls. Each call wraps it, the first one adding
  // the opponent type, so the two rows differ in nothing else.
  const char* fields = R"("nationalId": "1", "passportNumber": "2", "job": "3", "company": "4")";
  // For a company, the identity number is labelled as a tax number, the passport as a commercial
  // register and the job as the company's activity. The workplace field disappears, so four values
  // give three labels here and four below.
  EXPECT_EQ(labels((std::string("{\"opponent_type\": \"مؤسسة\", ") + fields + "}").c_str()),
            (QStringList{u(u"الرقم الضريبي"), u(u"السجل التجاري"), u(u"نشاط الشركة")}));
  EXPECT_EQ(labels((std::string("{") + fields + "}").c_str()),
            (QStringList{u(u"رقم الهوية"), u(u"رقم جواز السفر"), u(u"الوظيفة"), u(u"جهة العمل")}));
}

// --- Links, relation rows, parties -----------------------------------------------------------------

TEST_F(DetailRules, LinkCardsNeedARealIdAndTrimIt) {
  // The text "0" is no real id, so the client card is dropped and two cards remain out of three.
  // The id " 12 " is trimmed before it becomes part of the target, giving "cases#12". The opponent
  // has an id but no name, so its card falls back to a general title.
  const auto cards = dw::linkCards(J(R"({"case_id": " 12 ", "case_title": "أرض", "client_id": "0", "opponent_id": 9})"),
                                   dw::sessionLinkEntries());
  ASSERT_EQ(cards.size(), 2);
  EXPECT_EQ(cards[0].key, QStringLiteral("link-cases"));
  EXPECT_EQ(cards[0].target, QStringLiteral("cases#12"));
  EXPECT_EQ(cards[0].title, u(u"أرض"));
  EXPECT_EQ(cards[1].target, QStringLiteral("opponents#9"));
  EXPECT_EQ(cards[1].title, u(u"فتح الخصم"));
  // The text "null" and the number 0 are refused as link ids too. The chains further down treat 0
  // differently, as an ordinary id.
  EXPECT_TRUE(dw::linkCards(J(R"({"case_id": "null", "client_id": 0})"), dw::workLinkEntries()).isEmpty());
}

TEST_F(DetailRules, RelationPairsShowPresentScalarsInTableOrder) {
  // Label and value are joined into one text so that a value under the wrong label fails the
  // comparison.
  auto pairs = [](const char* row) {
    QStringList result;
    for (const auto& [label, value] : dw::relationPairs(J(row))) result << label + QStringLiteral(": ") + value;
    return result;
  };
  // Just the name survives: an empty string, the text "null", a map and a list are not presentable
  // values.
  EXPECT_EQ(pairs(R"({"phone": "", "address": "null", "name": "منى", "description": {"a": 1}, "outcome": [1]})"),
            QStringList{u(u"الاسم: منى")});
  // Title and address share one label, so two lines with the same label are expected. The title
  // comes first although the row names the address first, because the order comes from the table.
  // The key zzz is not in the table and is skipped.
  EXPECT_EQ(pairs(R"({"address": "الدقي", "title": "المنزل", "zzz": 1})"),
            (QStringList{u(u"العنوان: المنزل"), u(u"العنوان: الدقي")}));
  EXPECT_TRUE(pairs(R"({"other": 1})").isEmpty());
}

TEST_F(DetailRules, PartyCardsLinkToTheirRecords) {
  struct Case {
    const char* party;
    bool client;
    const char* key;
    std::optional<QString> target;
    QString name;
    std::optional<QString> detail;
  };
  // A client typed as a company, in English or Arabic, gets "company-" in the target but not in
  // the card key, so client 7 has the same key as a company and as a person while the targets
  // differ. An opponent typed as a company gets no such prefix. Without an id the key ends in
  // "null" and there is no target. A null or missing name falls back to the general word for the
  // side.
  const Case cases[] = {
      {R"({"id": 12, "name": "النور", "type": "company"})", true, "case-party-client-12", "clients#company-12",
       u(u"النور"), "company"},
      {R"({"id": " 7 ", "name": "منى", "type": "شركة"})", true, "case-party-client-7", u(u"clients#company-7"), u(u"منى"),
       u(u"شركة")},
      {R"({"id": 7, "role": "مدعي", "phone": "010"})", true, "case-party-client-7", "clients#7", u(u"موكل"),
       u(u"الصفة: مدعي • 010")},
      {R"({"id": 3, "type": "company"})", false, "case-party-opponent-3", "opponents#3", u(u"خصم"), "company"},
      {R"({"name": null})", false, "case-party-opponent-null", std::nullopt, u(u"خصم"), std::nullopt},
  };
  // The target is compared as an optional, so a card without a link is told apart from one with an
  // empty target.
  for (const Case& c : cases) {
    const dw::PartyCard card = dw::partyCard(J(c.party), c.client);
    EXPECT_EQ(card.key, QString::fromLatin1(c.key)) << c.party;
    EXPECT_EQ(card.target, c.target) << c.party;
    EXPECT_EQ(card.name, c.name) << c.party;
    EXPECT_EQ(card.detail, c.detail) << c.party;
  }
}

// --- Sessions --------------------------------------------------------------------------------------

TEST_F(DetailRules, SessionCardsAreOrderedNewestFirstWithAppealsBeforeTheirOrigin) {
  // The last check below can be traced like this: by date alone the order is 22, 21, 20, 18, 15.
  // Session 20 appeals 15, so it moves down to stand directly before it, giving 22, 21, 18, 20,
  // 15. Session 21 names an origin that is not in the list and 22 names itself, so both keep the
  // place their dates give them.
  auto order = [](const char* sessions) { return idsOf(dw::orderSessionCards(dw::objects(J(sessions)))); };
  EXPECT_EQ(order(R"([{"id": 1, "date": "2024-01-10"}, {"id": 2, "date": "2024-03-05"}, {"id": 3, "date": "2024-02-01"}])"),
            (QStringList{"2", "3", "1"}));
  // Two sessions of one day, the second with a time in its date, and one with no date, which goes
  // last. An id that is not a number must not upset the sort.
  EXPECT_EQ(order(R"([{"id": 9, "date": "2024-01-10"}, {"id": 12, "date": "2024-01-10 10:00"}, {"id": "x"}])"),
            (QStringList{"12", "9", "x"}));
  // Session 20 appeals 15: it stands right before it, though newer than session 18.
  EXPECT_EQ(order(R"([{"id": 15, "date": "2024-01-01"}, {"id": 18, "date": "2024-02-01"},
                      {"id": 20, "date": "2024-03-01", "appeal_of_session_id": "15"},
                      {"id": 21, "date": "2024-04-01", "appeal_of_session_id": "99"},
                      {"id": 22, "date": "2024-05-01", "appeal_of_session_id": 22}])"),
            (QStringList{"22", "21", "18", "20", "15"}));
}

TEST_F(DetailRules, ASessionIsAddedOnlyToAnActiveCaseWithEverySessionClosed) {
  struct Case {
    const char* caseRow;
    bool can;
  };
  // Completion is read from status_degree as well as status, so a completed degree blocks adding
  // even when status says active; a case with no status is open to it. A session with an outcome
  // still blocks while its own status says scheduled. The text "null" is no outcome, expert
  // sessions count like court ones, and a sessions value that is not a list is ignored.
  const Case cases[] = {
      {R"({"status": "مكتملة"})", false},
      {R"({"status_degree": "مكتملة", "status": "نشطة"})", false},
      {R"({})", true},
      {R"({"sessions": [{"outcome": "تأجيل", "status": "مجدولة"}]})", false},
      {R"({"sessions": [{"outcome": "تأجيل", "status": "منتهية"}]})", true},
      {R"({"sessions": [{"decision": "حكم"}]})", false},  // no outcome: still open
      {R"({"expertSessions": [{"outcome": "null"}]})", false},
      {R"({"expertSessions": [{"outcome": "تقرير"}], "sessions": "not a list"})", true},
      {R"({"id": "tmp_1_2", "_refused_create": "مرفوضة"})", false},  // never saved on the server
  };
  for (const Case& c : cases) EXPECT_EQ(dw::canAddSession(J(c.caseRow)), c.can) << c.caseRow;
}

TEST_F(DetailRules, SessionCardsSayWhereTheSessionStands) {
  const auto theme = dw::lightTokens();
  // The card number and the court flag are held fixed, so the status depends on the session alone.
  auto status = [&](const char* session) {
    return dw::sessionCardContent(J(session), 1, false, kToday, theme).status;
  };
  // The day of the session itself already counts as due; the next day is still upcoming. A
  // recorded decision takes precedence over the date, so tomorrow's session with a decision is
  // shown as decided.
  EXPECT_EQ(status(R"({"date": "2026-12-13"})"), u(u"تحتاج إجراء"));
  EXPECT_EQ(status(R"({"date": "2026-12-14"})"), u(u"قادمة"));
  EXPECT_EQ(status(R"({"date": "2026-12-14", "decision": "تأجيل"})"), u(u"تم القرار"));
  EXPECT_EQ(status(R"({})"), u(u"تحتاج إجراء"));  // no date: due

  // The date carries a time that must be cut off, because the time has a fact of its own. No
  // outcome is given, so the first note has to say that nothing is recorded yet, and the
  // requirement follows as the second.
  const auto court = dw::sessionCardContent(J(R"({"id": 4, "date": "2026-12-01 09:00:00", "time": "09:00",
      "type": "جلسة تحقيق", "requirements": "مذكرة"})"), 3, false, kToday, theme);
  EXPECT_EQ(court.title, u(u"جلسة تحقيق"));
  EXPECT_EQ(court.subtitle, u(u"جلسة رقم 3 · جلسة تحقيق"));
  EXPECT_EQ(court.accent, QColor::fromRgba(0xFF4A82B0));
  // The counts are checked fatally before the entries are read by index.
  ASSERT_EQ(court.facts.size(), 3);
  EXPECT_EQ(court.facts[0].value, QStringLiteral("2026-12-01"));
  ASSERT_EQ(court.notes.size(), 2);
  EXPECT_EQ(court.notes[0].text, u(u"لم يُسجَّل بعد"));
  EXPECT_EQ(court.notes[1].kind, dw::CardNoteKind::required);

  // The expert row spells two of its keys with capital letters, Mission and Requirements, and both
  // must be found. Its outcome fills the middle note.
  const auto expert = dw::sessionCardContent(J(R"({"id": 7, "outgoing_number": "14", "outgoing_date": "2026-11-02 10:00",
      "incoming_date": "2026-11-09", "Mission": "معاينة", "Requirements": "المستندات", "outcome": "إيداع"})"),
                                             1, true, kToday, theme);
  EXPECT_EQ(expert.title, u(u"جلسة خبراء"));
  EXPECT_EQ(expert.subtitle, u(u"جلسة خبراء رقم 1"));
  // Number and day are joined into one value, with the time dropped from the day.
  EXPECT_EQ(expert.facts[5].value, u(u"14 · 2026-11-02"));  // "الصادر"
  EXPECT_EQ(expert.facts[6].value, std::nullopt);           // "الوارد" needs a number
  QStringList notes;
  // The notes are flattened to "label=text" so that one comparison covers their order, labels and
  // texts. A note without text would show as "-".
  for (const auto& note : expert.notes) notes << note.label + QLatin1Char('=') + note.text.value_or("-");
  EXPECT_EQ(notes, (QStringList{u(u"المأمورية=معاينة"), u(u"ما تم=إيداع"), u(u"المطلوب=المستندات")}));
}

TEST_F(DetailRules, SessionCardButtonsFollowTheSessionAndTheHost) {
  const Json active = J(R"({"id": 1, "status": "نشطة"})");
  // The flags are, in order: the card is the first one, the host can save, and the case may open a
  // first degree. The day is fixed, so a session is due or not by its own date.
  auto keys = [&](const Json& caseRow, const char* session, std::vector<Json> shown, bool first, bool hostSaves,
                  bool firstDegree) {
    return keysOf(dw::caseSessionActions(caseRow, J(session), shown, first, kToday, hostSaves, firstDegree));
  };
  // The record button appears on the first card of a due session even when the host saves nothing
  // itself. The four checks after it each take away one condition: the day has not come, the
  // session is ended, the card is not first, or there is no id to build the key from.
  EXPECT_EQ(keys(active, R"({"id": 5, "date": "2026-12-13"})", {}, true, false, false),
            QStringList{"case-session-record-5"});
  EXPECT_TRUE(keys(active, R"({"id": 5, "date": "2026-12-14"})", {}, true, true, true).isEmpty());
  EXPECT_TRUE(keys(active, R"({"id": 5, "status": "منتهية"})", {}, true, true, true).isEmpty());
  EXPECT_TRUE(keys(active, R"({"id": 5, "date": "2026-12-13"})", {}, false, true, true).isEmpty());
  EXPECT_TRUE(keys(active, R"({"date": "2026-12-13"})", {}, true, true, true).isEmpty());  // no id
  // A detention on any card of an active case, until another shown session appeals it.
  const char* detention = R"({"id": 5, "status": "منتهية", "outcome_type": "detention"})";
  // Unlike recording, an appeal is offered on a card that isn't first, but it needs a host that
  // saves and an active case. The id " 5 " in the appealing session is trimmed before it is
  // compared with 5, so the button goes away.
  EXPECT_EQ(keys(active, detention, {}, false, true, false), QStringList{"case-session-appeal-5"});
  EXPECT_TRUE(keys(active, detention, {J(R"({"id": 6, "appeal_of_session_id": " 5 "})")}, false, true, false).isEmpty());
  EXPECT_TRUE(keys(active, detention, {}, false, false, false).isEmpty());
  EXPECT_TRUE(keys(J(R"({"status_degree": "مكتملة"})"), detention, {}, false, true, false).isEmpty());
  // A referral, when the case opens a first degree.
  const char* referral = R"({"id": 5, "status": "منتهية", "decision": "إحالة"})";
  EXPECT_EQ(keys(active, referral, {}, false, true, true), QStringList{"case-session-first-degree-5"});
  EXPECT_TRUE(keys(active, referral, {}, false, true, false).isEmpty());

  // An expert session without a date counts as due, as a court session does. An outcome, a card
  // that is not first, or a false final flag each removes the button.
  EXPECT_EQ(keysOf(dw::caseExpertActions(J(R"({"id": 3})"), true, kToday, true)),
            QStringList{"case-session-record-expert-3"});
  EXPECT_TRUE(dw::caseExpertActions(J(R"({"id": 3, "outcome": "x"})"), true, kToday, true).isEmpty());
  EXPECT_TRUE(dw::caseExpertActions(J(R"({"id": 3})"), true, kToday, false).isEmpty());
  EXPECT_TRUE(dw::caseExpertActions(J(R"({"id": 3})"), false, kToday, true).isEmpty());
}

TEST_F(DetailRules, RelatedButtonsFollowTheBundleAndItsRights) {
  const Json row = J(R"({"id": 8})");
  // The rights have three states here: granted, refused and not stated. This bundle states none,
  // and for related rows that is enough to show both buttons; setting a right to false takes its
  // button away.
  dw::OfficeRecordActions actions;
  // The callbacks return futures that are already finished, so the bundle is complete without an
  // event loop. The buttons are inspected and not pressed.
  actions.editRelated = [](QWidget*, const QString&, const Json&) { return QtFuture::makeReadyFuture(true); };
  actions.deleteRelated = [](const QString&, const Json&) { return QtFuture::makeReadyFuture(std::optional<QString>()); };
  EXPECT_EQ(keysOf(dw::relatedButtons("task", row, actions)), (QStringList{"related-edit-task-8", "related-delete-task-8"}));
  actions.canDelete = false;
  EXPECT_EQ(keysOf(dw::relatedButtons("task", row, actions)), QStringList{"related-edit-task-8"});
  actions.canEdit = false;
  EXPECT_TRUE(dw::relatedButtons("task", row, actions).isEmpty());
  // Without a bundle there is nothing to run the buttons, so none are shown.
  EXPECT_TRUE(dw::relatedButtons("task", row, std::nullopt).isEmpty());
}

TEST_F(DetailRules, AMixOfDatedAndUndatedRowsSortsWithoutLeavingTheRange) {
  // "Later date first, else larger id" is no strict weak ordering once undated rows mix in:
  // A(2024, id 1) before B(2023, id 3), B before C(undated, id 2), C before A. The sort must
  // survive such cycles and keep every row.
  QRandomGenerator random(20);
  std::vector<Json> rows;
  // Ids come from 0 to 49 and dates from 200 days, so 3000 rows hold many ties. About a third of
  // the rows get no date, which is what creates the cycles described above.
  for (int i = 0; i < 3000; ++i) {
    Json row{{"id", random.bounded(50)}};
    if (random.bounded(3) != 0)
      row["date"] = QDate(2020, 1, 1).addDays(random.bounded(200)).toString(Qt::ISODate).toStdString();
    rows.push_back(row);
  }
  const std::vector<Json> ordered = dw::orderSessionCards(rows);
  // The size is checked first, since a lost row is easier to understand from the count than from
  // two long lists of dumps.
  ASSERT_EQ(ordered.size(), rows.size());
  // A multiset keeps repeated rows apart. Ids and dates repeat here, so a plain set could hide one
  // lost copy among identical rows.
  std::multiset<std::string> before, after;
  for (const Json& row : rows) before.insert(row.dump());
  for (const Json& row : ordered) after.insert(row.dump());
  EXPECT_EQ(before, after);
  const auto works = dw::byNewest(rows, &dw::workDate);
  EXPECT_EQ(works.size(), rows.size());
  // Where the order is total (all dated, distinct), it is the expected one.
  EXPECT_EQ(idsOf(dw::byNewest(dw::objects(J(R"([{"id": 4, "work_date": "2024-02-01"}, {"id": 2, "work_date":
      "2024-03-01"}, {"id": 9, "due_date": "2024-04-01"}, {"id": 5, "work_date": "", "due_date": "2030-01-01"}])")),
                                &dw::workDate)),
            (QStringList{"5", "9", "2", "4"}));  // 5's empty work_date gives way to its due date, as in its form
}

// --- Works and reports -----------------------------------------------------------------------------

TEST_F(DetailRules, WorkAndReportCardsSayWhatWasDone) {
  const auto theme = dw::lightTokens();
  // The is_dane value "0" marks the work as open, and as a flag it gives no note. The expected
  // facts show the day without its time, "-" where a value is missing, the work type translated to
  // Arabic and the assignee last.
  const auto open = dw::workCardContent(J(R"({"id": 1, "title": "متابعة", "is_dane": "0", "assigned_to": "أحمد",
      "work_type": "written", "due_date": "2024-02-01 10:00"})"), 2, false, theme);
  EXPECT_EQ(open.title, u(u"متابعة"));
  EXPECT_EQ(open.subtitle, u(u"عمل إداري رقم 2"));
  EXPECT_EQ(open.status, u(u"قيد التنفيذ"));
  EXPECT_EQ(open.accent, QColor::fromRgba(0xFFC07A3A));
  QStringList facts;
  for (const auto& fact : open.facts) facts << fact.value.value_or("-");
  EXPECT_EQ(facts, (QStringList{"2024-02-01", "-", u(u"كتابي"), "-", u(u"أحمد")}));
  EXPECT_TRUE(open.notes.isEmpty());

  // Here is_dane is a description, so it becomes the note of the finished work. The text "true" on
  // a finished work is a flag and leaves the notes empty.
  const auto described = dw::workCardContent(J(R"({"is_dane": "قُدم الطلب"})"), 1, true, theme);
  EXPECT_EQ(described.status, u(u"منتهي"));
  ASSERT_EQ(described.notes.size(), 1);
  EXPECT_EQ(described.notes[0].label, u(u"ما تم فيه"));
  EXPECT_TRUE(dw::workCardContent(J(R"({"is_dane": "true"})"), 1, true, theme).notes.isEmpty());

  // A bundle with no callbacks. An open work still offers its status button, while a report offers
  // its received button once reportReceived is set. In both, being done removes the button.
  dw::OfficeRecordActions host;
  EXPECT_EQ(keysOf(dw::workCardActions(J(R"({"id": 3})"), false, host)), QStringList{"case-task-status-3"});
  EXPECT_TRUE(dw::workCardActions(J(R"({"id": 3})"), true, host).isEmpty());
  EXPECT_TRUE(dw::reportCardActions(J(R"({"id": 3})"), false, host).isEmpty());
  host.reportReceived = [](const Json&) { return QtFuture::makeReadyFuture(std::optional<QString>()); };
  EXPECT_EQ(keysOf(dw::reportCardActions(J(R"({"id": 3})"), false, host)), QStringList{"case-report-received-3"});
  EXPECT_TRUE(dw::reportCardActions(J(R"({"id": 3})"), true, host).isEmpty());

  // The row has neither a title nor a state, so the general title is used and the report counts as
  // still waiting. The delivery date loses its time.
  const auto report = dw::reportCardContent(J(R"({"notice_number": 55, "delivery_date": "2024-05-01 10:30:00"})"), 3,
                                            false, theme);
  EXPECT_EQ(report.title, u(u"محضر"));
  EXPECT_EQ(report.subtitle, u(u"محضر رقم 3"));
  EXPECT_EQ(report.status, u(u"بانتظار الاستلام"));
  EXPECT_EQ(report.facts[2].value, QStringLiteral("2024-05-01"));
}

// --- Chains ----------------------------------------------------------------------------------------

TEST_F(DetailRules, DegreeAndWorkChainsWalkTheLoadedRowsAndStopAtRepeats) {
  // B has two children, C and D. Starting from B, the walk goes up to A and then down through the
  // first loaded child, giving A, B, C. Starting from D it goes up through B to A and finds
  // nothing below, giving A, B, D, so the row asked for stays in its own chain.
  const QList<Json> cases = rowsOf(R"([{"id": "A"}, {"id": "B", "parent_degree_id": "A"},
      {"id": "C", "parent_degree_id": "B"}, {"id": "D", "parent_degree_id": "B"}])");
  EXPECT_EQ(idsOf(dw::degreeChain(cases[1], cases)), (QStringList{"A", "B", "C"}));
  EXPECT_EQ(idsOf(dw::degreeChain(cases[3], cases)), (QStringList{"A", "B", "D"}));
  // Two rows that are each other's parent. From 1 the walk reaches 2, whose parent 1 has been
  // seen, and stops there with 2 placed first. Without that stop it would not end.
  const QList<Json> loop = rowsOf(R"([{"id": 1, "parent_degree_id": 2}, {"id": 2, "parent_degree_id": 1}])");
  EXPECT_EQ(idsOf(dw::degreeChain(loop[0], loop)), (QStringList{"2", "1"}));
  // A parent that is not loaded ends the walk.
  const QList<Json> orphan = rowsOf(R"([{"id": 5, "parent_degree_id": 4}])");
  EXPECT_EQ(idsOf(dw::degreeChain(orphan[0], orphan)), QStringList{"5"});

  // Works follow the same walk through previous_id: from 2 it gives 1, 2, 3, and from 4 it gives
  // 1, 4, so a sibling branch is not mixed in.
  const QList<Json> works = rowsOf(R"([{"id": 1}, {"id": 2, "previous_id": 1}, {"id": 3, "previous_id": 2},
      {"id": 4, "previous_id": 1}, {"id": 7, "previous_id": 0}])");
  EXPECT_EQ(idsOf(dw::workChain(works[1], works)), (QStringList{"1", "2", "3"}));
  EXPECT_EQ(idsOf(dw::workChain(works[3], works)), (QStringList{"1", "4"}));
  EXPECT_EQ(idsOf(dw::workChain(works[4], works)), QStringList{"7"});  // "0" is an ordinary id, not loaded

  // Pills from two degrees up; an unknown degree is named by its place.
  const QList<Json> degrees = rowsOf(R"([{"id": 1, "court_degree_type": "first"}, {"id": 2, "parent_degree_id": 1,
      "court_degree_type": ""}])");
  // The second degree has an empty type, so its pill is named by its place in the chain, "2". The
  // row passed as the second argument decides which pill is marked current.
  const auto pills = dw::degreePills(dw::degreeChain(degrees[1], degrees), degrees[1]);
  ASSERT_EQ(pills.size(), 2);
  EXPECT_EQ(pills[0].text, u(u"أول درجة"));
  EXPECT_EQ(pills[1].text, u(u"درجة 2"));
  EXPECT_EQ(pills[1].key, QStringLiteral("case-degree-2"));
  EXPECT_TRUE(pills[1].current);
  // A chain of one degree gives no pills, since there is nothing to switch to.
  EXPECT_TRUE(dw::degreePills(dw::degreeChain(orphan[0], orphan), orphan[0]).isEmpty());
  // The work has no title, so a general name stands in. 11 December 2026 is a Friday, two days
  // before the fixed Sunday, and the weekday is part of the expected text.
  EXPECT_EQ(dw::workStepText(2, J(R"({"work_date": "2026-12-11"})")), u(u"2. عمل إداري • الجمعة، 11 ديسمبر 2026"));
}

TEST_F(DetailRules, OnlyTheLatestCourtSessionOfACaseMayBeDeleted) {
  // Case 9 has three court sessions, one of them with its case id as text, and a later expert
  // session. Case 8 is spelled caseId and has a single session.
  const QList<Json> rows = rowsOf(R"([
      {"id": 1, "case_id": 9, "session_date": "2026-12-01"}, {"id": 3, "case_id": 9, "session_date": "2026-12-20"},
      {"id": 2, "case_id": "9", "session_date": "2026-12-20"}, {"id": 4, "case_id": 9, "expert_id": 4,
       "session_date": "2027-01-01"}, {"id": 5, "caseId": 8}])");
  EXPECT_FALSE(dw::isLastSession(rows[0], rows));
  EXPECT_FALSE(dw::isLastSession(rows[2], rows));
  // The expert session of 1 January is later but does not compete with the court sessions,
  // otherwise session 3 could not be the last.
  EXPECT_TRUE(dw::isLastSession(rows[1], rows));  // same day as 2, larger id
  EXPECT_TRUE(dw::isLastSession(rows[3], rows));  // an expert session
  EXPECT_TRUE(dw::isLastSession(rows[4], rows));
  // The sequence, unlike the deletion rule, counts the expert session as well, hence four. It runs
  // from oldest to newest with the smaller id first on a shared day: 1, 2, 3, 4. So session 1 has
  // no previous one and 2 comes next.
  const auto sequence = dw::sessionSequence(rows[0], rows);
  ASSERT_TRUE(sequence);
  EXPECT_EQ(sequence->text(), u(u"جلسة 1 من 4"));
  EXPECT_EQ(sequence->previous, nullptr);
  EXPECT_EQ(dw::rowId(*sequence->next), QStringLiteral("2"));
  // A case with a single session has no sequence to show.
  EXPECT_FALSE(dw::sessionSequence(rows[4], rows));
}

// --- Journey, next steps and key facts -------------------------------------------------------------

TEST_F(DetailRules, NextStepsFollowTheDegreeTheStatusAndTheAppeals) {
  struct Case {
    const char* caseRow;
    bool appealed;
    bool host;
    QStringList cards;
    QString heading;
  };
  const QString next = u(u"الخطوة التالية");
  // A completed case offers an appeal and a reactivation. Once it has been appealed the
  // reactivation goes away and the appeal stays, and a cassation has no higher degree to appeal
  // to. A failed settlement or a referral opens a first degree, for which the host is needed. The
  // last row shows that a referral on a completed case puts this card before the reactivation.
  const Case cases[] = {
      {R"({"id": 1, "court_degree_type": "first"})", false, true, {}, {}},
      {R"({"id": 1, "court_degree_type": "first", "status": "مكتملة", "outcome": "حكم"})", false, true,
       {"office-case-appeal", "office-case-reactivate"}, u(u"اكتملت القضية • آخر قرار: حكم")},
      {R"({"id": 1, "court_degree_type": "first", "status": "مكتملة"})", true, true, {"office-case-appeal"},
       u(u"اكتملت القضية")},
      {R"({"id": 1, "court_degree_type": "cassation", "status": "مكتملة"})", false, true, {"office-case-reactivate"},
       u(u"اكتملت القضية")},
      {R"({"id": 1, "court_degree_type": "settlement", "outcome": "لم يتم الصلح"})", false, true,
       {"office-case-first-degree"}, next},
      {R"({"id": 1, "court_degree_type": "settlement", "outcome": "لم يتم الصلح"})", false, false, {}, {}},
      {R"({"id": 1, "court_degree_type": "investigation", "outcome": "حفظ"})", false, true, {}, {}},
      {R"({"id": 1, "court_degree_type": "investigation", "outcome": "إحالة", "status": "مكتملة"})", false, true,
       {"office-case-first-degree", "office-case-reactivate"}, u(u"اكتملت القضية • آخر قرار: إحالة")},
  };
  for (const Case& c : cases) {
    // The set holds ids as text, so "1" has to match the numeric id 1 of the row.
    QSet<QString> appealed;
    if (c.appealed) appealed.insert("1");
    const auto steps = dw::nextSteps(J(c.caseRow), appealed, c.host);
    QStringList keys;
    if (steps)
      for (const auto& card : steps->cards) keys << card.key;
    EXPECT_EQ(keys, c.cards) << c.caseRow;
    // No steps at all are expected as an empty heading, which lets one table cover both outcomes.
    EXPECT_EQ(steps ? steps->heading : QString(), c.heading) << c.caseRow;
  }
  // The appeal card is there even without a host, unlike the first-degree card in the table. Its
  // text names the next degree, which for a first degree is an appeal.
  const auto appeal = dw::nextSteps(J(R"({"id": 1, "court_degree_type": "first", "status": "مكتملة"})"), {}, false);
  EXPECT_EQ(appeal->cards[0].text, u(u"افتح قضية جديدة بدرجة استئناف مرتبطة بهذه القضية."));
  // An appeal is followed by a cassation. Without a known degree the label just speaks of a higher
  // one.
  EXPECT_EQ(dw::nextDegreeLabel(J(R"({"court_degree_type": "appeal"})")), u(u"نقض"));
  EXPECT_EQ(dw::nextDegreeLabel(J(R"({})")), u(u"درجة أعلى"));
  EXPECT_EQ(dw::reactivationQuestion(u(u"قضية الأرض")), u(u"هل تريد إرجاع \"قضية الأرض\" إلى الحالة \"نشطة\"؟"));
  EXPECT_TRUE(dw::appealInformation(J(R"({"court_degree_type": "cassation"})")).startsWith(u(u"الطعن = قضية جديدة بدرجة أعلى ")));
}

TEST_F(DetailRules, DegreeStepsAndTheJourneyHint) {
  // The keys case_namber and champer are read exactly as spelled here; correcting them in the
  // fixture would remove the reference line from the result.
  const auto active = dw::degreeStep(J(R"({"court_degree_type": "first", "case_namber": "12", "case_year": 2024,
      "champer": "دائرة 3", "court": "الجيزة", "next_date": "2026-12-20", "outcome": "حكم تمهيدي"})"), true);
  EXPECT_EQ(active.label, u(u"أول درجة"));
  // The lines come in a fixed order: reference, court, session day, decision. The second argument
  // marks this degree as the one on display, which gives the tooltip.
  EXPECT_EQ(active.lines, (QStringList{u(u"رقم 12 لسنة 2024 • دائرة 3"), u(u"الجيزة"), u(u"الجلسة الأخيرة: 2026-12-20"),
                                       u(u"القرار: حكم تمهيدي")}));
  EXPECT_EQ(active.tooltip, u(u"القضية المعروضة"));
  // The active status turns the day into an upcoming session. With a suspended status the same
  // field is labelled as the last session, and a value that is no date, "x", is shown as it
  // stands.
  const auto upcoming = dw::degreeStep(J(R"({"next_date": "2026-12-20", "status": "نشطة"})"), false);
  EXPECT_EQ(upcoming.label, u(u"درجة"));
  EXPECT_EQ(upcoming.lines, QStringList{u(u"الجلسة القادمة: 2026-12-20")});
  EXPECT_EQ(dw::degreeStep(J(R"({"next_date": "x", "status": "معلقة"})"), false).lines,
            QStringList{u(u"الجلسة الأخيرة: x")});
  // The second argument is the number of degrees: a lone active case and an active degree among
  // three get different hints, while a completed cassation among three gets one about a new case
  // at a higher degree.
  EXPECT_TRUE(dw::journeyHint(J(R"({})"), 1).startsWith(u(u"القضية نشطة")));
  EXPECT_TRUE(dw::journeyHint(J(R"({})"), 3).startsWith(u(u"هذه الدرجة هي الفعّالة")));
  EXPECT_TRUE(dw::journeyHint(J(R"({"status": "مكتملة", "court_degree_type": "cassation"})"), 3)
                  .contains(u(u"قضية جديدة بدرجة أعلى مرتبطة")));
}

TEST_F(DetailRules, KeyFactsReadTheNewestDecidedSessionAndTheNextDay) {
  struct Case {
    const char* caseRow;
    QString previous, previousSub, nextTitle, next, nextSub;
    bool highlighted;
  };
  const QString coming = u(u"الجلسة القادمة"), last = u(u"الجلسة الأخيرة");
  // In the third row next_date falls on the day of session 2, so that session supplies the
  // requirement, though one uses "T" before the time and the other a space. In the fourth row
  // session 9 is one day later than next_date and supplies nothing, while the undated session
  // still gives its decision. The highlight is expected just in the third row; a completed case
  // has a day but no highlight.
  const Case cases[] = {
      {R"({})", "-", "-", coming, "-", "-", false},
      {R"({"status": "مكتملة", "next_date": "2026-12-20"})", "-", "-", last, "2026-12-20", "-", false},
      {R"({"prev_date": "2026-12-01 10:00", "next_date": "2026-12-20T09:00:00", "sessions": [
          {"id": 1, "date": "2026-12-01", "decision": "تأجيل"},
          {"id": 2, "date": "2026-12-20 09:00", "requirements": "مذكرة"}]})",
       "2026-12-01", u(u"القرار: تأجيل"), coming, "2026-12-20", u(u"المطلوب: مذكرة"), true},
      {R"({"next_date": "2026-12-20", "sessions": [{"id": 1, "outcome": "حكم بالرفض"}, {"id": 9, "date": "2026-12-21"}]})",
       "-", u(u"القرار: حكم بالرفض"), last, "2026-12-20", "-", false},
      // Equal dates order by numeric id, larger first; a non-numeric id counts as 0.
      {R"({"sessions": [{"id": "x", "date": "2026-12-01", "decision": "أ"}, {"id": 3, "date": "2026-12-01",
          "decision": "ب"}]})",
       "-", u(u"القرار: ب"), coming, "-", "-", false},
  };
  for (const Case& c : cases) {
    const auto facts = dw::caseKeyFacts(J(c.caseRow));
    // In the table "-" stands for a value that is absent, not for text the facts contain.
    EXPECT_EQ(facts[0].value.value_or("-"), c.previous) << c.caseRow;
    EXPECT_EQ(facts[0].subLine.value_or("-"), c.previousSub) << c.caseRow;
    EXPECT_EQ(facts[1].title, c.nextTitle) << c.caseRow;
    EXPECT_EQ(facts[1].value.value_or("-"), c.next) << c.caseRow;
    EXPECT_EQ(facts[1].subLine.value_or("-"), c.nextSub) << c.caseRow;
    EXPECT_EQ(facts[1].highlighted, c.highlighted) << c.caseRow;
  }
}

// --- Finance ---------------------------------------------------------------------------------------

TEST_F(DetailRules, MoneyRoundsHalvesAwayFromZeroAndGroupsByThree) {
  struct Case {
    Json value;
    QString text;
  };
  // Halves go away from zero, so -2.5 gives -3 and 1500.50 gives 1,501, while -0.4 gives 0 without
  // a minus sign. Text is trimmed and read as a number, but a comma inside it is refused, and so
  // are "inf" and "nan", which many number parsers accept. A boolean is not an amount either.
  const Case cases[] = {
      {1234567.5, u(u"1,234,568 ج")},
      {-1234, u(u"-1,234 ج")},
      {-2.5, u(u"-3 ج")},
      {-0.4, u(u"0 ج")},
      {950, u(u"950 ج")},
      {" 1500.50 ", u(u"1,501 ج")},
      {"1,500", u(u"—")},
      {"abc", u(u"—")},
      {"inf", u(u"—")},
      {"nan", u(u"—")},
      {nullptr, u(u"—")},
      {true, u(u"—")},
  };
  for (const Case& c : cases) EXPECT_EQ(dw::money(c.value), c.text) << c.value.dump();
  // Far beyond any integer type: printed whole, no overflow.
  const QString huge = dw::money(1e300);
  // The nearest double to 1e300 is not a one followed by zeros; its exact digits begin
  // 1000000000000000052, which explains the 05 at the end of the prefix.
  EXPECT_TRUE(huge.startsWith(QStringLiteral("1,000,000,000,000,000,05"))) << huge.toStdString();
  EXPECT_TRUE(huge.endsWith(u(u" ج")));
  // The number has 301 digits: one leading digit and 100 groups of three, so 100 commas.
  EXPECT_EQ(huge.count(QLatin1Char(',')), 100);
  EXPECT_EQ(dw::moneyText(std::numeric_limits<double>::infinity()), u(u"—"));
}

TEST_F(DetailRules, FinanceReadsEitherSpellingAndShowsWhatItHas) {
  // An empty finance map gives dashes and not zeros, so an unknown amount is not mistaken for
  // nothing owed.
  const auto none = dw::financeView(Json::object());
  EXPECT_EQ((QStringList{none.billed, none.paid, none.pending}), (QStringList{u(u"—"), u(u"—"), u(u"—")}));
  EXPECT_FALSE(none.lastPayment);
  EXPECT_TRUE(none.payments.isEmpty() && none.clients.isEmpty());

  // A null under the first spelling lets the second one be read, so billed becomes 800. The text
  // "4500.5" rounds to 4,501. Of the four payment entries the bare 5 is not a map and is skipped,
  // which leaves three.
  const auto view = dw::financeView(J(R"({"totalBilled": null, "total_billed": 800, "totalPaid": "4500.5",
      "lastPayment": {"method": "نقدًا"}, "client_payments": [{"amount": 100, "date": "2024-05-01 10:30:00",
      "method": " تحويل "}, {"amount": "x", "date": null, "created_at": "2024-04-01T08:00:00"}, {"date": ""}, 5],
      "clients_breakdown": [{"paid": 1000, "fees": 3000, "pending": 2000}]})"));
  EXPECT_EQ(view.billed, u(u"800 ج"));
  EXPECT_EQ(view.paid, u(u"4,501 ج"));
  EXPECT_FALSE(view.lastPayment);  // no amount
  ASSERT_EQ(view.payments.size(), 3);
  EXPECT_EQ(view.payments[0], (dw::FinanceLine{u(u"100 ج"), u(u"تحويل"), "2024-05-01"}));
  // A null date lets created_at take its place, and that text is shown unchanged, time included.
  // In the first payment the date with a space before its time is cut to the day.
  EXPECT_EQ(view.payments[1], (dw::FinanceLine{u(u"—"), std::nullopt, "2024-04-01T08:00:00"}));
  EXPECT_EQ(view.payments[2].side, u(u"—"));  // an empty date does not fall back
  ASSERT_EQ(view.clients.size(), 1);
  EXPECT_EQ(view.clients[0].main, u(u"موكل"));
  EXPECT_EQ(view.clients[0].side, u(u"مدفوع 1,000 ج من 3,000 ج • متبقي 2,000 ج"));
  EXPECT_EQ(dw::financeView(J(R"({"lastPayment": {"amount": 10, "date": "2024-01-02 10:00"}})")).lastPayment,
            (dw::FinanceLine{u(u"10 ج"), std::nullopt, "2024-01-02"}));
}

// --- Header, actions and the outcome block ---------------------------------------------------------

TEST_F(DetailRules, HeaderTagsPerScreen) {
  // Text and ARGB colour are joined as "text#FF2F8F5B" so that a right label in the wrong colour
  // fails too.
  auto tags = [](dw::BoardScreen screen, const char* row, QSet<QString> done = {}) {
    QStringList result;
    for (const auto& tag : dw::headerTags(screen, J(row), done, kToday))
      result << tag.text + QLatin1Char('#') + QString::number(tag.color, 16).toUpper();
    return result;
  };
  // A case without a status is tagged as active, and the degree tag follows the status tag.
  EXPECT_EQ(tags(dw::BoardScreen::cases, R"({"court_degree_type": "appeal"})"),
            (QStringList{u(u"نشطة#FF2F8F5B"), u(u"استئناف#FF344D70")}));
  EXPECT_EQ(tags(dw::BoardScreen::cases, R"({"status": "معلقة"})"), QStringList{u(u"معلقة#FFA77D3B")});
  EXPECT_EQ(tags(dw::BoardScreen::sessions, R"({"decision": "x"})"), QStringList{u(u"صدر قرار#FF2F8F5B")});
  // The session was three days before the fixed day and its outcome is null, so it needs a
  // decision. The one dated a week ahead has not been held yet.
  EXPECT_EQ(tags(dw::BoardScreen::sessions, R"({"id": 1, "session_title": "a", "outcome": null, "session_date": "2026-12-10"})"),
            QStringList{u(u"تحتاج إلى قرار#FFC0392B")});
  EXPECT_EQ(tags(dw::BoardScreen::sessions, R"({"id": 1, "session_title": "a", "session_date": "2026-12-20"})"),
            QStringList{u(u"لم تُعقد بعد#FF344D70")});
  // The id is in the done set, so the work is shown as finished although its own is_dane still
  // says "0". The previous_id adds the second tag.
  EXPECT_EQ(tags(dw::BoardScreen::tasks, R"({"id": 4, "previous_id": 2, "is_dane": "0"})", {"4"}),
            (QStringList{u(u"منتهي#FF2F8F5B"), u(u"مرحلة إلحاقية#FF344D70")}));
  EXPECT_EQ(tags(dw::BoardScreen::reports, R"({"is_dane": 0})"), QStringList{u(u"بانتظار الاستلام#FFA77D3B")});
  EXPECT_TRUE(tags(dw::BoardScreen::clients, R"({})").isEmpty());

  // A create the server refused has the one tag that says so, in the theme's error colour; its
  // status would read as a saved record's.
  for (const dw::BoardScreen screen : {dw::BoardScreen::clients, dw::BoardScreen::cases, dw::BoardScreen::sessions,
                                       dw::BoardScreen::tasks, dw::BoardScreen::reports, dw::BoardScreen::opponents}) {
    // The presence of a text marks the refusal, even an empty one. The rows also carry a
    // previous_id or a status, which would normally bring tags of their own, to prove that these
    // are held back.
    for (const char* row : {R"({"id": "tmp_1_2", "previous_id": 2, "_refused_create": "مكرر"})",
                            R"({"id": "tmp_1_2", "status": "معلقة", "_refused_create": ""})"}) {
      const QList<dw::HeaderTag> shown = dw::headerTags(screen, J(row), {}, kToday);
      ASSERT_EQ(shown.size(), 1) << row;
      EXPECT_EQ(shown[0].text, u(u"لم يُحفظ — رفضه الخادم"));
      EXPECT_TRUE(shown[0].danger);
    }
  }
  // A missing, null or false mark means no refusal. A temporary id alone is not one either, since
  // the record may simply be waiting to be saved.
  for (const char* row : {R"({"id": "tmp_1_2"})", R"({"id": "tmp_1_2", "_refused_create": null})",
                          R"({"id": "tmp_1_2", "_refused_create": false})"}) {
    for (const dw::HeaderTag& tag : dw::headerTags(dw::BoardScreen::reports, J(row), {}, kToday))
      EXPECT_FALSE(tag.danger) << row;
  }
}

TEST_F(DetailRules, DetailActionsPerScreenAndBundle) {
  // This bundle has the callbacks but states no rights, which is different from refusing them.
  // Comparing it with the granted copy shows which screens insist on a right that is explicitly
  // true.
  dw::OfficeRecordActions full;
  full.openEdit = [](const Json&) {};
  full.deleteRecord = [](const Json&) { return QtFuture::makeReadyFuture(std::optional<QString>()); };
  full.archive = [](const Json&) { return QtFuture::makeReadyFuture(std::optional<QString>()); };
  full.reportReceived = [](const Json&) { return QtFuture::makeReadyFuture(std::optional<QString>()); };
  dw::OfficeRecordActions granted = full;
  granted.canEdit = true;
  granted.canDelete = true;
  dw::OfficeRecordActions empty;
  // The row is taken by value, so marking it as refused leaves the shared session fixtures
  // unchanged for the other table entries.
  auto refused = [](Json row) {
    row[dw::kRefusedCreateKey] = "مكرر";
    return row;
  };
  // Against the fixed 13 December the first session is past and undecided and the second still to
  // come. So the first offers a decision but no delete, as a later session exists, and the second
  // is the reverse.
  const QList<Json> sessions = rowsOf(R"([{"id": 1, "case_id": 9, "session_date": "2026-12-10"},
                                          {"id": 2, "case_id": 9, "session_date": "2026-12-20"}])");
  struct Case {
    dw::BoardScreen screen;
    Json row;
    std::optional<dw::OfficeRecordActions> actions;
    QSet<QString> done;
    QStringList keys;
  };
  // The done set overrides the row here as well: a work whose is_dane is "0" loses its status
  // button when its id is in the set, and a report in the set offers undoing the receipt instead
  // of marking it.
  const Case cases[] = {
      // Sessions: edit and delete need true rights, delete the latest session.
      {dw::BoardScreen::sessions, sessions[0], full, {}, {"office-session-decision"}},
      {dw::BoardScreen::sessions, sessions[0], granted, {}, {"office-session-decision", "office-edit"}},
      {dw::BoardScreen::sessions, sessions[1], granted, {}, {"office-edit", "office-delete"}},
      {dw::BoardScreen::sessions, sessions[1], std::nullopt, {}, {}},
      // Cases: edit without a bundle or with absent rights, delete only with true rights.
      {dw::BoardScreen::cases, J("{}"), std::nullopt, {}, {"office-edit"}},
      {dw::BoardScreen::cases, J("{}"), full, {}, {"office-edit", "office-archive"}},
      {dw::BoardScreen::cases, J("{}"), granted, {}, {"office-edit", "office-archive", "office-delete"}},
      // Other screens: a preview shows edit and delete.
      {dw::BoardScreen::opponents, J("{}"), std::nullopt, {}, {"office-edit", "office-delete"}},
      {dw::BoardScreen::tasks, J(R"({"id": 3, "is_dane": "0"})"), empty, {},
       {"office-task-update-status", "office-edit", "office-delete"}},
      {dw::BoardScreen::tasks, J(R"({"id": 3, "is_dane": "0"})"), empty, {"3"}, {"office-edit", "office-delete"}},
      {dw::BoardScreen::reports, J(R"({"id": 3})"), full, {}, {"office-mark-received", "office-edit", "office-archive",
                                                                "office-delete"}},
      {dw::BoardScreen::reports, J(R"({"id": 3, "is_dane": 1})"), full, {}, {"office-edit", "office-archive",
                                                                              "office-delete"}},
      {dw::BoardScreen::reports, J(R"({"id": 3})"), std::nullopt, {"3"}, {"office-undo-received", "office-edit",
                                                                           "office-delete"}},
      // A create the server refused: only its delete, which takes the create back here, on whatever
      // the screen otherwise offers and with the rights it otherwise needs; a session need not be
      // its case's last.
      {dw::BoardScreen::sessions, refused(sessions[0]), granted, {}, {"office-delete"}},
      {dw::BoardScreen::sessions, refused(sessions[1]), full, {}, {}},
      {dw::BoardScreen::cases, refused(J("{}")), granted, {}, {"office-delete"}},
      {dw::BoardScreen::cases, refused(J("{}")), full, {}, {}},
      {dw::BoardScreen::tasks, refused(J(R"({"id": 3, "is_dane": "0"})")), empty, {}, {"office-delete"}},
      {dw::BoardScreen::reports, refused(J(R"({"id": 3})")), full, {}, {"office-delete"}},
      {dw::BoardScreen::reports, refused(J(R"({"id": 3})")), std::nullopt, {"3"}, {"office-delete"}},
      {dw::BoardScreen::clients, refused(J("{}")), granted, {}, {"office-delete"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(keysOf(dw::detailActions(c.screen, c.row, c.actions, sessions, c.done, kToday)), c.keys) << c.row.dump();
  // Rights set to false remove edit and delete, while archiving depends on its callback and stays.
  dw::OfficeRecordActions forbidden = full;
  forbidden.canEdit = false;
  forbidden.canDelete = false;
  EXPECT_TRUE(keysOf(dw::detailActions(dw::BoardScreen::clients, J("{}"), forbidden, {}, {}, kToday)) ==
              QStringList{"office-archive"});
}

TEST_F(DetailRules, TheOutcomeBlockOfASession) {
  struct Case {
    const char* session;
    QSet<QString> arrived;
    dw::OutcomeBlock block;
  };
  // A recorded outcome lifts the wait for the day, so the second row reaches the special block. A
  // renewal nature is decided like a court session. The expert report needs the latest session: a
  // boolean false for is_latest rules it out, but a missing value or the text "false" does not. A
  // decision leaves the report block in place, whereas an outcome, or the id being in the arrived
  // set, ends it.
  const Case cases[] = {
      {R"({"id": 1, "session_date": "2026-12-14"})", {}, dw::OutcomeBlock::notDue},
      {R"({"id": 1, "session_date": "2026-12-14", "outcome": "x", "session_nature": "جلسة تسوية"})", {},
       dw::OutcomeBlock::special},
      {R"({"id": 1, "session_nature": "جلسة خبراء"})", {}, dw::OutcomeBlock::special},
      {R"({"id": 1, "session_nature": "جلسة تجديد"})", {}, dw::OutcomeBlock::decision},
      {R"({"id": 1, "expert_report_status": "awaiting"})", {}, dw::OutcomeBlock::expertReport},
      {R"({"id": 1, "expert_report_status": "arrived", "is_latest": true})", {}, dw::OutcomeBlock::expertReport},
      {R"({"id": 1, "expert_report_status": "awaiting", "is_latest": false})", {}, dw::OutcomeBlock::decision},
      {R"({"id": 1, "expert_report_status": "awaiting", "is_latest": "false"})", {}, dw::OutcomeBlock::expertReport},
      {R"({"id": 1, "expert_report_status": "awaiting"})", {"1"}, dw::OutcomeBlock::decision},
      {R"({"id": 1, "expert_report_status": "awaiting", "decision": "x"})", {}, dw::OutcomeBlock::expertReport},
      {R"({"id": 1, "expert_report_status": "awaiting", "outcome": "x"})", {}, dw::OutcomeBlock::decision},
  };
  for (const Case& c : cases) EXPECT_EQ(dw::outcomeBlockFor(J(c.session), kToday, c.arrived), c.block) << c.session;
  // Day and month are written without leading zeros, day first.
  EXPECT_EQ(dw::notDueText(J(R"({"session_date": "2027-03-05"})")),
            u(u"تسجيل ما تم في الجلسة بيبقى متاح يوم الجلسة (5/3/2027) وبعده."));
  // The agenda is null, so the title supplies session_title. The id gets the prefix "expert-",
  // which keeps it apart from a court session numbered 9, while expert_id keeps the bare number.
  // The case id comes from the case row. The nature says expert session although the type says
  // settlement.
  const Json row = dw::sessionRowOf(J(R"({"id": 4})"), J(R"({"id": 9, "agenda": null, "title": "معاينة",
      "date": "2026-12-01", "time": "10:00", "type": "جلسة تسوية"})"), true);
  EXPECT_EQ(row["id"], "expert-9");
  EXPECT_EQ(row["expert_id"], 9);
  EXPECT_EQ(row["case_id"], 4);
  EXPECT_EQ(row["session_title"], "معاينة");
  EXPECT_EQ(row["session_nature"], "جلسة خبراء");
  EXPECT_EQ(row["is_latest"], true);
}

TEST_F(DetailRules, NumbersAreIsolatedFromTheArabicAroundThem) {
  // U+2068 opens a first-strong isolate and U+2069 closes it. In right-to-left text they keep the
  // parts of a date or a signed number from being reordered.
  const QChar fsi(0x2068), pdi(0x2069);
  EXPECT_EQ(dw::isolateNumbers(u(u"الجلسة الأخيرة: 2026-12-07")), u(u"الجلسة الأخيرة: ") + fsi + "2026-12-07" + pdi);
  // The minus sign, the comma and the slashes belong to the number and must lie inside the
  // isolate; the currency letter stays outside.
  EXPECT_EQ(dw::isolateNumbers(u(u"-1,234 ج و 5/3/2026")),
            fsi + QStringLiteral("-1,234") + pdi + u(u" ج و ") + fsi + "5/3/2026" + pdi);
  EXPECT_EQ(dw::isolateNumbers(u(u"بلا أرقام")), u(u"بلا أرقام"));
}

// --- Client tabs -----------------------------------------------------------------------------------

TEST_F(DetailRules, ClientRelationsAndTabCounts) {
  // A list holding something other than maps, a missing key and an unknown tab title all give no
  // relation.
  EXPECT_FALSE(dw::clientRelation(J(R"({"cases": [1, 2]})"), u(u"القضايا")));
  EXPECT_FALSE(dw::clientRelation(J(R"({})"), u(u"القضايا")));
  EXPECT_FALSE(dw::clientRelation(J(R"({"cases": []})"), u(u"غير معروف")));
  // An empty list is a relation with no rows, which is different from having no relation at all.
  EXPECT_EQ(dw::clientRelation(J(R"({"poa": []})"), u(u"التوكيلات"))->size(), 0);
  // The next key is tried when one holds something else than maps.
  EXPECT_EQ(dw::clientRelation(J(R"({"administrative_orders": [1], "tasks": [{"id": 1}]})"), u(u"الأعمال الإدارية"))->size(),
            1);
  // Opening is refused by false or 0, while a missing can_open, "1" and "true" allow it. So cases
  // 1, 3 and 5 remain, which gives the three below.
  const Json client = J(R"({"totalCases": "7", "cases": [{"id": 1}, {"id": 2, "can_open": false},
      {"id": 3, "can_open": "1"}, {"id": 4, "can_open": 0}, {"id": 5, "can_open": "true"}],
      "documents": [{"id": 1}, {"id": 2}]})");
  EXPECT_EQ(dw::clientRelation(client, u(u"القضايا"))->size(), 3);
  // The stated total wins over the three rows that can be opened, and it may be given as text. A
  // negative total is ignored in favour of the list, and an unreadable one without a list leaves
  // the count unknown.
  EXPECT_EQ(dw::clientTabCount(client, u(u"القضايا")), 7);
  EXPECT_EQ(dw::clientTabCount(J(R"({"totalCases": -1, "cases": [{"id": 1}]})"), u(u"القضايا")), 1);
  EXPECT_EQ(dw::clientTabCount(J(R"({"totalCases": "abc"})"), u(u"القضايا")), std::nullopt);
  EXPECT_EQ(dw::clientTabCount(client, u(u"المستندات")), 2);
  EXPECT_EQ(dw::clientTabCount(client, u(u"المحضرين")), std::nullopt);
}

// --- Board operations of the detail side -----------------------------------------------------------

dw::OfficeRecordsModel openedOn(QStringView screen, const char* rows, std::optional<QString> filter = std::nullopt) {
  // Builds a board with the filter as its starting setting and the rows set after opening, the way
  // a deep link meets data that arrives later.
  dw::OfficeRecordsModel::Settings settings;
  settings.spec = *dw::screenById(screen);
  settings.initialFilter = std::move(filter);
  // The clock is handed in, so the filters that compare with today see the fixed day at ten
  // o'clock and not the real one.
  dw::OfficeRecordsModel model(settings, [] { return QDateTime(kToday, QTime(10, 0)); });
  model.openOn(nullptr);
  auto list = std::make_shared<QList<Json>>(rowsOf(rows));
  model.setRows(list);
  return model;
}

// "none" means nothing is selected and "?" means a selected row without an id, so the two failures
// can be told apart.
QString selectedIdOf(const dw::OfficeRecordsModel& model) {
  const Json* row = model.selectedRow();
  return row ? dw::rowId(*row).value_or("?") : QStringLiteral("none");
}

TEST_F(DetailRules, OpeningAnotherDegreeWidensTheCaseFilters) {
  // B names A as its parent, so A is an earlier degree, and it is completed as well. The search
  // for "C" hides it a third way. Opening it must widen every one of these, or the selected case
  // would be missing from its own list.
  auto model = openedOn(u"cases", R"([{"id": "A", "status": "مكتملة", "lawyer": "مدني"},
      {"id": "B", "parent_degree_id": "A", "lawyer": "مدني"}, {"id": "C", "lawyer": "أسرة"}])");
  model.setSearch("C");
  model.openCase(J(R"({"id": "A"})"));
  EXPECT_EQ(selectedIdOf(model), "A");
  EXPECT_TRUE(model.state().showEarlier);
  EXPECT_EQ(model.state().caseStatus, "all");
  EXPECT_EQ(model.state().search, QString());
  // Opening a case returns to the first tab, since the tabs of another degree may differ.
  EXPECT_EQ(model.state().tabIndex, 0);
  // A degree nobody appealed leaves the switch as it was.
  auto other = openedOn(u"cases", R"([{"id": "A"}, {"id": "B"}])");
  other.openCase(J(R"({"id": "B"})"));
  EXPECT_FALSE(other.state().showEarlier);
  EXPECT_EQ(selectedIdOf(other), "B");
}

TEST_F(DetailRules, SelectingARecordWidensEveryFilterOnlyWhenItIsHidden) {
  // Session 2 is decided and dated in the past, so both the today chip and the search for "zz"
  // keep it out of the list before it is selected.
  auto model = openedOn(u"sessions", R"([{"id": 1, "case_id": 9, "session_date": "2026-12-20"},
      {"id": 2, "case_id": 9, "session_date": "2026-12-01", "outcome": "حكم"}])");
  model.chooseChip("session-filter", "today");
  model.setSearch("zz");
  model.selectRecord(J(R"({"id": 2})"));
  EXPECT_EQ(selectedIdOf(model), "2");
  EXPECT_EQ(model.state().sessionFilter, "everything");
  EXPECT_EQ(model.state().search, QString());
  model.selectRecord(J(R"({"id": 77})"));  // not loaded: the selection stays
  EXPECT_EQ(selectedIdOf(model), "2");
  // A second toggle with the same key closes the outcome block again.
  model.toggleOutcome("session-1");
  EXPECT_EQ(model.state().openOutcomeFor, QStringLiteral("session-1"));
  model.toggleOutcome("session-1");
  EXPECT_FALSE(model.state().openOutcomeFor);
}

TEST_F(DetailRules, TheBoardsIndexFindsTheSameChainsAndSessionsAsAWalk) {
  // The rows are built to strain the index: the id A appears twice and its second row closes a
  // loop through D, E is its own parent, the last row has no id, and the case id is given both as
  // a number and as text. The index has to settle these just as the plain walk does.
  const char* rows = R"([{"id": "A", "case_id": 1}, {"id": "B", "parent_degree_id": "A", "previous_id": "A", "case_id": 1},
      {"id": "C", "parent_degree_id": "B", "caseId": "1"}, {"id": "D", "parent_degree_id": "B", "previous_id": "B"},
      {"id": "A", "parent_degree_id": "D"}, {"id": "E", "parent_degree_id": "E"}, {"parent_degree_id": "E"}])";
  auto model = openedOn(u"cases", rows);
  // Chains may refer to the loaded rows, so the model must outlive this reference and its rows
  // must not be replaced during the loop.
  const QList<Json>& loaded = *model.rows();
  for (const Json& row : loaded) {
    // Both ways are asked from every row in turn, so a difference that shows from just one
    // starting point is found too.
    EXPECT_EQ(idsOf(dw::degreeChain(row, model.chainLookup("parent_degree_id"))), idsOf(dw::degreeChain(row, loaded)))
        << row.dump();
    EXPECT_EQ(idsOf(dw::workChain(row, model.chainLookup("previous_id"))), idsOf(dw::workChain(row, loaded)))
        << row.dump();
    // The third argument supplies the board's prepared case rows; the two-argument call searches
    // the list itself. Both must give the same sessions in the same order.
    EXPECT_EQ(idsOf(dw::caseSessions(row, loaded, model.caseRows())), idsOf(dw::caseSessions(row, loaded))) << row.dump();
  }
}

TEST_F(DetailRules, ARequestedTabWaitsForTheSessionsOfTheDetails) {
  // The filter text names a record and a tab. The tab word is kept in the state until the details
  // can answer it.
  auto model = openedOn(u"cases", R"([{"id": 7, "case_title": "x"}])", QStringLiteral("record:7@tab:tasks"));
  EXPECT_EQ(model.state().requestedTab, QStringLiteral("tasks"));
  const Json row = J(R"({"id": 7})");
  // The list row has no sessions yet, so the request is not applied and the word must survive for
  // the next attempt. Dropping it here would lose the deep link while the details are still
  // loading.
  EXPECT_FALSE(model.applyRequestedTab(dw::tabsFor(dw::BoardScreen::cases, row, {}), row));
  EXPECT_TRUE(model.state().requestedTab);
  const Json detail = J(R"({"id": 7, "sessions": [], "tasks": []})");
  const auto tabs = dw::tabsFor(dw::BoardScreen::cases, detail, {});
  // With sessions present, even as an empty list, the details count as arrived. The tab is chosen
  // and the word cleared, so a later refresh does not pull the user back to it.
  EXPECT_TRUE(model.applyRequestedTab(tabs, detail));
  EXPECT_EQ(tabs[model.state().tabIndex].title, u(u"الأعمال الإدارية"));
  EXPECT_FALSE(model.state().requestedTab);
  // An unknown word on details that arrived is dropped, and the tab stays.
  auto dropped = openedOn(u"cases", R"([{"id": 7}])", QStringLiteral("record:7@tab:nothing"));
  // True means the request is settled, not that a tab was found.
  EXPECT_TRUE(dropped.applyRequestedTab(tabs, detail));
  EXPECT_EQ(dropped.state().tabIndex, 0);
  EXPECT_FALSE(dropped.state().requestedTab);
}

}  // namespace detail_rules_test
