/*
 * Turns the server's court JSON into plain value structs through the shared delegation readers.
 * Missing or unreadable scalars take defaults or stay unset, whereas a "working_days" value that
 * is not a list raises JsonFormatError. The two lawsuit court types hand KeyLabelOption::fromJson
 * to read::objects to build their nested choices.
 */
#include "corvel/features/delegation_note/data/models/court_models.h"

#include "corvel/features/delegation_note/data/delegation_frame.h"

namespace corvel {

namespace read = delegation::read;

KeyLabelOption KeyLabelOption::fromJson(const Json& json) {
  // The initialisation is positional and both fields are QString, so reordering the struct would
  // swap them without a compile error.
  return KeyLabelOption{read::text(json, "key"), read::text(json, "label")};
}

CourtModel CourtModel::fromJson(const Json& json) {
  CourtModel court;
  court.id = read::wholeNumber(json, "id");
  court.name = read::text(json, "name");
  // An absent or unreadable fee stays unset, which keeps it apart from a fee of 0.
  court.sessionFee = read::amount(json, "session_fee");
  return court;
}

CourtDepartmentModel CourtDepartmentModel::fromJson(const Json& json) {
  CourtDepartmentModel department;
  department.id = read::wholeNumber(json, "id");
  department.name = read::text(json, "name");
  department.type = read::optText(json, "type");
  // A missing or null list reads as empty, which for a circuit means every day.
  department.workingDays = read::texts(json, "working_days");
  department.sessionPeriod = read::optText(json, "session_period");
  department.sessionFee = read::amount(json, "session_fee");
  return department;
}

LawsuitPrimaryCourtModel LawsuitPrimaryCourtModel::fromJson(const Json& json) {
  LawsuitPrimaryCourtModel court;
  court.id = read::wholeNumber(json, "id");
  court.name = read::text(json, "name");
  court.lawsuitTypes = read::objects<KeyLabelOption>(json, "lawsuit_types", KeyLabelOption::fromJson);
  return court;
}

LawsuitPartialCourtModel LawsuitPartialCourtModel::fromJson(const Json& json) {
  LawsuitPartialCourtModel court;
  court.id = read::wholeNumber(json, "id");
  court.name = read::text(json, "name");
  court.scheduleTypes = read::objects<KeyLabelOption>(json, "schedule_types", KeyLabelOption::fromJson);
  return court;
}

}  // namespace corvel
