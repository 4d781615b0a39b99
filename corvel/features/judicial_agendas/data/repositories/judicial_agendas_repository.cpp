/*
 * Syncs the stored agendas with the server and answers the resulting list. getJudicialAgendas
 * reads the stored rows and their newest update time, awaits the server's changes since then, and
 * hands an accepted answer to applySync, which changes the table and the in-memory list side by
 * side. Ordinary failures end in the stored rows, while an error that refusedToAccount recognises
 * is rethrown through both handlers to the caller. The class has no data members, so the table
 * alone carries results from one call to the next.
 */
#include "corvel/features/judicial_agendas/data/repositories/judicial_agendas_repository.h"

#include <algorithm>
#include <map>

#include "corvel/core/database/db_manager.h"
#include "corvel/core/database/models/mappers/judicial_mappers.h"
#include "corvel/core/database/sql.h"
#include "corvel/core/network/failure_messages.h"
#include "corvel/core/utils/api_helper.h"
#include "corvel/core/utils/console.h"

namespace corvel {

namespace {

// The SELECT statements below spell the table name out, so a rename has to reach them too.
const QString kAgendasTable = QStringLiteral("judicial_agendas");

// Works only inside a catch block: outside one, std::current_exception() holds no exception to
// describe.
QString agendaErrorText() { return describe(std::current_exception()).message; }

// Writes through the connection it is given, so a call from applySync belongs to the batch open
// there. Replace lets an agenda that is already stored be written again.
void storeAgenda(const QSqlDatabase& db, const JudicialAgendaModel& agenda) {
  sql::insert(db, kAgendasTable, JudicialAgendaMapper::toCollection(agenda).toMap(), sql::Conflict::Replace);
}

}  // namespace

QList<JudicialAgendaModel> JudicialAgendasRepository::getCachedJudicialAgendas() const {
  try {
    const auto rows = sql::select(DbManager::globalDb(), QStringLiteral("SELECT * FROM judicial_agendas"));
    QList<JudicialAgendaModel> agendas;
    agendas.reserve(qsizetype(rows.size()));
    // One row that cannot be mapped drops the whole list: the exception leaves the loop and the
    // handler answers an empty list, not the rows read so far.
    for (const Json& row : rows)
      agendas << JudicialAgendaCollectionMapper::toModel(JudicialAgendaCollection::fromMap(row));
    return agendas;
  } catch (...) {
    consoleLine(QStringLiteral("❌ JudicialAgendas: Error reading cache: ") + agendaErrorText());
    return {};
  }
}

std::optional<QString> JudicialAgendasRepository::getLatestUpdatedAt() const {
  const auto rows =
      sql::select(DbManager::globalDb(), QStringLiteral("SELECT MAX(updated_at) as latest FROM judicial_agendas"));
  // MAX without GROUP BY yields one row even for an empty table, so it is the null test below that
  // detects "nothing stored yet".
  if (rows.empty()) return std::nullopt;
  const Json* latest = json::find(rows.front(), "latest");
  if (!latest || latest->is_null()) return std::nullopt;
  return json::textForm(*latest);
}

QCoro::Task<std::optional<JudicialAgendaSyncResponse>> JudicialAgendasRepository::syncJudicialAgendas(
    std::optional<QString> since) const {
  try {
    ApiOptions options;
    // Without a time the parameter is left out altogether, not sent empty.
    if (since) options = ApiOptions().withQuery(Json{{"last_updated_at", json::toStd(*since)}});
    const Json answer = co_await ApiHelper::get(QStringLiteral("/judicial-agendas"), std::move(options));
    if (!answer.is_object()) co_return std::nullopt;
    co_return JudicialAgendaSyncResponse::fromJson(answer);
  } catch (...) {
    consoleLine(QStringLiteral("❌ JudicialAgendas: Sync request failed: ") + agendaErrorText());
    // The list refused to the account is no failure to hide behind the stored rows.
    if (refusedToAccount(std::current_exception())) throw;
  }
  co_return std::nullopt;
}

QCoro::Task<QList<JudicialAgendaModel>> JudicialAgendasRepository::getJudicialAgendas() const {
  try {
    QList<JudicialAgendaModel> stored = getCachedJudicialAgendas();
    const std::optional<QString> latest = getLatestUpdatedAt();
    consoleLine(QStringLiteral("📅 JudicialAgendas: Syncing, last update: ") + latest.value_or(QStringLiteral("never")));
    const std::optional<JudicialAgendaSyncResponse> response = co_await syncJudicialAgendas(latest);
    // An answer that does not report success writes nothing; the list read before the request is
    // returned as it was.
    if (!response || !response->success) co_return stored;
    QList<JudicialAgendaModel> result = applySync(*response, std::move(stored));
    consoleLine(QStringLiteral("📅 JudicialAgendas: Sync completed successfully"));
    co_return result;
  } catch (...) {
    consoleLine(QStringLiteral("❌ JudicialAgendas: Sync failed: ") + agendaErrorText());
    if (refusedToAccount(std::current_exception())) throw;
  }
  // Reads the table again because `stored` is local to the try block and may already have been
  // moved into applySync.
  co_return getCachedJudicialAgendas();
}

QList<JudicialAgendaModel> JudicialAgendasRepository::applySync(const JudicialAgendaSyncResponse& response,
                                                                QList<JudicialAgendaModel> stored) const {
  const QSqlDatabase db = DbManager::globalDb();
  sql::Transaction batch(db);
  // Deletions come before the merge, so an id found in both `deleted` and `data` ends up stored
  // with the incoming values. Each one is applied to the table and to `stored`, which keeps the
  // returned list in line with the table.
  for (qint64 id : response.deleted) {
    sql::remove(db, kAgendasTable, QStringLiteral("server_id = ?"), {id});
    stored.removeIf([id](const JudicialAgendaModel& agenda) { return agenda.id == id; });
  }
  QList<JudicialAgendaModel> result;
  // Without incoming rows the list keeps the order it arrived in, since sorting happens only in
  // mergeById.
  if (response.data.isEmpty()) {
    result = std::move(stored);
  } else {
    result = mergeById(stored, response.data);
    for (const auto& agenda : response.data) storeAgenda(db, agenda);
  }
  batch.commit();
  return result;
}

QCoro::Task<void> JudicialAgendasRepository::addJudicialAgenda(QString name, QString link) const {
  Json body = Json::object();
  body["name"] = json::toStd(name);
  body["link"] = json::toStd(link);
  const Json answer = co_await ApiHelper::post(QStringLiteral("/judicial-agendas/add"), std::move(body));
  // An HTML page or an empty body is no confirmation: reporting it as added would tell the user an
  // agenda exists that the server never stored.
  if (!answer.is_object()) throw JudicialAgendaFailure(QStringLiteral("استجابة غير صالحة من الخادم"));
  const Json* success = json::find(answer, "success");
  // A missing flag counts as a refusal, just like any value other than true.
  if (!success || *success != Json(true)) {
    const Json* message = json::find(answer, "message");
    throw JudicialAgendaFailure(message && !message->is_null() ? json::textForm(*message)
                                                               : QStringLiteral("Failed to add agenda"));
  }
  const Json* data = json::find(answer, "data");
  // The server has confirmed the agenda but sent no row, so the call succeeds and nothing is
  // written locally.
  if (!data || data->is_null()) co_return;
  // From here on the agenda exists on the server. A bad row or a failed write, including the
  // JsonFormatError raised just below, is therefore only logged; raising it would report an
  // accepted agenda as failed.
  try {
    if (!data->is_object()) throw JsonFormatError("the added agenda is not an object");
    storeAgenda(DbManager::globalDb(), JudicialAgendaModel::fromJson(*data));
    consoleLine(QStringLiteral("📅 JudicialAgendas: New agenda saved to cache immediately"));
  } catch (...) {
    consoleLine(QStringLiteral("❌ JudicialAgendas: Error caching new agenda: ") + agendaErrorText());
  }
}

// Example: stored 1 (2024-01-01) and 2 (undated), incoming 3 (undated) and 1 (2024-03-01) give 1
// with its new date, then 3, then 2.
QList<JudicialAgendaModel> JudicialAgendasRepository::mergeById(const QList<JudicialAgendaModel>& stored,
                                                                const QList<JudicialAgendaModel>& incoming) {
  std::map<qint64, JudicialAgendaModel> byId;
  for (const auto& agenda : stored) byId.insert_or_assign(agenda.id, agenda);
  // Must run after the stored rows, because the later assignment wins. It also makes the last of
  // several incoming entries with one id count.
  for (const auto& agenda : incoming) byId.insert_or_assign(agenda.id, agenda);
  QList<JudicialAgendaModel> merged;
  merged.reserve(qsizetype(byId.size()));
  for (auto& [id, agenda] : byId) merged << std::move(agenda);
  // The map hands the agendas over by ascending id and the sort is stable, so agendas with equal
  // update times stay in ascending id order.
  std::stable_sort(merged.begin(), merged.end(), [](const JudicialAgendaModel& a, const JudicialAgendaModel& b) {
    if (!a.updatedAt && !b.updatedAt) return a.id > b.id;
    // Exactly one of the two is dated here, and it goes first.
    if (!a.updatedAt || !b.updatedAt) return a.updatedAt.has_value();
    // Times are compared as text, which matches their order in time only while they share one
    // format.
    return QString::compare(*a.updatedAt, *b.updatedAt, Qt::CaseSensitive) > 0;
  });
  return merged;
}

}  // namespace corvel
