#pragma once
// The server calls of court sessions: the list, the create, and the edit and delete with their
// outbox paths. Logs name the endpoint, the status and the server's "message" only.

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <optional>

#include "corvel/core/async/still_wanted.h"
#include "corvel/core/utils/json_kit.h"
#include "corvel/core/models/session_model.h"

namespace corvel {

class SessionsRepository {
 public:
  virtual ~SessionsRepository() = default;
  // GET "/sessions"; the raw list replaces the synced rows of the table while `stillWanted` holds.
  // Every failure is a plain error "خطأ في جلب قائمة الجلسات: …".
  virtual QCoro::Task<QList<SessionModel>> getSessionsList(StillWanted stillWanted = {});
};

class AddSessionRepository {
 public:
  virtual ~AddSessionRepository() = default;
  // POST "/add/session". A missing answer raises its ApiException unchanged (so the write can be
  // queued); anything else that fails raises "Error adding session: …".
  virtual QCoro::Task<std::optional<SessionModel>> addSession(QString caseId, QString notes, QString requirements,
                                                              QString sessionDate, QString sessionNature,
                                                              QString sessionTime, QString sessionTitle,
                                                              QString idempotencyKey = {});
};

class SessionDetailsRepository {
 public:
  virtual ~SessionDetailsRepository() = default;
  // POST "/sessions/edit" with "id" added, or queued under the same key when offline or when no
  // answer arrives: then {"data": payload, "queued": true}. A 2xx answer that says no raises
  // ApiException 422.
  virtual QCoro::Task<std::optional<Json>> editSession(Json body, QString id);
  // Whether the delete was applied or queued.
  virtual QCoro::Task<bool> deleteSession(QString id);
};

}  // namespace corvel
