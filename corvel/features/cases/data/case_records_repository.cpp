#include "corvel/features/cases/data/case_records_repository.h"

#include "corvel/core/network/api_exception.h"
#include "corvel/core/services/auth_storage_service.h"
#include "corvel/core/services/local_key_value_storage.h"
#include "corvel/core/utils/api_helper.h"
#include "corvel/core/utils/console.h"

namespace corvel {

namespace {
// The flat map the records board shows: the info entries lifted to the top, the case's kind and
// its archive mark in the board's words.
Json recordOf(const Json& data) {
  Json record = data;
  if (const Json* info = json::find(data, "info"); info && info->is_object())
    for (const auto& [key, value] : info->items()) record[key] = value;
  if (const Json* c = json::find(data, "case"); c && c->is_object()) {
    const Json* type = json::find(*c, "case_type");
    record["case_category"] = type ? *type : Json();
    const Json* archive = json::find(*c, "archive");
    const bool archived =
        archive && ((archive->is_boolean() && archive->get<bool>()) || (archive->is_string() && *archive == "true"));
    record["archived"] = archived ? "1" : "0";
  }
  return record;
}
}  // namespace

QString CaseRecordsRepository::recordKey(const QString& id) {
  const auto user = AuthStorageService::getUserData();
  return QStringLiteral("case_record:") + (user ? QString::number(user->id) : QStringLiteral("anonymous")) +
         QLatin1Char(':') + id;
}

QCoro::Task<QList<CaseModel>> CaseRecordsRepository::refreshCases() {
  const QList<CaseModel> fresh = co_await server_.getCasesList();
  table_.replaceAllFromServer(fresh);
  co_return table_.getAll();
}

QCoro::Task<Json> CaseRecordsRepository::details(QString id) {
  const QString key = recordKey(id);
  Json answer;
  try {
    Json query = Json::object();
    query["id"] = json::str(id);
    const QString path = QStringLiteral("/cases/details");
    answer = co_await ApiHelper::get(path, ApiOptions().withQuery(std::move(query)));
  } catch (const ApiException& e) {
    if (e.statusCode()) throw;
    auto saved = savedDetails(id);
    if (!saved) throw;
    co_return std::move(*saved);
  }
  const Json* data = json::find(answer, "data");
  if (!data || !data->is_object()) throw ApiException(QStringLiteral("تفاصيل غير صالحة"), 422);
  Json record = recordOf(*data);
  LocalKeyValueStorage::save(key, record);
  // The edit page reads the typed copy; keeping it in step here lets a case opened online be
  // edited offline.
  try {
    details_.mergeCaseDetails(id, *data);
  } catch (const std::exception& e) {
    consoleLine(QStringLiteral("⚠️ The edit copy of case ") + id + QStringLiteral(" was not updated: ") +
                QString::fromUtf8(e.what()));
  }
  co_return record;
}

std::optional<Json> CaseRecordsRepository::savedDetails(const QString& id) {
  Json stored = LocalKeyValueStorage::get(recordKey(id));
  if (!stored.is_object()) return std::nullopt;
  return stored;
}

QCoro::Task<CaseDetails> CaseRecordsRepository::forEdit(QString id) {
  try {
    const Json result = co_await details_.fetchCaseDetails(id);
    const Json* data = json::find(result, "data");
    if (json::find(result, "success") && result.at("success") == true && data && data->is_object()) {
      CaseDetails merged = details_.mergeCaseDetails(id, *data);
      co_return merged;
    }
  } catch (const std::exception& e) {
    consoleLine(QStringLiteral("⚠️ Case ") + id + QStringLiteral(" details for edit: ") + QString::fromUtf8(e.what()));
  }
  auto cached = details_.getCachedCaseDetails(id);
  if (!cached) throw ApiException(QStringLiteral("تعذّر تحميل بيانات القضية"), 422);
  co_return std::move(*cached);
}

}  // namespace corvel
