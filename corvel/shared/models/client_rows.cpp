/*
 * Writes each row as a flat JSON object with fixed keys; the rowsJson template in the header calls
 * these toJson methods to build the lists.
 */
#include "corvel/shared/models/client_rows.h"

namespace corvel {

// Unset becomes null while an empty text stays an empty string, so the receiver can tell the two
// apart.
Json client_rows::textOrNull(const std::optional<QString>& text) {
  return text ? Json(json::toStd(*text)) : Json(nullptr);
}

Json PowerOfAttorney::toJson() const {
  Json out = Json::object();
  out["type"] = json::toStd(type);
  out["number"] = json::toStd(number);
  out["letter"] = json::toStd(letter);
  out["year"] = json::toStd(year);
  out["authentication"] = json::toStd(authentication);
  out["imagePath"] = client_rows::textOrNull(imagePath);
  out["poaAttribute"] = client_rows::textOrNull(poaAttribute);
  out["customAttribute"] = client_rows::textOrNull(customAttribute);
  return out;
}

Json PhoneNumber::toJson() const {
  Json out = Json::object();
  out["type"] = json::toStd(type);
  out["number"] = json::toStd(number);
  return out;
}

Json Address::toJson() const {
  Json out = Json::object();
  out["type"] = json::toStd(type);
  out["address"] = json::toStd(address);
  return out;
}

}  // namespace corvel
