/*
 * Sends one document of a client to the server as a file with text fields. The file is checked
 * first, then the session token is read, the fields are built, and the answer is logged and tested
 * for a refusal before it is returned.
 */
#include "corvel/features/clients/data/add_document_repository.h"

#include "corvel/core/network/api_exception.h"
#include "corvel/core/services/auth_storage_service.h"
#include "corvel/core/utils/api_helper.h"
#include "corvel/core/utils/console.h"
#include "corvel/core/utils/errors.h"
#include "corvel/features/clients/data/client_write_checks.h"

namespace corvel {

// Ids and types go out in both snake and camel spelling, and the name a third time as the title.
Json AddDocumentRepository::fields(const QString& clientId, const QString& clientType, const QString& name) {
  const std::string id = json::toStd(clientId);
  const std::string type = json::toStd(clientType);
  const std::string title = json::toStd(name);
  Json out = Json::object();
  out["client_id"] = id;
  out["clientId"] = id;
  out["client_type"] = type;
  out["clientType"] = type;
  out["document_name"] = title;
  out["documentName"] = title;
  out["title"] = title;
  return out;
}

QCoro::Task<Json> AddDocumentRepository::addDocument(QString clientId, QString clientType, QString path, QString name) {
  // Stands outside the try, so what it raises reaches the caller unchanged.
  client_writes::requireFiles({path});
  try {
    const std::optional<QString> token = co_await AuthStorageService::getToken();
    if (!token) throw std::runtime_error("no session token");
    Json form = fields(clientId, clientType, name);
    const Json answer = co_await ApiHelper::uploadFile(std::move(form), path, *token);
    client_writes::logOutcome(QStringLiteral("/add/client_doc"), answer);
    client_writes::requireNotRefused(answer);
    co_return answer;
  } catch (const ApiException& error) {
    // Keeps the message but not the status: a 401 or a 500 also arrives as 422.
    throw ApiException(error.message(), 422);
  } catch (...) {
    consoleLine(QStringLiteral("Clients: document upload failed: ") + describe(std::current_exception()).message);
    throw ApiException(QStringLiteral("حدث خطأ غير متوقع أثناء رفع المستند"), 422);
  }
}

}  // namespace corvel
