/*
 * Copies a client's powers of attorney, payments, documents, sessions and cases field by field
 * into database rows and back. The functions keep no state and do no storage work themselves: a
 * caller hands in a model and gets a row to store, or the reverse. Powers of attorney, payments
 * and documents settle on one time through orNow and use it for all three time columns, while
 * sessions and cases set no times here. On the way back an absent optional text becomes an empty
 * string, and a few values not taken from the row are filled with constants.
 */
#include "corvel/core/database/models/mappers/client_details_mappers.h"

#include <cmath>

#include "corvel/core/utils/clock.h"

namespace corvel {

namespace {
// The two capacities of a power share one column, joined by this mark.
const QString kAttributeSeparator = QStringLiteral(" | ");

// A default-constructed QDateTime is invalid, so a caller that leaves the argument out ends up
// here with the clock's time. The clock is read only in that case.
QDateTime orNow(const QDateTime& now) { return now.isValid() ? now : appClock().now(); }
}  // namespace

ClientPOACollection ClientPOAMapper::toPOACollection(const ClientPOA& poa, const QString& clientId,
                                                     const QString& userKey, const QDateTime& given) {
  const QDateTime now = orNow(given);
  ClientPOACollection row;
  // The row id is built from the client and the number, so client "12" with number "345" gives
  // "12_345", and storing the same pair again gives the same id. toPOAModel never takes it apart;
  // it reads the number from its own column.
  row.serverId = clientId + QLatin1Char('_') + poa.poaNumber;
  row.clientId = clientId;
  row.userId = userKey;
  row.poaNumber = poa.poaNumber;
  row.poaType = poa.type;
  row.poaDate = poa.poaYear;
  row.notaryOffice = poa.authenticationOffice;
  row.fileReferenceLetter = poa.fileReferenceLetter;
  // The mark is written even when one side is empty: "general" with no custom text is stored as
  // "general | ", which splits back into "general" and "".
  row.notes = poa.poaAttribute + kAttributeSeparator + poa.customAttribute;
  row.createdAt = iso::local(now);
  row.updatedAt = iso::local(now);
  row.cachedAt = now;
  return row;
}

ClientPOA ClientPOACollectionMapper::toPOAModel(const ClientPOACollection& row) {
  ClientPOA poa;
  poa.poaNumber = row.poaNumber;
  poa.poaYear = row.poaDate;
  poa.type = row.poaType;
  poa.fileReferenceLetter = row.fileReferenceLetter.value_or(QString());
  poa.authenticationOffice = row.notaryOffice.value_or(QString());
  // QStringList::value returns an empty string past the end, so a note without the mark fills
  // poaAttribute and leaves customAttribute empty instead of failing on a missing piece.
  const QStringList pieces = row.notes.value_or(QString()).split(kAttributeSeparator);
  poa.poaAttribute = pieces.value(0);
  poa.customAttribute = pieces.value(1);
  return poa;
}

ClientPaymentCollection ClientPaymentMapper::toPaymentCollection(const ClientPayment& payment, const QString& clientId,
                                                                 const QString& userKey, const QDateTime& given) {
  const QDateTime now = orNow(given);
  ClientPaymentCollection row;
  row.serverId = payment.id;
  row.clientId = clientId;
  row.userId = userKey;
  // The amount is kept as text, and toPaymentModel parses it back into a number.
  row.amount = json::doubleText(payment.amount);
  row.paymentDate = payment.date;
  row.paymentType = payment.method;
  row.notes = payment.description;
  row.createdAt = iso::local(now);
  row.updatedAt = row.createdAt;
  row.cachedAt = now;
  return row;
}

ClientPayment ClientPaymentCollectionMapper::toPaymentModel(const ClientPaymentCollection& row) {
  ClientPayment payment;
  payment.id = row.serverId;
  bool ok = false;
  const double amount = row.amount.trimmed().toDouble(&ok);
  payment.amount = ok && std::isfinite(amount) ? amount : 0;
  payment.date = row.paymentDate;
  payment.method = row.paymentType;
  payment.description = row.notes.value_or(QString());
  // The row does not keep the status; a stored payment is one that was received.
  payment.status = QStringLiteral("success");
  return payment;
}

ClientDocumentCollection ClientDocumentMapper::toDocumentCollection(const ClientDocument& document,
                                                                    const QString& clientId, const QString& userKey,
                                                                    const QDateTime& given) {
  const QDateTime now = orNow(given);
  ClientDocumentCollection row;
  row.serverId = document.id;
  row.clientId = clientId;
  row.userId = userKey;
  row.fileName = document.title;
  row.fileUrl = document.filePath;
  row.fileType = document.type;
  row.notes = document.category;
  row.createdAt = iso::local(now);
  row.updatedAt = iso::local(now);
  row.cachedAt = now;
  return row;
}

ClientDocument ClientDocumentCollectionMapper::toDocumentModel(const ClientDocumentCollection& row) {
  ClientDocument document;
  document.id = row.serverId;
  document.title = row.fileName;
  document.type = row.fileType;
  document.category = row.notes.value_or(QString());
  document.filePath = row.fileUrl;
  return document;
}

SessionCollection ClientSessionMapper::toSessionCollection(const ClientSession& s, const QString& clientId) {
  SessionCollection row;
  row.serverId = s.id;
  row.clientId = clientId;
  row.sessionTitle = s.sessionTitle;
  row.caseTitle = s.caseTitle;
  row.caseNumber = s.caseNumber;
  row.judge = s.judge;
  row.dateLate = s.dateLate;
  row.dateNext = s.dateNext;
  row.court = s.court;
  row.chamber = s.chamber;
  // The party columns get null strings instead of values from the session, and
  // toClientSessionModel does not read them back.
  row.client = QString();
  row.clientSubject = QString();
  row.opponentSubject = QString();
  row.opponent = QString();
  row.sessionDate = s.sessionDate;
  row.sessionTime = s.sessionTime;
  row.requirements = s.requirements;
  row.outcome = s.outcome;
  return row;
}

ClientSession ClientSessionCollectionMapper::toClientSessionModel(const SessionCollection& row) {
  ClientSession s;
  s.id = row.serverId;
  s.sessionTitle = row.sessionTitle;
  s.caseTitle = row.caseTitle;
  s.caseNumber = row.caseNumber;
  s.judge = row.judge;
  s.dateLate = row.dateLate;
  s.dateNext = row.dateNext;
  s.court = row.court;
  s.chamber = row.chamber;
  s.sessionDate = row.sessionDate;
  s.sessionTime = row.sessionTime;
  s.requirements = row.requirements;
  s.outcome = row.outcome;
  return s;
}

CaseCollection ClientCaseMapper::toCaseCollection(const ClientCase& c, const QString& clientId) {
  CaseCollection row;
  row.serverId = c.id;
  row.clientId = clientId;
  row.caseTitle = c.caseTitle;
  row.caseNumber = c.caseNumber;
  row.prevDate = c.prevDate;
  row.nextDate = c.nextDate;
  // An absent year is stored as a null string, so after a round trip the model holds a year that
  // is present but empty. Code that tells the two apart must not rely on the stored row.
  row.year = c.year.value_or(QString());
  row.judge = c.judge;
  row.chamber = c.chamber;
  row.court = c.court;
  row.opponent = c.opponent;
  row.opponentSubject = c.opponentSubject;
  row.parentDegreeId = c.parentDegreeId;
  return row;
}

ClientCase ClientCaseCollectionMapper::toClientCaseModel(const CaseCollection& row) {
  ClientCase c;
  c.id = row.serverId;
  c.caseTitle = row.caseTitle;
  c.caseNumber = row.caseNumber;
  c.prevDate = row.prevDate;
  c.nextDate = row.nextDate;
  c.year = row.year;
  c.judge = row.judge;
  c.chamber = row.chamber;
  c.court = row.court;
  c.opponent = row.opponent;
  c.opponentSubject = row.opponentSubject;
  c.parentDegreeId = row.parentDegreeId;
  // Not taken from the row: each case read back from storage is marked as one that can be opened.
  c.canOpen = true;
  return c;
}

}  // namespace corvel
