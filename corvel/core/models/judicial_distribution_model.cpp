/*
 * Converts court circuits between JSON and three record shapes: a short one used in sync answers,
 * a details one, and a full one with a year and a previous id. The shapes share many keys but
 * differ in which fields may be unset and in how strictly they are read, so a key can't be moved
 * between them without checking its kind. The sync reader builds short records one by one, skips
 * the unusable ones and collects the deleted ids beside them. Each writer uses the same keys as
 * its reader.
 */
#include "corvel/core/models/judicial_distribution_model.h"

#include <QStringList>

#include "corvel/core/utils/console.h"

namespace corvel {

// Fields read with optText stay unset when the key is missing and are written back as null; those
// read with text become plain strings. Keep each field's choice in step with toJson, which pairs
// orNull with the first kind and str with the second.
JudicialDistributionModel JudicialDistributionModel::fromJson(const Json& j) {
  JudicialDistributionModel m;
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
  m.updatedAt = json::text(j, {"updated_at"});
  m.hallNumber = json::optText(j, {"hall_number"});
  m.period = json::optText(j, {"period"});
  m.numericJurisdiction = json::optText(j, {"numeric_jurisdiction"});
  m.qualitativeJurisdiction = json::optText(j, {"qualitative_jurisdiction"});
  return m;
}

Json JudicialDistributionModel::toJson() const {
  Json j = Json::object();
  j["id"] = id;
  j["court_number"] = json::str(courtNumber);
  j["court_type"] = json::str(courtType);
  j["case_type"] = json::str(caseType);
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

// Here nearly everything is plain text: the week, role, hall number, period, court degree and
// jurisdictions, optional in the short record, can't be told apart from empty text in this one.
// Only the notes and additions may be unset.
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
  m.notes = json::optText(j, {"notes"});
  m.additions = json::optText(j, {"additions"});
  m.updatedAt = json::text(j, {"updated_at"});
  return m;
}

// Notes and additions are written as null when unset; an absent value in the other text fields
// goes out as a string.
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
  j["notes"] = json::orNull(notes);
  j["additions"] = json::orNull(additions);
  j["updated_at"] = json::str(updatedAt);
  return j;
}

// Accepts one layout only, with "count", "data" and "deleted_ids" at the top level. Parts that are
// missing or of another kind are passed over without an error.
JudicialDistributionSyncResponse JudicialDistributionSyncResponse::fromJson(const Json& j) {
  JudicialDistributionSyncResponse r;
  const Json* status = json::find(j, "status");
  // Only the JSON boolean true counts; 1 or "true" gives false.
  r.status = status && *status == Json(true);
  const Json* count = json::find(j, "count");
  // The count is the server's figure and is never worked out from the list. It can differ from
  // data.size(), for example when elements are skipped below.
  if (count && count->is_number_integer()) r.count = json::toInt(*count).value_or(0);
  const Json* data = json::find(j, "data");
  if (data && data->is_array()) {
    r.data.reserve(qsizetype(data->size()));
    for (const Json& item : *data) {
      const Json* id = json::find(item, "id");
      // A missing, textual, zero or negative id drops the element without a log line. The model
      // reader would accept more forms of id, so this check is what keeps such records out of the
      // result.
      if (!id || !id->is_number_integer() || json::toInt(*id).value_or(0) <= 0) continue;
      // The try sits inside the loop so that a failure costs one circuit and not the whole answer;
      // the reason goes to the console.
      try {
        r.data << JudicialDistributionModel::fromJson(item);
      } catch (const std::exception& e) {
        consoleLine(QStringLiteral("⚠️ JudicialDistributions: Skipping invalid item: ") + QString::fromUtf8(e.what()));
      }
    }
  }
  const Json* deleted = json::find(j, "deleted_ids");
  if (deleted && deleted->is_array()) {
    // Entries that listedId finds no id in are left out, so the list may be shorter than the one
    // received.
    for (const Json& item : *deleted)
      if (auto id = json::listedId(item)) r.deleted << *id;
  }
  return r;
}

// Writes each circuit out as full JSON, so the text grows with the answer.
QString JudicialDistributionSyncResponse::toString() const {
  QStringList circuits;
  for (const auto& circuit : data) circuits << json::dump(circuit.toJson());
  QStringList ids;
  for (qint64 id : deleted) ids << QString::number(id);
  // The joined lists fill %3 and %4 in a single arg call. With two separate calls, a "%4" inside a
  // circuit's text would be replaced by the ids.
  return QStringLiteral("JudicialDistributionSyncResponse(status: %1, count: %2, data: [%3], deleted: [%4])")
      .arg(status ? QStringLiteral("true") : QStringLiteral("false"))
      .arg(count)
      .arg(circuits.join(QStringLiteral(", ")), ids.join(QStringLiteral(", ")));
}

// The id goes both into the message, as in "JudicialDistributionNotFound(42)", and into id_, so
// code that catches the error need not parse the text.
JudicialDistributionNotFound::JudicialDistributionNotFound(qint64 id)
    : TracedError(QStringLiteral("JudicialDistributionNotFound(%1)").arg(id)), id_(id) {}

// The fields up to the period are read strictly and are plain text; the ones from the previous id
// on are read leniently and may be unset.
JudicialDistribution JudicialDistribution::fromJson(const Json& j) {
  JudicialDistribution d;
  const Json* id = json::find(j, "id");
  // The id goes through its text form, so 12 and "12" both give 12. A missing id becomes empty
  // text, and whatever doesn't parse ends as 0.
  d.id = json::parseDecimal(id ? json::textForm(*id) : QString()).value_or(0);
  // An absent key gives an empty string, while a value of the wrong kind fails the whole read. The
  // lambda holds j by reference and must not outlive this call.
  auto strict = [&j](std::string_view key) { return json::strictText(j, key).value_or(QString()); };
  d.year = strict("year");
  d.caseType = strict("case_type");
  d.meetingDays = strict("meeting_days");
  d.courtName = strict("court_name");
  d.courtType = strict("court_type");
  d.courtNumber = strict("court_number");
  d.meetingPlace = strict("meeting_place");
  d.hallNumber = strict("hall_number");
  d.role = strict("role");
  d.week = strict("week");
  d.period = strict("period");
  // Kept as text and not parsed, unlike the circuit's own id.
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

// The id is written as a number even if it was read from text. The optional fields go out as null
// when unset, which keeps them apart from empty text.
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
