#pragma once
// Court circuits and judicial agendas made from a seed, in the row shapes the judicial screens get:
// for the screens' preview tool and the sync benchmark. The same seed always gives the same rows.

#include <QRandomGenerator>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/tools/seeded_records.h"

namespace corvel::seeded {

// The court of the n-th group of circuits: a place and a kind, so names repeat across kinds.
inline std::string courtName(int n) {
  static const char* places[] = {"القاهرة", "الجيزة", "الإسكندرية", "طنطا", "المنصورة", "أسيوط", "بنها",
                                 "الزقازيق", "شبين الكوم", "دمنهور", "سوهاج", "قنا", "أسوان", "الفيوم",
                                 "بني سويف", "المنيا", "الإسماعيلية", "بورسعيد", "السويس", "دمياط"};
  static const char* kinds[] = {"محكمة استئناف ", "محكمة ", "محكمة أسرة ", "محكمة شمال ", "محكمة جنوب ",
                                "محكمة القضاء الإداري بـ"};
  const int place = n % int(std::size(places));
  const int kind = (n / int(std::size(places))) % int(std::size(kinds));
  std::string name = std::string(kinds[kind]) + places[place];
  if (n >= int(std::size(places) * std::size(kinds))) name += " " + std::to_string(n / 120 + 1);
  return name;
}

// One circuit row: the sixteen keys of a circuit card, in their order. `courts` courts share the ids.
inline Json circuitRow(QRandomGenerator& random, int id, int courts) {
  Json row = Json::object();
  row["id"] = id;
  row["court_number"] = std::to_string(random.bounded(1, 60));
  row["court_type"] = pick(random, {"مدني", "جنائي", "تجاري", "عمالي", "أسرة", "إيجارات", "جنح مستأنف"});
  row["case_type"] = pick(random, {"مدني كلي", "تعويضات", "جنايات", "جنح", "نفقات", "إيجارات", "عمال", "تجاري كلي"});
  row["meeting_days"] = random.bounded(8) == 0 ? Json(nullptr)
                                               : Json(pick(random, {"السبت", "الأحد", "الاثنين", "الثلاثاء",
                                                                   "الأربعاء", "الخميس", "السبت والثلاثاء",
                                                                   "الأحد والأربعاء"}));
  row["court_name"] = courtName(id % courts);
  row["week"] = random.bounded(3) == 0 ? Json(nullptr) : Json(pick(random, {"الأول", "الثاني", "الثالث", "الرابع", "كل أسبوع"}));
  row["role"] = std::to_string(random.bounded(0, 6));
  row["meeting_place"] = std::string("مجمع المحاكم - ") + pick(random, {"المبنى الرئيسي", "المبنى الجديد", "الدور الأرضي"});
  row["court_degree"] = pick(random, {"ابتدائي", "استئناف", "جزئي"});
  row["judge_name"] = std::string("المستشار ") + personName(random);
  row["updated_at"] = "2026-0" + std::to_string(random.bounded(1, 10)) + "-1" + std::to_string(random.bounded(0, 10)) +
                      " 10:" + std::to_string(random.bounded(10, 60)) + ":00";
  row["hall_number"] = std::to_string(random.bounded(1, 40));
  row["period"] = pick(random, {"صباحية", "مسائية"});
  row["numeric_jurisdiction"] = random.bounded(2) == 0 ? Json(nullptr) : Json("حتى 100 ألف جنيه");
  row["qualitative_jurisdiction"] = random.bounded(2) == 0 ? Json(nullptr) : Json("القضايا المدنية والتجارية");
  return row;
}

// One agenda row: the six keys of an agenda, with a link of one of the usual kinds.
inline Json agendaRow(QRandomGenerator& random, int id) {
  Json row = Json::object();
  row["id"] = id;
  row["name"] = std::string(pick(random, {"رول جلسات ", "قرارات ", "توزيع دوائر ", "أجندة "})) +
                pick(random, {"محكمة شمال القاهرة", "القضاء الإداري 2026", "محكمة استئناف طنطا", "جنح الدقي",
                              "محكمة أسرة مدينة نصر", "النقض المدني"});
  row["link"] = pick(random, {"https://t.me/courts_rolls", "t.me/agenda_cairo", "http://drive.google.com/file/d/abc",
                              "https://docs.google.com/spreadsheets/d/x", "https://example.org/rolls.pdf", ""});
  row["type"] = pick(random, {"عام", "إداري", "جنائي", "مدني"});
  row["created_at"] = "2026-05-0" + std::to_string(random.bounded(1, 10));
  row["updated_at"] = nullptr;
  return row;
}

}  // namespace corvel::seeded
