/*
 * Rebuilds a case that so far exists only in the outbox by matching its temporary id, first
 * against creates still waiting to be sent, then against refused ones. Once a create is found, the
 * documents queued for the same id are gathered by name from both lists. A waiting create wins
 * over a refused one and leaves the rejection empty.
 */
#include "corvel/features/cases/data/repositories/pending_case_repository.h"

#include <QSet>

#include "corvel/core/services/outbox_service.h"

namespace corvel {

std::optional<PendingCase> PendingCaseRepository::load(const QString& tempId) {
  const auto isCreateOf = [&](const PendingMutation& m) {
    return m.op == QStringLiteral("create") && m.tempServerId && *m.tempServerId == tempId;
  };
  std::optional<PendingCase> result;
  for (const PendingMutation& m : OutboxService::unsynced(QStringLiteral("case")))
    if (isCreateOf(m)) {
      result = PendingCase{m.payload, {}, std::nullopt};
      break;
    }
  const QList<RejectedMutation> rejected = OutboxService::rejected();
  if (!result)
    for (const RejectedMutation& r : rejected)
      if (r.mutation.entityType == QStringLiteral("case") && isCreateOf(r.mutation)) {
        const QString error = r.lastError.trimmed();
        // A refusal without a reason gets a fallback text, so a set rejection is never blank.
        result = PendingCase{r.mutation.payload, {}, error.isEmpty() ? QStringLiteral("رفضها الخادم") : error};
        break;
      }
  if (!result) return std::nullopt;

  QList<PendingMutation> documents = OutboxService::unsynced(QStringLiteral("case_document"));
  for (const RejectedMutation& r : rejected)
    if (r.mutation.entityType == QStringLiteral("case_document")) documents << r.mutation;
  // Should a document mutation appear in both lists, its id keeps the name from being added twice.
  QSet<qint64> seen;
  for (const PendingMutation& m : documents) {
    if (seen.contains(m.id)) continue;
    seen.insert(m.id);
    const Json* caseId = json::find(m.payload, "case_id");
    if (!caseId || json::textForm(*caseId) != tempId) continue;
    const Json* name = json::find(m.payload, "document_name");
    result->documents << (name && !name->is_null() ? json::textForm(*name) : QStringLiteral("مستند"));
  }
  return result;
}

}  // namespace corvel
