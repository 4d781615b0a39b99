#pragma once
// The office's requests with the cooperation service: listed by status, in detail, cancelled, and
// the three kinds it places (a lawyer at a court session, a civil and a signature-validity lawsuit).

#include <QCoro/QCoroTask>
#include <QList>

#include "corvel/core/network/api_result.h"
#include "corvel/core/utils/api_helper.h"
#include "corvel/features/delegation_note/data/models/service_request_models.h"

namespace corvel {

class ServiceRequestsRepository {
 public:
  QCoro::Task<ApiResult<QList<ServiceRequestModel>>> getRequests(QString status, ApiMode mode = ApiMode::live) const;
  QCoro::Task<ApiResult<ServiceRequestDetailModel>> getRequest(qint64 id, ApiMode mode = ApiMode::live) const;
  QCoro::Task<ApiResult<bool>> cancelRequest(qint64 id) const;
  QCoro::Task<ApiResult<CreateRequestResult>> createSessionRequest(SessionRequestPayload payload) const;
  QCoro::Task<ApiResult<CreateRequestResult>> createCivilLawsuit(LawsuitRequestPayload payload) const;
  QCoro::Task<ApiResult<CreateRequestResult>> createSignatureLawsuit(LawsuitRequestPayload payload) const;
};

}  // namespace corvel
