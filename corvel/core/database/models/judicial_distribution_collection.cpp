/*
 * Maps a judicial distribution row to a record and back, and lists the columns a bulk write binds.
 * Reading goes by text form, so a value of an unexpected JSON type need not reject the row. The
 * column names appear in fromMap, toMap and writtenColumns, and all three must change together.
 */
#include "corvel/core/database/models/judicial_distribution_collection.h"

#include "corvel/core/database/models/row_kit.h"

namespace corvel {

namespace {
// Gets the server id from a number or from text and falls back to 0 instead of failing, so one bad
// id does not stop a whole list from loading.
qint64 tolerantId(const Json& m) {
  const Json* v = json::find(m, "server_id");
  if (v && v->is_number_integer()) return json::idOrParse(v);
  // An absent key or a null is read as "0". Text "57" gives 57, while "abc" does not parse and
  // gives 0. Rows without a usable id therefore all share 0, and 0 cannot serve as a unique key.
  return json::parseDecimal(v && !v->is_null() ? json::textForm(*v) : QStringLiteral("0")).value_or(0);
}
}  // namespace

JudicialDistributionCollection JudicialDistributionCollection::fromMap(const Json& m) {
  JudicialDistributionCollection r;
  r.id = row::optionalInt(m, "id");
  r.serverId = tolerantId(m);
  r.courtNumber = json::text(m, {"court_number"});
  r.courtType = json::text(m, {"court_type"});
  r.caseType = json::text(m, {"case_type"});
  r.meetingDays = json::optText(m, {"meeting_days"});
  r.courtName = json::text(m, {"court_name"});
  r.week = json::optText(m, {"week"});
  r.role = json::optText(m, {"role"});
  r.meetingPlace = json::text(m, {"meeting_place"});
  r.courtDegree = json::optText(m, {"court_degree"});
  r.judgeName = json::text(m, {"judge_name"});
  r.updatedAt = json::text(m, {"updated_at"});
  r.hallNumber = json::optText(m, {"hall_number"});
  r.period = json::optText(m, {"period"});
  r.numericJurisdiction = json::optText(m, {"numeric_jurisdiction"});
  r.qualitativeJurisdiction = json::optText(m, {"qualitative_jurisdiction"});
  r.cachedAt = row::cachedAt(m, "cached_at");
  return r;
}

Json JudicialDistributionCollection::toMap() const {
  Json m = Json::object();
  row::putId(m, id);
  m["server_id"] = serverId;
  m["court_number"] = json::str(courtNumber);
  m["court_type"] = json::str(courtType);
  m["case_type"] = json::str(caseType);
  m["meeting_days"] = json::orNull(meetingDays);
  m["court_name"] = json::str(courtName);
  m["week"] = json::orNull(week);
  m["role"] = json::orNull(role);
  m["meeting_place"] = json::str(meetingPlace);
  m["court_degree"] = json::orNull(courtDegree);
  m["judge_name"] = json::str(judgeName);
  m["updated_at"] = json::str(updatedAt);
  m["hall_number"] = json::orNull(hallNumber);
  m["period"] = json::orNull(period);
  m["numeric_jurisdiction"] = json::orNull(numericJurisdiction);
  m["qualitative_jurisdiction"] = json::orNull(qualitativeJurisdiction);
  m["cached_at"] = row::cachedAtValue(cachedAt);
  return m;
}

// Values bound by position must follow this order exactly: a swap of two text columns would still
// be accepted and would store each value under the other's name.
const QStringList& JudicialDistributionCollection::writtenColumns() {
  // Built on the first call and kept for the life of the program, so callers may hold the
  // reference.
  static const QStringList columns{
      QStringLiteral("server_id"),     QStringLiteral("court_number"),  QStringLiteral("court_type"),
      QStringLiteral("case_type"),     QStringLiteral("meeting_days"),  QStringLiteral("court_name"),
      QStringLiteral("week"),          QStringLiteral("role"),          QStringLiteral("meeting_place"),
      QStringLiteral("court_degree"),  QStringLiteral("judge_name"),    QStringLiteral("updated_at"),
      QStringLiteral("hall_number"),   QStringLiteral("period"),        QStringLiteral("numeric_jurisdiction"),
      QStringLiteral("qualitative_jurisdiction"), QStringLiteral("cached_at")};
  return columns;
}

}  // namespace corvel
