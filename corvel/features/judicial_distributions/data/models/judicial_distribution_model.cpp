/*
 * Converts three circuit shapes between JSON and structs: the list card, the full details and the
 * circuit embedded in a case. Each fromJson fills a default-built struct key by key, and the
 * matching toJson writes the same keys back, so a new field has to be added to both. Optional
 * fields keep "no value" apart from an empty text, and which fields are optional differs between
 * the three shapes. The conversions share no state and can be called in any order.
 */
#include "corvel/features/judicial_distributions/data/models/judicial_distribution_model.h"

namespace corvel {

// Reads the short form used in the circuit list. The plain fields go through json::text and end up
// as a text, while the optional ones go through json::optText and may stay without a value.
JudicialDistributionModel JudicialDistributionModel::fromJson(const Json& j) {
  JudicialDistributionModel m;
  // The id identifies the circuit when lists are merged and rows deleted, so two cards with the
  // same id count as one circuit.
  m.id = json::idOrParse(json::first(j, {"id"}));
  m.courtNumber = json::text(j, {"court_number"});
  m.courtType = json::text(j, {"court_type"});
  m.caseType = json::text(j, {"case_type"});
  m.meetingDays = json::optText(j, {"meeting_days"});
  m.courtName = json::text(j, {"court_name"});
  m.week = json::optText(j, {"week"});
  m.role = json::optText(j, {"role"});
  m.meetingPlace = json::text(j, {"meeting_place"});
  m.courtDegree = json::optText(j, {"court_degree"});
  m.judgeName = json::text(j, {"judge_name"});
  // Kept as text, not parsed into a date. The repository sorts by comparing these texts, and an
  // empty one sorts behind all others.
  m.updatedAt = json::text(j, {"updated_at"});
  m.hallNumber = json::optText(j, {"hall_number"});
  m.period = json::optText(j, {"period"});
  m.numericJurisdiction = json::optText(j, {"numeric_jurisdiction"});
  m.qualitativeJurisdiction = json::optText(j, {"qualitative_jurisdiction"});
  return m;
}

// Writes all sixteen keys on every call, whether or not the optional fields have a value, so a
// reader can count on each key being there. These maps are the rows the use cases hand out, so
// renaming a key here changes what the screens receive.
Json JudicialDistributionModel::toJson() const {
  Json j = Json::object();
  j["id"] = id;
  j["court_number"] = json::str(courtNumber);
  j["court_type"] = json::str(courtType);
  j["case_type"] = json::str(caseType);
  // Optional fields must go through json::orNull and plain ones through json::str, following their
  // declared types.
  j["meeting_days"] = json::orNull(meetingDays);
  j["court_name"] = json::str(courtName);
  j["week"] = json::orNull(week);
  j["role"] = json::orNull(role);
  j["meeting_place"] = json::str(meetingPlace);
  j["court_degree"] = json::orNull(courtDegree);
  j["judge_name"] = json::str(judgeName);
  j["updated_at"] = json::str(updatedAt);
  j["hall_number"] = json::orNull(hallNumber);
  j["period"] = json::orNull(period);
  j["numeric_jurisdiction"] = json::orNull(numericJurisdiction);
  j["qualitative_jurisdiction"] = json::orNull(qualitativeJurisdiction);
  return j;
}

// Reads the full form. Unlike on the card, meeting days, hall, role, week, period, both
// jurisdictions and the court degree are plain texts here, so "no value" cannot be told from an
// empty text.
JudicialDistributionDetailsModel JudicialDistributionDetailsModel::fromJson(const Json& j) {
  JudicialDistributionDetailsModel m;
  m.id = json::idOrParse(json::first(j, {"id"}));
  m.caseType = json::text(j, {"case_type"});
  m.meetingDays = json::text(j, {"meeting_days"});
  m.courtName = json::text(j, {"court_name"});
  m.courtType = json::text(j, {"court_type"});
  m.courtNumber = json::text(j, {"court_number"});
  m.meetingPlace = json::text(j, {"meeting_place"});
  m.hallNumber = json::text(j, {"hall_number"});
  m.role = json::text(j, {"role"});
  m.week = json::text(j, {"week"});
  m.period = json::text(j, {"period"});
  m.secretaryName = json::text(j, {"secretary_name"});
  m.secretaryOffice = json::text(j, {"secretary_office"});
  m.judgeName = json::text(j, {"judge_name"});
  m.rightMemberName = json::text(j, {"right_member_name"});
  m.leftMemberName = json::text(j, {"left_member_name"});
  m.numericJurisdiction = json::text(j, {"numeric_jurisdiction"});
  m.qualitativeJurisdiction = json::text(j, {"qualitative_jurisdiction"});
  m.courtDegree = json::text(j, {"court_degree"});
  // Only notes and additions can be without a value in this form.
  m.notes = json::optText(j, {"notes"});
  m.additions = json::optText(j, {"additions"});
  m.updatedAt = json::text(j, {"updated_at"});
  return m;
}

// Takes its keys from the fields alone, so a key of the server's answer that fromJson does not
// read is lost on the way through.
Json JudicialDistributionDetailsModel::toJson() const {
  Json j = Json::object();
  j["id"] = id;
  j["case_type"] = json::str(caseType);
  j["meeting_days"] = json::str(meetingDays);
  j["court_name"] = json::str(courtName);
  j["court_type"] = json::str(courtType);
  j["court_number"] = json::str(courtNumber);
  j["meeting_place"] = json::str(meetingPlace);
  j["hall_number"] = json::str(hallNumber);
  j["role"] = json::str(role);
  j["week"] = json::str(week);
  j["period"] = json::str(period);
  j["secretary_name"] = json::str(secretaryName);
  j["secretary_office"] = json::str(secretaryOffice);
  j["judge_name"] = json::str(judgeName);
  j["right_member_name"] = json::str(rightMemberName);
  j["left_member_name"] = json::str(leftMemberName);
  j["numeric_jurisdiction"] = json::str(numericJurisdiction);
  j["qualitative_jurisdiction"] = json::str(qualitativeJurisdiction);
  j["court_degree"] = json::str(courtDegree);
  // Both keys are written even when the circuit has no notes or additions.
  j["notes"] = json::orNull(notes);
  j["additions"] = json::orNull(additions);
  j["updated_at"] = json::str(updatedAt);
  return j;
}

// Reads the embedded form with json::strictText for its required texts, where the other two shapes
// use json::text. A required text without a value becomes an empty one.
JudicialDistribution JudicialDistribution::fromJson(const Json& j) {
  JudicialDistribution d;
  const Json* id = json::find(j, "id");
  // A number 42 and a text "42" both become 42, because the value is turned into text before it is
  // parsed. A missing id, a null and a text that does not parse all give 0, so 0 does not tell
  // which of them occurred.
  d.id = (id && !id->is_null()) ? json::parseDecimal(json::textForm(*id)).value_or(0) : 0;
  d.year = json::strictText(j, "year").value_or(QString());
  d.caseType = json::strictText(j, "case_type").value_or(QString());
  d.meetingDays = json::strictText(j, "meeting_days").value_or(QString());
  d.courtName = json::strictText(j, "court_name").value_or(QString());
  d.courtType = json::strictText(j, "court_type").value_or(QString());
  d.courtNumber = json::strictText(j, "court_number").value_or(QString());
  d.meetingPlace = json::strictText(j, "meeting_place").value_or(QString());
  d.hallNumber = json::strictText(j, "hall_number").value_or(QString());
  d.role = json::strictText(j, "role").value_or(QString());
  d.week = json::strictText(j, "week").value_or(QString());
  d.period = json::strictText(j, "period").value_or(QString());
  // From here on the fields are optional. The judge, members, secretary and jurisdictions may be
  // without a value here, while the details form holds them as plain texts.
  d.previousId = json::optText(j, {"previous_id"});
  d.judgeName = json::optText(j, {"judge_name"});
  d.rightMemberName = json::optText(j, {"right_member_name"});
  d.leftMemberName = json::optText(j, {"left_member_name"});
  d.secretaryName = json::optText(j, {"secretary_name"});
  d.secretaryOffice = json::optText(j, {"secretary_office"});
  d.numericJurisdiction = json::optText(j, {"numeric_jurisdiction"});
  d.qualitativeJurisdiction = json::optText(j, {"qualitative_jurisdiction"});
  d.courtDegree = json::optText(j, {"court_degree"});
  d.notes = json::optText(j, {"notes"});
  d.additions = json::optText(j, {"additions"});
  return d;
}

// Writes no updated_at, since this form does not carry an update time, but adds year and
// previous_id, which the other two lack.
Json JudicialDistribution::toJson() const {
  Json j = Json::object();
  j["id"] = id;
  j["year"] = json::str(year);
  j["case_type"] = json::str(caseType);
  j["meeting_days"] = json::str(meetingDays);
  j["court_name"] = json::str(courtName);
  j["court_type"] = json::str(courtType);
  j["court_number"] = json::str(courtNumber);
  j["meeting_place"] = json::str(meetingPlace);
  j["hall_number"] = json::str(hallNumber);
  j["role"] = json::str(role);
  j["week"] = json::str(week);
  j["period"] = json::str(period);
  // The optional fields follow the same split as in fromJson, so a field whose type changes has to
  // move in both methods.
  j["previous_id"] = json::orNull(previousId);
  j["judge_name"] = json::orNull(judgeName);
  j["right_member_name"] = json::orNull(rightMemberName);
  j["left_member_name"] = json::orNull(leftMemberName);
  j["secretary_name"] = json::orNull(secretaryName);
  j["secretary_office"] = json::orNull(secretaryOffice);
  j["numeric_jurisdiction"] = json::orNull(numericJurisdiction);
  j["qualitative_jurisdiction"] = json::orNull(qualitativeJurisdiction);
  j["court_degree"] = json::orNull(courtDegree);
  j["notes"] = json::orNull(notes);
  j["additions"] = json::orNull(additions);
  return j;
}

}  // namespace corvel
