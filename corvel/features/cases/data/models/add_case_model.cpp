/*
 * Builds the request body for a case: some keys are written even when unset, others only when they
 * hold a value, and a first-degree block joins when one of its identifying fields has text.
 */
#include "corvel/features/cases/data/models/add_case_model.h"

namespace corvel {

namespace {
bool hasText(const std::optional<QString>& text) { return text && !text->isEmpty(); }

// Starting from an array makes an empty list go out as [] and not as null.
Json list(const QList<Json>& items) {
  Json array = Json::array();
  for (const Json& item : items) array.push_back(item);
  return array;
}
}  // namespace

Json AddCaseModel::toJson() const {
  Json j = Json::object();
  j["title"] = json::orNull(title);
  j["subject"] = json::orNull(subject);
  j["date"] = json::orNull(date);
  j["case_type"] = json::orNull(caseType);
  j["case_level"] = json::orNull(caseLevel);
  j["details"] = json::orNull(details);
  j["notes"] = json::orNull(notes);
  j["lawyer"] = json::orNull(lawyer);
  if (oldId) j["old_id"] = json::str(*oldId);
  j["clients"] = list(clients);
  j["opponents"] = list(opponents);
  if (firstCourtName) j["first_court_name"] = json::str(*firstCourtName);
  if (firstCircuit) j["first_court_number"] = json::str(*firstCircuit);
  // A court name, type or circuit alone does not open the block. With only firstYear "2021" it is
  // sent, its "date" taken from the model's date.
  if (hasText(courtId) || hasText(firstCaseNumber) || hasText(firstYear)) {
    Json first = Json::object();
    first["date"] = json::orNull(firstCaseNumber ? firstCaseNumber : date);
    first["year"] = json::orNull(firstYear ? firstYear : year);
    first["court_id"] = json::orNull(courtId);
    first["type"] = json::orNull(firstCourtType);
    first["court_name"] = json::orNull(firstCourtName);
    first["court_number"] = json::orNull(firstCircuit);
    j["court_degrees"] = Json{{"first", std::move(first)}};
  }
  if (session) j["session"] = *session;
  return j;
}

}  // namespace corvel
