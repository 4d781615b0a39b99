/*
 * Reads and writes an administrative work, taking its numeric ids through a tolerant helper that
 * works on the text form of the value. Dates stay as the text received and aren't checked here. An
 * unreadable id doesn't stop the reading; it ends as 0 or as none, depending on the field.
 */
#include "corvel/core/models/administrative_work_model.h"

namespace corvel {

namespace {
// Gives none for an absent key, for null and for text that isn't a whole decimal number. The
// number 17 and the text "17" both give 17, while "x17" gives none.
std::optional<qint64> parsedText(const Json& j, std::string_view key) {
  const Json* v = json::find(j, key);
  if (!v || v->is_null()) return std::nullopt;
  return json::parseDecimal(json::textForm(*v));
}
}  // namespace

AdministrativeWorkModel AdministrativeWorkModel::fromJson(const Json& j) {
  AdministrativeWorkModel m;
  m.id = parsedText(j, "id").value_or(0);
  const Json* caseId = json::find(j, "case_id");
  // Absent or null gives 0, but a value that can't be parsed, such as "x17", gives none. Both
  // count as not linked, so test for both. The difference is lost in a round trip: none is written
  // as null, which reads back as 0.
  m.caseId = (!caseId || caseId->is_null()) ? std::optional<qint64>(0) : parsedText(j, "case_id");
  m.clientId = parsedText(j, "client_id").value_or(0);
  m.administrativeWorkName = json::text(j, {"administrative_work_name"});
  m.executionPlace = json::text(j, {"execution_place"});
  m.workType = json::optText(j, {"work_type"});
  m.requirements = json::text(j, {"requirements"});
  m.workDate = json::text(j, {"work_date"});
  m.notes = json::optText(j, {"notes"});
  m.clientName = json::text(j, {"client_name"});
  m.caseTitle = json::optText(j, {"case_title"});
  m.caseNumber = json::optText(j, {"case_number"});
  m.caseYear = json::optText(j, {"case_year"});
  m.isDane = json::optText(j, {"is_dane"});
  // Stays none when absent, unlike id and clientId, which fall back to 0.
  m.previousId = parsedText(j, "previous_id");
  m.followUpKind = json::optText(j, {"follow_up_kind"});
  m.createdAt = json::text(j, {"created_at"});
  m.updatedAt = json::text(j, {"updated_at"});
  m.canOpen = json::openMark(j, "can_open");
  return m;
}

Json AdministrativeWorkModel::toJson() const {
  Json j = Json::object();
  j["id"] = id;
  j["case_id"] = json::orNull(caseId);
  j["client_id"] = clientId;
  j["administrative_work_name"] = json::str(administrativeWorkName);
  j["execution_place"] = json::str(executionPlace);
  j["work_type"] = json::orNull(workType);
  j["requirements"] = json::str(requirements);
  j["work_date"] = json::str(workDate);
  j["notes"] = json::orNull(notes);
  j["client_name"] = json::str(clientName);
  j["case_title"] = json::orNull(caseTitle);
  j["case_number"] = json::orNull(caseNumber);
  j["case_year"] = json::orNull(caseYear);
  j["is_dane"] = json::orNull(isDane);
  j["previous_id"] = json::orNull(previousId);
  j["follow_up_kind"] = json::orNull(followUpKind);
  j["created_at"] = json::str(createdAt);
  j["updated_at"] = json::str(updatedAt);
  j["can_open"] = canOpen;
  return j;
}

}  // namespace corvel
