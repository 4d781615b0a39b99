/*
 * Answers a recorded request from fixed JSON, so that a whole application can run against a server
 * with known content. The request goes down a chain in which the first match wins: writes, the
 * day's agenda, the month's counts, a table of whole paths, the laws, and last an empty list. Rows
 * are parsed on first use into function-local statics and lent out as const references, and the
 * answer's envelope is built anew for the request. The rows refer to one another by id, so an id
 * changed in one list has to be changed in the others and in the agenda too.
 */
#pragma once
// A small office as its server answers it: clients, cases, sessions, works, reports, opponents,
// employees, notifications, the activity log, the judicial lists, the day agenda, the month, news
// and the library behind their read endpoints, and an empty success for every other read and for
// every write, so that each screen has something to lay out and none waits for an answer.

#include <QRegularExpression>
#include <QStringList>

#include "corvel/core/utils/json_kit.h"
#include "tests/support/test_server.h"

namespace corvel::testing {

namespace seeded_office {

// The result is unwrapped without a check, so the text has to be valid JSON; a typing error in a
// row shows up when that list is first asked for, not at compile time.
inline Json parsedJson(const char* text) { return json::parse(std::string_view(text)).value(); }

// Names the office's rows carry, to look for on screen.
inline const QStringList& names() {
  // Each entry has to occur in some row below, in full or as the beginning of a longer text: the
  // last one is just the start of a news title. Rewording a row means rewording its entry here.
  static const QStringList list{QStringLiteral("سارة محمود عبد الله"), QStringLiteral("أحمد علي حسن"),
                                QStringLiteral("شركة النيل للتجارة"),   QStringLiteral("نزاع إيجار شقة المعادي"),
                                QStringLiteral("كريم فؤاد"),            QStringLiteral("محمود سامي"),
                                QStringLiteral("تجديد توكيل عام رسمي"), QStringLiteral("إنذار على يد محضر"),
                                QStringLiteral("جلسة غدًا"),            QStringLiteral("القانون المدني المصري"),
                                QStringLiteral("المستشار محمد عبد الحميد"), QStringLiteral("تعديلات جديدة على قانون")};
  return list;
}

// Sets both success flags, status and success. The rows go under data whatever their shape: an
// array for lists, an object for writes and the month, and for activity() a page whose own data
// holds the rows, which then sit at data.data.
inline Json listAnswer(const Json& rows) {
  Json answer = Json::object();
  answer["status"] = true;
  answer["success"] = true;
  answer["data"] = rows;
  return answer;
}

// The day's agenda for the key the path asks about.
inline Json dayAnswer(const QString& key) {
  // The same entries come back for whichever day is asked. Their ids are those of the full lists:
  // session 7, case 4, work 5 and report 8. The reminders group is present but empty.
  Json day = parsedJson(R"({
      "session": [{"id": 7, "session_title": "جلسة مرافعة في دعوى الإيجار", "case_id": 4,
                   "case_title": "نزاع إيجار شقة المعادي", "court": "محكمة جنوب القاهرة الابتدائية",
                   "session_time": "10:30", "client_name": "سارة محمود عبد الله"}],
      "administrative_orders": [{"id": 5, "administrative_work_name": "تجديد توكيل عام رسمي",
                                 "client_name": "سارة محمود عبد الله", "execution_place": "الشهر العقاري بالدقي"}],
      "court_officer_reports": [{"id": 8, "notice_type": "إنذار على يد محضر", "notice_number": "12",
                                 "client_name": "شركة النيل للتجارة"}],
      "reminders": []})");
  // The day repeats the key it was asked for, and is then wrapped as the one element of an array,
  // since the answer is a list of days.
  day["date"] = json::toStd(key);
  return listAnswer(Json::array({day}));
}

// The third client lacks the national id and the case counts, so a screen also meets a row with
// fields left out.
inline const Json& clients() {
  // Parsed once, on the first call, and alive until the program ends; that is why
  // seededOfficeAnswer may keep the address of this object in its table.
  static const Json rows = parsedJson(R"([
      {"id": 7, "name": "سارة محمود عبد الله", "phone": "01001234567", "national_id": "29001011234567",
       "total_cases": 2, "active_cases": 1},
      {"id": 9, "name": "أحمد علي حسن", "phone": "01112223334", "total_cases": 1, "active_cases": 1},
      {"id": 11, "name": "منى إبراهيم", "phone": "01223334445"}])");
  return rows;
}

// Id 20 is the client of case 6 and of report 8. The name stands under company_name here, where
// clients() has name.
inline const Json& companies() {
  static const Json rows = parsedJson(R"([{"id": 20, "company_name": "شركة النيل للتجارة والتوريدات",
                                           "unified_number": "123456"}])");
  return rows;
}

// The number and the chamber stand under case_namber and champer here, but under case_number and
// chamber in sessions(), so a row can't be copied from one list to the other as it is. Case 6 has
// no opponents, chamber or dates.
inline const Json& cases() {
  static const Json rows = parsedJson(R"([
      {"id": 4, "case_title": "نزاع إيجار شقة المعادي", "lawyer": "مدني", "court_degree_type": "أول درجة",
       "case_namber": "1234", "year": "2026", "court": "محكمة جنوب القاهرة الابتدائية", "champer": "الدائرة 12 مدني",
       "status": "نشطة", "next_date": "2026-12-20", "prev_date": "2026-11-20",
       "clients": [{"id": 7, "name": "سارة محمود عبد الله", "type": "فرد"}],
       "opponents": [{"id": 3, "name": "كريم فؤاد"}]},
      {"id": 6, "case_title": "دعوى صحة توقيع عقد بيع", "lawyer": "مدني", "court_degree_type": "استئناف",
       "case_namber": "88", "year": "2025", "court": "محكمة استئناف القاهرة", "status": "نشطة",
       "clients": [{"id": 20, "name": "شركة النيل للتجارة والتوريدات", "type": "شركة"}]}])");
  return rows;
}

// Session 7 carries requirements and no outcome, session 8 an outcome and no requirements, which
// covers a session still to be held and one already decided. The dates are fixed and don't follow
// the current day.
inline const Json& sessions() {
  static const Json rows = parsedJson(R"([
      {"id": 7, "session_title": "جلسة مرافعة", "session_nature": "جلسة عادية", "session_date": "2026-12-14",
       "session_time": "10:30", "case_id": 4, "case_title": "نزاع إيجار شقة المعادي", "case_number": "1234",
       "court": "محكمة جنوب القاهرة الابتدائية", "chamber": "الدائرة 12 مدني", "client": "سارة محمود عبد الله",
       "opponent": "كريم فؤاد", "requirements": "تقديم حافظة مستندات وإعلان الخصم"},
      {"id": 8, "session_title": "جلسة حكم", "session_date": "2026-11-20", "case_id": 6,
       "case_title": "دعوى صحة توقيع عقد بيع", "outcome": "التأجيل لجلسة 20 ديسمبر للاطلاع"}])");
  return rows;
}

// Belongs to client 7 and case 4, and falls on the same date as session 7.
inline const Json& works() {
  static const Json rows = parsedJson(R"([
      {"id": 5, "administrative_work_name": "تجديد توكيل عام رسمي", "client_id": 7, "client_name": "سارة محمود عبد الله",
       "work_date": "2026-12-14", "work_type": "procedural", "requirements": "صورة البطاقة وأصل التوكيل القديم",
       "execution_place": "الشهر العقاري بالدقي", "case_id": 4, "case_title": "نزاع إيجار شقة المعادي"}])");
  return rows;
}

// The two dates differ, 2026-12-01 for delivery and 2026-12-14 for receiving, so a screen that
// swaps them can be told apart.
inline const Json& reports() {
  static const Json rows = parsedJson(R"([
      {"id": 8, "notice_type": "إنذار على يد محضر", "notice_number": "12", "court_department": "محكمة الجيزة",
       "officer_pen": "قلم محضري الدقي", "delivery_date": "2026-12-01", "receiving_date": "2026-12-14",
       "client_id": 20, "client_name": "شركة النيل للتجارة والتوريدات"}])");
  return rows;
}

// Opponent 3 is the one named in case 4. Opponent 4 shares its number with that case: ids are
// unique within a list, not across lists.
inline const Json& opponents() {
  static const Json rows = parsedJson(R"([
      {"id": 3, "name": "كريم فؤاد", "title": "مدعى عليه", "national_id": "28505051234567", "job": "تاجر"},
      {"id": 4, "name": "النيابة العامة", "title": "سلطة اتهام"}])");
  return rows;
}

// The employee's id and user_id differ, 31 against 131, so code that takes one for the other finds
// no match.
inline const Json& employees() {
  static const Json rows = parsedJson(R"([
      {"id": 31, "user_id": 131, "name": "محمود سامي", "phone": "01005556667", "national_id": "29102021234567",
       "user_type": "LawyerEmployee", "department": "القضايا المدنية", "syndicate": "نقابة القاهرة"},
      {"id": 32, "user_id": 132, "name": "هبة عادل", "phone": "01006667778", "user_type": "AdminEmployee"}])");
  return rows;
}

// The read mark is the number 0, not a JSON false.
inline const Json& notifications() {
  static const Json rows = parsedJson(R"([
      {"id": 1, "title": "جلسة غدًا", "body": "جلسة مرافعة في دعوى الإيجار أمام الدائرة 12 مدني",
       "created_at": "2026-12-13T09:00:00Z", "is_read": 0}])");
  return rows;
}

// A page object rather than a bare array. The current page equals the last one, which tells a
// reader that there is nothing further to fetch.
inline const Json& activity() {
  static const Json page = parsedJson(R"({"data": [
      {"id": 1, "description": "أضاف قضية نزاع إيجار شقة المعادي", "action_type": "create", "entity_type": "case",
       "entity_id": 4, "performer_name": "أحمد سالم", "created_at": "2026-12-13T09:00:00Z"}],
      "current_page": 1, "last_page": 1})");
  return page;
}

inline const Json& distributions() {
  static const Json rows = parsedJson(R"([
      {"id": 1, "court_name": "محكمة جنوب القاهرة الابتدائية", "court_number": "12", "court_type": "مدني",
       "court_degree": "ابتدائي", "meeting_days": "السبت والثلاثاء", "judge_name": "المستشار محمد عبد الحميد"}])");
  return rows;
}

inline const Json& agendas() {
  static const Json rows = parsedJson(R"([
      {"id": 1, "name": "أجندة محكمة جنوب القاهرة لشهر ديسمبر", "type": "أجندة", "link": "https://example.com/a.pdf",
       "created_at": "2026-12-01"}])");
  return rows;
}

// The second item has no summary.
inline const Json& news() {
  static const Json rows = parsedJson(R"([
      {"id": 1, "title": "تعديلات جديدة على قانون الإجراءات الجنائية", "summary": "ملخص الخبر كما نشرته النشرة",
       "category": "تشريعات", "published_at": "2026-12-11"},
      {"id": 2, "title": "حكم جديد لمحكمة النقض في الإيجارات", "category": "أحكام", "published_at": "2026-12-10"}])");
  return rows;
}

}  // namespace seeded_office

// The small office's answer to any request.
inline CannedAnswer seededOfficeAnswer(const RecordedRequest& request) {
  using namespace seeded_office;
  // Any method but GET succeeds without a look at its path or body. Nothing is stored, so a read
  // after a write returns the same rows as before.
  if (request.method != QLatin1String("GET")) return CannedAnswer::json(200, listAnswer(Json::object()));
  // Drops the first four characters without comparing them, so the paths below are written without
  // the prefix: /api/cases becomes /cases.
  const QString path = request.path.mid(QStringLiteral("/api").size());
  // Anchored at both ends, so a longer path doesn't match. It checks digits and dashes, not
  // whether the date exists.
  static const QRegularExpression day(QStringLiteral("^/events-by-date/(\\d{4}-\\d{2}-\\d{2})$"));
  if (const auto match = day.match(path); match.hasMatch()) return CannedAnswer::json(200, dayAnswer(match.captured(1)));
  if (path.startsWith(QLatin1String("/home/"))) {
    const QStringList parts = path.split(u'/');
    // Splitting /home/2026/3 gives an empty part, home, 2026 and 3, so parts 2 and 3 are year and
    // month, and the padded prefix is 2026-03-. A missing month reads as 0 and gives 00.
    const QString first = QStringLiteral("%1-%2-").arg(parts.value(2)).arg(parts.value(3).toInt(), 2, 10, QLatin1Char('0'));
    Json statistics = Json::array();
    // Days that exist in every month, so the dates are valid for any month asked.
    for (int d : {3, 14, 20}) {
      Json item = Json::object();
      item["date"] = json::toStd(first + QStringLiteral("%1").arg(d, 2, 10, QLatin1Char('0')));
      // Gives three different counts: 4 for day 3, 5 for day 14 and 1 for day 20.
      item["total_count"] = d % 5 + 1;
      statistics.push_back(item);
    }
    Json data = Json::object();
    data["statistics"] = statistics;
    return CannedAnswer::json(200, listAnswer(data));
  }
  // Matches the whole path, and the query plays no part, so a filtered or paged read gets the full
  // list. Both employee paths share one list.
  const QHash<QString, const Json*> lists{{QStringLiteral("/clients"), &clients()},
                                          {QStringLiteral("/getCompanyList"), &companies()},
                                          {QStringLiteral("/cases"), &cases()},
                                          {QStringLiteral("/sessions"), &sessions()},
                                          {QStringLiteral("/administrative-orders"), &works()},
                                          {QStringLiteral("/court_officer_reports"), &reports()},
                                          {QStringLiteral("/opponents"), &opponents()},
                                          {QStringLiteral("/employees"), &employees()},
                                          {QStringLiteral("/employees_for_tasks"), &employees()},
                                          {QStringLiteral("/notifications"), &notifications()},
                                          {QStringLiteral("/owner/activity-logs"), &activity()},
                                          {QStringLiteral("/judicial-distributions"), &distributions()},
                                          {QStringLiteral("/judicial-agendas"), &agendas()},
                                          {QStringLiteral("/news"), &news()}};
  // The first star takes the pointer out of the iterator, the second the rows out of the pointer.
  if (const auto found = lists.constFind(path); found != lists.constEnd()) return CannedAnswer::json(200, listAnswer(**found));
  // Kept out of the table because this answer needs a second list beside data, at the top level.
  if (path == QLatin1String("/laws/list")) {
    Json answer = listAnswer(parsedJson(R"([{"id": 1, "name": "القانون المدني المصري"}])"));
    answer["supreme_court_judgments"] = Json::array();
    return CannedAnswer::json(200, answer);
  }
  // Also reached by the path of a single record, such as /cases/4, since the table holds no such
  // paths. A read gets an empty array here, where a write gets an empty object.
  return CannedAnswer::json(200, listAnswer(Json::array()));
}

// Replaces whatever handler the server had. A test with answers of its own can instead set a
// handler that calls seededOfficeAnswer for the rest.
inline void serveSeededOffice(TestServer& server) {
  server.handler = [](const RecordedRequest& request) -> std::optional<CannedAnswer> { return seededOfficeAnswer(request); };
}

}  // namespace corvel::testing
