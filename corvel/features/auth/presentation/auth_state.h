#pragma once
// The session states that decide what the root view shows. States have no value equality:
// a signed-in state is told apart by the very user object it carries.

#include <QString>
#include <memory>
#include <optional>
#include <variant>

#include "corvel/core/cubits/safe_cubit.h"
#include "corvel/features/auth/domain/session_user.h"

namespace corvel {

struct AuthChecking {};

struct AuthSignedIn {
  std::shared_ptr<const SessionUser> user;
  bool serverOffline = false;
};

struct AuthSignedOut {
  std::optional<QString> notice;
};

using AuthState = std::variant<AuthChecking, AuthSignedIn, AuthSignedOut>;

// The root view rebuilds its content only when the kind changes, a signed-in state carries
// another user object, or a signed-out state carries another notice.
bool rootContentChanges(const AuthState& previous, const AuthState& next);

// What the root view listens to: the session state holder.
using AuthStateHolder = SafeCubit<AuthState>;

}  // namespace corvel
