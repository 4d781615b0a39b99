/*
 * Turns the client form's values into the JSON object that is sent, writing several of them under
 * more than one key.
 */
#include "corvel/shared/models/add_client_model.h"

namespace corvel {

Json AddClientModel::toJson() const {
  using client_rows::textOrNull;
  // Converted once and reused below, so the spellings of one value cannot drift apart. These
  // fields are not optional: an empty one goes out as empty text, not null.
  const std::string nationalIdText = json::toStd(nationalId);
  const std::string nationalityText = json::toStd(nationality);
  const std::string passportText = json::toStd(passportNumber);
  const std::string birthDateText = json::toStd(birthDate);
  const std::string jobText = json::toStd(job);
  const std::string companyText = json::toStd(company);
  const std::string notesText = json::toStd(notes);

  Json out = Json::object();
  out["clientType"] = json::toStd(clientType);
  out["name"] = json::toStd(name);
  // A caller that removes or changes a value must do it under each of its keys, here both
  // national_id and nationalId, or the two will disagree.
  out["national_id"] = nationalIdText;
  out["nationalId"] = nationalIdText;
  out["national"] = nationalityText;
  out["nationality"] = nationalityText;
  out["passport_number"] = passportText;
  out["passportNumber"] = passportText;
  out["passPorNumber"] = passportText;
  out["birth_date"] = birthDateText;
  out["birthDate"] = birthDateText;
  // Optional fields go through textOrNull, which keeps the key present when nothing was set.
  out["gender"] = textOrNull(gender);
  out["jop"] = jobText;
  out["job"] = jobText;
  out["company"] = companyText;
  out["workplace"] = companyText;
  out["notes"] = notesText;
  out["note"] = notesText;
  out["powerOfAttorneys"] = client_rows::rowsJson(powerOfAttorneys);
  out["phones"] = client_rows::rowsJson(phones);
  out["addresses"] = client_rows::rowsJson(addresses);
  out["createUserAccount"] = createUserAccount;
  out["userPhone"] = textOrNull(userPhone);
  out["email"] = textOrNull(email);
  out["password"] = textOrNull(password);
  out["nationalIdImage"] = textOrNull(nationalIdImage);
  out["nationalIdBackImage"] = textOrNull(nationalIdBackImage);
  out["passportImage"] = textOrNull(passportImage);
  return out;
}

}  // namespace corvel
