/*
 * Loads activity logs page by page and keeps a saved copy of the whole log for each user. `all()`
 * gathers the pages in order, saves them once the last is reached, and falls back to the saved
 * copy when the server gave no answer. `readPage` checks the shape of each page and converts its
 * times, so callers and the saved copy get local times.
 */
#include "corvel/features/activity_logs/data/repositories/activity_records_repository.h"

#include <QRegularExpression>
#include <algorithm>

#include "corvel/core/network/api_exception.h"
#include "corvel/core/services/auth_storage_service.h"
#include "corvel/core/services/local_key_value_storage.h"
#include "corvel/core/utils/api_helper.h"

namespace corvel {

namespace activity_records {

const QString kPath = QStringLiteral("/owner/activity-logs");
const QString kWrongShape = QStringLiteral("تنسيق قائمة غير متوافق مع الخادم");

struct PageAnswer {
  int lastPage = 1;
  QList<Json> rows;
};

// Expects the list one level down, as in {"data": {"data": [...], "last_page": 3}}, and throws on
// another shape. Elements that are not objects are dropped.
PageAnswer readPage(const Json& answer) {
  const Json* data = json::find(answer, "data");
  const Json* list = data && data->is_object() ? json::find(*data, "data") : nullptr;
  if (!list || !list->is_array()) throw ApiException(kWrongShape, 422);
  PageAnswer page;
  if (const Json* last = json::find(*data, "last_page"); last && !last->is_null()) {
    // A missing, null or unreadable value counts as one page, and so does 0. The upper bound keeps
    // the number within `int`.
    page.lastPage = int(std::clamp<qint64>(json::parseDecimal(json::textForm(*last)).value_or(1), 1, qint64(1) << 30));
  }
  for (const Json& element : *list) {
    if (element.is_object()) page.rows << ActivityRecordsRepository::localTime(element);
  }
  return page;
}

// Saved rows went through `localTime` before they were stored. Converting them again would take
// the zoneless local text as UTC and shift it twice.
QList<Json> objectsOf(const Json& value) {
  QList<Json> rows;
  if (!value.is_array()) return rows;
  for (const Json& element : value) {
    if (element.is_object()) rows << element;
  }
  return rows;
}

QCoro::Task<Json> getPage(Json query) {
  const std::optional<QString> token = co_await AuthStorageService::getToken();
  co_return co_await ApiHelper::get(kPath, ApiOptions().withQuery(std::move(query)).withToken(token));
}

// An `ApiException` without a status code means that no answer came; a refusal or a wrong shape
// carries a code and does not count.
bool noAnswer(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const ApiException& e) {
    return !e.statusCode();
  } catch (...) {
  }
  return false;
}

}  // namespace activity_records

using namespace activity_records;

QString ActivityRecordsRepository::savedKey() {
  const std::optional<UserModel> user = AuthStorageService::getUserData();
  return QStringLiteral("activity_rows:") + (user ? QString::number(user->id) : QStringLiteral("anonymous"));
}

Json ActivityRecordsRepository::localTime(const Json& row) {
  const Json* value = json::find(row, "created_at");
  if (!value) return row;
  QString text = value->is_null() ? QString() : json::textForm(*value);
  static const QRegularExpression zoned(QStringLiteral(R"((Z|[+-]\d{2}:?\d{2})$)"));
  // A time without a zone is read as UTC: "10:00:00" becomes "10:00:00Z" and shows as 13:00:00 at
  // UTC+3.
  if (!zoned.match(text).hasMatch()) text += QLatin1Char('Z');
  const std::optional<QDateTime> parsed = iso::parse(text);
  if (!parsed) return row;
  Json copy = row;
  copy["created_at"] = json::str(parsed->toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
  return copy;
}

QCoro::Task<QList<Json>> ActivityRecordsRepository::all() const {
  // Taken before the first wait, so the rows are saved under the user who started the load even if
  // the login changes meanwhile.
  const QString key = savedKey();
  std::exception_ptr failure;
  try {
    QList<Json> rows;
    for (int page = 1; page <= kMaxPages; ++page) {
      Json query = Json::object();
      query["page"] = json::str(QString::number(page));
      const Json answer = co_await getPage(std::move(query));
      PageAnswer read = readPage(answer);
      rows << read.rows;
      if (page >= read.lastPage) {
        Json list = Json::array();
        for (const Json& row : rows) list.push_back(row);
        LocalKeyValueStorage::save(key, list);
        co_return rows;
      }
    }
    // The page cap was reached before the last page: not the whole log, so it is not saved.
    co_return rows;
  } catch (...) {
    // `co_await` is not allowed inside a catch block, so the error is kept and the saved copy is
    // read after it. Without a usable copy the same error is thrown again.
    failure = std::current_exception();
  }
  if (noAnswer(failure)) {
    QCoro::Task<Json> reading = LocalKeyValueStorage::read(key);
    const Json stored = co_await std::move(reading);
    if (stored.is_array()) co_return objectsOf(stored);
  }
  std::rethrow_exception(failure);
}

// The whole log is one long text: it is decoded off this thread.
QCoro::Task<QList<Json>> ActivityRecordsRepository::saved() const {
  QCoro::Task<Json> reading = LocalKeyValueStorage::read(savedKey());
  const Json stored = co_await std::move(reading);
  co_return objectsOf(stored);
}

QCoro::Task<ActivityPage> ActivityRecordsRepository::entityPage(QString entityType, qint64 entityId, int page) const {
  Json query = Json::object();
  query["entity_type"] = json::str(entityType);
  query["entity_id"] = json::str(QString::number(entityId));
  query["page"] = json::str(QString::number(page));
  const Json answer = co_await getPage(std::move(query));
  PageAnswer read = readPage(answer);
  ActivityPage result;
  // With three pages, page 2 has more and page 3 does not.
  result.hasMore = page < read.lastPage;
  result.rows = std::move(read.rows);
  co_return result;
}

}  // namespace corvel
