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
std::optional<Json> parse(const QString& text);        // nullopt when the text is not JSON
std::optional<Json> parse(const QByteArray& utf8);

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

// Value of a key, or nullptr when the object is not an object or lacks the key.
const Json* find(const Json& object, std::string_view key);

}  // namespace json

namespace iso {
// Local date and time in extended ISO-8601 form without a zone: "2026-12-14T09:05:03.120".
QString localNow();
QString local(const QDateTime& time);
// Reads ISO-8601 texts as the server writes them: date only, "T" or blank separator, fractions
// of any length, "Z" or an offset (converted to local time). nullopt when unreadable. A plain
// date is the start of that day, and a time that daylight saving skips moves past the jump.
std::optional<QDateTime> parse(const QString& text);
}  // namespace iso

}  // namespace corvel
