/*
 * Keeps local forms of a case in step with the server: the rows of the case table, a flat JSON
 * record stored under the case's key, and a typed copy for the edit page. Loads ask the server
 * first and turn to what is stored when that fails in the ways each method allows. Changes sent to
 * the server are followed by a change note or by dropping the stored file, while the amend methods
 * rewrite the stored record directly. Tasks that store an answer take a session ticket before
 * their first wait, so the write is tied to the session that asked.
 */
#include "corvel/features/cases/data/case_records_repository.h"

#include <QSet>

#include "corvel/core/database/db_manager.h"
#include "corvel/core/database/sql.h"
#include "corvel/core/network/api_exception.h"
#include "corvel/core/services/data_sync_service.h"
#include "corvel/core/services/local_key_value_storage.h"
#include "corvel/core/services/outbox_service.h"
#include "corvel/core/services/record_copy_keys.h"
#include "corvel/core/utils/api_helper.h"
#include "corvel/core/utils/console.h"
#include "corvel/core/utils/errors.h"
#include "corvel/features/cases/data/parties_repository.h"
#include "corvel/core/repositories/corporate_client_repository_isar.h"

namespace corvel {

namespace {
// The flat map the records board shows: the info entries lifted to the top, the case's kind and
// its archive mark in the board's words.
Json recordOf(const Json& data) {
  // Later writes win: an info entry replaces a top-level field of the same name. For example,
  // title "A" with info title "B" and a case whose archive is "true" gives title "B", a null
  // case_category and archived "1". The nested info and case objects stay in the record, and
  // without a case object neither board field is set here.
  Json record = data;
  if (const Json* info = json::find(data, "info"); info && info->is_object())
    for (const auto& [key, value] : info->items()) record[key] = value;
  if (const Json* c = json::find(data, "case"); c && c->is_object()) {
    const Json* type = json::find(*c, "case_type");
    record["case_category"] = type ? *type : Json();
    const Json* archive = json::find(*c, "archive");
    // Only the boolean true or the text "true" counts as archived; a missing value, null, a number
    // or other text gives "0".
    const bool archived =
        archive && ((archive->is_boolean() && archive->get<bool>()) || (archive->is_string() && *archive == "true"));
    record["archived"] = archived ? "1" : "0";
  }
  return record;
}
}  // namespace

QString CaseRecordsRepository::recordKey(const QString& id) { return copy_keys::caseFile(id); }

QCoro::Task<QList<CaseModel>> CaseRecordsRepository::refreshCases(StillWanted stillWanted) {
  QCoro::Task<MarkedRows<CaseModel>> refreshing = refreshMarkedCases(std::move(stillWanted));
  MarkedRows<CaseModel> refreshed = co_await std::move(refreshing);
  // An unchanged result carries no rows, so they are read from the table here.
  if (refreshed.unchanged) co_return co_await table_.getAllOnWorker();
  co_return std::move(refreshed.rows);
}

// The table's mark stands for the server answer it was stored from. It is sent along so the server
// side can reply "same as known" without a list; otherwise the new list replaces the table
// together with its new mark.
QCoro::Task<MarkedRows<CaseModel>> CaseRecordsRepository::refreshMarkedCases(StillWanted stillWanted) {
  // Taken before the first wait, so the later store belongs to the session that began the refresh,
  // even if the account changes in between.
  const SessionTicket ticket = SessionTicket::current();
  QCoro::Task<QByteArray> markReading = table_.markOnWorker();
  const QByteArray known = co_await std::move(markReading);
  QCoro::Task<CasesRepository::Fresh> fetching = server_.getCasesListUnlessKnown(known);
  CasesRepository::Fresh fresh = co_await std::move(fetching);
  if (!fresh.cases) {
    // The answer the table was stored from: it still holds it unless written since.
    QCoro::Task<QByteArray> checking = table_.markOnWorker();
    const QByteArray mark = co_await std::move(checking);
    // The table may have been written while the request ran. If the mark was A when asked and is
    // still A, the rows stand. If it is now B, "unchanged" no longer describes the table, and the
    // list has to be fetched again.
    if (mark == known) {
      MarkedRows<CaseModel> unchanged;
      unchanged.mark = mark;
      unchanged.unchanged = true;
      co_return unchanged;
    }
    // An empty mark claims no known answer, because the store below needs an actual list to take
    // over.
    QCoro::Task<CasesRepository::Fresh> refetching = server_.getCasesListUnlessKnown(QByteArray());
    fresh = co_await std::move(refetching);
  }
  // Checked right before the hand-over: the worker's order puts a newer load's write after this one.
  if (stillWanted()) {
    QCoro::Task<MarkedRows<CaseModel>> storing =
        table_.replaceAllFromServerMarkedOnWorker(ticket, std::move(*fresh.cases), std::move(fresh.digest));
    co_return co_await std::move(storing);
  }
  // The load is no longer wanted, so the fetched list is discarded and the caller gets what the
  // table holds now, with its mark.
  co_return co_await table_.getAllMarkedOnWorker();
}

QCoro::Task<QList<CaseModel>> CaseRecordsRepository::readLocalCases() { co_return co_await table_.getAllOnWorker(); }

// Fetches the case, stores it both as the flat record and as the edit copy, and returns the flat
// record. If the request fails without an HTTP status, the last saved record is returned instead.
QCoro::Task<Json> CaseRecordsRepository::details(QString id) {
  const SessionTicket ticket = SessionTicket::current();
  const QString key = recordKey(id);
  Json answer;
  try {
    Json query = Json::object();
    query["id"] = json::str(id);
    const QString path = QStringLiteral("/cases/details");
    answer = co_await ApiHelper::get(path, ApiOptions().withQuery(std::move(query)));
  } catch (const ApiException& e) {
    // Gone from the server (a colleague deleted it): its stored file and edit copy go with it,
    // unless the office's own change of it is still open.
    if (e.statusCode() == 404) {
      // The ticket limits the drop to the session that asked. The edit copy has a condition of its
      // own, because it may still serve an open change made in this office.
      LocalKeyValueStorage::dropRead(ticket, key);
      if (!ticket.removedSince(QStringLiteral("case_details")).covers(QStringLiteral("case_id"), id))
        details_.clearCaseCache(id);
    }
    // Any status means the server did answer, so the error goes to the caller even when a saved
    // record exists. Only a failure without a status, such as a lost connection, reaches the
    // fallback below.
    if (e.statusCode()) throw;
    auto saved = savedDetails(id);
    if (!saved) throw;
    co_return std::move(*saved);
  }
  const Json* data = json::find(answer, "data");
  // Raised before anything is stored, so a malformed answer cannot overwrite the saved record. It
  // lies outside the try above and therefore does not fall back to that record either.
  if (!data || !data->is_object()) throw ApiException(QStringLiteral("تفاصيل غير صالحة"), 422);
  // An edit of one of its records kept meanwhile, or one the server has not answered yet, is newer
  // than this answer: the file that holds it is what the page shows.
  Json record = LocalKeyValueStorage::storeRead(ticket, key, recordOf(*data));
  // The edit page reads the typed copy; keeping it in step here lets a case opened online be
  // edited offline. It is stored before the record is shown, on the account's worker.
  try {
    QCoro::Task<CaseDetails> storing = details_.storeCaseDetails(ticket, id, *data);
    co_await std::move(storing);
  } catch (const SessionEnded&) {
    // Caught ahead of the general handler, which would only log it: an ended session must stop the
    // load, while any other storing failure costs just the offline edit copy.
    throw;
  } catch (const std::exception& e) {
    consoleLine(QStringLiteral("⚠️ The edit copy of case ") + id + QStringLiteral(" was not updated: ") +
                QString::fromUtf8(e.what()));
  }
  co_return record;
}

std::optional<QString> CaseRecordsRepository::caseOfItem(const QString& table, const QString& itemId) {
  // A table name cannot be bound as an SQL parameter, so it goes into the statement text and must
  // be one of the program's own table names; the id is bound. No row, a null and an empty case id
  // all come back as nullopt.
  const std::optional<QVariant> caseId = sql::scalar(
      DbManager::ensureUserDb(), QStringLiteral("SELECT case_id FROM %1 WHERE server_id = ?").arg(table), {itemId});
  if (!caseId || caseId->isNull() || caseId->toString().isEmpty()) return std::nullopt;
  return caseId->toString();
}

// Called once a change has succeeded. It tells the sync service by type and id, and the local
// storage by record key, so both know the case differs from what they last saw. An empty id is
// ignored.
void CaseRecordsRepository::noteChanged(const QString& caseId) {
  if (caseId.isEmpty()) return;
  DataSyncService::noteEdited(QStringLiteral("case"), caseId);
  LocalKeyValueStorage::noteReplaced(recordKey(caseId));
}

void CaseRecordsRepository::noteItemChanged(const QString& table, const QString& itemId) {
  std::optional<QString> caseId;
  try {
    caseId = caseOfItem(table, itemId);
  } catch (const std::exception& error) {
    // Logged and not rethrown, so a failed lookup does not make the caller's own change look
    // failed; the case simply gets no note.
    consoleLine(QStringLiteral("⚠️ The case of a changed record was not found: ") + QString::fromUtf8(error.what()));
  }
  if (caseId) noteChanged(*caseId);
}

namespace {
// Ids are compared as text, so the number 15 matches "15". An item with a missing or null id
// matches nothing.
bool isItem(const Json& item, const QString& itemId) {
  const Json* id = json::find(item, "id");
  return id && !id->is_null() && json::textForm(*id) == itemId;
}
}  // namespace

// Applies `change` to the items with this id in one section of the stored case record. The
// arguments are taken by value because the coroutine can outlive the caller's own variables.
QCoro::Task<void> CaseRecordsRepository::amendFileItem(QString table, std::string section, QString itemId,
                                                       std::function<void(Json&)> change) {
  const std::optional<QString> caseId = caseOfItem(table, itemId);
  // The owning case is found through the item's table row; without it there is no record key to
  // amend.
  if (!caseId) co_return;
  // The lambda owns its captures, so it does not depend on this coroutine's parameters. A record
  // without the section, or with something other than an array there, is left as it is.
  std::function<void(Json&)> inItem = [section = std::move(section), itemId, change = std::move(change)](Json& record) {
    const auto items = record.find(section);
    if (items == record.end() || !items->is_array()) return;
    for (Json& item : *items)
      if (isItem(item, itemId)) change(item);
  };
  QCoro::Task<void> amending = LocalKeyValueStorage::amend(recordKey(*caseId), std::move(inItem));
  co_await std::move(amending);
}

// Takes the case id from the caller instead of looking it up, so it also works when the item's row
// is already gone from its table.
QCoro::Task<void> CaseRecordsRepository::dropFileItem(QString caseId, std::string section, QString itemId) {
  std::function<void(Json&)> without = [section = std::move(section), itemId](Json& record) {
    const auto items = record.find(section);
    if (items == record.end() || !items->is_array()) return;
    // The survivors are moved into a new array in their old order, which avoids erasing while
    // iterating. Items 4, 9 and 9 without "9" leave just 4.
    Json kept = Json::array();
    for (Json& item : *items)
      if (!isItem(item, itemId)) kept.push_back(std::move(item));
    *items = std::move(kept);
  };
  QCoro::Task<void> amending = LocalKeyValueStorage::amend(recordKey(caseId), std::move(without));
  co_await std::move(amending);
}

// Carries an edit's request body into the stored record, translating the request's field names
// into those the stored case uses.
QCoro::Task<void> CaseRecordsRepository::keepCaseEdit(QString caseId, Json body) {
  std::function<void(Json&)> change = [body](Json& record) {
    // Indexing creates the entry when it is absent; anything that is not an object is replaced by
    // an empty one, so the fields below have somewhere to go.
    Json& held = record["case"];
    if (!held.is_object()) held = Json::object();
    // A missing or null field keeps the held value, so a partial body changes only what it names:
    // title "X" with null notes updates the title and leaves the notes alone. An empty string is
    // not null and does overwrite.
    const auto take = [&held](const Json& from, std::string_view key, std::initializer_list<std::string_view> under) {
      const Json* sent = json::find(from, key);
      if (sent && !sent->is_null()) json::putUnder(held, under, *sent);
    };
    take(body, "title", {"title", "case_title"});
    take(body, "subject", {"subject"});
    take(body, "date", {"degree_date"});
    // The names cross here: the request's case_type is held as court_type and its case_level as
    // court_degree_type.
    take(body, "case_type", {"court_type"});
    take(body, "case_level", {"court_degree_type"});
    take(body, "details", {"details"});
    take(body, "notes", {"notes"});
    take(body, "lawyer", {"lawyer"});
    take(body, "first_court_name", {"court_name", "court"});
    take(body, "first_court_number", {"court_number", "champer"});
    // Of the degrees sent, only "first" is carried over, since the stored case holds a single set
    // of number and year fields.
    const Json* degrees = json::find(body, "court_degrees");
    if (const Json* first = degrees ? json::find(*degrees, "first") : nullptr) {
      // The server keeps a degree's case number under "date".
      take(*first, "date", {"date", "case_namber"});
      take(*first, "year", {"year"});
    }
  };
  QCoro::Task<void> amending = LocalKeyValueStorage::amend(recordKey(caseId), std::move(change));
  co_await std::move(amending);
}

std::optional<Json> CaseRecordsRepository::savedDetails(const QString& id) {
  Json stored = LocalKeyValueStorage::get(recordKey(id));
  // Anything but an object counts as nothing saved, so callers can treat the returned value as a
  // record without testing it again.
  if (!stored.is_object()) return std::nullopt;
  return stored;
}

// Tries the server first and returns the copy as merged by the store. When the store refuses, the
// bare answer is returned; when the request or its answer fails, the cached copy is used; with no
// cached copy, it throws.
QCoro::Task<CaseDetails> CaseRecordsRepository::forEdit(QString id) {
  const auto failed = [&id](const std::exception& e) {
    consoleLine(QStringLiteral("⚠️ Case ") + id + QStringLiteral(" details for edit: ") + QString::fromUtf8(e.what()));
  };
  const SessionTicket ticket = SessionTicket::current();
  try {
    const Json result = co_await details_.fetchCaseDetails(id);
    const Json* data = json::find(result, "data");
    // An answer without success true, or without an object under data, skips this block and goes
    // on to the cached copy with no log line.
    if (json::find(result, "success") && result.at("success") == true && data && data->is_object()) {
      bool refused = false;
      try {
        QCoro::Task<CaseDetails> storing = details_.storeCaseDetails(ticket, id, *data);
        CaseDetails merged = co_await std::move(storing);
        co_return merged;
      } catch (const SessionEnded&) {
        throw;
      } catch (const StateError& e) {
        // The account closed under the store: the answer is still what the page asked for.
        failed(e);
        refused = true;
      }
      // Built from the server's answer alone, so it lacks whatever the store would have merged in.
      if (refused) co_return CaseDetails::fromJson(*data);
    }
  } catch (const SessionEnded&) {
    throw;
  } catch (const std::exception& e) {
    failed(e);
  }
  // This read stands after the handlers because C++ does not allow co_await inside a catch block.
  QCoro::Task<std::optional<CaseDetails>> reading = details_.readCachedCaseDetails(id);
  std::optional<CaseDetails> cached = co_await std::move(reading);
  if (!cached) throw ApiException(QStringLiteral("تعذّر تحميل بيانات القضية"), 422);
  co_return std::move(*cached);
}

}  // namespace corvel

#include "corvel/features/cases/data/models/case_degree_model.h"

namespace corvel {

namespace {
QString errorOf(const Json& result) {
  const Json* error = json::find(result, "error");
  // A missing error and a null one both become an empty string, which lets callers choose their
  // own message.
  return error && !error->is_null() ? json::textForm(*error) : QString();
}

// Only the boolean true is success; the text "true" or the number 1 is not. The find comes first
// because at() throws on a missing key.
bool succeeded(const Json& result) { return json::find(result, "success") && result.at("success") == true; }

// Reactivation and party requests carry the case id as a number: a temporary id cannot go.
qint64 numericCaseId(const QString& id) {
  // The callers convert the id before sending anything, so a refused id leaves the server and the
  // stored record untouched.
  const auto n = json::parseDecimal(id);
  if (!n) throw std::invalid_argument("FormatException: Invalid radix-10 number: " + id.toStdString());
  return *n;
}

QList<Json> documentRows(const Json& record) {
  const Json* list = json::find(record, "documents");
  // "document" is consulted only when "documents" is missing or null. An empty "documents" array
  // is a valid answer and yields no rows.
  if (!list || list->is_null()) list = json::find(record, "document");
  QList<Json> rows;
  if (list && list->is_array())
    for (const Json& each : *list)
      if (each.is_object()) rows << each;
  return rows;
}
}  // namespace

QCoro::Task<void> CaseRecordsRepository::remove(QString id, CaseDeleteScope scope) {
  const Json result = co_await details_.deleteCase(id, scope);
  const QString error = errorOf(result);
  // "not found" counts as deleted: the case is already gone from the server, so the local files
  // still have to go.
  if (succeeded(result) || error.contains(QStringLiteral("not found"))) {
    // The case file goes with the case, and with every degree the server deleted along.
    QStringList gone{id};
    // A case created offline may have its file under the temporary id or under the server id it
    // was later given, so both keys are dropped.
    if (const auto resolved = OutboxService::isTempId(id) ? OutboxService::resolve(id) : std::nullopt) gone << *resolved;
    const Json* data = json::find(result, "data");
    const Json* deleted = data && data->is_object() ? json::find(*data, "deleted_ids") : nullptr;
    // With id 12 and deleted_ids of 12 and 13, the list becomes 12, 12, 13; the repeated 12 just
    // names the same key again.
    if (deleted && deleted->is_array())
      for (const Json& each : *deleted) gone << json::textForm(each);
    for (const QString& each : gone) LocalKeyValueStorage::drop(recordKey(each));
    co_return;
  }
  throw ApiException(error.isEmpty() ? QStringLiteral("فشل في حذف القضية") : error, 422);
}

QCoro::Task<void> CaseRecordsRepository::reactivate(QString id) {
  const qint64 caseId = numericCaseId(id);
  const Json result = co_await details_.reactivateCase(caseId);
  if (!succeeded(result)) throw ApiException(QStringLiteral("تعذّر إعادة تنشيط القضية"), 422);
  // Noted only after the server agreed, and with the original text id, since the record key is
  // built from text.
  noteChanged(id);
}

QCoro::Task<std::optional<QList<CaseDegreeModel>>> CaseRecordsRepository::degrees(QString id) {
  return details_.fetchCaseDegrees(std::move(id));
}

QCoro::Task<void> CaseRecordsRepository::addParty(QString caseId, std::optional<Json> client,
                                                   std::optional<Json> opponent) {
  // Taken before the request, so the cache drop at the end applies to the session that added the
  // party.
  const SessionTicket ticket = SessionTicket::current();
  const qint64 numericId = numericCaseId(caseId);
  // The request takes a list for each side, so a single party is wrapped in one and an absent side
  // goes as an empty list.
  Json clients = Json::array();
  if (client) clients.push_back(*client);
  Json opponents = Json::array();
  if (opponent) opponents.push_back(*opponent);
  const Json result = co_await details_.addCaseParties(numericId, std::move(clients), std::move(opponents));
  if (!succeeded(result)) throw ApiException(QStringLiteral("تعذّر إضافة الطرف للقضية"), 422);
  noteChanged(caseId);
  // The typed edit copy was made before this party was added, so it is dropped rather than
  // patched.
  QCoro::Task<void> dropping = details_.dropCaseCache(ticket, caseId);
  co_await std::move(dropping);
}

QCoro::Task<QList<Json>> CaseRecordsRepository::uploadDocument(QString caseId, QString name, QString filePath) {
  co_await details_.addDocument(caseId, filePath, name);
  // Noted before the details are read again, so the stored record is already marked when the fresh
  // answer arrives.
  noteChanged(caseId);
  // The rows come from a full reload, which also refreshes the stored record. Without a
  // connection, details() returns the saved record, and its rows are what the caller gets.
  const Json record = co_await details(caseId);
  co_return documentRows(record);
}

QCoro::Task<QList<Json>> CaseRecordsRepository::deleteDocument(QString caseId, QString documentId) {
  const Json result = co_await details_.deleteDocument(documentId);
  // A refused deletion throws before the note and the reload, so the stored record keeps the
  // document.
  if (!succeeded(result)) throw ApiException(QStringLiteral("فشل في حذف المستند"), 422);
  noteChanged(caseId);
  const Json record = co_await details(caseId);
  co_return documentRows(record);
}

QCoro::Task<QList<Json>> CaseRecordsRepository::partyOptions(bool clients) {
  QList<Json> options;
  if (!clients) {
    const QList<Json> opponents = co_await PartiesRepository::getOpponentsForCase();
    for (const Json& o : opponents) {
      const Json* name = json::find(o, "name");
      const Json* id = json::find(o, "id");
      // Ids are turned into text whatever their JSON type. Opponents carry no type and are not
      // checked for duplicates, unlike the clients below.
      options << Json{{"id", json::str(id ? json::textForm(*id) : QStringLiteral("null"))},
                      {"name", name && !name->is_null() ? *name : Json("")}};
    }
    co_return options;
  }
  // The dialogs key a choice by type and id, so a company known twice is offered once.
  QSet<QString> seen;
  auto add = [&](Json option) {
    // The type is part of the key because a person and a company may share an id: 7 under two
    // types gives two options. The first one added wins, so the picked clients take precedence
    // over the company table read after them.
    const QString key = json::textForm(option["type"]) + QLatin1Char('|') + json::textForm(option["id"]);
    if (seen.contains(key)) return;
    seen.insert(key);
    options << std::move(option);
  };
  const QList<Json> picked = co_await PartiesRepository::getClientsForCase();
  for (const Json& c : picked) {
    const Json* id = json::find(c, "id");
    const Json* name = json::find(c, "name");
    const Json* type = json::find(c, "type");
    // A number 7 and a text "7" both end up as the text "7", so they produce the same key. A
    // client without a type is offered as an individual.
    add(Json{{"id", id && id->is_string() ? *id : json::str(id ? json::textForm(*id) : QStringLiteral("null"))},
             {"name", name && !name->is_null() ? *name : Json("")},
             {"type", type && !type->is_null() ? *type : Json("فرد")}});
  }
  CorporateClientRepositoryIsar table;
  QCoro::Task<QList<ClientCorporate>> reading = table.getAllOnWorker();
  const QList<ClientCorporate> companies = co_await std::move(reading);
  for (const ClientCorporate& company : companies) {
    // A company created offline goes by its temporary id so a case queued with it is resolved at replay.
    const QString id = company.tempServerId ? *company.tempServerId : QString::number(company.id);
    add(Json{{"id", json::str(id)}, {"name", json::str(company.name)}, {"type", "شركة"}});
  }
  co_return options;
}

}  // namespace corvel
