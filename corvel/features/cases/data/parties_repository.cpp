#include "corvel/features/cases/data/parties_repository.h"

#include "corvel/core/database/db_manager.h"
#include "corvel/core/database/sql.h"
#include "corvel/core/network/api_exception.h"
#include "corvel/core/services/auth_storage_service.h"
#include "corvel/core/services/local_key_value_storage.h"
#include "corvel/core/utils/api_helper.h"
#include "corvel/core/utils/console.h"
#include "corvel/core/repositories/opponent_repository_isar.h"
#include "corvel/core/repositories/client_repository.h"

namespace corvel {

namespace {

QString userKey(const char* suffix) {
  const auto user = AuthStorageService::getUserData();
  return QStringLiteral("user_") + (user ? QString::number(user->id) : QStringLiteral("anonymous")) +
         QLatin1String(suffix);
}

qint64 readMark(const char* suffix) {
  const Json value = LocalKeyValueStorage::get(userKey(suffix));
  if (value.is_number_integer()) return value.get<qint64>();
  if (value.is_string()) return json::parseDecimal(json::toQString(value.get<std::string>())).value_or(0);
  return 0;
}

QList<Json> storedCompanies() {
  QList<Json> out;
  const Json value = LocalKeyValueStorage::get(userKey("_case_corporate_clients"));
  if (!value.is_array()) return out;
  for (const Json& item : value)
    if (item.is_object()) out << item;
  return out;
}

qint64 idOf(const Json& element) {
  const Json* id = json::find(element, "id");
  if (!id) return 0;
  return json::parseDecimal(json::textForm(*id).trimmed()).value_or(0);
}

QString textOf(const Json* value) { return value ? json::textForm(*value) : QStringLiteral("null"); }

bool isPending(const QSqlDatabase& db, const char* table, const QString& serverId) {
  if (!sql::hasColumn(db, QLatin1String(table), QStringLiteral("sync_status"))) return false;
  const auto status = sql::scalar(db,
                                  QStringLiteral("SELECT sync_status FROM ") + QLatin1String(table) +
                                      QStringLiteral(" WHERE server_id = ?"),
                                  {serverId});
  return status && status->toString() == QStringLiteral("pending");
}

const QString kFormatError = QStringLiteral("صيغة البيانات المرجعة غير صحيحة");

}  // namespace

qint64 PartiesRepository::getMaxClientId() { return readMark("_max_client_id"); }
void PartiesRepository::setMaxClientId(qint64 id) { LocalKeyValueStorage::save(userKey("_max_client_id"), id); }
qint64 PartiesRepository::getMaxCorporateId() { return readMark("_max_corporate_id"); }
void PartiesRepository::setMaxCorporateId(qint64 id) { LocalKeyValueStorage::save(userKey("_max_corporate_id"), id); }

QCoro::Task<QList<Json>> PartiesRepository::getClientsForCase() {
  try {
    qint64 clientMark = getMaxClientId();
    QList<Json> companies = storedCompanies();
    // An emptied company list asks for every company again.
    qint64 companyMark = companies.isEmpty() ? 0 : getMaxCorporateId();

    Json query = Json::object();
    query["maxClientId"] = json::str(QString::number(clientMark));
    query["maxCorporateId"] = json::str(QString::number(companyMark));
    const QString path = QStringLiteral("/add/clint_to_case/list");
    const Json answer = co_await ApiHelper::get(path, ApiOptions().withQuery(std::move(query)));

    if (!answer.is_object()) throw ApiException(kFormatError, 422);
    const Json* body = &answer;
    if (const Json* data = json::find(answer, "data"); data && data->is_object()) body = data;
    const Json* clients = json::find(*body, "clients");
    if (!clients || !clients->is_array()) throw ApiException(kFormatError, 422);

    ClientRepository table;
    const QSqlDatabase db = DbManager::ensureUserDb();
    for (const Json& element : *clients) {
      if (!element.is_object()) throw ApiException(kFormatError, 422);
      const qint64 id = idOf(element);
      const Json* type = json::find(element, "type");
      const QString kind = type && type->is_string() ? json::toQString(type->get<std::string>()) : QString();
      if (kind == QStringLiteral("فرد")) {
        const ClientModel client = ClientModel::fromJson(element);
        // A client edited offline keeps its edit until the outbox sends it.
        if (!isPending(db, "clients", client.id)) table.save(client);
        clientMark = std::max(clientMark, id);
      } else if (kind == QStringLiteral("شركة")) {
        const QString key = textOf(json::find(element, "id"));
        companies.removeIf([&](const Json& c) { return textOf(json::find(c, "id")) == key; });
        companies << element;
        companyMark = std::max(companyMark, id);
      }
    }
    Json list = Json::array();
    for (const Json& c : companies) list.push_back(c);
    LocalKeyValueStorage::save(userKey("_case_corporate_clients"), list);
    setMaxClientId(clientMark);
    setMaxCorporateId(companyMark);
  } catch (const std::exception& e) {
    consoleLine(QStringLiteral("❌ خطأ في جلب قائمة العملاء: ") + QString::fromUtf8(e.what()));
  }
  co_return getCachedClients();
}

QList<Json> PartiesRepository::getCachedClients() {
  QList<Json> out;
  ClientRepository table;
  for (const ClientModel& client : table.getAll()) {
    Json j = client.toJson();
    j["type"] = "فرد";
    out << j;
  }
  for (Json company : storedCompanies()) {
    company["type"] = "شركة";
    out << company;
  }
  return out;
}

QCoro::Task<QList<Json>> PartiesRepository::getOpponentsForCase() {
  try {
    const QString path = QStringLiteral("/opponents");
    const Json answer = co_await ApiHelper::get(path);
    const Json* list = nullptr;
    if (answer.is_object()) {
      const Json* data = json::find(answer, "data");
      list = data && !data->is_null() ? data : json::find(answer, "opponents");
    }
    if (!list || !list->is_array()) throw ApiException(kFormatError, 422);

    QList<OpponentModel> models;
    for (const Json& element : *list) {
      if (!element.is_object()) throw ApiException(kFormatError, 422);
      models << OpponentModel::fromJson(element);
    }
    // Short rows only fill gaps: a stored full record or an unsynced edit is never overwritten.
    const QSqlDatabase db = DbManager::ensureUserDb();
    {
      sql::Transaction transaction(db);
      for (const OpponentModel& m : models) {
        const auto existing = sql::select(
            db, QStringLiteral("SELECT data, sync_status FROM opponents WHERE server_id = ?"), {m.id});
        if (!existing.empty()) {
          const Json& row = existing.front();
          const Json* data = json::find(row, "data");
          const Json* status = json::find(row, "sync_status");
          if ((data && !data->is_null()) || (status && *status == "pending")) continue;
        }
        sql::insert(db, QStringLiteral("opponents"), OpponentMapper::toCollection(m).toMap(),
                    sql::Conflict::Replace);
      }
      transaction.commit();
    }
    QList<Json> out;
    for (const OpponentModel& m : models) out << m.toJson();
    co_return out;
  } catch (const std::exception& e) {
    consoleLine(QStringLiteral("❌ خطأ في جلب قائمة الخصوم: ") + QString::fromUtf8(e.what()));
  }
  co_return getCachedOpponents();
}

QList<Json> PartiesRepository::getCachedOpponents() {
  QList<Json> out;
  OpponentRepositoryIsar table;
  for (const OpponentModel& m : table.getAll()) out << m.toJson();
  return out;
}

}  // namespace corvel
