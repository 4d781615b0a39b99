#pragma once
// The corporate client row of the corporate list.

#include <QString>
#include <optional>

#include "corvel/core/utils/json_kit.h"

namespace corvel {

struct CorporateClientListModel {
  QString id;
  QString name;
  QString commercialRegistrationNumber;
  QString taxCardNumber;
  QString companyActivity;
  qint64 totalCases = 0;
  std::optional<QString> userId;
  bool canAddCase = false;
  bool canContact = false;

  static CorporateClientListModel fromJson(const Json& json);
  Json toJson() const;
};

}  // namespace corvel
