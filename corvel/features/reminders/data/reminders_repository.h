#pragma once
// The signed-in user's reminders: one JSON list per account in the key-value store, mirrored on
// the server (a PUT of the whole reminder per save, a DELETE per delete, through the outbox when
// the server cannot be reached), and merged with the server's list on a sync.
//
// Every change to a stored list runs as one step of a process-wide chain, in the order the steps
// were asked for, so that a save or delete made while a sync waits for the server lands before or
// after the sync's merge, never inside it.

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include "corvel/shared/models/reminder_model.h"

namespace corvel {

// The process-wide chain of local reminder writes: a step starts when the one before it ended,
// whatever its outcome.
class ReminderWriteChain final : public QObject {
  Q_OBJECT
 public:
  static ReminderWriteChain& instance();

  // Waits for this caller's turn; every acquire is followed by exactly one release.
  QCoro::Task<void> acquire();
  void release();

 signals:
  void turnEnded();

 private:
  ReminderWriteChain() = default;
  quint64 nextTicket_ = 0;
  quint64 serving_ = 0;
};

class RemindersRepository {
 public:
  virtual ~RemindersRepository() = default;

  // The stored list of the signed-in account; never reaches the server.
  virtual QCoro::Task<QList<ReminderModel>> getReminders();
  // Stores or replaces the reminder locally and on the server (or queues it). A refusal raises
  // ApiException (422, the server's message or "تعذّر حفظ التذكير") and stores nothing.
  virtual QCoro::Task<void> saveReminder(ReminderModel reminder);
  // Removes it locally and on the server (or queues the delete); a refusal raises a general error
  // and keeps it.
  virtual QCoro::Task<void> deleteReminder(QString id);
  // Offers the device's undelivered reminders, reads the server's list, merges and stores it.
  virtual QCoro::Task<QList<ReminderModel>> syncFromServer();

  // The key-value keys of an account ("default" without one).
  static QString listKey(const QString& uid);
  static QString uploadedKey(const QString& uid);
  static QString notUploadedKey(const QString& uid);
  // The account whose keys an operation starting now uses.
  static QString currentUid();

  // Forgets the recent save and delete times (tests only: the process keeps them for its life).
  static void clearRecentForTesting();

 private:
  struct Account {
    QString uid;
    quint64 generation = 0;
    bool current() const;
  };
  static Account account();

  QCoro::Task<void> save(ReminderModel reminder, Account owner);
  QCoro::Task<QSet<QString>> uploadDeviceReminders(Account owner);
};

}  // namespace corvel
