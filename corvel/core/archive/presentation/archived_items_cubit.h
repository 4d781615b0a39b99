#pragma once
// The state of the archived-items dialog: the archived records of one kind and the restores
// running on them.

#include <QCoro/QCoroTask>
#include <QList>
#include <QSet>
#include <QString>
#include <memory>
#include <optional>
#include <variant>

#include "corvel/core/archive/domain/archive_usecases.h"
#include "corvel/core/cubits/safe_cubit.h"

namespace corvel {

struct ArchivedItemsLoading {};
struct ArchivedItemsLoaded {
  QList<ArchivedItem> items;
  QSet<QString> restoring;  // ids whose restore is running
};
struct ArchivedItemsError {
  QString message;
};
using ArchivedItemsState = std::variant<ArchivedItemsLoading, ArchivedItemsLoaded, ArchivedItemsError>;

// How one restore ended: the failure's own message, or whether the restore waits in the outbox.
struct RestoreOutcome {
  std::optional<QString> error;
  bool queued = false;
};

class ArchivedItemsCubit : public SafeCubit<ArchivedItemsState> {
  Q_OBJECT
 public:
  ArchivedItemsCubit(std::shared_ptr<ArchiveUseCases> useCases, ArchiveKind kind, QObject* parent = nullptr);

  ArchiveKind kind() const { return kind_; }
  bool isRestoring(const QString& id) const { return restoring_.contains(id); }

  QCoro::Task<void> load();
  // A second restore of an item whose restore is running does nothing and reports no error.
  QCoro::Task<RestoreOutcome> restore(ArchivedItem item);

 private:
  // The loaded list again, with the current restoring set; nothing in any other state.
  void republish(std::optional<QList<ArchivedItem>> items = std::nullopt);

  std::shared_ptr<ArchiveUseCases> useCases_;
  ArchiveKind kind_;
  QSet<QString> restoring_;
  quint64 loadGeneration_ = 0;
};

}  // namespace corvel
