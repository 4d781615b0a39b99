/*
 * Converts one administrative work between its struct and a JSON object keyed by column name.
 * fromMap and toMap mirror each other field by field, so a key changed in only one of them would
 * lose that field on a round trip. Neither touches the database.
 */
#include "corvel/core/database/models/administrative_work_collection.h"

#include "corvel/core/database/models/row_kit.h"

namespace corvel {

AdministrativeWorkCollection AdministrativeWorkCollection::fromMap(const Json& m) {
  AdministrativeWorkCollection r;
  // The local id is optional because a work that has not been stored yet has none.
  r.id = row::optionalInt(m, "id");
  r.serverId = row::requiredText(m, "server_id");
  r.caseId = row::optionalText(m, "case_id");
  r.clientId = row::requiredText(m, "client_id");
  r.administrativeWorkName = row::requiredText(m, "administrative_work_name");
  r.executionPlace = row::requiredText(m, "execution_place");
  r.workType = row::optionalText(m, "work_type");
  r.clientType = row::optionalText(m, "client_type");
  r.previousId = row::optionalText(m, "previous_id");
  r.followUpKind = row::optionalText(m, "follow_up_kind");
  r.clientNationalId = row::optionalText(m, "client_national_id");
  r.requirements = row::requiredText(m, "requirements");
  r.workDate = row::requiredText(m, "work_date");
  r.notes = row::optionalText(m, "notes");
  r.clientName = row::optionalText(m, "client_name");
  r.caseTitle = row::optionalText(m, "case_title");
  r.caseNumber = row::optionalText(m, "case_number");
  r.caseYear = row::optionalText(m, "case_year");
  // The key is spelled "is_dane" here and in toMap; the two must stay alike. The last argument is
  // the fallback value, the same false the struct starts with.
  r.isDane = row::flag(m, "is_dane", false);
  r.doneDetails = row::optionalText(m, "done_details");
  // Three states are kept apart: true, false and not known. Reading this with flag() would turn
  // "not known" into a definite answer.
  r.canUpdateStatus = row::triState(m, "can_update_status");
  r.createdAt = row::optionalText(m, "created_at");
  r.updatedAt = row::optionalText(m, "updated_at");
  r.cachedAt = row::cachedAt(m, "cached_at");
  return r;
}

Json AdministrativeWorkCollection::toMap() const {
  Json m = Json::object();
  // Goes through putId instead of orNull, because a row without a local id should not name that
  // column at all.
  row::putId(m, id);
  m["server_id"] = json::str(serverId);
  m["case_id"] = json::orNull(caseId);
  m["client_id"] = json::str(clientId);
  m["administrative_work_name"] = json::str(administrativeWorkName);
  m["execution_place"] = json::str(executionPlace);
  // An unset work type becomes null here, and so do unset notes below. Their columns refuse null,
  // so the caller must fill both before this map is written to the table.
  m["work_type"] = json::orNull(workType);
  m["client_type"] = json::orNull(clientType);
  m["previous_id"] = json::orNull(previousId);
  m["follow_up_kind"] = json::orNull(followUpKind);
  m["client_national_id"] = json::orNull(clientNationalId);
  m["requirements"] = json::str(requirements);
  m["work_date"] = json::str(workDate);
  m["notes"] = json::orNull(notes);
  m["client_name"] = json::orNull(clientName);
  m["case_title"] = json::orNull(caseTitle);
  m["case_number"] = json::orNull(caseNumber);
  m["case_year"] = json::orNull(caseYear);
  m["is_dane"] = row::flagValue(isDane);
  m["done_details"] = json::orNull(doneDetails);
  m["can_update_status"] = row::triStateValue(canUpdateStatus);
  m["created_at"] = json::orNull(createdAt);
  m["updated_at"] = json::orNull(updatedAt);
  // cachedAt may still be unset at this point; the helper then supplies the time of the write.
  m["cached_at"] = row::cachedAtValue(cachedAt);
  return m;
}

}  // namespace corvel
