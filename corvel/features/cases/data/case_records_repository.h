#pragma once
// The cases as the screens see them: the local list refreshed from the server, and a case's
// details with their two stored copies.

#include <QCoro/QCoroTask>
#include <QList>
#include <functional>
#include <optional>

#include "corvel/core/async/still_wanted.h"
#include "corvel/features/cases/data/cases_repository.h"
#include "corvel/features/cases/data/repositories/case_details_repository.h"
#include "corvel/core/repositories/general_case_repository.h"

namespace corvel {

class CaseRecordsRepository {
 public:
  // The local list after the server's list replaced the synced rows; a failure, or an answer no
  // longer `stillWanted`, leaves the table.
  QCoro::Task<QList<CaseModel>> refreshCases(StillWanted stillWanted = {});
  QList<CaseModel> localCases() { return table_.getAll(); }
  // localCases read on the account's worker.
  QCoro::Task<QList<CaseModel>> readLocalCases();
  // The same with the table's mark (list_marks.h). An answer whose digest is the table's mark is
  // neither read nor stored (MarkedRows::unchanged): the table holds what storing it would give.
  QCoro::Task<MarkedRows<CaseModel>> refreshMarkedCases(StillWanted stillWanted = {});
  QCoro::Task<MarkedRows<CaseModel>> readMarkedLocalCases() { return table_.getAllMarkedOnWorker(); }
  QCoro::Task<QByteArray> storedMark() { return table_.markOnWorker(); }

  // The record copy: fresh when an answer arrives, the stored one when none does.
  QCoro::Task<Json> details(QString id);
  std::optional<Json> savedDetails(const QString& id);
  // The typed copy: fresh when the server gives it, else the stored one, else ApiException 422.
  QCoro::Task<CaseDetails> forEdit(QString id);

  // Raise ApiException (422 with the operation's text) when the server refuses.
  QCoro::Task<void> remove(QString id, CaseDeleteScope scope);
  QCoro::Task<void> reactivate(QString id);
  QCoro::Task<std::optional<QList<CaseDegreeModel>>> degrees(QString id);
  QCoro::Task<void> addParty(QString caseId, std::optional<Json> client, std::optional<Json> opponent);
  QCoro::Task<QList<Json>> uploadDocument(QString caseId, QString name, QString filePath);
  QCoro::Task<QList<Json>> deleteDocument(QString caseId, QString documentId);

  static QString recordKey(const QString& id);
  // Lays an edit of one of a case's own records (stored in `table`, listed in the case's `section`:
  // "sessions", "tasks") over the record copy of the case it belongs to, which the case file shows
  // and opens that record's form from without an answer: `change` is given the item whose id is
  // `itemId`. Nothing for a record of no case, or without a copy or such an item.
  static QCoro::Task<void> amendFileItem(QString table, std::string section, QString itemId,
                                         std::function<void(Json&)> change);
  // The case whose file lists the record stored in `table` under `itemId`; nothing for a record of
  // no case. Asked before the record's row goes.
  static std::optional<QString> caseOfItem(const QString& table, const QString& itemId);
  // Takes a removed record (listed in the case's `section`) out of the record copy of case
  // `caseId`: the case file no longer shows it, and an answer asked for before does not bring it
  // back there.
  static QCoro::Task<void> dropFileItem(QString caseId, std::string section, QString itemId);
  // Lays an edit of the case itself (the body the edit sent) over its record copy, in the keys the
  // case's reader takes: the case file shows it when no answer comes.
  static QCoro::Task<void> keepCaseEdit(QString caseId, Json body);
  // The server took a change of case `caseId` or of a record its file lists (a session's decision,
  // an expert session, a party, a document, its reactivation) that is not laid over its copies: an
  // answer asked for before the change stores nothing of the case, neither its row nor its copies;
  // the next read brings the change.
  static void noteChanged(const QString& caseId);
  // The same for a record stored in `table` under `itemId`, by the case whose file lists it.
  static void noteItemChanged(const QString& table, const QString& itemId);

  // The pickers' choices: clients ({"id", "name", "type"}) when true, else opponents ({"id", "name"}).
  QCoro::Task<QList<Json>> partyOptions(bool clients);

  GeneralCaseRepository& table() { return table_; }
  CaseDetailsRepository& detailsRepository() { return details_; }

 private:
  GeneralCaseRepository table_;
  CaseDetailsRepository details_;
  CasesRepository server_;
};

}  // namespace corvel
