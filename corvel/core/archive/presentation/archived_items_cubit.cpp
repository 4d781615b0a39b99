/*
 * Runs the loads and restores of one archived list and publishes the state the dialog draws. The
 * restoring ids are kept in a member and copied into each loaded state, so a reload in the middle
 * of a restore does not lose them. Both coroutines check their owner guard after the wait, before
 * they touch members again.
 */
#include "corvel/core/archive/presentation/archived_items_cubit.h"

#include "corvel/core/async/owner_guard.h"

namespace corvel {

ArchivedItemsCubit::ArchivedItemsCubit(std::shared_ptr<ArchiveUseCases> useCases, ArchiveKind kind, QObject* parent)
    : SafeCubit<ArchivedItemsState>(ArchivedItemsLoading{}, parent), useCases_(std::move(useCases)), kind_(kind) {}

QCoro::Task<void> ArchivedItemsCubit::load() {
  const OwnerGuard owner(this);
  publish(ArchivedItemsLoading{});
  // With two loads running, the first holds 1 and the second 2; if the first answers last, 1 no
  // longer matches and its list is dropped.
  const quint64 generation = ++loadGeneration_;
  // Held here: the holder may be gone when the answer arrives.
  const std::shared_ptr<ArchiveUseCases> useCases = useCases_;
  const ApiResult<QList<ArchivedItem>> result = co_await useCases->archived(kind_);
  // A later load owns the state now.
  if (!owner || loadGeneration_ != generation) co_return;
  if (result.isSuccess()) {
    publish(ArchivedItemsLoaded{result.data(), restoring_});
  } else {
    publish(ArchivedItemsError{result.failure()->message()});
  }
}

void ArchivedItemsCubit::republish(std::optional<QList<ArchivedItem>> items) {
  const auto* loaded = std::get_if<ArchivedItemsLoaded>(&state());
  if (!loaded) return;
  // The new value is complete before publish() replaces the state that `loaded` points into.
  publish(ArchivedItemsLoaded{items ? std::move(*items) : loaded->items, restoring_});
}

QCoro::Task<RestoreOutcome> ArchivedItemsCubit::restore(ArchivedItem item) {
  if (restoring_.contains(item.id)) co_return RestoreOutcome{};
  // Inserted before the first wait, so a second call for the same id already finds it.
  restoring_.insert(item.id);
  republish();

  const OwnerGuard owner(this);
  const std::shared_ptr<ArchiveUseCases> useCases = useCases_;
  const ApiResult<bool> result = co_await useCases->restore(kind_, item.id);

  RestoreOutcome outcome;
  if (result.isSuccess()) {
    outcome.queued = !result.data();
  } else {
    outcome.error = result.failure()->message();
  }
  if (!owner) co_return outcome;
  restoring_.remove(item.id);
  if (result.isSuccess()) {
    // The state is read afresh, because a load may have replaced the list during the restore.
    if (const auto* loaded = std::get_if<ArchivedItemsLoaded>(&state())) {
      QList<ArchivedItem> remaining = loaded->items;
      remaining.removeIf([&](const ArchivedItem& listed) { return listed.id == item.id; });
      republish(std::move(remaining));
    }
  } else {
    republish();
  }
  co_return outcome;
}

}  // namespace corvel
