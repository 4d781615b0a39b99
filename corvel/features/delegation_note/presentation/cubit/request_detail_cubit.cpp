#include "corvel/features/delegation_note/presentation/cubit/request_detail_cubit.h"

#include <QPointer>

#include "corvel/features/delegation_note/presentation/cubit/cached_first_publisher.h"

namespace corvel {

RequestDetailCubit::RequestDetailCubit(std::shared_ptr<const GetRequestDetail> getDetail,
                                       std::shared_ptr<const CancelRequest> cancel, QObject* parent)
    : SafeCubit(RequestDetailInitial{}, parent), getDetail_(std::move(getDetail)), cancel_(std::move(cancel)) {}

QCoro::Task<void> RequestDetailCubit::load(qint64 requestId) {
  const quint64 generation = ++generation_;
  publish(RequestDetailLoading{});
  QPointer<RequestDetailCubit> self(this);
  auto useCase = getDetail_;
  auto loader = [useCase, requestId](ApiMode mode) { return useCase->call(requestId, mode); };
  std::function<bool()> wanted = [self, generation] { return self && self->generation_ == generation; };
  auto take = [self](const ApiResult<ServiceRequestDetailModel>& result) {
    if (result.isSuccess()) {
      self->publish(RequestDetailLoaded{result.data()});
    } else {
      self->publish(RequestDetailError{result.failure()->message()});
    }
  };
  co_await delegation::publishCachedFirst(std::move(loader), std::move(wanted), std::move(take));
}

QCoro::Task<bool> RequestDetailCubit::cancel(qint64 requestId) {
  QPointer<RequestDetailCubit> self(this);
  auto useCase = cancel_;
  const ApiResult<bool> result = co_await useCase->call(requestId);
  if (result.isSuccess()) co_return true;
  if (self) {
    // A load still in flight must not cover the refusal.
    ++self->generation_;
    self->publish(RequestDetailError{result.failure()->message()});
  }
  co_return false;
}

}  // namespace corvel
