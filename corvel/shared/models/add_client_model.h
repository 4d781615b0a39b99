#pragma once
// The write payload of a natural client. Several values go out under more than one key spelling;
// all of them are part of the wire format.

#include <QList>
#include <QString>
#include <optional>

#include "corvel/core/utils/json_kit.h"
#include "corvel/shared/models/client_rows.h"

namespace corvel {

struct AddClientModel {
  QString clientType;  // "ClientIndividual" from the natural-client forms
  QString name;
  QString nationalId;
  QString nationality;
  QString passportNumber;
  QString birthDate;  // as entered
  std::optional<QString> gender;
  QString job;
  QString company;  // workplace
  QString notes;
  QList<PowerOfAttorney> powerOfAttorneys;
  QList<PhoneNumber> phones;
  QList<Address> addresses;
  bool createUserAccount = false;
  std::optional<QString> userPhone;
  std::optional<QString> email;
  std::optional<QString> password;
  std::optional<QString> nationalIdImage;  // local paths of the images
  std::optional<QString> nationalIdBackImage;
  std::optional<QString> passportImage;

  // A fresh object the caller may trim before sending; unset values are null, not left out.
  Json toJson() const;
};

}  // namespace corvel
