/*
 * Builds the JSON body of the opponent form; there is no reader, so the data goes one way. The two
 * nested lists are built first and then moved into the finished object.
 */
#include "corvel/core/models/add_opponent_model.h"

namespace corvel {

Json AddOpponentModel::toJson() const {
  // Starting from an explicit array means an opponent without phones sends an empty list instead
  // of null; the addresses work the same way.
  Json phoneList = Json::array();
  for (const Phone& phone : phones) {
    Json p = Json::object();
    p["type"] = json::str(phone.type);
    p["number"] = json::str(phone.number);
    phoneList.push_back(std::move(p));
  }
  Json addressList = Json::array();
  for (const Address& address : addresses) {
    Json a = Json::object();
    a["type"] = json::str(address.type);
    a["address"] = json::str(address.address);
    addressList.push_back(std::move(a));
  }
  Json j = Json::object();
  j["name"] = json::str(name);
  j["title"] = json::str(title);
  j["nationalId"] = json::str(nationalId);
  j["nationality"] = json::orNull(nationality);
  j["passportNumber"] = json::orNull(passportNumber);
  j["job"] = json::orNull(job);
  j["company"] = json::orNull(company);
  j["phones"] = std::move(phoneList);
  j["addresses"] = std::move(addressList);
  // These carry the path text of the picked files, not the image contents, so whoever sends the
  // body has to deal with the files.
  j["nationalIdFrontImage"] = json::orNull(nationalIdFrontImage);
  j["nationalIdBackImage"] = json::orNull(nationalIdBackImage);
  j["passportImage"] = json::orNull(passportImage);
  j["opponent_type"] = json::str(opponentType);
  return j;
}

}  // namespace corvel
