#pragma once
// One cooperation request's detail, stored copy first, and its cancelling.

#include <QCoro/QCoroTask>
#include <QString>
#include <memory>
#include <variant>

#include "corvel/core/cubits/safe_cubit.h"
#include "corvel/features/delegation_note/domain/usecases/delegation_usecases.h"

namespace corvel {

struct RequestDetailInitial {};
struct RequestDetailLoading {};
struct RequestDetailLoaded {
  ServiceRequestDetailModel detail;
};
struct RequestDetailError {
  QString message;
};
using RequestDetailState = std::variant<RequestDetailInitial, RequestDetailLoading, RequestDetailLoaded, RequestDetailError>;

class RequestDetailCubit : public SafeCubit<RequestDetailState> {
 public:
  RequestDetailCubit(std::shared_ptr<const GetRequestDetail> getDetail, std::shared_ptr<const CancelRequest> cancel,
                     QObject* parent = nullptr);

  QCoro::Task<void> load(qint64 requestId);
  // True on success (nothing published); a refusal is published as the error state.
  QCoro::Task<bool> cancel(qint64 requestId);

 private:
  std::shared_ptr<const GetRequestDetail> getDetail_;
  std::shared_ptr<const CancelRequest> cancel_;
  quint64 generation_ = 0;
};

}  // namespace corvel
