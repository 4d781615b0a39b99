#include "corvel/features/auth/data/account_sync.h"

namespace corvel {

// The outbox's sync manager is not part of the application yet; until it is, an opened account
// has nothing to replay and these do nothing.
void OutboxAccountSync::start() {}
void OutboxAccountSync::stop() {}

}  // namespace corvel
