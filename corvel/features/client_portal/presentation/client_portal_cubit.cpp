/*
 * Turns the results of a cached-first read into portal states. load walks through a stream of
 * results and passes each to take, stopping once the cubit is gone or a later load has begun; take
 * publishes loaded data or an error message.
 */
#include "corvel/features/client_portal/presentation/client_portal_cubit.h"

#include <exception>

#include "corvel/core/async/owner_guard.h"
#include "corvel/core/network/cached_first.h"
#include "corvel/core/network/failure_mapper.h"
#include "corvel/core/network/failure_messages.h"

namespace corvel {

ClientPortalCubit::ClientPortalCubit(std::shared_ptr<const ClientPortalUseCases> useCases, QObject* parent)
    : SafeCubit<client_portal::ClientPortalState>(client_portal::ClientPortalLoading{}, parent), useCases_(std::move(useCases)) {}

QCoro::Task<void> ClientPortalCubit::load() {
  // With loads 1 and 2 running, load 1 finds loadsStarted_ at 2 at its next check and stops
  // without publishing.
  const quint64 number = ++loadsStarted_;
  const OwnerGuard owner(this);
  if (!std::holds_alternative<client_portal::ClientPortalLoaded>(state())) publish(client_portal::ClientPortalLoading{});

  const std::shared_ptr<const ClientPortalUseCases> useCases = useCases_;
  auto loader = [useCases](ApiMode mode) { return useCases->load(mode); };
  // The holder is read only once the guard says it lives; a later load overtakes this one.
  auto wanted = [this, &owner, number] { return owner && number == loadsStarted_; };

  std::exception_ptr error;
  try {
    auto stream = cachedFirstResult(std::move(loader));
    auto it = co_await stream.begin();
    while (it != stream.end()) {
      if (!wanted()) co_return;
      take(*it);
      co_await ++it;
    }
  } catch (...) {
    error = std::current_exception();
  }
  // An exception from the stream goes through take like any other failure, unless this load is no
  // longer wanted.
  if (error && wanted()) {
    const ApiResult<client_portal::ClientPortalSnapshot> failed(ResultFailure{mapExceptionToFailure(error)});
    take(failed);
  }
}

void ClientPortalCubit::take(const ApiResult<client_portal::ClientPortalSnapshot>& result) {
  if (result.isSuccess()) {
    client_portal::ClientPortalLoaded loaded;
    loaded.snapshot = result.data();
    publish(std::move(loaded));
    return;
  }
  if (std::holds_alternative<client_portal::ClientPortalLoaded>(state())) return;
  const FailureRef failure = result.failure();
  client_portal::ClientPortalError error;
  // Without a mapped user message the failure's own text is shown, and without a failure object
  // the message is empty.
  error.message = userMessageFor(failure).value_or(failure ? failure->message() : QString());
  publish(std::move(error));
}

}  // namespace corvel
