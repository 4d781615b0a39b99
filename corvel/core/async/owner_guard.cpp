/*
 * Decides whether an owner still lives: a StateHolder counts until closed, other objects until
 * destroyed.
 */
#include "corvel/core/async/owner_guard.h"

#include "corvel/core/cubits/safe_cubit.h"

namespace corvel {

bool OwnerGuard::ownerLives() const {
  if (!owner_) return false;
  const auto* holder = qobject_cast<const StateHolder*>(owner_.data());
  return !holder || !holder->isClosed();
}

}  // namespace corvel
