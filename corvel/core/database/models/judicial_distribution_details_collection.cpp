/*
 * Turns a judicial distribution's details into a JSON row for writing. There is no reader to
 * mirror it, so a wrong column name here would not show up as a failed round trip.
 */
#include "corvel/core/database/models/judicial_distribution_details_collection.h"

#include "corvel/core/database/models/row_kit.h"

namespace corvel {

Json JudicialDistributionDetailsCollection::toMap() const {
  Json m = Json::object();
  // The record has no local id, so the row is identified by the server id alone.
  m["server_id"] = serverId;
  m["case_type"] = json::str(caseType);
  m["meeting_days"] = json::str(meetingDays);
  m["court_name"] = json::str(courtName);
  m["court_type"] = json::str(courtType);
  m["court_number"] = json::str(courtNumber);
  m["meeting_place"] = json::str(meetingPlace);
  m["hall_number"] = json::str(hallNumber);
  m["role"] = json::str(role);
  m["week"] = json::str(week);
  m["period"] = json::str(period);
  m["secretary_name"] = json::str(secretaryName);
  m["secretary_office"] = json::str(secretaryOffice);
  m["judge_name"] = json::str(judgeName);
  m["right_member_name"] = json::str(rightMemberName);
  m["left_member_name"] = json::str(leftMemberName);
  m["numeric_jurisdiction"] = json::str(numericJurisdiction);
  m["qualitative_jurisdiction"] = json::str(qualitativeJurisdiction);
  m["court_degree"] = json::str(courtDegree);
  // Only notes and additions can be unset; the other text columns are written from plain strings,
  // where a missing value has to be an empty text.
  m["notes"] = json::orNull(notes);
  m["additions"] = json::orNull(additions);
  m["updated_at"] = json::str(updatedAt);
  m["cached_at"] = row::cachedAtValue(cachedAt);
  return m;
}

}  // namespace corvel
