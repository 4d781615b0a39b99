/*
 * Reads, changes and deletes client records on the server and keeps the copies on the device in
 * step. A record's copy lives under one key made from kind and id: details fills it, savedDetails
 * reads it back when the server gives no answer, and noteChanged marks it after a document or
 * account change. remove works through the offline write layer instead, and clears the local
 * copies under each id it knows for the client once the delete is applied.
 */
#include "corvel/features/clients/data/client_records_repository.h"

#include "corvel/core/network/api_exception.h"
#include "corvel/core/services/auth_storage_service.h"
#include "corvel/core/services/data_sync_service.h"
#include "corvel/core/services/local_client_storage.h"
#include "corvel/core/services/local_clients_list_storage.h"
#include "corvel/core/services/local_key_value_storage.h"
#include "corvel/core/services/offline_write.h"
#include "corvel/core/services/outbox_service.h"
#include "corvel/core/services/record_copy_keys.h"
#include "corvel/core/utils/api_helper.h"
#include "corvel/core/utils/console.h"
#include "corvel/core/utils/errors.h"
#include "corvel/core/utils/path_segment.h"
#include "corvel/features/clients/data/add_document_repository.h"
#include "corvel/features/clients/data/client_write_checks.h"
#include "corvel/core/repositories/corporate_client_repository_isar.h"
#include "corvel/features/clients/data/repositories/create_user_account_repository.h"

namespace corvel {

namespace {

// An empty key leaves the header out. A repeated request with the same key lets the server
// recognise it as the same delete.
ApiOptions keyedOptions(const QString& idempotencyKey) {
  ApiOptions options;
  if (!idempotencyKey.isEmpty()) options = std::move(options).withHeader(kIdempotencyKeyHeader, idempotencyKey.toUtf8());
  return options;
}

bool answerSucceeded(const Json& answer) {
  const Json* success = json::find(answer, "success");
  return success && success->is_boolean() && success->get<bool>();
}

// Accepts a number or its text: 3 and "3" both give 3. A missing value, a fraction such as 3.5 or
// a text that does not parse counts as 0.
qint64 impactCount(const Json& data, const char* key) {
  const Json* value = json::find(data, key);
  if (!value) return 0;
  if (value->is_number_integer()) return value->get<qint64>();
  if (value->is_string()) return json::parseDecimal(json::toQString(value->get<std::string>())).value_or(0);
  return 0;
}

const QString kClientNotOnServer = QStringLiteral("الموكل لم يُرفع إلى الخادم بعد");

// The id is part of the path, so one that cannot be used there is refused before a request goes
// out. The log gets the path pattern, not the id.
QCoro::Task<bool> deleteNaturalOnServer(QString id, QString key) {
  const QString path = ApiPath(u"/clients").id(id).orRefuse(kClientNotOnServer);
  const Json answer = co_await ApiHelper::del(path, Json(), keyedOptions(key));
  client_writes::logOutcome(QStringLiteral("/clients/{id}"), answer);
  co_return answerSucceeded(answer);
}

// The company's id travels in the body, unlike a natural client's, so there is no path to check.
QCoro::Task<bool> deleteCompanyOnServer(QString id, QString key) {
  Json body = Json::object();
  body["id"] = json::toStd(id);
  const Json answer = co_await ApiHelper::del(QStringLiteral("/company/delete"), std::move(body), keyedOptions(key));
  client_writes::logOutcome(QStringLiteral("/company/delete"), answer);
  co_return answerSucceeded(answer);
}

}  // namespace

QString ClientRecordsRepository::recordKey(ClientKind kind, const QString& id) {
  return copy_keys::client(kind == ClientKind::company, id);
}

// Asks the server first and falls back on the saved copy only when no answer came. Other
// exceptions than ApiException pass straight through.
QCoro::Task<Json> ClientRecordsRepository::details(ClientKind kind, QString id) const {
  const SessionTicket ticket = SessionTicket::current();
  const QString key = recordKey(kind, id);
  // Holds the failure that came without a status, to be raised at the end if no saved copy exists.
  std::optional<ApiException> unanswered;
  try {
    Json query = Json::object();
    query["id"] = json::toStd(id);
    for (const char* key : {"max_case_id", "max_document_id", "max_authorization_id", "max_payment_id", "max_session_id"})
      query[key] = 0;
    const Json answer = co_await ApiHelper::get(detailsPath(kind), ApiOptions().withQuery(query));
    const Json* data = json::find(answer, "data");
    // The 422 matters: it counts as an answer below, so malformed details raise an error instead
    // of showing the saved copy.
    if (!data || !data->is_object()) throw ApiException(QStringLiteral("تفاصيل غير صالحة"), 422);
    Json merged = *data;
    // Lifts the fields of info to the top level, where they win over fields of the same name:
    // {"info": {"name": "A"}, "name": "B"} ends with name "A". The info object itself stays.
    if (const Json* info = json::find(*data, "info"); info && info->is_object())
      for (const auto& [field, value] : info->items()) merged[field] = value;
    // An edit kept meanwhile, or one the server has not answered yet, is newer than this answer:
    // the copy that holds it is what the page shows.
    co_return LocalKeyValueStorage::storeRead(ticket, key, merged);
  } catch (const ApiException& error) {
    // Gone from the server (a colleague deleted it): its stored copy goes with it.
    if (error.statusCode() == 404) LocalKeyValueStorage::dropRead(ticket, key);
    // Any status means the server did answer, so a 403 or 500 is reported and not covered up by
    // the saved copy.
    if (error.statusCode()) throw;
    unanswered = error;
  }
  if (auto stored = savedDetails(kind, id)) co_return *stored;
  throw *unanswered;
}

// Marks the record in two places, for the sync service under its entity name and for the saved
// copy under its key. Callers run it after the server has accepted the change; an empty id is
// ignored.
void ClientRecordsRepository::noteChanged(ClientKind kind, const QString& id) {
  if (id.isEmpty()) return;
  DataSyncService::noteEdited(kind == ClientKind::company ? QStringLiteral("corporate_client") : QStringLiteral("client"), id);
  LocalKeyValueStorage::noteReplaced(recordKey(kind, id));
}

std::optional<Json> ClientRecordsRepository::savedDetails(ClientKind kind, const QString& id) const {
  // Anything but an object, a null included, counts as no saved copy.
  const Json stored = LocalKeyValueStorage::get(recordKey(kind, id));
  if (!stored.is_object()) return std::nullopt;
  return stored;
}

// "documents" is read only when "document" is absent. Entries that are not objects are skipped,
// and without a list the result is empty.
QList<Json> ClientRecordsRepository::documentRows(const Json& details) {
  const Json* list = json::find(details, "document");
  if (!list) list = json::find(details, "documents");
  QList<Json> rows;
  if (!list || !list->is_array()) return rows;
  for (const Json& item : *list)
    if (item.is_object()) rows << item;
  return rows;
}

QCoro::Task<QList<Json>> ClientRecordsRepository::uploadDocument(ClientKind kind, QString id, QString name,
                                                                 QString path) const {
  // Taken before the upload, so the store afterwards is tied to the session that started it.
  const SessionTicket ticket = SessionTicket::current();
  QCoro::Task<Json> upload = AddDocumentRepository::addDocument(id, typeLabel(kind), path, name);
  const Json answer = co_await std::move(upload);
  // The file is on the server from here on: nothing below may report the upload as failed.
  Json normalised;
  try {
    normalised = LocalClientStorage::normalizeServerResponse(answer);
    // On the account's worker, behind its other writes; stored before the rows are handed back.
    QCoro::Task<void> storing = LocalClientStorage::storeClientDetails(ticket, client_writes::userKey(), id, normalised);
    co_await std::move(storing);
  } catch (...) {
    consoleLine(QStringLiteral("⚠️ Warning: Failed to update local storage after adding Document: ") +
                describe(std::current_exception()).message);
  }
  // After the store above, which holds the upload.
  noteChanged(kind, id);
  const Json* data = json::find(normalised, "data");
  QList<Json> rows = data ? documentRows(*data) : QList<Json>();
  // Reached with no rows when normalising failed or the answer lists no documents; the saved copy
  // then supplies them, and if it has none the list stays empty.
  if (rows.isEmpty()) {
    if (auto stored = savedDetails(kind, id)) rows = documentRows(*stored);
  }
  co_return rows;
}

QCoro::Task<QList<Json>> ClientRecordsRepository::deleteDocument(ClientKind kind, QString id, QString documentId) const {
  // The error is raised outside the catch, so every cause ends in the same message for the user
  // while the real one goes to the log.
  bool deleted = false;
  try {
    Json query = Json::object();
    query["client_type"] = json::toStd(typeLabel(kind));
    const QString path = ApiPath(u"/client-documents").id(documentId).orRefuse();
    const Json answer = co_await ApiHelper::del(path, Json(), ApiOptions().withQuery(std::move(query)));
    client_writes::logOutcome(QStringLiteral("/client-documents/{id}"), answer);
    deleted = true;
  } catch (...) {
    consoleLine(QStringLiteral("Error deleting document: ") + describe(std::current_exception()).message);
  }
  if (!deleted) throw ApiException(QStringLiteral("فشل في حذف المستند"), 422);
  noteChanged(kind, id);
  // The rows come from a new read, not from striking one out locally. If that read gets no answer,
  // details supplies the saved copy.
  const Json fresh = co_await details(kind, id);
  co_return documentRows(fresh);
}

QCoro::Task<void> ClientRecordsRepository::remove(ClientKind kind, QString id) const {
  // Read before the await, so the cleanup afterwards touches the files of the user who started the
  // delete.
  const QString user = client_writes::userKey();
  // Built before the await: GCC 12 mishandles capturing lambdas handed over inside co_await.
  const bool company = kind == ClientKind::company;
  const QString entityType = company ? QStringLiteral("corporate_client") : QStringLiteral("client");
  // A temporary id whose create was answered: the server knows the client by its own id, and the
  // local rows moved to it, while the page may still show the temporary one. Without an answer
  // yet, the create is cancelled, or the delete waits behind it for the replay to resolve the id.
  QString sentId = id;
  QStringList localIds{id};
  std::optional<QString> tempId;
  // An ordinary id leaves all three values as set above. A temporary id T already resolved to 57
  // gives sentId 57, localIds T and 57, and no tempId. An unresolved T stays as sentId and in
  // localIds, and is also passed on as tempId.
  if (OutboxService::isTempId(id)) {
    if (const std::optional<QString> serverId = OutboxService::resolve(id)) {
      sentId = *serverId;
      localIds << *serverId;
    } else {
      tempId = id;
    }
  }
  Json payload = Json::object();
  // A natural client's id is in the endpoint, so its payload stays an empty object.
  if (company) payload["id"] = json::toStd(sentId);
  // Captures copies, because the write layer decides when to run it. A company also has a row of
  // its own to delete.
  std::function<void()> applyLocally = [localIds, entityType, company] {
    for (const QString& each : localIds) {
      DataSyncService::unlinkClientData(entityType, each);
      if (company) CorporateClientRepositoryIsar().deleteByServerId(each);
    }
  };
  // The write layer supplies the key. Both helpers take their arguments by value, so a running
  // request does not depend on this lambda staying alive.
  ServerCall<bool> serverCall = [sentId, company](QString key) {
    return company ? deleteCompanyOnServer(sentId, key) : deleteNaturalOnServer(sentId, key);
  };
  // This path may have to be queued with a temporary id in it, hence queuedId where the direct
  // call uses id. A refusal here comes before anything is removed locally.
  const QString endpoint =
      company ? QStringLiteral("/company/delete") : ApiPath(u"/clients").queuedId(sentId).orRefuse(kClientNotOnServer);
  QCoro::Task<bool> write = OfflineWrite::deleteAware(endpoint, entityType, QStringLiteral("DELETE"),
                                                      std::move(applyLocally), std::move(serverCall),
                                                      std::move(payload), tempId);
  const bool applied = co_await std::move(write);
  // Leaves before the cleanup, so a delete that was not applied keeps the saved copies.
  if (!applied) throw ApiException(QStringLiteral("فشل في حذف الموكل"), 422);
  // Copies may lie under the temporary id as well as the server's, so both are cleared from the
  // saved details, the user's details file and the clients list.
  for (const QString& each : localIds) {
    LocalKeyValueStorage::drop(recordKey(kind, each));
    LocalClientStorage::removeClientDetails(user, each);
    LocalClientsListStorage::removeClientFromList(
        kind == ClientKind::individual ? QStringLiteral("natural") : QStringLiteral("corporate"), each);
  }
  // Last, once nothing more is to be cleared under the temporary id.
  OutboxService::settleTempId(id);
}

// An unusable id, a failed request and an answer without data all give nullopt, which means
// unknown and differs from zero. An answer with only {"cases": 2} gives 2, 0 and 0.
QCoro::Task<std::optional<ClientDeletionImpact>> ClientRecordsRepository::deletionImpact(ClientKind kind,
                                                                                        QString id) const {
  const std::optional<QString> path =
      ApiPath(kind == ClientKind::company ? u"/company" : u"/clients").id(id).then(u"deletion-impact").text();
  if (!path) co_return std::nullopt;
  Json answer;
  try {
    answer = co_await ApiHelper::get(*path);
  } catch (...) {
    co_return std::nullopt;
  }
  const Json* data = json::find(answer, "data");
  if (!data || !data->is_object()) co_return std::nullopt;
  ClientDeletionImpact impact;
  impact.cases = impactCount(*data, "cases");
  impact.adminWorks = impactCount(*data, "admin_works");
  impact.officerReports = impactCount(*data, "officer_reports");
  co_return impact;
}

QCoro::Task<ClientCredentials> ClientRecordsRepository::createAccount(ClientKind kind, QString id, QString mobile) const {
  // The account is created directly and not queued, so a client that has no server id yet is
  // refused before the request.
  if (!isServerId(id)) throw ApiException(kClientNotOnServer, 422);
  CreateUserAccountModel model;
  model.clientId = id;
  model.phone = mobile;
  const ApiResponse outcome = co_await CreateUserAccountRepository::createUserAccount(model, typeLabel(kind));
  if (!outcome.success) throw ApiException(outcome.message, 422);
  // Marked before the answer is read, so the change is noted even when the credentials are
  // incomplete.
  noteChanged(kind, id);
  const Json answer = outcome.data && outcome.data->is_object() ? *outcome.data : Json::object();
  const Json* dataValue = json::find(answer, "data");
  // Binds to one of two objects that live until the end of the method; the lambda below relies on
  // that, as it captures by reference.
  const Json& source = dataValue && dataValue->is_object() ? *dataValue : answer;
  ClientCredentials credentials;
  // Some servers answer the pair at the top level instead of under `data`.
  const auto textOf = [&source, &answer](const char* key) {
    const Json* value = json::find(source, key);
    if (!value) value = json::find(answer, key);
    // A numeric password such as 1234 is returned as text; null, arrays and objects give an empty
    // string.
    return value && !value->is_null() && !value->is_structured() ? json::textForm(*value) : QString();
  };
  credentials.login = textOf("login_email");
  credentials.password = textOf("password");
  const Json* userId = json::find(source, "user_id");
  if (!userId) userId = json::find(answer, "user_id");
  // The id may come as the number 57 or the text "57"; other types leave userId at its default.
  if (userId && userId->is_number_integer()) credentials.userId = userId->get<qint64>();
  if (userId && userId->is_string()) credentials.userId = json::parseDecimal(json::textForm(*userId));
  co_return credentials;
}

}  // namespace corvel
