#pragma once
// Which account and session a piece of work belongs to. Work that began in one session and ends
// after it (an answer read, parsed or stored after a sign-out, an account switch or a new sign-in)
// must change nothing of the next one: it takes a ticket when it starts and shows it at every
// hand-over, which refuses a ticket that is no longer the open one.
//
// Two serials make the ticket: the session's, moved on whenever a session starts or ends, and the
// account's, moved on whenever the open account database changes (opened, switched or closed).
// Both are read from any thread.
//
// A ticket also marks where the removal log stood when it was taken (removed_rows.h): what its work
// stores leaves out the rows removed since, and while it lives the removals are kept.

#include <QString>
#include <QtGlobal>
#include <memory>

#include "corvel/core/database/removed_rows.h"
#include "corvel/core/utils/errors.h"

namespace corvel {

// What a stale ticket's hand-over raises: the work was asked for by a session that has ended. It
// is a cancellation, not a fault: whoever catches it stores nothing, publishes nothing and shows no
// error.
class SessionEnded : public StateError {
 public:
  SessionEnded();
};

class SessionTicket {
 public:
  // The account and session open now.
  static SessionTicket current();

  // Whether its account and session are still the open ones.
  bool isCurrent() const;
  // Throws SessionEnded when they are not.
  void require() const;
  // Whether the account serial is `account` and the session is still the open one (an account's
  // worker knows its own account serial).
  bool belongsTo(quint64 account) const;

  quint64 session() const { return session_; }
  quint64 account() const { return account_; }
  // Same account and session, whenever each was taken.
  bool operator==(const SessionTicket& other) const {
    return session_ == other.session_ && account_ == other.account_;
  }

  // Where the removal log stood when the ticket was taken.
  const std::shared_ptr<const removal_log::Mark>& removalMark() const { return mark_; }
  // What was removed from `table` of the ticket's account since it was taken.
  RemovedRows removedSince(const QString& table) const { return removal_log::since(*mark_, table); }

 private:
  SessionTicket(quint64 session, quint64 account)
      : session_(session), account_(account), mark_(removal_log::take(account)) {}
  quint64 session_;
  quint64 account_;
  std::shared_ptr<const removal_log::Mark> mark_;
};

namespace account_session {
quint64 sessionSerial();
quint64 accountSerial();
// A session started or ended (the session store calls it).
void sessionChanged();
// The open account database changed (the database owner calls it).
void accountChanged();
// Rows of the open account were removed or edited on this device (the database owner calls it,
// before the rows change): work begun before, whose ticket marks an earlier point, leaves them out.
void rowsChanged(const QString& table, const QString& column, const QString& value, RowChange change);
// Calls `hook` whenever a ticket is taken on the thread that owns the account (the window's), before
// it is taken: what the work's stores will consult is brought up to date with the account's file.
// A hook must be cheap when it has nothing to do, and must not take a ticket itself.
void whenWorkBegins(void (*hook)());
}  // namespace account_session

}  // namespace corvel
