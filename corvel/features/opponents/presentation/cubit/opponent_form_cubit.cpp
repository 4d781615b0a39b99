/*
 * Runs the form's save and publishes each stage: saving, then saved or back to editing with a
 * message.
 */
#include "corvel/features/opponents/presentation/cubit/opponent_form_cubit.h"

#include "corvel/core/async/owner_guard.h"
#include "corvel/core/network/failure_messages.h"
#include "corvel/features/opponents/domain/usecases/opponents_usecases.h"

namespace corvel {

OpponentFormCubit::OpponentFormCubit(QObject* parent) : SafeCubit(OpponentFormEditing{}, parent) {}

QCoro::Task<void> OpponentFormCubit::save(AddOpponentModel payload, std::optional<qint64> editId) {
  if (std::holds_alternative<OpponentFormSaving>(state())) co_return;
  const OwnerGuard owner(this);
  // Published before the first await, so a second call meets the saving state and returns.
  publish(OpponentFormSaving{});
  QCoro::Task<ApiResult<bool>> saving = OpponentsUseCases::save(std::move(payload), editId);
  const ApiResult<bool> result = co_await std::move(saving);
  // The form may have closed during the await; nothing of this object may be touched then.
  if (!owner) co_return;
  if (result.isFailure()) {
    OpponentFormEditing failed;
    failed.message = userMessageFor(result.failure()).value_or(result.failure()->message());
    publish(failed);
    co_return;
  }
  OpponentFormSaved saved;
  saved.synced = result.data();
  saved.isEdit = editId.has_value();
  publish(saved);
}

}  // namespace corvel
