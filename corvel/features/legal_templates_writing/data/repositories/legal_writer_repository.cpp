/*
 * Sends the legal writer's requests through ApiHelper and turns the answers into models. A method
 * typically builds a query or body, awaits the answer, unwraps its "data" with one of the helpers
 * below and hands the rows to fromJson. The helpers differ in how much they forgive, so the choice
 * of helper and its flag decides whether a missing "data" means an empty result or a failure. The
 * client list is the exception in flow: it runs two requests side by side and merges them.
 */
#include "corvel/features/legal_templates_writing/data/repositories/legal_writer_repository.h"

#include <exception>

#include "corvel/core/utils/path_segment.h"
#include "corvel/features/clients/data/clients_repository.h"

namespace corvel {

namespace {

// "data" as a list of objects: absent or null reads as empty; another kind fails. Elements that
// are not objects are skipped, or fail the reading when `strict`.
QList<Json> dataObjects(const Json& answer, bool strict) {
  QList<Json> rows;
  const Json* data = json::find(answer, "data");
  if (!data || data->is_null()) return rows;
  if (!data->is_array()) throw JsonFormatError("'data' must be a list");
  for (const Json& item : *data) {
    if (item.is_object()) rows << item;
    else if (strict) throw JsonFormatError("an element of 'data' is not an object");
  }
  return rows;
}

// "data" as an object: absent or null reads as empty when `optional`; another kind fails.
Json dataObject(const Json& answer, bool optional) {
  const Json* data = json::find(answer, "data");
  if ((!data || data->is_null()) && optional) return Json::object();
  if (!data || !data->is_object()) throw JsonFormatError("'data' must be an object");
  return *data;
}

// "data" of an answer, or the whole answer when it has none.
const Json& dataOrWhole(const Json& answer) {
  // The result refers into `answer`, so the caller must keep that alive while using it. A bare
  // array is returned as it is; a present but null "data" is returned as null, which the callers
  // then read as no list.
  const Json* data = answer.is_object() ? json::find(answer, "data") : nullptr;
  return data ? *data : answer;
}

QCoro::Task<QList<ClientModel>> fetchIndividualClients() {
  const Json answer = co_await ApiHelper::get(QStringLiteral("/clients"));
  QList<ClientModel> clients;
  const Json& list = dataOrWhole(answer);
  // An answer that holds no list gives no clients, whereas a list with a non-object element fails
  // below.
  if (!list.is_array()) co_return clients;
  for (const Json& item : list) {
    if (!item.is_object()) throw JsonFormatError("a client is not an object");
    clients << ClientModel::fromJson(item);
  }
  co_return clients;
}

// Maps companies onto the client model so both kinds fit one list. Any exception ends here, so
// getClients can await this task without guarding it.
QCoro::Task<QList<ClientModel>> fetchCorporateClients() {
  QList<ClientModel> clients;
  try {
    const QList<CorporateClientListModel> companies = co_await CorporateClientRepository::getClients();
    for (const CorporateClientListModel& company : companies) {
      ClientModel client;
      client.id = company.id;
      client.name = company.name;
      // For a company this field carries the tax card number, so it does not always hold a
      // person's number.
      client.nationalId = company.taxCardNumber;
      client.totalCases = company.totalCases;
      client.activeCases = 0;
      client.userId = company.userId;
      client.canAddCase = company.canAddCase;
      client.canContact = company.canContact;
      clients << client;
    }
  } catch (...) {
    // Drops what was already converted, so a failure halfway gives no companies instead of some of
    // them.
    clients.clear();
  }
  co_return clients;
}

}  // namespace

QCoro::Task<OfficeDataCheckModel> LegalWriterRepository::checkOfficeData() {
  const Json answer = co_await ApiHelper::get(QStringLiteral("/office_data/check"));
  // Not optional: without an object in "data" the call raises, since an empty object would pass
  // for a real check result.
  co_return OfficeDataCheckModel::fromJson(dataObject(answer, false));
}

QCoro::Task<OfficeDataModel> LegalWriterRepository::getOfficeData() {
  const Json answer = co_await ApiHelper::get(QStringLiteral("/office_data"));
  co_return OfficeDataModel::fromJson(dataObject(answer, false));
}

QCoro::Task<QList<LwCategoryModel>> LegalWriterRepository::getCategories() {
  const Json answer = co_await ApiHelper::get(QStringLiteral("/legal-writer/categories"));
  QList<LwCategoryModel> categories;
  // Non-object rows are skipped, but an object row without a numeric id fails the whole list.
  for (const Json& row : dataObjects(answer, false)) categories << LwCategoryModel::fromJson(row);
  co_return categories;
}

QCoro::Task<QList<LwDocumentModel>> LegalWriterRepository::getDocuments(qint64 categoryId) {
  Json query = Json::object();
  // Query values go as text, unlike the ids in the POST bodies below, which stay JSON numbers.
  query["category_id"] = std::to_string(categoryId);
  const Json answer = co_await ApiHelper::get(QStringLiteral("/legal-writer/documents"), ApiOptions().withQuery(query));
  QList<LwDocumentModel> documents;
  for (const Json& row : dataObjects(answer, false)) documents << LwDocumentModel::fromJson(row);
  co_return documents;
}

QCoro::Task<std::optional<LwVariantModel>> LegalWriterRepository::pickRandomVariant(qint64 documentId) {
  Json query = Json::object();
  query["document_id"] = std::to_string(documentId);
  const Json answer = co_await ApiHelper::get(QStringLiteral("/legal-writer/pick-variant"), ApiOptions().withQuery(query));
  const Json* data = json::find(answer, "data");
  std::optional<LwVariantModel> variant;
  // No object in "data" means no variant was picked and gives nullopt. An object is read in full,
  // so one lacking the variant's id still raises.
  if (data && data->is_object()) variant = LwVariantModel::fromJson(*data);
  co_return variant;
}

QCoro::Task<LwSmartFillResult> LegalWriterRepository::smartFill(qint64 variantId, std::optional<qint64> clientId,
                                                                std::optional<qint64> caseId) {
  Json body = Json::object();
  body["variant_id"] = variantId;
  // An unset id is left out of the body altogether, not sent as null.
  if (clientId) body["client_id"] = *clientId;
  if (caseId) body["case_id"] = *caseId;
  const Json answer = co_await ApiHelper::post(QStringLiteral("/legal-writer/smart-fill"), body);
  // A missing or null "data" yields a result with no values and no open variables.
  co_return LwSmartFillResult::fromJson(dataObject(answer, true));
}

QCoro::Task<QString> LegalWriterRepository::renderVariant(QString mode, qint64 variantId,
                                                          std::optional<TextValues> values,
                                                          std::optional<qint64> clientId, std::optional<qint64> caseId) {
  Json body = Json::object();
  body["variant_id"] = variantId;
  body["mode"] = json::toStd(mode);
  // Absent and empty differ on the wire: nullopt leaves "values" out, while an empty TextValues
  // sends an empty object.
  if (values) body["values"] = values->toJson();
  if (clientId) body["client_id"] = *clientId;
  if (caseId) body["case_id"] = *caseId;
  const Json answer = co_await ApiHelper::post(QStringLiteral("/legal-writer/render"), body);
  const Json data = dataObject(answer, true);
  co_return json::text(data, {"content"});
}

QCoro::Task<QList<ClientModel>> LegalWriterRepository::getClients() {
  // Both requests are under way before either is awaited.
  QCoro::Task<QList<ClientModel>> natural = fetchIndividualClients();
  QCoro::Task<QList<ClientModel>> corporate = fetchCorporateClients();
  QList<ClientModel> people;
  // C++ does not allow co_await inside a catch block, so the failure is stored here and rethrown
  // once the second task has been awaited.
  std::exception_ptr failure;
  try {
    people = co_await std::move(natural);
  } catch (...) {
    failure = std::current_exception();
  }
  // The company task is awaited even after a failure, so it never outlives this call.
  QList<ClientModel> companies = co_await std::move(corporate);
  if (failure) std::rethrow_exception(failure);
  people.append(companies);
  co_return people;
}

// The id is taken by value because a coroutine may suspend; a reference could outlive the caller's
// string.
QCoro::Task<QList<Case>> LegalWriterRepository::getClientCases(QString clientId) {
  const QString wanted = clientId.trimmed();
  QList<Case> cases;
  // Checked before the request, and also because a blank id would match a blank piece of a row's
  // owner list.
  if (wanted.isEmpty()) co_return cases;
  const Json answer = co_await ApiHelper::get(QStringLiteral("/cases"));
  const Json& list = dataOrWhole(answer);
  if (!list.is_array()) co_return cases;
  for (const Json& row : list) {
    if (!row.is_object()) continue;
    // One case can belong to several clients. "3, 12" splits into "3" and " 12", and the trimmed
    // pieces are compared whole, so a wanted "2" does not match 12.
    const QStringList owners = json::text(row, {"client_id"}).split(u',');
    bool belongs = false;
    for (const QString& owner : owners) belongs = belongs || owner.trimmed() == wanted;
    // Rows of other clients are never passed to Case::fromJson, so their contents cannot fail this
    // reading.
    if (belongs) cases << Case::fromJson(row);
  }
  co_return cases;
}

QCoro::Task<SavedLegalDocument> LegalWriterRepository::saveDocumentToCase(std::optional<qint64> caseId, QString title,
                                                                          QString content,
                                                                          std::optional<qint64> variantId,
                                                                          std::optional<qint64> clientId) {
  Json body = Json::object();
  // Without a case the key is omitted; title and content are sent in any event, even when empty.
  if (caseId) body["case_id"] = *caseId;
  body["title"] = json::toStd(title);
  body["content"] = json::toStd(content);
  if (variantId) body["variant_id"] = *variantId;
  if (clientId) body["client_id"] = *clientId;
  const Json answer = co_await ApiHelper::post(QStringLiteral("/legal-writer/documents-save"), body);
  co_return SavedLegalDocument::fromJson(dataObject(answer, true));
}

QCoro::Task<SavedLegalDocument> LegalWriterRepository::getSavedDocument(qint64 id) {
  const QString path = ApiPath(u"/legal-writer/documents").id(id).orRefuse();
  const Json answer = co_await ApiHelper::get(path);
  co_return SavedLegalDocument::fromJson(dataObject(answer, true));
}

QCoro::Task<QList<SavedLegalDocument>> LegalWriterRepository::getClientDocuments(qint64 clientId, ApiMode mode) {
  const Json answer = co_await ApiHelper::get(
      QStringLiteral("/legal-writer/client-documents?client_id=") + QString::number(clientId),
      ApiOptions().withMode(mode));
  QList<SavedLegalDocument> documents;
  // Strict, unlike the category and document lists: one element that is not an object fails the
  // reading.
  for (const Json& row : dataObjects(answer, true)) documents << SavedLegalDocument::fromJson(row);
  co_return documents;
}

QCoro::Task<void> LegalWriterRepository::deleteSavedDocument(qint64 id) {
  const QString path = ApiPath(u"/legal-writer/documents").id(id).orRefuse();
  // The answer is not read; a failure reaches the caller as an exception.
  co_await ApiHelper::del(path);
}

}  // namespace corvel
