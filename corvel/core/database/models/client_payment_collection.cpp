/*
 * Maps a client payment row to a record and back through matching column names. Apart from the
 * local id and the cache time the values travel as text, so no date or amount is checked or
 * computed here.
 */
#include "corvel/core/database/models/client_payment_collection.h"

#include "corvel/core/database/models/row_kit.h"

namespace corvel {

ClientPaymentCollection ClientPaymentCollection::fromMap(const Json& m) {
  ClientPaymentCollection r;
  r.id = row::optionalInt(m, "id");
  r.serverId = row::requiredText(m, "server_id");
  r.clientId = row::requiredText(m, "client_id");
  r.userId = row::requiredText(m, "user_id");
  // The amount stays decimal text and is not turned into a double here, so a record holding
  // "1250.10" keeps its trailing zero.
  r.amount = row::requiredText(m, "amount");
  r.paymentDate = row::requiredText(m, "payment_date");
  r.paymentType = row::requiredText(m, "payment_type");
  r.notes = row::optionalText(m, "notes");
  r.receiptUrl = row::optionalText(m, "receipt_url");
  r.createdAt = row::textOr(m, "created_at");
  r.updatedAt = row::textOr(m, "updated_at");
  r.cachedAt = row::cachedAt(m, "cached_at");
  return r;
}

Json ClientPaymentCollection::toMap() const {
  Json m = Json::object();
  row::putId(m, id);
  m["server_id"] = json::str(serverId);
  m["client_id"] = json::str(clientId);
  m["user_id"] = json::str(userId);
  m["amount"] = json::str(amount);
  m["payment_date"] = json::str(paymentDate);
  m["payment_type"] = json::str(paymentType);
  // Notes and receipt are the two columns that may be unset.
  m["notes"] = json::orNull(notes);
  m["receipt_url"] = json::orNull(receiptUrl);
  m["created_at"] = json::str(createdAt);
  m["updated_at"] = json::str(updatedAt);
  m["cached_at"] = row::cachedAtValue(cachedAt);
  return m;
}

}  // namespace corvel
