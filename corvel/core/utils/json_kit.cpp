/*
 * Parses, probes and writes JSON whose shape cannot be relied on, and converts ISO date texts.
 * parse() gives a value or nothing, and find() and first() look fields up in it without throwing.
 * The readers built on them differ in how they treat a wrong type: some convert it or fall back to
 * a default, while the strict ones throw a JsonFormatError naming the field. Pointers from find()
 * and first() lead into the object itself, so they hold only while it lives and is not changed.
 * The strict date readers rest on the iso functions at the end.
 */
#include "corvel/core/utils/json_kit.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "corvel/core/diagnostics/gui_thread_guard.h"
#include "desktop_workspace/src/contracts/text_rules.h"

namespace corvel {
namespace json {

QString toQString(const std::string& utf8) { return QString::fromUtf8(utf8.data(), qsizetype(utf8.size())); }

std::string toStd(const QString& text) { return text.toStdString(); }

QString dump(const Json& value) {
  // Invalid UTF-8 is written as the replacement character, where the library's default would
  // throw. The -1 keeps the output on one line.
  return toQString(value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

namespace {
// Deepest nesting of lists and objects outside strings. Counted before parsing, so that a
// hostile text is refused before any value is built from it.
bool nestingWithinBound(std::string_view text) {
  int depth = 0;
  // Brackets inside strings do not count, and a backslash covers the character after it: in
  // "a\"[b" neither the inner quote ends the string nor the bracket adds depth.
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
      // A depth of exactly kMaxDepth still passes.
      if (++depth > kMaxDepth) return false;
    } else if (c == ']' || c == '}') {
      // Surplus closing brackets may take the depth below zero; the parser refuses such a text
      // itself.
      --depth;
    }
  }
  return true;
}

// Builds the value like the library's own reader, except for whole numbers outside the signed
// 64-bit range: the library would keep those as a double (or an unsigned number that the database
// and the readers cannot hold) and so change an id the server sent. They are kept as their digits,
// a text, which every id reader takes.
class ExactIntegers : public nlohmann::detail::json_sax_dom_parser<Json> {
 public:
  // The false turns exceptions off, so a bad text is reported through the return value and
  // is_errored().
  explicit ExactIntegers(Json& result) : json_sax_dom_parser(result, false) {}

  bool number_unsigned(Json::number_unsigned_t value) {
    // 9223372036854775807 stays a number, while 9223372036854775808 becomes a text of the same
    // digits.
    if (value <= Json::number_unsigned_t(std::numeric_limits<qint64>::max()))
      return json_sax_dom_parser::number_unsigned(value);
    Json::string_t digits = std::to_string(value);
    return string(digits);
  }
  bool number_float(Json::number_float_t value, const Json::string_t& literal) {
    // Whole numbers too large for 64 bits, such as 18446744073709551616, also arrive here. The
    // lack of a point or exponent in the literal tells them from real fractions.
    if (literal.find_first_of(".eE") != Json::string_t::npos) return json_sax_dom_parser::number_float(value, literal);
    Json::string_t digits = literal;
    return string(digits);
  }
};
}  // namespace

std::optional<Json> parse(std::string_view utf8) {
  gui_thread_guard::noteParse(qint64(utf8.size()));
  if (!nestingWithinBound(utf8)) return std::nullopt;
  Json value;
  ExactIntegers reader(value);
  // The reader is strict by default, so anything but blanks after the value fails the parse too.
  if (!Json::sax_parse(utf8.begin(), utf8.end(), &reader) || reader.is_errored()) return std::nullopt;
  return value;
}

std::optional<Json> parse(const QByteArray& utf8) {
  return parse(std::string_view(utf8.constData(), size_t(utf8.size())));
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

// Null counts as missing, but 0, false and an empty text do not: {"a":null,"b":0} asked for a,
// then b, gives the 0.
const Json* first(const Json& object, std::initializer_list<std::string_view> keys) {
  for (auto key : keys) {
    const Json* v = find(object, key);
    if (v && !v->is_null()) return v;
  }
  return nullptr;
}

// Overwrites the value under every listed key the object already has, so no spelling keeps an old
// value. Only when none is present is one added, under the first key.
void putUnder(Json& object, std::initializer_list<std::string_view> keys, const Json& value) {
  if (!object.is_object() || keys.size() == 0) return;
  bool held = false;
  for (auto key : keys) {
    const auto found = object.find(std::string(key));
    if (found == object.end()) continue;
    *found = value;
    held = true;
  }
  if (!held) object[std::string(*keys.begin())] = value;
}

// Any value that is not null is taken, numbers and lists included, in its text form; strictText()
// throws for those.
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
// Exact as a double. The largest qint64 is not, and would round up to this very value, so range
// tests compare against this with care for the open upper end.
constexpr double kTwoTo63 = 9223372036854775808.0;

bool isSignedInteger(const Json& value) {
  // is_number_integer() is also true for unsigned values, so these must be tested first.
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
  // Cuts toward zero: 2.9 gives 2 and -2.9 gives -2.
  const double d = std::trunc(value.get<double>());
  if (std::isnan(d)) return 0;
  // The range is tested before the cast, because converting a double that does not fit is
  // undefined. The lower test is strict since -2^63 itself fits.
  if (d >= kTwoTo63) return std::numeric_limits<qint64>::max();
  if (d < -kTwoTo63) return std::numeric_limits<qint64>::min();
  return qint64(d);
}
}  // namespace

// Surrounding blanks and one sign are allowed: " -42 " gives -42, while "", "-", "4.0" and "0x2A"
// give nothing.
std::optional<qint64> parseDecimal(const QString& raw) {
  const QString text = raw.trimmed();
  qsizetype i = 0;
  if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) ++i;
  if (i == text.size()) return std::nullopt;
  for (qsizetype j = i; j < text.size(); ++j)
    if (text[j] < QLatin1Char('0') || text[j] > QLatin1Char('9')) return std::nullopt;
  // With the characters already checked, only a value out of range can fail here, and it gives
  // nothing instead of a clipped number.
  bool ok = false;
  const qint64 n = text.toLongLong(&ok, 10);
  if (!ok) return std::nullopt;
  return n;
}

// Takes only what is exactly a whole number in range: 7, 7.0 and " 7 " give 7, while 7.5, "7.0"
// and true give nothing.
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

// Needs a clear yes: true, a number equal to 1, or the text "1" or "true" in either case. Missing
// values, null, lists and objects are a no.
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

// Reverses the default of flag(): a missing or null value means yes, so only a value that is
// present can refuse.
bool canOpen(const Json* value) {
  if (!value || value->is_null()) return true;
  if (value->is_boolean()) return value->get<bool>();
  if (value->is_number_integer()) return isSignedInteger(*value) && value->get<qint64>() == 1;
  const QString t = textForm(*value).toLower();
  return t == QLatin1String("1") || t == QLatin1String("true");
}

// Tells a missing key from a null one: no key means yes and null means no, where canOpen() says
// yes to both. Here the text form is not lower-cased before it is compared.
bool openMark(const Json& object, std::string_view key) {
  const Json* value = find(object, key);
  if (!value) return true;
  if (value->is_null()) return false;
  if (value->is_boolean()) return value->get<bool>();
  if (value->is_number_integer()) return isSignedInteger(*value) && value->get<qint64>() == 1;
  const QString t = textForm(*value);
  return t == QLatin1String("1") || t == QLatin1String("true");
}

// 0 stands for "no readable id". A missing value is read as the text "null", which parseDecimal()
// refuses, so it ends at 0 as well.
qint64 idOrParse(const Json* value) {
  if (value && value->is_number_integer() && isSignedInteger(*value)) return value->get<qint64>();
  return parseDecimal(value ? textForm(*value) : QStringLiteral("null")).value_or(0);
}

// Only ids above 0 count. The number 5.0 gives nothing here, although toInt() would accept it,
// because only integers and texts are looked at.
std::optional<qint64> listedId(const Json& value) {
  std::optional<qint64> id;
  if (value.is_number_integer())
    id = toInt(value);
  else if (value.is_string())
    id = parseDecimal(toQString(value.get_ref<const std::string&>()));
  if (id && *id > 0) return id;
  return std::nullopt;
}

// Missing or null gives nothing, and any other value that is not a number throws. Fractions are
// cut and huge values held at the ends of the range by truncated().
std::optional<qint64> numberToInt(const Json& object, std::initializer_list<std::string_view> keys) {
  const Json* v = first(object, keys);
  if (!v) return std::nullopt;
  if (!v->is_number()) throw JsonFormatError(std::string("a number was expected but got ") + v->type_name());
  return truncated(*v);
}

// Missing or null counts as 0, but a text such as "12.5" throws, so a malformed amount cannot pass
// for zero.
double amount(const Json& object, std::initializer_list<std::string_view> keys) {
  const Json* v = first(object, keys);
  if (!v) return 0;
  if (!v->is_number()) throw JsonFormatError(std::string("an amount was expected but got ") + v->type_name());
  return v->get<double>();
}

// An object gives its values without the keys, so {"0":"x"} reads as ["x"]. Everything else that
// is not a list gives an empty one.
Json safeList(const Json* value) {
  if (!value) return Json::array();
  if (value->is_array()) return *value;
  Json list = Json::array();
  if (value->is_object())
    for (const auto& item : *value) list.push_back(item);
  return list;
}

// Has a third answer for what is neither yes nor no: 2, 1.0 and "yes" all give nothing. Texts are
// trimmed and their case ignored.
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
// Marked noreturn because callers go straight on to read the value as the expected type.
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

// The first key holding anything but null decides: if that is not a string it throws, even when a
// later key has one.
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

// Whole numbers are accepted too, so 5 reads as 5.0.
std::optional<double> strictNumber(const Json& object, std::string_view key) {
  const Json* v = find(object, key);
  if (!v || v->is_null()) return std::nullopt;
  if (!v->is_number()) typeError(key, "a number", *v);
  return v->get<double>();
}

// Neither 1 nor "true" will do, unlike in toBool(); both throw.
std::optional<bool> strictBool(const Json& object, std::string_view key) {
  const Json* v = find(object, key);
  if (!v || v->is_null()) return std::nullopt;
  if (!v->is_boolean()) typeError(key, "a boolean", *v);
  return v->get<bool>();
}

// Missing or null gives nothing, while a text that is present but unreadable throws, so callers
// can tell the two apart.
std::optional<QDateTime> strictDate(const Json& object, std::string_view key) {
  auto t = strictText(object, key);
  if (!t) return std::nullopt;
  auto parsed = iso::parse(*t);
  if (!parsed) throw JsonFormatError("field '" + std::string(key) + "' is not a date: " + t->toStdString());
  return parsed;
}

// Differs from strictDate() only in its reader, which hands a text with a zone back in UTC.
std::optional<QDateTime> strictZonedDate(const Json& object, std::string_view key) {
  auto t = strictText(object, key);
  if (!t) return std::nullopt;
  auto parsed = iso::parseKeepingZone(*t);
  if (!parsed) throw JsonFormatError("field '" + std::string(key) + "' is not a date: " + t->toStdString());
  return parsed;
}

}  // namespace json

namespace iso {

namespace {
// Written by hand: Qt's "yyyy" prints its own year numbers, which have no year 0, so a year before
// the common era would come back one year earlier from the reader, which counts ISO years.
QString isoDate(const QDate& date) {
  int year = date.year();
  // QDate's year -1 is ISO year 0, and its -44 becomes -43, written -000043.
  if (year < 0) year += 1;
  // Years 0 to 9999 take four digits, others a sign and six: 12345 gives +012345. The sign is
  // added by hand, so the padding works on the absolute value.
  const QString yearText = (year >= 0 && year <= 9999)
                               ? QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0'))
                               : (year < 0 ? QStringLiteral("-") : QStringLiteral("+")) +
                                     QStringLiteral("%1").arg(std::abs(year), 6, 10, QLatin1Char('0'));
  return yearText + date.toString(QStringLiteral("-MM-dd"));
}

// Writes the date and clock as the value holds them, with no zone mark: local() converts
// beforehand and write() adds the Z for UTC.
QString isoDateTime(const QDateTime& time) {
  return isoDate(time.date()) + time.time().toString(QStringLiteral("'T'HH:mm:ss.zzz"));
}
}  // namespace

QString local(const QDateTime& time) { return isoDateTime(time.toLocalTime()); }

QString localNow() { return local(QDateTime::currentDateTime()); }

QString midnight(const QDate& day) { return day.isValid() ? isoDate(day) + QStringLiteral("T00:00:00.000") : QString(); }

std::optional<QDateTime> parse(const QString& text) { return desktop_workspace::parseIsoDateTime(text); }

std::optional<QDateTime> parseKeepingZone(const QString& raw) {
  auto parsed = desktop_workspace::parseIsoDateTime(raw);
  if (!parsed) return std::nullopt;
  // A text that reads has only digits and ":.," in its time part, so a zone shows as a letter Z
  // or a sign after the blank or "T" that ends the date.
  const QString text = raw.trimmed();
  qsizetype separator = text.indexOf(QLatin1Char('T'));
  if (separator < 0) separator = text.indexOf(QLatin1Char(' '));
  bool zoned = false;
  // Only the part after the separator is searched, since the date has dashes of its own:
  // "2024-05-01T10:00" has no zone, "2024-05-01T10:00-03:00" has one.
  if (separator > 0) {
    for (QChar c : QStringView(text).mid(separator + 1))
      if (c == QLatin1Char('Z') || c == QLatin1Char('z') || c == QLatin1Char('+') || c == QLatin1Char('-')) zoned = true;
  }
  // The offset itself is not kept: a zoned text comes back in UTC, which write() then ends with Z.
  return zoned ? parsed->toUTC() : *parsed;
}

QString write(const QDateTime& time) {
  // Only UTC keeps a mark; a time in any other zone or offset is converted to local time and
  // written bare.
  if (time.timeSpec() == Qt::UTC) return isoDateTime(time) + QLatin1Char('Z');
  return local(time);
}

}  // namespace iso
}  // namespace corvel
