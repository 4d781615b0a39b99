/*
 * Forwards the requests of the cases screens to the records, delete-request and pending-case
 * sources, and decides how a failure reaches the screen. Server work runs through guardApi, which
 * takes a lambda and yields an ApiResult. Permissions, saved details, pending cases and degrees
 * catch everything and answer with a default or empty value instead. The plain local reads, the
 * mark and the party options are passed on as they are, so whatever they raise goes to the caller.
 */
#include "corvel/features/cases/domain/usecases/cases_usecases.h"

#include "corvel/core/network/api_guard.h"
#include "corvel/core/network/failures.h"
#include "corvel/core/services/auth_storage_service.h"
#include "corvel/features/cases/data/repositories/pending_case_repository.h"

namespace corvel {

CasesUseCases::CasesUseCases() : pending_(std::make_shared<PendingCaseRepository>()) {}

QCoro::Task<ResourcePermissions> CasesUseCases::permissions() const {
  try {
    const EmployeePermissions loaded = co_await EmployeePermissions::load();
    co_return loaded.cases;
  } catch (...) {
  }
  // Reached only when loading threw: the screen gets default permissions in place of an error.
  co_return ResourcePermissions();
}

bool CasesUseCases::isOwner() {
  const std::optional<Json> profile = AuthStorageService::getDesktopProfile();
  if (!profile) return false;
  const Json* type = json::find(*profile, "user_type");
  // The match is exact and case-sensitive; a profile without user_type counts as not the owner.
  return type && *type == "Owner";
}

QList<CaseModel> CasesUseCases::localCases() { return records_.localCases(); }
QCoro::Task<QList<CaseModel>> CasesUseCases::readLocalCases() { return records_.readLocalCases(); }
QCoro::Task<MarkedRows<CaseModel>> CasesUseCases::readMarkedLocalCases() { return records_.readMarkedLocalCases(); }
QCoro::Task<QByteArray> CasesUseCases::storedCasesMark() { return records_.storedMark(); }
QCoro::Task<ApiResult<MarkedRows<CaseModel>>> CasesUseCases::refreshMarkedCases(StillWanted stillWanted) {
  // The lambda holds this object by plain pointer, so the object has to outlive the returned task.
  // The same goes for the other guarded calls below.
  return guardApi([this, stillWanted] { return records_.refreshMarkedCases(stillWanted); });
}

QCoro::Task<ApiResult<QList<CaseModel>>> CasesUseCases::refreshCases(StillWanted stillWanted) {
  return guardApi([this, stillWanted] { return records_.refreshCases(stillWanted); });
}

QCoro::Task<ApiResult<Json>> CasesUseCases::details(QString id) {
  return guardApi([this, id] { return records_.details(id); });
}

std::optional<Json> CasesUseCases::savedDetails(const QString& id) {
  try {
    return records_.savedDetails(id);
  } catch (...) {
    return std::nullopt;
  }
}

QCoro::Task<ApiResult<CaseDetails>> CasesUseCases::forEdit(QString id) {
  return guardApi([this, id] { return records_.forEdit(id); });
}

std::optional<PendingCase> CasesUseCases::pendingCase(const QString& tempId) const {
  try {
    return pending_(tempId);
  } catch (...) {
    return std::nullopt;
  }
}

QCoro::Task<QList<CaseDegreeModel>> CasesUseCases::degrees(QString id) {
  try {
    const std::optional<QList<CaseDegreeModel>> found = co_await records_.degrees(id);
    // No answer and a throw both end in the empty list below, so the screen simply shows no
    // degrees.
    if (found) co_return *found;
  } catch (...) {
  }
  co_return QList<CaseDegreeModel>();
}

QCoro::Task<ApiResult<CasesUseCases::Nothing>> CasesUseCases::remove(QString id, CaseDeleteScope scope) {
  return guardApi([this, id, scope] { return records_.remove(id, scope); });
}

QCoro::Task<ApiResult<CasesUseCases::Nothing>> CasesUseCases::requestDeletion(qint64 id) {
  return guardApi([this, id] { return deleteRequests_.request(QStringLiteral("case"), id); });
}

QCoro::Task<ApiResult<CasesUseCases::Nothing>> CasesUseCases::reactivate(QString id) {
  return guardApi([this, id] { return records_.reactivate(id); });
}

QCoro::Task<ApiResult<CasesUseCases::Nothing>> CasesUseCases::addParty(QString caseId, bool isClient, QString fees,
                                                                     Json option, QString role) {
  // The entry goes to exactly one side, the other staying nullopt. A client with fees " 500 " is
  // sent with fees "500"; for an opponent the fees argument is ignored.
  Json entry = std::move(option);
  entry["role"] = json::str(role.trimmed());
  if (isClient) entry["fees"] = json::str(fees.trimmed());
  std::optional<Json> client = isClient ? std::optional<Json>(entry) : std::nullopt;
  std::optional<Json> opponent = isClient ? std::nullopt : std::optional<Json>(entry);
  return guardApi([this, caseId, client, opponent] { return records_.addParty(caseId, client, opponent); });
}

QCoro::Task<QList<Json>> CasesUseCases::partyOptions(bool clients) { return records_.partyOptions(clients); }

QCoro::Task<ApiResult<QList<Json>>> CasesUseCases::uploadDocument(QString caseId, QString name, QString path) {
  name = name.trimmed();
  if (name.isEmpty()) {
    // An empty name fails before anything is sent. The lambda is itself a coroutine, so the
    // message comes in as a parameter, which lives in the coroutine frame; a capture would die
    // with the temporary lambda.
    return [](QString message) -> QCoro::Task<ApiResult<QList<Json>>> {
      ResultFailure failure{makeFailure<ServerFailure>(std::move(message))};
      co_return ApiResult<QList<Json>>(std::move(failure));
    }(QStringLiteral("يرجى إدخال اسم المستند"));
  }
  return guardApi([this, caseId, name, path] { return records_.uploadDocument(caseId, name, path); });
}

QCoro::Task<ApiResult<QList<Json>>> CasesUseCases::deleteDocument(QString caseId, QString documentId) {
  return guardApi([this, caseId, documentId] { return records_.deleteDocument(caseId, documentId); });
}

}  // namespace corvel
