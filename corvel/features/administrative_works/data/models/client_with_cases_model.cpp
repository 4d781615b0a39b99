/*
 * Converts picker clients and their cases between JSON and structs, in both directions. Reading is
 * lenient: required texts go through json::text, optional ones through json::optText, and a
 * missing case list leaves the list empty. Writing puts out the full set of keys, with null for an
 * unset optional.
 */
#include "corvel/features/administrative_works/data/models/client_with_cases_model.h"

namespace corvel {

ClientWithCasesCaseModel ClientWithCasesCaseModel::fromJson(const Json& j) {
  ClientWithCasesCaseModel m;
  m.id = json::text(j, {"id"});
  m.caseTitle = json::text(j, {"case_title"});
  // The odd spellings here, such as "case_namber" and "champer", are the keys toJson writes too;
  // changing one side alone would lose the value on a round trip.
  m.caseNumber = json::text(j, {"case_namber"});
  m.year = json::text(j, {"year"});
  m.judge = json::optText(j, {"judge"});
  m.chamber = json::optText(j, {"champer"});
  m.court = json::optText(j, {"court"});
  m.opponent = json::optText(j, {"Opponent"});
  m.opponentId = json::optText(j, {"Opponent_id"});
  m.opponentSubject = json::optText(j, {"Opponent_Subject"});
  m.courtDegreeType = json::optText(j, {"court_degree_type"});
  return m;
}

Json ClientWithCasesCaseModel::toJson() const {
  Json j = Json::object();
  j["id"] = json::str(id);
  j["case_title"] = json::str(caseTitle);
  j["case_namber"] = json::str(caseNumber);
  j["year"] = json::str(year);
  j["judge"] = json::orNull(judge);
  j["champer"] = json::orNull(chamber);
  j["court"] = json::orNull(court);
  j["Opponent"] = json::orNull(opponent);
  j["Opponent_id"] = json::orNull(opponentId);
  j["Opponent_Subject"] = json::orNull(opponentSubject);
  j["court_degree_type"] = json::orNull(courtDegreeType);
  return j;
}

ClientWithCasesModel ClientWithCasesModel::fromJson(const Json& j) {
  ClientWithCasesModel m;
  m.id = json::text(j, {"id"});
  m.name = json::text(j, {"name"});
  m.type = json::text(j, {"type"});
  m.nationalId = json::optText(j, {"nationalId"});
  // Both national id keys are kept apart, so each value goes back under the key it came from.
  m.nationalIdAlt = json::optText(j, {"national_id"});
  const Json* cases = json::find(j, "cases");
  // For example, {"4": {"id": 4}, "5": null} gives one case. Any other kind of value, such as a
  // string, gives none.
  if (cases && (cases->is_array() || cases->is_object())) {
    // Items that are not objects are skipped, whether the list came as a list or keyed by id.
    for (const Json& item : json::safeList(cases))
      if (item.is_object()) m.cases << CaseModel::fromJson(item);
  }
  return m;
}

Json ClientWithCasesModel::toJson() const {
  Json j = Json::object();
  j["id"] = json::str(id);
  j["name"] = json::str(name);
  j["type"] = json::str(type);
  j["nationalId"] = json::orNull(nationalId);
  j["national_id"] = json::orNull(nationalIdAlt);
  // Cases go out as an array, also when they were read from an object keyed by id; those outer
  // keys are not kept.
  Json list = Json::array();
  for (const CaseModel& c : cases) list.push_back(c.toJson());
  j["cases"] = std::move(list);
  return j;
}

}  // namespace corvel
