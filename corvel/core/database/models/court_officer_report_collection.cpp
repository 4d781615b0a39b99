/*
 * Maps a court officer report row to a record and back. The case and client names are stored in
 * the row beside their ids, so a report can be shown without a join, but the copies change only
 * when the row is rewritten. Dates stay text and are neither parsed nor ordered here.
 */
#include "corvel/core/database/models/court_officer_report_collection.h"

#include "corvel/core/database/models/row_kit.h"

namespace corvel {

CourtOfficerReportCollection CourtOfficerReportCollection::fromMap(const Json& m) {
  CourtOfficerReportCollection r;
  r.id = row::optionalInt(m, "id");
  r.serverId = row::requiredText(m, "server_id");
  r.noticeType = row::requiredText(m, "notice_type");
  r.noticeNumber = row::requiredText(m, "notice_number");
  r.courtDepartment = row::requiredText(m, "court_department");
  r.officerPen = row::requiredText(m, "officer_pen");
  r.deliveryDate = row::requiredText(m, "delivery_date");
  r.sessionDate = row::requiredText(m, "session_date");
  r.receivingDate = row::requiredText(m, "receiving_date");
  r.notes = row::requiredText(m, "notes");
  r.caseTitle = row::requiredText(m, "case_title");
  r.caseNumber = row::requiredText(m, "case_number");
  // The case's year and id may be unset while its title and number are read as required, so
  // callers must test caseId before using it.
  r.caseYear = row::optionalText(m, "case_year");
  r.caseId = row::optionalText(m, "case_id");
  r.clientId = row::requiredText(m, "client_id");
  r.workerId = row::requiredText(m, "worker_id");
  r.clientName = row::optionalText(m, "client_name");
  r.clientType = row::optionalText(m, "client_type");
  r.createdAt = row::textOr(m, "created_at");
  r.updatedAt = row::textOr(m, "updated_at");
  // The fallback is false, so this flag has two states, unlike the next one.
  r.isDane = row::flag(m, "is_dane", false);
  // Three states are kept: true, false and unset. Reading this with a plain flag would turn an
  // unknown permission into a refusal.
  r.canUpdateStatus = row::triState(m, "can_update_status");
  r.cachedAt = row::cachedAt(m, "cached_at");
  return r;
}

Json CourtOfficerReportCollection::toMap() const {
  Json m = Json::object();
  row::putId(m, id);
  m["server_id"] = json::str(serverId);
  m["notice_type"] = json::str(noticeType);
  m["notice_number"] = json::str(noticeNumber);
  m["court_department"] = json::str(courtDepartment);
  m["officer_pen"] = json::str(officerPen);
  m["delivery_date"] = json::str(deliveryDate);
  m["session_date"] = json::str(sessionDate);
  m["receiving_date"] = json::str(receivingDate);
  m["notes"] = json::str(notes);
  m["case_title"] = json::str(caseTitle);
  m["case_number"] = json::str(caseNumber);
  m["case_year"] = json::orNull(caseYear);
  m["case_id"] = json::orNull(caseId);
  m["client_id"] = json::str(clientId);
  m["worker_id"] = json::str(workerId);
  m["client_name"] = json::orNull(clientName);
  m["client_type"] = json::orNull(clientType);
  m["created_at"] = json::str(createdAt);
  m["updated_at"] = json::str(updatedAt);
  m["is_dane"] = row::flagValue(isDane);
  // Needs the tri-state writer to match the read above; flagValue would have no way to carry the
  // unset state back to the row.
  m["can_update_status"] = row::triStateValue(canUpdateStatus);
  m["cached_at"] = row::cachedAtValue(cachedAt);
  return m;
}

}  // namespace corvel
