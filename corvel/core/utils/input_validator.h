#pragma once
// Checks of Egyptian national ids and phone numbers. Each gives the Arabic message to show, or
// nothing when the value is valid.

#include <QString>
#include <optional>

namespace corvel {

class InputValidator {
 public:
  InputValidator() = delete;

  static std::optional<QString> validateNationalId(const QString& text);
  // Lenient on length while typing: only a wrong prefix or more than 11 digits is refused.
  static std::optional<QString> validatePhoneNumber(const std::optional<QString>& text);
};

}  // namespace corvel
