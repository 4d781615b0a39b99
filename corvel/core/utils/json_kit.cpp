#include "corvel/core/utils/json_kit.h"

#include <cmath>

#include "desktop_workspace/src/contracts/text_rules.h"

namespace corvel {
namespace json {

QString toQString(const std::string& utf8) { return QString::fromUtf8(utf8.data(), qsizetype(utf8.size())); }

std::string toStd(const QString& text) { return text.toStdString(); }

QString dump(const Json& value) {
  return toQString(value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

std::optional<Json> parse(const QByteArray& utf8) {
  Json value = Json::parse(utf8.constBegin(), utf8.constEnd(), nullptr, false);
  if (value.is_discarded()) return std::nullopt;
  return value;
}

std::optional<Json> parse(const QString& text) { return parse(text.toUtf8()); }

QString doubleText(double value) { return desktop_workspace::doubleText(value); }

QString textForm(const Json& value) { return desktop_workspace::textForm(value); }

const Json* find(const Json& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  auto it = object.find(std::string(key));
  if (it == object.end()) return nullptr;
  return &*it;
}

std::optional<QString> optText(const Json& object, std::initializer_list<std::string_view> keys) {
  for (auto key : keys) {
    const Json* v = find(object, key);
    if (v && !v->is_null()) return textForm(*v);
  }
  return std::nullopt;
}

QString text(const Json& object, std::initializer_list<std::string_view> keys, const QString& fallback) {
  return optText(object, keys).value_or(fallback);
}

std::optional<qint64> toInt(const Json& value) {
  if (value.is_number_integer()) return value.get<qint64>();
  if (value.is_number_float()) {
    double d = value.get<double>();
    if (std::isfinite(d) && d == std::trunc(d)) return qint64(d);
    return std::nullopt;
  }
  if (value.is_string()) {
    bool ok = false;
    qint64 n = toQString(value.get_ref<const std::string&>()).trimmed().toLongLong(&ok);
    if (ok) return n;
  }
  return std::nullopt;
}

std::optional<bool> toBool(const Json& value) {
  if (value.is_boolean()) return value.get<bool>();
  if (value.is_number_integer()) {
    auto n = value.get<qint64>();
    if (n == 0 || n == 1) return n == 1;
  }
  if (value.is_string()) {
    QString t = toQString(value.get_ref<const std::string&>()).trimmed().toLower();
    if (t == QLatin1String("true") || t == QLatin1String("1")) return true;
    if (t == QLatin1String("false") || t == QLatin1String("0")) return false;
  }
  return std::nullopt;
}

namespace {
[[noreturn]] void typeError(std::string_view key, const char* expected, const Json& value) {
  throw JsonFormatError("field '" + std::string(key) + "' is not " + expected + " but " + value.type_name());
}
}  // namespace

std::optional<QString> strictText(const Json& object, std::string_view key) {
  const Json* v = find(object, key);
  if (!v || v->is_null()) return std::nullopt;
  if (!v->is_string()) typeError(key, "a string", *v);
  return toQString(v->get_ref<const std::string&>());
}

std::optional<qint64> strictInt(const Json& object, std::string_view key) {
  const Json* v = find(object, key);
  if (!v || v->is_null()) return std::nullopt;
  if (!v->is_number_integer()) typeError(key, "an integer", *v);
  return v->get<qint64>();
}

std::optional<double> strictNumber(const Json& object, std::string_view key) {
  const Json* v = find(object, key);
  if (!v || v->is_null()) return std::nullopt;
  if (!v->is_number()) typeError(key, "a number", *v);
  return v->get<double>();
}

std::optional<bool> strictBool(const Json& object, std::string_view key) {
  const Json* v = find(object, key);
  if (!v || v->is_null()) return std::nullopt;
  if (!v->is_boolean()) typeError(key, "a boolean", *v);
  return v->get<bool>();
}

std::optional<QDateTime> strictDate(const Json& object, std::string_view key) {
  auto t = strictText(object, key);
  if (!t) return std::nullopt;
  auto parsed = iso::parse(*t);
  if (!parsed) throw JsonFormatError("field '" + std::string(key) + "' is not a date: " + t->toStdString());
  return parsed;
}

}  // namespace json

namespace iso {

QString local(const QDateTime& time) {
  return time.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

QString localNow() { return local(QDateTime::currentDateTime()); }

std::optional<QDateTime> parse(const QString& text) { return desktop_workspace::parseIsoDateTime(text); }

}  // namespace iso
}  // namespace corvel
