#pragma once
// The office's letterhead data and the server's check of whether it is complete. Both are read
// strictly: a value of the wrong type fails the whole reading with JsonFormatError.

#include <QString>
#include <QStringList>
#include <optional>

#include "corvel/core/utils/json_kit.h"

namespace corvel {

struct OfficeDataCheckModel {
  bool isComplete = false;
  QStringList missingFields;
  std::optional<QString> message;

  static OfficeDataCheckModel fromJson(const Json& json);
  bool operator==(const OfficeDataCheckModel&) const = default;
};

struct OfficeDataModel {
  QString name;  // the lawyer after whom the office is called
  std::optional<QString> firmName;
  std::optional<QString> phone;
  std::optional<QString> mobile;
  std::optional<QString> address;
  std::optional<QString> poaNumber;
  std::optional<QString> assistantLawyers;  // one name per line
  std::optional<QString> logo;              // the address of the logo picture

  static OfficeDataModel fromJson(const Json& json);
  // The kept members under their server keys (an absent one left out); the clients screen hands
  // the letterhead on in this form, and fromKeptJson reads it back.
  Json toJson() const;
  static OfficeDataModel fromKeptJson(const Json& json);
  bool operator==(const OfficeDataModel&) const = default;
};

}  // namespace corvel
