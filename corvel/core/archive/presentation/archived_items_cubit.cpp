#include "corvel/core/archive/presentation/archived_items_cubit.h"

#include <QPointer>

namespace corvel {

ArchivedItemsCubit::ArchivedItemsCubit(std::shared_ptr<ArchiveUseCases> useCases, ArchiveKind kind, QObject* parent)
    : SafeCubit<ArchivedItemsState>(ArchivedItemsLoading{}, parent), useCases_(std::move(useCases)), kind_(kind) {}

QCoro::Task<void> ArchivedItemsCubit::load() {
  publish(ArchivedItemsLoading{});
  QPointer<ArchivedItemsCubit> self(this);
  const quint64 generation = ++loadGeneration_;
  // Held here: the holder may be gone when the answer arrives.
  const std::shared_ptr<ArchiveUseCases> useCases = useCases_;
  const ApiResult<QList<ArchivedItem>> result = co_await useCases->archived(kind_);
  // A later load owns the state now.
  if (!self || self->loadGeneration_ != generation) co_return;
  if (result.isSuccess()) {
    self->publish(ArchivedItemsLoaded{result.data(), self->restoring_});
  } else {
    self->publish(ArchivedItemsError{result.failure()->message()});
  }
}

void ArchivedItemsCubit::republish(std::optional<QList<ArchivedItem>> items) {
  const auto* loaded = std::get_if<ArchivedItemsLoaded>(&state());
  if (!loaded) return;
  publish(ArchivedItemsLoaded{items ? std::move(*items) : loaded->items, restoring_});
}

QCoro::Task<RestoreOutcome> ArchivedItemsCubit::restore(ArchivedItem item) {
  if (restoring_.contains(item.id)) co_return RestoreOutcome{};
  restoring_.insert(item.id);
  republish();

  QPointer<ArchivedItemsCubit> self(this);
  const std::shared_ptr<ArchiveUseCases> useCases = useCases_;
  const ApiResult<bool> result = co_await useCases->restore(kind_, item.id);

  RestoreOutcome outcome;
  if (result.isSuccess()) {
    outcome.queued = !result.data();
  } else {
    outcome.error = result.failure()->message();
  }
  if (!self) co_return outcome;
  self->restoring_.remove(item.id);
  if (result.isSuccess()) {
    if (const auto* loaded = std::get_if<ArchivedItemsLoaded>(&self->state())) {
      QList<ArchivedItem> remaining = loaded->items;
      remaining.removeIf([&](const ArchivedItem& listed) { return listed.id == item.id; });
      self->republish(std::move(remaining));
    }
  } else {
    self->republish();
  }
  co_return outcome;
}

}  // namespace corvel
