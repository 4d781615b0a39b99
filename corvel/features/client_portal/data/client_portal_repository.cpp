/*
 * Loads the portal's home and cases answers and reshapes the loose JSON into portal records. load
 * awaits the two reads in turn and passes them to snapshot, which hands each part to office,
 * clientCase or session. These read their text through textOf and member, so a missing or blank
 * value becomes an absent field or a default title. The reading methods share no state; the clock
 * serves just to build the home path.
 */
#include "corvel/features/client_portal/data/client_portal_repository.h"

#include "corvel/core/repositories/cached_reader.h"

namespace corvel {


namespace {

// Gives null for a non-object, which lets calls be nested: text, integer, maps and office all
// accept a null pointer.
const Json* member(const Json& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  return json::find(object, key);
}

std::optional<QString> textOf(const Json& object, std::string_view key) {
  return ClientPortalRepository::text(member(object, key));
}

}  // namespace

ClientPortalRepository::ClientPortalRepository(std::shared_ptr<const Clock> clock) : clock_(std::move(clock)) {}

std::optional<QString> ClientPortalRepository::text(const Json* value) {
  if (!value) return std::nullopt;
  // " A12 " reads as "A12", while blank text or the bare word null reads as absent.
  const QString read = json::textForm(*value).trimmed();
  if (read.isEmpty() || read == QStringLiteral("null")) return std::nullopt;
  return read;
}

std::optional<qint64> ClientPortalRepository::integer(const Json* value) {
  if (!value || value->is_null()) return std::nullopt;
  if (value->is_number()) {
    // numberToInt looks a number up in an object by key, so the bare value is first wrapped under
    // a temporary key.
    Json holder = Json::object();
    holder["v"] = *value;
    return json::numberToInt(holder, {"v"});
  }
  return json::parseDecimal(json::textForm(*value));
}

QList<Json> ClientPortalRepository::maps(const Json* value) {
  QList<Json> rows;
  if (!value || !value->is_array()) return rows;
  for (const Json& element : *value) {
    if (element.is_object()) rows.append(element);
  }
  return rows;
}

client_portal::ClientOffice ClientPortalRepository::office(const Json* value) {
  client_portal::ClientOffice office;
  if (!value || !value->is_object()) return office;
  office.officeName = textOf(*value, "office_name");
  // The fallback also applies when office_name is present but blank, since textOf reports both
  // cases as absent.
  if (!office.officeName) office.officeName = textOf(*value, "name");
  office.lawyerName = textOf(*value, "lawyer_name");
  office.subtitle = textOf(*value, "subtitle");
  office.address = textOf(*value, "address");
  office.phone = textOf(*value, "phone");
  office.mobile = textOf(*value, "mobile");
  office.email = textOf(*value, "email");
  office.website = textOf(*value, "website");
  return office;
}

client_portal::ClientCase ClientPortalRepository::clientCase(const Json& row) {
  client_portal::ClientCase item;
  item.title = textOf(row, "case_title").value_or(QStringLiteral("قضية"));
  item.caseNumber = textOf(row, "case_namber");
  item.courtDegree = textOf(row, "court_degree_type");
  item.court = textOf(row, "court");
  item.chamber = textOf(row, "champer");
  item.judge = textOf(row, "judge");
  item.clientCapacity = textOf(row, "clint_Subject");
  item.opponent = textOf(row, "Opponent");
  item.nextDate = textOf(row, "next_date");
  item.previousDate = textOf(row, "pirev_date");
  item.lastDecision = textOf(row, "outcome");
  item.status = textOf(row, "status");
  return item;
}

client_portal::ClientSession ClientPortalRepository::session(const Json& row) {
  client_portal::ClientSession item;
  item.title = textOf(row, "session_title").value_or(QStringLiteral("جلسة"));
  item.date = textOf(row, "session_date");
  item.time = textOf(row, "session_time");
  item.decision = textOf(row, "decision");
  if (!item.decision) item.decision = textOf(row, "outcome");
  const Json* expert = member(row, "is_expert");
  // Only a JSON true counts; 1 or the text "true" leaves the flag false.
  item.isExpert = expert && expert->is_boolean() && expert->get<bool>();
  return item;
}

client_portal::ClientPortalSnapshot ClientPortalRepository::snapshot(const Json& home, const Json& cases) {
  const Json* homeData = member(home, "data");
  // An absent or non-object data part becomes an empty object, so the lookups below simply find
  // nothing.
  const Json data = (homeData && homeData->is_object()) ? *homeData : Json::object();
  client_portal::ClientPortalSnapshot result;
  for (const Json& row : maps(member(cases, "data"))) result.cases.append(clientCase(row));
  for (const Json& row : maps(member(data, "client_upcoming_sessions"))) result.sessions.append(session(row));
  result.office = office(member(data, "office_info"));
  // A usable count from the server wins, even 0; otherwise the case rows kept above are counted,
  // so 3 rows give 3.
  result.casesCount = integer(member(data, "client_cases_count")).value_or(result.cases.size());
  return result;
}

QCoro::Task<client_portal::ClientPortalSnapshot> ClientPortalRepository::load(ApiMode mode) const {
  const QDate today = clock_->today();
  // The month carries no leading zero: March 2025 gives /home/2025/3.
  const QString homePath = QStringLiteral("/home/%1/%2").arg(today.year()).arg(today.month());
  const Json home = co_await CachedReader::read(homePath, Json::object(), mode);
  const Json cases = co_await CachedReader::read(QStringLiteral("/client/cases"), Json::object(), mode);
  co_return snapshot(home, cases);
}

}  // namespace corvel
