/*
 * Reads the client details document into the info block and the powers of attorney, and runs the
 * other sections through their item models just to check them. ClientDetailsData::fromJson drives
 * the work: each block or list goes to the fromJson of its own type, and a format error from any
 * of them stops the whole read. The finance types also have toJson, since they are written as well
 * as read. The readers share no changing state, and the order of sections matters just for which
 * error surfaces first.
 */
#include "corvel/shared/models/client_details_models.h"

#include "corvel/core/utils/console.h"
#include "corvel/core/utils/errors.h"
#include "corvel/core/models/activity_log_model.h"
#include "corvel/core/models/administrative_work_model.h"
#include "corvel/core/models/court_officer_report_model.h"
#include "desktop_workspace/src/contracts/record_keys.h"

namespace corvel {

namespace dw = desktop_workspace;
using client_details::section;

namespace {
// Returns a reference either into j or to one static empty object, so the result must not outlive
// j. When no key is found the caller reads from an empty object and gets defaults; a block of
// another type is an error.
const Json& objectOrEmpty(const Json& j, std::initializer_list<std::string_view> keys) {
  static const Json empty = Json::object();
  const Json* v = json::first(j, keys);
  if (!v) return empty;
  if (!v->is_object()) throw JsonFormatError("a details block is not an object");
  return *v;
}

// Checks the first key that holds a non-null value and ignores the later ones. With totalCases
// null and total_cases 5, the loop skips the first key and checks the 5.
void checkInteger(const Json& j, std::initializer_list<std::string_view> keys) {
  for (auto key : keys) {
    const Json* v = json::find(j, key);
    if (!v || v->is_null()) continue;
    // The number itself is dropped; the call is made for the error it can raise.
    json::strictInt(j, key);
    return;
  }
}

void checkString(const Json& j, std::initializer_list<std::string_view> keys) { json::strictText(j, keys); }
}  // namespace

ClientPhone ClientPhone::fromJson(const Json& j) {
  // A details answer that keeps a phone as the application sent it must read back with its number.
  QString number;
  // An empty text under one key does not end the search, so a number under a later key is still
  // found. If none has text, number ends up empty.
  for (std::string_view key : dw::phone_keys::number) {
    number = json::strictText(j, key).value_or(QString());
    if (!number.isEmpty()) break;
  }
  // The braces fill members by position, number first and then type. ClientAddress below starts
  // with type instead, and since both members are QString a swapped order would still compile.
  return {number, json::strictText(j, "type").value_or(QString())};
}

ClientAddress ClientAddress::fromJson(const Json& j) {
  return {json::strictText(j, "type").value_or(QString()), json::strictText(j, "address").value_or(QString())};
}

ClientInfo ClientInfo::fromJson(const Json& j) {
  ClientInfo m;
  // Through the keys the client's pages read as well.
  const auto text = [&j](dw::RecordKeys keys) { return dw::recordText(j, keys).value_or(QString()); };
  m.name = text(dw::person_keys::name);
  m.phones = section<ClientPhone>(j, {"phones"});
  m.addresses = section<ClientAddress>(j, {"addresses"});
  m.nationalId = text(dw::person_keys::nationalId);
  m.nationality = text(dw::person_keys::nationality);
  m.birthDate = text(dw::person_keys::birthDate);
  m.gender = text(dw::person_keys::gender);
  m.passportNumber = text(dw::person_keys::passportNumber);
  m.job = text(dw::person_keys::job);
  m.company = text(dw::person_keys::company);
  m.status = json::text(j, {"status"});
  m.notes = json::strictText(j, "notes");
  // These counts and the image fields below have no member in ClientInfo. They are checked so that
  // a malformed value fails the read, then forgotten.
  checkInteger(j, {"totalCases", "total_cases"});
  checkInteger(j, {"activeCases", "active_cases"});
  checkString(j, {"nationalIdImage", "national_id_image"});
  checkString(j, {"nationalIdBackImage", "national_id_back_image"});
  checkString(j, {"passportImage", "passport_image"});
  return m;
}

ClientLastPayment ClientLastPayment::fromJson(const Json& j) {
  return {json::amount(j, {"amount"}), json::strictText(j, "date").value_or(QString()),
          json::strictText(j, "method").value_or(QString())};
}

Json ClientLastPayment::toJson() const {
  Json j = Json::object();
  j["amount"] = amount;
  j["date"] = json::str(date);
  j["method"] = json::str(method);
  return j;
}

ClientFeeBreakdown ClientFeeBreakdown::fromJson(const Json& j) {
  ClientFeeBreakdown m;
  m.clientId = json::idOrParse(json::find(j, "client_id"));
  m.clientName = json::text(j, {"client_name"});
  // The fallback equals the member's default in the struct, so change the two together.
  m.clientType = json::text(j, {"client_type"}, QStringLiteral("فرد"));
  m.role = json::optText(j, {"role"});
  m.fees = json::amount(j, {"fees"});
  m.paid = json::amount(j, {"paid"});
  m.pending = json::amount(j, {"pending"});
  return m;
}

Json ClientFeeBreakdown::toJson() const {
  Json j = Json::object();
  j["client_id"] = clientId;
  j["client_name"] = json::str(clientName);
  j["client_type"] = json::str(clientType);
  j["role"] = json::orNull(role);
  j["fees"] = fees;
  j["paid"] = paid;
  j["pending"] = pending;
  return j;
}

ClientFinance ClientFinance::fromJson(const Json& j) {
  ClientFinance m;
  m.totalBilled = json::amount(j, {"totalBilled", "total_billed"});
  m.totalPaid = json::amount(j, {"totalPaid", "total_paid"});
  m.pendingAmount = json::amount(j, {"pendingAmount", "pending_amount"});
  // With no last payment the optional stays unset, and toJson then writes null under the key
  // rather than leaving it out.
  if (const Json* last = json::first(j, {"lastPayment", "last_payment"})) {
    if (!last->is_object()) throw JsonFormatError("field 'lastPayment' is not an object");
    m.lastPayment = ClientLastPayment::fromJson(*last);
  }
  m.payments = section<ClientPayment>(j, {"payments", "client_payments"});
  m.clientsBreakdown = section<ClientFeeBreakdown>(j, {"clientsBreakdown", "clients_breakdown"});
  return m;
}

// Writes the camelCase keys, each of which stands first in the matching list in fromJson.
Json ClientFinance::toJson() const {
  Json j = Json::object();
  j["totalBilled"] = totalBilled;
  j["totalPaid"] = totalPaid;
  j["pendingAmount"] = pendingAmount;
  j["lastPayment"] = lastPayment ? lastPayment->toJson() : Json();
  Json list = Json::array();
  for (const ClientPayment& p : payments) list.push_back(p.toJson());
  j["payments"] = std::move(list);
  Json shares = Json::array();
  for (const ClientFeeBreakdown& b : clientsBreakdown) shares.push_back(b.toJson());
  j["clientsBreakdown"] = std::move(shares);
  return j;
}

ClientDetailsData ClientDetailsData::fromJson(const Json& j) {
  try {
    ClientDetailsData d;
    d.info = ClientInfo::fromJson(objectOrEmpty(j, {"info"}));
    // The result is discarded on purpose: the finance block is parsed for its errors and does not
    // reach the returned data. The section calls without an assignment work the same way.
    ClientFinance::fromJson(objectOrEmpty(j, {"finance"}));
    section<ClientCase>(j, {"cases"});
    section<ClientDocument>(j, {"document", "documents", "Documents"});
    section<ClientSession>(j, {"sesstion", "sessions", "Sessions"});
    d.powerOfAttorneys = section<ClientPOA>(j, dw::poa_keys::list);
    section<AdministrativeWorkModel>(j, {"administrative_orders", "administrativeOrders"});
    section<CourtOfficerReportModel>(j, {"court_officer_reports", "courtOfficerReports"});
    const Json* activity = json::find(j, "last_activity");
    // Anything but an object is passed over here, whereas info and finance raise an error for a
    // value of the wrong type.
    if (activity && activity->is_object()) ActivityLogModel::fromJson(*activity);
    return d;
  } catch (const JsonFormatError& error) {
    consoleLine(QStringLiteral("❌ Error in ClientDetailsData.fromJson: ") + QString::fromUtf8(error.what()));
    consoleLine(currentStackTrace());
    // A bare throw passes on the same exception object, so the caller sees the original type and
    // message.
    throw;
  }
}

}  // namespace corvel
