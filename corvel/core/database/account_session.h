#pragma once
// Which account and session a piece of work belongs to. Work that began in one session and ends
// after it (an answer read, parsed or stored after a sign-out, an account switch or a new sign-in)
// must change nothing of the next one: it takes a ticket when it starts and shows it at every
// hand-over, which refuses a ticket that is no longer the open one.
//
// Two serials make the ticket: the session's, moved on whenever a session starts or ends, and the
// account's, moved on whenever the open account database changes (opened, switched or closed).
// Both are read from any thread.

#include <QString>
#include <QtGlobal>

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
  bool operator==(const SessionTicket&) const = default;

 private:
  SessionTicket(quint64 session, quint64 account) : session_(session), account_(account) {}
  quint64 session_;
  quint64 account_;
};

namespace account_session {
quint64 sessionSerial();
quint64 accountSerial();
// A session started or ended (the session store calls it).
void sessionChanged();
// The open account database changed (the database owner calls it).
void accountChanged();
}  // namespace account_session

}  // namespace corvel
