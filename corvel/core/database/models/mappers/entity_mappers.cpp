/*
 * Converts the feature models to rows of the entity tables and back, with no state of its own.
 * Where a model and its row share field names, one template copies them in both directions, and
 * the callers handle the fields that differ. Numeric ids are written as decimal text and parsed on
 * return, and optional texts that the model holds as plain strings come back empty when absent.
 * Employees, notifications and clients with cases also get a cache time from the clock. Stored
 * JSON is decoded in two places with different outcomes: unreadable employee details give nothing,
 * while unreadable notification data raises an error.
 */
#include "corvel/core/database/models/mappers/entity_mappers.h"

#include "corvel/core/utils/clock.h"
#include "corvel/core/utils/ids.h"

namespace corvel {

namespace {
// Marks a server id that is text and not a number. CorporateClientCollectionMapper::toModel tests
// for it to choose between hashing the id and parsing it.
const QString kTemporaryPrefix = QStringLiteral("tmp_");

QString decimal(qint64 n) { return QString::number(n); }
// Keeps absence as absence, so a work without a case is not stored as belonging to case "0".
std::optional<QString> decimal(const std::optional<qint64>& n) {
  return n ? std::optional<QString>(QString::number(*n)) : std::nullopt;
}
// An absent text and a text that parseDecimal cannot turn into a number both come out as no value,
// so the caller cannot tell them apart.
std::optional<qint64> parsed(const std::optional<QString>& text) {
  return text ? json::parseDecimal(*text) : std::nullopt;
}
QString orEmpty(const std::optional<QString>& text) { return text.value_or(QString()); }
}  // namespace

namespace mapping {
// The comparison is exact and nothing is trimmed first, so a text of blanks counts as done.
// doneText then trims it to nothing and supplies the default word.
bool isDone(const std::optional<QString>& text) {
  return text && !text->isEmpty() && *text != QLatin1String("0");
}

QString doneText(const std::optional<QString>& doneDetails) {
  const QString trimmed = orEmpty(doneDetails).trimmed();
  // A bare "1" is a flag without any words, so it reads the same as an empty text. " sent by post
  // " comes back as "sent by post". The default word itself passes isDone, so a work that is read
  // and stored again stays done.
  if (trimmed.isEmpty() || trimmed == QLatin1String("1")) return QStringLiteral("تم");
  return trimmed;
}
}  // namespace mapping

// --- Cases

namespace {
// The fields a case and its row name alike, copied either way.
template <typename To, typename From>
void copyCaseFields(To& to, const From& from) {
  // This is instantiated in both directions, so each field listed must be assignable both ways. A
  // field that is optional in the row and a plain string in the model cannot be assigned back, and
  // goes through orEmpty in toModel instead.
  to.caseTitle = from.caseTitle;
  to.caseNumber = from.caseNumber;
  to.year = from.year;
  to.outcome = from.outcome;
  to.updatedAt = from.updatedAt;
  to.clientType = from.clientType;
  to.parentDegreeId = from.parentDegreeId;
  to.lawyer = from.lawyer;
}
}  // namespace

CaseCollection CaseModelMapper::toCollection(const CaseModel& m) {
  CaseCollection r;
  r.serverId = m.id;
  copyCaseFields(r, m);
  r.prevDate = m.prevDate;
  r.nextDate = m.nextDate;
  r.judge = m.judge;
  r.chamber = m.chamber;
  r.court = m.court;
  r.opponent = m.opponent;
  r.client = m.client;
  r.opponentSubject = m.opponentSubject;
  r.clientSubject = m.clientSubject;
  r.clientId = m.clientId;
  r.opponentId = m.opponentId;
  r.courtDegreeType = m.courtDegreeType;
  r.status = m.status;
  return r;
}

CaseModel CaseCollectionMapper::toModel(const CaseCollection& r) {
  CaseModel m;
  m.id = r.serverId;
  copyCaseFields(m, r);
  m.prevDate = orEmpty(r.prevDate);
  m.nextDate = orEmpty(r.nextDate);
  m.judge = orEmpty(r.judge);
  m.chamber = orEmpty(r.chamber);
  m.court = orEmpty(r.court);
  m.opponent = orEmpty(r.opponent);
  m.client = orEmpty(r.client);
  m.opponentSubject = orEmpty(r.opponentSubject);
  m.clientSubject = orEmpty(r.clientSubject);
  m.clientId = orEmpty(r.clientId);
  m.opponentId = orEmpty(r.opponentId);
  m.courtDegreeType = orEmpty(r.courtDegreeType);
  // Only an absent status is replaced; one that is present but empty is kept as it is.
  m.status = r.status.value_or(QStringLiteral("نشطة"));
  return m;
}

// --- Sessions

namespace {
// The fields a session and its row name alike, copied either way.
template <typename To, typename From>
void copySessionFields(To& to, const From& from) {
  // The session date and the court degree type are left out because the callers treat them
  // separately: the date has a fallback when it is stored, and the degree type has another name in
  // the row.
  to.sessionTitle = from.sessionTitle;
  to.caseTitle = from.caseTitle;
  to.caseNumber = from.caseNumber;
  to.caseId = from.caseId;
  to.judge = from.judge;
  to.client = from.client;
  to.clientSubject = from.clientSubject;
  to.opponentSubject = from.opponentSubject;
  to.opponent = from.opponent;
  to.dateLate = from.dateLate;
  to.dateNext = from.dateNext;
  to.court = from.court;
  to.chamber = from.chamber;
  to.clientId = from.clientId;
  to.opponentId = from.opponentId;
  to.clientType = from.clientType;
  to.sessionTime = from.sessionTime;
  to.requirements = from.requirements;
  to.notes = from.notes;
  to.outcome = from.outcome;
  to.updatedAt = from.updatedAt;
  to.caseSpecialty = from.caseSpecialty;
  to.sessionNature = from.sessionNature;
  to.expertReportStatus = from.expertReportStatus;
}
}  // namespace

SessionCollection SessionMapper::toCollection(const SessionModel& m) {
  SessionCollection r;
  r.serverId = m.id;
  copySessionFields(r, m);
  // A session without a date of its own is listed on its case's last date.
  r.sessionDate = m.sessionDate ? m.sessionDate : std::optional<QString>(m.dateLate);
  // Requirements and outcome are written twice: copySessionFields has already put them in the
  // columns of the same name, and these two columns repeat them. toModel reads only the first
  // pair, so a change to one copy must be made to the other as well.
  r.details = m.requirements;
  r.decision = m.outcome;
  // The court degree type is kept in the caseType column, and toModel reverses this.
  r.caseType = m.courtDegreeType;
  return r;
}

SessionModel SessionCollectionMapper::toModel(const SessionCollection& r) {
  SessionModel m;
  m.id = r.serverId;
  copySessionFields(m, r);
  // A session stored without its own date comes back with the fallback date as if it had been its
  // own; the row does not record which of the two it was.
  m.sessionDate = r.sessionDate;
  m.courtDegreeType = r.caseType;
  return m;
}

// --- Natural clients

namespace {
// The fields a natural client and its row name alike, copied either way.
template <typename To, typename From>
void copyClientFields(To& to, const From& from) {
  // Apart from the id, which is named serverId in the row, these are all the fields this pair
  // exchanges.
  to.name = from.name;
  to.phone = from.phone;
  to.nationalId = from.nationalId;
  to.totalCases = from.totalCases;
  to.activeCases = from.activeCases;
  to.userId = from.userId;
  to.canAddCase = from.canAddCase;
  to.canContact = from.canContact;
}
}  // namespace

ClientCollection ClientMapper::toCollection(const ClientModel& m) {
  ClientCollection r;
  r.serverId = m.id;
  copyClientFields(r, m);
  return r;
}

ClientModel ClientCollectionMapper::toModel(const ClientCollection& r) {
  ClientModel m;
  m.id = r.serverId;
  copyClientFields(m, r);
  return m;
}

// --- Corporate clients

namespace {
// The fields a corporate client and its row name alike, copied either way.
template <typename To, typename From>
void copyCorporateClientFields(To& to, const From& from) {
  to.name = from.name;
  to.email = from.email;
  to.phone = from.phone;
  to.commercialRegistrationNumber = from.commercialRegistrationNumber;
  to.taxCardNumber = from.taxCardNumber;
  to.commissionerName = from.commissionerName;
  to.companyActivity = from.companyActivity;
  to.address = from.address;
  to.userId = from.userId;
  to.totalCases = from.totalCases;
  to.canAddCase = from.canAddCase;
  to.canContact = from.canContact;
}
}  // namespace

CorporateClientCollection CorporateClientMapper::toCollection(const ClientCorporate& m) {
  CorporateClientCollection r;
  // The temporary id must win. The numeric id of such a client is only a negative hash, and
  // writing it would lose the prefix, so that the next read would no longer recognise the client
  // as temporary.
  r.serverId = m.tempServerId ? *m.tempServerId : decimal(m.id);
  copyCorporateClientFields(r, m);
  return r;
}

// The mask keeps 30 bits of the hash, 0 to 1073741823. Adding 1 before negating keeps 0 out of the
// result: a masked 0 gives -1, and the largest value gives -1073741824. The cast to qint64 comes
// before the negation, because negating an unsigned value would wrap to a large positive one. The
// text cannot be recovered from the number, so toModel keeps it in tempServerId.
qint64 CorporateClientCollectionMapper::temporaryId(const QString& tempServerId) {
  // Negative, so it can never meet a server id: from -1 down to -2^30.
  return -(qint64(fnv1a32(tempServerId.toUtf8()) & 0x3FFFFFFFu) + 1);
}

ClientCorporate CorporateClientCollectionMapper::toModel(const CorporateClientCollection& r) {
  ClientCorporate m;
  if (r.serverId.startsWith(kTemporaryPrefix)) {
    m.id = temporaryId(r.serverId);
    m.tempServerId = r.serverId;
  } else {
    // An id that does not parse becomes 0, without an error.
    m.id = json::parseDecimal(r.serverId).value_or(0);
  }
  copyCorporateClientFields(m, r);
  return m;
}

// --- Opponents

OpponentCollection OpponentMapper::toCollection(const OpponentModel& m) {
  OpponentCollection r;
  r.serverId = m.id;
  r.name = m.name;
  r.type = m.type;
  r.nationalId = m.nationalId;
  return r;
}

OpponentModel OpponentCollectionMapper::toModel(const OpponentCollection& r) {
  // Filled by position, so the order here has to follow OpponentModel: id, name, type, national
  // id.
  return {r.serverId, r.name, orEmpty(r.type), orEmpty(r.nationalId)};
}

// --- Administrative works

namespace {
// The fields a administrative work and its row name alike, copied either way.
template <typename To, typename From>
void copyAdministrativeWorkFields(To& to, const From& from) {
  to.administrativeWorkName = from.administrativeWorkName;
  to.executionPlace = from.executionPlace;
  to.requirements = from.requirements;
  to.workDate = from.workDate;
  to.caseTitle = from.caseTitle;
  to.caseNumber = from.caseNumber;
  to.caseYear = from.caseYear;
  to.followUpKind = from.followUpKind;
}
}  // namespace

AdministrativeWorkCollection AdministrativeWorkMapper::toCollection(const AdministrativeWorkModel& m) {
  AdministrativeWorkCollection r;
  r.serverId = decimal(m.id);
  // The case id may be absent and then stays absent. The client id below is a plain number and is
  // always written, 57 as "57" and 0 as "0".
  r.caseId = decimal(m.caseId);
  r.clientId = decimal(m.clientId);
  copyAdministrativeWorkFields(r, m);
  // An absent work type or note is stored as an empty text, so it comes back present but empty.
  r.workType = orEmpty(m.workType);
  r.notes = orEmpty(m.notes);
  r.clientName = m.clientName;
  // One text in the model feeds two columns: the flag says whether the work is done, and
  // doneDetails keeps the text unchanged. "handed in" gives true with "handed in", while "0" gives
  // false with "0".
  r.isDane = mapping::isDone(m.isDane);
  r.doneDetails = m.isDane;
  r.previousId = decimal(m.previousId);
  r.createdAt = m.createdAt;
  r.updatedAt = m.updatedAt;
  return r;
}

AdministrativeWorkModel AdministrativeWorkCollectionMapper::toModel(const AdministrativeWorkCollection& r) {
  AdministrativeWorkModel m;
  m.id = json::parseDecimal(r.serverId).value_or(0);
  m.caseId = parsed(r.caseId);
  m.clientId = json::parseDecimal(r.clientId).value_or(0);
  copyAdministrativeWorkFields(m, r);
  m.workType = r.workType;
  m.notes = r.notes;
  m.clientName = orEmpty(r.clientName);
  // The flag decides. When it is false the stored details are ignored and the model gets an empty
  // text, which isDone reads as not done.
  m.isDane = r.isDane ? mapping::doneText(r.doneDetails) : QString();
  m.previousId = parsed(r.previousId);
  m.createdAt = orEmpty(r.createdAt);
  m.updatedAt = orEmpty(r.updatedAt);
  m.canOpen = true;
  return m;
}

// --- Court officer reports

namespace {
// The fields a court officer report and its row name alike, copied either way.
template <typename To, typename From>
void copyCourtOfficerReportFields(To& to, const From& from) {
  to.noticeType = from.noticeType;
  to.noticeNumber = from.noticeNumber;
  to.courtDepartment = from.courtDepartment;
  to.officerPen = from.officerPen;
  to.deliveryDate = from.deliveryDate;
  to.sessionDate = from.sessionDate;
  to.receivingDate = from.receivingDate;
  to.notes = from.notes;
  to.caseTitle = from.caseTitle;
  to.caseNumber = from.caseNumber;
  to.caseYear = from.caseYear;
  to.clientName = from.clientName;
  to.clientType = from.clientType;
  to.createdAt = from.createdAt;
  to.updatedAt = from.updatedAt;
  to.canUpdateStatus = from.canUpdateStatus;
}
}  // namespace

CourtOfficerReportCollection CourtOfficerReportMapper::toCollection(const CourtOfficerReportModel& m) {
  CourtOfficerReportCollection r;
  r.serverId = decimal(m.id);
  copyCourtOfficerReportFields(r, m);
  r.caseId = decimal(m.caseId);
  r.clientId = decimal(m.clientId);
  r.workerId = decimal(m.workerId);
  // Only the flag is stored, unlike administrative works, which also keep the text. A report
  // marked "sent by post" therefore comes back as "1", which still counts as done when it is
  // stored again.
  r.isDane = mapping::isDone(m.isDane);
  return r;
}

CourtOfficerReportModel CourtOfficerReportCollectionMapper::toModel(const CourtOfficerReportCollection& r) {
  CourtOfficerReportModel m;
  m.id = json::parseDecimal(r.serverId).value_or(0);
  copyCourtOfficerReportFields(m, r);
  m.caseId = parsed(r.caseId);
  m.clientId = json::parseDecimal(r.clientId).value_or(0);
  m.workerId = json::parseDecimal(r.workerId).value_or(0);
  m.isDane = r.isDane ? QStringLiteral("1") : QString();
  m.canOpen = true;
  return m;
}

// --- Employees

EmployeeCollection EmployeeMapper::toCollection(const EmployeeModel& m) {
  // The details text is not filled here, so a row made from the plain model carries no details for
  // toDetailsModel to read.
  EmployeeCollection r;
  r.serverId = m.id;
  r.userId = m.userId;
  r.name = m.name;
  r.phone = m.phone;
  r.nationalId = m.nationalId;
  r.updatedAt = m.updatedAt;
  r.userType = m.userType;
  r.cachedAt = appClock().now();
  return r;
}

EmployeeModel EmployeeCollectionMapper::toModel(const EmployeeCollection& r) {
  EmployeeModel m;
  m.id = r.serverId;
  m.userId = r.userId;
  m.name = r.name;
  m.phone = r.phone;
  m.nationalId = r.nationalId;
  m.updatedAt = r.updatedAt;
  m.userType = r.userType;
  return m;
}

std::optional<EmployeeDetailsData> EmployeeCollectionMapper::toDetailsModel(const EmployeeCollection& r) {
  if (!r.detailsJson) return std::nullopt;
  // Three kinds of failure end in the same empty result: text that is not JSON, JSON that is not
  // an object, and an exception raised while the details are built from it. A damaged details text
  // thus never stops the caller from using the rest of the employee.
  try {
    auto decoded = json::parse(*r.detailsJson);
    if (!decoded || !decoded->is_object()) return std::nullopt;
    return EmployeeDetailsData::fromJson(*decoded);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// --- Notifications

NotificationCollection NotificationEntityMapper::toCollection(const NotificationEntity& e, const QString& userId) {
  NotificationCollection r;
  r.serverId = e.id;
  r.userId = userId;
  r.title = e.title;
  r.body = e.body;
  // The nested data is flattened into one JSON text with three fixed keys, which toEntity looks up
  // by the same names; renaming a key here makes rows already stored lose that value on reading.
  Json data = Json::object();
  data["action"] = json::str(e.data.action);
  // Parameters that are not an object are written as null. toEntity accepts null but raises an
  // error for any other kind, so this keeps the rows written here readable.
  data["parameters"] = e.data.parameters.is_object() ? e.data.parameters : Json();
  data["click_action"] = json::orNull(e.data.clickAction);
  r.dataJson = json::dump(data);
  r.isRead = e.isRead;
  r.isSent = e.isSent;
  r.createdAt = e.createdAt;
  r.updatedAt = e.updatedAt;
  r.cachedAt = appClock().now();
  return r;
}

// The account id and the cache time stay behind in the row, so a caller that stores the entity
// again has to supply the account id anew.
NotificationEntity NotificationCollectionMapper::toEntity(const NotificationCollection& r) {
  auto decoded = json::parse(r.dataJson);
  if (!decoded) throw JsonFormatError("the stored notification data is not JSON");
  if (!decoded->is_object()) throw JsonFormatError("the stored notification data is not an object");
  NotificationEntity e;
  e.id = r.serverId;
  e.title = r.title;
  e.body = r.body;
  e.data.action = json::strictText(*decoded, "action").value_or(QString());
  // A missing key and a null value mean the same, and both leave the parameters at their default.
  const Json* parameters = json::find(*decoded, "parameters");
  if (parameters && !parameters->is_null()) {
    if (!parameters->is_object()) throw JsonFormatError("the stored notification parameters are not an object");
    e.data.parameters = *parameters;
  }
  e.data.clickAction = json::strictText(*decoded, "click_action");
  e.isSent = r.isSent;
  e.isRead = r.isRead;
  e.createdAt = r.createdAt;
  e.updatedAt = r.updatedAt;
  return e;
}

// --- Clients with their cases

CaseEmbedded CaseModelCwcMapper::toEmbedded(const ClientCaseEntry& m) {
  CaseEmbedded e;
  e.id = m.id;
  e.caseTitle = m.caseTitle;
  // The model spells these two fields caseNamber and champer, and the embedded case caseNumber and
  // chamber, so they are paired by hand in both directions.
  e.caseNumber = m.caseNamber;
  e.year = m.year;
  e.judge = m.judge;
  e.chamber = m.champer;
  e.court = m.court;
  e.opponent = m.opponent;
  e.opponentId = m.opponentId;
  e.opponentSubject = m.opponentSubject;
  e.courtDegreeType = m.courtDegreeType;
  return e;
}

ClientCaseEntry CaseEmbeddedMapper::toModel(const CaseEmbedded& e) {
  ClientCaseEntry m;
  // These four are plain strings in the model, so an absent value becomes empty. The remaining
  // fields are passed on as they are.
  m.id = orEmpty(e.id);
  m.caseTitle = orEmpty(e.caseTitle);
  m.caseNamber = orEmpty(e.caseNumber);
  m.year = orEmpty(e.year);
  m.judge = e.judge;
  m.champer = e.chamber;
  m.court = e.court;
  m.opponent = e.opponent;
  m.opponentId = e.opponentId;
  m.opponentSubject = e.opponentSubject;
  m.courtDegreeType = e.courtDegreeType;
  return m;
}

ClientWithCasesCollection ClientWithCasesMapper::toCollection(const ClientWithCasesModel& m) {
  ClientWithCasesCollection r;
  r.serverId = m.id;
  r.name = m.name;
  r.type = m.type;
  r.nationalId = m.nationalId;
  r.nationalIdAlt = m.nationalIdSecond;
  QList<CaseEmbedded> cases;
  for (const auto& c : m.cases) cases << CaseModelCwcMapper::toEmbedded(c);
  // Assigned even when the list is empty, so a client without cases stores an empty list and not
  // an absent one.
  r.cases = cases;
  r.cachedAt = appClock().now();
  return r;
}

ClientWithCasesModel ClientWithCasesCollectionMapper::toModel(const ClientWithCasesCollection& r) {
  ClientWithCasesModel m;
  m.id = r.serverId;
  m.name = r.name;
  m.type = r.type;
  m.nationalId = r.nationalId;
  m.nationalIdSecond = r.nationalIdAlt;
  // An absent list and an empty one both give a model without cases. The order of the stored cases
  // is kept.
  if (r.cases)
    for (const CaseEmbedded& e : *r.cases) m.cases << CaseEmbeddedMapper::toModel(e);
  return m;
}

}  // namespace corvel
