#pragma once
// The one session state holder: restores the stored session at start (also offline), revalidates
// an offline-restored session when the server answers again, signs out on expiry, and runs every
// sign-out through one shared operation.

#include <QCoro/QCoroTask>
#include <QMetaObject>
#include <QString>
#include <memory>
#include <optional>

#include "corvel/core/async/async_kit.h"
#include "corvel/features/auth/domain/auth_use_cases.h"
#include "corvel/features/auth/presentation/auth_state.h"

namespace corvel {

inline const QString kRestoreFailedNotice = QStringLiteral("تعذّر استعادة الجلسة. يمكنك تسجيل الدخول من جديد.");
inline const QString kSessionExpiredNotice = QStringLiteral("انتهت صلاحية جلستك. يرجى تسجيل الدخول مرة أخرى للمتابعة.");

class AuthCubit final : public AuthStateHolder {
 public:
  explicit AuthCubit(std::shared_ptr<AuthUseCases> useCases, QObject* parent = nullptr);

  // Once, after the registry is filled; ends when the first decision is published.
  QCoro::Task<void> start();
  // The sign-in screen reached a signed-in user.
  void signedIn(const SessionUser& user);
  // The user's sign-out.
  QCoro::Task<void> logout();
  // The one sign-out; a call while one runs shares it (its own notice and flag are dropped). A
  // failed clean-up still ends signed out and is then passed on.
  QCoro::Task<void> signOut(std::optional<QString> notice = std::nullopt, bool notifyServer = true);
  void close() override;

 private:
  QCoro::Task<void> offlineChanged(bool offline);
  void expired();
  QCoro::Task<void> runSignOut(std::optional<QString> notice, bool notifyServer);

  std::shared_ptr<AuthUseCases> useCases_;
  QMetaObject::Connection expirySubscription_;
  QMetaObject::Connection offlineSubscription_;
  bool restoredOffline_ = false;
  async::SharedTask<void> signingOut_;
};

}  // namespace corvel
