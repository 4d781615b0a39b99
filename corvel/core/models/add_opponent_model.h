#pragma once
// What the opponent form sends for a create or an update.

#include <QList>
#include <QString>
#include <optional>

#include "corvel/core/utils/json_kit.h"

namespace corvel {

struct AddOpponentModel {
  struct Phone {
    QString type;
    QString number;
  };
  struct Address {
    QString type;
    QString address;
  };

  QString name;
  QString title;
  QString nationalId;
  std::optional<QString> nationality;
  std::optional<QString> passportNumber;
  std::optional<QString> job;
  std::optional<QString> company;
  QList<Phone> phones;
  QList<Address> addresses;
  // Local paths of image files the user picked.
  std::optional<QString> nationalIdFrontImage;
  std::optional<QString> nationalIdBackImage;
  std::optional<QString> passportImage;
  QString opponentType;

  Json toJson() const;
};

}  // namespace corvel
