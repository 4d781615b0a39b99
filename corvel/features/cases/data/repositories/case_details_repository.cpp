#include "corvel/features/cases/data/repositories/case_details_repository.h"

#include "corvel/core/network/api_exception.h"
#include "corvel/core/services/auth_storage_service.h"
#include "corvel/core/services/data_sync_service.h"
#include "corvel/core/services/local_case_storage.h"
#include "corvel/core/utils/api_helper.h"
#include "corvel/core/utils/console.h"
#include "corvel/core/utils/errors.h"

namespace corvel {

namespace {
std::optional<QString> signedInUser() {
  const auto user = AuthStorageService::getUserData();
  if (!user) return std::nullopt;
  return QString::number(user->id);
}

Json failed(const QString& error) { return Json{{"success", false}, {"error", json::str(error)}}; }

template <typename Item>
QList<Json> jsonList(const QList<Item>& items) {
  QList<Json> list;
  for (const Item& item : items) list << item.toJson();
  return list;
}
}  // namespace

QCoro::Task<Json> CaseDetailsRepository::fetchCaseDetails(QString id) {
  QString error;
  try {
    const auto token = co_await AuthStorageService::getToken();
    Json query = Json::object();
    query["id"] = json::str(id);
    const QString path = QStringLiteral("/cases/details");
    const Json answer = co_await ApiHelper::get(path, ApiOptions().withQuery(std::move(query)).withToken(token));
    const Json* data = json::find(answer, "data");
    if (!data || data->is_null()) co_return failed(QStringLiteral("Invalid response format"));
    if (!data->is_object()) throw JsonFormatError("the details are not an object");
    Json result = Json{{"success", true}, {"data", *data}};
    co_return result;
  } catch (const ApiException& e) {
    const bool gone = e.statusCode() == 404 || e.message().contains(QStringLiteral("غير موجودة")) ||
                      e.message().contains(QStringLiteral("404"));
    error = gone ? QStringLiteral("تم حذف هذه القضية") : e.message();
  } catch (const std::exception& e) {
    error = QString::fromUtf8(e.what());
  }
  co_return failed(error);
}

CaseDetails CaseDetailsRepository::mergeCaseDetails(const QString& id, const Json& data) {
  Json merged = data;
  if (const auto stored = getCachedCaseDetails(id)) {
    merged = stored->toJson();
    for (const char* key : {"case", "judicial_distribution", "finance"})
      if (const Json* v = json::find(data, key); v && !v->is_null()) merged[key] = *v;
    for (const char* key : {"clients", "opponents", "sessions", "tasks", "documents", "legal_documents",
                            "expertSessions", "court_officer_reports"})
      if (const Json* v = json::find(data, key); v && v->is_array()) merged[key] = *v;
    if (const Json* v = json::find(data, "permissions"); v && v->is_object()) merged["permissions"] = *v;
  }
  CaseDetails details = CaseDetails::fromJson(merged);
  saveCaseDetailsLocally(id, details);
  return details;
}

void CaseDetailsRepository::saveCaseDetailsLocally(const QString& id, const CaseDetails& details) {
  const auto user = signedInUser();
  if (!user) return;
  LocalCaseStorage::saveCaseDetails(*user, id, details.toJson());
  DataSyncService::syncCaseSubCollections(id, jsonList(details.courtOfficerReports), jsonList(details.sessions),
                                          jsonList(details.tasks));
}

std::optional<CaseDetails> CaseDetailsRepository::getCachedCaseDetails(const QString& id) {
  const auto user = signedInUser();
  if (!user) return std::nullopt;
  const auto stored = LocalCaseStorage::getCaseDetails(*user, id);
  if (!stored || !stored->is_object()) return std::nullopt;
  try {
    return CaseDetails::fromJson(*stored);
  } catch (const std::exception& e) {
    consoleLine(QStringLiteral("❌ Error parsing cached CaseDetails for case ") + id + QStringLiteral(": ") +
                QString::fromUtf8(e.what()));
    consoleLine(currentStackTrace());
    return std::nullopt;
  }
}

void CaseDetailsRepository::clearCaseCache(const QString& id) {
  if (const auto user = signedInUser()) LocalCaseStorage::removeCaseDetails(*user, id);
}

}  // namespace corvel
