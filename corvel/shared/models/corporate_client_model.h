#pragma once
// The write payload of a corporate client. Several fields reuse the natural client's names for
// company data (see the comments); the write path renames them for the server.

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "corvel/core/utils/json_kit.h"
#include "corvel/shared/models/client_rows.h"

namespace corvel {

struct CorporateClientModel {
  QString clientType;  // "ClientCorporate" from the corporate forms
  QString name;
  QString nationalId;      // commercial registration number
  QString passportNumber;  // tax card number
  QString birthDate;       // the company's start date
  QString endDate;         // end date of the commercial registration
  QString job;             // the company's activity
  QString company;
  QString notes;
  QList<PowerOfAttorney> powerOfAttorneys;
  QList<PhoneNumber> phones;
  QList<Address> addresses;
  bool createUserAccount = false;
  std::optional<QString> userPhone;
  std::optional<QString> email;
  std::optional<QString> password;
  std::optional<QString> nationalIdImage;  // commercial register image
  std::optional<QString> passportImage;    // unified-number image
  std::optional<QString> contract;
  std::optional<QString> law;
  QStringList directors;
  std::optional<QString> contractImage;
  std::optional<QString> taxImage;
  std::optional<QString> unifiedNumber;
  std::optional<QString> unifiedImage;

  // A fresh object the caller may trim before sending; unset values are null, not left out.
  Json toJson() const;
};

}  // namespace corvel
