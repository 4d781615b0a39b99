/*
 * Maps two views of a case between JSON and structs: a list row that keeps its ids as text, and a
 * detailed case that keeps them as integers. Both readers accept several spellings for some
 * fields, and both writers use one fixed key per field, which the matching reader also accepts. A
 * change to a written key therefore has to be made in the reader too.
 */
#include "corvel/core/models/case_model.h"

namespace corvel {

namespace {
// Collapses a missing text to an empty string, so the plain QString fields can't tell absent from
// empty. Fields that need the difference are read into optionals instead.
QString string(const Json& j, std::initializer_list<std::string_view> keys) {
  return json::strictText(j, keys).value_or(QString());
}
}  // namespace

CaseModel CaseModel::fromJson(const Json& j) {
  CaseModel m;
  m.id = json::text(j, {"id"});
  m.caseTitle = string(j, {"case_title"});
  // The misspelled key is listed beside the correct one because toJson writes the misspelled form;
  // dropping it would lose the number when a written row is read again.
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
  // A row without a status counts as active, the same default as the struct member. Case below has
  // no such default and leaves its status none.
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
  // Written in lower case, unlike the Opponent and Opponent_Subject keys; the reader accepts both
  // spellings of this id.
  j["opponent_id"] = json::str(opponentId);
  j["court_degree_type"] = json::str(courtDegreeType);
  j["parent_degree_id"] = json::orNull(parentDegreeId);
  j["status"] = json::str(status);
  j["lawyer"] = json::orNull(lawyer);
  return j;
}

namespace {
// Whole numbers come from the value's text form, so 17.0 and "x17" are not ids.
qint64 caseInteger(const Json& j, std::string_view key) {
  const Json* v = json::find(j, key);
  if (!v || v->is_null()) return 0;
  return json::parseDecimal(json::textForm(*v)).value_or(0);
}
}  // namespace

Case Case::fromJson(const Json& j) {
  // Checked before any lookup, so a list or a bare value in place of a case is reported as an
  // error instead of becoming an empty case.
  if (!j.is_object()) throw JsonFormatError("a case is not an object");
  Case c;
  c.id = caseInteger(j, "id");
  c.parentDegreeId = caseInteger(j, "parent_degree_id");
  c.officeId = caseInteger(j, "office_id");
  c.courtName = json::text(j, {"court_name", "court"});
  // The court number shares the "champer" key with the chamber of CaseModel, so a list row can
  // fill this field too.
  c.courtNumber = json::text(j, {"court_number", "champer"});
  c.subject = string(j, {"subject"});
  c.year = json::text(j, {"year"});
  c.degreeDate = string(j, {"degree_date"});
  c.courtDegreeType = string(j, {"court_degree_type"});
  c.degreeType = string(j, {"degree_type"});
  c.courtType = string(j, {"court_type"});
  c.courtId = caseInteger(j, "court_id");
  c.statusDegree = string(j, {"status_degree"});
  c.status = json::optText(j, {"status"});
  c.archive = string(j, {"archive"});
  c.title = string(j, {"title", "case_title"});
  // Despite its name, the "date" key holds the case number here; the date of the degree comes from
  // degree_date above.
  c.caseNumber = json::text(j, {"date", "case_namber"});
  c.details = json::optText(j, {"details"});
  c.notes = json::optText(j, {"notes"});
  c.lawyer = json::optText(j, {"lawyer"});
  c.clientName = json::optText(j, {"client_name", "client", "clint"});
  c.opponentName = json::optText(j, {"opponent_name", "Opponent", "opponent"});
  return c;
}

Json Case::toJson() const {
  Json j = Json::object();
  j["id"] = id;
  j["parent_degree_id"] = parentDegreeId;
  j["office_id"] = officeId;
  j["court_name"] = json::str(courtName);
  j["court_number"] = json::str(courtNumber);
  j["subject"] = json::str(subject);
  j["year"] = json::str(year);
  j["degree_date"] = json::str(degreeDate);
  j["degree_type"] = json::str(degreeType);
  j["court_degree_type"] = json::str(courtDegreeType);
  j["court_type"] = json::str(courtType);
  j["court_id"] = courtId;
  j["status_degree"] = json::str(statusDegree);
  j["status"] = json::orNull(status);
  j["archive"] = json::str(archive);
  j["title"] = json::str(title);
  // Has to stay "date" to match the reader; under case_number the value would not be found again,
  // since Case::fromJson doesn't look there.
  j["date"] = json::str(caseNumber);
  j["details"] = json::orNull(details);
  j["notes"] = json::orNull(notes);
  j["lawyer"] = json::orNull(lawyer);
  j["client_name"] = json::orNull(clientName);
  j["opponent_name"] = json::orNull(opponentName);
  return j;
}

}  // namespace corvel
