#pragma once
// Realistic office records made from a seed: cases with their 21 row keys and clients, for the
// board's preview tool and its benchmark. The same seed always gives the same records.

#include <QDate>
#include <QList>
#include <QRandomGenerator>
#include <QString>
#include <nlohmann/json.hpp>

#include "desktop_workspace/src/contracts/text_rules.h"

namespace corvel::seeded {

using desktop_workspace::Json;

inline const char* pick(QRandomGenerator& random, std::initializer_list<const char*> values) {
  return *(values.begin() + random.bounded(int(values.size())));
}

inline std::string personName(QRandomGenerator& random) {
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

inline Json dateText(QRandomGenerator& random, const QDate& today, int spread) {
  return today.addDays(random.bounded(-spread, spread + 1)).toString(Qt::ISODate).toStdString();
}

// A case row in the board's shape: exactly the 21 keys of the cases screen, in their order.
inline Json caseRow(QRandomGenerator& random, int id, const QDate& today) {
  const bool company = random.bounded(2) == 0;
  const int degree = random.bounded(10);
  Json row = Json::object();
  row["id"] = std::to_string(id);
  row["case_title"] = std::string(pick(random, {"دعوى تعويض", "دعوى إيجار", "نفقة زوجية", "حضانة", "جنحة شيك",
                                                "صحة توقيع", "فسخ عقد بيع", "طرد للغصب", "إثبات علاقة عمل",
                                                "تظلم من قرار إداري", "قسمة تركة"})) +
                      " - " + personName(random);
  row["case_number"] = std::to_string(random.bounded(1, 9000));
  row["year"] = std::to_string(random.bounded(2018, 2027));
  row["prev_date"] = random.bounded(4) == 0 ? Json(nullptr) : dateText(random, today.addDays(-20), 18);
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
  row["client_id"] = std::to_string(random.bounded(1, 400));
  row["opponent_id"] = std::to_string(random.bounded(1, 400));
  row["court_degree_type"] = degree < 5 ? "first" : degree < 7 ? "appeal" : degree < 8 ? "settlement" : "investigation";
  row["parent_degree_id"] = random.bounded(12) == 0 && id > 1 ? Json(std::to_string(random.bounded(1, id))) : Json(nullptr);
  const int status = random.bounded(20);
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
  row["phone"] = "01" + std::to_string(random.bounded(100000000, 299999999));
  row["nationalId"] = company ? Json(nullptr) : Json("2" + std::to_string(random.bounded(80000000, 99999999)) + "01234");
  const int total = random.bounded(0, 6);
  row["totalCases"] = total;
  row["activeCases"] = total == 0 ? 0 : random.bounded(0, total + 1);
  if (company) {
    row["commercial_registration_number"] = std::to_string(random.bounded(10000, 99999));
    row["tax_card_number"] = std::to_string(random.bounded(100000, 999999));
    row["company_activity"] = pick(random, {"مقاولات عامة", "تجارة جملة", "استيراد وتصدير"});
  }
  return row;
}

}  // namespace corvel::seeded
