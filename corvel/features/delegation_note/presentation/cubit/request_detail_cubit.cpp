/*
 * Loads one request's detail, stored copy first and live answer after it, and cancels requests.
 * Both share generation_: a new load or a refused cancel raises it, which makes the answers of
 * earlier loads unwanted.
 */
#include "corvel/features/delegation_note/presentation/cubit/request_detail_cubit.h"

#include "corvel/core/async/owner_guard.h"
#include "corvel/features/delegation_note/presentation/cubit/cached_first_publisher.h"

namespace corvel {

RequestDetailCubit::RequestDetailCubit(std::shared_ptr<const GetRequestDetail> getDetail,
                                       std::shared_ptr<const CancelRequest> cancel, QObject* parent)
    : SafeCubit(RequestDetailInitial{}, parent), getDetail_(std::move(getDetail)), cancel_(std::move(cancel)) {}

QCoro::Task<void> RequestDetailCubit::load(qint64 requestId) {
  const quint64 generation = ++generation_;
  publish(RequestDetailLoading{});
  const OwnerGuard owner(this);
  auto useCase = getDetail_;
  auto loader = [useCase, requestId](ApiMode mode) { return useCase->call(requestId, mode); };
  // The guard is asked before generation_ is read, since the holder may be gone. If a second load
  // raises the number from 1 to 2, the first one's check turns false.
  std::function<bool()> wanted = [this, owner, generation] { return owner && generation_ == generation; };
  // Touches the holder without a check of its own, so it relies on wanted being asked first.
  auto take = [this](const ApiResult<ServiceRequestDetailModel>& result) {
    if (result.isSuccess()) {
      publish(RequestDetailLoaded{result.data()});
    } else {
      publish(RequestDetailError{result.failure()->message()});
    }
  };
  co_await delegation::publishCachedFirst(std::move(loader), std::move(wanted), std::move(take));
}

QCoro::Task<bool> RequestDetailCubit::cancel(qint64 requestId) {
  const OwnerGuard owner(this);
  auto useCase = cancel_;
  const ApiResult<bool> result = co_await useCase->call(requestId);
  // Success publishes nothing and is reported even if the holder is gone; showing the new status
  // is left to the caller.
  if (result.isSuccess()) co_return true;
  if (owner) {
    // A load still in flight must not cover the refusal.
    ++generation_;
    publish(RequestDetailError{result.failure()->message()});
  }
  co_return false;
}

}  // namespace corvel
