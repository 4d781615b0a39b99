#pragma once
// The secure credential store (session token, remembered passwords), behind a small
// interface so tests can use an in-memory store.

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

namespace corvel {

class SecureStore {
 public:
  virtual ~SecureStore() = default;
  virtual QCoro::Task<std::optional<QString>> read(const QString& key) = 0;
  virtual QCoro::Task<void> write(const QString& key, const QString& value) = 0;
  virtual QCoro::Task<void> remove(const QString& key) = 0;
};

}  // namespace corvel
