#pragma once
// A legal document saved on the server, also kept inside a case's stored details.

#include <QString>
#include <optional>

#include "corvel/core/utils/json_kit.h"

namespace corvel {

struct SavedLegalDocument {
  QString id;
  qint64 caseId = 0;
  QString title;
  std::optional<qint64> variantId;
  std::optional<QString> content;
  std::optional<QString> createdAt;
  std::optional<QString> updatedAt;
  bool usesSubjectSidebar = true;

  static SavedLegalDocument fromJson(const Json& json);
  Json toJson() const;
  bool operator==(const SavedLegalDocument&) const = default;
};

}  // namespace corvel
