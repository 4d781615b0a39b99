#include "corvel/core/repositories/delete_request_repository.h"

#include "corvel/core/network/api_exception.h"

namespace corvel {

QCoro::Task<void> DeleteRequestRepository::request(QString entityType, qint64 entityId, ApiMode mode) const {
  Json body = Json::object();
  body["entity_type"] = json::toStd(entityType);
  body["entity_id"] = entityId;
  const Json answer = co_await ApiHelper::post(QStringLiteral("/employee/delete-request"), std::move(body),
                                               ApiOptions().withMode(mode));
  // Only the boolean true: a "true" text is how a misconfigured server says something else.
  const Json* success = json::find(answer, "success");
  if (!success || *success != Json(true)) throw ApiException(QStringLiteral("فشل إرسال الطلب"), 422);
}

}  // namespace corvel
