/*
 * Turns a filled client form into a create or an update that is sent to the server, or queued in
 * the outbox otherwise. A draft is first trimmed into a model; for a create, the model feeds both
 * the direct multipart post and the payload given to OfflineWrite. Callbacks then write the result
 * to the local client tables, and an update is also laid over the stored details. Attached
 * documents come after the client because they need its id: uploaded one by one once a write has
 * synced, or, for a queued create, enqueued behind it under the temporary id.
 */
#include "corvel/features/clients/data/client_write_repository.h"

#include <QFile>
#include <QFileInfo>

#include "corvel/core/database/db_manager.h"
#include "corvel/core/database/sql.h"
#include "corvel/core/network/api_exception.h"
#include "corvel/core/services/auth_storage_service.h"
#include "corvel/core/services/data_sync_service.h"
#include "corvel/core/services/local_clients_list_storage.h"
#include "corvel/core/services/local_key_value_storage.h"
#include "corvel/core/services/offline_write.h"
#include "corvel/core/services/outbox_service.h"
#include "corvel/core/utils/api_helper.h"
#include "corvel/core/utils/clock.h"
#include "corvel/core/utils/console.h"
#include "corvel/core/utils/errors.h"
#include "corvel/core/utils/path_segment.h"
#include "corvel/features/clients/data/add_document_repository.h"
#include "corvel/features/clients/data/client_records_repository.h"
#include "corvel/features/clients/data/client_write_checks.h"

namespace corvel {

namespace {

// Each create path serves the direct post, the console line and the OfflineWrite call, so a queued
// create and a sent one name the same endpoint.
const QString kIndividualPath = QStringLiteral("/createClientIndividual");
const QString kCompanyPath = QStringLiteral("/crateClientCorporate");

// A create the server took; the record is absent when its answer held none readable.
template <typename Record>
struct CreatedClient {
  // Empty does not mean refused: a refused create raises instead. With no record, onSynced leaves
  // the list alone and the documents of the create are counted as failed, since there is no id to
  // attach them to.
  std::optional<Record> record;
};

// Entries whose started() is false give no row. imagePath stays empty, and poaListJson drops that
// key before the list goes into a request.
QList<PowerOfAttorney> startedPoas(const QList<PoaEntry>& entries) {
  QList<PowerOfAttorney> poas;
  for (const PoaEntry& entry : entries) {
    if (!entry.started()) continue;
    PowerOfAttorney poa;
    poa.type = entry.type;
    poa.number = entry.number;
    poa.letter = entry.letter;
    poa.year = entry.year;
    poa.authentication = entry.authentication;
    poa.imagePath = QString();
    poa.poaAttribute = entry.poaAttribute;
    poa.customAttribute = entry.customAttribute;
    poas << poa;
  }
  return poas;
}

// Blank entries are dropped and the rest trimmed, so " 12 " and "  " give one row holding "12".
// The order is kept, which is what lets addIndividual and addCompany take the front row as the
// phone shown in the list.
template <typename Row>
QList<Row> contactRows(const QList<ContactEntry>& entries) {
  QList<Row> rows;
  for (const ContactEntry& entry : entries) {
    const QString value = entry.value.trimmed();
    if (value.isEmpty()) continue;
    Row row;
    row.type = entry.type;
    // The branch not taken is discarded at compile time, so a Row type needs just the one member
    // that its own branch sets.
    if constexpr (std::is_same_v<Row, PhoneNumber>)
      row.number = value;
    else
      row.address = value;
    rows << row;
  }
  return rows;
}

// The power-of-attorney list as the server reads it: no image path.
Json poaListJson(const QList<PowerOfAttorney>& poas) {
  Json list = Json::array();
  for (const PowerOfAttorney& poa : poas) {
    Json row = poa.toJson();
    row.erase("imagePath");
    list.push_back(row);
  }
  return list;
}

QString jsonText(const Json& value) { return json::dump(value); }

QString trimmedOr(const std::optional<QString>& text) { return text.value_or(QString()).trimmed(); }

// The file is opened when the form is built, not when the form was filled in, and its whole
// content is read into memory. The server is given the bare file name, without the local
// directory.
void addFileIfPresent(MultipartForm& form, const QString& field, const std::optional<QString>& path) {
  if (!path || path->isEmpty()) return;
  QFile file(*path);
  // The paths were checked before anything was sent: a file gone since fails the create.
  if (!file.open(QIODevice::ReadOnly))
    throw ApiException(QStringLiteral("الملف المرفق غير موجود: ") + QFileInfo(*path).fileName(), 422);
  form.setFile(field, file.readAll(), QFileInfo(*path).fileName());
}

// Every post in these functions carries the key it was handed. Making a new key here instead would
// let a repeat of the same write pass for a different one.
ApiOptions withKey(const std::optional<QString>& token, const QString& key) {
  return ApiOptions().withToken(token).withHeader(kIdempotencyKeyHeader, key.toUtf8());
}

// The model and the key are taken by value because a coroutine's reference parameters may dangle
// once it has suspended, and both are used after the token has been awaited.
QCoro::Task<CreatedClient<ClientModel>> addClientOnServer(AddClientModel model, QString key) {
  const std::optional<QString> token = co_await AuthStorageService::getToken();
  MultipartForm form;
  const Json map = model.toJson();
  for (const auto& [field, value] : map.items()) {
    // The image fields hold local paths here and are added below as file parts. The powers of
    // attorney are added separately so that poaListJson can strip their image paths; a null field
    // is not sent at all.
    if (value.is_null() || field == "nationalIdImage" || field == "nationalIdBackImage" || field == "passportImage" ||
        field == "powerOfAttorneys")
      continue;
    // A form part holds text, so a list or an object such as the phones goes out as one part of
    // JSON text, while a number or a boolean goes out in its plain text form.
    form.setField(json::toQString(field), value.is_structured() ? jsonText(value) : json::textForm(value));
  }
  if (!model.powerOfAttorneys.isEmpty())
    form.setField(QStringLiteral("powerOfAttorneys"), jsonText(poaListJson(model.powerOfAttorneys)));
  addFileIfPresent(form, QStringLiteral("nationalIdImage"), model.nationalIdImage);
  addFileIfPresent(form, QStringLiteral("nationalIdBackImage"), model.nationalIdBackImage);
  addFileIfPresent(form, QStringLiteral("passportImage"), model.passportImage);
  const Json answer = co_await ApiHelper::post(kIndividualPath, std::move(form), withKey(token, key));
  client_writes::logOutcome(kIndividualPath, answer);
  // The outcome is logged before this check, so a create that is not confirmed leaves a console
  // line too. An answer that names neither success nor failure counts as not confirmed.
  if (!client_writes::accepted(answer)) throw ApiException(QStringLiteral("فشل في حفظ بيانات الموكل"), 422);
  CreatedClient<ClientModel> created;
  const Json* data = json::find(answer, "data");
  if (data && data->is_object()) {
    // The server has already taken the create at this point. Letting a parsing error out would
    // report a saved client as failed and invite a second create, so an unreadable record just
    // leaves `record` empty.
    try {
      ClientModel client = ClientModel::fromJson(*data);
      // The id is text, so a JSON null may arrive as the word "null"; neither that nor an empty id
      // can carry documents or a list row.
      if (!client.id.isEmpty() && client.id != QStringLiteral("null")) created.record = std::move(client);
    } catch (...) {
    }
  }
  co_return created;
}

// The company form as flat text: every value is a string, and the lists are JSON text inside a
// string. addCompanyOnServer sends all of these fields, while addCompany copies a chosen part of
// them into the queued payload, so a new field has to be added to the key list there as well to
// reach the queue.
Json companyTextFields(const CorporateClientModel& model) {
  Json out = Json::object();
  const auto put = [&out](const char* key, const QString& value) { out[key] = json::toStd(value); };
  put("name", model.name);
  put("commercial_registration_number", model.nationalId);
  put("company_star", model.birthDate);
  put("company_stare", model.endDate);
  put("company_activity", model.job);
  put("company", model.company);
  put("notes", model.notes);
  put("email", model.email.value_or(QString()));
  put("tax_card_number", model.passportNumber);
  put("phones", jsonText(client_rows::rowsJson(model.phones)));
  put("addresses", jsonText(client_rows::rowsJson(model.addresses)));
  put("powerOfAttorneys", jsonText(poaListJson(model.powerOfAttorneys)));
  put("contract", model.contract.value_or(QString()));
  put("law", model.law.value_or(QString()));
  Json directors = Json::array();
  for (const QString& director : model.directors) directors.push_back(json::toStd(director));
  put("directors", jsonText(directors));
  put("unifiedNumber", model.unifiedNumber.value_or(QString()));
  put("userPhone", model.userPhone.value_or(QString()));
  put("password", model.password.value_or(QString()));
  put("createUserAccount", QStringLiteral("0"));
  return out;
}

QCoro::Task<CreatedClient<ClientCorporate>> addCompanyOnServer(CorporateClientModel model, QString key) {
  const std::optional<QString> token = co_await AuthStorageService::getToken();
  MultipartForm form;
  // Naming the object matters: items() merely refers to it, and a temporary made inside the loop
  // header could be gone before the first pass.
  const Json fields = companyTextFields(model);
  for (const auto& [field, value] : fields.items())
    form.setField(json::toQString(field), json::textForm(value));
  addFileIfPresent(form, QStringLiteral("registerImage"), model.nationalIdImage);
  addFileIfPresent(form, QStringLiteral("unifiedImage"), model.passportImage);
  addFileIfPresent(form, QStringLiteral("contractImage"), model.contractImage);
  const Json answer = co_await ApiHelper::post(kCompanyPath, std::move(form), withKey(token, key));
  client_writes::logOutcome(kCompanyPath, answer);
  if (!client_writes::accepted(answer)) throw ApiException(QStringLiteral("فشل في حفظ بيانات الشركة"), 422);
  CreatedClient<ClientCorporate> created;
  const Json* data = json::find(answer, "data");
  if (data && data->is_object()) {
    try {
      ClientCorporate company = ClientCorporate::fromJson(*data);
      // A company's id is a number, unlike the text id of an individual, so zero or less is what
      // marks a record without a usable id.
      if (company.id > 0) created.record = std::move(company);
    } catch (...) {
    }
  }
  co_return created;
}

// The documents of a create that was queued follow it in the outbox, each waiting for the
// client's server id.
void queueDocuments(const QString& tempId, const QString& clientType, const QList<DocumentEntry>& documents) {
  for (const DocumentEntry& document : documents) {
    OutboxFile file;
    file.field = QStringLiteral("document_file");
    file.path = document.path;
    ParentRef parent;
    parent.field = QStringLiteral("client_id");
    parent.parentTempId = tempId;
    OutboxService::enqueue(QStringLiteral("/add/client_doc"), QStringLiteral("client_document"),
                           AddDocumentRepository::fields(tempId, clientType, document.name.trimmed()),
                           EnqueueOptions()
                               .withFiles({file})
                               .withParentRefs({parent})
                               .withOp(QStringLiteral("update"))
                               .withMethod(QStringLiteral("POST")));
  }
}

// An image that was not chosen is skipped, but a document's path is added even when empty.
// requireFiles then refuses the save, because an empty path is no file.
QStringList chosenPaths(std::initializer_list<std::optional<QString>> images, const QList<DocumentEntry>& documents) {
  QStringList paths;
  for (const auto& image : images)
    if (image && !image->isEmpty()) paths << *image;
  for (const DocumentEntry& document : documents) paths << document.path;
  return paths;
}

// The row is taken by value because two columns are added to it. Replace lets a row that clashes
// on a unique key be overwritten instead of failing the insert.
void insertPendingRow(const char* table, Json row) {
  row["cached_at"] = json::toStd(iso::local(appClock().now()));
  row["sync_status"] = "pending";
  sql::insert(DbManager::ensureUserDb(), QLatin1String(table), row, sql::Conflict::Replace);
}

MultipartForm formOf(const Json& fields) {
  MultipartForm form;
  for (const auto& [field, value] : fields.items()) form.setField(json::toQString(field), json::textForm(value));
  return form;
}

// False means the server did not confirm the update; sendOrQueueUpdate turns it into an
// ApiException with the caller's text.
QCoro::Task<bool> postUpdate(QString path, Json body, QString key) {
  const std::optional<QString> token = co_await AuthStorageService::getToken();
  const Json answer = co_await ApiHelper::post(path, formOf(body), withKey(token, key));
  client_writes::logOutcome(path, answer);
  if (answer.is_null()) co_return false;
  co_return client_writes::accepted(answer);
}

}  // namespace

AddClientModel ClientWriteRepository::individualModel(const IndividualClientDraft& draft) {
  AddClientModel model;
  model.clientType = QStringLiteral("ClientIndividual");
  model.name = draft.name.trimmed();
  model.nationalId = draft.nationalId.trimmed();
  model.nationality = draft.nationality.trimmed();
  model.passportNumber = draft.passportNumber.trimmed();
  model.birthDate = draft.birthDate.trimmed();
  model.gender = draft.gender;
  model.job = draft.job.trimmed();
  model.company = draft.workplace.trimmed();
  model.notes = draft.notes.trimmed();
  model.powerOfAttorneys = startedPoas(draft.poas);
  model.phones = contactRows<PhoneNumber>(draft.phones);
  model.addresses = contactRows<Address>(draft.addresses);
  model.createUserAccount = false;
  model.nationalIdImage = draft.frontIdImage;
  model.nationalIdBackImage = draft.backIdImage;
  model.passportImage = draft.passportImage;
  return model;
}

// The company reuses the fields of an individual: nationalId holds the commercial registration
// number, passportNumber the tax card number, birthDate the start date, job the activity,
// nationalIdImage the register image and passportImage the unified image. companyTextFields,
// addCompany and updateCompany read them back under those meanings, so a change to one pairing has
// to be made in all of them.
CorporateClientModel ClientWriteRepository::companyModel(const CompanyClientDraft& draft) {
  CorporateClientModel model;
  model.clientType = QStringLiteral("ClientCorporate");
  model.name = draft.companyName.trimmed();
  model.nationalId = draft.commercialRegistrationNumber.trimmed();
  model.passportNumber = draft.taxCardNumber.trimmed();
  model.birthDate = draft.companyStartDate.trimmed();
  model.endDate = draft.endDate.trimmed();
  model.job = draft.activity.trimmed();
  model.company = model.name;
  model.notes = draft.notes.trimmed();
  model.powerOfAttorneys = startedPoas(draft.poas);
  model.phones = contactRows<PhoneNumber>(draft.phones);
  model.addresses = contactRows<Address>(draft.addresses);
  model.createUserAccount = false;
  model.nationalIdImage = draft.registerImage;
  model.passportImage = draft.unifiedImage;
  model.contract = draft.contract.trimmed();
  model.law = draft.law.trimmed();
  for (const QString& director : draft.directors)
    if (!director.trimmed().isEmpty()) model.directors << director.trimmed();
  model.contractImage = draft.contractImage;
  model.unifiedNumber = draft.unifiedNumber.trimmed();
  return model;
}

// Documents go up one after another and a failure does not stop the rest: if the second of three
// raises, the third is still sent and the result is 1. The client is already saved by then, so
// failures are counted, not raised.
QCoro::Task<int> ClientWriteRepository::uploadDocuments(QString clientId, QString clientType,
                                                        QList<DocumentEntry> documents) {
  int failures = 0;
  for (const DocumentEntry& document : documents) {
    try {
      QCoro::Task<Json> upload = AddDocumentRepository::addDocument(clientId, clientType, document.path, document.name.trimmed());
      co_await std::move(upload);
    } catch (...) {
      ++failures;
    }
  }
  co_return failures;
}

QCoro::Task<ClientSaveResult> ClientWriteRepository::addIndividual(IndividualClientDraft draft) const {
  // Checked before anything is sent or queued, so a missing attachment cannot leave a client saved
  // without it.
  client_writes::requireFiles(chosenPaths({draft.frontIdImage, draft.backIdImage, draft.passportImage}, draft.documents));
  const AddClientModel model = individualModel(draft);
  Json payload = model.toJson();
  // The payload is for the queued form of the create; the direct call builds its own form from the
  // model. Login fields are therefore kept out of what may be stored, and the images travel as
  // OutboxFile entries below instead of as paths in the body.
  for (const char* key : {"nationalIdImage", "nationalIdBackImage", "passportImage", "userPhone", "email", "password",
                          "confirmPassword"})
    payload.erase(key);
  payload["createUserAccount"] = false;
  QList<OutboxFile> files;
  const std::pair<const char*, std::optional<QString>> images[] = {{"nationalIdImage", model.nationalIdImage},
                                                                   {"nationalIdBackImage", model.nationalIdBackImage},
                                                                   {"passportImage", model.passportImage}};
  for (const auto& [field, path] : images) {
    if (!path || path->isEmpty()) continue;
    OutboxFile file;
    file.field = QLatin1String(field);
    file.path = *path;
    files << file;
  }
  const QString firstPhone = model.phones.isEmpty() ? QString() : model.phones.front().number;
  const QList<DocumentEntry> documents = draft.documents;
  // The lambda hands a copy of the model to the coroutine, which owns it from then on, so the
  // running call does not depend on this closure staying alive.
  ServerCall<CreatedClient<ClientModel>> serverCall = [model](QString key) { return addClientOnServer(model, key); };
  // Puts the client in the list at once under its temporary id, with no cases and marked pending,
  // and then queues its documents against the same id.
  std::function<void(const QString&)> onQueued = [model, firstPhone, documents](const QString& tempId) {
    Json row = Json::object();
    row["server_id"] = json::toStd(tempId);
    row["name"] = json::toStd(model.name);
    row["phone"] = json::toStd(firstPhone);
    row["national_id"] = json::toStd(model.nationalId);
    row["total_cases"] = 0;
    row["active_cases"] = 0;
    row["user_id"] = nullptr;
    row["can_add_case"] = 1;
    row["can_contact"] = 1;
    insertPendingRow("clients", row);
    queueDocuments(tempId, QStringLiteral("فرد"), documents);
  };
  std::function<void(const CreatedClient<ClientModel>&)> onSynced = [](const CreatedClient<ClientModel>& created) {
    if (created.record) LocalClientsListStorage::addOrUpdateClient(*created.record);
  };
  QCoro::Task<OfflineWriteResult<CreatedClient<ClientModel>>> write = OfflineWrite::run<CreatedClient<ClientModel>>(
      kIndividualPath, QStringLiteral("client"), std::move(serverCall), payload, std::move(onQueued),
      std::move(onSynced), files);
  const OfflineWriteResult<CreatedClient<ClientModel>> result = co_await std::move(write);
  ClientSaveResult saved;
  saved.synced = result.synced;
  // A queued create skips this block because onQueued has already put its documents in the outbox;
  // uploading them here too would send them twice. The result's data is read just for a synced
  // write.
  if (result.synced && !documents.isEmpty()) {
    if (result.data->record) {
      QCoro::Task<int> uploads = uploadDocuments(result.data->record->id, QStringLiteral("فرد"), documents);
      saved.failedDocuments = co_await std::move(uploads);
    } else {
      saved.failedDocuments = int(documents.size());  // no id to attach them to
    }
  }
  co_return saved;
}

QCoro::Task<ClientSaveResult> ClientWriteRepository::addCompany(CompanyClientDraft draft) const {
  client_writes::requireFiles(chosenPaths({draft.registerImage, draft.unifiedImage, draft.contractImage}, draft.documents));
  const CorporateClientModel model = companyModel(draft);
  const Json fields = companyTextFields(model);
  Json payload = Json::object();
  // `fields` is const, and its operator[] must not be asked for an absent key, so each name here
  // has to be one that companyTextFields puts. The e-mail, userPhone and password are left out of
  // the payload.
  for (const char* key : {"name", "commercial_registration_number", "company_star", "company_stare", "company_activity",
                          "company", "notes", "tax_card_number", "phones", "addresses", "powerOfAttorneys", "contract",
                          "law", "directors", "unifiedNumber", "createUserAccount"})
    payload[key] = fields[key];
  QList<OutboxFile> files;
  const std::pair<const char*, std::optional<QString>> images[] = {{"registerImage", model.nationalIdImage},
                                                                   {"unifiedImage", model.passportImage},
                                                                   {"contractImage", model.contractImage}};
  for (const auto& [field, path] : images) {
    if (!path || path->isEmpty()) continue;
    OutboxFile file;
    file.field = QLatin1String(field);
    file.path = *path;
    files << file;
  }
  const QList<DocumentEntry> documents = draft.documents;
  ServerCall<CreatedClient<ClientCorporate>> serverCall = [model](QString key) { return addCompanyOnServer(model, key); };
  // The type text given to queueDocuments must match the one given to uploadDocuments below, so
  // that a document is filed alike whether its client was queued or synced.
  std::function<void(const QString&)> onQueued = [model, documents](const QString& tempId) {
    Json row = Json::object();
    row["server_id"] = json::toStd(tempId);
    row["name"] = json::toStd(model.name);
    row["phone"] = model.phones.isEmpty() ? Json() : Json(json::toStd(model.phones.front().number));
    row["commercial_registration_number"] = json::toStd(model.nationalId);
    row["tax_card_number"] = json::toStd(model.passportNumber);
    row["company_activity"] = json::toStd(model.job);
    row["total_cases"] = 0;
    row["can_add_case"] = 1;
    row["can_contact"] = 1;
    insertPendingRow("corporate_clients", row);
    queueDocuments(tempId, QStringLiteral("شركة"), documents);
  };
  std::function<void(const CreatedClient<ClientCorporate>&)> onSynced = [](const CreatedClient<ClientCorporate>& created) {
    if (created.record) LocalClientsListStorage::addOrUpdateCorporateClient(*created.record);
  };
  QCoro::Task<OfflineWriteResult<CreatedClient<ClientCorporate>>> write =
      OfflineWrite::run<CreatedClient<ClientCorporate>>(kCompanyPath, QStringLiteral("corporate_client"),
                                                        std::move(serverCall), payload, std::move(onQueued),
                                                        std::move(onSynced), files);
  const OfflineWriteResult<CreatedClient<ClientCorporate>> result = co_await std::move(write);
  ClientSaveResult saved;
  saved.synced = result.synced;
  if (result.synced && !documents.isEmpty()) {
    if (result.data->record) {
      // The numeric id becomes text here because uploadDocuments serves both kinds of client.
      QCoro::Task<int> uploads =
          uploadDocuments(QString::number(result.data->record->id), QStringLiteral("شركة"), documents);
      saved.failedDocuments = co_await std::move(uploads);
    } else {
      saved.failedDocuments = int(documents.size());
    }
  }
  co_return saved;
}

namespace {

// The update's counterpart of contactRows, with the same trimming and dropping of blanks. With
// valueKey "number", an entry "5 " becomes an object with its type and "number":"5". No entries
// give an empty list, which is still sent, so removing the last phone reaches the server.
Json contactListJson(const QList<ContactEntry>& entries, const char* valueKey) {
  Json list = Json::array();
  for (const ContactEntry& entry : entries) {
    const QString value = entry.value.trimmed();
    if (value.isEmpty()) continue;
    list.push_back(Json{{"type", json::toStd(entry.type)}, {valueKey, json::toStd(value)}});
  }
  return list;
}

// Lays an update body over the client's stored details, which a form opened again without an
// answer reads: the identity under "info" and beside it, as the details keep it, the lists as
// lists, and the powers of attorney under "poa", the key every reader looks at first.
QCoro::Task<void> keepInStoredDetails(ClientKind kind, QString id, Json body) {
  // The body is captured by value because the change is handed over to be run by amend.
  std::function<void(Json&)> change = [body](Json& details) {
    const Json* held = json::find(details, "info");
    // `info` is worked on as a copy and put back at the end, so keys that the edit does not
    // mention keep their stored values. A missing or malformed `info` starts as an empty object.
    Json info = held && held->is_object() ? *held : Json::object();
    for (auto it = body.begin(); it != body.end(); ++it) {
      const std::string& key = it.key();
      if (key == "id") continue;
      Json value = it.value();
      if (key == "phones" || key == "addresses" || key == "directors" || key == "powerOfAttorneys") {
        // The body carries these lists as JSON text, so the text "[]" becomes a real empty list.
        // get<std::string> raises if a caller puts the list itself in the body, and text that
        // cannot be parsed is stored as an empty list.
        value = json::parse(value.get<std::string>()).value_or(Json::array());
      }
      if (key == "powerOfAttorneys") {
        // The list is moved out here, so the loop must go on to the next key: falling through
        // would store an emptied value under powerOfAttorneys.
        details["poa"] = std::move(value);
        continue;
      }
      // A company's end date is read under the server's key before the one the body sends.
      if (key == "company_stare") json::putUnder(info, {"date_end"}, value);
      // Copied first and moved second, as both places need the value.
      info[key] = value;
      details[key] = std::move(value);
    }
    details["info"] = std::move(info);
  };
  QCoro::Task<void> amending = LocalKeyValueStorage::amend(ClientRecordsRepository::recordKey(kind, id), std::move(change));
  co_await std::move(amending);
}

// The client's row in its list takes the edit's values, once the edit was sent or queued; every
// answer asked for before it leaves the client as the edit leaves it here.
void keepInList(ClientKind kind, const QString& id, const Json& values) {
  // The kind picks the entity type and the table together. `values` must use the column names of
  // that table, and the row is found by server_id, which for a client not yet synced holds the
  // temporary id.
  const bool company = kind == ClientKind::company;
  DataSyncService::noteEdited(company ? QStringLiteral("corporate_client") : QStringLiteral("client"), id);
  try {
    sql::update(DbManager::ensureUserDb(), company ? QStringLiteral("corporate_clients") : QStringLiteral("clients"),
                values, QStringLiteral("server_id = ?"), {id});
  } catch (const std::exception& error) {
    // By now the edit has been sent or queued, so a failed list update is written to the console
    // and does not make the save look failed.
    consoleLine(QStringLiteral("⚠️ The edited client was not shown in its list: ") + QString::fromUtf8(error.what()));
  }
}

// The first number of a contact list as the list's row keeps it.
std::string firstValue(const QList<ContactEntry>& entries) {
  for (const ContactEntry& entry : entries)
    if (!entry.value.trimmed().isEmpty()) return json::toStd(entry.value.trimmed());
  return {};
}

// Sends when connected, queues otherwise; a write under a temporary id waits for its create and is
// only queued. Raises ApiException 422 with `refusedText` when the server does not confirm.
QCoro::Task<bool> sendOrQueueUpdate(QString path, QString entityType, Json body, QString id, QString refusedText,
                                    QString failureText, std::function<void()> applyLocally) {
  // For an id such as "tmp_7" the server has no client to update yet. The entry is queued before
  // the list changes, so a failed enqueue leaves the list as it was, and false tells the caller
  // that nothing has synced.
  if (id.startsWith(QStringLiteral("tmp_"))) {
    OutboxService::enqueue(path, entityType, body,
                           EnqueueOptions().withOp(QStringLiteral("update")).withMethod(QStringLiteral("POST")));
    if (applyLocally) applyLocally();
    offline_write_detail::startFlush();
    co_return false;
  }
  // This lambda is itself a coroutine and reads refusedText from its closure after the await, so
  // the ServerCall has to outlive the task it returns.
  ServerCall<bool> serverCall = [path, body, refusedText](QString key) -> QCoro::Task<bool> {
    QCoro::Task<bool> post = postUpdate(path, body, key);
    const bool accepted = co_await std::move(post);
    // Raising is what keeps an unconfirmed update from being returned as a finished call, which
    // could otherwise count as synced and change the list.
    if (!accepted) throw ApiException(refusedText, 422);
    co_return true;
  };
  std::function<void()> onQueued = applyLocally;
  // The same applyLocally is used for a queued and for a synced update, so the list takes the edit
  // either way. The check matters because calling an empty std::function raises.
  std::function<void(const bool&)> onSynced = [applyLocally](const bool&) {
    if (applyLocally) applyLocally();
  };
  bool synced = false;
  try {
    QCoro::Task<OfflineWriteResult<bool>> write = OfflineWrite::update<bool>(
        path, entityType, std::move(serverCall), body, std::move(onQueued), std::move(onSynced));
    const OfflineWriteResult<bool> result = co_await std::move(write);
    synced = result.synced;
  } catch (const ApiException&) {
    throw;
  } catch (...) {
    throw ApiException(failureText + describe(std::current_exception()).message);
  }
  co_return synced;
}

}  // namespace

QCoro::Task<ClientSaveResult> ClientWriteRepository::updateIndividual(QString id, IndividualClientDraft draft) const {
  // An update sends no images, so just the documents are checked here; the image paths in the
  // draft are not looked at.
  client_writes::requireFiles(chosenPaths({}, draft.documents));
  const AddClientModel model = individualModel(draft);
  const std::string nationalId = json::toStd(model.nationalId);
  const std::string nationality = json::toStd(model.nationality);
  const std::string passport = json::toStd(model.passportNumber);
  const std::string birthDate = json::toStd(model.birthDate);
  const std::string job = json::toStd(model.job);
  const std::string workplace = json::toStd(model.company);
  const std::string notes = json::toStd(model.notes);
  // Several values go out under more than one key, for instance the passport number under three.
  // Each pair or group shares one variable so that the spellings cannot drift apart, and
  // keepInStoredDetails stores every one of them.
  Json body = Json::object();
  body["name"] = json::toStd(model.name);
  body["national_id"] = nationalId;
  body["nationalId"] = nationalId;
  body["national"] = nationality;
  body["nationality"] = nationality;
  body["passport_number"] = passport;
  body["passportNumber"] = passport;
  body["passPorNumber"] = passport;
  body["birth_date"] = birthDate;
  body["birthDate"] = birthDate;
  body["jop"] = job;
  body["job"] = job;
  body["company"] = workplace;
  body["workplace"] = workplace;
  body["notes"] = notes;
  body["note"] = notes;
  body["gender"] = json::toStd(model.gender.value_or(QString()));
  // The lists go into the body as JSON text, not as arrays, and keepInStoredDetails relies on that
  // when it parses them back.
  body["phones"] = json::toStd(jsonText(contactListJson(draft.phones, "number")));
  body["addresses"] = json::toStd(jsonText(contactListJson(draft.addresses, "address")));
  body["powerOfAttorneys"] = json::toStd(jsonText(poaListJson(model.powerOfAttorneys)));
  const QString name = model.name;
  const QString national = model.nationalId;
  // Holds column names of the clients table, not request keys, because keepInList passes it
  // straight to the SQL update.
  Json listed = Json::object();
  listed["name"] = json::toStd(name);
  listed["national_id"] = nationalId;
  listed["phone"] = firstValue(draft.phones);
  // Captures copies, since it runs from a callback while the write is under way.
  std::function<void()> applyLocally = [id, name, national, listed] {
    keepInList(ClientKind::individual, id, listed);
    DataSyncService::syncClientData(QStringLiteral("client"), id, name, national);
  };
  const QString path = ApiPath(u"/clients/update").queuedId(id).orRefuse(QStringLiteral("الموكل لم يُرفع إلى الخادم بعد"));
  QCoro::Task<bool> write = sendOrQueueUpdate(path, QStringLiteral("client"), body, id,
                                              QStringLiteral("فشل تحديث البيانات على السيرفر"),
                                              QStringLiteral("فشل في تحديث بيانات الموكل: "), std::move(applyLocally));
  ClientSaveResult saved;
  saved.synced = co_await std::move(write);
  // Reached when the update was sent or queued; a refused one has raised above, so the stored
  // details keep their former values. The write was given a copy of `body`, which is why it is
  // still whole here.
  QCoro::Task<void> keeping = keepInStoredDetails(ClientKind::individual, id, body);
  co_await std::move(keeping);
  if (saved.synced && !draft.documents.isEmpty()) {
    QCoro::Task<int> uploads = uploadDocuments(id, QStringLiteral("فرد"), draft.documents);
    saved.failedDocuments = co_await std::move(uploads);
  }
  co_return saved;
}

QCoro::Task<ClientSaveResult> ClientWriteRepository::updateCompany(QString id, CompanyClientDraft draft) const {
  client_writes::requireFiles(chosenPaths({}, draft.documents));
  const CorporateClientModel model = companyModel(draft);
  Json body = Json::object();
  // The path of a company update is fixed, so the id has to travel in the body.
  // keepInStoredDetails skips this key, leaving the stored id as it is.
  body["id"] = json::toStd(id);
  // Every key goes out, an emptied one as the empty text, so a cleared field is cleared.
  body["name"] = json::toStd(model.name);
  body["commercial_registration_number"] = json::toStd(model.nationalId);
  body["company_star"] = json::toStd(model.birthDate);
  body["company_stare"] = json::toStd(model.endDate);
  body["company_activity"] = json::toStd(model.job);
  // The company name goes out under two keys, matching companyModel, which sets `company` from the
  // name.
  body["company"] = json::toStd(model.name);
  body["notes"] = json::toStd(model.notes);
  body["tax_card_number"] = json::toStd(model.passportNumber);
  body["contract"] = json::toStd(model.contract.value_or(QString()));
  body["law"] = json::toStd(model.law.value_or(QString()));
  body["unifiedNumber"] = json::toStd(model.unifiedNumber.value_or(QString()));
  body["phones"] = json::toStd(jsonText(contactListJson(draft.phones, "number")));
  body["addresses"] = json::toStd(jsonText(contactListJson(draft.addresses, "address")));
  Json directors = Json::array();
  for (const QString& director : model.directors) directors.push_back(json::toStd(director));
  body["directors"] = json::toStd(jsonText(directors));
  body["powerOfAttorneys"] = json::toStd(jsonText(poaListJson(model.powerOfAttorneys)));
  // Columns of corporate_clients; unlike the individual's row, this one also takes the first
  // address.
  Json listed = Json::object();
  listed["name"] = json::toStd(model.name);
  listed["phone"] = firstValue(draft.phones);
  listed["commercial_registration_number"] = json::toStd(model.nationalId);
  listed["tax_card_number"] = json::toStd(model.passportNumber);
  listed["company_activity"] = json::toStd(model.job);
  listed["address"] = firstValue(draft.addresses);
  std::function<void()> applyLocally = [id, listed] { keepInList(ClientKind::company, id, listed); };
  QCoro::Task<bool> write = sendOrQueueUpdate(QStringLiteral("/company/update"), QStringLiteral("corporate_client"), body,
                                              id, QStringLiteral("فشل في تحديث بيانات الشركة"),
                                              QStringLiteral("فشل في تحديث بيانات الشركة: "), std::move(applyLocally));
  ClientSaveResult saved;
  saved.synced = co_await std::move(write);
  QCoro::Task<void> keeping = keepInStoredDetails(ClientKind::company, id, body);
  co_await std::move(keeping);
  // Uploading needs the client on the server, so it waits for a synced update; failures are
  // counted in the result and do not undo the edit.
  if (saved.synced && !draft.documents.isEmpty()) {
    QCoro::Task<int> uploads = uploadDocuments(id, QStringLiteral("شركة"), draft.documents);
    saved.failedDocuments = co_await std::move(uploads);
  }
  co_return saved;
}

}  // namespace corvel
