/*
 * Builds JSON rows by drawing from a QRandomGenerator that is passed along by reference, so each
 * draw moves on the state that later rows depend on. office() seeds one generator and runs every
 * row builder on it: a case row comes first, then the sessions, works and reports that copy their
 * linking fields from that row, and last the clients. Adding, removing or reordering a draw
 * therefore changes whatever is drawn after it. caseDetails() stands apart: it takes a finished
 * case row and seeds its own generator from the row's id. Dates are offsets from the `today` the
 * caller passes, so equal output needs the same day as well as the same seed.
 */
#pragma once
// Realistic office records made from a seed: cases with their 21 row keys and clients, for the
// board's preview tool and its benchmark, and a whole office's lists as its server sends them. The
// same seed always gives the same records.

#include <QDate>
#include <QList>
#include <QRandomGenerator>
#include <QString>
#include <nlohmann/json.hpp>

#include "desktop_workspace/src/contracts/text_rules.h"

namespace corvel::seeded {

using desktop_workspace::Json;

// The upper bound is exclusive, so the index runs from 0 to size - 1; the list must not be empty,
// because the pointer is read without a check. The returned pointer outlives the list, since it
// points to a string literal.
inline const char* pick(QRandomGenerator& random, std::initializer_list<const char*> values) {
  return *(values.begin() + random.bounded(int(values.size())));
}

inline std::string personName(QRandomGenerator& random) {
  // First and last name are drawn in two statements, which fixes the order of the two draws; as
  // operands of one + expression their order would be up to the compiler.
  std::string first = pick(random, {"محمد", "أحمد", "محمود", "مصطفى", "إبراهيم", "علي", "حسن", "منى", "سارة",
                                    "فاطمة", "إيمان", "ياسمين", "خالد", "عمرو", "هالة", "يوسف", "نادية", "طارق",
                                    "آمال", "عادل", "رانيا", "سامح", "وليد", "زينب", "كريم", "Ahmed", "Laila"});
  std::string last = pick(random, {"عبد الرحمن", "السيد", "إسماعيل", "النجار", "الشافعي", "منصور", "عثمان", "فهمي",
                                   "الجمال", "رضوان", "سليمان", "عبد الله", "توفيق", "Hassan"});
  return first + " " + last;
}

inline std::string companyName(QRandomGenerator& random) {
  return std::string("شركة ") + pick(random, {"النيل", "الأمل", "الدلتا", "المستقبل", "الفجر", "الوادي"}) + " " +
         pick(random, {"للمقاولات", "للتجارة", "للاستيراد والتصدير", "للتطوير العقاري", "للصناعات الغذائية"});
}

// Both ends can occur, because the upper bound is exclusive and gets the + 1: a spread of 18 gives
// 37 possible days, from 18 before `today` to 18 after. The spread must not be negative.
inline Json dateText(QRandomGenerator& random, const QDate& today, int spread) {
  return today.addDays(random.bounded(-spread, spread + 1)).toString(Qt::ISODate).toStdString();
}

// A case row in the board's shape: exactly the 21 keys of the cases screen, in their order.
inline Json caseRow(QRandomGenerator& random, int id, const QDate& today) {
  // True makes the client a company and the opponent a person, false the reverse, so a case has
  // exactly one company among its two sides.
  const bool company = random.bounded(2) == 0;
  const int degree = random.bounded(10);
  Json row = Json::object();
  // Ids are text in a case row, while clientRow and the list rows below write their own id as a
  // number. caseDetails relies on the text form.
  row["id"] = std::to_string(id);
  row["case_title"] = std::string(pick(random, {"دعوى تعويض", "دعوى إيجار", "نفقة زوجية", "حضانة", "جنحة شيك",
                                                "صحة توقيع", "فسخ عقد بيع", "طرد للغصب", "إثبات علاقة عمل",
                                                "تظلم من قرار إداري", "قسمة تركة"})) +
                      " - " + personName(random);
  row["case_number"] = std::to_string(random.bounded(1, 9000));
  row["year"] = std::to_string(random.bounded(2018, 2027));
  // Centred 20 days back with a spread of 18, the date falls 38 to 2 days before today, so it is
  // in the past whenever it is set. One row in four has null instead and then makes no date draw.
  row["prev_date"] = random.bounded(4) == 0 ? Json(nullptr) : dateText(random, today.addDays(-20), 18);
  // Unlike prev_date this one is centred on today, so it can lie up to 40 days back as well as
  // ahead; about one in six is null.
  row["next_date"] = random.bounded(6) == 0 ? Json(nullptr) : dateText(random, today, 40);
  row["judge"] = std::string("المستشار ") + personName(random);
  row["chamber"] = std::string(pick(random, {"3", "7 مدني", "12", "دائرة الإيجارات", "1 أسرة"}));
  row["court"] = pick(random, {"محكمة شمال القاهرة", "محكمة جنوب الجيزة", "محكمة الإسكندرية الابتدائية",
                               "محكمة أسرة مدينة نصر", "محكمة استئناف طنطا"});
  row["opponent"] = company ? personName(random) : companyName(random);
  row["client"] = company ? companyName(random) : personName(random);
  row["opponent_subject"] = pick(random, {"مدعى عليه", "مستأنف ضده", "متهم"});
  row["client_subject"] = pick(random, {"مدعي", "مستأنف", "مجني عليه"});
  row["outcome"] = random.bounded(3) == 0 ? Json(pick(random, {"تأجيل للإعلان", "حجز للحكم", "حكم لصالح الموكل",
                                                               "لم يتم الصلح", "إحالة"}))
                                          : Json(nullptr);
  row["client_type"] = company ? "company" : "individual";
  // Gives 1 to 399, the same ids that office() hands out to its client rows. Change this range and
  // that loop together, or cases will point to clients that do not exist.
  row["client_id"] = std::to_string(random.bounded(1, 400));
  row["opponent_id"] = std::to_string(random.bounded(1, 400));
  // Of the ten values of `degree`, 0-4 give first, 5 and 6 appeal, 7 settlement, 8 and 9
  // investigation.
  row["court_degree_type"] = degree < 5 ? "first" : degree < 7 ? "appeal" : degree < 8 ? "settlement" : "investigation";
  // A parent is always an earlier case, as the bound leaves out the row's own id: case 5 can get 1
  // to 4. Case 1 has nothing before it, and the id > 1 test also keeps the empty range (1, 1) from
  // being drawn.
  row["parent_degree_id"] = random.bounded(12) == 0 && id > 1 ? Json(std::to_string(random.bounded(1, id))) : Json(nullptr);
  const int status = random.bounded(20);
  // Out of twenty values, 14 give the first status, 3 the second, 2 the third and 1 the last.
  // caseDetails compares with the first text, so the two must stay equal.
  row["status"] = status < 14 ? "نشطة" : status < 17 ? "مكتملة" : status < 19 ? "معلقة" : "ملغاة";
  row["lawyer"] = pick(random, {"مدني", "أسرة", "جنايات"});
  return row;
}

inline Json clientRow(QRandomGenerator& random, int id) {
  const bool company = random.bounded(4) == 0;
  Json row = Json::object();
  row["id"] = id;
  row["record_type"] = company ? "company" : "individual";
  row["name"] = company ? companyName(random) : personName(random);
  // Nine drawn digits after "01" make eleven in all, and the third digit is 1 or 2.
  row["phone"] = "01" + std::to_string(random.bounded(100000000, 299999999));
  // One digit, eight drawn ones and five fixed ones give a text of 14 digits; a company has null
  // here.
  row["nationalId"] = company ? Json(nullptr) : Json("2" + std::to_string(random.bounded(80000000, 99999999)) + "01234");
  const int total = random.bounded(0, 6);
  row["totalCases"] = total;
  // The + 1 lets all cases be active, and the count cannot exceed the total: with 3 cases it is 0
  // to 3.
  row["activeCases"] = total == 0 ? 0 : random.bounded(0, total + 1);
  // For individuals these keys are absent, not null.
  if (company) {
    row["commercial_registration_number"] = std::to_string(random.bounded(10000, 99999));
    row["tax_card_number"] = std::to_string(random.bounded(100000, 999999));
    row["company_activity"] = pick(random, {"مقاولات عامة", "تجارة جملة", "استيراد وتصدير"});
  }
  return row;
}

// The details a cases page composes for a case: its row with the degrees' sessions, expert
// sessions, parties, works, reports, finance and circuit added, marked live.
inline Json caseDetails(const Json& row, const QDate& today) {
  Json detail = row;
  // Seeding from the id gives a case the same details however many other cases were opened before.
  // The id has to be text holding a number: value() throws on a JSON number, and stoi throws on
  // text without leading digits. A row with no id counts as 1.
  QRandomGenerator random(quint32(std::stoi(row.value("id", std::string("1")))));
  auto day = [&today](int offset) { return today.addDays(offset).toString(Qt::ISODate).toStdString(); };
  const bool active = row.value("status", std::string("نشطة")) == "نشطة";
  Json sessions = Json::array();
  const int count = 4 + random.bounded(3);
  for (int i = 0; i < count; ++i) {
    Json session = Json::object();
    session["id"] = 100 + i;
    // Sessions are 14 days apart and the newest comes last. With four sessions an active case gets
    // -42, -28, -14 and 0 days, so its last session is today; any other status shifts them all a
    // week back to -49, -35, -21 and -7.
    session["date"] = day(-14 * (count - 1 - i) + (active ? 0 : -7));
    session["time"] = i % 2 ? "11:30" : "09:00";
    session["type"] = "جلسة محكمة";
    session["agenda"] = std::string(pick(random, {"نظر الدعوى", "تقديم مذكرة دفاع", "سماع الشهود", "المرافعة"}));
    const bool last = i == count - 1;
    // Only the last session of an active case is still open: it gets requirements and no decision.
    if (!last || !active) {
      // The last decision is the case's own outcome, so the key facts and the next steps agree.
      const auto outcome = row.find("outcome");
      // caseRow leaves the outcome null in most rows, so a closed case without one falls back to a
      // fixed judgement.
      const Json judgement = outcome != row.end() && outcome->is_string() ? *outcome : Json("حكم برفض الدعوى");
      session["decision"] = last ? judgement : Json(pick(random, {"تأجيل للإعلان", "تأجيل للاطلاع", "تأجيل للمستندات"}));
      session["status"] = "منتهية";
    } else {
      session["status"] = "مجدولة";
      session["requirements"] = "إحضار أصل عقد الإيجار وإيصالات السداد";
    }
    if (i == 1) session["notes"] = "حضر الخصم بوكيل وطلب أجلًا للاطلاع.";
    sessions.push_back(session);
  }
  detail["sessions"] = sessions;
  // Replaces the dates copied from the row, so that they agree with the sessions just made. There
  // are at least four sessions, so count - 2 is a valid index.
  detail["prev_date"] = sessions[std::size_t(count - 2)]["date"];
  detail["next_date"] = sessions[std::size_t(count - 1)]["date"];
  Json expert = Json::object();
  expert["id"] = 7;
  expert["date"] = day(-30);
  expert["expert_name"] = "م. " + personName(random);
  expert["expert_place"] = "مكتب خبراء وزارة العدل بالجيزة";
  expert["expert_work_days"] = "الأحد والثلاثاء";
  expert["outgoing_number"] = "1452";
  expert["outgoing_date"] = day(-40) + " 10:00:00";
  expert["Mission"] = "معاينة العين محل النزاع وبيان حالتها";
  expert["outcome"] = "إيداع التقرير";
  // Json::array is spelled out because a bare braced list can be read as an object or as a copy of
  // its single element.
  detail["expertSessions"] = Json::array({expert});
  detail["clients"] = Json::array({Json{{"id", 12}, {"name", row.value("client", std::string("موكل"))},
                                        {"type", row.value("client_type", std::string("individual")) == "company" ? "شركة" : "فرد"},
                                        {"role", row.value("client_subject", std::string("مدعي"))},
                                        {"phone", "01012345678"}}});
  detail["opponents"] = Json::array({Json{{"id", 31}, {"name", row.value("opponent", std::string("خصم"))},
                                          {"role", row.value("opponent_subject", std::string("مدعى عليه"))},
                                          {"address", "15 شارع التحرير، الدقي"}}});
  detail["tasks"] = Json::array({Json{{"id", 41}, {"administrative_work_name", "استخراج شهادة من الجدول"},
                                      {"work_date", day(-3)}, {"execution_place", "قلم الكتاب"}, {"work_type", "extraction"},
                                      {"client_name", row.value("client", std::string())}, {"is_dane", "تم استخراج الشهادة"}},
                                 Json{{"id", 42}, {"administrative_work_name", "إعلان صحيفة الاستئناف"},
                                      {"work_date", day(4)}, {"requirements", "صورة رسمية من الحكم"}, {"is_dane", "0"}}});
  detail["court_officer_reports"] = Json::array({Json{{"id", 51}, {"notice_type", "إعلان بالجلسة"},
                                                      {"notice_number", "3321"}, {"court_department", "محضرين الدقي"},
                                                      {"delivery_date", day(-9)}, {"is_dane", "0"}}});
  // The amounts are fixed and must be kept in step by hand: 15000 billed less 9500.5 paid leaves
  // 5499.5 pending, repeated in clientsBreakdown. Their form varies: totalPaid is text while its
  // counterpart there is a number, and one payment has `date` where the other has `created_at`.
  detail["finance"] = Json{{"totalBilled", 15000}, {"totalPaid", "9500.5"}, {"pendingAmount", 5499.5},
                           {"lastPayment", Json{{"amount", 2500}, {"date", day(-6) + " 12:10:00"}, {"method", "تحويل بنكي"}}},
                           {"payments", Json::array({Json{{"amount", 7000}, {"date", day(-60)}, {"method", "نقدًا"}},
                                                     Json{{"amount", 2500}, {"created_at", day(-6) + " 12:10:00"},
                                                          {"method", "تحويل بنكي"}}})},
                           {"clientsBreakdown", Json::array({Json{{"client_name", row.value("client", std::string())},
                                                                  {"paid", 9500.5}, {"fees", 15000}, {"pending", 5499.5}}})}};
  detail["subject"] = "المطالبة بفسخ عقد الإيجار والإخلاء والتسليم مع إلزام المدعى عليه بالمصروفات.";
  detail["notes"] = "الموكل يفضل التواصل صباحًا، ونسخة العقد الأصلية في ملف المكتب.";
  detail["_live_details"] = true;
  return detail;
}

// A session of a case in the shape of the sessions list: the case's own fields repeated, its date
// spread around today.
inline Json sessionRow(QRandomGenerator& random, int id, const Json& theCase, const QDate& today, int spread) {
  Json row = Json::object();
  row["id"] = id;
  row["session_title"] = pick(random, {"جلسة مرافعة", "جلسة حكم", "جلسة تحضير", "جلسة إعلان"});
  row["session_nature"] = pick(random, {"جلسة عادية", "جلسة مستعجلة"});
  row["session_date"] = dateText(random, today, spread);
  row["session_time"] = pick(random, {"09:00", "10:30", "11:30", "12:00"});
  // theCase is const, and reading a missing key from a const Json is undefined behaviour, so the
  // row must hold every key named here, as the rows from caseRow do. A null value is fine and is
  // copied as null.
  row["case_id"] = theCase["id"];
  row["case_title"] = theCase["case_title"];
  row["case_number"] = theCase["case_number"];
  row["court"] = theCase["court"];
  row["chamber"] = theCase["chamber"];
  row["judge"] = theCase["judge"];
  row["client"] = theCase["client"];
  row["client_id"] = theCase["client_id"];
  row["client_type"] = theCase["client_type"];
  row["opponent"] = theCase["opponent"];
  row["opponent_id"] = theCase["opponent_id"];
  row["client_subject"] = theCase["client_subject"];
  row["opponent_subject"] = theCase["opponent_subject"];
  row["court_degree_type"] = theCase["court_degree_type"];
  row["requirements"] = random.bounded(3) == 0 ? Json("تقديم حافظة مستندات وإعلان الخصم") : Json(nullptr);
  row["outcome"] = random.bounded(3) == 0 ? Json(pick(random, {"تأجيل للإعلان", "تأجيل للاطلاع", "حجز للحكم"}))
                                          : Json(nullptr);
  return row;
}

// An administrative work for a case's client, in the shape of the works list.
inline Json workRow(QRandomGenerator& random, int id, const Json& theCase, const QDate& today, int spread) {
  Json row = Json::object();
  row["id"] = id;
  row["administrative_work_name"] = pick(random, {"تجديد توكيل عام رسمي", "استخراج شهادة من الجدول",
                                                 "إعلان صحيفة الاستئناف", "تسلم صورة رسمية من الحكم"});
  row["client_id"] = theCase["client_id"];
  row["client_name"] = theCase["client"];
  row["work_date"] = dateText(random, today, spread);
  row["work_type"] = pick(random, {"procedural", "extraction"});
  row["requirements"] = "صورة البطاقة وأصل التوكيل القديم";
  row["execution_place"] = pick(random, {"الشهر العقاري بالدقي", "قلم الكتاب", "قلم المحضرين"});
  row["case_id"] = theCase["id"];
  row["case_title"] = theCase["case_title"];
  row["case_number"] = theCase["case_number"];
  row["case_year"] = theCase["year"];
  row["is_dane"] = random.bounded(3) == 0 ? "1" : "0";
  // Fixed stamps, independent of `today` and of the generator.
  row["created_at"] = "2026-01-05T10:00:00Z";
  row["updated_at"] = "2026-01-05T10:00:00Z";
  return row;
}

// A bailiff report for a case's client, in the shape of the reports list.
inline Json reportRow(QRandomGenerator& random, int id, const Json& theCase, const QDate& today, int spread) {
  Json row = Json::object();
  row["id"] = id;
  row["notice_type"] = pick(random, {"إنذار على يد محضر", "إعلان بالجلسة", "إعلان بالحكم"});
  row["notice_number"] = std::to_string(random.bounded(1, 9000));
  row["court_department"] = pick(random, {"محضرين الدقي", "محضرين شمال القاهرة", "محضرين الإسكندرية"});
  row["officer_pen"] = "قلم محضري الدقي";
  row["delivery_date"] = dateText(random, today, spread);
  // Takes the case's own next date, which can be null, instead of drawing one.
  row["session_date"] = theCase["next_date"];
  row["receiving_date"] = dateText(random, today, spread);
  row["client_id"] = theCase["client_id"];
  row["client_name"] = theCase["client"];
  row["case_id"] = theCase["id"];
  row["case_title"] = theCase["case_title"];
  row["case_number"] = theCase["case_number"];
  row["is_dane"] = random.bounded(2) == 0 ? "1" : "0";
  row["created_at"] = "2026-01-05T10:00:00Z";
  row["updated_at"] = "2026-01-05T10:00:00Z";
  return row;
}

// A whole office made from one seed: its cases, three sessions per case, a work and a report for
// every second case, and the clients the cases name. Dates spread `spread` days around today.
struct Office {
  Json cases = Json::array();
  Json sessions = Json::array();
  Json works = Json::array();
  Json reports = Json::array();
  Json clients = Json::array();
};

inline Office office(int caseCount, const QDate& today, quint32 seed = 57, int spread = 60) {
  // One generator serves the whole office, so a different caseCount also changes the clients,
  // which are drawn after the cases.
  QRandomGenerator random(seed);
  Office made;
  for (int id = 1; id <= caseCount; ++id) {
    Json row = caseRow(random, id, today);
    // Three ids per case without overlap: case 1 gets 3, 4 and 5, case 2 gets 6, 7 and 8. A fourth
    // session per case would need a larger factor.
    for (int i = 0; i < 3; ++i) made.sessions.push_back(sessionRow(random, 3 * id + i, row, today, spread));
    if (id % 2 == 0) {
      // Halving the even ids numbers the works 1, 2, 3 without gaps; reports use the same numbers
      // in their own list.
      made.works.push_back(workRow(random, id / 2, row, today, spread));
      made.reports.push_back(reportRow(random, id / 2, row, today, spread));
    }
    // Moved last, since the builders above still read the row.
    made.cases.push_back(std::move(row));
  }
  // Makes 399 clients whatever caseCount is, even for an office without cases.
  for (int id = 1; id < 400; ++id) made.clients.push_back(clientRow(random, id));
  return made;
}

}  // namespace corvel::seeded
