/*
 * Builds the JSON object for a corporate client, with the nested rows delegated to client_rows.
 */
#include "corvel/shared/models/corporate_client_model.h"

namespace corvel {

Json CorporateClientModel::toJson() const {
  using client_rows::textOrNull;
  // Directors are plain strings rather than rows with a toJson, so rowsJson cannot build this
  // list.
  Json directorList = Json::array();
  for (const QString& director : directors) directorList.push_back(json::toStd(director));

  Json out = Json::object();
  out["clientType"] = json::toStd(clientType);
  out["name"] = json::toStd(name);
  out["nationalId"] = json::toStd(nationalId);
  out["passportNumber"] = json::toStd(passportNumber);
  out["job"] = json::toStd(job);
  out["company"] = json::toStd(company);
  out["notes"] = json::toStd(notes);
  // An empty list is written as an empty array, not as null.
  out["powerOfAttorneys"] = client_rows::rowsJson(powerOfAttorneys);
  out["phones"] = client_rows::rowsJson(phones);
  out["addresses"] = client_rows::rowsJson(addresses);
  // The flag does not gate the account fields below: whatever userPhone, email and password hold
  // is written even when it is false.
  out["createUserAccount"] = createUserAccount;
  out["userPhone"] = textOrNull(userPhone);
  out["email"] = textOrNull(email);
  out["password"] = textOrNull(password);
  out["nationalIdImage"] = textOrNull(nationalIdImage);
  out["passportImage"] = textOrNull(passportImage);
  out["birthDate"] = json::toStd(birthDate);
  out["endDate"] = json::toStd(endDate);
  out["contract"] = textOrNull(contract);
  out["law"] = textOrNull(law);
  // Moving hands the array over without copying it; directorList must not be used afterwards.
  out["directors"] = std::move(directorList);
  out["contractImage"] = textOrNull(contractImage);
  out["taxImage"] = textOrNull(taxImage);
  out["unifiedNumber"] = textOrNull(unifiedNumber);
  out["unifiedImage"] = textOrNull(unifiedImage);
  return out;
}

}  // namespace corvel
