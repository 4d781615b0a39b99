#pragma once
// The data of the employee form, with its validation.

#include <QString>
#include <optional>

namespace corvel {

struct EmployeeDraft {
  bool isLawyer = false;  // an assistant lawyer ("LawyerEmployee"), else an administrative employee
  QString name;
  QString phone;
  QString nationalId;
  QString department;
  QString address;
  QString birthDate;  // for an assistant lawyer, the syndicate registration date
  QString syndicate;
  QString degree;
  QString licenseNumber;
  std::optional<QString> idFront;
  std::optional<QString> idBack;
  std::optional<QString> jobCard;

  // The first Arabic message that applies; a phone and a national id are required of everyone.
  std::optional<QString> problem() const;
};

}  // namespace corvel
