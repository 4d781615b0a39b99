#include "corvel/core/database/models/row_kit.h"

#include "corvel/core/utils/clock.h"

namespace corvel::row {

namespace {
[[noreturn]] void typeError(std::string_view column, const char* expected, const Json* value) {
  throw JsonFormatError("column '" + std::string(column) + "' is not " + expected + " but " +
                        (value ? value->type_name() : "missing"));
}
}  // namespace

QString requiredText(const Json& row, std::string_view column) {
  const Json* v = json::find(row, column);
  if (!v || !v->is_string()) typeError(column, "text", v);
  return json::toQString(v->get_ref<const std::string&>());
}

QString textOr(const Json& row, std::string_view column, const QString& fallback) {
  return optionalText(row, column).value_or(fallback);
}

std::optional<QString> optionalText(const Json& row, std::string_view column) {
  const Json* v = json::find(row, column);
  if (!v || v->is_null()) return std::nullopt;
  if (!v->is_string()) typeError(column, "text", v);
  return json::toQString(v->get_ref<const std::string&>());
}

std::optional<qint64> optionalInt(const Json& row, std::string_view column) {
  const Json* v = json::find(row, column);
  if (!v || v->is_null()) return std::nullopt;
  auto n = v->is_number_integer() ? json::toInt(*v) : std::nullopt;
  if (!n) typeError(column, "an integer", v);
  return n;
}

qint64 requiredInt(const Json& row, std::string_view column) {
  auto n = optionalInt(row, column);
  if (!n) typeError(column, "an integer", json::find(row, column));
  return *n;
}

bool flag(const Json& row, std::string_view column, bool whenNull) {
  auto n = optionalInt(row, column);
  return n ? *n == 1 : whenNull;
}

std::optional<bool> triState(const Json& row, std::string_view column) {
  auto n = optionalInt(row, column);
  if (!n) return std::nullopt;
  return *n == 1;
}

Json flagValue(bool value) { return value ? 1 : 0; }

Json triStateValue(const std::optional<bool>& value) { return value ? flagValue(*value) : Json(); }

QDateTime cachedAt(const Json& row, std::string_view column) {
  const Json* v = json::find(row, column);
  if (v && v->is_string()) {
    // The rows of one refresh share one stamp: a list of thousands parses it once.
    thread_local std::string lastText;
    thread_local std::optional<std::optional<QDateTime>> lastParsed;
    const std::string& text = v->get_ref<const std::string&>();
    if (!lastParsed || text != lastText) {
      lastParsed = iso::parse(json::toQString(text));
      lastText = text;
    }
    if (*lastParsed) return **lastParsed;
  }
  return appClock().now();
}

Json cachedAtValue(const QDateTime& time) { return json::str(iso::local(time)); }

void putId(Json& map, const std::optional<qint64>& id) {
  if (id) map["id"] = *id;
}

}  // namespace corvel::row
