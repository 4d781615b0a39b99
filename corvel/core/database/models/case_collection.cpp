/*
 * Moves a case between its struct and three outside forms: a JSON map, a database row read in
 * place, and a list of values ready to bind. Both readers share one template, while writing has
 * two paths, toMap for a JSON object and boundColumns with boundValues for storing many rows
 * without building one. The two writing paths must name the same columns and give the same values.
 * A new column therefore has to be added to the struct, the template, toMap and both bound lists.
 */
#include "corvel/core/database/models/case_collection.h"

#include "corvel/core/database/models/row_kit.h"
#include "corvel/core/database/sql_rows.h"

namespace corvel {

namespace {

// One reader for both sources of a row, so they cannot drift apart.
template <typename Source>
CaseCollection readCaseCollection(const Source& m) {
  // Source is either Json or sql::RecordView. The row helpers used below have to accept both, or
  // one of the two instantiations will not compile.
  CaseCollection r;
  r.id = row::optionalInt(m, "id");
  r.serverId = row::requiredText(m, "server_id");
  // Server id, number, title and year are read as required text and held as plain strings; the
  // other text fields are optional, so a missing value stays distinct from an empty one.
  r.caseNumber = row::requiredText(m, "case_number");
  r.caseTitle = row::requiredText(m, "case_title");
  r.sessionStatus = row::optionalText(m, "session_status");
  r.lastSessionId = row::optionalText(m, "last_session_id");
  r.year = row::requiredText(m, "year");
  r.chamber = row::optionalText(m, "chamber");
  r.opponent = row::optionalText(m, "opponent");
  r.clientSubject = row::optionalText(m, "client_subject");
  r.opponentSubject = row::optionalText(m, "opponent_subject");
  r.client = row::optionalText(m, "client");
  r.prevDate = row::optionalText(m, "prev_date");
  r.nextDate = row::optionalText(m, "next_date");
  r.judge = row::optionalText(m, "judge");
  r.court = row::optionalText(m, "court");
  r.outcome = row::optionalText(m, "outcome");
  r.updatedAt = row::optionalText(m, "updated_at");
  r.clientType = row::optionalText(m, "client_type");
  r.clientId = row::optionalText(m, "client_id");
  r.opponentId = row::optionalText(m, "opponent_id");
  r.courtDegreeType = row::optionalText(m, "court_degree_type");
  r.parentDegreeId = row::optionalText(m, "parent_degree_id");
  r.status = row::optionalText(m, "status");
  r.lawyer = row::optionalText(m, "lawyer");
  r.cachedAt = row::cachedAt(m, "cached_at");
  return r;
}

}  // namespace

CaseCollection CaseCollection::fromMap(const Json& m) { return readCaseCollection(m); }

// Takes the same path as fromMap, so a field added to the template is read from both sources at
// once.
CaseCollection CaseCollection::fromRecord(const sql::RecordView& m) { return readCaseCollection(m); }

Json CaseCollection::toMap() const {
  Json m = Json::object();
  // A case without a local id gets no "id" key, which is why the keys that remain match
  // boundColumns.
  row::putId(m, id);
  m["server_id"] = json::str(serverId);
  m["case_number"] = json::str(caseNumber);
  m["case_title"] = json::str(caseTitle);
  m["session_status"] = json::orNull(sessionStatus);
  m["last_session_id"] = json::orNull(lastSessionId);
  m["year"] = json::str(year);
  m["chamber"] = json::orNull(chamber);
  m["opponent"] = json::orNull(opponent);
  m["client_subject"] = json::orNull(clientSubject);
  m["opponent_subject"] = json::orNull(opponentSubject);
  m["client"] = json::orNull(client);
  m["prev_date"] = json::orNull(prevDate);
  m["next_date"] = json::orNull(nextDate);
  m["judge"] = json::orNull(judge);
  m["court"] = json::orNull(court);
  m["outcome"] = json::orNull(outcome);
  m["updated_at"] = json::orNull(updatedAt);
  m["client_type"] = json::orNull(clientType);
  m["client_id"] = json::orNull(clientId);
  m["opponent_id"] = json::orNull(opponentId);
  m["court_degree_type"] = json::orNull(courtDegreeType);
  m["parent_degree_id"] = json::orNull(parentDegreeId);
  m["status"] = json::orNull(status);
  m["lawyer"] = json::orNull(lawyer);
  m["cached_at"] = row::cachedAtValue(cachedAt);
  return m;
}

// The names pair with boundValues by position alone. "year" is sixth here and the year is sixth
// there; since nearly all values are text, swapping two entries in one list would still compile
// and would store them in the wrong columns.
const QStringList& CaseCollection::boundColumns() {
  // Built on the first call and shared afterwards, so a store of many rows does not rebuild the 25
  // names for each one. The returned reference stays valid for the life of the program.
  static const QStringList columns{
      QStringLiteral("server_id"),        QStringLiteral("case_number"),      QStringLiteral("case_title"),
      QStringLiteral("session_status"),   QStringLiteral("last_session_id"),  QStringLiteral("year"),
      QStringLiteral("chamber"),          QStringLiteral("opponent"),         QStringLiteral("client_subject"),
      QStringLiteral("opponent_subject"), QStringLiteral("client"),           QStringLiteral("prev_date"),
      QStringLiteral("next_date"),        QStringLiteral("judge"),            QStringLiteral("court"),
      QStringLiteral("outcome"),          QStringLiteral("updated_at"),       QStringLiteral("client_type"),
      QStringLiteral("client_id"),        QStringLiteral("opponent_id"),      QStringLiteral("court_degree_type"),
      QStringLiteral("parent_degree_id"), QStringLiteral("status"),           QStringLiteral("lawyer"),
      QStringLiteral("cached_at")};
  return columns;
}

// Returns 25 values in exactly the order of boundColumns, server id first and cached_at last. The
// local id is in neither list, so code that needs it has to take it from the id field.
QVariantList CaseCollection::boundValues() const {
  // textValue is used for plain and optional strings alike, so a field that changes from one kind
  // to the other needs no edit here, though it does in the template and in toMap.
  return {row::textValue(serverId),       row::textValue(caseNumber),     row::textValue(caseTitle),
          row::textValue(sessionStatus),  row::textValue(lastSessionId),  row::textValue(year),
          row::textValue(chamber),        row::textValue(opponent),       row::textValue(clientSubject),
          row::textValue(opponentSubject), row::textValue(client),        row::textValue(prevDate),
          row::textValue(nextDate),       row::textValue(judge),          row::textValue(court),
          row::textValue(outcome),        row::textValue(updatedAt),      row::textValue(clientType),
          row::textValue(clientId),       row::textValue(opponentId),     row::textValue(courtDegreeType),
          row::textValue(parentDegreeId), row::textValue(status),         row::textValue(lawyer),
          row::cachedAtText(cachedAt)};
}

}  // namespace corvel
