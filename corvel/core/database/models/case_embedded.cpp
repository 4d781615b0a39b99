/*
 * Converts a short description of a case to and from a JSON object with camelCase keys, unlike the
 * column names used by the table rows. All fields are optional text, the id included.
 */
#include "corvel/core/database/models/case_embedded.h"

#include "corvel/core/database/models/row_kit.h"

namespace corvel {

CaseEmbedded CaseEmbedded::fromMap(const Json& m) {
  CaseEmbedded r;
  r.id = row::optionalText(m, "id");
  r.caseTitle = row::optionalText(m, "caseTitle");
  r.caseNumber = row::optionalText(m, "caseNumber");
  r.year = row::optionalText(m, "year");
  r.judge = row::optionalText(m, "judge");
  // The key is "champer" although the field is chamber; toMap writes the same spelling, and
  // changing one side alone would lose the value.
  r.chamber = row::optionalText(m, "champer");
  r.court = row::optionalText(m, "court");
  r.opponent = row::optionalText(m, "opponent");
  r.opponentId = row::optionalText(m, "opponentId");
  r.opponentSubject = row::optionalText(m, "opponentSubject");
  r.courtDegreeType = row::optionalText(m, "courtDegreeType");
  return r;
}

Json CaseEmbedded::toMap() const {
  Json m = Json::object();
  // An unset id is written as null, not left out, so the object has the same eleven keys every
  // time.
  m["id"] = json::orNull(id);
  m["caseTitle"] = json::orNull(caseTitle);
  m["caseNumber"] = json::orNull(caseNumber);
  m["year"] = json::orNull(year);
  m["judge"] = json::orNull(judge);
  m["champer"] = json::orNull(chamber);
  m["court"] = json::orNull(court);
  m["opponent"] = json::orNull(opponent);
  m["opponentId"] = json::orNull(opponentId);
  m["opponentSubject"] = json::orNull(opponentSubject);
  m["courtDegreeType"] = json::orNull(courtDegreeType);
  return m;
}

}  // namespace corvel
