/*
 * Checks the name, then the phone, then the national id, on trimmed copies, and returns the first
 * message; the draft keeps its spaces.
 */
#include "corvel/features/employees/domain/entities/employee_draft.h"

#include "corvel/core/utils/input_validator.h"

namespace corvel {

std::optional<QString> EmployeeDraft::problem() const {
  if (name.trimmed().isEmpty()) return QStringLiteral("يرجى إدخال اسم الموظف");
  if (auto message = InputValidator::validatePhoneNumber(phone.trimmed())) return message;
  if (auto message = InputValidator::validateNationalId(nationalId.trimmed())) return message;
  return std::nullopt;
}

}  // namespace corvel
