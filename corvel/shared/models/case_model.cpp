/*
 * Turns a case row from the server into a plain struct and back. Reading passes both the misspelt
 * and the correct key where the two exist, while writing uses one key per field, taken from the
 * list that fromJson accepts, so a written row can be read by the same code. Neither direction
 * keeps any state outside the struct.
 */
#include "corvel/shared/models/case_model.h"

namespace corvel {

namespace {
// Folds a missing text into an empty QString, so after reading, a plain field cannot tell an
// absent key from an empty value. Fields where that difference matters are std::optional and
// bypass this helper.
QString string(const Json& j, std::initializer_list<std::string_view> keys) {
  return json::strictText(j, keys).value_or(QString());
}
}  // namespace

CaseModel CaseModel::fromJson(const Json& j) {
  CaseModel m;
  m.id = json::text(j, {"id"});
  m.caseTitle = string(j, {"case_title"});
  m.caseNumber = json::text(j, {"case_namber", "case_number"});
  m.prevDate = string(j, {"pirev_date", "prev_date"});
  m.nextDate = string(j, {"next_date"});
  m.year = json::text(j, {"year"});
  m.judge = string(j, {"judge"});
  m.chamber = string(j, {"champer", "chamber"});
  m.court = string(j, {"court"});
  m.opponent = string(j, {"Opponent", "opponent"});
  m.client = string(j, {"client"});
  m.opponentSubject = string(j, {"Opponent_Subject", "opponent_subject"});
  m.clientSubject = string(j, {"clint_Subject", "client_subject"});
  m.outcome = json::optText(j, {"outcome"});
  m.updatedAt = json::optText(j, {"updated_at"});
  m.clientType = json::strictText(j, {"clientType"});
  m.clientId = json::text(j, {"client_id"});
  m.opponentId = json::text(j, {"Opponent_id", "opponent_id"});
  m.courtDegreeType = string(j, {"court_degree_type"});
  m.parentDegreeId = json::optText(j, {"parent_degree_id"});
  // A row without a status gets the same Arabic text as the member's default, and toJson then
  // writes it out as if it had been received.
  m.status = json::strictText(j, {"status"}).value_or(QStringLiteral("نشطة"));
  m.lawyer = json::optText(j, {"lawyer"});
  return m;
}

Json CaseModel::toJson() const {
  Json j = Json::object();
  j["id"] = json::str(id);
  j["case_title"] = json::str(caseTitle);
  j["case_namber"] = json::str(caseNumber);
  j["pirev_date"] = json::str(prevDate);
  j["next_date"] = json::str(nextDate);
  j["year"] = json::str(year);
  j["judge"] = json::str(judge);
  j["champer"] = json::str(chamber);
  j["court"] = json::str(court);
  j["Opponent"] = json::str(opponent);
  j["client"] = json::str(client);
  j["Opponent_Subject"] = json::str(opponentSubject);
  j["clint_Subject"] = json::str(clientSubject);
  j["outcome"] = json::orNull(outcome);
  j["updated_at"] = json::orNull(updatedAt);
  j["clientType"] = json::orNull(clientType);
  j["client_id"] = json::str(clientId);
  // The lower-case key is written here, unlike the capitalised one for the opponent's name above;
  // fromJson accepts both.
  j["opponent_id"] = json::str(opponentId);
  j["court_degree_type"] = json::str(courtDegreeType);
  j["parent_degree_id"] = json::orNull(parentDegreeId);
  j["status"] = json::str(status);
  j["lawyer"] = json::orNull(lawyer);
  return j;
}

}  // namespace corvel
