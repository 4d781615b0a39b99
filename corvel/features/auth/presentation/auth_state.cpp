/*
 * Compares two session states to decide whether the root view needs new content.
 */
#include "corvel/features/auth/presentation/auth_state.h"

namespace corvel {

bool rootContentChanges(const AuthState& previous, const AuthState& next) {
  if (previous.index() != next.index()) return true;
  // Compares pointers, not fields; a change of serverOffline alone gives false.
  if (auto* before = std::get_if<AuthSignedIn>(&previous)) return before->user != std::get<AuthSignedIn>(next).user;
  if (auto* before = std::get_if<AuthSignedOut>(&previous)) return before->notice != std::get<AuthSignedOut>(next).notice;
  return false;
}

}  // namespace corvel
