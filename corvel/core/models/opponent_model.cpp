/*
 * Reads and writes the short opponent record, with name and type read strictly.
 */
#include "corvel/core/models/opponent_model.h"

namespace corvel {

OpponentModel OpponentModel::fromJson(const Json& j) {
  OpponentModel m;
  // The fallback is the four-letter text "null", which toJson writes back as a string, not as a
  // JSON null.
  m.id = json::text(j, {"id"}, QStringLiteral("null"));
  m.name = json::strictText(j, "name").value_or(QString());
  m.type = json::strictText(j, "type").value_or(QString());
  m.nationalId = json::text(j, {"nationalId"});
  return m;
}

Json OpponentModel::toJson() const {
  Json j = Json::object();
  j["id"] = json::str(id);
  j["name"] = json::str(name);
  j["type"] = json::str(type);
  j["nationalId"] = json::str(nationalId);
  return j;
}

}  // namespace corvel
