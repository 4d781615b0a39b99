#pragma once
// What a page shown to a signed-in account offers the root view, which hands it a revalidated user
// instead of building the page again.

#include <memory>

#include "corvel/features/auth/domain/session_user.h"

namespace corvel {

// A signed-in page that takes a revalidated user object in place of the one it was built for,
// keeping its own state; the root view hands it over instead of building the page again.
class SignedInPage {
 public:
  virtual ~SignedInPage() = default;
  virtual void setUser(std::shared_ptr<const SessionUser> user) = 0;
};

}  // namespace corvel
