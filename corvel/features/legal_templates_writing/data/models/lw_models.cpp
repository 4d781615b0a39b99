/*
 * Reads the template server's JSON into plain value types and keeps fill-in values in a stable
 * order. The fromJson functions build on small readers that raise JsonFormatError on a wrong
 * shape, so a caller gets a whole model or an exception. The number readers share one truncating
 * conversion, while the object and list readers treat absent and null alike as empty. The smart
 * fill's answer combines both sides: its values go into a TextValues, its open questions into a
 * variable list.
 */
#include "corvel/features/legal_templates_writing/data/models/lw_models.h"

#include <cmath>
#include <limits>

namespace corvel {

// A known key keeps its place and takes the new value: a=1, b=2, a=3 leaves a=3, b=2. Keys stay
// unique this way, so value() can stop at the first match.
void TextValues::set(const QString& key, const QString& value) {
  for (auto& entry : entries_) {
    if (entry.first == key) {
      entry.second = value;
      return;
    }
  }
  entries_.append({key, value});
}

std::optional<QString> TextValues::value(const QString& key) const {
  for (const auto& entry : entries_)
    if (entry.first == key) return entry.second;
  return std::nullopt;
}

Json TextValues::toJson() const {
  Json j = Json::object();
  for (const auto& entry : entries_) j[json::toStd(entry.first)] = json::toStd(entry.second);
  return j;
}

namespace lw {

namespace {

std::optional<qint64> truncatedNumber(const Json& value) {
  // is_number_integer is also true for unsigned numbers; they are held back here so that the next
  // branch can check them against the signed limit before the cast.
  if (value.is_number_integer() && !value.is_number_unsigned()) return value.get<qint64>();
  if (value.is_number_unsigned()) {
    const auto u = value.get<quint64>();
    if (u > quint64(std::numeric_limits<qint64>::max())) return std::nullopt;
    return qint64(u);
  }
  if (value.is_number_float()) {
    // Truncating before the range check gives 3 for 3.9 and -3 for -3.9. Exactly -2^63 passes,
    // being the lowest qint64.
    const double d = std::trunc(value.get<double>());
    // 2^63 itself does not fit; every double below it in magnitude does.
    if (!std::isfinite(d) || d >= 9223372036854775808.0 || d < -9223372036854775808.0) return std::nullopt;
    return qint64(d);
  }
  return std::nullopt;
}

}  // namespace

std::optional<qint64> optionalNumber(const Json& object, std::string_view key) {
  const Json* value = json::find(object, key);
  if (!value || value->is_null()) return std::nullopt;
  if (!value->is_number()) throw JsonFormatError("'" + std::string(key) + "' must be a number");
  const auto number = truncatedNumber(*value);
  if (!number) throw JsonFormatError("'" + std::string(key) + "' is outside 64 bits");
  return number;
}

qint64 requiredNumber(const Json& object, std::string_view key) {
  const auto number = optionalNumber(object, key);
  // A wrong type or range has already raised inside optionalNumber, so this covers absent and
  // null.
  if (!number) throw JsonFormatError("'" + std::string(key) + "' must be a number");
  return *number;
}

std::optional<qint64> decimalId(const QString& text) {
  qsizetype i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  if (i == text.size()) return std::nullopt;
  quint64 magnitude = 0;
  // The negative side reaches one further: 9223372036854775808 is allowed after a minus sign, not
  // without one.
  const quint64 limit = negative ? quint64(std::numeric_limits<qint64>::max()) + 1
                                 : quint64(std::numeric_limits<qint64>::max());
  for (; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (c < u'0' || c > u'9') return std::nullopt;
    const quint64 digit = c - u'0';
    // Tests for overflow before multiplying. Without a minus, 922337203685477580 may still take a
    // 7, since (limit - 7) / 10 is that same number, but an 8 gives a quotient one lower and is
    // refused.
    if (magnitude > (limit - digit) / 10) return std::nullopt;
    magnitude = magnitude * 10 + digit;
  }
  // The lowest value is returned by name because its magnitude has no positive qint64 to negate.
  if (negative) return magnitude == quint64(std::numeric_limits<qint64>::max()) + 1
                           ? std::numeric_limits<qint64>::min()
                           : -qint64(magnitude);
  return qint64(magnitude);
}

}  // namespace lw

namespace {

// An object, or absent/null read as an empty object; anything else fails.
Json objectOrEmpty(const Json& parent, std::string_view key) {
  const Json* value = json::find(parent, key);
  if (!value || value->is_null()) return Json::object();
  if (!value->is_object()) throw JsonFormatError("'" + std::string(key) + "' must be an object");
  return *value;
}

QList<LwVariableModel> variableList(const Json& parent, std::string_view key) {
  QList<LwVariableModel> variables;
  const Json* value = json::find(parent, key);
  if (!value || value->is_null()) return variables;
  if (!value->is_array()) throw JsonFormatError("'" + std::string(key) + "' must be a list");
  // Elements that are not objects are skipped without failing the list.
  for (const Json& item : *value)
    if (item.is_object()) variables << LwVariableModel::fromJson(item);
  return variables;
}

}  // namespace

LwCategoryModel LwCategoryModel::fromJson(const Json& j) {
  LwCategoryModel m;
  m.id = lw::requiredNumber(j, "id");
  m.name = json::text(j, {"name"});
  // The result is dropped; the call stands for its check, so a parent_id given as text fails the
  // reading while absent or null passes.
  lw::optionalNumber(j, "parent_id");
  return m;
}

LwDocumentModel LwDocumentModel::fromJson(const Json& j) {
  LwDocumentModel m;
  m.id = lw::requiredNumber(j, "id");
  m.name = json::text(j, {"name"});
  m.description = json::optText(j, {"description"});
  lw::optionalNumber(j, "category_id");
  lw::optionalNumber(j, "sub_category_id");
  lw::optionalNumber(j, "published_variants_count");
  return m;
}

LwDocumentRef LwDocumentRef::fromJson(const Json& j) {
  // The id is not kept, but a document without a numeric one fails the reading.
  lw::requiredNumber(j, "id");
  LwDocumentRef m;
  m.name = json::text(j, {"name"});
  lw::optionalNumber(j, "category_id");
  lw::optionalNumber(j, "sub_category_id");
  return m;
}

LwVariableModel LwVariableModel::fromJson(const Json& j) {
  LwVariableModel m;
  m.key = json::text(j, {"key"});
  m.labelAr = json::text(j, {"label_ar", "key"});
  // Only a JSON true counts as required; absent, null, 1 or the text "true" read as false.
  const Json* required = json::find(j, "is_required");
  m.isRequired = required && required->is_boolean() && required->get<bool>();
  return m;
}

LwVariantModel LwVariantModel::fromJson(const Json& j) {
  LwVariantModel m;
  // A missing "variant" becomes an empty object and then fails on its absent "id".
  m.id = lw::requiredNumber(objectOrEmpty(j, "variant"), "id");
  m.document = LwDocumentRef::fromJson(objectOrEmpty(j, "document"));
  m.variables = variableList(j, "variables");
  return m;
}

LwSmartFillResult LwSmartFillResult::fromJson(const Json& data) {
  LwSmartFillResult r;
  // Held in a local because objectOrEmpty returns by value: begin() and end() must come from the
  // same object.
  const Json values = objectOrEmpty(data, "values");
  for (auto it = values.begin(); it != values.end(); ++it)
    r.values.set(json::toQString(it.key()), it.value().is_null() ? QString() : json::textForm(it.value()));
  r.needsUser = variableList(data, "needs_user");
  return r;
}

}  // namespace corvel
