/*
 * Turns one seeded office into finished HTTP answers and picks among them by request. The
 * constructor fills three maps: lists by path, then days by date, then months by path, the months
 * being summed from the days. The days are grouped from the same sessions, works and reports that
 * the lists carry, so a date's agenda agrees with them. answer() tries the maps in that order for
 * a GET request and passes whatever they lack to seededOfficeAnswer. Nothing changes the maps
 * after construction.
 */
#pragma once
// The server of a large office (seeded::office): its cases, sessions, works, reports, clients,
// opponents, employees, notifications, expert sessions, reminders and the owner's activity log
// behind their list endpoints, each date's agenda made of that date's sessions, works and reports,
// the months' counts, and the small seeded office's answers for every other request. Every answer
// is printed once, up front, so that serving costs the server no more than writing bytes.

#include <QDate>
#include <QHash>
#include <QMap>
#include <QRandomGenerator>
#include <QRegularExpression>

#include "tests/app/seeded_office.h"
#include "tests/support/test_server.h"
#include "tests/tools/seeded_records.h"

namespace corvel::testing {

class LargeOfficeAnswers {
 public:
  // The count sets the size and also seeds the random names below, so equal counts give equal
  // staff. The loops index office.cases from 0 to caseCount - 1, so the office must hold at least
  // that many cases. The date only goes to the seeded office; rows made here carry fixed dates.
  LargeOfficeAnswers(int caseCount, const QDate& today) {
    using seeded_office::listAnswer;
    const seeded::Office office = seeded::office(caseCount, today);
    // Keys leave out the /api prefix, because answer() cuts it off before looking a path up.
    lists_.insert(QStringLiteral("/cases"), CannedAnswer::json(200, listAnswer(office.cases)));
    lists_.insert(QStringLiteral("/sessions"), CannedAnswer::json(200, listAnswer(office.sessions)));
    lists_.insert(QStringLiteral("/administrative-orders"), CannedAnswer::json(200, listAnswer(office.works)));
    lists_.insert(QStringLiteral("/court_officer_reports"), CannedAnswer::json(200, listAnswer(office.reports)));
    lists_.insert(QStringLiteral("/clients"), CannedAnswer::json(200, listAnswer(office.clients)));
    // One opponent for every case, under the ids the cases name.
    Json opponents = Json::array();
    // The case's id is text and becomes a number here, so opponent 7 belongs to case "7". An id
    // that does not begin with a number would make stoll throw.
    for (const Json& row : office.cases)
      opponents.push_back(Json{{"id", std::stoll(row["id"].get<std::string>())},
                               {"name", row["opponent"]},
                               {"title", row["opponent_subject"]}});
    lists_.insert(QStringLiteral("/opponents"), CannedAnswer::json(200, listAnswer(opponents)));
    // As many staff and notifications as cases, each list well over the size decoded on a worker.
    QRandomGenerator random(caseCount);
    Json employees = Json::array();
    Json notifications = Json::array();
    // Ids count from 1 and rows from 0, hence id - 1 for the case a notification is about.
    for (int id = 1; id <= caseCount; ++id) {
      const Json& about = office.cases[std::size_t(id - 1)];
      // Every third employee has no user: id 3 gets null, id 4 gets 1004. Adding to 1000000 keeps
      // the tail at seven digits, so id 5 has the phone 01001000005. The name is drawn before the
      // department from the shared generator; another draw here would change the names of the
      // experts and performers made later.
      employees.push_back(Json{{"id", id},
                               {"user_id", id % 3 == 0 ? Json(nullptr) : Json(1000 + id)},
                               {"name", seeded::personName(random)},
                               {"phone", "0100" + std::to_string(1000000 + id)},
                               {"nationalId", "2990101" + std::to_string(1000000 + id)},
                               {"updated_at", "2026-01-01T09:00:00"},
                               {"user_type", id % 2 == 0 ? "LawyerEmployee" : "AdminEmployee"},
                               {"department", seeded::pick(random, {"القضايا المدنية", "الأحوال الشخصية", "الحسابات"})},
                               {"syndicate", "نقابة القاهرة"}});
      // Every fourth one is read, starting with id 4. The parameters carry the case's own id, so
      // the notification refers to a case that is in the list.
      notifications.push_back(Json{{"id", id},
                                   {"title", "جلسة قادمة في " + about["case_title"].get<std::string>()},
                                   {"body", "موعد الجلسة أمام " + about["court"].get<std::string>() + " الدائرة " +
                                                about["chamber"].get<std::string>()},
                                   {"data", Json{{"action", "case"}, {"parameters", Json{{"id", about["id"]}}}}},
                                   {"is_sent", 1},
                                   {"is_read", id % 4 == 0 ? 1 : 0},
                                   {"created_at", "2026-12-13T09:00:00Z"},
                                   {"updated_at", "2026-12-13T09:00:00Z"}});
    }
    lists_.insert(QStringLiteral("/employees"), CannedAnswer::json(200, listAnswer(employees)));
    // The same staff rows serve both paths.
    lists_.insert(QStringLiteral("/employees_for_tasks"), CannedAnswer::json(200, listAnswer(employees)));
    lists_.insert(QStringLiteral("/notifications"), CannedAnswer::json(200, listAnswer(notifications)));
    // An expert session and a reminder for every case.
    Json experts = Json::array();
    Json reminders = Json::array();
    // One id runs both lists but is written in two forms: for case 1 the expert session is "1" and
    // the reminder "r-1".
    for (int id = 1; id <= caseCount; ++id) {
      const Json& about = office.cases[std::size_t(id - 1)];
      experts.push_back(Json{{"id", std::to_string(id)}, {"date", "2026-12-20"}, {"time", "10:00"},
                             {"Mission", "معاينة العين محل النزاع وبيان حالتها"}, {"Requirements", "عقد الإيجار الأصلي"},
                             {"title", "معاينة " + about["case_title"].get<std::string>()}, {"outcome", ""}, {"notes", ""},
                             {"case_id", about["id"]}, {"expert_name", "الخبير " + seeded::personName(random)},
                             {"expert_place", "مكتب خبراء وزارة العدل بالقاهرة"}, {"case_title", about["case_title"]}});
      reminders.push_back(Json{{"id", "r-" + std::to_string(id)}, {"title", "تذكير " + about["case_title"].get<std::string>()},
                               {"description", "تحضير المذكرة والمستندات قبل الجلسة"}, {"deadline", "2026-12-20T10:00:00"},
                               {"startDate", nullptr}, {"location", "المكتب"}, {"requirements", nullptr}, {"status", "pending"},
                               {"progress", 0}, {"createdAt", "2026-12-01T10:00:00"}, {"updatedAt", "2026-12-01T10:00:00"},
                               {"notificationsEnabled", true}, {"reminderTimes", Json::array()}});
    }
    lists_.insert(QStringLiteral("/expert-sessions"), CannedAnswer::json(200, listAnswer(experts)));
    // The owner's activity log: two entries for every case, on a single page.
    Json activity = Json::array();
    // Ids come in pairs so that none repeats: case 1 gives 2 for create and 3 for update, case 2
    // gives 4 and 5. The first letter of the action selects both the id and the Arabic wording, so
    // a third action would need its own rule.
    for (int id = 1; id <= caseCount; ++id) {
      const Json& about = office.cases[std::size_t(id - 1)];
      for (const char* action : {"create", "update"})
        activity.push_back(Json{{"id", 2 * id + (action[0] == 'u' ? 1 : 0)},
                                {"description", std::string(action[0] == 'c' ? "إضافة قضية " : "تعديل بيانات قضية ") +
                                                    about["case_title"].get<std::string>()},
                                {"action_type", action}, {"entity_type", "case"}, {"entity_id", about["id"]},
                                {"performer_name", seeded::personName(random)}, {"created_at", "2026-12-13T09:00:00Z"}});
    }
    // The rows sit one level deeper here, beside last_page, so this answer is built by hand
    // instead of through listAnswer. A last_page of 1 matches the single page.
    lists_.insert(QStringLiteral("/owner/activity-logs"),
                  CannedAnswer::json(200, Json{{"status", true}, {"data", Json{{"data", activity}, {"last_page", 1}}}}));
    lists_.insert(QStringLiteral("/reminders"), CannedAnswer::json(200, listAnswer(reminders)));

    // Sorted by the date text, which for ISO dates is also the order of time, so each month below
    // lists its days in order.
    QMap<std::string, Json> days;
    // Finds the day of a date, and on first use creates it with all four arrays, so that later
    // code can append and take sizes without checking. A date that is not text falls under an
    // empty key, which the day pattern in answer() cannot match.
    auto dayOf = [&days](const Json& date) -> Json& {
      Json& day = days[date.is_string() ? date.get<std::string>() : std::string()];
      if (day.is_null())
        day = Json{{"session", Json::array()}, {"administrative_orders", Json::array()},
                   {"court_officer_reports", Json::array()}, {"reminders", Json::array()}};
      return day;
    };
    for (const Json& session : office.sessions) {
      // Works on a copy, so the added client_name appears in the agenda and the row in the office
      // stays as it was.
      Json entry = session;
      entry["client_name"] = session["client"];
      dayOf(session["session_date"])["session"].push_back(std::move(entry));
    }
    // Works are filed under their work date and reports, below, under their delivery date.
    for (const Json& work : office.works) dayOf(work["work_date"])["administrative_orders"].push_back(work);
    for (const Json& report : office.reports) dayOf(report["delivery_date"])["court_officer_reports"].push_back(report);
    QMap<QString, Json> months;
    for (auto it = days.begin(); it != days.end(); ++it) {
      const QString date = QString::fromStdString(it.key());
      Json& day = it.value();
      // Reminders are not counted, and their array stays empty as nothing here fills it. Three
      // sessions, two works and one report give 6.
      const std::size_t total = day["session"].size() + day["administrative_orders"].size() +
                                day["court_officer_reports"].size();
      // Must come before the insert below, which prints the day as it stands at that moment.
      day["date"] = it.key();
      days_.insert(date, CannedAnswer::json(200, listAnswer(Json::array({day}))));
      const QDate parsed = QDate::fromString(date, Qt::ISODate);
      // The month is written without a leading zero: 2026-01-05 goes under /home/2026/1. A request
      // for /home/2026/01 would miss this key.
      Json& month = months[QStringLiteral("/home/%1/%2").arg(parsed.year()).arg(parsed.month())];
      if (month.is_null()) month = Json::array();
      month.push_back(Json{{"date", it.key()}, {"total_count", total}});
    }
    // Runs after all days are gathered, since a month is printed whole. A month without events
    // gets no key and is left to the fallback in answer().
    for (auto it = months.begin(); it != months.end(); ++it)
      months_.insert(it.key(), CannedAnswer::json(200, listAnswer(Json{{"statistics", it.value()}})));
  }

  // Safe to call from any thread: the answers are only read.
  CannedAnswer answer(const RecordedRequest& request) const {
    if (request.method == QLatin1String("GET")) {
      // Cuts four characters without comparing them: /api/cases becomes /cases.
      const QString path = request.path.mid(QStringLiteral("/api").size());
      if (const auto found = lists_.constFind(path); found != lists_.constEnd()) return *found;
      // Static, so the pattern is compiled once and not on each request. The captured date is the
      // key into days_.
      static const QRegularExpression day(QStringLiteral("^/events-by-date/(\\d{4}-\\d{2}-\\d{2})$"));
      if (const auto match = day.match(path); match.hasMatch()) {
        // A date without events is not an error here: the search goes on and ends at the small
        // office's answer.
        if (const auto found = days_.constFind(match.captured(1)); found != days_.constEnd()) return *found;
      }
      if (const auto found = months_.constFind(path); found != months_.constEnd()) return *found;
    }
    return seededOfficeAnswer(request);
  }

  // Bytes of the list answer behind the path ("/cases"); 0 when there is none.
  qsizetype listBytes(const QString& path) const { return lists_.value(path).body.size(); }

 private:
  // By path without /api, such as /cases.
  QHash<QString, CannedAnswer> lists_;
  // By ISO date alone, such as 2026-12-20, not by the whole path.
  QHash<QString, CannedAnswer> days_;
  // By path, such as /home/2026/12.
  QHash<QString, CannedAnswer> months_;
};

}  // namespace corvel::testing
