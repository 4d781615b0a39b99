#pragma once
// An employee whose delete mode is "by request" asks the office owner to delete a record.

#include <QCoro/QCoroTask>
#include <QString>

#include "corvel/core/utils/api_helper.h"

namespace corvel {

class DeleteRequestRepository {
 public:
  // entityType as the calling feature names the kind of record ("case", "opponent", a client
  // kind); entityId the record's server id. Completes when the owner has been asked; a refusal
  // raises ApiException "فشل إرسال الطلب" (422), and the client's own errors pass unchanged.
  QCoro::Task<void> request(QString entityType, qint64 entityId, ApiMode mode = ApiMode::live) const;
};

}  // namespace corvel
