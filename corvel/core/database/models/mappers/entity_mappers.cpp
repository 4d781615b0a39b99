#include "corvel/core/database/models/mappers/entity_mappers.h"

#include "corvel/core/utils/clock.h"
#include "corvel/core/utils/ids.h"

namespace corvel {

namespace {
const QString kTemporaryPrefix = QStringLiteral("tmp_");

QString decimal(qint64 n) { return QString::number(n); }
std::optional<QString> decimal(const std::optional<qint64>& n) {
  return n ? std::optional<QString>(QString::number(*n)) : std::nullopt;
}
std::optional<qint64> parsed(const std::optional<QString>& text) {
  return text ? json::parseDecimal(*text) : std::nullopt;
}
QString orEmpty(const std::optional<QString>& text) { return text.value_or(QString()); }
}  // namespace

namespace mapping {
bool isDone(const std::optional<QString>& text) {
  return text && !text->isEmpty() && *text != QLatin1String("0");
}

QString doneText(const std::optional<QString>& doneDetails) {
  const QString trimmed = orEmpty(doneDetails).trimmed();
  if (trimmed.isEmpty() || trimmed == QLatin1String("1")) return QStringLiteral("تم");
  return trimmed;
}
}  // namespace mapping

// --- Cases

CaseCollection CaseModelMapper::toCollection(const CaseModel& m) {
  CaseCollection r;
  r.serverId = m.id;
  r.caseTitle = m.caseTitle;
  r.caseNumber = m.caseNumber;
  r.prevDate = m.prevDate;
  r.nextDate = m.nextDate;
  r.year = m.year;
  r.judge = m.judge;
  r.chamber = m.chamber;
  r.court = m.court;
  r.opponent = m.opponent;
  r.client = m.client;
  r.opponentSubject = m.opponentSubject;
  r.clientSubject = m.clientSubject;
  r.outcome = m.outcome;
  r.updatedAt = m.updatedAt;
  r.clientType = m.clientType;
  r.clientId = m.clientId;
  r.opponentId = m.opponentId;
  r.courtDegreeType = m.courtDegreeType;
  r.parentDegreeId = m.parentDegreeId;
  r.status = m.status;
  r.lawyer = m.lawyer;
  r.cachedAt = appClock().now();
  return r;
}

CaseModel CaseCollectionMapper::toModel(const CaseCollection& r) {
  CaseModel m;
  m.id = r.serverId;
  m.caseTitle = r.caseTitle;
  m.caseNumber = r.caseNumber;
  m.prevDate = orEmpty(r.prevDate);
  m.nextDate = orEmpty(r.nextDate);
  m.year = r.year;
  m.judge = orEmpty(r.judge);
  m.chamber = orEmpty(r.chamber);
  m.court = orEmpty(r.court);
  m.opponent = orEmpty(r.opponent);
  m.client = orEmpty(r.client);
  m.opponentSubject = orEmpty(r.opponentSubject);
  m.clientSubject = orEmpty(r.clientSubject);
  m.outcome = r.outcome;
  m.updatedAt = r.updatedAt;
  m.clientType = r.clientType;
  m.clientId = orEmpty(r.clientId);
  m.opponentId = orEmpty(r.opponentId);
  m.courtDegreeType = orEmpty(r.courtDegreeType);
  m.parentDegreeId = r.parentDegreeId;
  m.status = r.status.value_or(QStringLiteral("نشطة"));
  m.lawyer = r.lawyer;
  return m;
}

// --- Sessions

SessionCollection SessionMapper::toCollection(const SessionModel& m) {
  SessionCollection r;
  r.serverId = m.id;
  r.sessionTitle = m.sessionTitle;
  r.caseTitle = m.caseTitle;
  r.caseNumber = m.caseNumber;
  r.caseId = m.caseId;
  r.judge = m.judge;
  r.client = m.client;
  r.clientSubject = m.clientSubject;
  r.opponentSubject = m.opponentSubject;
  r.opponent = m.opponent;
  r.dateLate = m.dateLate;
  r.dateNext = m.dateNext;
  r.court = m.court;
  r.chamber = m.chamber;
  r.clientId = m.clientId;
  r.opponentId = m.opponentId;
  r.clientType = m.clientType;
  // A session without a date of its own is listed on its case's last date.
  r.sessionDate = m.sessionDate ? m.sessionDate : std::optional<QString>(m.dateLate);
  r.sessionTime = m.sessionTime;
  r.requirements = m.requirements;
  r.details = m.requirements;
  r.notes = m.notes;
  r.outcome = m.outcome;
  r.decision = m.outcome;
  r.updatedAt = m.updatedAt;
  r.caseSpecialty = m.caseSpecialty;
  r.sessionNature = m.sessionNature;
  r.expertReportStatus = m.expertReportStatus;
  r.caseType = m.courtDegreeType;
  r.cachedAt = appClock().now();
  return r;
}

SessionModel SessionCollectionMapper::toModel(const SessionCollection& r) {
  SessionModel m;
  m.id = r.serverId;
  m.sessionTitle = r.sessionTitle;
  m.caseTitle = r.caseTitle;
  m.caseNumber = r.caseNumber;
  m.caseId = r.caseId;
  m.judge = r.judge;
  m.client = r.client;
  m.clientSubject = r.clientSubject;
  m.opponentSubject = r.opponentSubject;
  m.opponent = r.opponent;
  m.dateLate = r.dateLate;
  m.dateNext = r.dateNext;
  m.court = r.court;
  m.chamber = r.chamber;
  m.clientId = r.clientId;
  m.opponentId = r.opponentId;
  m.clientType = r.clientType;
  m.sessionDate = r.sessionDate;
  m.sessionTime = r.sessionTime;
  m.requirements = r.requirements;
  m.notes = r.notes;
  m.outcome = r.outcome;
  m.updatedAt = r.updatedAt;
  m.caseSpecialty = r.caseSpecialty;
  m.sessionNature = r.sessionNature;
  m.expertReportStatus = r.expertReportStatus;
  m.courtDegreeType = r.caseType;
  return m;
}

// --- Natural clients

ClientCollection ClientMapper::toCollection(const ClientModel& m) {
  ClientCollection r;
  r.serverId = m.id;
  r.name = m.name;
  r.phone = m.phone;
  r.nationalId = m.nationalId;
  r.totalCases = m.totalCases;
  r.activeCases = m.activeCases;
  r.userId = m.userId;
  r.canAddCase = m.canAddCase;
  r.canContact = m.canContact;
  r.cachedAt = appClock().now();
  return r;
}

ClientModel ClientCollectionMapper::toModel(const ClientCollection& r) {
  ClientModel m;
  m.id = r.serverId;
  m.name = r.name;
  m.phone = r.phone;
  m.nationalId = r.nationalId;
  m.totalCases = r.totalCases;
  m.activeCases = r.activeCases;
  m.userId = r.userId;
  m.canAddCase = r.canAddCase;
  m.canContact = r.canContact;
  return m;
}

// --- Corporate clients

CorporateClientCollection CorporateClientMapper::toCollection(const ClientCorporate& m) {
  CorporateClientCollection r;
  r.serverId = m.tempServerId ? *m.tempServerId : decimal(m.id);
  r.name = m.name;
  r.email = m.email;
  r.phone = m.phone;
  r.commercialRegistrationNumber = m.commercialRegistrationNumber;
  r.taxCardNumber = m.taxCardNumber;
  r.commissionerName = m.commissionerName;
  r.companyActivity = m.companyActivity;
  r.address = m.address;
  r.userId = m.userId;
  r.totalCases = m.totalCases;
  r.canAddCase = m.canAddCase;
  r.canContact = m.canContact;
  r.cachedAt = appClock().now();
  return r;
}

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
    m.id = json::parseDecimal(r.serverId).value_or(0);
  }
  m.name = r.name;
  m.email = r.email;
  m.phone = r.phone;
  m.commercialRegistrationNumber = r.commercialRegistrationNumber;
  m.taxCardNumber = r.taxCardNumber;
  m.commissionerName = r.commissionerName;
  m.companyActivity = r.companyActivity;
  m.address = r.address;
  m.userId = r.userId;
  m.totalCases = r.totalCases;
  m.canAddCase = r.canAddCase;
  m.canContact = r.canContact;
  return m;
}

// --- Opponents

OpponentCollection OpponentMapper::toCollection(const OpponentModel& m) {
  OpponentCollection r;
  r.serverId = m.id;
  r.name = m.name;
  r.type = m.type;
  r.nationalId = m.nationalId;
  r.cachedAt = appClock().now();
  return r;
}

OpponentModel OpponentCollectionMapper::toModel(const OpponentCollection& r) {
  return {r.serverId, r.name, orEmpty(r.type), orEmpty(r.nationalId)};
}

// --- Administrative works

AdministrativeWorkCollection AdministrativeWorkMapper::toCollection(const AdministrativeWorkModel& m) {
  AdministrativeWorkCollection r;
  r.serverId = decimal(m.id);
  r.caseId = decimal(m.caseId);
  r.clientId = decimal(m.clientId);
  r.administrativeWorkName = m.administrativeWorkName;
  r.executionPlace = m.executionPlace;
  r.workType = orEmpty(m.workType);
  r.requirements = m.requirements;
  r.workDate = m.workDate;
  r.notes = orEmpty(m.notes);
  r.clientName = m.clientName;
  r.caseTitle = m.caseTitle;
  r.caseNumber = m.caseNumber;
  r.caseYear = m.caseYear;
  r.isDane = mapping::isDone(m.isDane);
  r.doneDetails = m.isDane;
  r.previousId = decimal(m.previousId);
  r.followUpKind = m.followUpKind;
  r.createdAt = m.createdAt;
  r.updatedAt = m.updatedAt;
  r.cachedAt = appClock().now();
  return r;
}

AdministrativeWorkModel AdministrativeWorkCollectionMapper::toModel(const AdministrativeWorkCollection& r) {
  AdministrativeWorkModel m;
  m.id = json::parseDecimal(r.serverId).value_or(0);
  m.caseId = parsed(r.caseId);
  m.clientId = json::parseDecimal(r.clientId).value_or(0);
  m.administrativeWorkName = r.administrativeWorkName;
  m.executionPlace = r.executionPlace;
  m.workType = r.workType;
  m.requirements = r.requirements;
  m.workDate = r.workDate;
  m.notes = r.notes;
  m.clientName = orEmpty(r.clientName);
  m.caseTitle = r.caseTitle;
  m.caseNumber = r.caseNumber;
  m.caseYear = r.caseYear;
  m.isDane = r.isDane ? mapping::doneText(r.doneDetails) : QString();
  m.previousId = parsed(r.previousId);
  m.followUpKind = r.followUpKind;
  m.createdAt = orEmpty(r.createdAt);
  m.updatedAt = orEmpty(r.updatedAt);
  m.canOpen = true;
  return m;
}

// --- Court officer reports

CourtOfficerReportCollection CourtOfficerReportMapper::toCollection(const CourtOfficerReportModel& m) {
  CourtOfficerReportCollection r;
  r.serverId = decimal(m.id);
  r.noticeType = m.noticeType;
  r.noticeNumber = m.noticeNumber;
  r.courtDepartment = m.courtDepartment;
  r.officerPen = m.officerPen;
  r.deliveryDate = m.deliveryDate;
  r.sessionDate = m.sessionDate;
  r.receivingDate = m.receivingDate;
  r.notes = m.notes;
  r.caseTitle = m.caseTitle;
  r.caseNumber = m.caseNumber;
  r.caseYear = m.caseYear;
  r.caseId = decimal(m.caseId);
  r.clientId = decimal(m.clientId);
  r.workerId = decimal(m.workerId);
  r.clientName = m.clientName;
  r.clientType = m.clientType;
  r.createdAt = m.createdAt;
  r.updatedAt = m.updatedAt;
  r.isDane = mapping::isDone(m.isDane);
  r.canUpdateStatus = m.canUpdateStatus;
  r.cachedAt = appClock().now();
  return r;
}

CourtOfficerReportModel CourtOfficerReportCollectionMapper::toModel(const CourtOfficerReportCollection& r) {
  CourtOfficerReportModel m;
  m.id = json::parseDecimal(r.serverId).value_or(0);
  m.noticeType = r.noticeType;
  m.noticeNumber = r.noticeNumber;
  m.courtDepartment = r.courtDepartment;
  m.officerPen = r.officerPen;
  m.deliveryDate = r.deliveryDate;
  m.sessionDate = r.sessionDate;
  m.receivingDate = r.receivingDate;
  m.notes = r.notes;
  m.caseTitle = r.caseTitle;
  m.caseNumber = r.caseNumber;
  m.caseYear = r.caseYear;
  m.caseId = parsed(r.caseId);
  m.clientId = json::parseDecimal(r.clientId).value_or(0);
  m.workerId = json::parseDecimal(r.workerId).value_or(0);
  m.clientName = r.clientName;
  m.clientType = r.clientType;
  m.createdAt = r.createdAt;
  m.updatedAt = r.updatedAt;
  m.isDane = r.isDane ? QStringLiteral("1") : QString();
  m.canUpdateStatus = r.canUpdateStatus;
  m.canOpen = true;
  return m;
}

// --- Employees

EmployeeCollection EmployeeMapper::toCollection(const EmployeeModel& m) {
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
  Json data = Json::object();
  data["action"] = json::str(e.data.action);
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

NotificationEntity NotificationCollectionMapper::toEntity(const NotificationCollection& r) {
  auto decoded = json::parse(r.dataJson);
  if (!decoded) throw JsonFormatError("the stored notification data is not JSON");
  if (!decoded->is_object()) throw JsonFormatError("the stored notification data is not an object");
  NotificationEntity e;
  e.id = r.serverId;
  e.title = r.title;
  e.body = r.body;
  e.data.action = json::strictText(*decoded, "action").value_or(QString());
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
  if (r.cases)
    for (const CaseEmbedded& e : *r.cases) m.cases << CaseEmbeddedMapper::toModel(e);
  return m;
}

}  // namespace corvel
