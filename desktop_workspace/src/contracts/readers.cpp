/*
 * Reads loosely typed JSON without throwing, turning whatever cannot be read into an absent value.
 * member() is the base: it answers a missing key with a null that the value readers accept, so
 * lookups and conversions chain freely. textValue() settles what counts as blank, and dateValue(),
 * textOf() and dateOf() build on it; intValue() has its own stricter parser.
 */
#include "desktop_workspace/src/contracts/readers.h"

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

namespace desktop_workspace {

const Json& member(const Json& object, std::string_view key) {
  // Static because a reference to it is returned and must outlive the call. A reference to a found
  // member lives only as long as the object passed in, so do not pass a temporary and keep the
  // result.
  static const Json absent;
  if (!object.is_object()) return absent;
  // find() is used because operator[] on a const object has undefined behaviour when the key is
  // missing.
  auto it = object.find(key);
  return it == object.end() ? absent : *it;
}

bool hasMember(const Json& object, std::string_view key) {
  return object.is_object() && object.find(key) != object.end();
}

std::optional<QString> textValue(const Json& value) {
  if (value.is_null()) return std::nullopt;
  QString text;
  if (value.is_string()) {
    const auto& utf8 = value.get_ref<const std::string&>();
    text = QString::fromUtf8(utf8.data(), qsizetype(utf8.size())).trimmed();
  } else {
    text = textForm(value).trimmed();
  }
  // Tested after trimming, so "  " and " null " are absent as well.
  if (text.isEmpty() || text == QLatin1String("null")) return std::nullopt;
  return text;
}

std::optional<QDateTime> dateValue(const Json& value) {
  auto text = textValue(value);
  if (!text) return std::nullopt;
  return parseIsoDateTime(*text);
}

namespace {

int digitValue(char c, bool hex) {
  if (c >= '0' && c <= '9') return c - '0';
  if (!hex) return -1;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool isAsciiBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Optional sign, then decimal digits or "0x"/"0X" and hexadecimal digits; nothing else.
std::optional<qint64> parseInteger(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  bool hex = false;
  // The length test leaves a bare "0x" to the decimal path, where the "x" is rejected.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    hex = true;
    text.remove_prefix(2);
  }
  if (text.empty()) return std::nullopt;
  // The negative range reaches one further than the positive: 9223372036854775808 is accepted only
  // with a minus sign.
  const std::uint64_t limit = negative ? std::uint64_t(std::numeric_limits<qint64>::max()) + 1
                                       : std::uint64_t(std::numeric_limits<qint64>::max());
  const unsigned base = hex ? 16 : 10;
  std::uint64_t magnitude = 0;
  for (char c : text) {
    int d = digitValue(c, hex);
    if (d < 0) return std::nullopt;
    // Tested before multiplying, so the magnitude never passes the limit. With 922337203685477580
    // read so far and a next digit 8, the positive bound is 922337203685477579 and the text is
    // rejected; the negative bound is 922337203685477580 and it passes.
    if (magnitude > (limit - std::uint64_t(d)) / base) return std::nullopt;
    magnitude = magnitude * base + std::uint64_t(d);
  }
  // The lowest value is returned directly, because its magnitude does not fit in qint64 and could
  // not be negated there.
  if (negative) return magnitude == limit ? std::numeric_limits<qint64>::min() : -qint64(magnitude);
  return qint64(magnitude);
}

}  // namespace

std::optional<qint64> intValue(const Json& value) {
  if (value.is_number_integer()) {
    // An unsigned JSON integer past the signed range would wrap negative in get<qint64>().
    if (value.is_number_unsigned() && value.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<qint64>::max()))
      return std::nullopt;
    return value.get<qint64>();
  }
  // Only a text can read as an integer: the text forms of null, booleans, reals ("12.0"), lists
  // and maps never do.
  if (!value.is_string()) return std::nullopt;
  std::string_view text = value.get_ref<const std::string&>();
  while (!text.empty() && isAsciiBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isAsciiBlank(text.back())) text.remove_suffix(1);
  if (!text.empty() && (static_cast<unsigned char>(text.front()) >= 0x80 ||
                        static_cast<unsigned char>(text.back()) >= 0x80)) {
    // Rare: a non-ASCII blank (no-break space and the like) at an edge.
    const std::string trimmed = QString::fromUtf8(text.data(), qsizetype(text.size())).trimmed().toStdString();
    return parseInteger(trimmed);
  }
  return parseInteger(text);
}

std::vector<Json> objects(const Json& value) {
  std::vector<Json> result;
  if (!value.is_array()) return result;
  for (const Json& item : value)
    if (item.is_object()) result.push_back(item);
  return result;
}

QString dateKey(const QDate& date) {
  // An invalid date gives an empty key. The year is not padded, so keys sort as text in date order
  // only among years of equal length.
  if (!date.isValid()) return QString();
  // Back to the ISO year numbering that the grammar reads (year 0 is 1 BC).
  const int year = date.year() < 0 ? date.year() + 1 : date.year();
  return QString::number(year) + QLatin1Char('-') + QStringLiteral("%1").arg(date.month(), 2, 10, QLatin1Char('0')) +
         QLatin1Char('-') + QStringLiteral("%1").arg(date.day(), 2, 10, QLatin1Char('0'));
}

// Uses the machine's time zone: 22:30 UTC on 2025-01-05 keys as "2025-01-06" at UTC+2.
QString dateKey(const QDateTime& date) { return dateKey(date.toLocalTime().date()); }

std::optional<QString> workTypeLabel(const std::optional<QString>& type) {
  // Matching is exact, so a type in another letter case passes through unchanged.
  if (!type) return std::nullopt;
  if (*type == QLatin1String("written")) return QStringLiteral("كتابي");
  if (*type == QLatin1String("procedural")) return QStringLiteral("إجرائي");
  if (*type == QLatin1String("extraction")) return QStringLiteral("استخراج");
  return type;
}

std::optional<QString> textOf(const Json& object, std::initializer_list<std::string_view> keys) {
  // Order is priority. A key that is present but blank does not end the search: the next one is
  // tried.
  for (auto key : keys)
    if (auto text = textValue(member(object, key))) return text;
  return std::nullopt;
}

std::optional<QDateTime> dateOf(const Json& object, std::initializer_list<std::string_view> keys) {
  for (auto key : keys)
    if (auto date = dateValue(member(object, key))) return date;
  return std::nullopt;
}

}  // namespace desktop_workspace
