#pragma once
// The rows that both client payloads carry: powers of attorney, phones and addresses. Written
// only, never read back.

#include <QList>
#include <QString>
#include <optional>

#include "corvel/core/utils/json_kit.h"

namespace corvel {

namespace client_rows {
Json textOrNull(const std::optional<QString>& text);
template <typename Row>
Json rowsJson(const QList<Row>& rows) {
  Json list = Json::array();
  for (const Row& row : rows) list.push_back(row.toJson());
  return list;
}
}  // namespace client_rows

struct PowerOfAttorney {
  QString type;
  QString number;
  QString letter;  // the file reference letter
  QString year;
  QString authentication;  // the authentication office
  std::optional<QString> imagePath;
  std::optional<QString> poaAttribute;     // the capacity in which the client gave the power
  std::optional<QString> customAttribute;  // free text for a custom capacity

  Json toJson() const;
};

struct PhoneNumber {
  QString type;
  QString number;

  Json toJson() const;
};

struct Address {
  QString type;
  QString address;

  Json toJson() const;
};

}  // namespace corvel
