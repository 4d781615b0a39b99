/*
 * Converts a case's details between JSON and typed records, in both directions. CaseDetails::read
 * goes through the sections with the cd helpers, which take an absent or null section as empty and
 * throw JsonFormatError on one of the wrong shape. Each toJson writes the keys its fromJson reads,
 * so the stored copy can be read again by the same code. A key changed on one side must change on
 * the other, in its exact spelling and case.
 */
#include "corvel/features/cases/data/models/case_details_model.h"

namespace corvel {

namespace {

// No value becomes an empty string, so the model cannot tell the two apart, and toJson then writes
// "" for a key the answer may not have had.
QString cdText(const Json& j, std::string_view key) { return json::strictText(j, key).value_or(QString()); }
QString cdAny(const Json& j, std::string_view key) { return json::text(j, {key}); }

// Null and absent give nullopt, not 0. Other values are parsed from their text form, and the
// result is whatever parseDecimal returns, unset included.
std::optional<qint64> cdOptInteger(const Json& j, std::string_view key) {
  const Json* v = json::find(j, key);
  if (!v || v->is_null()) return std::nullopt;
  return json::parseDecimal(json::textForm(*v));
}

// `Item` needs a static fromJson. Items keep the answer's order, and one item that is not an
// object fails the whole list instead of being skipped.
template <typename Item>
QList<Item> cdList(const Json& j, std::string_view key) {
  QList<Item> items;
  const Json* v = json::find(j, key);
  if (!v || v->is_null()) return items;
  if (!v->is_array()) throw JsonFormatError("'" + std::string(key) + "' is not a list");
  for (const Json& item : *v) {
    if (!item.is_object()) throw JsonFormatError("an item of '" + std::string(key) + "' is not an object");
    items << Item::fromJson(item);
  }
  return items;
}

// An empty list is written as [], which cdList reads back as an empty list.
template <typename Item>
Json cdListJson(const QList<Item>& items) {
  Json list = Json::array();
  for (const Item& item : items) list.push_back(item.toJson());
  return list;
}

// Static because cdObjectOrEmpty returns a reference: a local object would be gone before the
// caller read it.
const Json& cdEmptyObject() {
  static const Json empty = Json::object();
  return empty;
}

// An absent or null section reads as an empty map; any other non-map fails the whole read.
const Json& cdObjectOrEmpty(const Json& j, std::string_view key) {
  // The result points into `j` or at the shared empty object, so it may be used only while `j`
  // lives; read() passes it straight on to a fromJson.
  const Json* v = json::find(j, key);
  if (!v || v->is_null()) return cdEmptyObject();
  if (!v->is_object()) throw JsonFormatError("'" + std::string(key) + "' is not an object");
  return *v;
}

}  // namespace

namespace case_details {

// The values are matched to the members by position. The first seven are all QString, so swapping
// two of them here, or in the struct, still compiles and silently mixes the fields.
Client Client::fromJson(const Json& j) {
  return Client{cdAny(j, "id"),   cdText(j, "name"), cdText(j, "phone"), cdText(j, "address"), cdText(j, "role"),
                cdText(j, "type"), cdAny(j, "fees"), json::canOpen(json::find(j, "can_open"))};
}

Json Client::toJson() const {
  Json j = Json::object();
  j["id"] = json::str(id);
  j["name"] = json::str(name);
  j["phone"] = json::str(phone);
  j["address"] = json::str(address);
  j["role"] = json::str(role);
  j["type"] = json::str(type);
  j["fees"] = json::str(fees);
  // Written as a plain bool even if the answer carried no mark, so the stored copy holds the value
  // already decided on reading.
  j["can_open"] = canOpen;
  return j;
}

// Filled by position like Client, but without type and fees: the open mark is the sixth value.
Opponent Opponent::fromJson(const Json& j) {
  return Opponent{cdAny(j, "id"),      cdText(j, "name"), cdText(j, "phone"),
                  cdText(j, "address"), cdText(j, "role"), json::canOpen(json::find(j, "can_open"))};
}

Json Opponent::toJson() const {
  Json j = Json::object();
  j["id"] = json::str(id);
  j["name"] = json::str(name);
  j["phone"] = json::str(phone);
  j["address"] = json::str(address);
  j["role"] = json::str(role);
  j["can_open"] = canOpen;
  return j;
}

// Six texts in declaration order; the compiler would not notice two of them changing places.
Document Document::fromJson(const Json& j) {
  return Document{cdAny(j, "id"),   cdText(j, "name"),        cdText(j, "type"),
                  cdText(j, "size"), cdText(j, "description"), cdText(j, "path")};
}

Json Document::toJson() const {
  Json j = Json::object();
  j["id"] = json::str(id);
  j["name"] = json::str(name);
  j["type"] = json::str(type);
  j["size"] = json::str(size);
  j["description"] = json::str(description);
  j["path"] = json::str(path);
  return j;
}

// The keys mix two styles: "assignedTo" and "dueDate" stand beside "work_date" and "case_id".
// toJson repeats them as they are, because a key made uniform on one side would lose its value on
// the way through the stored copy.
Task Task::fromJson(const Json& j) {
  Task t;
  t.id = cdAny(j, "id");
  t.title = cdText(j, "title");
  t.administrativeWorkName = cdAny(j, "administrative_work_name");
  t.description = cdText(j, "description");
  t.executionPlace = cdAny(j, "execution_place");
  t.assignedTo = cdText(j, "assignedTo");
  t.status = cdAny(j, "status");
  t.isDane = cdAny(j, "is_dane");
  t.dueDate = cdText(j, "dueDate");
  t.workDate = cdAny(j, "work_date");
  t.requirements = cdText(j, "requirements");
  t.clientName = cdAny(j, "client_name");
  t.workType = cdAny(j, "work_type");
  t.notes = cdAny(j, "notes");
  t.previousId = cdOptInteger(j, "previous_id");
  t.followUpKind = json::optText(j, {"follow_up_kind"});
  t.canUpdateStatus = json::strictBool(j, "can_update_status");
  t.caseId = cdOptInteger(j, "case_id");
  t.clientId = cdOptInteger(j, "client_id");
  t.clientType = cdAny(j, "client_type");
  t.caseTitle = cdAny(j, "case_title");
  t.caseNumber = cdAny(j, "case_number");
  t.caseYear = cdAny(j, "case_year");
  t.canOpen = json::openMark(j, "can_open");
  return t;
}

Json Task::toJson() const {
  Json j = Json::object();
  j["id"] = json::str(id);
  j["title"] = json::str(title);
  j["administrative_work_name"] = json::str(administrativeWorkName);
  j["description"] = json::str(description);
  j["execution_place"] = json::str(executionPlace);
  j["assignedTo"] = json::str(assignedTo);
  j["status"] = json::str(status);
  j["is_dane"] = json::str(isDane);
  j["dueDate"] = json::str(dueDate);
  j["work_date"] = json::str(workDate);
  j["requirements"] = json::str(requirements);
  j["client_name"] = json::str(clientName);
  j["work_type"] = json::str(workType);
  j["notes"] = json::str(notes);
  // Unset optionals are written as null. cdOptInteger turns null back into nullopt, so a task
  // without a previous one, a case or a client does not come back linked to id 0.
  j["previous_id"] = json::orNull(previousId);
  j["follow_up_kind"] = json::orNull(followUpKind);
  j["can_update_status"] = json::orNull(canUpdateStatus);
  j["case_id"] = json::orNull(caseId);
  j["client_id"] = json::orNull(clientId);
  j["client_type"] = json::str(clientType);
  j["case_title"] = json::str(caseTitle);
  j["case_number"] = json::str(caseNumber);
  j["case_year"] = json::str(caseYear);
  j["can_open"] = canOpen;
  return j;
}

}  // namespace case_details

// "Mission" and "Requirements" start with a capital here, while a task's "requirements" does not;
// the two spellings cannot be exchanged.
ExpertSession ExpertSession::fromJson(const Json& j) {
  ExpertSession e;
  e.id = cdAny(j, "id");
  e.date = cdText(j, "date");
  e.time = cdText(j, "time");
  e.mission = cdText(j, "Mission");
  e.requirements = cdText(j, "Requirements");
  e.title = cdText(j, "title");
  e.outcome = cdText(j, "outcome");
  e.notes = cdText(j, "notes");
  e.caseId = cdAny(j, "case_id");
  e.outgoingNumber = cdAny(j, "outgoing_number");
  e.outgoingDate = cdAny(j, "outgoing_date");
  e.incomingNumber = cdAny(j, "incoming_number");
  e.incomingDate = cdAny(j, "incoming_date");
  e.expertName = cdAny(j, "expert_name");
  e.expertPlace = cdAny(j, "expert_place");
  e.expertWorkDays = cdAny(j, "expert_work_days");
  // The case's title, number and year are optional here, unlike in Task, where they are plain
  // text: an unset one is stored as null, not as "".
  e.caseTitle = json::optText(j, {"case_title"});
  e.caseNumber = json::optText(j, {"case_number"});
  e.caseYear = json::optText(j, {"case_year"});
  return e;
}

Json ExpertSession::toJson() const {
  Json j = Json::object();
  j["id"] = json::str(id);
  j["date"] = json::str(date);
  j["time"] = json::str(time);
  j["Mission"] = json::str(mission);
  j["Requirements"] = json::str(requirements);
  j["title"] = json::str(title);
  j["outcome"] = json::str(outcome);
  j["notes"] = json::str(notes);
  j["case_id"] = json::str(caseId);
  j["outgoing_number"] = json::str(outgoingNumber);
  j["outgoing_date"] = json::str(outgoingDate);
  j["incoming_number"] = json::str(incomingNumber);
  j["incoming_date"] = json::str(incomingDate);
  j["expert_name"] = json::str(expertName);
  j["expert_place"] = json::str(expertPlace);
  j["expert_work_days"] = json::str(expertWorkDays);
  j["case_title"] = json::orNull(caseTitle);
  j["case_number"] = json::orNull(caseNumber);
  j["case_year"] = json::orNull(caseYear);
  return j;
}

// The JsonFormatError handler must stay first: the general one below would catch it too and
// rebuild it from its text alone. A type error thrown by the JSON library inside a section's
// reader thus reaches the caller as JsonFormatError.
CaseDetails CaseDetails::fromJson(const Json& j) {
  try {
    return read(j);
  } catch (const JsonFormatError&) {
    throw;
  } catch (const std::exception& e) {
    // A neighbour's reader may trip over a value in its own way; callers treat every such read alike.
    throw JsonFormatError(e.what());
  }
}

// Sections are read in turn and the first failure ends the read, so no partly filled details are
// returned. For {} the lists stay empty, the case and distribution readers get an empty object,
// and the three optional sections stay unset.
CaseDetails CaseDetails::read(const Json& j) {
  if (!j.is_object()) throw JsonFormatError("case details are not an object");
  CaseDetails d;
  d.caseInfo = Case::fromJson(cdObjectOrEmpty(j, "case"));
  d.judicialDistribution = JudicialDistribution::fromJson(cdObjectOrEmpty(j, "judicial_distribution"));
  d.clients = cdList<case_details::Client>(j, "clients");
  d.opponents = cdList<case_details::Opponent>(j, "opponents");
  d.sessions = cdList<Session>(j, "sessions");
  d.tasks = cdList<case_details::Task>(j, "tasks");
  d.documents = cdList<case_details::Document>(j, "documents");
  d.expertSessions = cdList<ExpertSession>(j, "expertSessions");
  d.courtOfficerReports = cdList<CourtOfficerReportModel>(j, "court_officer_reports");
  d.legalDocuments = cdList<SavedLegalDocument>(j, "legal_documents");
  // Kept as raw JSON. A value that is not an object is ignored here, where a list of the wrong
  // shape would throw.
  if (const Json* p = json::find(j, "permissions"); p && p->is_object()) d.permissions = *p;
  // Stricter than its two neighbours: absent or null leaves finance unset, but any other value
  // that is not an object fails the read.
  if (const Json* f = json::find(j, "finance"); f && !f->is_null()) {
    if (!f->is_object()) throw JsonFormatError("'finance' is not an object");
    d.finance = ClientFinance::fromJson(*f);
  }
  // A value that is not an object is dropped, yet an object its own reader refuses still fails the
  // whole read.
  if (const Json* a = json::find(j, "last_activity"); a && a->is_object()) d.lastActivity = ActivityLogModel::fromJson(*a);
  return d;
}

Json CaseDetails::toJson() const {
  Json j = Json::object();
  j["case"] = caseInfo.toJson();
  j["judicial_distribution"] = judicialDistribution.toJson();
  j["clients"] = cdListJson(clients);
  j["opponents"] = cdListJson(opponents);
  j["sessions"] = cdListJson(sessions);
  j["tasks"] = cdListJson(tasks);
  j["documents"] = cdListJson(documents);
  j["expertSessions"] = cdListJson(expertSessions);
  j["court_officer_reports"] = cdListJson(courtOfficerReports);
  j["legal_documents"] = cdListJson(legalDocuments);
  // A default Json is null, and read() takes null as unset for permissions, finance and last
  // activity, so all three stay unset after being stored and read again.
  j["permissions"] = permissions ? *permissions : Json();
  j["finance"] = finance ? finance->toJson() : Json();
  j["last_activity"] = lastActivity ? lastActivity->toJson() : Json();
  return j;
}

}  // namespace corvel
