#pragma once
// The secure credential store (session token, remembered passwords), behind a small
// interface so tests can use an in-memory store.

#include <QCoro/QCoroTask>
#include <QString>
#include <memory>
#include <optional>

namespace corvel {

class SecureStore {
 public:
  virtual ~SecureStore() = default;
  // nullopt when there is no entry under the key; any other failure raises.
  virtual QCoro::Task<std::optional<QString>> read(const QString& key) = 0;
  virtual QCoro::Task<void> write(const QString& key, const QString& value) = 0;
  // Removing an entry that does not exist succeeds.
  virtual QCoro::Task<void> remove(const QString& key) = 0;
};

// The system's per-user keychain. It never falls back to a plain file: without a keychain every
// operation raises, and the callers decide what that means for them.
class KeychainSecureStore final : public SecureStore {
 public:
  QCoro::Task<std::optional<QString>> read(const QString& key) override;
  QCoro::Task<void> write(const QString& key, const QString& value) override;
  QCoro::Task<void> remove(const QString& key) override;
};

// The process-wide store (the keychain unless replaced). Setting nullptr restores the keychain.
SecureStore& secureStore();
void setSecureStore(std::shared_ptr<SecureStore> store);

}  // namespace corvel
