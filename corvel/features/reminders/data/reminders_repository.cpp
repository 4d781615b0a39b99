/*
 * Sends each save and delete through the offline write layer first, and changes the account's
 * stored list only once that has gone through. Those changes, and the merge of a sync, run as
 * steps of one ticket chain, and each step carries the account captured when the operation began,
 * so it gives up if the session has changed since. A sync uploads the device's reminders, fetches
 * the server's list and merges the two. Queued writes, refused uploads and the times of recent
 * saves and deletes decide where the device overrides the server.
 */
#include "corvel/features/reminders/data/reminders_repository.h"

#include <QCoro/QCoroSignal>
#include <QMetaObject>
#include <functional>
#include <stdexcept>

#include "corvel/core/network/api_exception.h"
#include "corvel/core/services/auth_storage_service.h"
#include "corvel/core/services/local_key_value_storage.h"
#include "corvel/core/services/offline_write.h"
#include "corvel/core/services/outbox_service.h"
#include "corvel/core/utils/api_helper.h"
#include "corvel/core/utils/clock.h"
#include "corvel/features/reminders/data/reminder_sync.h"

namespace corvel {

namespace {

const QString kEntity = QStringLiteral("reminder");
const QString kLegacyKey = QStringLiteral("reminders");
const QString kDefaultUid = QStringLiteral("default");
const QString kSaveRefused = QStringLiteral("تعذّر حفظ التذكير");
const QString kDeleteRefused = QStringLiteral("تعذّر حذف التذكير");
const QString kLoadRefused = QStringLiteral("تعذّر تحميل التذكيرات من الخادم");
const QString kAccountChanged = QStringLiteral("تغيّر الحساب أثناء مزامنة التذكيرات");

// Times of the latest local save and delete per id, for every account, for the life of the process.
QHash<QString, QDateTime>& savedAt() {
  static QHash<QString, QDateTime> times;
  return times;
}
QHash<QString, QDateTime>& deletedAt() {
  static QHash<QString, QDateTime> times;
  return times;
}

// Either flag is enough, and it must be a boolean true: a status of "ok" or 200 does not count,
// while a false status beside a true success does.
bool isOk(const Json& answer) {
  if (!answer.is_object()) return false;
  const Json* status = json::find(answer, "status");
  if (status && status->is_boolean() && status->get<bool>()) return true;
  const Json* success = json::find(answer, "success");
  return success && success->is_boolean() && success->get<bool>();
}

QList<ReminderModel> parseList(const Json& value) {
  QList<ReminderModel> reminders;
  if (!value.is_array()) return reminders;
  for (const Json& item : value) {
    try {
      reminders << ReminderModel::fromJson(item);
    } catch (const std::exception&) {
      // A stored element that no longer reads is left out rather than losing the whole list.
    }
  }
  return reminders;
}

Json toJsonList(const QList<ReminderModel>& reminders) {
  Json list = Json::array();
  for (const ReminderModel& reminder : reminders) list.push_back(reminder.toJson());
  return list;
}

// The account's stored list. The older user-less list belongs to the first account with an id
// that reads it: it moves under that account's key, so no other account ever receives a copy.
QList<ReminderModel> listOf(const QString& uid, const Json& own) {
  // Null means the account has no list of its own yet. A stored empty array is not null, so an
  // account that deleted everything does not take over the older list.
  if (!own.is_null() || uid == kDefaultUid) return parseList(own);
  const Json legacy = LocalKeyValueStorage::get(kLegacyKey);
  if (!legacy.is_array()) return {};
  LocalKeyValueStorage::save(RemindersRepository::listKey(uid), legacy);
  LocalKeyValueStorage::remove(kLegacyKey);
  return parseList(legacy);
}

// The list of an office with many reminders is a long text: it is decoded off this thread.
QCoro::Task<QList<ReminderModel>> loadList(QString uid) {
  QCoro::Task<Json> reading = LocalKeyValueStorage::read(RemindersRepository::listKey(uid));
  // Other work can run during this wait, a change of account included, so the steps that go on to
  // write check their owner again after loading.
  const Json own = co_await std::move(reading);
  co_return listOf(uid, own);
}

// Replaces the whole stored list. The caller must have loaded it within the same turn of the
// chain, or changes written in between would be lost.
void writeList(const QString& uid, const QList<ReminderModel>& reminders) {
  LocalKeyValueStorage::save(RemindersRepository::listKey(uid), toJsonList(reminders));
}

// Runs one step of the local write chain; the step's own result or failure reaches the caller. The
// next step starts only once this one has ended, awaits included.
template <typename T>
QCoro::Task<T> serialized(std::function<QCoro::Task<T>()> step) {
  // A step must not call serialized itself: the inner call would take a later ticket and wait for
  // the outer step, which would be waiting for it.
  ReminderWriteChain& chain = ReminderWriteChain::instance();
  co_await chain.acquire();
  // The turn is given back by a destructor so that a step that throws also passes it on; otherwise
  // every later step would wait forever.
  struct Turn {
    ReminderWriteChain& chain;
    ~Turn() { chain.release(); }
  } turn{chain};
  // The step (and what it captured) lives in this frame until its task has ended.
  QCoro::Task<T> running = step();
  if constexpr (std::is_void_v<T>) {
    co_await std::move(running);
  } else {
    T value = co_await std::move(running);
    co_return value;
  }
}

// The key is handed in by the offline write and travels as the idempotency header, by which a
// server can tell a repeated request from a new write.
QCoro::Task<ApiOptions> optionsWithKey(QString key) {
  const std::optional<QString> token = co_await AuthStorageService::getToken();
  co_return ApiOptions().withToken(token).withHeader(kIdempotencyKeyHeader, key.toUtf8());
}

QCoro::Task<Json> putReminder(QString endpoint, Json payload, QString key) {
  ApiOptions options = co_await optionsWithKey(std::move(key));
  const Json answer = co_await ApiHelper::put(std::move(endpoint), std::move(payload), std::move(options));
  // A request can complete and still be refused in its body. Throwing here stops save before its
  // local step; a missing or null message falls back to the fixed text.
  if (!isOk(answer)) {
    const Json* message = json::find(answer, "message");
    throw ApiException(message && !message->is_null() ? json::textForm(*message) : kSaveRefused, 422);
  }
  co_return answer;
}

// A refusal comes back as false rather than as an exception; deleteReminder turns it into its own
// error.
QCoro::Task<bool> deleteOnServer(QString endpoint, QString key) {
  ApiOptions options = co_await optionsWithKey(std::move(key));
  const Json none;
  ApiBody body(none);
  const Json answer = co_await ApiHelper::del(std::move(endpoint), std::move(body), std::move(options));
  co_return isOk(answer);
}

}  // namespace

ReminderWriteChain& ReminderWriteChain::instance() {
  static ReminderWriteChain* chain = new ReminderWriteChain();  // lives as long as the process
  return *chain;
}

QCoro::Task<void> ReminderWriteChain::acquire() {
  // Tickets follow the order of the calls. The first caller gets 0, equal to serving_, and goes
  // straight on; the second gets 1 and waits until a release raises serving_ to 1. The signal
  // wakes all waiters, so each one compares its ticket again in the loop.
  const quint64 ticket = nextTicket_++;
  while (serving_ != ticket) co_await qCoro(this, &ReminderWriteChain::turnEnded);
}

void ReminderWriteChain::release() {
  // Raised before the signal goes out, because the woken waiters compare their tickets with it.
  ++serving_;
  // The next step starts on a later turn of the event loop, not inside the end of this one.
  QMetaObject::invokeMethod(this, [this] { emit turnEnded(); }, Qt::QueuedConnection);
}

QString RemindersRepository::listKey(const QString& uid) { return QStringLiteral("reminders_") + uid; }
// Holds true once an upload pass over the account's list has run to its end.
QString RemindersRepository::uploadedKey(const QString& uid) { return QStringLiteral("reminders_uploaded_") + uid; }
// Holds the ids refused in the latest upload pass, which the next sync offers again.
QString RemindersRepository::notUploadedKey(const QString& uid) {
  return QStringLiteral("reminders_not_uploaded_") + uid;
}

QString RemindersRepository::currentUid() {
  const std::optional<UserModel> user = AuthStorageService::getUserData();
  return user ? QString::number(user->id) : kDefaultUid;
}

void RemindersRepository::clearRecentForTesting() {
  savedAt().clear();
  deletedAt().clear();
}

// Taken before an operation first waits, so that its later steps stay tied to the account that
// started it.
RemindersRepository::Account RemindersRepository::account() {
  Account owner;
  owner.uid = currentUid();
  owner.generation = AuthStorageService::sessionGeneration();
  return owner;
}

bool RemindersRepository::Account::current() const {
  // Both must match: the same user under a later session generation is not current.
  return generation == AuthStorageService::sessionGeneration() && uid == currentUid();
}

QCoro::Task<QList<ReminderModel>> RemindersRepository::getReminders() {
  // Reads outside the write chain, so the result can predate a change that is still waiting for
  // its turn.
  QCoro::Task<QList<ReminderModel>> loading = loadList(account().uid);
  co_return co_await std::move(loading);
}

QCoro::Task<void> RemindersRepository::saveReminder(ReminderModel reminder) {
  QCoro::Task<void> saving = save(std::move(reminder), account());
  co_await std::move(saving);
}

// The server side goes first: a refusal leaves as an exception before the local step is built, so
// the list keeps its previous copy. The owner is a parameter because an upload pass saves many
// reminders for the one account it began with.
QCoro::Task<void> RemindersRepository::save(ReminderModel reminder, Account owner) {
  const QString endpoint = reminder_sync::reminderEndpoint(reminder.id);
  const Json payload = reminder.toJson();
  ServerCall<Json> call = [endpoint, payload](QString key) { return putReminder(endpoint, payload, std::move(key)); };
  QCoro::Task<OfflineWriteResult<Json>> write = OfflineWrite::update<Json>(
      endpoint, kEntity, std::move(call), payload, nullptr, nullptr, {}, QStringLiteral("PUT"));
  co_await std::move(write);
  std::function<QCoro::Task<void>()> step = [reminder, owner]() -> QCoro::Task<void> {
    // Another account signed in meanwhile: its list is not this reminder's.
    if (!owner.current()) co_return;
    // Loaded inside the turn, so the change builds on what the previous step wrote.
    QCoro::Task<QList<ReminderModel>> loading = loadList(owner.uid);
    QList<ReminderModel> list = co_await std::move(loading);
    if (!owner.current()) co_return;
    bool replaced = false;
    for (ReminderModel& stored : list) {
      if (stored.id != reminder.id) continue;
      stored = reminder;
      replaced = true;
      break;
    }
    // A known id keeps its place in the list; a new one goes to the end.
    if (!replaced) list.append(reminder);
    writeList(owner.uid, list);
    // Lets a sync that began before this moment keep the local copy over the one it fetched.
    savedAt().insert(reminder.id, appClock().now());
  };
  QCoro::Task<void> local = serialized<void>(std::move(step));
  co_await std::move(local);
}

QCoro::Task<void> RemindersRepository::deleteReminder(QString id) {
  const Account owner = account();
  const QString endpoint = reminder_sync::reminderEndpoint(id);
  // A save that never reached the server must not arrive after the delete.
  OutboxService::cancelUnsynced(endpoint);
  // The callback is a plain function and cannot wait for a turn on the chain, so it only raises
  // this flag; the removal itself runs as a step further down.
  auto applied = std::make_shared<bool>(false);
  std::function<void()> applyLocally = [applied] { *applied = true; };
  ServerCall<bool> call = [endpoint](QString key) { return deleteOnServer(endpoint, std::move(key)); };
  QCoro::Task<bool> write =
      OfflineWrite::deleteAware(endpoint, kEntity, QStringLiteral("DELETE"), std::move(applyLocally), std::move(call));
  const bool deleted = co_await std::move(write);
  if (!deleted) throw std::runtime_error(kDeleteRefused.toStdString());
  // The write succeeded without asking for the local change, so the list is left alone.
  if (!*applied) co_return;
  std::function<QCoro::Task<void>()> step = [id, owner]() -> QCoro::Task<void> {
    if (!owner.current()) co_return;
    deletedAt().insert(id, appClock().now());
    QCoro::Task<QList<ReminderModel>> loading = loadList(owner.uid);
    QList<ReminderModel> list = co_await std::move(loading);
    if (!owner.current()) co_return;
    list.removeIf([&id](const ReminderModel& stored) { return stored.id == id; });
    writeList(owner.uid, list);
  };
  QCoro::Task<void> local = serialized<void>(std::move(step));
  co_await std::move(local);
}

QCoro::Task<QSet<QString>> RemindersRepository::uploadDeviceReminders(Account owner) {
  // The first pass offers the account's whole list. Once it is marked done, only the ids refused
  // last time are offered, and with none of those the list is not even loaded.
  const bool done = LocalKeyValueStorage::get(uploadedKey(owner.uid)) == Json(true);
  QSet<QString> retry;
  const Json stored = LocalKeyValueStorage::get(notUploadedKey(owner.uid));
  if (stored.is_array())
    for (const Json& id : stored) retry.insert(json::textForm(id));
  QSet<QString> refused;
  if (done && retry.isEmpty()) co_return refused;
  QCoro::Task<QList<ReminderModel>> loading = loadList(owner.uid);
  const QList<ReminderModel> local = co_await std::move(loading);
  for (const ReminderModel& reminder : local) {
    if (done && !retry.contains(reminder.id)) continue;
    // A refusal is noted and the pass goes on to the next reminder. Any other exception ends the
    // pass and the sync before the two keys below are written, so the next sync starts from the
    // same state.
    try {
      QCoro::Task<void> saving = save(reminder, owner);
      co_await std::move(saving);
    } catch (const ApiException&) {
      refused.insert(reminder.id);
    }
  }
  if (!owner.current()) co_return refused;
  Json list = Json::array();
  for (const QString& id : refused) list.push_back(json::str(id));
  // Rewritten in full, so an id that was accepted this time or has left the device drops out. It
  // is stored before the mark: a first pass cut short between the two is repeated rather than
  // losing its refusals.
  LocalKeyValueStorage::save(notUploadedKey(owner.uid), list);
  LocalKeyValueStorage::save(uploadedKey(owner.uid), true);
  co_return refused;
}

QCoro::Task<QList<ReminderModel>> RemindersRepository::syncFromServer() {
  const Account owner = account();
  // Must precede the fetch: the merge drops local reminders that are neither in the server's list
  // nor kept, so the server has to know of them first.
  QCoro::Task<QSet<QString>> upload = uploadDeviceReminders(owner);
  const QSet<QString> refused = co_await std::move(upload);
  // Taken after the upload, whose own saves should not count as recent, and before the request, so
  // that changes made while it is under way do.
  const QDateTime start = appClock().now();
  const std::optional<QString> token = co_await AuthStorageService::getToken();
  const Json answer = co_await ApiHelper::get(QStringLiteral("/reminders"), ApiOptions().withToken(token));
  const Json* data = json::find(answer, "data");
  // An answer that arrived but holds no list is a refusal, not a missing connection.
  if (!isOk(answer) || !data || !data->is_array()) throw ApiException(kLoadRefused, 422);
  QList<ReminderModel> server;
  // Elements that are not objects are skipped. One that fails to parse ends the sync here, with
  // the stored list untouched.
  for (const Json& item : *data)
    if (item.is_object()) server << ReminderModel::fromJson(item);
  // Read after the answer, so writes queued during the wait count. A queued delete counts too: its
  // id is kept, the device no longer has it, and so the server's copy does not come back.
  const QSet<QString> queued = reminder_sync::reminderIdsFromEndpoints(OutboxService::unsyncedEndpoints(kEntity));

  std::function<QCoro::Task<QList<ReminderModel>>()> merge =
      [owner, start, server, queued, refused]() mutable -> QCoro::Task<QList<ReminderModel>> {
    // Throws where a save would quietly stop, because the caller expects a list and an empty one
    // would look like an account without reminders.
    if (!owner.current()) throw std::runtime_error(kAccountChanged.toStdString());
    QCoro::Task<QList<ReminderModel>> loading = loadList(owner.uid);
    const QList<ReminderModel> local = co_await std::move(loading);
    if (!owner.current()) throw std::runtime_error(kAccountChanged.toStdString());
    QSet<QString> recentlyDeleted;
    // For a sync started at 10:00:03, a delete at 10:00:05 removes the id from the fetched list,
    // while one at 10:00:01 does not. A change at the very start time counts as recent.
    for (auto it = deletedAt().cbegin(); it != deletedAt().cend(); ++it)
      if (it.value() >= start) recentlyDeleted.insert(it.key());
    server.removeIf([&](const ReminderModel& reminder) { return recentlyDeleted.contains(reminder.id); });
    QSet<QString> kept = queued + refused;
    for (auto it = savedAt().cbegin(); it != savedAt().cend(); ++it)
      if (it.value() >= start) kept.insert(it.key());
    const std::function<QString(const ReminderModel&)> idOf = [](const ReminderModel& r) { return r.id; };
    // With A and B from the server, B, C and D on the device, and B and D kept, the result is the
    // server's A, then the device's B and D. C is gone: the server no longer lists it and nothing
    // holds it back.
    QList<ReminderModel> merged = reminder_sync::mergeServerWithUnsynced(idOf, server, local, kept);
    writeList(owner.uid, merged);
    co_return merged;
  };
  QCoro::Task<QList<ReminderModel>> merging = serialized<QList<ReminderModel>>(std::move(merge));
  QList<ReminderModel> merged = co_await std::move(merging);
  co_return merged;
}

}  // namespace corvel
