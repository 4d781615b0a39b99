#pragma once
// Expert sessions on the server and the device's copy of their list. There is no outbox path:
// every write goes straight to the server and fails without a connection. Logs name the endpoint,
// the status and the server's "message" only.

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <optional>

#include "corvel/core/async/still_wanted.h"
#include "corvel/core/utils/json_kit.h"
#include "corvel/features/cases/data/models/case_details_model.h"

namespace corvel {

class ExpertSessionsRepository {
 public:
  virtual ~ExpertSessionsRepository() = default;

  // GET "/expert-sessions"; the answer's "data" list replaces the stored copy as received, while
  // `stillWanted` holds.
  virtual QCoro::Task<QList<ExpertSession>> fetch(StillWanted stillWanted = {});
  // The stored copy of the signed-in account; empty on any failure.
  virtual QCoro::Task<QList<ExpertSession>> getCached();
  // DELETE "/expert-sessions/<id>". A refusal raises ApiException 422 with the server's message.
  virtual QCoro::Task<void> remove(QString id);

  // One record per object of a list; anything else gives none.
  static QList<ExpertSession> parse(const Json& value);
  // "expert_sessions_list:" and the stored account's id, or "anonymous".
  static QString cacheKey();
};

class ExpertSessionRecordsRepository {
 public:
  explicit ExpertSessionRecordsRepository(std::shared_ptr<ExpertSessionsRepository> list);
  virtual ~ExpertSessionRecordsRepository() = default;

  virtual QCoro::Task<QList<ExpertSession>> refresh(StillWanted stillWanted = {});
  virtual QCoro::Task<void> add(Json body);
  virtual QCoro::Task<void> update(qint64 sessionId, Json body);
  virtual QCoro::Task<void> saveOutcome(qint64 sessionId, Json body, std::optional<QString> caseId);
  virtual QCoro::Task<void> remove(QString id, std::optional<QString> caseId);

  const std::shared_ptr<ExpertSessionsRepository>& list() const { return list_; }

  // An object whose "success" or "status" is the boolean false raises ApiException 422 with its
  // "message", or "تعذّر حفظ جلسة الخبراء".
  static void check(const Json& answer);

 private:
  // After a write: the case's stored details are dropped and the session lists told to reload.
  static void changed(const std::optional<QString>& caseId);

  std::shared_ptr<ExpertSessionsRepository> list_;
};

}  // namespace corvel
