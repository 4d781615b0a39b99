/*
 * Reads single values out of a pending case's payload and turns missing, blank or wrongly shaped
 * ones into nullopt, so callers have one condition to test.
 */
#include "corvel/features/cases/domain/pending_case.h"

namespace corvel {

namespace {
std::optional<QString> trimmedText(const Json& map, const std::string& key) {
  const Json* value = json::find(map, key);
  if (!value) return std::nullopt;
  const QString text = json::textForm(*value).trimmed();
  // The word "null" counts as no value, so a text field holding exactly that word is dropped too.
  if (text.isEmpty() || text == QStringLiteral("null")) return std::nullopt;
  return text;
}
}  // namespace

std::optional<QString> PendingCase::text(const std::string& key) const { return trimmedText(payload, key); }

std::optional<Json> PendingCase::session() const {
  const Json* value = json::find(payload, "session");
  if (!value || !value->is_object()) return std::nullopt;
  return *value;
}

std::optional<QString> pendingField(const std::optional<Json>& session) {
  if (!session || !session->is_object()) return std::nullopt;
  return trimmedText(*session, "session_date");
}

}  // namespace corvel
