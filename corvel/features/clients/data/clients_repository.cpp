/*
 * Loads the two client lists, natural clients and companies, from the server and hands each to the
 * local list store. Both loads take a session ticket and the token, send the request, insist that
 * `data` is an array and turn its elements into models; the store is reached only while the caller
 * still wants the result. They differ in strictness: one bad entry fails the whole natural list,
 * while a bad company is dropped and the others are returned.
 */
#include "corvel/core/async/off_thread.h"
#include "corvel/features/clients/data/clients_repository.h"

#include "corvel/core/network/api_exception.h"
#include "corvel/core/services/auth_storage_service.h"
#include "corvel/core/services/local_clients_list_storage.h"
#include "corvel/core/utils/api_helper.h"
#include "corvel/core/utils/console.h"
#include "corvel/core/utils/errors.h"

namespace corvel {

namespace {

// Copies the elements unfiltered, non-objects included, into the list type that the store call
// takes.
QList<Json> clientListItems(const Json& list) {
  QList<Json> items;
  items.reserve(qsizetype(list.size()));
  for (const Json& item : list) items << item;
  return items;
}

}  // namespace

QCoro::Task<QList<ClientModel>> ClientsRepository::getClients(StillWanted stillWanted) {
  // Taken before the first `co_await`, so that the worker and the store are given the session this
  // load began in, not one that starts during a wait.
  const SessionTicket ticket = SessionTicket::current();
  const std::optional<QString> token = co_await AuthStorageService::getToken();
  Json query = Json::object();
  query["max_id"] = std::string("0");
  // Shared because `data` points into this answer: the worker's lambda holds the pointer too,
  // which keeps the parsed tree alive for as long as the worker reads it.
  auto answer = std::make_shared<const Json>(
      co_await ApiHelper::get(QStringLiteral("/clients"), ApiOptions().withToken(token).withQuery(query)));
  const Json* data = json::find(*answer, "data");
  if (!data || !data->is_array()) throw ApiException(QStringLiteral("صيغة البيانات المرجعة غير صحيحة"));
  QList<ClientModel> clients;
  try {
    QCoro::Task<QList<ClientModel>> reading = async::onWorker(ticket, [answer, data] {
      QList<ClientModel> read;
      read.reserve(qsizetype(data->size()));
      for (const Json& item : *data) {
        if (!item.is_object()) throw std::runtime_error("a client entry is not an object: " + item.dump());
        read << ClientModel::fromJson(item);
      }
      return read;
    });
    clients = co_await std::move(reading);
  } catch (const ApiException&) {
    throw;
  } catch (const SessionEnded&) {
    // Passed on unchanged, since the catch-all below would turn an ended session into an ordinary
    // load error.
    throw;
  } catch (...) {
    throw ApiException(QStringLiteral("خطأ في جلب البيانات: ") + describe(std::current_exception()).message);
  }
  // Every entry read as a client above: the store takes them as they are. Checked right before
  // the hand-over to the account's worker, whose order puts a newer load's write after this one.
  if (stillWanted()) {
    // When the store gives a list back, the caller gets that one; an empty optional falls through
    // to the list as it was read.
    if (std::optional<QList<ClientModel>> stored = co_await LocalClientsListStorage::storeNaturalClients(ticket, clients))
      co_return *stored;
  }
  co_return clients;
}

QCoro::Task<QList<CorporateClientListModel>> CorporateClientRepository::getClients(StillWanted stillWanted) {
  const SessionTicket ticket = SessionTicket::current();
  const std::optional<QString> token = co_await AuthStorageService::getToken();
  if (!token) throw ApiException(QStringLiteral("يجب تسجيل الدخول أولاً"));
  Json query = Json::object();
  query["type"] = std::string("corporate");
  query["max_id"] = 0;
  const Json answer =
      co_await ApiHelper::get(QStringLiteral("/getCompanyList"), ApiOptions().withToken(token).withQuery(query));
  const Json* data = json::find(answer, "data");
  if (!data || !data->is_array()) throw ApiException(QStringLiteral("تنسيق البيانات غير متوقع من الخادم"));
  // Of three elements, a bare number, an object without a name and a complete company, only the
  // last ends up here.
  QList<CorporateClientListModel> companies;
  for (const Json& item : *data) {
    if (!item.is_object()) continue;
    try {
      CorporateClientListModel company = CorporateClientListModel::fromJson(item);
      if (company.id.isEmpty() || company.name.isEmpty()) continue;
      companies << std::move(company);
    } catch (...) {
      consoleLine(QStringLiteral("⚠️ CorporateClients: an entry was skipped: ") +
                  describe(std::current_exception()).message);
    }
  }
  // The store reads every element again and keeps all or nothing, so the skipped ones go too.
  if (stillWanted()) co_await LocalClientsListStorage::storeCorporateClients(ticket, clientListItems(*data));
  co_return companies;
}

}  // namespace corvel
