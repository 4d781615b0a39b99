/*
 * Lets GetPendingCase read a pending case without depending on the outbox behind it.
 */
#pragma once

#include "corvel/features/cases/domain/pending_case.h"

namespace corvel {

class PendingCaseSource {
 public:
  virtual ~PendingCaseSource() = default;
  virtual std::optional<PendingCase> load(const QString& tempId) = 0;
};

}  // namespace corvel
