/*
 * Runs the forms' requests as coroutines and turns each ApiResult into a published state. Each
 * call publishes its in-progress state before awaiting, holds the use case through a local
 * shared_ptr, and publishes again only if the owner guard still holds afterwards. The session
 * picker also numbers its loads, so an overtaken answer is dropped.
 */
#include "corvel/features/delegation_note/presentation/cubit/request_submission_cubits.h"

#include "corvel/core/async/owner_guard.h"

namespace corvel {

AddSessionRequestCubit::AddSessionRequestCubit(std::shared_ptr<const CreateSessionRequest> create, QObject* parent)
    : SafeCubit(AddSessionRequestInitial{}, parent), create_(std::move(create)) {}

QCoro::Task<void> AddSessionRequestCubit::submit(SessionRequestPayload payload) {
  publish(AddSessionRequestSubmitting{});
  const OwnerGuard owner(this);
  // The local copy keeps the use case alive across the await, even if the cubit and its create_
  // member go meanwhile.
  auto useCase = create_;
  const ApiResult<CreateRequestResult> result = co_await useCase->call(std::move(payload));
  if (!owner) co_return;
  if (result.isSuccess()) {
    publish(AddSessionRequestSuccess{result.data()});
  } else {
    publish(AddSessionRequestFailure{result.failure()->message()});
  }
}

AddLawsuitCubit::AddLawsuitCubit(std::shared_ptr<const CreateSignatureLawsuit> createSignature,
                                 std::shared_ptr<const CreateCivilLawsuit> createCivil, QObject* parent)
    : SafeCubit(AddLawsuitInitial{}, parent), createSignature_(std::move(createSignature)), createCivil_(std::move(createCivil)) {}

// Called only after the owner guard has been checked. Both lawsuit kinds report here, so they
// share one success and one failure state.
void AddLawsuitCubit::publishResult(const ApiResult<CreateRequestResult>& result) {
  if (result.isSuccess()) {
    publish(AddLawsuitSuccess{result.data()});
  } else {
    publish(AddLawsuitFailure{result.failure()->message()});
  }
}

QCoro::Task<void> AddLawsuitCubit::submitCivil(LawsuitRequestPayload payload) {
  publish(AddLawsuitSubmitting{});
  const OwnerGuard owner(this);
  auto useCase = createCivil_;
  const ApiResult<CreateRequestResult> result = co_await useCase->call(std::move(payload));
  if (owner) publishResult(result);
}

QCoro::Task<void> AddLawsuitCubit::submitSignature(LawsuitRequestPayload payload) {
  publish(AddLawsuitSubmitting{});
  const OwnerGuard owner(this);
  auto useCase = createSignature_;
  const ApiResult<CreateRequestResult> result = co_await useCase->call(std::move(payload));
  if (owner) publishResult(result);
}

SessionPickerCubit::SessionPickerCubit(std::shared_ptr<const GetSessionsForAutofill> getSessions, QObject* parent)
    : SafeCubit(SessionPickerInitial{}, parent), getSessions_(std::move(getSessions)) {}

QCoro::Task<void> SessionPickerCubit::load() {
  // If load 2 starts while load 1 waits, generation_ becomes 2; load 1 then compares 2 with its
  // own 1 and publishes neither list nor error.
  const quint64 generation = ++generation_;
  publish(SessionPickerLoading{});
  const OwnerGuard owner(this);
  auto useCase = getSessions_;
  const ApiResult<QList<SessionAutofillModel>> result = co_await useCase->call(ApiMode::live);
  // The guard is tested first, since reading generation_ needs a living cubit.
  if (!owner || generation_ != generation) co_return;
  if (result.isSuccess()) {
    publish(SessionPickerLoaded{result.data()});
  } else {
    publish(SessionPickerError{result.failure()->message()});
  }
}

}  // namespace corvel
