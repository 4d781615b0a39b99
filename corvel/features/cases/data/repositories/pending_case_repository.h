#pragma once
// Pending cases from the outbox: a queued (or refused) create and the documents queued for it.

#include "corvel/features/cases/domain/pending_case_source.h"

namespace corvel {

class PendingCaseRepository : public PendingCaseSource {
 public:
  std::optional<PendingCase> load(const QString& tempId) override;
};

}  // namespace corvel
