/*
 * Supplies the clients and opponents offered for a case: asks the server, stores the answer on the
 * account's worker and returns JSON rows, or logs a failure and returns the stored rows. Clients
 * come in steps: the request carries the highest ids seen, individuals go to the clients table,
 * and companies to a per-user key-value list. That list and the marks are saved only after the
 * table's transaction has committed. Opponents have no marks, and their rows only fill gaps in the
 * table.
 */
#include "corvel/features/cases/data/parties_repository.h"

#include <QHash>
#include <QSet>

#include "corvel/core/database/account_worker.h"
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

// Gives each user separate marks and companies: for user 7, "_max_client_id" becomes
// "user_7_max_client_id". Without user data the key starts with "user_anonymous".
QString userKey(const char* suffix) {
  const auto user = AuthStorageService::getUserData();
  return QStringLiteral("user_") + (user ? QString::number(user->id) : QStringLiteral("anonymous")) +
         QLatin1String(suffix);
}

// Takes an integer or its decimal text; anything else, a missing mark included, counts as 0.
qint64 readMark(const char* suffix) {
  const Json value = LocalKeyValueStorage::get(userKey(suffix));
  if (value.is_number_integer()) return value.get<qint64>();
  if (value.is_string()) return json::parseDecimal(json::toQString(value.get<std::string>())).value_or(0);
  return 0;
}

// The stored companies' text is long for an office's list: decoded on a worker.
QCoro::Task<QList<Json>> storedCompanies() {
  QCoro::Task<Json> reading = LocalKeyValueStorage::read(userKey("_case_corporate_clients"));
  const Json value = co_await std::move(reading);
  QList<Json> out;
  // A missing or unreadable list comes back empty, which makes getClientsForCase send company mark
  // 0.
  if (!value.is_array()) co_return out;
  for (const Json& item : value)
    if (item.is_object()) out << item;
  co_return out;
}

// An absent or unparsable id gives 0, which cannot raise a mark that is already 0 or more.
qint64 idOf(const Json& element) {
  const Json* id = json::find(element, "id");
  if (!id) return 0;
  return json::parseDecimal(json::textForm(*id).trimmed()).value_or(0);
}

// Entries without an id share the text "null", so the company merge treats them as one and the
// same id.
QString textOf(const Json* value) { return value ? json::textForm(*value) : QStringLiteral("null"); }

// The server ids of a table's rows that `condition` picks.
QSet<QString> idsWhere(const QSqlDatabase& db, const QString& table, const QString& condition) {
  // `table` and `condition` become part of the statement itself, so they must be SQL written in
  // the code, as the callers here do.
  QSet<QString> ids;
  for (const Json& row :
       sql::select(db, QStringLiteral("SELECT server_id FROM ") + table + QStringLiteral(" WHERE ") + condition))
    if (const Json* id = json::find(row, "server_id"); id && !id->is_null()) ids.insert(json::textForm(*id));
  return ids;
}

// Writes the server's rows of `table` on the worker, but none whose id is in `kept` (the insert
// itself leaves out a row removed on this device since the load began: it stays removed).
template <typename Model, typename ToRow>
void writeServerRows(const QSqlDatabase& db, const QString& table, const QList<Model>& models,
                     const QSet<QString>& kept, ToRow toRow) {
  // `kept` holds server ids in text form, to match model.id. The caller owns the transaction, so a
  // failing insert leaves none of the rows behind.
  for (const Model& model : models) {
    if (kept.contains(model.id)) continue;
    sql::insert(db, table, toRow(model).toMap(), sql::Conflict::Replace);
  }
}

// What one answer of the clients' list changes: the companies' new list and both marks.
struct ClientsAnswer {
  // Carried back from the worker because the companies and marks live in key-value storage,
  // outside the table's transaction.
  QList<Json> companies;
  qint64 clientMark = 0;
  qint64 companyMark = 0;
};

const QString kFormatError = QStringLiteral("صيغة البيانات المرجعة غير صحيحة");

}  // namespace

qint64 PartiesRepository::getMaxClientId() { return readMark("_max_client_id"); }
// Nothing here stops a mark from going down; getClientsForCase passes a value already raised from
// the mark it sent.
void PartiesRepository::setMaxClientId(qint64 id) { LocalKeyValueStorage::save(userKey("_max_client_id"), id); }
qint64 PartiesRepository::getMaxCorporateId() { return readMark("_max_corporate_id"); }
void PartiesRepository::setMaxCorporateId(qint64 id) { LocalKeyValueStorage::save(userKey("_max_corporate_id"), id); }

QCoro::Task<QList<Json>> PartiesRepository::getClientsForCase() {
  // Taken before the first co_await, so the storing job carries the session that asked and not one
  // that became current while the answer was on its way.
  const SessionTicket ticket = SessionTicket::current();
  std::optional<QList<Json>> companiesNow;
  try {
    const qint64 clientMark = getMaxClientId();
    QCoro::Task<QList<Json>> storedReading = storedCompanies();
    QList<Json> companies = co_await std::move(storedReading);
    // An emptied company list asks for every company again.
    const qint64 companyMark = companies.isEmpty() ? 0 : getMaxCorporateId();

    Json query = Json::object();
    query["maxClientId"] = json::str(QString::number(clientMark));
    query["maxCorporateId"] = json::str(QString::number(companyMark));
    const QString path = QStringLiteral("/add/clint_to_case/list");
    // Shared because `clients` below points inside this answer: the job captures both, and its
    // share keeps the pointer valid on the worker.
    auto answer = std::make_shared<const Json>(co_await ApiHelper::get(path, ApiOptions().withQuery(std::move(query))));

    if (!answer->is_object()) throw ApiException(kFormatError, 422);
    const Json* body = answer.get();
    // The lists may sit inside a "data" object or at the top level.
    if (const Json* data = json::find(*answer, "data"); data && data->is_object()) body = data;
    const Json* clients = json::find(*body, "clients");
    if (!clients || !clients->is_array()) throw ApiException(kFormatError, 422);

    // An office's clients: converted and stored on the account's worker, in one transaction, so
    // a malformed answer leaves the table and the marks as they were.
    QCoro::Task<ClientsAnswer> storing = onAccountWorker(
        ticket, [answer, clients, companies = std::move(companies), clientMark, companyMark](
            const QSqlDatabase& db) mutable {
          // The marks start from the ones sent and only rise: with 120 sent and ids 118 and 125
          // answered, the new mark is 125. For companies asked for afresh the start is 0.
          ClientsAnswer taken{{}, clientMark, companyMark};
          QList<ClientModel> people;
          QList<const Json*> answered;
          for (const Json& element : *clients) {
            if (!element.is_object()) throw ApiException(kFormatError, 422);
            const qint64 id = idOf(element);
            const Json* type = json::find(element, "type");
            const QString kind = type && type->is_string() ? json::toQString(type->get<std::string>()) : QString();
            // An element of any other kind is neither stored nor counted in a mark.
            if (kind == QStringLiteral("فرد")) {
              people << ClientModel::fromJson(element);
              taken.clientMark = std::max(taken.clientMark, id);
            } else if (kind == QStringLiteral("شركة")) {
              answered << &element;
              taken.companyMark = std::max(taken.companyMark, id);
            }
          }
          // A company answered again replaces every stored entry of its id, and the answer's last
          // entry of an id is the one kept, at the end of the list.
          QHash<QString, qsizetype> lastOf;
          // insert overwrites, so the last index of an id stays. With stored ids 1, 2 and answered
          // 2, 3, 2, the map holds 2 at index 2 and 3 at index 1; the stored 2 is dropped and the
          // result is 1, 3, 2.
          for (qsizetype i = 0; i < answered.size(); ++i) lastOf.insert(textOf(json::find(*answered[i], "id")), i);
          for (Json& company : companies)
            if (!lastOf.contains(textOf(json::find(company, "id")))) taken.companies << std::move(company);
          for (qsizetype i = 0; i < answered.size(); ++i)
            if (lastOf.value(textOf(json::find(*answered[i], "id"))) == i) taken.companies << *answered[i];
          // The answer is fully converted by now, so a malformed element has already thrown. The
          // pending ids are read inside the same transaction as the inserts, which keeps the two
          // in step.
          sql::Transaction transaction(db);
          // A client edited offline keeps its edit until the outbox sends it.
          const QString table = QStringLiteral("clients");
          // A table without the column has no pending rows to spare, and the query would fail on
          // it.
          const QSet<QString> pending = sql::hasColumn(db, table, QStringLiteral("sync_status"))
                                            ? idsWhere(db, table, QStringLiteral("sync_status = 'pending'"))
                                            : QSet<QString>();
          writeServerRows(db, table, people, pending, ClientMapper::toCollection);
          transaction.commit();
          return taken;
        });
    ClientsAnswer taken = co_await std::move(storing);
    Json list = Json::array();
    for (const Json& c : taken.companies) list.push_back(c);
    // Follows the commit: had storing failed, the old marks would ask for the same rows again. The
    // list goes before the marks, so a stop in between repeats companies and does not skip them.
    LocalKeyValueStorage::save(userKey("_case_corporate_clients"), list);
    setMaxClientId(taken.clientMark);
    setMaxCorporateId(taken.companyMark);
    companiesNow = std::move(taken.companies);
  } catch (const std::exception& e) {
    // Not rethrown: companiesNow is still unset, so the call below reads the stored companies as
    // well as the stored people.
    consoleLine(QStringLiteral("❌ خطأ في جلب قائمة العملاء: ") + QString::fromUtf8(e.what()));
  }
  QCoro::Task<QList<Json>> cached = cachedClients(std::move(companiesNow));
  co_return co_await std::move(cached);
}

QCoro::Task<QList<Json>> PartiesRepository::getCachedClients() {
  QCoro::Task<QList<Json>> cached = cachedClients(std::nullopt);
  co_return co_await std::move(cached);
}

// An unset `companies` means "read the stored ones", while a set but empty list means there are
// none. People come first in the result, then companies.
QCoro::Task<QList<Json>> PartiesRepository::cachedClients(std::optional<QList<Json>> companies) {
  QCoro::Task<QList<Json>> people = onAccountWorker(SessionTicket::current(), [](const QSqlDatabase& db) {
    sql::Transaction transaction(db, sql::Transaction::Mode::Deferred);  // only reads
    QList<Json> out;
    for (const ClientModel& client : ClientRepository().getAllFrom(db)) {
      Json j = client.toJson();
      // Sets the same word by which getClientsForCase sorts the server's elements, so both kinds
      // can be told apart in the joined list.
      j["type"] = "فرد";
      out << std::move(j);
    }
    transaction.commit();
    return out;
  });
  QList<Json> out = co_await std::move(people);
  if (!companies) {
    QCoro::Task<QList<Json>> stored = storedCompanies();
    companies = co_await std::move(stored);
  }
  for (Json& company : *companies) {
    company["type"] = "شركة";
    out << std::move(company);
  }
  co_return out;
}

QCoro::Task<QList<Json>> PartiesRepository::getOpponentsForCase() {
  const SessionTicket ticket = SessionTicket::current();
  try {
    const QString path = QStringLiteral("/opponents");
    auto answer = std::make_shared<const Json>(co_await ApiHelper::get(path));
    const Json* list = nullptr;
    if (answer->is_object()) {
      const Json* data = json::find(*answer, "data");
      // "opponents" is looked at only when "data" is missing or null; a "data" of another shape is
      // refused, as is an answer that is a bare array.
      list = data && !data->is_null() ? data : json::find(*answer, "opponents");
    }
    if (!list || !list->is_array()) throw ApiException(kFormatError, 422);

    QCoro::Task<QList<Json>> storing =
        onAccountWorker(ticket, [answer, list](const QSqlDatabase& db) {
          QList<OpponentModel> models;
          models.reserve(qsizetype(list->size()));
          for (const Json& element : *list) {
            if (!element.is_object()) throw ApiException(kFormatError, 422);
            models << OpponentModel::fromJson(element);
          }
          sql::Transaction transaction(db);
          // Short rows only fill gaps: a stored full record or an unsynced edit is never overwritten.
          const QString table = QStringLiteral("opponents");
          // Rows with full data or an unsent edit are passed as `kept`, so only new ids and
          // earlier short rows are written.
          writeServerRows(db, table, models,
                          idsWhere(db, table, QStringLiteral("data IS NOT NULL OR sync_status = 'pending'")),
                          OpponentMapper::toCollection);
          transaction.commit();
          // Returns the answer's own opponents, not the table's: one whose stored row was kept
          // still appears here as the server sent it.
          QList<Json> out;
          out.reserve(models.size());
          for (const OpponentModel& m : models) out << m.toJson();
          return out;
        });
    // Awaited inside the try, so a failure while storing also falls back to the stored opponents.
    co_return co_await std::move(storing);
  } catch (const std::exception& e) {
    consoleLine(QStringLiteral("❌ خطأ في جلب قائمة الخصوم: ") + QString::fromUtf8(e.what()));
  }
  QCoro::Task<QList<Json>> cached = getCachedOpponents();
  co_return co_await std::move(cached);
}

// Also the fallback of getOpponentsForCase, outside its try: a failure of this read reaches the
// caller.
QCoro::Task<QList<Json>> PartiesRepository::getCachedOpponents() {
  QCoro::Task<QList<Json>> reading = onAccountWorker(SessionTicket::current(), [](const QSqlDatabase& db) {
    sql::Transaction transaction(db, sql::Transaction::Mode::Deferred);  // only reads
    QList<Json> out;
    for (const OpponentModel& m : OpponentRepositoryIsar().getAllFrom(db)) out << m.toJson();
    transaction.commit();
    return out;
  });
  co_return co_await std::move(reading);
}

}  // namespace corvel
