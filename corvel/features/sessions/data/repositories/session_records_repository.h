#pragma once
// What the session use cases call for court sessions: the local table, the list refresh, the add
// with its duplicate guard and optimistic row, the edit, the delete and the decision. Raises on
// failure.

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <memory>

#include "corvel/core/async/still_wanted.h"
#include "corvel/core/utils/json_kit.h"
#include "corvel/core/models/session_model.h"

namespace corvel {

class AddSessionRepository;
class SessionDetailsRepository;
class SessionRepository;
class SessionsRepository;

// The refusal of a write about a session the server does not know yet (it waits in the outbox).
inline constexpr char16_t kSessionNotUploaded[] = u"الجلسة لم تُرفع إلى الخادم بعد";

class SessionRecordsRepository {
 public:
  SessionRecordsRepository(std::shared_ptr<AddSessionRepository> adder, std::shared_ptr<SessionRepository> table,
                           std::shared_ptr<SessionsRepository> list = nullptr,
                           std::shared_ptr<SessionDetailsRepository> details = nullptr);
  virtual ~SessionRecordsRepository();

  virtual QList<SessionModel> localSessions();
  // localSessions read on the account's worker.
  virtual QCoro::Task<QList<SessionModel>> readLocalSessions();
  virtual QCoro::Task<QList<SessionModel>> refreshSessions(StillWanted stillWanted = {});
  // True when the server has the session (or an equal one was added in this run), false when it
  // waits in the outbox.
  virtual QCoro::Task<bool> addSession(QString caseId, QString notes, QString requirements, QString sessionDate,
                                       QString sessionTime, QString sessionTitle);
  virtual QCoro::Task<void> edit(QString id, Json body);
  virtual QCoro::Task<void> remove(QString id);
  // POST "/sessions/update/<segment>" with the decision unchanged.
  virtual QCoro::Task<void> saveDecision(QString sessionId, Json payload);
  // The server took a change of session `id` that its rows do not show yet (a decision, an
  // outcome, a report postponed): an answer asked for before it stores nothing of the session, in
  // its row or in its case's file; the next read brings the change.
  static void noteChanged(const QString& id);

 private:
  void saveOptimistic(const QString& tempId, const Json& payload) const;
  // An edit shows at once: the row takes the values sent and, `queued`, waits for its upload.
  void patchQueued(const QString& id, const Json& body, bool queued) const;
  // The case file keeps the case's sessions in its own stored copy, which opens their form when no
  // answer comes: an edit is laid over it there too.
  static QCoro::Task<void> keepInCaseFile(QString id, Json body);

  std::shared_ptr<AddSessionRepository> adder_;
  std::shared_ptr<SessionRepository> table_;
  std::shared_ptr<SessionsRepository> list_;
  std::shared_ptr<SessionDetailsRepository> details_;
};

}  // namespace corvel
