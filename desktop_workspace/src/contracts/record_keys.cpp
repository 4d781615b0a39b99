/*
 * Resolves a record's field by trying its keys in list order, so an earlier key wins over a later
 * one.
 */
#include "desktop_workspace/src/contracts/record_keys.h"

#include <nlohmann/json.hpp>

#include "desktop_workspace/src/contracts/readers.h"

namespace desktop_workspace {

const Json& recordValue(const Json& record, RecordKeys keys) {
  // Static, because the function returns a reference that must outlive the call.
  static const Json absent;
  for (std::string_view key : keys) {
    const Json& value = member(record, key);
    if (!value.is_structured() && textValue(value)) return value;
  }
  return absent;
}

std::optional<QString> recordText(const Json& record, RecordKeys keys) { return textValue(recordValue(record, keys)); }

const Json* firstHeld(const Json& record, RecordKeys keys) {
  for (std::string_view key : keys) {
    const Json& value = member(record, key);
    // An empty list or blank text counts as held here.
    if (!value.is_null()) return &value;
  }
  return nullptr;
}

}  // namespace desktop_workspace
