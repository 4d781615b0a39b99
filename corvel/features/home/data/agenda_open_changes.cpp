#include "corvel/features/home/data/agenda_open_changes.h"

#include <QHash>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QStringList>
#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "corvel/core/async/off_thread.h"
#include "corvel/core/database/account_session.h"
#include "corvel/core/database/account_worker.h"
#include "corvel/core/database/db_manager.h"
#include "corvel/core/database/sql.h"
#include "corvel/core/services/open_changes.h"
#include "corvel/core/services/outbox_service.h"
#include "corvel/core/utils/console.h"
#include "desktop_workspace/src/contracts/readers.h"

namespace corvel::agenda_open_changes {

namespace {

namespace dw = desktop_workspace;

// One kind of record the agenda lists and the office changes through the outbox.
struct AgendaKind {
  const char* entityType;  // as the outbox names it
  const char* table;       // where its local row is kept
  std::string_view listKey;
  std::string_view countKey;
  // Where the agenda's reader finds the record's day, in the order it tries them.
  std::vector<std::string_view> dateKeys;
  // What the office changes of the record and the agenda shows: the local row's values are laid
  // over the server's entry.
  std::vector<std::string_view> changed;
  // What else an entry built from the local row takes, under the reader's keys (the table's columns
  // bear the same names). Values of related records the row may hold stale are never laid over the
  // server's.
  std::vector<std::string_view> context;
};

const std::array<AgendaKind, 3>& agendaKinds() {
  static const std::array<AgendaKind, 3> kinds{{
      {"session",
       "sessions",
       "session",
       "session_count",
       {"session_date"},
       {"session_title", "session_date", "session_time", "requirements"},
       {"client", "case_id", "case_title", "case_number", "case_year", "court", "chamber", "opponent",
        "session_nature", "outcome", "decision"}},
      {"administrative_work",
       "administrative_works",
       "administrative_orders",
       "administrative_orders_count",
       {"work_date"},
       {"administrative_work_name", "work_date", "requirements", "execution_place", "is_dane"},
       {"client_name", "case_id", "case_title", "case_number", "case_year"}},
      {"court_officer_report",
       "court_officer_reports",
       "court_officer_reports",
       "court_officer_reports_count",
       {"receiving_date", "delivery_date", "session_date"},
       {"notice_type", "receiving_date", "delivery_date", "session_date", "notes", "court_department", "is_dane"},
       {"client_name", "case_id", "case_title", "case_number", "case_year", "worker_id"}},
  }};
  return kinds;
}

// A record with an open change, as the office left it.
struct OpenRecord {
  bool deleted = false;
  // The local row under the agenda's keys, "id" included; none when this device keeps no row of it.
  std::optional<Json> row;
};
// By kind (in agendaKinds() order), then by server id.
using OpenRecords = std::array<QHash<QString, OpenRecord>, 3>;

// Where the server's stored day answers list a record: the day, and the date its entry reads.
struct ServerPlace {
  QString day;
  std::optional<QDateTime> date;
};
using ServerPlaces = std::array<QHash<QString, ServerPlace>, 3>;

bool noneOpen(const OpenRecords& open) {
  return std::all_of(open.begin(), open.end(), [](const auto& records) { return records.isEmpty(); });
}

// The records of the three kinds with an open change. One the server has not numbered yet is in no
// answer of the server's, and the agenda shows none of the office's own creates either.
OpenRecords openNow() {
  OpenRecords open;
  for (std::size_t k = 0; k < agendaKinds().size(); ++k) {
    const QHash<QString, QString> changes = open_changes::openOf(QLatin1String(agendaKinds()[k].entityType));
    for (auto it = changes.constBegin(); it != changes.constEnd(); ++it) {
      if (it.key().isEmpty() || OutboxService::isGeneratedTempId(it.key())) continue;
      open[k].insert(it.key(), OpenRecord{it.value() == QLatin1String("delete"), std::nullopt});
    }
  }
  return open;
}

Json idValue(const QString& id) {
  bool number = false;
  const qint64 value = id.toLongLong(&number);
  return number ? Json(value) : Json(json::toStd(id));
}

// The local rows of the records changed but not deleted: a handful, by their unique server id.
void readRows(const QSqlDatabase& db, OpenRecords& open) {
  for (std::size_t k = 0; k < agendaKinds().size(); ++k) {
    const AgendaKind& kind = agendaKinds()[k];
    QVariantList ids;
    for (auto it = open[k].constBegin(); it != open[k].constEnd(); ++it)
      if (!it->deleted) ids << it.key();
    if (ids.isEmpty()) continue;
    QStringList columns;
    for (const auto* keys : {&kind.changed, &kind.context})
      for (std::string_view key : *keys) columns << QString::fromLatin1(key.data(), qsizetype(key.size()));
    columns.removeDuplicates();
    const QString statement = QStringLiteral("SELECT server_id, %1 FROM %2 WHERE server_id IN (%3)")
                                  .arg(columns.join(QStringLiteral(", ")), QLatin1String(kind.table),
                                       QStringList(ids.size(), QStringLiteral("?")).join(QLatin1Char(',')));
    for (const Json& stored : sql::select(db, statement, ids)) {
      const QString id = json::textForm(stored.value("server_id", Json()));
      const auto found = open[k].find(id);
      if (found == open[k].end()) continue;
      Json row = Json::object();
      row["id"] = idValue(id);
      for (auto it = stored.begin(); it != stored.end(); ++it)
        if (it.key() != "server_id" && !it.value().is_null()) row[it.key()] = it.value();
      found->row = std::move(row);
    }
  }
}

// The moment the agenda's reader gives the entry: its first date key that reads as a date.
std::optional<QDateTime> dateIn(const Json& entry, const AgendaKind& kind) {
  for (std::string_view key : kind.dateKeys)
    if (std::optional<QDateTime> date = dw::dateValue(dw::member(entry, key))) return date;
  return std::nullopt;
}

// Where the office left a changed record, when its row says: the day it is on.
std::optional<QString> officeDay(const OpenRecord& record, const AgendaKind& kind) {
  if (record.deleted || !record.row) return std::nullopt;
  const std::optional<QDateTime> date = dateIn(*record.row, kind);
  return date ? std::optional(dw::dateKey(*date)) : std::nullopt;
}

// The day of `key` ("yyyy-MM-dd") in a day answer: its entries of changed records are shown as the
// office left them, moved away or gone; the records the office moved to this day join it.
void layOverDay(Json& answer, const QString& key, const OpenRecords& open) {
  if (!answer.is_object()) return;
  const auto days = answer.find("data");
  if (days == answer.end() || !days->is_array()) return;
  for (Json& day : *days) {
    // The day the workspace reads: the one whose date is the key.
    if (!day.is_object() || dw::textValue(dw::member(day, "date")) != key) continue;
    for (std::size_t k = 0; k < agendaKinds().size(); ++k) {
      if (open[k].isEmpty()) continue;
      const AgendaKind& kind = agendaKinds()[k];
      const std::string listKey(kind.listKey);
      Json* list = day.contains(listKey) && day[listKey].is_array() ? &day[listKey] : nullptr;
      bool touched = false;
      QSet<QString> listed;
      if (list) {
        for (auto entry = list->begin(); entry != list->end();) {
          const std::optional<QString> id = entry->is_object() ? dw::textValue(dw::member(*entry, "id")) : std::nullopt;
          const auto found = id ? open[k].constFind(*id) : open[k].constEnd();
          if (found == open[k].constEnd()) {
            ++entry;
            continue;
          }
          listed.insert(*id);
          touched = true;
          if (found->deleted) {
            entry = list->erase(entry);
            continue;
          }
          if (!found->row) {  // no row here to say how the office left it
            ++entry;
            continue;
          }
          const std::optional<QDateTime> served = dateIn(*entry, kind);
          for (std::string_view column : kind.changed) {
            const Json* value = json::find(*found->row, column);
            if (value) (*entry)[std::string(column)] = *value;
          }
          // A date the office left as the server gave it keeps the entry where the server lists it,
          // whichever way the two count the day.
          const std::optional<QDateTime> left = dateIn(*entry, kind);
          const bool stays = !left || left == served || dw::dateKey(*left) == key;
          entry = stays ? std::next(entry) : list->erase(entry);
        }
      }
      for (auto it = open[k].constBegin(); it != open[k].constEnd(); ++it) {
        if (listed.contains(it.key()) || officeDay(*it, kind) != key) continue;
        if (!list) {
          day[listKey] = Json::array();
          list = &day[listKey];
        }
        list->push_back(*it->row);
        touched = true;
      }
      if (!touched) continue;
      // Counted before the count's key is added: that may move the list within the day.
      const qint64 count = list ? qint64(list->size()) : 0;
      day[std::string(kind.countKey)] = count;
    }
  }
}

// Where the stored day answers (the server's own) list the changed records; the newest copy that
// lists a record says. Read on the account's worker: the stored days may be many and long, and
// the copies of reads that have just returned are written there before this runs.
ServerPlaces storedPlaces(const QSqlDatabase& db, const OpenRecords& open) {
  ServerPlaces places;
  static const QString prefix = QStringLiteral("/events-by-date/");
  QVariantList args{prefix, QStringLiteral("/events-by-date0")};
  QStringList marks;
  for (const auto& records : open) {
    for (auto it = records.constBegin(); it != records.constEnd(); ++it) {
      // A first sieve on the printed text; the answers found are read whole below.
      args << QStringLiteral("\"id\":%1").arg(it.key()) << QStringLiteral("\"id\":\"%1\"").arg(it.key());
      marks << QStringLiteral("instr(body, ?) > 0") << QStringLiteral("instr(body, ?) > 0");
    }
  }
  if (marks.isEmpty()) return places;
  const bool anyStored =
      sql::scalar(db, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'api_response_cache'"))
          .has_value();
  if (!anyStored) return places;
  QSqlQuery rows = sql::run(db,
                            QStringLiteral("SELECT cache_key, body FROM api_response_cache WHERE cache_key >= ? AND "
                                           "cache_key < ? AND (%1) ORDER BY cached_at ASC")
                                .arg(marks.join(QStringLiteral(" OR "))),
                            args);
  while (rows.next()) {
    const QString dayKey = rows.value(0).toString().mid(prefix.size()).section(QLatin1Char('?'), 0, 0);
    const std::optional<Json> answer = json::parse(rows.value(1).toString());
    const Json* days = answer && answer->is_object() ? json::find(*answer, "data") : nullptr;
    if (!days || !days->is_array()) continue;
    for (const Json& day : *days) {
      if (!day.is_object() || dw::textValue(dw::member(day, "date")) != dayKey) continue;
      for (std::size_t k = 0; k < agendaKinds().size(); ++k) {
        const Json& list = dw::member(day, agendaKinds()[k].listKey);
        if (open[k].isEmpty() || !list.is_array()) continue;
        for (const Json& entry : list) {
          const std::optional<QString> id = entry.is_object() ? dw::textValue(dw::member(entry, "id")) : std::nullopt;
          if (id && open[k].contains(*id)) places[k].insert(*id, ServerPlace{dayKey, dateIn(entry, agendaKinds()[k])});
        }
      }
    }
  }
  return places;
}

// The month `year`-`month` of a month answer: a changed record leaves the count of the day the
// server lists it on and joins that of the day the office left it on. Where the server lists it is
// known only from a stored day answer that lists it; a record found in none keeps the server's
// counts (whether the office moved it cannot be told).
void layOverMonth(Json& answer, int year, int month, const OpenRecords& open, const ServerPlaces& places) {
  if (!answer.is_object()) return;
  const auto data = answer.find("data");
  if (data == answer.end() || !data->is_object()) return;
  const auto statistics = data->find("statistics");
  if (statistics == data->end() || !statistics->is_array()) return;
  const QString inMonth = QStringLiteral("%1-%2-").arg(year, 4, 10, QLatin1Char('0')).arg(month, 2, 10, QLatin1Char('0'));
  QHash<QString, qint64> moves;
  for (std::size_t k = 0; k < agendaKinds().size(); ++k) {
    const AgendaKind& kind = agendaKinds()[k];
    for (auto it = open[k].constBegin(); it != open[k].constEnd(); ++it) {
      const auto place = places[k].constFind(it.key());
      if (place == places[k].constEnd()) continue;
      std::optional<QString> to;
      if (!it->deleted) {
        if (!it->row) continue;
        const std::optional<QDateTime> left = dateIn(*it->row, kind);
        if (!left || left == place->date) continue;
        to = dw::dateKey(*left);
        if (*to == place->day) continue;
      }
      if (place->day.startsWith(inMonth)) --moves[place->day];
      if (to && to->startsWith(inMonth)) ++moves[*to];
    }
  }
  if (moves.isEmpty()) return;
  for (auto item = statistics->begin(); item != statistics->end();) {
    const std::optional<QString> day = item->is_object() ? dw::textValue(dw::member(*item, "date")) : std::nullopt;
    const auto move = day ? moves.find(*day) : moves.end();
    const std::optional<qint64> total = move != moves.end() ? dw::intValue(dw::member(*item, "total_count")) : std::nullopt;
    if (!total) {
      ++item;
      continue;
    }
    const qint64 now = std::max<qint64>(0, *total + *move);
    moves.erase(move);
    if (now == 0) {
      item = statistics->erase(item);
      continue;
    }
    (*item)["total_count"] = now;
    ++item;
  }
  QStringList added;
  for (auto it = moves.constBegin(); it != moves.constEnd(); ++it)
    if (it.value() > 0) added << it.key();
  added.sort();
  for (const QString& day : added) statistics->push_back(Json{{"date", json::toStd(day)}, {"total_count", moves.value(day)}});
}

struct AgendaPath {
  std::optional<QString> day;  // "yyyy-MM-dd"
  int year = 0;
  int month = 0;
};

std::optional<AgendaPath> agendaPathOf(const QString& path) {
  static const QRegularExpression day(QStringLiteral("^/events-by-date/([0-9]{4}-[0-9]{2}-[0-9]{2})$"));
  static const QRegularExpression month(QStringLiteral("^/home/([0-9]{4})/([0-9]{1,2})$"));
  if (const QRegularExpressionMatch match = day.match(path); match.hasMatch()) return AgendaPath{match.captured(1)};
  if (const QRegularExpressionMatch match = month.match(path); match.hasMatch())
    return AgendaPath{std::nullopt, match.captured(1).toInt(), match.captured(2).toInt()};
  return std::nullopt;
}

}  // namespace

QCoro::Task<Json> laidOver(QString path, QCoro::Task<Json> reading) {
  Json answer = co_await std::move(reading);
  const std::optional<AgendaPath> agenda = agendaPathOf(path);
  if (!agenda) co_return answer;
  OpenRecords open = openNow();
  if (noneOpen(open)) co_return answer;
  try {
    readRows(DbManager::ensureUserDb(), open);
  } catch (const std::exception& error) {
    consoleLine(QStringLiteral("⚠️ The agenda shows the server's answer: the changed records were not read: ") +
                QString::fromUtf8(error.what()));
    co_return answer;
  }
  if (agenda->day) {
    // A day may list many entries: looked through off the window's thread.
    QCoro::Task<Json> laying = async::onWorker(
        [answer = std::move(answer), key = *agenda->day, open = std::move(open)]() mutable {
          layOverDay(answer, key, open);
          return std::move(answer);
        });
    co_return co_await std::move(laying);
  }
  ServerPlaces places;
  try {
    const SessionTicket ticket = SessionTicket::current();
    QCoro::Task<ServerPlaces> finding =
        onAccountWorker(ticket, [open](const QSqlDatabase& db) { return storedPlaces(db, open); });
    places = co_await std::move(finding);
  } catch (const SessionEnded&) {
    throw;
  } catch (const std::exception& error) {
    consoleLine(QStringLiteral("⚠️ The month shows the server's counts: the stored days were not read: ") +
                QString::fromUtf8(error.what()));
    co_return answer;
  }
  layOverMonth(answer, agenda->year, agenda->month, open, places);
  co_return answer;
}

}  // namespace corvel::agenda_open_changes
