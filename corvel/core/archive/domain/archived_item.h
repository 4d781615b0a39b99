#pragma once
// One archived record as the restore dialog lists it.

#include <QString>
#include <optional>

#include "corvel/core/archive/domain/archive_kind.h"
#include "corvel/core/utils/json_kit.h"

namespace corvel {

struct ArchivedItem {
  QString id;  // the server id
  QString title;
  std::optional<QString> subtitle;

  bool operator==(const ArchivedItem&) const = default;

  // Reads one record of the kind's archived list. A title the record lacks becomes the kind's
  // label; the texts "null" and blanks count as missing.
  static ArchivedItem fromJson(ArchiveKind kind, const Json& map);
};

}  // namespace corvel
