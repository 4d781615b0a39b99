#pragma once
#include <QMap>

#include "corvel/core/security/secure_store.h"

namespace corvel::testing {

// A secure store that keeps its entries in memory; `failReads` makes every read throw.
class MemorySecureStore final : public SecureStore {
 public:
  QCoro::Task<std::optional<QString>> read(const QString& key) override {
    if (failReads) throw std::runtime_error("secure store unavailable");
    if (!entries.contains(key)) co_return std::nullopt;
    co_return entries.value(key);
  }
  QCoro::Task<void> write(const QString& key, const QString& value) override {
    entries.insert(key, value);
    co_return;
  }
  QCoro::Task<void> remove(const QString& key) override {
    entries.remove(key);
    co_return;
  }

  QMap<QString, QString> entries;
  bool failReads = false;
};

}  // namespace corvel::testing
