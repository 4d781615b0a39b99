#pragma once
// Which workspace screens a signed-in account may open, from its type and permission map only.

#include <QSet>
#include <QString>

#include "corvel/features/auth/domain/session_user.h"

namespace corvel {

class WorkspaceAccess {
 public:
  // A new set on every call; the frame hides and refuses everything outside it.
  static QSet<QString> availableScreens(const SessionUser& user);
};

}  // namespace corvel
