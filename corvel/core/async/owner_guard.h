#pragma once
// What a coroutine of a page, a dialog or a state holder asks after every co_await, before it
// touches its owner again: the owner may have been closed or freed meanwhile (the user left the
// page, signed out), and the session it began in may have ended. Taken before the first co_await:
//
//   const OwnerGuard owner(this);
//   Json answer = co_await ...;
//   if (!owner) co_return;   // nothing of the owner is touched past this point otherwise
//
// Work that must finish whatever becomes of its owner (a save already sent) keeps what it needs
// in locals, finishes with them, and asks the guard only before it publishes.

#include <QObject>
#include <QPointer>

#include "corvel/core/database/account_session.h"

namespace corvel {

class OwnerGuard {
 public:
  // For work of the signed-in session: it ends with its session.
  explicit OwnerGuard(QObject* owner) : owner_(owner), ticket_(SessionTicket::current()) {}
  // For work that itself starts or ends a session (signing in, signing out), which only the
  // owner's own life bounds.
  static OwnerGuard acrossSessions(QObject* owner) {
    OwnerGuard guard(owner);
    guard.acrossSessions_ = true;
    return guard;
  }

  // The owner still lives and is not a closed state holder.
  bool ownerLives() const;
  // The session the work began in is still the open one.
  bool sessionOpen() const { return acrossSessions_ || ticket_.isCurrent(); }
  // Both: the owner may be touched.
  bool alive() const { return ownerLives() && sessionOpen(); }
  explicit operator bool() const { return alive(); }

  const SessionTicket& ticket() const { return ticket_; }

 private:
  QPointer<QObject> owner_;
  SessionTicket ticket_;
  bool acrossSessions_ = false;
};

}  // namespace corvel
