#include "corvel/core/utils/json_kit.h"

#include <QRegularExpression>
#include <charconv>
#include <cmath>
#include <limits>

namespace corvel {
namespace json {

QString toQString(const std::string& utf8) { return QString::fromUtf8(utf8.data(), qsizetype(utf8.size())); }

std::string toStd(const QString& text) { return text.toStdString(); }

QString dump(const Json& value) {
  return toQString(value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

namespace {
// Deepest nesting of lists and objects outside strings. Counted before parsing, so that a
// hostile text is refused before any value is built from it.
bool nestingWithinBound(std::string_view text) {
  int depth = 0;
  bool inString = false;
  bool escaped = false;
  for (char c : text) {
    if (inString) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') inString = false;
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxDepth) return false;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return true;
}
}  // namespace

std::optional<Json> parse(std::string_view utf8) {
  if (!nestingWithinBound(utf8)) return std::nullopt;
  Json value = Json::parse(utf8.begin(), utf8.end(), nullptr, false);
  if (value.is_discarded()) return std::nullopt;
  return value;
}

std::optional<Json> parse(const QByteArray& utf8) {
  return parse(std::string_view(utf8.constData(), size_t(utf8.size())));
}

std::optional<Json> parse(const QString& text) { return parse(text.toUtf8()); }

QString doubleText(double value) {
  if (std::isnan(value)) return QStringLiteral("NaN");
  if (std::isinf(value)) return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
  if (value == 0) return std::signbit(value) ? QStringLiteral("-0.0") : QStringLiteral("0.0");

  // Shortest round-trip digits, then laid out the way the server's runtime prints doubles.
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  std::string sci(buffer, result.ptr);
  bool negative = sci.front() == '-';
  if (negative) sci.erase(0, 1);
  auto ePos = sci.find('e');
  std::string mantissa = sci.substr(0, ePos);
  int exponent = std::stoi(sci.substr(ePos + 1));
  std::string digits;
  for (char c : mantissa)
    if (c != '.') digits += c;

  std::string out;
  double magnitude = std::fabs(value);
  if (magnitude >= 1e21 || magnitude < 1e-6) {
    out = digits.substr(0, 1);
    if (digits.size() > 1) out += "." + digits.substr(1);
    out += "e";
    out += exponent >= 0 ? "+" : "-";
    out += std::to_string(std::abs(exponent));
  } else if (exponent >= 0) {
    int intDigits = exponent + 1;
    if (int(digits.size()) <= intDigits) {
      out = digits + std::string(size_t(intDigits - int(digits.size())), '0') + ".0";
    } else {
      out = digits.substr(0, size_t(intDigits)) + "." + digits.substr(size_t(intDigits));
    }
  } else {
    out = "0." + std::string(size_t(-exponent - 1), '0') + digits;
  }
  if (negative) out.insert(out.begin(), '-');
  return QString::fromStdString(out);
}

QString textForm(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return QStringLiteral("null");
    case Json::value_t::boolean:
      return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    case Json::value_t::number_integer:
      return QString::number(value.get<qint64>());
    case Json::value_t::number_unsigned:
      return QString::number(value.get<quint64>());
    case Json::value_t::number_float:
      return doubleText(value.get<double>());
    case Json::value_t::string:
      return toQString(value.get_ref<const std::string&>());
    case Json::value_t::array: {
      QStringList parts;
      for (const auto& item : value) parts << textForm(item);
      return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    case Json::value_t::object: {
      QStringList parts;
      for (auto it = value.begin(); it != value.end(); ++it)
        parts << toQString(it.key()) + QStringLiteral(": ") + textForm(it.value());
      return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
    }
    default:
      return QString();
  }
}

const Json* find(const Json& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  auto it = object.find(std::string(key));
  if (it == object.end()) return nullptr;
  return &*it;
}

const Json* first(const Json& object, std::initializer_list<std::string_view> keys) {
  for (auto key : keys) {
    const Json* v = find(object, key);
    if (v && !v->is_null()) return v;
  }
  return nullptr;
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

namespace {
constexpr double kTwoTo63 = 9223372036854775808.0;

bool isSignedInteger(const Json& value) {
  if (value.is_number_unsigned()) return value.get<quint64>() <= quint64(std::numeric_limits<qint64>::max());
  return value.is_number_integer();
}

// Only called for numbers: saturates at the ends of the signed range.
qint64 truncated(const Json& value) {
  if (value.is_number_unsigned()) {
    const quint64 n = value.get<quint64>();
    return n > quint64(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max() : qint64(n);
  }
  if (value.is_number_integer()) return value.get<qint64>();
  const double d = std::trunc(value.get<double>());
  if (std::isnan(d)) return 0;
  if (d >= kTwoTo63) return std::numeric_limits<qint64>::max();
  if (d < -kTwoTo63) return std::numeric_limits<qint64>::min();
  return qint64(d);
}
}  // namespace

std::optional<qint64> parseDecimal(const QString& raw) {
  const QString text = raw.trimmed();
  qsizetype i = 0;
  if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) ++i;
  if (i == text.size()) return std::nullopt;
  for (qsizetype j = i; j < text.size(); ++j)
    if (text[j] < QLatin1Char('0') || text[j] > QLatin1Char('9')) return std::nullopt;
  bool ok = false;
  const qint64 n = text.toLongLong(&ok, 10);
  if (!ok) return std::nullopt;
  return n;
}

std::optional<qint64> toInt(const Json& value) {
  if (value.is_number_integer()) {
    if (!isSignedInteger(value)) return std::nullopt;
    return value.get<qint64>();
  }
  if (value.is_number_float()) {
    double d = value.get<double>();
    if (std::isfinite(d) && d == std::trunc(d) && d >= -kTwoTo63 && d < kTwoTo63) return qint64(d);
    return std::nullopt;
  }
  if (value.is_string()) return parseDecimal(toQString(value.get_ref<const std::string&>()));
  return std::nullopt;
}

bool flag(const Json* value) {
  if (!value || value->is_null()) return false;
  if (value->is_boolean()) return value->get<bool>();
  if (value->is_number()) return value->get<double>() == 1.0;
  if (value->is_string()) {
    const QString t = toQString(value->get_ref<const std::string&>()).toLower();
    return t == QLatin1String("1") || t == QLatin1String("true");
  }
  return false;
}

bool canOpen(const Json* value) {
  if (!value || value->is_null()) return true;
  if (value->is_boolean()) return value->get<bool>();
  if (value->is_number_integer()) return isSignedInteger(*value) && value->get<qint64>() == 1;
  const QString t = textForm(*value).toLower();
  return t == QLatin1String("1") || t == QLatin1String("true");
}

bool openMark(const Json& object, std::string_view key) {
  const Json* value = find(object, key);
  if (!value) return true;
  if (value->is_null()) return false;
  if (value->is_boolean()) return value->get<bool>();
  if (value->is_number_integer()) return isSignedInteger(*value) && value->get<qint64>() == 1;
  const QString t = textForm(*value);
  return t == QLatin1String("1") || t == QLatin1String("true");
}

qint64 idOrParse(const Json* value) {
  if (value && value->is_number_integer() && isSignedInteger(*value)) return value->get<qint64>();
  return parseDecimal(value ? textForm(*value) : QStringLiteral("null")).value_or(0);
}

std::optional<qint64> numberToInt(const Json& object, std::initializer_list<std::string_view> keys) {
  const Json* v = first(object, keys);
  if (!v) return std::nullopt;
  if (!v->is_number()) throw JsonFormatError(std::string("a number was expected but got ") + v->type_name());
  return truncated(*v);
}

double amount(const Json& object, std::initializer_list<std::string_view> keys) {
  const Json* v = first(object, keys);
  if (!v) return 0;
  if (!v->is_number()) throw JsonFormatError(std::string("an amount was expected but got ") + v->type_name());
  return v->get<double>();
}

Json safeList(const Json* value) {
  if (!value) return Json::array();
  if (value->is_array()) return *value;
  Json list = Json::array();
  if (value->is_object())
    for (const auto& item : *value) list.push_back(item);
  return list;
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

std::optional<QString> strictText(const Json& object, std::initializer_list<std::string_view> keys) {
  for (auto key : keys) {
    const Json* v = find(object, key);
    if (!v || v->is_null()) continue;
    if (!v->is_string()) typeError(key, "a string", *v);
    return toQString(v->get_ref<const std::string&>());
  }
  return std::nullopt;
}

std::optional<qint64> strictInt(const Json& object, std::string_view key) {
  const Json* v = find(object, key);
  if (!v || v->is_null()) return std::nullopt;
  if (!v->is_number_integer()) typeError(key, "an integer", *v);
  // A value beyond the signed range would wrap into another number: refuse it instead.
  if (!isSignedInteger(*v)) typeError(key, "a 64-bit integer", *v);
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

std::optional<QDateTime> strictZonedDate(const Json& object, std::string_view key) {
  auto t = strictText(object, key);
  if (!t) return std::nullopt;
  auto parsed = iso::parseKeepingZone(*t);
  if (!parsed) throw JsonFormatError("field '" + std::string(key) + "' is not a date: " + t->toStdString());
  return parsed;
}

}  // namespace json

namespace iso {

QString local(const QDateTime& time) {
  return time.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

QString localNow() { return local(QDateTime::currentDateTime()); }

namespace {
struct ParsedIso {
  QDate date;
  QTime time;
  bool zoned = false;
  int offsetSeconds = 0;
};

std::optional<ParsedIso> parseParts(const QString& raw) {
  static const QRegularExpression pattern(QStringLiteral(
      R"(^([+-]?\d{4,6})-?(\d\d)-?(\d\d)(?:[T ](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)?\s?(Z|[+-]\d\d(?::?\d\d)?)?)?$)"),
      QRegularExpression::CaseInsensitiveOption);
  const QString text = raw.trimmed();
  auto m = pattern.match(text);
  if (!m.hasMatch()) return std::nullopt;
  QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
  if (!date.isValid()) return std::nullopt;
  int h = m.captured(4).isEmpty() ? 0 : m.captured(4).toInt();
  int mi = m.captured(5).isEmpty() ? 0 : m.captured(5).toInt();
  int s = m.captured(6).isEmpty() ? 0 : m.captured(6).toInt();
  int ms = 0;
  if (!m.captured(7).isEmpty()) ms = (m.captured(7) + QStringLiteral("00")).left(3).toInt();
  if (h == 24 && mi == 0 && s == 0 && ms == 0) {
    date = date.addDays(1);
    h = 0;
  }
  QTime time(h, mi, s, ms);
  if (!time.isValid()) return std::nullopt;
  ParsedIso parts{date, time, false, 0};
  const QString zone = m.captured(8);
  if (zone.isEmpty()) return parts;
  parts.zoned = true;
  if (zone.compare(QLatin1String("Z"), Qt::CaseInsensitive) != 0) {
    QString digits = zone.mid(1).remove(QLatin1Char(':'));
    int offset = digits.left(2).toInt() * 3600 + (digits.size() >= 4 ? digits.mid(2, 2).toInt() * 60 : 0);
    if (zone.startsWith(QLatin1Char('-'))) offset = -offset;
    parts.offsetSeconds = offset;
  }
  return parts;
}
}  // namespace

std::optional<QDateTime> parse(const QString& raw) {
  auto parts = parseParts(raw);
  if (!parts) return std::nullopt;
  if (!parts->zoned) return QDateTime(parts->date, parts->time);
  return QDateTime(parts->date, parts->time, Qt::OffsetFromUTC, parts->offsetSeconds).toLocalTime();
}

std::optional<QDateTime> parseKeepingZone(const QString& raw) {
  auto parts = parseParts(raw);
  if (!parts) return std::nullopt;
  if (!parts->zoned) return QDateTime(parts->date, parts->time);
  return QDateTime(parts->date, parts->time, Qt::OffsetFromUTC, parts->offsetSeconds).toUTC();
}

QString write(const QDateTime& time) {
  if (time.timeSpec() == Qt::UTC) return time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QLatin1Char('Z');
  return local(time);
}

}  // namespace iso
}  // namespace corvel
