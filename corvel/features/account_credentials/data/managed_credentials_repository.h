#pragma once
// The login of a client's or an employee's account as the owner sees or renews it. Credentials
// never pass through stored answers or the outbox: these calls are always live and never queued.

#include <QCoro/QCoroTask>
#include <optional>

#include "corvel/core/utils/json_kit.h"

namespace corvel {

class ManagedCredentialsRepository {
 public:
  // The answer's "data" object, or nullopt on any failure (no answer, a refusal, another shape).
  static QCoro::Task<std::optional<Json>> reveal(qint64 id);
  // A new password: the answer's "data" object, or nullopt on any failure.
  static QCoro::Task<std::optional<Json>> reset(qint64 id);

  ManagedCredentialsRepository() = delete;
};

}  // namespace corvel
