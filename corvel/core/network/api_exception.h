#pragma once
// The one exception of the server layer: what the API client, the cached reader and the
// repositories raise. Use cases turn it into a Failure.

#include <QString>
#include <optional>

#include "corvel/core/utils/errors.h"
#include "corvel/core/utils/json_kit.h"

namespace corvel {

class ApiException : public TracedError {
 public:
  // statusCode absent: no HTTP answer arrived (time-out, no connection, refused certificate,
  // no saved copy); 499: the request was cancelled. errors: the answer's "errors" object; a
  // value that is not a JSON object is not kept.
  explicit ApiException(const QString& message, std::optional<int> statusCode = std::nullopt,
                        std::optional<Json> errors = std::nullopt)
      : TracedError(message), message_(message), statusCode_(statusCode) {
    if (errors && errors->is_object()) errors_ = std::move(errors);
  }

  const QString& message() const { return message_; }
  std::optional<int> statusCode() const { return statusCode_; }
  const std::optional<Json>& errors() const { return errors_; }

 private:
  QString message_;
  std::optional<int> statusCode_;
  std::optional<Json> errors_;
};

}  // namespace corvel
