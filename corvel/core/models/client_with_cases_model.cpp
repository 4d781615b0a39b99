/*
 * Converts a client and its list of cases to and from the server's JSON. The client reader hands
 * each usable element under "cases" to the case reader, and the client writer calls the case
 * writer in the same way, in list order. Text fields are written as they stand, while optional
 * ones go through one shared helper that writes null for an unset value, so every key is present
 * in the output.
 */
#include "corvel/core/models/client_with_cases_model.h"

namespace corvel {
namespace {

// Both branches are wrapped in Json so that the conditional has one type; without it, text and
// nullptr could not be mixed.
Json optionalText(const std::optional<QString>& text) { return text ? Json(json::toStd(*text)) : Json(nullptr); }

}  // namespace

ClientCaseEntry ClientCaseEntry::fromJson(const Json& json) {
  ClientCaseEntry entry;
  entry.id = json::text(json, {"id"});
  entry.caseTitle = json::text(json, {"case_title"});
  entry.caseNamber = json::text(json, {"case_namber"});
  entry.year = json::text(json, {"year"});
  entry.judge = json::optText(json, {"judge"});
  entry.champer = json::optText(json, {"champer"});
  entry.court = json::optText(json, {"court"});
  entry.opponent = json::optText(json, {"Opponent"});
  entry.opponentId = json::optText(json, {"Opponent_id"});
  entry.opponentSubject = json::optText(json, {"Opponent_Subject"});
  entry.courtDegreeType = json::optText(json, {"court_degree_type"});
  return entry;
}

Json ClientCaseEntry::toJson() const {
  Json out = Json::object();
  out["id"] = json::toStd(id);
  out["case_title"] = json::toStd(caseTitle);
  out["case_namber"] = json::toStd(caseNamber);
  out["year"] = json::toStd(year);
  out["judge"] = optionalText(judge);
  out["champer"] = optionalText(champer);
  out["court"] = optionalText(court);
  out["Opponent"] = optionalText(opponent);
  out["Opponent_id"] = optionalText(opponentId);
  out["Opponent_Subject"] = optionalText(opponentSubject);
  out["court_degree_type"] = optionalText(courtDegreeType);
  return out;
}

ClientWithCasesModel ClientWithCasesModel::fromJson(const Json& json) {
  ClientWithCasesModel model;
  model.id = json::text(json, {"id"});
  model.name = json::text(json, {"name"});
  model.type = json::text(json, {"type"});
  model.nationalId = json::optText(json, {"nationalId"});
  model.nationalIdSecond = json::optText(json, {"national_id"});
  // A client without "cases", or with one that is neither a list nor an object, keeps an empty
  // list and is still read.
  if (const Json* cases = json::find(json, "cases")) {
    if (cases->is_array() || cases->is_object()) {
      // items() walks lists and objects alike. For an object such as {"7": {...}} the key "7" is
      // discarded and only the value is read.
      for (const auto& item : cases->items()) {
        if (item.value().is_object()) model.cases.append(ClientCaseEntry::fromJson(item.value()));
      }
    }
  }
  return model;
}

Json ClientWithCasesModel::toJson() const {
  Json out = Json::object();
  out["id"] = json::toStd(id);
  out["name"] = json::toStd(name);
  out["type"] = json::toStd(type);
  out["nationalId"] = optionalText(nationalId);
  out["national_id"] = optionalText(nationalIdSecond);
  // The cases go out as a list even if they were read from an object, and a client without cases
  // gets [] and not null.
  Json list = Json::array();
  for (const ClientCaseEntry& entry : cases) list.push_back(entry.toJson());
  out["cases"] = std::move(list);
  return out;
}

}  // namespace corvel
