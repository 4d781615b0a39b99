/*
 * Keeps a client's details offline, split over several tables, and joins them again on reading.
 * normalizeServerResponse brings an answer to one shape; saveClientDetails then writes cases,
 * sessions, documents, payments and powers of attorney to their own tables, and the info and
 * finance totals as one JSON document in client_details. The save looks for the canonical keys
 * only, so an answer under other names has to be normalized first. getClientDetails puts the
 * document and the rows together, and storeClientDetails and readClientDetails run the same save
 * and read on the account worker.
 */
#include "corvel/core/services/local_client_storage.h"

#include "corvel/core/database/account_worker.h"
#include "corvel/core/database/db_manager.h"
#include "corvel/core/database/models/client_document_collection.h"
#include "corvel/core/database/models/client_payment_collection.h"
#include "corvel/core/database/models/client_poa_collection.h"
#include "corvel/core/database/models/mappers/client_details_mappers.h"
#include "corvel/core/database/sql.h"
#include "corvel/core/services/local_client_documents_storage.h"
#include "corvel/core/services/local_client_payments_storage.h"
#include "corvel/core/services/local_client_poas_storage.h"
#include "corvel/core/services/local_store_kit.h"
#include "corvel/core/utils/clock.h"
#include "corvel/core/utils/console.h"

namespace corvel {

// --- One client's details offline.

namespace {

using local_store::ColumnSource;

// Keys of a details answer that mark its top level as the details themselves.
const std::initializer_list<std::string_view> kTopLevelDetailKeys = {
    "cases", "client_cases", "sesstion", "client_sessions", "sessions", "document", "documents", "client_documents",
    "poa", "poas", "client_poas", "authorizations", "authorization"};

// The first present and non-null value among the keys of the source data, then of the answer.
const Json* detailsValue(const Json& source, std::initializer_list<std::string_view> sourceKeys, const Json& answer,
                         std::initializer_list<std::string_view> answerKeys) {
  // The source is searched through its whole key list before the answer is looked at: with
  // "sessions" inside data and "sesstion" beside it, the one inside wins.
  if (const Json* value = json::first(source, sourceKeys)) return value;
  return json::first(answer, answerKeys);
}

Json firstOr(const Json& object, std::initializer_list<std::string_view> keys, const Json& fallback) {
  const Json* value = json::first(object, keys);
  return value ? *value : fallback;
}

// The columns a client's case or session item writes onto a stored row, with the keys the item
// models read them from.
const std::vector<ColumnSource>& clientCaseColumns() {
  // A function-local static is built once, and C++ guards that against two threads arriving
  // together, which matters because saves also run on the worker.
  static const std::vector<ColumnSource> columns = {
      {"case_title", {"case_title", "title", "case_name"}},
      {"case_number", {"case_namber", "case_number", "number", "case_no"}},
      {"prev_date", {"pirev_date"}},
      {"next_date", {"next_date"}},
      {"year", {"year"}},
      {"judge", {"judge"}},
      {"chamber", {"champer", "chamber"}},
      {"court", {"court"}},
      {"opponent", {"Opponent", "opponent"}},
      {"opponent_subject", {"Opponent_Subject", "opponent_subject"}},
      {"parent_degree_id", {"parent_degree_id", "old_id", "parent_id", "parent_case_id"}},
  };
  return columns;
}

const std::vector<ColumnSource>& clientSessionColumns() {
  // Each entry names the column, then the item keys that can fill it: session_date comes from
  // "date" or "session_date", case_number from "caseNumber" alone.
  static const std::vector<ColumnSource> columns = {
      {"session_title", {"session_title"}}, {"case_title", {"case_title"}},
      {"case_number", {"caseNumber"}},      {"judge", {"judge"}},
      {"date_late", {"date_late"}},         {"date_next", {"date_next"}},
      {"court", {"court"}},                 {"chamber", {"chamber"}},
      {"session_date", {"date", "session_date"}}, {"session_time", {"time", "session_time"}},
      {"requirements", {"requirements"}},   {"outcome", {"outcome"}},
  };
  return columns;
}

// A server item of the client's details written into its table: a new row whole; a row still
// waiting in the outbox untouched; any other stored row only where the item says something.
void writeClientItemRow(const QSqlDatabase& db, const QString& table, const Json& row, const Json& item,
                        const std::vector<ColumnSource>& columns) {
  const QString serverId = json::textForm(row.at("server_id"));
  const std::optional<Json> stored = local_store::storedRow(db, table, serverId);
  if (!stored) {
    sql::insert(db, table, row);
  } else if (!local_store::isPending(*stored)) {
    // The raw item goes along with the mapped row because it shows which fields the server really
    // sent. client_id and cached_at have no entry in the column lists, so they are named here.
    local_store::updatePresentColumns(db, table, row, item, columns, {"client_id", "cached_at"});
  }
}

void spreadCasesAndSessions(const QSqlDatabase& db, const QString& clientId, const Json& data) {
  // Both lists share one transaction, committed only after the last item. An exception on one item
  // skips the commit and, in the caller, the documents, payments and powers as well.
  sql::Transaction transaction(db);
  for (const Json& item : json::safeList(json::find(data, "cases"))) {
    const ClientCase clientCase = ClientCase::fromJson(local_store::requireObject(item, "case"));
    writeClientItemRow(db, QStringLiteral("cases"), ClientCaseMapper::toCaseCollection(clientCase, clientId).toMap(),
                       item, clientCaseColumns());
  }
  for (const Json& item : json::safeList(json::find(data, "sesstion"))) {
    const ClientSession session = ClientSession::fromJson(local_store::requireObject(item, "session"));
    writeClientItemRow(db, QStringLiteral("sessions"),
                       ClientSessionMapper::toSessionCollection(session, clientId).toMap(), item,
                       clientSessionColumns());
  }
  transaction.commit();
}

// Reads the whole list before its caller writes anything, so a bad item keeps the list from being
// saved in part. The list may be null, as it is when there is no finance object.
template <typename Item>
QList<Item> readItems(const Json* list, const char* what) {
  QList<Item> items;
  for (const Json& item : json::safeList(list)) items << Item::fromJson(local_store::requireObject(item, what));
  return items;
}

// The order decides what survives a failure: cases and sessions are committed first and stay when
// a later list cannot be read, while the lists after that one are skipped. A write that fails
// inside a save call is printed there and does not stop the rest.
void spreadClientDetails(const QSqlDatabase& db, const QString& userKey, const QString& clientId, const Json& data,
                         const QDateTime& now) {
  spreadCasesAndSessions(db, clientId, data);
  // Documents are saved even when the list is empty, unlike the two lists below: an answer with
  // none replaces the stored ones with nothing.
  LocalClientDocumentsStorage().saveDocuments(db, clientId, userKey,
                                              readItems<ClientDocument>(json::find(data, "document"), "document"), now);
  const Json* finance = json::find(data, "finance");
  const auto payments =
      readItems<ClientPayment>(finance && finance->is_object() ? json::find(*finance, "payments") : nullptr, "payment");
  // An answer without payments or powers says nothing about them: the stored ones stay.
  if (!payments.isEmpty()) LocalClientPaymentsStorage().savePayments(db, clientId, userKey, payments, now);
  const auto poas = readItems<ClientPOA>(json::find(data, "poa"), "power of attorney");
  if (!poas.isEmpty()) LocalClientPOAsStorage().savePOAs(db, clientId, userKey, poas, now);
}

void clientSpreadFailed(const QString& clientId, const std::exception& error) {
  consoleLine(QStringLiteral("⚠️ Spreading the details of client %1 stopped: %2")
                  .arg(clientId, local_store::failureText(error)));
}

void clientDocumentSaveFailed(const QString& clientId, const std::exception& error) {
  consoleLine(QStringLiteral("❌ Error saving the details document of client %1: %2")
                  .arg(clientId, local_store::failureText(error)));
}

void clientDetailsReadFailed(const QString& clientId, const std::exception& error) {
  consoleLine(QStringLiteral("❌ Error reading the stored details of client %1: %2")
                  .arg(clientId, local_store::failureText(error)));
}

// Builds the content of details_json: success, info and four totals. The lists are left out
// because they are read back from their tables. A missing total becomes null: finance
// {"totalPaid": 50} is stored with totalPaid 50 and the other three null.
Json storedClientDocument(const Json& data) {
  const Json* finance = json::find(data, "finance");
  const bool hasFinance = finance && finance->is_object();
  Json totals = Json::object();
  for (const char* key : {"totalBilled", "totalPaid", "pendingAmount", "lastPayment"}) {
    const Json* value = hasFinance ? json::find(*finance, key) : nullptr;
    totals[key] = value ? *value : Json();
  }
  const Json* info = json::find(data, "info");
  Json inner = Json::object();
  inner["info"] = info ? *info : Json();
  inner["finance"] = std::move(totals);
  Json document = Json::object();
  document["success"] = true;
  document["data"] = std::move(inner);
  return document;
}

// Row makes a typed row from the database map, toItem makes the item model from that, and toJson
// gives the entry. A table name cannot be bound as an SQL parameter, so it is joined into the text
// and must be a literal; the client id is bound.
template <typename Row, typename ToItem>
Json clientItems(const QSqlDatabase& db, const QString& table, const QString& clientId, ToItem toItem) {
  Json items = Json::array();
  for (const Json& row : sql::select(db, QStringLiteral("SELECT * FROM ") + table +
                                             QStringLiteral(" WHERE client_id = ? ORDER BY id"),
                                     {clientId}))
    items.push_back(toItem(Row::fromMap(row)).toJson());
  return items;
}

}  // namespace

// Chooses a source object, copies it and sets the canonical keys on the copy, which becomes
// "data". For {"client_cases": [c]} the source is the answer itself and data.cases becomes [c].
// Other keys of the source are carried over, and an answer that is not an object is handled as an
// empty one.
Json LocalClientStorage::normalizeServerResponse(const Json& answer) {
  Json result = answer.is_object() ? answer : Json::object();
  const Json* dataValue = json::find(result, "data");

  Json source = Json::object();
  if (dataValue && dataValue->is_object()) {
    source = *dataValue;
  } else if (!dataValue || dataValue->is_null()) {
    for (std::string_view key : kTopLevelDetailKeys) {
      if (json::find(result, key)) {
        source = result;
        break;
      }
    }
  }
  const Json& s = source;
  const Json& a = result;

  // A copy, because the pointers from detailsValue lead into source and result, and changing those
  // two while the lookups run could leave the pointers dangling.
  Json data = source;
  data["cases"] = json::safeList(
      detailsValue(s, {"cases", "client_cases", "Cases", "CASES"}, a, {"cases", "client_cases", "Cases", "CASES"}));
  data["sesstion"] = json::safeList(
      detailsValue(s, {"sesstion", "sessions", "client_sessions", "Sessions", "SESSIONS", "sesstions"}, a,
                   {"sesstion", "sessions", "client_sessions", "sesstions", "Sessions", "SESSIONS"}));
  data["document"] = json::safeList(detailsValue(
      s, {"document", "documents", "client_documents", "client_document", "Documents", "DOCUMENTS", "Docs", "docs"}, a,
      {"document", "documents", "client_documents", "client_document", "Documents", "DOCUMENTS", "Docs", "docs"}));
  data["poa"] = json::safeList(detailsValue(
      s, {"poa", "poas", "client_poas", "client_poa", "authorizations", "authorization", "powerOfAttorneys", "Poa", "POA"},
      a, {"poa", "poas", "client_poas", "client_poa", "authorizations", "authorization", "powerOfAttorneys", "Poa", "POA"}));

  const Json* finance = detailsValue(s, {"finance"}, a, {"finance"});
  Json canonicalFinance = Json::object();
  if (finance && finance->is_object()) {
    const Json& f = *finance;
    // Inside a finance object the camel-case key is tried first: {"total_paid": 50} gives
    // totalPaid 50, totalBilled and pendingAmount 0, and lastPayment null.
    canonicalFinance["totalBilled"] = firstOr(f, {"totalBilled", "total_billed"}, 0);
    canonicalFinance["totalPaid"] = firstOr(f, {"totalPaid", "total_paid"}, 0);
    canonicalFinance["pendingAmount"] = firstOr(f, {"pendingAmount", "pending_amount"}, 0);
    canonicalFinance["lastPayment"] = firstOr(f, {"lastPayment", "last_payment"}, Json());
    const Json* payments = json::first(f, {"payments", "client_payments"});
    // Payments can also sit beside the finance object, so those places are tried when it holds
    // none.
    if (!payments) payments = detailsValue(s, {"payments", "client_payments"}, a, {"payments", "client_payments"});
    canonicalFinance["payments"] = json::safeList(payments);
  } else {
    canonicalFinance["payments"] =
        json::safeList(detailsValue(s, {"payments", "client_payments"}, a, {"payments", "client_payments"}));
    // Outside a finance object the server's snake-case key wins.
    auto total = [&](std::string_view snake, std::string_view camel) {
      // With total_billed 300 and totalBilled 200 in the source, the result is 300. A camel-case
      // value in the source still beats a snake-case one found only in the answer.
      const Json* value = detailsValue(s, {snake, camel}, a, {snake, camel});
      return value ? *value : Json(0);
    };
    canonicalFinance["totalBilled"] = total("total_billed", "totalBilled");
    canonicalFinance["totalPaid"] = total("total_paid", "totalPaid");
    canonicalFinance["pendingAmount"] = total("pending_amount", "pendingAmount");
  }
  data["finance"] = std::move(canonicalFinance);

  data["administrative_orders"] = json::safeList(detailsValue(s, {"administrative_orders", "administrativeOrders"}, a,
                                                              {"administrative_orders", "administrativeOrders"}));
  data["court_officer_reports"] = json::safeList(detailsValue(s, {"court_officer_reports", "courtOfficerReports"}, a,
                                                              {"court_officer_reports", "courtOfficerReports"}));
  result["data"] = std::move(data);
  return result;
}

void LocalClientStorage::saveClientDetails(const QString& userKey, const QString& clientId, const Json& answer) {
  const std::optional<QSqlDatabase> db = local_store::userDb([&](const std::exception& error) {
    // Without a database both parts of the save are lost, so both failures are printed.
    clientSpreadFailed(clientId, error);
    clientDocumentSaveFailed(clientId, error);
  });
  if (!db) return;
  saveClientDetails(*db, userKey, clientId, answer, appClock().now());
}

void LocalClientStorage::saveClientDetails(const QSqlDatabase& db, const QString& userKey, const QString& clientId,
                                           const Json& answer, const QDateTime& now) {
  const Json* dataValue = json::find(answer, "data");
  const Json& data = dataValue && dataValue->is_object() ? *dataValue : answer;
  // The two parts have separate handlers: when the spreading stops, the document with info and
  // totals is still written.
  try {
    spreadClientDetails(db, userKey, clientId, data, now);
  } catch (const std::exception& error) {
    clientSpreadFailed(clientId, error);
  }
  try {
    Json row = Json::object();
    row["client_id"] = json::str(clientId);
    row["user_id"] = json::str(userKey);
    row["details_json"] = json::str(json::dump(storedClientDocument(data)));
    row["cached_at"] = json::str(iso::local(now));
    sql::insert(db, QStringLiteral("client_details"), row, sql::Conflict::Replace);
  } catch (const std::exception& error) {
    clientDocumentSaveFailed(clientId, error);
  }
}

// The parameters are taken by value because the coroutine can be suspended after the caller's
// variables are gone. saveClientDetails handles its own exceptions on the worker, so the catch
// here is for the job itself, such as one that is refused.
QCoro::Task<void> LocalClientStorage::storeClientDetails(SessionTicket ticket, QString userKey, QString clientId,
                                                        Json answer) {
  // The stamp is read here: the clock is never read on the worker.
  const QDateTime now = appClock().now();
  try {
    QCoro::Task<void> storing =
        onAccountWorker(ticket, [userKey, clientId, answer = std::move(answer), now](const QSqlDatabase& db) {
          saveClientDetails(db, userKey, clientId, answer, now);
        });
    co_await std::move(storing);
  } catch (const std::exception& error) {
    clientDocumentSaveFailed(clientId, error);
  }
}

// A failed query is already printed by getClientDetails and arrives as nullopt; the catch covers a
// job that could not run. The ticket is the one current when the read starts, while storing uses
// the ticket its caller hands in.
QCoro::Task<std::optional<Json>> LocalClientStorage::readClientDetails(QString userKey, QString clientId) {
  try {
    QCoro::Task<std::optional<Json>> reading = onAccountWorker(
        SessionTicket::current(), [userKey, clientId](const QSqlDatabase& db) { return getClientDetails(db, userKey, clientId); });
    co_return co_await std::move(reading);
  } catch (const std::exception& error) {
    clientDetailsReadFailed(clientId, error);
  }
  co_return std::nullopt;
}

std::optional<Json> LocalClientStorage::getClientDetails(const QString& userKey, const QString& clientId) {
  const std::optional<QSqlDatabase> db = local_store::userDb([&](const std::exception& error) {
    clientDetailsReadFailed(clientId, error);
  });
  if (!db) return std::nullopt;
  return getClientDetails(*db, userKey, clientId);
}

std::optional<Json> LocalClientStorage::getClientDetails(const QSqlDatabase& db, const QString& userKey,
                                                         const QString& clientId) {
  try {
    Json document = Json::object();
    const auto stored = sql::scalar(
        db, QStringLiteral("SELECT details_json FROM client_details WHERE user_id = ? AND client_id = ? LIMIT 1"),
        {userKey, clientId});
    if (stored) {
      auto decoded = json::parse(stored->toString());
      if (!decoded || !decoded->is_object()) throw JsonFormatError("the stored client details are not a JSON object");
      document = std::move(*decoded);
    } else {
      // A client without a stored document is no failure: the answer is built from the table rows
      // alone, with whatever lists they give. nullopt is kept for a read that failed.
      document["success"] = true;
      document["data"] = Json::object();
    }
    const Json* inner = json::find(document, "data");
    // A document without "data" is taken as the details themselves; one whose "data" is present
    // but not an object is rejected.
    Json data = inner ? *inner : document;
    if (!data.is_object()) throw JsonFormatError("the stored client details hold no object under \"data\"");

    // The rows overwrite a list of the same name in the document, so a change in the tables shows
    // up without the document being rewritten.
    data["cases"] = clientItems<CaseCollection>(db, QStringLiteral("cases"), clientId,
                                                &ClientCaseCollectionMapper::toClientCaseModel);
    data["sesstion"] = clientItems<SessionCollection>(db, QStringLiteral("sessions"), clientId,
                                                      &ClientSessionCollectionMapper::toClientSessionModel);
    data["document"] = clientItems<ClientDocumentCollection>(db, QStringLiteral("client_documents"), clientId,
                                                             &ClientDocumentCollectionMapper::toDocumentModel);
    data["poa"] = clientItems<ClientPOACollection>(db, QStringLiteral("client_poas"), clientId,
                                                   &ClientPOACollectionMapper::toPOAModel);
    const Json* storedFinance = json::find(data, "finance");
    Json finance = storedFinance && storedFinance->is_object() ? *storedFinance : Json::object();
    finance["payments"] = clientItems<ClientPaymentCollection>(db, QStringLiteral("client_payments"), clientId,
                                                               &ClientPaymentCollectionMapper::toPaymentModel);
    data["finance"] = std::move(finance);

    Json result = Json::object();
    result["success"] = true;
    result["data"] = std::move(data);
    return result;
  } catch (const std::exception& error) {
    clientDetailsReadFailed(clientId, error);
    return std::nullopt;
  }
}

// Removes the details document only; the client's cases, sessions and other rows stay, and
// getClientDetails still returns them. The removal is noted before the database is even opened, so
// the note stands when opening or deleting throws.
void LocalClientStorage::removeClientDetails(const QString& userKey, const QString& clientId) {
  try {
    DbManager::noteRowsRemoved(QStringLiteral("client_details"), QStringLiteral("client_id"), clientId);
    sql::remove(DbManager::ensureUserDb(), QStringLiteral("client_details"),
                QStringLiteral("user_id = ? AND client_id = ?"), {userKey, clientId});
  } catch (const std::exception& error) {
    consoleLine(QStringLiteral("❌ Error removing the stored details of client %1: %2")
                    .arg(clientId, local_store::failureText(error)));
  }
}

}  // namespace corvel
