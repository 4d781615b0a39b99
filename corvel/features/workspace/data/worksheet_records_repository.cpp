/*
 * Turns worksheet requests into cached reads and reshapes the answers into agenda types. A single
 * day and a full list both end in the DaySnapshot parser: the day's data is passed on nearly as it
 * came, while a flat list is first wrapped as if it were part of a day. Employee rows stay plain
 * JSON. The class keeps no state, so calls need no particular order, except that saved employees
 * need an earlier stored read.
 */
#include "corvel/features/workspace/data/worksheet_records_repository.h"

#include "corvel/core/network/api_exception.h"
#include "corvel/core/repositories/cached_reader.h"
#include "corvel/core/utils/errors.h"
#include "desktop_workspace/src/contracts/readers.h"

namespace corvel {

namespace dw = desktop_workspace;

namespace {

// Shared by the live and the saved read, so both ask for the same stored copy.
const QString kEmployeesPath = QStringLiteral("/employees_for_tasks");

QList<Json> objectItems(const Json& answer) {
  QList<Json> items;
  for (Json& item : dw::objects(dw::member(answer, "data"))) items.append(std::move(item));
  return items;
}

}  // namespace

QString WorksheetRecordsRepository::dayPath(const QDate& date, bool prepare) {
  return QStringLiteral("/worksheets/") + (prepare ? QStringLiteral("prepare/") : QString()) + dw::dateKey(date);
}

QCoro::Task<WorksheetDay> WorksheetRecordsRepository::day(QDate date, bool prepare, ApiMode mode) const {
  const Json answer = co_await CachedReader::read(dayPath(date, prepare), Json::object(), mode);
  const Json& data = dw::member(answer, "data");
  if (!data.is_object()) throw ApiException(QStringLiteral("تعذّر تحميل ورقة الشغل"), 422);
  Json day = Json::object();
  // The requested date goes in first and the answer's keys are copied over it: a date sent by the
  // server wins, and one it leaves out is filled in.
  day["date"] = json::toStd(dw::dateKey(date));
  for (auto it = data.begin(); it != data.end(); ++it) day[it.key()] = it.value();
  WorksheetDay result{dw::DaySnapshot::fromJson(day)};
  co_return result;
}

// The kind picks both the path and the key under which the day parser looks for such rows, so the
// two must be changed together.
QCoro::Task<std::vector<dw::AgendaEntry>> WorksheetRecordsRepository::allOf(dw::TaskKind kind, ApiMode mode) const {
  QString path;
  std::string listKey;
  if (kind == dw::TaskKind::administrative) {
    path = QStringLiteral("/administrative-orders/all");
    listKey = "administrative_orders";
  } else if (kind == dw::TaskKind::report) {
    path = QStringLiteral("/court-officer-reports/all");
    listKey = "court_officer_reports";
  } else {
    throw StateError(QStringLiteral("لا قائمة كاملة لهذا النوع"));
  }
  const Json answer = co_await CachedReader::read(path, Json::object(), mode);
  Json list = Json::array();
  for (Json& item : dw::objects(dw::member(answer, "data"))) list.push_back(std::move(item));
  Json day = Json::object();
  day[listKey] = std::move(list);
  dw::DaySnapshot snapshot = dw::DaySnapshot::fromJson(day);
  // Entries is a member, not a whole local, so without the move the vector would be copied.
  co_return std::move(snapshot.entries);
}

QCoro::Task<QList<Json>> WorksheetRecordsRepository::employees(ApiMode mode) const {
  const Json answer = co_await CachedReader::read(kEmployeesPath, Json::object(), mode);
  co_return objectItems(answer);
}

QCoro::Task<QList<Json>> WorksheetRecordsRepository::savedEmployees() const {
  const Json answer = co_await CachedReader::saved(kEmployeesPath);
  co_return objectItems(answer);
}

// Items keep the order they were given in, and an empty list is sent as an empty array rather than
// left out.
QCoro::Task<Json> WorksheetRecordsRepository::save(QDate date, QList<Json> items) const {
  Json list = Json::array();
  for (Json& item : items) list.push_back(std::move(item));
  Json body = Json::object();
  body["worksheet_date"] = json::toStd(dw::dateKey(date));
  body["items"] = std::move(list);
  co_return co_await CachedReader::send(std::move(body));
}

}  // namespace corvel
