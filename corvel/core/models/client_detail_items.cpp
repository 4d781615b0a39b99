/*
 * Converts the cases, sessions, powers of attorney, payments and documents of a client between
 * JSON and structs. Reading accepts several keys for many fields, and writing settles on one key
 * each. Powers of attorney take another path: their key lists come from the shared record keys, so
 * those lists decide what is found. A few missing values are replaced by defaults while reading,
 * and these defaults are then written out like real data.
 */
#include "corvel/core/models/client_detail_items.h"

#include "desktop_workspace/src/contracts/record_keys.h"

namespace corvel {

ClientCase ClientCase::fromJson(const Json& j) {
  ClientCase m;
  m.id = json::text(j, {"id", "case_id"});
  m.caseTitle = json::text(j, {"case_title", "title", "case_name"});
  // Accepts the misspelled key as well as three others, while toJson writes only "case_number".
  // Any key toJson writes must stay in these lists, or stored items lose the field when read back.
  m.caseNumber = json::text(j, {"case_namber", "case_number", "number", "case_no"});
  // Has no correctly spelled fallback, which is why toJson keeps the misspelling here although it
  // corrects others, such as "chamber".
  m.prevDate = json::optText(j, {"pirev_date"});
  m.nextDate = json::optText(j, {"next_date"});
  m.year = json::optText(j, {"year"});
  m.judge = json::optText(j, {"judge"});
  m.chamber = json::optText(j, {"champer", "chamber"});
  m.court = json::optText(j, {"court"});
  m.opponent = json::optText(j, {"Opponent", "opponent"});
  m.opponentSubject = json::optText(j, {"Opponent_Subject", "opponent_subject"});
  m.parentDegreeId = json::optText(j, {"parent_degree_id", "old_id", "parent_id", "parent_case_id"});
  m.lawyer = json::optText(j, {"lawyer"});
  // Falls back to the status of the degree, so the text may describe either the case or its
  // degree.
  m.status = json::optText(j, {"status", "status_degree"});
  m.opponentIds = json::optText(j, {"opponent_ids", "Opponent_ids"});
  m.canOpen = json::canOpen(json::find(j, "can_open"));
  return m;
}

Json ClientCase::toJson() const {
  Json j = Json::object();
  j["id"] = json::str(id);
  j["case_title"] = json::str(caseTitle);
  j["case_number"] = json::str(caseNumber);
  j["pirev_date"] = json::orNull(prevDate);
  j["next_date"] = json::orNull(nextDate);
  j["year"] = json::orNull(year);
  j["judge"] = json::orNull(judge);
  j["chamber"] = json::orNull(chamber);
  j["court"] = json::orNull(court);
  j["opponent"] = json::orNull(opponent);
  j["opponent_subject"] = json::orNull(opponentSubject);
  j["parent_degree_id"] = json::orNull(parentDegreeId);
  j["lawyer"] = json::orNull(lawyer);
  j["status"] = json::orNull(status);
  j["opponent_ids"] = json::orNull(opponentIds);
  j["can_open"] = canOpen;
  return j;
}

ClientSession ClientSession::fromJson(const Json& j) {
  // Gives an empty string for a missing key. It takes a single key, so the fields read through it
  // have no alternative spellings; the optional fields further down use optText.
  auto string = [&](std::string_view key) { return json::strictText(j, key).value_or(QString()); };
  ClientSession m;
  m.id = json::text(j, {"id"});
  m.sessionTitle = string("session_title");
  m.caseTitle = string("case_title");
  // Camel case here, unlike "case_number" in ClientCase; toJson uses the same spelling, so change
  // both together.
  m.caseNumber = string("caseNumber");
  m.judge = string("judge");
  m.dateLate = string("date_late");
  m.dateNext = string("date_next");
  m.court = string("court");
  m.chamber = string("chamber");
  // Both the short and the long key are accepted, but toJson writes only the long one. The same
  // goes for the time.
  m.sessionDate = json::optText(j, {"date", "session_date"});
  m.sessionTime = json::optText(j, {"time", "session_time"});
  m.requirements = json::optText(j, {"requirements"});
  m.outcome = json::optText(j, {"outcome"});
  m.notes = json::optText(j, {"notes"});
  return m;
}

Json ClientSession::toJson() const {
  Json j = Json::object();
  j["id"] = json::str(id);
  j["session_title"] = json::str(sessionTitle);
  j["case_title"] = json::str(caseTitle);
  j["caseNumber"] = json::str(caseNumber);
  j["judge"] = json::str(judge);
  j["date_late"] = json::str(dateLate);
  j["date_next"] = json::str(dateNext);
  j["court"] = json::str(court);
  j["chamber"] = json::str(chamber);
  j["session_date"] = json::orNull(sessionDate);
  j["session_time"] = json::orNull(sessionTime);
  j["requirements"] = json::orNull(requirements);
  j["outcome"] = json::orNull(outcome);
  j["notes"] = json::orNull(notes);
  return j;
}

ClientPOA ClientPOA::fromJson(const Json& j) {
  namespace poa = desktop_workspace::poa_keys;
  // Through the keys the client's pages read as well; "authentication" and the other short keys are
  // those of the application's own create and update bodies.
  const auto text = [&j](desktop_workspace::RecordKeys keys) {
    // Turns a value not found under any of the keys into an empty string, which the default for
    // the capacity below relies on.
    return desktop_workspace::recordText(j, keys).value_or(QString());
  };
  ClientPOA m;
  m.poaNumber = text(poa::number);
  m.poaYear = text(poa::year);
  m.type = text(poa::type);
  m.fileReferenceLetter = text(poa::letter);
  m.authenticationOffice = text(poa::office);
  m.poaAttribute = text(poa::attribute);
  // A power given without a stated capacity is given in person.
  if (m.poaAttribute.isEmpty()) m.poaAttribute = QStringLiteral("بشخصه");
  m.customAttribute = text(poa::customAttribute);
  m.image = text(poa::image);
  return m;
}

Json ClientPOA::toJson() const {
  Json j = Json::object();
  j["POA_Number"] = json::str(poaNumber);
  j["POA_Year"] = json::str(poaYear);
  j["type"] = json::str(type);
  j["File_Reference_Letter"] = json::str(fileReferenceLetter);
  j["Authentication_Office"] = json::str(authenticationOffice);
  j["poaAttribute"] = json::str(poaAttribute);
  j["customAttribute"] = json::str(customAttribute);
  j["image"] = json::str(image);
  return j;
}

ClientPayment ClientPayment::fromJson(const Json& j) {
  ClientPayment m;
  m.id = json::text(j, {"id", "payment_id"});
  m.amount = json::amount(j, {"amount"});
  // A payment without its own date takes the time its record was created, so the text may be a
  // creation time instead of a payment day.
  m.date = json::text(j, {"date", "created_at"});
  m.method = json::text(j, {"method"});
  // Notes stand in for a missing description and are then written back as "description", so their
  // origin is lost.
  m.description = json::text(j, {"description", "notes"});
  m.status = json::text(j, {"status"});
  return m;
}

Json ClientPayment::toJson() const {
  Json j = Json::object();
  j["id"] = json::str(id);
  // Written as a JSON number, whereas the id beside it is written as text.
  j["amount"] = amount;
  j["date"] = json::str(date);
  j["method"] = json::str(method);
  j["description"] = json::str(description);
  j["status"] = json::str(status);
  return j;
}

ClientDocument ClientDocument::fromJson(const Json& j) {
  ClientDocument m;
  m.id = json::text(j, {"id", "document_id"});
  m.title = json::text(j, {"title", "name", "document_name", "document_title"});
  m.type = json::text(j, {"type", "document_type", "extension"});
  // A document without a category gets the general one, matching the default of the struct member.
  m.category = json::text(j, {"category"}, QStringLiteral("عام"));
  // May hold a path or a URL, depending on which key the server filled; the code doesn't tell the
  // two apart or change the text.
  m.filePath = json::text(j, {"file_path", "url", "file_url", "document_file"});
  return m;
}

Json ClientDocument::toJson() const {
  Json j = Json::object();
  j["id"] = json::str(id);
  j["title"] = json::str(title);
  j["type"] = json::str(type);
  j["category"] = json::str(category);
  j["file_path"] = json::str(filePath);
  return j;
}

}  // namespace corvel
