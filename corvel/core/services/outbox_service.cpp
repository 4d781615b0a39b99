/*
 * Keeps the queue of writes bound for the server in the table pending_mutations, together with
 * private copies of their attached files. enqueue() stores a write as "pending", or as "failed"
 * when a first attempt was already made. A replay reads pending(), takes each entry with claim(),
 * which turns it to "syncing", and ends it with markDone(), markFailed() or releaseClaims(). A
 * failed entry is either backing off or parked, and only its next_attempt_at tells which. The
 * discards remove entries not yet on their way, and purgeDone() clears those the server took.
 * Queueing and discarding also inform the watcher, and changes of the queue are announced through
 * counter().
 */
#include "corvel/core/services/outbox_service.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlDatabase>

#include "corvel/core/async/turn_end.h"
#include "corvel/core/config/app_config.h"
#include "corvel/core/database/db_manager.h"
#include "corvel/core/database/removed_rows.h"
#include "corvel/core/database/sql.h"
#include "corvel/core/database/sql_rows.h"
#include "corvel/core/network/api_exception.h"
#include "corvel/core/services/data_sync_service.h"
#include "corvel/core/utils/app_paths.h"
#include "corvel/core/utils/clock.h"

namespace corvel {

namespace outbox_detail {

const QString kMissingAttachmentText = QStringLiteral("الملف المرفق غير موجود: ");
const QString kOpenStatuses = QStringLiteral("('pending','syncing','failed')");
// The border between backing off and parked, in days from now. A failed entry due in 364 days is
// still waiting; one due in 366 days is parked, and no backoff reset touches it.
constexpr int kParkedDays = 365;

// One counter for both kinds of id. It starts at a random value, so that ids made after a restart
// with the clock set back do not repeat earlier ones.
int nextCounter() {
  static int counter = int(QRandomGenerator::system()->bounded(1000000u));
  // Stays within 0 to 999999: after 999999 comes 0 again. The microseconds in front of it in
  // makeId() keep the ids apart when it wraps.
  counter = (counter + 1) % 1000000;
  return counter;
}

// The clock gives milliseconds, so the last three digits are zeros: 1234 ms becomes 1234000. Two
// calls within one millisecond return the same number, which is why makeId() adds a counter and
// persistFiles() steps on to a free name.
qint64 microsNow() { return appClock().now().toMSecsSinceEpoch() * 1000; }

// Gives for example "tmp_1234000_7". isGeneratedTempId() and tempIdToken() recognise just this
// shape, the prefix and two runs of digits, so a change here has to be made in both patterns too.
QString makeId(const char* prefix) {
  const qint64 micros = microsNow();
  return QLatin1String(prefix) + QLatin1Char('_') + QString::number(micros) + QLatin1Char('_') +
         QString::number(nextCounter());
}

QSqlDatabase db() { return DbManager::ensureUserDb(); }

// Moves along with the clock, so it is computed for each query. The SQL compares it with
// next_attempt_at as text, so times written to that column must have the form timestamp() gives.
QString parkedFrom() { return OutboxService::timestamp(appClock().now().addDays(kParkedDays)); }


// An entry still open and not parked: waiting, backing off or on its way (its one argument is
// parkedFrom()).
const QString kOpenNotParked = QStringLiteral(
    "(status IN ('pending','syncing') OR (status = 'failed' AND (next_attempt_at IS NULL OR next_attempt_at < ?)))");

// The entity type's entries that still count as waiting.
const QString kUnsyncedWhere = QStringLiteral("entity_type = ? AND ") + kOpenNotParked;

// Letters of any script count, not just Latin ones, as QChar goes by Unicode.
bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

// Whether the text holds the token with no letter, digit or "_" on either side: "tmp_T_1" is not
// found inside "tmp_T_12".
bool holdsToken(const QString& text, const QString& token) {
  // An empty token would be found at position 0 of an empty text and count as held.
  if (token.isEmpty()) return false;
  // The search goes on one character after a refused hit, so a longer id does not hide the right
  // one behind it. For "tmp_5_1" in "tmp_5_12 tmp_5_1", the hit at 0 is refused because "2"
  // follows it, and the hit at 9 ends the text and is accepted.
  for (qsizetype at = text.indexOf(token); at >= 0; at = text.indexOf(token, at + 1)) {
    const qsizetype end = at + token.size();
    const bool freeBefore = at == 0 || !isWordChar(text.at(at - 1));
    const bool freeAfter = end == text.size() || !isWordChar(text.at(end));
    if (freeBefore && freeAfter) return true;
  }
  return false;
}

// Copies a file and makes the copy durable before the entry that names it is committed. NewOnly:
// a name taken already fails instead of overwriting another entry's copy.
bool copyDurably(const QString& from, const QString& to) {
  QFile source(from);
  QFile target(to);
  if (!source.open(QIODevice::ReadOnly)) return false;
  // Returning here, before the clean-up below, matters: if the name was taken, the file there
  // belongs to another entry and must not be removed.
  if (!target.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
    return false;
  bool ok = true;
  // Copied in pieces of 1 MiB, so a large attachment is never held in memory whole. A short write
  // ends the loop as a failure.
  QByteArray chunk;
  while (ok && !(chunk = source.read(1 << 20)).isEmpty()) ok = target.write(chunk) == chunk.size();
  // An empty chunk means either the end of the file or a read error, so the error is asked for
  // separately. flush() must come before fsync(), which only covers what has already left Qt's own
  // buffer.
  ok = ok && source.error() == QFileDevice::NoError && target.flush() && ::fsync(target.handle()) == 0;
  target.close();
  // Half a copy must not stay behind: it would hold its name, and no entry would refer to it.
  if (!ok) QFile::remove(to);
  return ok;
}

// Syncing a file does not make its name in the folder durable, so the folder is synced as well.
// This is best effort: a folder that cannot be opened is passed over, and the copies are used all
// the same.
void syncFolder(const QString& path) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Copies are kept apart by the host of the API. With no folder to be had, persistFiles() leaves
// the files under the caller's paths.
std::optional<QString> hostFolder() {
  return app_paths::privateDir(QStringLiteral("outbox/") + AppConfig::apiUri().host());
}

// Copies the attached files into the outbox folder, so the user may move or delete what they
// picked. A file that cannot be copied stays attached under the caller's path.
QList<OutboxFile> persistFiles(const QList<OutboxFile>& files) {
  if (files.isEmpty()) return files;
  const auto folder = hostFolder();
  if (!folder) return files;
  QList<OutboxFile> kept;
  bool copied = false;
  for (const OutboxFile& file : files) {
    const QString baseName = QFileInfo(file.path).fileName();
    // Starts as the caller's file and is replaced only after a successful copy, so the returned
    // list has as many files as the given one, in the same order.
    OutboxFile result = file;
    // Two copies made in the same microsecond (the clock reads milliseconds) take the next free one.
    for (qint64 micros = microsNow(), tries = 0; tries < 1000; ++micros, ++tries) {
      // Two files named "scan.pdf" copied in the same millisecond become "1234000_scan.pdf" and
      // "1234001_scan.pdf".
      const QString target = QDir(*folder).filePath(QString::number(micros) + QLatin1Char('_') + baseName);
      if (QFileInfo::exists(target)) continue;
      if (copyDurably(file.path, target)) {
        // The copy's own name carries the number in front. The original name is kept as filename,
        // so that sentName() does not send the number to the server.
        result = OutboxFile{file.field, target, file.filename ? file.filename : std::optional<QString>(baseName)};
        copied = true;
      }
      // Reached after the first free name, whether the copy succeeded or not: only a taken name
      // leads to another try, a failed copy does not.
      break;
    }
    kept << result;
  }
  // One sync after the loop covers all the copies made in it.
  if (copied) syncFolder(*folder);
  return kept;
}

Json jsonList(const QList<OutboxFile>& files) {
  Json list = Json::array();
  for (const auto& file : files) list.push_back(file.toJson());
  return list;
}

Json jsonList(const QList<ParentRef>& refs) {
  Json list = Json::array();
  for (const auto& ref : refs) list.push_back(ref.toJson());
  return list;
}

// A JSON list column: its object items, or nothing.
// The objects of a JSON list held as text; anything else reads as none.
Json listObjects(const QString& text) {
  auto decoded = json::parse(text);
  if (!decoded || !decoded->is_array()) return Json::array();
  Json objects = Json::array();
  for (const Json& item : *decoded)
    if (item.is_object()) objects.push_back(item);
  return objects;
}

Json listColumn(const Json& row, const char* column) {
  const Json* value = json::find(row, column);
  if (!value || !value->is_string()) return Json::array();
  return listObjects(json::toQString(value->get<std::string>()));
}

// A missing column and a NULL both give the fallback; an empty text is a value and is returned as
// it is.
QString textColumn(const Json& row, const char* column, const QString& fallback = {}) {
  const Json* value = json::find(row, column);
  if (!value || value->is_null()) return fallback;
  return json::textForm(*value);
}

// The entry of a row read in place, as PendingMutation::fromRow reads the row's object: a flush
// reads every due entry at its start, and the object per row cost more than the rest of that read.
class EntryReader {
 public:
  // Defaults and conversions here mirror PendingMutation::fromRow(). The two must be changed
  // together, or an entry would read differently in a flush than in a discard.
  PendingMutation read(const sql::RecordView& row) {
    // Column positions are looked up by name on the first row and reused for the rest, so one
    // reader serves the rows of one statement only.
    if (!indexed_) {
      for (size_t i = 0; i < std::size(kColumns); ++i) at_[i] = row.indexOf(kColumns[i]);
      indexed_ = true;
    }
    PendingMutation entry;
    entry.id = value(row, kId).toLongLong();
    entry.localUuid = text(row, kLocalUuid);
    entry.entityType = text(row, kEntityType);
    entry.op = text(row, kOp, QStringLiteral("create"));
    entry.endpoint = text(row, kEndpoint);
    entry.httpMethod = text(row, kHttpMethod, QStringLiteral("POST"));
    // NULL leaves the id unset rather than empty, so a caller can tell the two apart.
    if (const QVariant temp = value(row, kTempServerId); !temp.isNull()) entry.tempServerId = temp.toString();
    const auto payload = json::parse(text(row, kPayload, QStringLiteral("{}")));
    // Text that does not parse, or parses to something other than an object, becomes an empty
    // object, so users of the payload can rely on its being one.
    entry.payload = payload && payload->is_object() ? *payload : Json::object();
    for (const Json& item : list(row, kFiles)) entry.files << OutboxFile::fromJson(item);
    for (const Json& item : list(row, kParentRefs)) entry.parentRefs << ParentRef::fromJson(item);
    entry.status = text(row, kStatus, QStringLiteral("pending"));
    entry.attempts = int(value(row, kAttempts).toLongLong());
    entry.createdAt = text(row, kCreatedAt);
    return entry;
  }

 private:
  // Each value is an index into kColumns and at_, so the order here must be the order of the names
  // below. A name put in the wrong place would fill one field from another's column.
  enum Column { kId, kLocalUuid, kEntityType, kOp, kEndpoint, kHttpMethod, kTempServerId, kPayload, kFiles, kParentRefs,
                kStatus, kAttempts, kCreatedAt };
  static constexpr std::string_view kColumns[] = {"id",           "local_uuid",     "entity_type",      "op",
                                                  "endpoint",     "http_method",    "temp_server_id",   "payload_json",
                                                  "files_json",   "parent_refs_json", "status",         "attempts",
                                                  "created_at"};

  QVariant value(const sql::RecordView& row, Column column) const {
    // A negative position means the statement did not select the column. It then reads as NULL,
    // and text() gives its fallback.
    return at_[column] < 0 ? QVariant() : row.value(at_[column]);
  }
  QString text(const sql::RecordView& row, Column column, const QString& fallback = {}) const {
    const QVariant found = value(row, column);
    return found.isNull() ? fallback : found.toString();
  }
  Json list(const sql::RecordView& row, Column column) const {
    const QVariant found = value(row, column);
    return found.isNull() ? Json::array() : listObjects(found.toString());
  }

  bool indexed_ = false;
  int at_[std::size(kColumns)] = {};
};

QList<PendingMutation> readAll(const QString& statement, const QVariantList& args) {
  QList<PendingMutation> entries;
  // A new reader for each call, since it remembers the column positions of the statement it first
  // read.
  EntryReader reader;
  sql::forEachRow(db(), statement, args, [&](const sql::RecordView& row) { entries << reader.read(row); });
  return entries;
}

// The announcement of the open count, coalesced: many changes in one turn make one announcement,
// of the count as it stands when the turn has ended.
void announceCount() {
  // Nobody listening: no event and no count query (a flush would pay both per write). A listener
  // that starts listening later hears of the next change.
  if (!OutboxService::counter().hasListeners()) return;
  // The counter object is the key under which several calls of one turn are merged. The count is
  // queried inside the callback, so it includes changes made after this call.
  async::atTurnEnd(&OutboxService::counter(), [] {
    // Asked again because the last listener may have gone between the change and the end of the
    // turn.
    if (!OutboxService::counter().hasListeners()) return;
    if (!DbManager::openUserIdentifier()) return;  // announce nothing of a closed account
    emit OutboxService::counter().countChanged(OutboxService::pendingCount());
  });
}

// Failed writes that are not parked (and match the extra condition) become due at once, their
// attempts counted afresh or kept.
int resetBackoffWhere(bool afresh, const QString& extra, QVariantList args) {
  try {
    // The statement's first "?" is the parking border and the placeholders in `extra` come after
    // it, so the border goes in front of the caller's arguments.
    args.prepend(parkedFrom());
    // Starts with a space and ends with a comma because it is spliced into the middle of the SET
    // list.
    const QString counted = afresh ? QStringLiteral(" attempts=0,") : QString();
    const int changed =
        sql::run(db(),
                 QStringLiteral("UPDATE pending_mutations SET status='pending',") + counted +
                     QStringLiteral(" next_attempt_at=NULL WHERE status='failed' AND (next_attempt_at IS NULL OR "
                                    "next_attempt_at < ?)") + extra,
                 args)
            .numRowsAffected();
    if (changed > 0) announceCount();
    return changed;
  } catch (const std::exception&) {
    // A database error reads as "nothing reset"; the entries keep the backoff they had.
    return 0;
  }
}

// The row built in enqueue() has no id until it is inserted. Adding it here lets the watcher get
// the entry without a second read of the table.
Json with(Json row, qint64 id) {
  row["id"] = id;
  return row;
}

// Its callbacks are empty until setWatcher() is called, so each use tests the callback first.
OutboxWatcher& watcher() {
  static OutboxWatcher instance;
  return instance;
}

// Gives nothing for an entry that is "syncing" or "done": the discards build on this to leave
// alone what is on its way. Parked entries are "failed" and are found.
std::optional<PendingMutation> openEntry(qint64 id) {
  const auto rows = sql::select(
      db(), QStringLiteral("SELECT * FROM pending_mutations WHERE id = ? AND status IN ('pending','failed')"), {id});
  if (rows.empty()) return std::nullopt;
  return PendingMutation::fromRow(rows.front());
}

}  // namespace outbox_detail

using namespace outbox_detail;

// --- Value types.

OutboxFile OutboxFile::fromJson(const Json& json) {
  OutboxFile file;
  file.field = json::text(json, {"field"});
  file.path = json::text(json, {"path"});
  file.filename = json::optText(json, {"filename"});
  return file;
}

Json OutboxFile::toJson() const {
  Json json = Json::object();
  json["field"] = json::str(field);
  json["path"] = json::str(path);
  json["filename"] = json::orNull(filename);
  return json;
}

// A name given by the caller wins, else the last segment of the path is used.
QString OutboxFile::sentName() const { return filename ? *filename : QFileInfo(path).fileName(); }

ParentRef ParentRef::fromJson(const Json& json) {
  return ParentRef{json::text(json, {"field"}), json::text(json, {"parent_temp_id"})};
}

Json ParentRef::toJson() const {
  Json json = Json::object();
  json["field"] = json::str(field);
  json["parent_temp_id"] = json::str(parentTempId);
  return json;
}

// Reads a row held as an object, as the discards and rejected() have it, and also the row
// enqueue() has just written. Missing or NULL columns get the same defaults as in EntryReader.
PendingMutation PendingMutation::fromRow(const Json& row) {
  PendingMutation entry;
  const Json* id = json::find(row, "id");
  entry.id = id ? json::toInt(*id).value_or(0) : 0;
  entry.localUuid = textColumn(row, "local_uuid");
  entry.entityType = textColumn(row, "entity_type");
  entry.op = textColumn(row, "op", QStringLiteral("create"));
  entry.endpoint = textColumn(row, "endpoint");
  entry.httpMethod = textColumn(row, "http_method", QStringLiteral("POST"));
  const Json* temp = json::find(row, "temp_server_id");
  if (temp && !temp->is_null()) entry.tempServerId = json::textForm(*temp);
  const auto payload = json::parse(textColumn(row, "payload_json", QStringLiteral("{}")));
  entry.payload = payload && payload->is_object() ? *payload : Json::object();
  for (const Json& item : listColumn(row, "files_json")) entry.files << OutboxFile::fromJson(item);
  for (const Json& item : listColumn(row, "parent_refs_json")) entry.parentRefs << ParentRef::fromJson(item);
  entry.status = textColumn(row, "status", QStringLiteral("pending"));
  const Json* attempts = json::find(row, "attempts");
  entry.attempts = attempts ? int(json::toInt(*attempts).value_or(0)) : 0;
  entry.createdAt = textColumn(row, "created_at");
  return entry;
}

// Replaces all the callbacks at once; one left empty in `given` is switched off.
void OutboxService::setWatcher(const OutboxWatcher& given) { watcher() = given; }

// --- Ids and times.

bool OutboxService::isTempId(const std::optional<QString>& id) { return id && id->startsWith(QLatin1String("tmp_")); }

// Stricter than isTempId(), which looks at the prefix only: "tmp_draft" passes there and fails
// here, "tmp_5_12" passes both. The pattern is tied to both ends of the text, so an id inside a
// longer text does not count.
bool OutboxService::isGeneratedTempId(const QString& text) {
  static const QRegularExpression pattern(QStringLiteral("\\Atmp_[0-9]+_[0-9]+\\z"));
  return text.startsWith(QLatin1String("tmp_")) && pattern.match(text).hasMatch();
}

// Searches nested objects and arrays to any depth, but only values, not keys, and a string counts
// only when the whole of it is a temporary id. textHoldsTempId() finds ids inside longer text.
bool OutboxService::holdsTempId(const Json& value) {
  if (value.is_string()) return isGeneratedTempId(json::toQString(value.get_ref<const std::string&>()));
  if (value.is_object() || value.is_array()) {
    for (const Json& item : value)
      if (holdsTempId(item)) return true;
  }
  return false;
}

const QRegularExpression& OutboxService::tempIdToken() {
  // The look-arounds make a match a whole id: in "tmp_5_12" it cannot stop at "tmp_5_1", as a
  // digit follows, and "xtmp_5_1" does not match at all.
  static const QRegularExpression pattern(QStringLiteral("(?<![A-Za-z0-9_])tmp_[0-9]+_[0-9]+(?![A-Za-z0-9_])"));
  return pattern;
}

bool OutboxService::textHoldsTempId(const QString& text) {
  // The plain search comes first and spares most texts the costlier pattern.
  return text.contains(QLatin1String("tmp_")) && tempIdToken().match(text).hasMatch();
}

QString OutboxService::newTempServerId() { return makeId("tmp"); }
QString OutboxService::newLocalUuid() { return makeId("mut"); }

QString OutboxService::timestamp(const QDateTime& time) { return iso::local(time); }
QString OutboxService::now() { return timestamp(appClock().now()); }

// The border deleteCopies() keeps to: only files that really lie below this folder are removed.
std::optional<QString> OutboxService::outboxRoot() {
  const auto support = app_paths::supportDir();
  if (!support) return std::nullopt;
  return QDir(*support).filePath(QStringLiteral("outbox"));
}

OutboxCounter& OutboxService::counter() {
  static OutboxCounter* instance = new OutboxCounter;  // lives until the process ends
  return *instance;
}

// --- Queueing.

QString OutboxService::enqueue(const QString& endpoint, const QString& entityType, const Json& payload,
                               EnqueueOptions options) {
  // Checked before anything is stored: a write queued without its file would be sent without it
  // and reported synced.
  for (const OutboxFile& file : options.files) {
    if (!QFileInfo(file.path).isFile()) throw ApiException(kMissingAttachmentText + file.sentName(), 422);
  }
  // Taken before the files are copied, so a slow copy does not move the write back in the queue,
  // which is ordered by created_at and then id.
  const QString createdAt = now();
  const QString tempId = newTempServerId();
  // Copied before the row is inserted, so that a stored entry never names a copy still being made.
  const QList<OutboxFile> files = persistFiles(options.files);
  const QSqlDatabase database = db();
  Json row = Json::object();
  row["local_uuid"] = json::str(options.localUuid.isEmpty() ? newLocalUuid() : options.localUuid);
  row["entity_type"] = json::str(entityType);
  row["op"] = json::str(options.op);
  row["endpoint"] = json::str(endpoint);
  row["http_method"] = json::str(options.httpMethod);
  // Given to updates and deletes as well as creates. For a create it stands for the record until
  // the server names it, and other entries may refer to it.
  row["temp_server_id"] = json::str(tempId);
  row["payload_json"] = json::str(json::dump(payload.is_object() ? payload : Json::object()));
  // NULL rather than an empty list when there are no files; purgeDone() picks the entries with
  // copies by that.
  row["files_json"] = files.isEmpty() ? Json() : json::str(json::dump(jsonList(files)));
  row["parent_refs_json"] = options.parentRefs.isEmpty() ? Json() : json::str(json::dump(jsonList(options.parentRefs)));
  row["status"] = options.failedAttempt ? "failed" : "pending";
  row["attempts"] = options.failedAttempt ? 1 : 0;
  // The pair holds the error text and the time of the next attempt. The attempt already made is
  // counted, so attempts starts at 1.
  if (options.failedAttempt) {
    row["last_error"] = json::str(options.failedAttempt->first);
    row["next_attempt_at"] = json::str(options.failedAttempt->second);
  }
  row["created_at"] = json::str(createdAt);
  row["updated_at"] = json::str(createdAt);
  qint64 id = 0;
  try {
    id = sql::insert(database, QStringLiteral("pending_mutations"), row);
  } catch (...) {
    // No entry refers to the copies now. Files that could not be copied still carry the user's own
    // path, and deleteCopies() passes over those because they lie outside the outbox folder.
    deleteCopies(files);
    throw;
  }
  // From here until the server answers it, the change is open: every copy keeps what it changed.
  if (watcher().queued) watcher().queued(PendingMutation::fromRow(with(row, id)));
  announceCount();
  return tempId;
}

// --- Queries.

QList<PendingMutation> OutboxService::pending() {
  // Entries that can be sent now, oldest first. "syncing" ones are left out because someone has
  // claimed them. A database error reaches the caller here, while unsynced() turns it into an
  // empty list.
  return readAll(QStringLiteral("SELECT * FROM pending_mutations WHERE status IN ('pending','failed') AND "
                                "(next_attempt_at IS NULL OR next_attempt_at <= ?) ORDER BY created_at ASC, id ASC"),
                 {now()});
}

QList<PendingMutation> OutboxService::unsynced(const QString& entityType) {
  try {
    // The type comes before the border in the arguments because kUnsyncedWhere puts its "?" first.
    // Entries on their way are included, parked ones are not.
    return readAll(QStringLiteral("SELECT * FROM pending_mutations WHERE ") + kUnsyncedWhere +
                       QStringLiteral(" ORDER BY created_at ASC, id ASC"),
                   {entityType, parkedFrom()});
  } catch (const std::exception&) {
    return {};
  }
}

QList<PendingMutation> OutboxService::openChanges() {
  // Creates are left out, since a record that only exists here has no server copy to differ from.
  // Errors are thrown, so that an unreadable outbox is not taken for one without changes.
  return readAll(QStringLiteral("SELECT * FROM pending_mutations WHERE op IN ('update','delete') AND ") + kOpenNotParked +
                     QStringLiteral(" ORDER BY created_at ASC, id ASC"),
                 {parkedFrom()});
}

// Three answers in one map: true for open, false for parked, and no key at all for an entry that
// is done or no longer in the table.
QHash<qint64, bool> OutboxService::openOrParked(const QList<qint64>& ids) {
  QHash<qint64, bool> found;
  if (ids.isEmpty()) return found;
  // The border comes first because its "?" stands in the SELECT list, ahead of the ids in the
  // WHERE clause.
  QVariantList args{parkedFrom()};
  for (const qint64 id : ids) args << id;
  const QString marks = QStringList(ids.size(), QStringLiteral("?")).join(QLatin1Char(','));
  sql::forEachRow(db(),
                  QStringLiteral("SELECT id, ") + kOpenNotParked +
                      QStringLiteral(" AS open, status = 'done' AS done FROM pending_mutations WHERE id IN (%1)").arg(marks),
                  args, [&](const sql::RecordView& row) {
                    // A failed entry due in 400 days has open = 0 and done = 0 and is stored as
                    // false. A done one has done = 1 and is not stored.
                    if (row.value(1).toInt() != 0) found.insert(row.value(0).toLongLong(), true);
                    else if (row.value(2).toInt() == 0) found.insert(row.value(0).toLongLong(), false);
                  });
  return found;
}

// A set, so several waiting writes to one endpoint appear once. On a database error it is empty,
// as if nothing waited.
QSet<QString> OutboxService::unsyncedEndpoints(const QString& entityType) {
  QSet<QString> endpoints;
  try {
    for (const Json& row : sql::select(db(), QStringLiteral("SELECT endpoint FROM pending_mutations WHERE ") + kUnsyncedWhere,
                                       {entityType, parkedFrom()}))
      endpoints.insert(textColumn(row, "endpoint"));
  } catch (const std::exception&) {
    return {};
  }
  return endpoints;
}

// Wider than "parked": an entry with five attempts or more is listed even while its next attempt
// is near, so the same entry can also be in unsynced().
QList<RejectedMutation> OutboxService::rejected() {
  try {
    QList<RejectedMutation> result;
    for (const Json& row :
         sql::select(db(), QStringLiteral("SELECT * FROM pending_mutations WHERE status = 'failed' AND "
                                          "(next_attempt_at >= ? OR attempts >= 5) ORDER BY created_at ASC, id ASC"),
                     {parkedFrom()}))
      result << RejectedMutation{PendingMutation::fromRow(row), textColumn(row, "last_error")};
    return result;
  } catch (const std::exception&) {
    return {};
  }
}

// Maps the temporary id of each parked create to the trimmed text of its last error, which may be
// empty. Unlike rejected(), it does not go by the number of attempts.
QHash<QString, QString> OutboxService::refusedCreates(const QString& entityType) {
  QHash<QString, QString> refused;
  try {
    for (const Json& row : sql::select(
             db(), QStringLiteral("SELECT temp_server_id, last_error FROM pending_mutations WHERE entity_type = ? AND "
                                  "op = 'create' AND status = 'failed' AND next_attempt_at >= ?"),
             {entityType, parkedFrom()})) {
      const QString tempId = textColumn(row, "temp_server_id");
      if (isTempId(tempId)) refused.insert(tempId, textColumn(row, "last_error").trimmed());
    }
  } catch (const std::exception&) {
    return {};
  }
  return refused;
}

int OutboxService::pendingCount() {
  try {
    // Counts parked entries and those on their way too, so it can be higher than the sum of what
    // unsynced() gives for each type. Claiming or releasing an entry leaves it unchanged.
    auto count = sql::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM pending_mutations WHERE status IN ") + kOpenStatuses);
    return count ? count->toInt() : 0;
  } catch (const std::exception&) {
    return 0;
  }
}

// --- State changes.

bool OutboxService::claim(qint64 id) { return claim(db(), id, now()); }

// The status test and the change are one statement, so of two callers claiming the same entry only
// one changes a row and gets true. The other finds it "syncing" and must not send it.
bool OutboxService::claim(const QSqlDatabase& database, qint64 id, const QString& at) {
  return sql::change(database,
                     QStringLiteral("UPDATE pending_mutations SET status='syncing', updated_at=? WHERE id=? AND "
                                    "status IN ('pending','failed')"),
                     {at, id}) == 1;
}

void OutboxService::markDone(qint64 id) {
  // The form taking a database announces nothing, so a caller using it with a connection of its
  // own calls announceCount() afterwards.
  markDone(db(), id, now());
  outbox_detail::announceCount();
}

void OutboxService::markDone(const QSqlDatabase& database, qint64 id, const QString& at) {
  sql::exec(database, QStringLiteral("UPDATE pending_mutations SET status='done', updated_at=? WHERE id=?"), {at, id});
}

void OutboxService::announceCount() { outbox_detail::announceCount(); }

// nextAttemptAt alone decides what the failure means: before parkedFrom() the entry backs off and
// is tried again, from there on it is parked. Attempts are raised inside the statement, so no
// earlier read of the count can be out of date.
void OutboxService::markFailed(qint64 id, const QString& error, const QString& nextAttemptAt) {
  sql::run(db(),
           QStringLiteral("UPDATE pending_mutations SET status=?, last_error=?, attempts=attempts+1, "
                          "next_attempt_at=?, updated_at=? WHERE id=?"),
           {QStringLiteral("failed"), error, nextAttemptAt, now(), id});
  announceCount();
}

// Puts back every claim, whoever holds it, so it must not run while a replay is under way: an
// entry being sent would become due again and could be sent twice. releaseClaims() is the form
// limited to the caller's own entries.
void OutboxService::resetStuckSyncing() {
  sql::run(db(), QStringLiteral("UPDATE pending_mutations SET status='pending' WHERE status='syncing'"));
}

void OutboxService::releaseClaims(const QList<qint64>& ids) {
  if (ids.isEmpty()) return;
  QVariantList args;
  for (const qint64 id : ids) args << id;
  const QString marks = QStringList(ids.size(), QStringLiteral("?")).join(QLatin1Char(','));
  // The test for "syncing" keeps entries that were marked done or failed meanwhile as they are, so
  // a caller may pass every id it claimed.
  sql::run(db(), QStringLiteral("UPDATE pending_mutations SET status='pending' WHERE status='syncing' AND id IN (%1)").arg(marks),
           args);
}

// Sets attempts back to 0, as if the entries had never been tried; endBackoffs() makes the same
// entries due but keeps their count.
int OutboxService::resetNetworkBackoff() { return resetBackoffWhere(true, QString(), {}); }

int OutboxService::endBackoffs() { return resetBackoffWhere(false, QString(), {}); }

// The earliest moment at which a waiting entry falls due. Parked entries are left out, so they
// cannot be the reason for a wake-up.
std::optional<QString> OutboxService::nextBackoffEnd() {
  const auto earliest =
      sql::scalar(db(), QStringLiteral("SELECT MIN(next_attempt_at) FROM pending_mutations WHERE status='failed' AND "
                                       "next_attempt_at > ? AND next_attempt_at < ?"),
                  {now(), parkedFrom()});
  // MIN() over no rows still returns one row, holding NULL, so both cases mean that nothing is
  // backing off.
  if (!earliest || earliest->isNull()) return std::nullopt;
  return earliest->toString();
}

// The keys are local_uuid values, not row ids. Parked entries stay parked even when their key is
// given.
int OutboxService::resetBackoff(const QStringList& keys) {
  if (keys.isEmpty()) return 0;
  QVariantList args;
  for (const QString& key : keys) args << key;
  const QString marks = QStringList(keys.size(), QStringLiteral("?")).join(QLatin1Char(','));
  return resetBackoffWhere(true, QStringLiteral(" AND local_uuid IN (%1)").arg(marks), args);
}

void OutboxService::purgeDone() {
  const QSqlDatabase database = db();
  // Copies first: a crash in between leaves rows whose copies are gone, which the next purge
  // removes, never copies that nothing refers to any more.
  for (const PendingMutation& entry : readAll(QStringLiteral("SELECT * FROM pending_mutations WHERE status = 'done' "
                                                             "AND files_json IS NOT NULL"),
                                              {}))
    deleteCopies(entry.files);
  // Every done entry goes, with or without files. Its id mapping is in another table and stays, so
  // resolve() still answers for its temporary id.
  sql::run(database, QStringLiteral("DELETE FROM pending_mutations WHERE status = 'done'"));
}

// --- Id mappings.

void OutboxService::recordMapping(const QString& entityType, const QString& tempId, const QString& serverId) {
  recordMapping(db(), entityType, tempId, serverId, now());
}

void OutboxService::recordMapping(const QSqlDatabase& database, const QString& entityType, const QString& tempId,
                                  const QString& serverId, const QString& at) {
  // An empty id on either side would make a mapping that leads nowhere, so nothing is stored.
  if (tempId.isEmpty() || serverId.isEmpty()) return;
  sql::exec(database,
            QStringLiteral("INSERT OR REPLACE INTO id_mappings (entity_type, temp_id, server_id, created_at) "
                           "VALUES (?, ?, ?, ?)"),
            {entityType, tempId, serverId, at});
}

std::optional<QString> OutboxService::resolve(const QString& tempId) { return resolve(db(), tempId); }

std::optional<QString> OutboxService::resolve(const QSqlDatabase& database, const QString& tempId) {
  // Searched by the temporary id alone, so a caller need not know the entity type it was recorded
  // under.
  auto value =
      sql::scalar(database, QStringLiteral("SELECT server_id FROM id_mappings WHERE temp_id = ? LIMIT 1"), {tempId});
  if (!value || value->isNull()) return std::nullopt;
  return value->toString();
}

// --- Discards.

void OutboxService::deleteCopies(const QList<OutboxFile>& files) {
  if (files.isEmpty()) return;
  const auto root = outboxRoot();
  if (!root) return;
  // Judged by where the paths really lead, so a path that climbs out ("outbox/../x") or a link
  // never makes a user's own file look like a copy.
  const QString realRoot = QFileInfo(*root).canonicalFilePath();
  if (realRoot.isEmpty()) return;  // no outbox folder, so no copies
  // The slash at the end keeps a neighbour out: "/data/outbox2/a" starts with "/data/outbox" but
  // not with "/data/outbox/".
  const QString inside = realRoot + QLatin1Char('/');
  for (const OutboxFile& file : files) {
    // Empty for a file that no longer exists, which then fails the test below, so calling this
    // twice for the same files does no harm.
    const QString real = QFileInfo(file.path).canonicalFilePath();
    if (real.startsWith(inside)) QFile::remove(real);
  }
}

// Removes the entry and everything that depends on it, however far down. If the create of a client
// with "tmp_5_1" goes, a create of a case naming "tmp_5_1" goes too, and then whatever names the
// case's temporary id. Returns the removed entries, the given one first, or nothing if it could
// not be discarded.
QList<PendingMutation> OutboxService::discard(qint64 id) {
  QList<qint64> stack{id};
  QSet<qint64> seen;
  QList<PendingMutation> removed;
  const QSqlDatabase database = db();
  while (!stack.isEmpty()) {
    const qint64 current = stack.takeLast();
    // An entry can be reached twice, through two parents or through entries that name each other;
    // without this the loop might do its work again.
    if (seen.contains(current)) continue;
    seen.insert(current);
    const auto entry = openEntry(current);
    if (!entry) continue;  // being replayed or done already: never discarded
    deleteCopies(entry->files);
    sql::run(database, QStringLiteral("DELETE FROM pending_mutations WHERE id = ?"), {current});
    // Told after the row is deleted, so a watcher that reads the outbox no longer finds the entry.
    if (watcher().dropped) watcher().dropped(current);
    removed << *entry;
    // Only a create brings a temporary id into being that others may wait for. Updates and deletes
    // have one of their own too, but their removal takes nothing else along.
    if (entry->op != QLatin1String("create") || !isTempId(entry->tempServerId)) continue;
    const QString& temp = *entry->tempServerId;
    // instr() finds candidates; the whole-token test decides.
    for (const Json& row : sql::select(
             database,
             QStringLiteral("SELECT id, endpoint, payload_json, parent_refs_json FROM pending_mutations WHERE "
                            "status IN ('pending','failed') AND (instr(payload_json, ?) > 0 OR instr(endpoint, ?) > 0 "
                            "OR instr(IFNULL(parent_refs_json, ''), ?) > 0) ORDER BY id"),
             {temp, temp, temp})) {
      // instr() also finds "tmp_5_1" inside "tmp_5_12", and without this test the dependents of
      // another record would be thrown away.
      if (holdsToken(textColumn(row, "payload_json"), temp) || holdsToken(textColumn(row, "endpoint"), temp) ||
          holdsToken(textColumn(row, "parent_refs_json"), temp))
        stack << json::toInt(row["id"]).value_or(0);
    }
  }
  if (!removed.isEmpty()) announceCount();
  return removed;
}

// Returns how many entries with this temporary id were discarded; the dependents removed along
// with them are not counted.
int OutboxService::cancelByTempId(const QString& tempId) {
  if (tempId.isEmpty()) return 0;
  int cancelled = 0;
  for (const Json& row : sql::select(
           db(), QStringLiteral("SELECT id FROM pending_mutations WHERE temp_server_id = ? AND status IN ('pending','failed') "
                                "ORDER BY id"),
           {tempId})) {
    const QList<PendingMutation> removed = discard(json::toInt(row["id"]).value_or(0));
    // Empty when the entry was claimed or removed since the list was read, for example as a
    // dependent of an earlier one in this loop.
    if (removed.isEmpty()) continue;
    ++cancelled;
    for (const PendingMutation& entry : removed) {
      // Dependent creates lose the row shown for them ahead of the server's answer, as they will
      // never be sent. The row of tempId itself is left to the caller.
      if (entry.op == QLatin1String("create") && isTempId(entry.tempServerId) && *entry.tempServerId != tempId)
        DataSyncService::dropOptimisticRow(entry.entityType, *entry.tempServerId);
    }
  }
  return cancelled;
}

// Releases what the removal log holds back for the temporary id, once no create of it is left
// open. A parked create still has the status "failed" and counts as open here.
void OutboxService::settleTempId(const QString& tempId) {
  if (!isTempId(tempId)) return;
  try {
    const bool open = sql::scalar(db(),
                                  QStringLiteral("SELECT 1 FROM pending_mutations WHERE temp_server_id = ? AND op = 'create' "
                                                 "AND status IN ('pending','syncing','failed') LIMIT 1"),
                                  {tempId})
                          .has_value();
    if (!open) removal_log::release(tempId);
  } catch (const std::exception&) {
    // The outbox could not be read: what waits, waits, as it would for a create still open.
  }
}

// Limited to reminders, whatever the endpoint. Entries already on their way stay and are not
// counted.
int OutboxService::cancelUnsynced(const QString& endpoint) {
  const int deleted = sql::run(db(),
                               QStringLiteral("DELETE FROM pending_mutations WHERE entity_type = 'reminder' AND endpoint = ? "
                                              "AND status IN ('pending','failed')"),
                               {endpoint})
                          .numRowsAffected();
  if (deleted > 0) {
    // One statement removed the rows without giving their ids, so dropped() cannot be called for
    // each and the watcher reads the outbox again.
    if (watcher().reread) watcher().reread();
    announceCount();
  }
  return deleted;
}

int OutboxService::cancelUnsyncedFor(const QString& employeeId) {
  int deleted = 0;
  for (const PendingMutation& entry : unsynced(QStringLiteral("employee"))) {
    // unsynced() includes entries on their way, and those can no longer be called back.
    if (entry.status == QLatin1String("syncing")) continue;
    const Json* id = json::find(entry.payload, "id");
    // Compared in text form, because the payload's id need not be a string. An entry without an id
    // is kept.
    if (!id || json::textForm(*id) != employeeId) continue;
    // Read again, as the entry may have been claimed or removed since the list was made; its
    // copies must stay if it is being sent.
    if (!openEntry(entry.id)) continue;
    deleteCopies(entry.files);
    const int gone = sql::run(db(), QStringLiteral("DELETE FROM pending_mutations WHERE id = ? AND status IN ('pending','failed')"),
                              {entry.id})
                         .numRowsAffected();
    // `gone` is 0 or 1, as the id names one row. The watcher hears only of an entry that this call
    // really removed.
    if (gone > 0 && watcher().dropped) watcher().dropped(entry.id);
    deleted += gone;
  }
  if (deleted > 0) announceCount();
  return deleted;
}

}  // namespace corvel
