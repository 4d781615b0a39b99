#pragma once
// What the session needs of the offline outbox: start replaying an opened account's queued writes,
// and stop when the account is left. Kept narrow so the session does not depend on how the outbox
// replays.

namespace corvel {

class AccountSync {
 public:
  virtual ~AccountSync() = default;
  // Sets the replaying up (once per run), starts it and asks for a flush without waiting for it.
  virtual void start() = 0;
  // Stops the triggers (subscriptions and the periodic timer).
  virtual void stop() = 0;
};

// The application's binding to the outbox's sync manager.
class OutboxAccountSync final : public AccountSync {
 public:
  void start() override;
  void stop() override;
};

}  // namespace corvel
