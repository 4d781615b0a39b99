/*
 * Keeps the two process-wide serials that decide whether a ticket still belongs to the open
 * session and account. A ticket copies both when taken and later compares its copies with the live
 * values, so moving either serial on makes every earlier ticket stale.
 */
#include "corvel/core/database/account_session.h"

#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <vector>

namespace corvel {

namespace {
// These serials only grow, so returning to an earlier account does not revive its old tickets.
std::atomic<quint64> sessions{1};
std::atomic<quint64> accounts{1};

std::vector<void (*)()>& workHooks() {
  static std::vector<void (*)()> hooks;
  return hooks;
}
}  // namespace

SessionEnded::SessionEnded()
    : StateError(QStringLiteral("The session that asked for this work has ended; nothing of it is kept.")) {}

SessionTicket SessionTicket::current() {
  // What work begun now relies on is brought up to date first, on the thread that owns the account.
  const QCoreApplication* application = QCoreApplication::instance();
  // On other threads, or without an application object, the ticket is taken without running the
  // hooks.
  if (application && QThread::currentThread() == application->thread())
    for (void (*hook)() : workHooks()) hook();
  // Read after the hooks, so a serial moved by a hook is already counted.
  return SessionTicket(account_session::sessionSerial(), account_session::accountSerial());
}

bool SessionTicket::isCurrent() const { return belongsTo(account_session::accountSerial()); }

bool SessionTicket::belongsTo(quint64 account) const {
  return account_ == account && session_ == account_session::sessionSerial();
}

void SessionTicket::require() const {
  if (!isCurrent()) throw SessionEnded();
}

namespace account_session {
quint64 sessionSerial() { return sessions.load(std::memory_order_acquire); }
quint64 accountSerial() { return accounts.load(std::memory_order_acquire); }
void sessionChanged() { sessions.fetch_add(1, std::memory_order_acq_rel); }
void accountChanged() { accounts.fetch_add(1, std::memory_order_acq_rel); }
void rowsChanged(const QString& table, const QString& column, const QString& value, RowChange change) {
  removal_log::note(accountSerial(), table, column, value, change);
}
// Hooks run in the order they were added, and one added twice runs twice.
void whenWorkBegins(void (*hook)()) { workHooks().push_back(hook); }
}  // namespace account_session

}  // namespace corvel
