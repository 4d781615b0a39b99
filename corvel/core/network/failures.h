#pragma once
// The failure family that use cases report. Failures are immutable and shared; two failures
// are the same only when they are the same object (compare the pointers).

#include <QString>
#include <memory>
#include <optional>
#include <utility>

#include "corvel/core/utils/json_kit.h"

namespace corvel {

class Failure {
 public:
  virtual ~Failure() = default;
  Failure(const Failure&) = delete;
  Failure& operator=(const Failure&) = delete;

  const QString& message() const { return message_; }

  // The failure as one of its classes, or nullptr when it is of another class.
  template <typename F>
  const F* as() const {
    return dynamic_cast<const F*>(this);
  }
  template <typename F>
  bool is() const {
    return as<F>() != nullptr;
  }

 protected:
  explicit Failure(QString message) : message_(std::move(message)) {}

 private:
  QString message_;
};

using FailureRef = std::shared_ptr<const Failure>;

// An answer with status 401.
class AuthFailure final : public Failure {
 public:
  explicit AuthFailure(QString message) : Failure(std::move(message)) {}
};

// No HTTP answer arrived.
class NetworkFailure final : public Failure {
 public:
  explicit NetworkFailure(QString message) : Failure(std::move(message)) {}
};

// Any other answer, or a refusal made locally (a message and no status).
class ServerFailure final : public Failure {
 public:
  // errors: the server's validation object; a value that is not a JSON object is not kept.
  explicit ServerFailure(QString message, std::optional<int> statusCode = std::nullopt,
                         std::optional<Json> errors = std::nullopt)
      : Failure(std::move(message)), statusCode_(statusCode) {
    if (errors && errors->is_object()) errors_ = std::move(errors);
  }

  std::optional<int> statusCode() const { return statusCode_; }
  const std::optional<Json>& errors() const { return errors_; }

 private:
  std::optional<int> statusCode_;
  std::optional<Json> errors_;
};

// Any error that is not an ApiException; the message is the error's text form.
class UnknownFailure final : public Failure {
 public:
  explicit UnknownFailure(QString message) : Failure(std::move(message)) {}
};

// std::make_shared for failures, already typed as a FailureRef.
template <typename F, typename... Args>
FailureRef makeFailure(Args&&... args) {
  return std::make_shared<const F>(std::forward<Args>(args)...);
}

}  // namespace corvel
