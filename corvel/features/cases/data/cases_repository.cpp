#include "corvel/core/async/off_thread.h"
#include "corvel/features/cases/data/cases_repository.h"

#include "corvel/core/network/api_exception.h"
#include "corvel/core/services/auth_storage_service.h"
#include "corvel/core/utils/api_helper.h"
#include "corvel/core/utils/console.h"
#include "corvel/core/utils/errors.h"

namespace corvel {

namespace {
QList<CaseModel> readCaseList(const Json& answer) {
  const Json* data = json::find(answer, "data");
  if (!data || !data->is_array()) throw TracedError(QStringLiteral("صيغة البيانات المرجعة غير صحيحة"));
  QList<CaseModel> cases;
  cases.reserve(qsizetype(data->size()));
  for (const Json& row : *data) {
    if (!row.is_object()) throw JsonFormatError("a case of the list is not an object");
    cases << CaseModel::fromJson(row);
  }
  return cases;
}

void logListFailure(const QString& text) { consoleLine(QStringLiteral("❌ خطأ في جلب قائمة القضايا: ") + text); }
}  // namespace

QCoro::Task<QList<CaseModel>> CasesRepository::getCasesList() {
  QString failure;
  try {
    const auto token = co_await AuthStorageService::getToken();
    auto answer =
        std::make_shared<const Json>(co_await ApiHelper::get(QStringLiteral("/cases"), ApiOptions().withToken(token)));
    QCoro::Task<QList<CaseModel>> reading = async::onWorker([answer] { return readCaseList(*answer); });
    QList<CaseModel> cases = co_await std::move(reading);
    co_return cases;
  } catch (const ApiException& e) {
    // "No connection" and an expired session keep their own kind, so the screens can say so.
    logListFailure(e.message());
    throw;
  } catch (const std::exception& e) {
    failure = QString::fromUtf8(e.what());
  }
  logListFailure(failure);
  throw TracedError(QStringLiteral("خطأ في جلب قائمة القضايا: ") + failure);
}

QCoro::Task<CasesRepository::Fresh> CasesRepository::getCasesListUnlessKnown(QByteArray known) {
  QString failure;
  try {
    const auto token = co_await AuthStorageService::getToken();
    FreshAnswer answer =
        co_await ApiHelper::getUnlessKnown(QStringLiteral("/cases"), std::move(known), ApiOptions().withToken(token));
    Fresh fresh;
    fresh.digest = std::move(answer.digest);
    if (!answer.value) co_return fresh;
    auto body = std::make_shared<const Json>(std::move(*answer.value));
    QCoro::Task<QList<CaseModel>> reading = async::onWorker([body] { return readCaseList(*body); });
    fresh.cases = co_await std::move(reading);
    co_return fresh;
  } catch (const ApiException& e) {
    logListFailure(e.message());
    throw;
  } catch (const std::exception& e) {
    failure = QString::fromUtf8(e.what());
  }
  logListFailure(failure);
  throw TracedError(QStringLiteral("خطأ في جلب قائمة القضايا: ") + failure);
}

}  // namespace corvel
