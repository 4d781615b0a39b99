/*
 * Maps two session shapes to and from JSON: the full session record and the smaller one kept
 * inside a case's details. The full record accepts several spellings for many keys but writes a
 * single one, so reading and writing again brings a record to one form. Plain QString fields
 * collapse a missing value to an empty text, while optional fields stay unset and are written
 * through orNull. A new field has to be added to both the reader and the writer of its type, or it
 * is lost on the way through storage.
 */
#include "corvel/core/models/session_model.h"

namespace corvel {

SessionModel SessionModel::fromJson(const Json& j) {
  // Shared by the fields that must hold some text: the value is read strictly under the given
  // spellings, with an empty text when there is none.
  auto text = [&](std::initializer_list<std::string_view> keys) { return json::strictText(j, keys).value_or(QString()); };
  SessionModel m;
  m.id = json::text(j, {"id"});
  m.sessionTitle = text({"session_title", "sessionTitle"});
  m.caseTitle = text({"case_title", "caseTitle"});
  // Unlike its neighbours, this field is written back under the camel case spelling, caseNumber.
  m.caseNumber = text({"caseNumber", "case_number"});
  m.caseId = json::optText(j, {"case_id", "caseId"});
  m.judge = text({"judge"});
  m.client = text({"client"});
  m.clientSubject = text({"client_subject", "clientSubject"});
  m.opponentSubject = text({"opponent_subject", "opponentSubject"});
  m.opponent = text({"opponent"});
  m.dateLate = text({"date_late", "dateLate"});
  m.dateNext = text({"date_next", "dateNext"});
  m.court = text({"court"});
  m.chamber = text({"chamber"});
  m.clientId = json::optText(j, {"client_id", "clientId"});
  m.opponentId = json::optText(j, {"opponent_id", "opponentId"});
  m.clientType = json::optText(j, {"client_type", "clientType"});
  m.sessionDate = json::optText(j, {"session_date", "sessionDate"});
  m.sessionTime = json::optText(j, {"session_time", "sessionTime"});
  // A record that has only "details" fills requirements, and toJson then writes it as
  // "requirements".
  m.requirements = json::optText(j, {"requirements", "details"});
  m.notes = json::optText(j, {"notes"});
  // A decision also serves as the outcome when no outcome was sent: {"decision": "postponed"} sets
  // both fields to "postponed".
  m.outcome = json::optText(j, {"outcome", "decision"});
  m.updatedAt = json::optText(j, {"updated_at", "updatedAt", "last_updated_at"});
  // Read on its own as well, so the decision is kept even where the record has a separate outcome.
  m.decision = json::optText(j, {"decision"});
  m.sessionNature = json::optText(j, {"session_nature", "sessionNature"});
  m.courtDegreeType = json::optText(j, {"court_degree_type", "courtDegreeType"});
  m.caseStatusDegree = json::optText(j, {"case_status_degree", "caseStatusDegree"});
  m.caseSpecialty = json::optText(j, {"case_specialty", "caseSpecialty"});
  m.expertReportStatus = json::optText(j, {"expert_report_status"});
  return m;
}

// Each key written here is among those fromJson accepts for the same field, and that must stay so
// for stored sessions to be read back. After the decision fallback, "outcome" and "decision" are
// both written with the same text.
Json SessionModel::toJson() const {
  Json j = Json::object();
  j["id"] = json::str(id);
  j["session_title"] = json::str(sessionTitle);
  j["case_title"] = json::str(caseTitle);
  j["caseNumber"] = json::str(caseNumber);
  j["case_id"] = json::orNull(caseId);
  j["judge"] = json::str(judge);
  j["client"] = json::str(client);
  j["client_subject"] = json::str(clientSubject);
  j["opponent_subject"] = json::str(opponentSubject);
  j["opponent"] = json::str(opponent);
  j["date_late"] = json::str(dateLate);
  j["date_next"] = json::str(dateNext);
  j["court"] = json::str(court);
  j["chamber"] = json::str(chamber);
  j["client_id"] = json::orNull(clientId);
  j["opponent_id"] = json::orNull(opponentId);
  j["client_type"] = json::orNull(clientType);
  j["session_date"] = json::orNull(sessionDate);
  j["session_time"] = json::orNull(sessionTime);
  j["requirements"] = json::orNull(requirements);
  j["notes"] = json::orNull(notes);
  j["outcome"] = json::orNull(outcome);
  j["updated_at"] = json::orNull(updatedAt);
  j["decision"] = json::orNull(decision);
  j["session_nature"] = json::orNull(sessionNature);
  j["court_degree_type"] = json::orNull(courtDegreeType);
  j["case_status_degree"] = json::orNull(caseStatusDegree);
  j["case_specialty"] = json::orNull(caseSpecialty);
  j["expert_report_status"] = json::orNull(expertReportStatus);
  return j;
}

Session Session::fromJson(const Json& j) {
  // Takes one key, not a list: this shape has no alternative spellings, and its outcome does not
  // borrow from decision.
  auto text = [&j](std::string_view key) { return json::strictText(j, key).value_or(QString()); };
  Session s;
  s.id = json::text(j, {"id"});
  s.type = text("type");
  s.date = text("date");
  s.time = text("time");
  s.agenda = text("agenda");
  s.status = text("status");
  s.description = text("description");
  s.outcome = text("outcome");
  s.requirements = text("requirements");
  s.decision = text("decision");
  s.notes = text("notes");
  // These three stay optional, so an unset value remains distinct from an empty text, which the
  // fields above cannot express.
  s.expertReportStatus = json::optText(j, {"expert_report_status"});
  s.outcomeType = json::optText(j, {"outcome_type"});
  s.appealOfSessionId = json::optText(j, {"appeal_of_session_id"});
  return s;
}

Json Session::toJson() const {
  Json j = Json::object();
  j["id"] = json::str(id);
  j["type"] = json::str(type);
  j["date"] = json::str(date);
  j["time"] = json::str(time);
  j["agenda"] = json::str(agenda);
  j["status"] = json::str(status);
  j["description"] = json::str(description);
  j["outcome"] = json::str(outcome);
  j["requirements"] = json::str(requirements);
  j["decision"] = json::str(decision);
  j["notes"] = json::str(notes);
  j["expert_report_status"] = json::orNull(expertReportStatus);
  j["outcome_type"] = json::orNull(outcomeType);
  j["appeal_of_session_id"] = json::orNull(appealOfSessionId);
  return j;
}

}  // namespace corvel
