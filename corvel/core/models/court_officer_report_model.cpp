/*
 * Reads a court officer report from JSON, writes it back and makes changed copies. The reader
 * merges two sources, the report's own keys and the nested "case" and "client" objects, and which
 * one wins differs by field. The writer puts the merged values out flat under the report's own
 * keys, where the reader also looks, so written reports can be read again without the nested
 * objects.
 */
#include "corvel/core/models/court_officer_report_model.h"

namespace corvel {

namespace {
// Returns a pointer into j, so j must outlive it. An absent or null key gives nullptr, but any
// other value that is not an object throws, which ends the whole read.
const Json* nestedObject(const Json& j, std::string_view key) {
  const Json* v = json::find(j, key);
  if (!v || v->is_null()) return nullptr;
  if (!v->is_object()) throw JsonFormatError("field '" + std::string(key) + "' is not an object");
  return v;
}

// Three outcomes: true, false and not stated. Integer 1 and the texts "1" and "true" in any letter
// case give true; other integers and texts, such as 2 or "yes", give false. A missing value or
// another kind, such as 1.0 or a list, gives nullopt.
std::optional<bool> updateFlag(const Json* v) {
  if (!v) return std::nullopt;
  if (v->is_boolean()) return v->get<bool>();
  if (v->is_number_integer()) return json::toInt(*v) == 1;
  if (v->is_string()) {
    const QString t = json::toQString(v->get_ref<const std::string&>());
    return t == QLatin1String("1") || t.toLower() == QLatin1String("true");
  }
  return std::nullopt;
}
}  // namespace

CourtOfficerReportModel CourtOfficerReportModel::fromJson(const Json& j) {
  const Json* nestedCase = nestedObject(j, "case");
  const Json* nestedClient = nestedObject(j, "client");
  // Stands in for an absent nested object, so the lookups below need no null checks. It is a named
  // local because the two references bind to it and it has to live as long as they do.
  const Json empty = Json::object();
  const Json& caseObj = nestedCase ? *nestedCase : empty;
  const Json& clientObj = nestedClient ? *nestedClient : empty;

  CourtOfficerReportModel m;
  m.id = json::idOrParse(json::first(j, {"id"}));
  m.noticeType = json::text(j, {"notice_type"});
  m.noticeNumber = json::text(j, {"notice_number"});
  m.courtDepartment = json::text(j, {"court_department"});
  // Falls back to the case title: {"case_title": "A"} alone gives "A" in both officerPen and
  // caseTitle.
  m.officerPen = json::text(j, {"officer_pen", "case_title"});
  m.deliveryDate = json::text(j, {"delivery_date"});
  m.sessionDate = json::text(j, {"session_date"});
  m.receivingDate = json::text(j, {"receiving_date"});
  m.notes = json::text(j, {"notes"});
  m.caseTitle = json::text(j, {"case_title"});
  // For the case number and year the nested case wins and the report's own key is the fallback.
  // The client fields further down go the other way round.
  m.caseNumber = json::optText(caseObj, {"case_number"}).value_or(json::text(j, {"case_number"}));
  m.caseYear = json::optText(caseObj, {"case_year"});
  if (!m.caseYear) m.caseYear = json::optText(j, {"case_year"});
  // The report's own "client_id" comes first; the nested client's "id" is used only when that
  // lookup finds nothing.
  const Json* clientId = json::first(j, {"client_id"});
  m.clientId = json::idOrParse(clientId ? clientId : json::first(clientObj, {"id"}));
  m.workerId = json::idOrParse(json::first(j, {"worker_id"}));
  m.createdAt = json::text(j, {"created_at"});
  m.updatedAt = json::text(j, {"updated_at"});
  m.isDane = json::optText(j, {"is_dane"});
  m.canUpdateStatus = updateFlag(json::first(j, {"can_update_status"}));
  // The report's own key is read strictly, and the nested client is consulted only when that
  // yields no text.
  m.clientName = json::strictText(j, "client_name");
  if (!m.clientName) m.clientName = json::optText(clientObj, {"name"});
  m.clientType = json::strictText(j, "client_type");
  if (!m.clientType) m.clientType = json::optText(clientObj, {"client_type"});
  const Json* caseId = json::first(j, {"case_id"});
  if (!caseId) caseId = json::first(caseObj, {"id"});
  // Parsed only when one of the two keys was found, so a report without a case keeps an empty
  // caseId and not a number.
  if (caseId) m.caseId = json::idOrParse(caseId);
  m.canOpen = json::openMark(j, "can_open");
  const Json* activity = json::find(j, "last_activity");
  // Anything but an object is passed over here without an error, unlike "case" and "client".
  if (activity && activity->is_object()) m.lastActivity = ActivityLogModel::fromJson(*activity);
  return m;
}

// Unset optional fields are written as null, so each key is present whatever the report holds.
Json CourtOfficerReportModel::toJson() const {
  Json j = Json::object();
  j["id"] = id;
  j["notice_type"] = json::str(noticeType);
  j["notice_number"] = json::str(noticeNumber);
  j["court_department"] = json::str(courtDepartment);
  j["officer_pen"] = json::str(officerPen);
  j["delivery_date"] = json::str(deliveryDate);
  j["session_date"] = json::str(sessionDate);
  j["receiving_date"] = json::str(receivingDate);
  j["notes"] = json::str(notes);
  j["case_title"] = json::str(caseTitle);
  j["case_number"] = json::str(caseNumber);
  j["case_year"] = json::orNull(caseYear);
  j["client_id"] = clientId;
  j["worker_id"] = workerId;
  j["created_at"] = json::str(createdAt);
  j["updated_at"] = json::str(updatedAt);
  j["is_dane"] = json::orNull(isDane);
  j["can_update_status"] = json::orNull(canUpdateStatus);
  j["client_name"] = json::orNull(clientName);
  j["client_type"] = json::orNull(clientType);
  j["case_id"] = json::orNull(caseId);
  j["can_open"] = canOpen;
  // A default Json is null, which the reader takes as no activity.
  j["last_activity"] = lastActivity ? lastActivity->toJson() : Json();
  return j;
}

// Starts from a full copy and replaces only the fields set in c; this object is unchanged. For the
// doubly optional fields the outer level says whether to change and the inner one is the new
// value: an unset c.caseId keeps the old id, one holding nullopt clears it, and one holding 5 sets
// it to 5.
CourtOfficerReportModel CourtOfficerReportModel::copyWith(const Changes& c) const {
  CourtOfficerReportModel m = *this;
  if (c.id) m.id = *c.id;
  if (c.noticeType) m.noticeType = *c.noticeType;
  if (c.noticeNumber) m.noticeNumber = *c.noticeNumber;
  if (c.courtDepartment) m.courtDepartment = *c.courtDepartment;
  if (c.officerPen) m.officerPen = *c.officerPen;
  if (c.deliveryDate) m.deliveryDate = *c.deliveryDate;
  if (c.sessionDate) m.sessionDate = *c.sessionDate;
  if (c.receivingDate) m.receivingDate = *c.receivingDate;
  if (c.notes) m.notes = *c.notes;
  if (c.caseTitle) m.caseTitle = *c.caseTitle;
  if (c.caseNumber) m.caseNumber = *c.caseNumber;
  if (c.caseYear) m.caseYear = *c.caseYear;
  if (c.clientId) m.clientId = *c.clientId;
  if (c.workerId) m.workerId = *c.workerId;
  if (c.createdAt) m.createdAt = *c.createdAt;
  if (c.updatedAt) m.updatedAt = *c.updatedAt;
  if (c.isDane) m.isDane = *c.isDane;
  if (c.canUpdateStatus) m.canUpdateStatus = *c.canUpdateStatus;
  if (c.clientName) m.clientName = *c.clientName;
  if (c.clientType) m.clientType = *c.clientType;
  if (c.caseId) m.caseId = *c.caseId;
  if (c.canOpen) m.canOpen = *c.canOpen;
  if (c.lastActivity) m.lastActivity = *c.lastActivity;
  return m;
}

}  // namespace corvel
