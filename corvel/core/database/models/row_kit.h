#pragma once
// The column rules that every row record follows: texts that must be there, optional texts,
// INTEGER flags, the tri-state flag, `cached_at` as local time without a zone, and the JSON list
// columns whose damage costs only the list, never the row.

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

#include "corvel/core/database/sql_rows.h"
#include "corvel/core/utils/json_kit.h"

namespace corvel::row {

// A text column that must hold text; anything else (null included) raises JsonFormatError.
QString requiredText(const Json& row, std::string_view column);
// A text column that reads null as the given text; a value of another kind raises.
QString textOr(const Json& row, std::string_view column, const QString& fallback = {});
// A text column that reads null as absent; a value of another kind raises.
std::optional<QString> optionalText(const Json& row, std::string_view column);
// An integer column: null gives nullopt, any other kind raises.
std::optional<qint64> optionalInt(const Json& row, std::string_view column);
qint64 requiredInt(const Json& row, std::string_view column);
// A flag stored as INTEGER: 1 is true, any other integer false, null the default.
bool flag(const Json& row, std::string_view column, bool whenNull);
// The tri-state flag: null absent, 1 true, any other integer false.
std::optional<bool> triState(const Json& row, std::string_view column);
Json flagValue(bool value);
Json triStateValue(const std::optional<bool>& value);

// The local time of the row's last write: unreadable, empty or missing gives the current time.
QDateTime cachedAt(const Json& row, std::string_view column = "cached_at");
// The column text of a write time; an unset time is the current one.
Json cachedAtValue(const QDateTime& time);

// The same reads on a row read in place: the same values and the same errors as on the object
// sql::select makes of that row, without making it.
QString requiredText(const sql::RecordView& row, std::string_view column);
std::optional<QString> optionalText(const sql::RecordView& row, std::string_view column);
std::optional<qint64> optionalInt(const sql::RecordView& row, std::string_view column);
bool flag(const sql::RecordView& row, std::string_view column, bool whenNull);
QDateTime cachedAt(const sql::RecordView& row, std::string_view column = "cached_at");

// A JSON list column read with the nested record's reader: null or empty text is absent, and so
// is anything that is not a JSON array of objects that all read.
template <typename Nested>
std::optional<QList<Nested>> jsonList(const Json& row, std::string_view column) {
  const Json* cell = json::find(row, column);
  if (!cell || !cell->is_string() || cell->get_ref<const std::string&>().empty()) return std::nullopt;
  auto decoded = json::parse(std::string_view(cell->get_ref<const std::string&>()));
  if (!decoded || !decoded->is_array()) return std::nullopt;
  QList<Nested> items;
  try {
    for (const Json& item : *decoded) {
      if (!item.is_object()) return std::nullopt;
      items << Nested::fromMap(item);
    }
  } catch (const JsonFormatError&) {
    return std::nullopt;
  }
  return items;
}

template <typename Nested>
Json jsonListValue(const std::optional<QList<Nested>>& items) {
  if (!items) return Json();
  Json list = Json::array();
  for (const Nested& item : *items) list.push_back(item.toMap());
  return json::str(json::dump(list));
}

// Writes the local row id only when the record has one.
void putId(Json& map, const std::optional<qint64>& id);

// The values a row's column map holds, made without the map, for a store that binds them directly:
// what sql::toVariant gives of json::str(text) (a null text is empty text, and text that is not
// valid UTF-16 takes the UTF-8 round trip), of json::orNull and of cachedAtValue.
QVariant textValue(const QString& text);
QVariant textValue(const std::optional<QString>& text);
QVariant cachedAtText(const QDateTime& time);

}  // namespace corvel::row
