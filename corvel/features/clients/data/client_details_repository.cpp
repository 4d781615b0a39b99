/*
 * Loads a client's details from the device when the copy there holds something, otherwise from the
 * server. A usable copy is returned at once while a detached request renews it for the next read.
 * A server answer is normalised, parsed and stored before it is returned. The session ticket taken
 * at the start accompanies the stores on both paths.
 */
#include "corvel/features/clients/data/client_details_repository.h"

#include <stdexcept>

#include "corvel/core/async/async_kit.h"
#include "corvel/core/network/api_exception.h"
#include "corvel/core/services/auth_storage_service.h"
#include "corvel/core/services/local_client_storage.h"
#include "corvel/core/utils/api_helper.h"
#include "corvel/core/utils/console.h"
#include "corvel/core/utils/errors.h"
#include "corvel/features/clients/data/client_write_checks.h"

namespace corvel {

namespace {

// Used by the foreground and the background request, so both ask for the same thing and their
// answers can replace each other in the store.
Json olderDetailsQuery(const QString& clientId) {
  Json query = Json::object();
  query["id"] = json::toStd(clientId);
  for (const char* key : {"max_authorization_id", "max_document_id", "max_payment_id", "max_case_id", "max_session_id"})
    query[key] = 0;
  return query;
}

// Runs detached and may outlive its caller, so it takes its arguments by value; references would
// dangle. Nobody awaits the result, so failures end in the log, and an answer that is not an
// object leaves the stored copy as it was.
QCoro::Task<void> refreshOlderDetails(SessionTicket ticket, std::optional<QString> token, QString userKey,
                                      QString clientId) {
  try {
    const Json answer =
        co_await ApiHelper::get(QStringLiteral("/clint/info"), ApiOptions().withToken(token).withQuery(olderDetailsQuery(clientId)));
    if (answer.is_object()) {
      QCoro::Task<void> storing =
          LocalClientStorage::storeClientDetails(ticket, userKey, clientId, LocalClientStorage::normalizeServerResponse(answer));
      co_await std::move(storing);
    }
  } catch (...) {
    consoleLine(QStringLiteral("ClientDetails: background refresh failed: ") + describe(std::current_exception()).message);
  }
}

// The local store rebuilds a details document for any client, also one never saved; only one
// that holds something stands in for the server's answer.
bool holdsDetails(const Json& local) {
  const Json* data = json::find(local, "data");
  if (!data || !data->is_object()) return false;
  if (json::find(*data, "info")) return true;
  // Without an info entry, one filled array is enough: {"data": {"cases": []}} gives false, the
  // same with one case gives true.
  for (const auto& [key, value] : data->items())
    if (value.is_array() && !value.empty()) return true;
  return false;
}

}  // namespace

// Missing or null members are accepted and absent data is read as an empty object, but a wrong
// type throws. For a local copy that leads on to the server; for a server answer it ends as an
// ApiException.
ClientDetailsResponse ClientDetailsResponse::fromJson(const Json& json) {
  const Json* success = json::find(json, "success");
  if (success && !success->is_null() && !success->is_boolean()) throw std::invalid_argument("success is not a boolean");
  const Json* message = json::find(json, "message");
  if (message && !message->is_null() && !message->is_string()) throw std::invalid_argument("message is not a text");
  const Json* data = json::find(json, "data");
  if (data && !data->is_null() && !data->is_object()) throw std::invalid_argument("data is not an object");
  ClientDetailsResponse response;
  response.data = ClientDetailsData::fromJson(data && data->is_object() ? *data : Json::object());
  return response;
}

QCoro::Task<ClientDetailsData> ClientDetailsRepository::getClientDetails(QString clientId) {
  const SessionTicket ticket = SessionTicket::current();
  try {
    const std::optional<QString> token = co_await AuthStorageService::getToken();
    const QString userKey = client_writes::userKey();
    // Read on the account's worker: a list it is storing meanwhile holds the file.
    QCoro::Task<std::optional<Json>> reading = LocalClientStorage::readClientDetails(userKey, clientId);
    if (const std::optional<Json> local = co_await std::move(reading); local && holdsDetails(*local)) {
      try {
        // Parsed before the refresh starts, so an unreadable copy falls through to the request
        // below without a second one already running.
        ClientDetailsResponse read = ClientDetailsResponse::fromJson(LocalClientStorage::normalizeServerResponse(*local));
        async::runDetached(refreshOlderDetails(ticket, token, userKey, clientId));
        co_return read.data;
      } catch (...) {
        consoleLine(QStringLiteral("ClientDetails: local details unreadable: ") + describe(std::current_exception()).message);
      }
    }
    Json answer =
        co_await ApiHelper::get(QStringLiteral("/clint/info"), ApiOptions().withToken(token).withQuery(olderDetailsQuery(clientId)));
    // The answer may be JSON wrapped in a text. "{...}" is unwrapped; "[1]" decodes but is no
    // object, so the answer stays a text and is rejected below.
    if (answer.is_string()) {
      const QString text = json::textForm(answer).trimmed();
      if (text.startsWith(QLatin1Char('{')) || text.startsWith(QLatin1Char('['))) {
        const auto decoded = json::parse(text);
        if (decoded && decoded->is_object())
          answer = *decoded;
        else
          consoleLine(QStringLiteral("ClientDetails: the answer text is not an object"));
      }
    }
    if (!answer.is_object()) throw ApiException(QStringLiteral("صيغة البيانات المرجعة غير صحيحة"));
    const Json normalised = LocalClientStorage::normalizeServerResponse(answer);
    ClientDetailsResponse read = ClientDetailsResponse::fromJson(normalised);
    // Comes after the parsing, so an answer that fromJson rejects is not stored here.
    QCoro::Task<void> storing = LocalClientStorage::storeClientDetails(ticket, userKey, clientId, normalised);
    co_await std::move(storing);
    // The session may have ended during the awaits, so it is checked once more before the data is
    // handed out.
    ticket.require();
    co_return read.data;
  } catch (const ApiException&) {
    // Passed on as it is, which keeps its status code; the last handler would wrap it in a new
    // exception without one.
    throw;
  } catch (const SessionEnded&) {
    throw;
  } catch (...) {
    const QString text = describe(std::current_exception()).message;
    consoleLine(QStringLiteral("ClientDetails: ") + text);
    throw ApiException(QStringLiteral("خطأ في جلب تفاصيل العميل: ") + text);
  }
}

}  // namespace corvel
