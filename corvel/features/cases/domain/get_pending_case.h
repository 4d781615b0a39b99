/*
 * Passes a temporary id to the source it was built with, so callers need not know where pending
 * cases are kept; the source must not be null.
 */
#pragma once

#include <memory>

#include "corvel/features/cases/domain/pending_case_source.h"

namespace corvel {

class GetPendingCase {
 public:
  explicit GetPendingCase(std::shared_ptr<PendingCaseSource> source) : source_(std::move(source)) {}
  std::optional<PendingCase> operator()(const QString& tempId) const { return source_->load(tempId); }

 private:
  std::shared_ptr<PendingCaseSource> source_;
};

}  // namespace corvel
