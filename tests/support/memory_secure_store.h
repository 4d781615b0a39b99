#pragma once
#include <QMap>
#include <stdexcept>

#include "corvel/core/security/secure_store.h"

namespace corvel::testing {

// A secure store that keeps its entries in memory; the fail flags make that operation throw, as a
// machine without a keychain does.
class MemorySecureStore final : public SecureStore {
 public:
  QCoro::Task<std::optional<QString>> read(const QString& key) override {
    if (failReads) throw std::runtime_error("secure store unavailable");
    if (!entries.contains(key)) co_return std::nullopt;
    co_return entries.value(key);
  }
  QCoro::Task<void> write(const QString& key, const QString& value) override {
    if (failWrites) throw std::runtime_error("secure store unavailable");
    entries.insert(key, value);
    co_return;
  }
  QCoro::Task<void> remove(const QString& key) override {
    if (failRemoves) throw std::runtime_error("secure store unavailable");
    entries.remove(key);
    co_return;
  }

  QMap<QString, QString> entries;
  bool failReads = false;
  bool failWrites = false;
  bool failRemoves = false;
};

}  // namespace corvel::testing
