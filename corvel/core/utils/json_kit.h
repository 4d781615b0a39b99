#pragma once
// The JSON vocabulary of the whole application: one value type, and the small readers and
// writers that follow the server's habits (keys in the server's order, 1 told from 1.0,
// text forms of numbers and flags, local times without a zone).

#include <QDateTime>
#include <QString>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace corvel {

using Json = nlohmann::ordered_json;

// Raised by the strict readers when a field holds a value of the wrong type.
class JsonFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace json {

// --- Edges between Qt text and JSON text.
QString toQString(const std::string& utf8);
std::string toStd(const QString& text);
QString dump(const Json& value);                       // compact JSON text

// Every JSON text from outside (answer bodies, stored copies, JSON columns) is read here.
// Lists and objects nested deeper than kMaxDepth are refused like text that is not JSON: the
// printers and copies of a value recurse, and no real answer comes near the bound.
inline constexpr int kMaxDepth = 256;
std::optional<Json> parse(const QString& text);        // nullopt when the text is not JSON
std::optional<Json> parse(const QByteArray& utf8);
std::optional<Json> parse(std::string_view utf8);

// The text form of any value, as the server's own code prints it: a string as is, null as
// "null", true as "true", 1500 as "1500", 1500.0 as "1500.0", lists as "[a, b]" and maps as
// "{k: v}".
QString textForm(const Json& value);

// Dart-style shortest text of a real number ("1500.0", "0.1", "1e+21", "1.5e-7").
QString doubleText(double value);

// Tolerant reading: the first of the keys whose value is present and not null, in its text
// form; the fallback when none is.
QString text(const Json& object, std::initializer_list<std::string_view> keys, const QString& fallback = {});
std::optional<QString> optText(const Json& object, std::initializer_list<std::string_view> keys);

// Tolerant integer: a whole number, a real with no fraction, or a text that reads as an integer.
// Numbers outside the signed 64-bit range are not integers.
std::optional<qint64> toInt(const Json& value);
// Tolerant boolean: true/false, 1/0, "true"/"false", "1"/"0".
std::optional<bool> toBool(const Json& value);

// Strict reading (a field declared with a type): absent or null gives nullopt; any other
// type than the declared one raises JsonFormatError.
std::optional<QString> strictText(const Json& object, std::string_view key);
std::optional<qint64> strictInt(const Json& object, std::string_view key);
std::optional<double> strictNumber(const Json& object, std::string_view key);
std::optional<bool> strictBool(const Json& object, std::string_view key);
std::optional<QDateTime> strictDate(const Json& object, std::string_view key);

// A strict text read from the first of the keys that is present and not null.
std::optional<QString> strictText(const Json& object, std::initializer_list<std::string_view> keys);
// A date-time that keeps its zone kind (iso::parseKeepingZone).
std::optional<QDateTime> strictZonedDate(const Json& object, std::string_view key);

// Value of a key, or nullptr when the object is not an object or lacks the key.
const Json* find(const Json& object, std::string_view key);
// The first of the keys whose value is present and not null, or nullptr.
const Json* first(const Json& object, std::initializer_list<std::string_view> keys);
// Sets the value under every one of the keys the object holds, or under the first when it holds
// none: a reader that takes the first of them reads the value whichever of them the object has.
void putUnder(Json& object, std::initializer_list<std::string_view> keys, const Json& value);

// --- Writers and small guards of the models.
inline Json str(const QString& text) { return Json(text.toStdString()); }
inline Json orNull(const std::optional<QString>& text) { return text ? str(*text) : Json(); }
inline Json orNull(const std::optional<qint64>& number) { return number ? Json(*number) : Json(); }
inline Json orNull(const std::optional<bool>& value) { return value ? Json(*value) : Json(); }

// A required field: its absence is a format error like a wrong type.
template <typename T>
T required(std::optional<T> value, std::string_view key) {
  if (!value) throw JsonFormatError("field '" + std::string(key) + "' is required");
  return std::move(*value);
}

// --- The reading rules that several models share.

// A decimal integer with an optional sign (surrounding blanks allowed); nullopt when the text is
// anything else or does not fit in 64 bits.
std::optional<qint64> parseDecimal(const QString& text);

// Permission flag: absent or null false; a boolean as is; a number true exactly when it equals 1
// (1.0 too); a text true when, lowered, it is "1" or "true"; anything else false.
bool flag(const Json* value);

// May the signed-in user open a linked record: absent or null true; a boolean as is; an integer
// true exactly when 1; anything else by its lowered text form being "1" or "true" (so 1.0 is
// false, unlike flag()).
bool canOpen(const Json* value);

// The open mark of linked records in task and report lists: absent true; null false; a boolean as
// is; an integer true exactly when 1; anything else true when its text form is exactly "1" or
// "true".
bool openMark(const Json& object, std::string_view key);

// An id that may come as a number or a text: an integer as it is; anything else (absent: the text
// "null") by its text form read as a decimal integer, 0 when that fails.
qint64 idOrParse(const Json* value);

// An id listed by the server (e.g. in "deleted_ids"): an integer above 0, or a text that parses as
// one; nullopt for anything else.
std::optional<qint64> listedId(const Json& value);

// "Number to integer": absent or null nullopt; any number truncated toward zero, saturating at
// the ends of the 64-bit range; any other type raises JsonFormatError.
std::optional<qint64> numberToInt(const Json& object, std::initializer_list<std::string_view> keys);

// An amount: absent or null 0; any number as a real; any other type raises JsonFormatError.
double amount(const Json& object, std::initializer_list<std::string_view> keys);

// A section that the server sends as a list, as an object keyed by id, or not at all: a list as
// it is, an object as the list of its values in order, anything else an empty list.
Json safeList(const Json* value);

}  // namespace json

namespace iso {
// Local date and time in extended ISO-8601 form without a zone: "2026-12-14T09:05:03.120".
QString localNow();
QString local(const QDateTime& time);
// A day alone as the text of its midnight: "2025-04-25T00:00:00.000". Written from the day itself,
// never through a moment: where the clocks go forward at midnight (Cairo, 25 April 2025) the day
// starts at 01:00, and its moment would be written so. Empty for an invalid day.
QString midnight(const QDate& day);
// Reads ISO-8601 texts as the server writes them: date only, "T" or blank separator, fractions
// of any length, "Z" or an offset (converted to local time). nullopt when unreadable. A plain
// date is the start of that day, and a time that daylight saving skips moves past the jump.
std::optional<QDateTime> parse(const QString& text);

// Reads like parse() but keeps the zone kind: a text with "Z" or an offset is held as UTC, a
// text without one stays local, so that writing it back means what the server meant.
std::optional<QDateTime> parseKeepingZone(const QString& text);
// ISO-8601 with milliseconds: UTC times end in "Z", every other time is written as local time
// without a zone.
QString write(const QDateTime& time);
}  // namespace iso

}  // namespace corvel
