/*
 * Forwards the pages' archive requests to the shared repository and hands back its tasks as they
 * are, with no checks or state of its own; what the pages call restore is the repository's
 * unarchive.
 */
#pragma once
// The archive as the pages use it.

#include <memory>

#include "corvel/core/archive/data/archive_repository.h"

namespace corvel {

class ArchiveUseCases {
 public:
  explicit ArchiveUseCases(std::shared_ptr<ArchiveRepository> repository) : repository_(std::move(repository)) {}

  QCoro::Task<ApiResult<QList<ArchivedItem>>> archived(ArchiveKind kind) { return repository_->fetchArchived(kind); }
  QCoro::Task<ApiResult<bool>> archive(ArchiveKind kind, QString id) { return repository_->archive(kind, std::move(id)); }
  QCoro::Task<ApiResult<bool>> restore(ArchiveKind kind, QString id) { return repository_->unarchive(kind, std::move(id)); }

 private:
  std::shared_ptr<ArchiveRepository> repository_;
};

}  // namespace corvel
