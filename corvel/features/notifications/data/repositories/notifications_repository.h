#pragma once
// The account's notifications: the server's list, the stored copy per user, their merge, and the
// read marks that also work offline. The stored rows are read and written on the account's worker.

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <memory>

#include "corvel/core/async/still_wanted.h"
#include "corvel/core/database/account_session.h"
#include "corvel/core/models/notification_entity.h"

namespace corvel {

class NotificationsRepository {
 public:
  virtual ~NotificationsRepository() = default;
  // The server's list; raises the request's error, or a plain error for an answer of the wrong shape.
  virtual QCoro::Task<QList<NotificationEntity>> refreshNotificationsFromServer() = 0;
  // The signed-in user's stored rows, newest created_at first; empty on any error.
  virtual QCoro::Task<QList<NotificationEntity>> getNotificationsFromLocal() = 0;
  // Stores every notification (insert or replace by server id) in one transaction; never raises.
  // The write is handed over before the first suspension, so a read asked for after the call sees it.
  virtual QCoro::Task<void> saveNotificationsToLocal(SessionTicket ticket, QList<NotificationEntity> notifications) = 0;
  // The user's stored rows merged under `server` (the server's copy wins, stored rows the server no
  // longer lists stay), highest id first, and when `store` written back, in one transaction. A read
  // that fails merges over nothing; a write that fails leaves the stored rows as they were; neither
  // raises.
  virtual QCoro::Task<QList<NotificationEntity>> mergeIntoLocal(SessionTicket ticket, QList<NotificationEntity> server,
                                                                bool store) = 0;
  // POST "/notifications/<id>/read" without a body; raises the request's error.
  virtual QCoro::Task<void> markAsReadOrThrow(qint64 id, QString idempotencyKey) = 0;
};

class NotificationsRepositoryImpl final : public NotificationsRepository {
 public:
  QCoro::Task<QList<NotificationEntity>> refreshNotificationsFromServer() override;
  QCoro::Task<QList<NotificationEntity>> getNotificationsFromLocal() override;
  QCoro::Task<void> saveNotificationsToLocal(SessionTicket ticket, QList<NotificationEntity> notifications) override;
  QCoro::Task<QList<NotificationEntity>> mergeIntoLocal(SessionTicket ticket, QList<NotificationEntity> server,
                                                        bool store) override;
  QCoro::Task<void> markAsReadOrThrow(qint64 id, QString idempotencyKey) override;

  // The user id the rows are filed under: the stored user's id, or "guest".
  static QString storedUserId();
};

class NotificationRecordsRepository {
 public:
  explicit NotificationRecordsRepository(std::shared_ptr<NotificationsRepository> source);

  // The stored rows merged under the server's (the server's copy wins, stored rows the server no
  // longer lists stay), highest id first, stored (while `stillWanted` holds) before they are returned.
  QCoro::Task<QList<NotificationEntity>> refresh(StillWanted stillWanted = {});
  QCoro::Task<QList<NotificationEntity>> local();
  // Marks the unread ones read on the server and locally; false when the server refused (nothing
  // changed, nothing queued). Offline the mark is queued and applied at once.
  QCoro::Task<bool> markRead(QList<NotificationEntity> notifications);

 private:
  std::shared_ptr<NotificationsRepository> source_;
};

}  // namespace corvel
