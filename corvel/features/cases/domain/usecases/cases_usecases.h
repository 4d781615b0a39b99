#pragma once
// The one entry of the cases screens into the cases data: server work reported as an ApiResult,
// the lists and optional panels as plain values whose failures are swallowed.

#include <QCoro/QCoroTask>
#include <QList>
#include <optional>

#include "corvel/core/network/api_result.h"
#include "corvel/core/repositories/delete_request_repository.h"
#include "corvel/core/services/employee_permissions_service.h"
#include "corvel/features/cases/data/case_records_repository.h"
#include "corvel/features/cases/data/models/case_degree_model.h"
#include "corvel/features/cases/domain/get_pending_case.h"

namespace corvel {

class CasesUseCases {
 public:
  using Nothing = void;

  CasesUseCases();

  QCoro::Task<ResourcePermissions> permissions() const;
  // The office owner alone sees and sets client fees.
  static bool isOwner();

  QList<CaseModel> localCases();
  // localCases read on the account's worker.
  QCoro::Task<QList<CaseModel>> readLocalCases();
  // Stores the server's list only while `stillWanted` holds.
  QCoro::Task<ApiResult<QList<CaseModel>>> refreshCases(StillWanted stillWanted = {});
  // The two with the table's mark, and the mark alone (CaseRecordsRepository).
  QCoro::Task<MarkedRows<CaseModel>> readMarkedLocalCases();
  QCoro::Task<ApiResult<MarkedRows<CaseModel>>> refreshMarkedCases(StillWanted stillWanted = {});
  QCoro::Task<QByteArray> storedCasesMark();
  QCoro::Task<ApiResult<Json>> details(QString id);
  std::optional<Json> savedDetails(const QString& id);
  QCoro::Task<ApiResult<CaseDetails>> forEdit(QString id);
  std::optional<PendingCase> pendingCase(const QString& tempId) const;
  QCoro::Task<QList<CaseDegreeModel>> degrees(QString id);

  QCoro::Task<ApiResult<Nothing>> remove(QString id, CaseDeleteScope scope);
  QCoro::Task<ApiResult<Nothing>> requestDeletion(qint64 id);
  QCoro::Task<ApiResult<Nothing>> reactivate(QString id);
  QCoro::Task<ApiResult<Nothing>> addParty(QString caseId, bool isClient, QString fees, Json option, QString role);
  QCoro::Task<QList<Json>> partyOptions(bool clients);
  QCoro::Task<ApiResult<QList<Json>>> uploadDocument(QString caseId, QString name, QString path);
  QCoro::Task<ApiResult<QList<Json>>> deleteDocument(QString caseId, QString documentId);

 private:
  CaseRecordsRepository records_;
  DeleteRequestRepository deleteRequests_;
  GetPendingCase pending_;
};

}  // namespace corvel
