/*
 * Maps a client_poas row to a record and back. The local id is optional and separate from
 * server_id, since a record built from server data has no local row yet. A new column needs a
 * field, a read in fromMap and a write in toMap; leaving one out drops the value without a compile
 * error.
 */
#include "corvel/core/database/models/client_poa_collection.h"

#include "corvel/core/database/models/row_kit.h"

namespace corvel {

ClientPOACollection ClientPOACollection::fromMap(const Json& m) {
  ClientPOACollection r;
  r.id = row::optionalInt(m, "id");
  r.serverId = row::requiredText(m, "server_id");
  r.clientId = row::requiredText(m, "client_id");
  r.userId = row::requiredText(m, "user_id");
  r.poaNumber = row::requiredText(m, "poa_number");
  r.poaType = row::requiredText(m, "poa_type");
  r.poaDate = row::requiredText(m, "poa_date");
  // These three may be unset and are written back through orNull, so the read and the write must
  // both treat them as optional.
  r.notaryOffice = row::optionalText(m, "notary_office");
  r.fileReferenceLetter = row::optionalText(m, "file_reference_letter");
  r.notes = row::optionalText(m, "notes");
  r.createdAt = row::textOr(m, "created_at");
  r.updatedAt = row::textOr(m, "updated_at");
  r.cachedAt = row::cachedAt(m, "cached_at");
  return r;
}

Json ClientPOACollection::toMap() const {
  Json m = Json::object();
  row::putId(m, id);
  m["server_id"] = json::str(serverId);
  m["client_id"] = json::str(clientId);
  m["user_id"] = json::str(userId);
  m["poa_number"] = json::str(poaNumber);
  m["poa_type"] = json::str(poaType);
  m["poa_date"] = json::str(poaDate);
  m["notary_office"] = json::orNull(notaryOffice);
  m["file_reference_letter"] = json::orNull(fileReferenceLetter);
  m["notes"] = json::orNull(notes);
  m["created_at"] = json::str(createdAt);
  m["updated_at"] = json::str(updatedAt);
  m["cached_at"] = row::cachedAtValue(cachedAt);
  return m;
}

}  // namespace corvel
