/*
 * Converts a key-value entry to a database row and back, strictly: a row lacking its key, value or
 * date throws instead of yielding a half-filled entry.
 */
#include "corvel/core/database/models/local_key_value_collection.h"

namespace corvel {

namespace {
QString requiredText(const Json& row, std::string_view key) {
  auto text = json::strictText(row, key);
  if (!text) throw JsonFormatError("column '" + std::string(key) + "' is missing");
  return *text;
}
}  // namespace

Json LocalKeyValueCollection::toRow() const {
  Json row = Json::object();
  // An entry not yet stored gets no id key at all, rather than a null one.
  if (id) row["id"] = *id;
  row["kv_key"] = json::toStd(kvKey);
  row["value"] = json::toStd(value);
  row["updated_at"] = json::toStd(iso::local(updatedAt));
  return row;
}

LocalKeyValueCollection LocalKeyValueCollection::fromRow(const Json& row) {
  LocalKeyValueCollection result;
  result.id = json::strictInt(row, "id");
  result.kvKey = requiredText(row, "kv_key");
  result.value = requiredText(row, "value");
  auto updatedAt = json::strictDate(row, "updated_at");
  // Checked before the dereference below, which would be undefined on an empty result.
  if (!updatedAt) throw JsonFormatError("column 'updated_at' is missing");
  result.updatedAt = *updatedAt;
  return result;
}

}  // namespace corvel
