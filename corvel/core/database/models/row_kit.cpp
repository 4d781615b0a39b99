#include "corvel/core/database/models/row_kit.h"

#include "corvel/core/database/sql.h"
#include "corvel/core/database/sql_rows.h"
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

Json cachedAtValue(const QDateTime& time) {
  // An unset time is the time of the write.
  return json::str(iso::local(time.isValid() ? time : appClock().now()));
}

// --- Rows read in place
// The common cells (text, integers, null) are read directly; every other kind goes through the
// object select would make of the cell, so the rules and messages above stay the only ones.

namespace {
// The cell as select's object holds it: absent, or the driver's value as JSON.
Json cellObject(const sql::RecordView& row, std::string_view column, int at) {
  Json cell = Json::object();
  if (at >= 0) cell[std::string(column)] = sql::fromVariant(row.value(at));
  return cell;
}

bool isNullCell(const QVariant& value) { return value.isNull() || !value.isValid(); }

// Text as it comes out of the JSON object: well-formed UTF-16 is unchanged by the UTF-8 round trip,
// anything else takes it.
QString throughUtf8(const QString& text) { return text.isValidUtf16() ? text : json::toQString(json::toStd(text)); }
}  // namespace

QString requiredText(const sql::RecordView& row, std::string_view column) {
  const int at = row.indexOf(column);
  if (at >= 0) {
    const QVariant value = row.value(at);
    if (!isNullCell(value) && value.typeId() == QMetaType::QString) return throughUtf8(value.toString());
  }
  return requiredText(cellObject(row, column, at), column);
}

std::optional<QString> optionalText(const sql::RecordView& row, std::string_view column) {
  const int at = row.indexOf(column);
  if (at < 0) return std::nullopt;
  const QVariant value = row.value(at);
  if (isNullCell(value)) return std::nullopt;
  if (value.typeId() == QMetaType::QString) return throughUtf8(value.toString());
  return optionalText(cellObject(row, column, at), column);
}

std::optional<qint64> optionalInt(const sql::RecordView& row, std::string_view column) {
  const int at = row.indexOf(column);
  if (at < 0) return std::nullopt;
  const QVariant value = row.value(at);
  if (isNullCell(value)) return std::nullopt;
  if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int) return value.toLongLong();
  return optionalInt(cellObject(row, column, at), column);
}

bool flag(const sql::RecordView& row, std::string_view column, bool whenNull) {
  auto n = optionalInt(row, column);
  return n ? *n == 1 : whenNull;
}

QDateTime cachedAt(const sql::RecordView& row, std::string_view column) {
  const int at = row.indexOf(column);
  const QVariant value = at >= 0 ? row.value(at) : QVariant();
  if (at < 0 || isNullCell(value)) return appClock().now();
  if (value.typeId() != QMetaType::QString) return cachedAt(cellObject(row, column, at), column);
  thread_local QString lastText;
  thread_local std::optional<std::optional<QDateTime>> lastParsed;
  const QString text = throughUtf8(value.toString());
  if (!lastParsed || text != lastText) {
    lastParsed = iso::parse(text);
    lastText = text;
  }
  return *lastParsed ? **lastParsed : appClock().now();
}

void putId(Json& map, const std::optional<qint64>& id) {
  if (id) map["id"] = *id;
}

QVariant textValue(const QString& text) {
  if (!text.isNull() && text.isValidUtf16()) return text;
  return json::toQString(json::toStd(text));
}

QVariant textValue(const std::optional<QString>& text) { return text ? textValue(*text) : QVariant(); }

QVariant cachedAtText(const QDateTime& time) {
  const QDateTime written = time.isValid() ? time : appClock().now();
  // The rows of one store share one stamp: a list of thousands formats it once.
  thread_local QDateTime lastTime;
  thread_local QString lastText;
  if (lastText.isNull() || written != lastTime) {
    lastText = iso::local(written);
    lastTime = written;
  }
  return lastText;
}

}  // namespace corvel::row
