#pragma once
// The one entry of the clients screen, the client form and the dialogs into the clients data:
// input checked before any request, every outcome an ApiResult, nothing raised.

#include <QCoro/QCoroTask>
#include <QList>
#include <optional>
#include <variant>

#include "corvel/core/network/api_result.h"
#include "corvel/core/network/failures.h"
#include "corvel/features/account_credentials/data/managed_accounts_repository.h"
#include "corvel/core/services/employee_permissions_service.h"
#include "corvel/features/clients/data/client_records_repository.h"
#include "corvel/features/clients/data/client_write_repository.h"
#include "corvel/shared/models/client_rows.h"

namespace corvel {

// An already completed failure for input that was refused before any request: a ServerFailure
// without status, whose message the user sees word for word.
template <typename T>
QCoro::Task<ApiResult<T>> refusedInput(QString message) {
  ResultFailure failure{makeFailure<ServerFailure>(std::move(message))};
  co_return ApiResult<T>(std::move(failure));
}

class ClientsUseCases {
 public:
  using Nothing = void;

  QCoro::Task<ResourcePermissions> permissions() const;
  QCoro::Task<bool> canManageAccounts() const;
  QCoro::Task<ApiResult<Json>> details(ClientKind kind, QString id) const;
  std::optional<Json> savedDetails(ClientKind kind, const QString& id) const;

  // A create without an id, an update with one; the draft's problem refuses before any request.
  QCoro::Task<ApiResult<ClientSaveResult>> saveIndividual(IndividualClientDraft draft,
                                                          std::optional<QString> id = std::nullopt) const;
  QCoro::Task<ApiResult<ClientSaveResult>> saveCompany(CompanyClientDraft draft,
                                                       std::optional<QString> id = std::nullopt) const;

  QCoro::Task<ApiResult<Nothing>> addPhone(ClientKind kind, QString id, QString phone, QString type) const;
  QCoro::Task<ApiResult<Nothing>> addAddress(ClientKind kind, QString id, QString address, QString type) const;
  QCoro::Task<ApiResult<Nothing>> addPoa(ClientKind kind, QString id, PowerOfAttorney poa) const;
  QCoro::Task<ApiResult<QList<Json>>> uploadDocument(ClientKind kind, QString id, QString name, QString path) const;
  QCoro::Task<ApiResult<QList<Json>>> deleteDocument(ClientKind kind, QString id, QString documentId) const;
  QCoro::Task<ApiResult<Nothing>> remove(ClientKind kind, QString id) const;
  QCoro::Task<ApiResult<Nothing>> requestDeletion(ClientKind kind, qint64 id) const;
  QCoro::Task<std::optional<ClientDeletionImpact>> deletionImpact(ClientKind kind, QString id) const;
  QCoro::Task<ApiResult<ClientCredentials>> createAccount(ClientKind kind, QString id, QString mobile) const;
  QCoro::Task<ApiResult<std::optional<ManagedLogin>>> resetAccount(qint64 userId) const;
  QCoro::Task<std::optional<ManagedLogin>> revealAccount(qint64 userId) const;

  // The first problem with a power of attorney, or nothing.
  static std::optional<QString> poaProblem(const PowerOfAttorney& poa);
};

}  // namespace corvel
