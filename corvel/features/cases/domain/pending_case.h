#pragma once
// A case created offline, read back from the outbox: what was entered, the documents waiting
// with it and, when the server refused the creation, why.

#include <QStringList>
#include <optional>

#include "corvel/core/utils/json_kit.h"

namespace corvel {

struct PendingCase {
  Json payload = Json::object();
  QStringList documents;
  std::optional<QString> rejection;

  // The payload's value as trimmed text; none when missing, empty or "null".
  std::optional<QString> text(const std::string& key) const;
  std::optional<Json> session() const;
};

// The session's date as trimmed text; none when there is no session or no usable date.
std::optional<QString> pendingField(const std::optional<Json>& session);

}  // namespace corvel
