// The rules by which the cooperation models read the server's JSON; apart from the network half of
// the frame so the model fuzzer compiles them alone.

#include <limits>
#include <optional>
#include <string>

#include "corvel/features/delegation_note/data/delegation_frame.h"

namespace corvel::delegation {

// Holds only for a JSON boolean true. A null pointer, the number 1 and the text "true" all give
// false, so a lookup result can be passed in unchecked.
bool isTrue(const Json* value) { return value && value->is_boolean() && value->get<bool>(); }

namespace read {

namespace {

// Folds a missing key and an explicit null into one nullptr, so the readers built on it treat both
// as absent.
const Json* present(const Json& object, std::string_view key) {
  const Json* value = json::find(object, key);
  return value && !value->is_null() ? value : nullptr;
}

std::optional<qint64> integerOf(const Json& value) {
  if (value.is_number_integer()) {
    // An unsigned value above the qint64 maximum is refused here, since converting it would wrap:
    // 9223372036854775808 would come out negative.
    if (value.is_number_unsigned() && value.get<quint64>() > quint64(std::numeric_limits<qint64>::max())) return std::nullopt;
    return value.get<qint64>();
  }
  return json::parseDecimal(json::textForm(value));
}

std::optional<double> realOf(const Json& value) {
  if (value.is_number()) return value.get<double>();
  bool ok = false;
  const double parsed = json::textForm(value).trimmed().toDouble(&ok);
  return ok ? std::optional<double>(parsed) : std::nullopt;
}

}  // namespace

qint64 wholeNumber(const Json& object, std::string_view key) { return wholeNumberOr(object, key, 0); }

qint64 wholeNumberOr(const Json& object, std::string_view key, qint64 fallback) {
  const Json* value = present(object, key);
  if (!value) return fallback;
  // An unreadable value gets the same fallback as an absent one; a caller that must tell either
  // from a real 0 needs optWholeNumber.
  return integerOf(*value).value_or(fallback);
}

std::optional<qint64> optWholeNumber(const Json& object, std::string_view key) {
  const Json* value = present(object, key);
  return value ? integerOf(*value) : std::nullopt;
}

QString text(const Json& object, std::string_view key, const QString& fallback) {
  const Json* value = present(object, key);
  return value ? json::textForm(*value) : fallback;
}

std::optional<QString> optText(const Json& object, std::string_view key) {
  const Json* value = present(object, key);
  return value ? std::optional<QString>(json::textForm(*value)) : std::nullopt;
}

std::optional<double> amount(const Json& object, std::string_view key) {
  const Json* value = present(object, key);
  return value ? realOf(*value) : std::nullopt;
}

double price(const Json& object, std::string_view key) { return amount(object, key).value_or(0.0); }

bool flag(const Json& object, std::string_view key) { return isTrue(json::find(object, key)); }

const Json* listAt(const Json& object, std::string_view key) {
  const Json* value = present(object, key);
  if (!value) return nullptr;
  // A present value of another kind is an error, while an absent one gives nullptr, which callers
  // must check before iterating.
  if (!value->is_array()) throw JsonFormatError("'" + std::string(key) + "' is not a list");
  return value;
}

const Json& asObject(const Json& value, std::string_view what) {
  if (!value.is_object()) throw JsonFormatError("an element of '" + std::string(what) + "' is not an object");
  return value;
}

QStringList texts(const Json& object, std::string_view key) {
  QStringList out;
  if (const Json* list = listAt(object, key)) {
    // Elements are converted, not filtered, so a null or a number keeps its place and the result
    // has as many entries as the array.
    for (const Json& element : *list) out.append(json::textForm(element));
  }
  return out;
}

}  // namespace read

}  // namespace corvel::delegation
