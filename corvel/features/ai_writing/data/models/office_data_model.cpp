/*
 * Reads the office's letterhead data and the completeness check from Json, and writes the
 * letterhead back. officeText reads the text members and tells an absent value from one of the
 * wrong type, which raises through officeFieldError. toJson and fromKeptJson form a round trip in
 * which no id is carried.
 */
#include "corvel/features/ai_writing/data/models/office_data_model.h"

#include <limits>

namespace corvel {

namespace {

[[noreturn]] void officeFieldError(std::string_view key, const char* wanted) {
  throw JsonFormatError("office data: '" + std::string(key) + "' must be " + wanted);
}

// Text or absent (null counts as absent).
std::optional<QString> officeText(const Json& object, std::string_view key) {
  const Json* value = json::find(object, key);
  if (!value || value->is_null()) return std::nullopt;
  if (!value->is_string()) officeFieldError(key, "text");
  return json::toQString(value->get<std::string>());
}

}  // namespace

OfficeDataCheckModel OfficeDataCheckModel::fromJson(const Json& j) {
  if (!j.is_object()) throw JsonFormatError("office data check: not an object");
  OfficeDataCheckModel m;
  // Absent or null leaves the default, so an empty object reads as not complete with no missing
  // fields.
  if (const Json* complete = json::find(j, "is_complete"); complete && !complete->is_null()) {
    if (!complete->is_boolean()) officeFieldError("is_complete", "a boolean");
    m.isComplete = complete->get<bool>();
  }
  if (const Json* missing = json::find(j, "missing_fields"); missing && !missing->is_null()) {
    if (!missing->is_array()) officeFieldError("missing_fields", "a list");
    for (const Json& field : *missing) {
      if (!field.is_string()) officeFieldError("missing_fields", "a list of texts");
      m.missingFields << json::toQString(field.get<std::string>());
    }
  }
  m.message = officeText(j, "message");
  return m;
}

OfficeDataModel OfficeDataModel::fromJson(const Json& j) {
  if (!j.is_object()) throw JsonFormatError("office data: not an object");
  const Json* id = json::find(j, "id");
  // The id must be present and fit a signed 64-bit integer, though it isn't kept:
  // 9223372036854775807 passes, while 9223372036854775808, 1.5 and "7" raise.
  if (!id || !(id->is_number_integer() || id->is_number_unsigned()) ||
      (id->is_number_unsigned() && id->get<quint64>() > quint64(std::numeric_limits<qint64>::max())))
    officeFieldError("id", "an integer");
  OfficeDataModel m;
  m.name = officeText(j, "name").value_or(QString());
  // This result and those of email and website are dropped; the calls only check types, so a
  // number under "email" fails the whole reading.
  officeText(j, "lawyer_title");
  m.firmName = officeText(j, "firm_name");
  officeText(j, "email");
  m.phone = officeText(j, "phone");
  m.mobile = officeText(j, "mobile");
  officeText(j, "website");
  m.address = officeText(j, "address");
  m.poaNumber = officeText(j, "poa_number");
  m.assistantLawyers = officeText(j, "assistant_lawyers");
  m.logo = officeText(j, "logo");
  return m;
}

OfficeDataModel OfficeDataModel::fromKeptJson(const Json& j) {
  if (!j.is_object()) throw JsonFormatError("office data: not an object");
  Json withId = j;
  // toJson writes no id and fromJson demands one, so a copy gets 0; an id already there is
  // overwritten.
  withId["id"] = 0;
  return fromJson(withId);
}

Json OfficeDataModel::toJson() const {
  Json j = Json::object();
  j["name"] = json::str(name);
  auto put = [&j](const char* key, const std::optional<QString>& value) {
    // An empty text is still written, so it comes back as empty and not as absent.
    if (value) j[key] = json::str(*value);
  };
  put("firm_name", firmName);
  put("phone", phone);
  put("mobile", mobile);
  put("address", address);
  put("poa_number", poaNumber);
  put("assistant_lawyers", assistantLawyers);
  put("logo", logo);
  return j;
}

}  // namespace corvel
