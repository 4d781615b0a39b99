#pragma once
// A case's details from the server, and the typed copy the edit page and offline edits rely on.
// Holds nothing: every instance shares its state through storage.

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

#include "corvel/core/database/account_session.h"
#include "corvel/features/cases/data/models/case_details_model.h"

namespace corvel {

struct CaseDegreeModel;

enum class CaseDeleteScope { single, all };
QString scopeText(CaseDeleteScope scope);  // what is sent as "scope"
QString toString(CaseDeleteScope scope);   // "CaseDeleteScope.single"

namespace case_answers {
// A 2xx answer that still says no: an object whose "success" is false, or whose "status" is false
// or "error".
bool isRefusal(const Json& answer);
QString messageOr(const Json& answer, const QString& fallback);
}  // namespace case_answers

class CaseDetailsRepository {
 public:
  // The server calls below give {"success": ..., "data" | "error": ...} and do not raise, the
  // document upload excepted.
  QCoro::Task<Json> deleteCase(QString id, CaseDeleteScope scope);
  QCoro::Task<std::optional<QList<CaseDegreeModel>>> fetchCaseDegrees(QString id);
  QCoro::Task<Json> reactivateCase(qint64 id);
  QCoro::Task<Json> addCaseParties(qint64 caseId, Json clients, Json opponents);
  // Raises what stopped the upload.
  QCoro::Task<Json> addDocument(QString caseId, QString filePath, QString name, QString idempotencyKey = {});
  QCoro::Task<Json> deleteDocument(QString documentId);

  // Drops the cases and everything that hangs on them from the device, as one job on the
  // account's worker behind its other writes; the home caches are cleared after it. A job refused
  // because the account closed, or because the session of `ticket` (taken when the delete began)
  // has ended, is printed as the cascade's failure and touches nothing; nothing raises.
  QCoro::Task<void> cleanUpLocally(SessionTicket ticket, QStringList ids);

  // {"success": true, "data": ...} or {"success": false, "error": text}; never raises.
  QCoro::Task<Json> fetchCaseDetails(QString id);

  // Overlays the fresh sections on the typed copy, stores and returns the result.
  CaseDetails mergeCaseDetails(const QString& id, const Json& data);
  void saveCaseDetailsLocally(const QString& id, const CaseDetails& details);
  std::optional<CaseDetails> getCachedCaseDetails(const QString& id);

  // mergeCaseDetails as one job on the account's worker (the read of the typed copy, the merge and
  // both saves), queued behind the worker's other writes, so a screen that opens a case while a
  // list is being stored never waits for the file's lock. Without a signed-in user nothing is read
  // or stored. Raises what the merge raised, StateError when the account closed first, or
  // SessionEnded when the session of `ticket` (taken before the request of `data`) has ended.
  QCoro::Task<CaseDetails> storeCaseDetails(SessionTicket ticket, QString id, Json data);
  // getCachedCaseDetails on the account's worker; a refused read is printed and reads as nothing.
  QCoro::Task<std::optional<CaseDetails>> readCachedCaseDetails(QString id);
  void clearCaseCache(const QString& id);
  // Lays a case edit's body (AddCaseModel::toJson) over the typed copy, which the edit page opens
  // from when no answer comes, as one job on the account's worker; nothing without a copy. A store
  // of details asked for before it leaves its answer out. A refused job is printed; only
  // SessionEnded raises.
  static QCoro::Task<void> keepEdit(QString id, Json body);
  // clearCaseCache on the account's worker; a refused job (the account closed, or the session of
  // `ticket` ended) is printed like a failed removal.
  QCoro::Task<void> dropCaseCache(SessionTicket ticket, QString id);
};

}  // namespace corvel
