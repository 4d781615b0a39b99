#pragma once
// The signed-in account as it is stored locally under "user_data".

#include <QDateTime>
#include <QString>
#include <optional>

#include "corvel/core/utils/json_kit.h"

namespace corvel {

struct UserModel {
  qint64 id = 0;
  QString name;
  QString email;
  std::optional<QString> emailVerifiedAt;
  qint64 isBanned = 0;
  QDateTime createdAt;
  QDateTime updatedAt;
  QString phoneNumber;
  QString userType;
  std::optional<qint64> lawyerId;
  bool archive = false;
  std::optional<QString> officeName;
  std::optional<QString> accountLevel;
  std::optional<qint64> canAddNewClient;  // read, never written back

  static UserModel fromJson(const Json& json);
  Json toJson() const;
  UserModel copyWith(const std::optional<QString>& name, const std::optional<QString>& phoneNumber) const;
  // Client accounts get no rights in the office application.
  static bool isClientType(const QString& userType);
};

}  // namespace corvel
