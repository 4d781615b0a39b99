/*
 * Fetches the server's case list and turns it into models, either unconditionally or only when the
 * answer's digest differs from one the caller holds. Both public methods wrap a private fetch in
 * withListFailures, so failures are logged and given their final kind in one place. A fetch awaits
 * the token, then the request, then the conversion of the JSON on a worker.
 */
#include "corvel/core/async/off_thread.h"
#include "corvel/features/cases/data/cases_repository.h"

#include "corvel/core/network/api_exception.h"
#include "corvel/core/services/auth_storage_service.h"
#include "corvel/core/utils/api_helper.h"
#include "corvel/core/utils/console.h"
#include "corvel/core/utils/errors.h"

namespace corvel {

namespace {
// One malformed row fails the whole list, so a caller never takes a shortened list for the full
// one. An empty array is a valid answer.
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

// The list's failures as the screens expect them: "no connection" and an expired session keep
// their own kind, so the screens can say so; anything else becomes the list's own message.
template <typename T>
QCoro::Task<T> withListFailures(QCoro::Task<T> fetching) {
  QString failure;
  try {
    // The await has to happen inside the try: returning the task unawaited would carry its
    // exceptions past both handlers.
    co_return co_await std::move(fetching);
  } catch (const ApiException& e) {
    logListFailure(e.message());
    throw;
  } catch (const std::exception& e) {
    failure = QString::fromUtf8(e.what());
  }
  logListFailure(failure);
  throw TracedError(QStringLiteral("خطأ في جلب قائمة القضايا: ") + failure);
}

// The answer goes with the job and is freed on another worker while the list travels back.
QCoro::Task<QList<CaseModel>> readOnWorker(Json answer) {
  QCoro::Task<QList<CaseModel>> reading = async::onWorker([body = std::move(answer)]() mutable {
    QList<CaseModel> cases = readCaseList(body);
    // Moved out only after readCaseList has returned, since the rows are read from `body`; this
    // move is why the lambda is mutable.
    async::freeOnWorker(std::move(body));
    return cases;
  });
  co_return co_await std::move(reading);
}

QCoro::Task<QList<CaseModel>> fetchCasesList() {
  const auto token = co_await AuthStorageService::getToken();
  Json answer = co_await ApiHelper::get(QStringLiteral("/cases"), ApiOptions().withToken(token));
  co_return co_await readOnWorker(std::move(answer));
}

QCoro::Task<CasesRepository::Fresh> fetchCasesListUnlessKnown(QByteArray known) {
  const auto token = co_await AuthStorageService::getToken();
  FreshAnswer answer =
      co_await ApiHelper::getUnlessKnown(QStringLiteral("/cases"), std::move(known), ApiOptions().withToken(token));
  CasesRepository::Fresh fresh;
  fresh.digest = std::move(answer.digest);
  // Without a value `cases` stays unset, which means "unchanged" and is not the same as a set but
  // empty list.
  if (answer.value) fresh.cases = co_await readOnWorker(std::move(*answer.value));
  co_return fresh;
}

}  // namespace

QCoro::Task<QList<CaseModel>> CasesRepository::getCasesList() { return withListFailures(fetchCasesList()); }

QCoro::Task<CasesRepository::Fresh> CasesRepository::getCasesListUnlessKnown(QByteArray known) {
  return withListFailures(fetchCasesListUnlessKnown(std::move(known)));
}

}  // namespace corvel
