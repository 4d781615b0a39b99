#pragma once
// One row of the global table "local_key_values".

#include <QDateTime>
#include <QString>
#include <optional>

#include "corvel/core/utils/json_kit.h"

namespace corvel {

struct LocalKeyValueCollection {
  std::optional<qint64> id;  // the row number; written only when set
  QString kvKey;
  QString value;  // JSON text
  QDateTime updatedAt;

  Json toRow() const;
  // Raises JsonFormatError when a column has the wrong type or `updated_at` is not an ISO time.
  static LocalKeyValueCollection fromRow(const Json& row);
};

}  // namespace corvel
