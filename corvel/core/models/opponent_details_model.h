#pragma once
// An opponent as the server returns it and as the local opponents table keeps it.

#include <QList>
#include <QString>
#include <optional>

#include "corvel/core/utils/json_kit.h"

namespace corvel {

struct OpponentDetailsModel {
  struct Phone {
    std::optional<qint64> id;
    QString type;
    QString number;

    static Phone fromJson(const Json& json);
    Json toJson() const;
    bool operator==(const Phone&) const = default;
  };

  struct Address {
    std::optional<qint64> id;
    QString type;
    QString address;

    static Address fromJson(const Json& json);
    Json toJson() const;
    bool operator==(const Address&) const = default;
  };

  qint64 id = 0;  // negative: the local id of an opponent not yet on the server
  QString name;
  QString title;       // the opponent's capacity in the dispute
  QString nationalId;  // an institution's tax number
  std::optional<QString> nationality;
  std::optional<QString> passportNumber;  // an institution's commercial register number
  std::optional<QString> job;
  std::optional<QString> company;
  QList<Phone> phones;
  QList<Address> addresses;
  std::optional<QString> nationalIdFrontImage;
  std::optional<QString> nationalIdBackImage;
  std::optional<QString> passportImage;
  QString opponentType;  // "شخص طبيعي" or "مؤسسة"; other texts are carried as they come
  std::optional<QString> createdAt;
  std::optional<QString> updatedAt;
  // The temporary id of an opponent created offline; never part of the JSON.
  std::optional<QString> tempServerId;

  // Raises JsonFormatError when a known key holds a value of another type.
  static OpponentDetailsModel fromJson(const Json& json);
  Json toJson() const;
  OpponentDetailsModel withLocalId(qint64 localId, const QString& tempId) const;
  bool operator==(const OpponentDetailsModel&) const = default;
};

}  // namespace corvel
