/*
 * Converts a session row to a record and back, including the two party lists that the row holds as
 * JSON text. A wrong kind of value in a plain column throws and rejects the whole row, while a
 * damaged party list costs only that list. The party records do their own mapping for each list
 * item, so their keys are part of the stored format. Column names are spelled out in both
 * directions and must stay the same in each.
 */
#include "corvel/core/database/models/session_collection.h"

#include "corvel/core/database/models/row_kit.h"

namespace corvel {

SessionCollection SessionCollection::fromMap(const Json& m) {
  SessionCollection r;
  r.id = row::optionalInt(m, "id");
  // From here to chamber the columns must hold text: empty text passes, but null or a missing
  // column throws JsonFormatError and no record is returned.
  r.serverId = row::requiredText(m, "server_id");
  r.sessionTitle = row::requiredText(m, "session_title");
  r.caseTitle = row::requiredText(m, "case_title");
  r.caseNumber = row::requiredText(m, "case_number");
  r.judge = row::requiredText(m, "judge");
  r.client = row::requiredText(m, "client");
  r.clientSubject = row::requiredText(m, "client_subject");
  r.opponentSubject = row::requiredText(m, "opponent_subject");
  r.opponent = row::requiredText(m, "opponent");
  r.dateLate = row::requiredText(m, "date_late");
  r.dateNext = row::requiredText(m, "date_next");
  r.court = row::requiredText(m, "court");
  r.chamber = row::requiredText(m, "chamber");
  // From here on null and a missing column both read as absent, though a value of another kind
  // still throws.
  r.caseId = row::optionalText(m, "case_id");
  r.clientId = row::optionalText(m, "client_id");
  r.opponentId = row::optionalText(m, "opponent_id");
  r.clientType = row::optionalText(m, "client_type");
  r.sessionDate = row::optionalText(m, "session_date");
  r.sessionTime = row::optionalText(m, "session_time");
  r.requirements = row::optionalText(m, "requirements");
  r.outcome = row::optionalText(m, "outcome");
  r.updatedAt = row::optionalText(m, "updated_at");
  r.archive = row::optionalText(m, "archive");
  r.caseYear = row::optionalText(m, "case_year");
  // Only a JSON integer is accepted: text such as "12" is not converted but throws.
  r.sessionNumber = row::optionalInt(m, "session_number");
  r.details = row::optionalText(m, "details");
  r.caseType = row::optionalText(m, "case_type");
  r.sessionNature = row::optionalText(m, "session_nature");
  r.caseSpecialty = row::optionalText(m, "case_specialty");
  r.expertReportStatus = row::optionalText(m, "expert_report_status");
  r.judicialDepartment = row::optionalText(m, "judicial_department");
  r.floor = row::optionalText(m, "floor");
  r.type = row::optionalText(m, "type");
  r.secretaryName = row::optionalText(m, "secretary_name");
  r.secretaryPlace = row::optionalText(m, "secretary_place");
  r.decision = row::optionalText(m, "decision");
  r.notes = row::optionalText(m, "notes");
  // One bad item drops the list: with three parties whose second has a number as its name,
  // SessionPersonCollection::fromMap throws, jsonList catches it and clients is absent, not a list
  // of two. Null, empty text and text that is not a JSON array give the same result, while "[]"
  // gives a list that is present but empty.
  r.clients = row::jsonList<SessionPersonCollection>(m, "clients_json");
  r.opponents = row::jsonList<SessionPersonCollection>(m, "opponents_json");
  r.sessionsCount = row::optionalInt(m, "sessions_count");
  // Null stays absent, so unknown is kept apart from refused; 1 is true and any other integer,
  // such as 0 or 2, is false.
  r.canUpdateStatus = row::triState(m, "can_update_status");
  r.cachedAt = row::cachedAt(m, "cached_at");
  return r;
}

Json SessionCollection::toMap() const {
  Json m = Json::object();
  // A record that has no local id yet yields a map without the "id" key, not one with a null id.
  row::putId(m, id);
  m["server_id"] = json::str(serverId);
  m["session_title"] = json::str(sessionTitle);
  m["case_title"] = json::str(caseTitle);
  m["case_number"] = json::str(caseNumber);
  m["judge"] = json::str(judge);
  m["client"] = json::str(client);
  m["client_subject"] = json::str(clientSubject);
  m["opponent_subject"] = json::str(opponentSubject);
  m["opponent"] = json::str(opponent);
  m["date_late"] = json::str(dateLate);
  m["date_next"] = json::str(dateNext);
  m["court"] = json::str(court);
  m["chamber"] = json::str(chamber);
  // Absent optionals are written as null under their own key, so apart from the id the map has the
  // same keys for every record.
  m["case_id"] = json::orNull(caseId);
  m["client_id"] = json::orNull(clientId);
  m["opponent_id"] = json::orNull(opponentId);
  m["client_type"] = json::orNull(clientType);
  m["session_date"] = json::orNull(sessionDate);
  m["session_time"] = json::orNull(sessionTime);
  m["requirements"] = json::orNull(requirements);
  m["outcome"] = json::orNull(outcome);
  m["updated_at"] = json::orNull(updatedAt);
  m["archive"] = json::orNull(archive);
  m["case_year"] = json::orNull(caseYear);
  m["session_number"] = json::orNull(sessionNumber);
  m["details"] = json::orNull(details);
  m["case_type"] = json::orNull(caseType);
  m["session_nature"] = json::orNull(sessionNature);
  m["case_specialty"] = json::orNull(caseSpecialty);
  m["expert_report_status"] = json::orNull(expertReportStatus);
  m["judicial_department"] = json::orNull(judicialDepartment);
  m["floor"] = json::orNull(floor);
  m["type"] = json::orNull(type);
  m["secretary_name"] = json::orNull(secretaryName);
  m["secretary_place"] = json::orNull(secretaryPlace);
  m["decision"] = json::orNull(decision);
  m["notes"] = json::orNull(notes);
  // An absent list becomes null and an empty one the text "[]", which fromMap tells apart again.
  m["clients_json"] = row::jsonListValue(clients);
  m["opponents_json"] = row::jsonListValue(opponents);
  m["sessions_count"] = json::orNull(sessionsCount);
  m["can_update_status"] = row::triStateValue(canUpdateStatus);
  // When cachedAt is unset the clock is read on each call, so two calls on the same record can
  // give different stamps.
  m["cached_at"] = row::cachedAtValue(cachedAt);
  return m;
}

}  // namespace corvel
