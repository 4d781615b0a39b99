/*
 * Fetches notifications from the server, keeps a copy per user in the local database and marks
 * them as read. A refresh reads the server's list and then merges it over the stored rows in a
 * database job on the account worker, which also writes the result back if the caller still wants
 * it. Server failures are logged and thrown on, while most local database failures are only
 * logged, so the list still works without its stored copy. A session ticket ties merges and saves
 * to the session they were started for. Read marks go through the offline write helper, which
 * receives both a server call and a local change.
 */
#include "corvel/features/notifications/data/repositories/notifications_repository.h"

#include <QMap>
#include <algorithm>

#include "corvel/core/async/async_kit.h"
#include "corvel/core/database/account_worker.h"
#include "corvel/core/database/models/mappers/entity_mappers.h"
#include "corvel/core/database/sql.h"
#include "corvel/core/network/api_exception.h"
#include "corvel/core/services/auth_storage_service.h"
#include "corvel/core/services/offline_write.h"
#include "corvel/core/utils/api_helper.h"
#include "corvel/core/utils/clock.h"
#include "corvel/core/utils/console.h"
#include "corvel/core/utils/errors.h"
#include "corvel/core/utils/path_segment.h"
#include "corvel/features/notifications/data/models/notification_model.h"

namespace corvel {

namespace notifications_data {

const QString kTable = QStringLiteral("notifications");
const QString kReadAllPath = QStringLiteral("/notifications/read-all");

// The answer checks raise a plain error whose text is the message: the user then sees the general
// sentence for unknown failures, not the server's words.
class NotificationsFormatError : public std::runtime_error {
 public:
  explicit NotificationsFormatError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

QList<NotificationEntity> readAnswer(const Json& answer) {
  if (!answer.is_object()) throw NotificationsFormatError(QStringLiteral("رد غير متوقع من السيرفر"));
  const Json* success = json::find(answer, "success");
  // A missing, null or false success counts as a refusal and carries the server's message if there
  // is one. Any other kind that isn't a boolean, such as the number 1, is refused by the check
  // below.
  if (!success || success->is_null() || (success->is_boolean() && !success->get<bool>())) {
    throw NotificationsFormatError(json::text(answer, {"message"}, QStringLiteral("حدث خطأ في جلب الإشعارات")));
  }
  if (!success->is_boolean()) throw NotificationsFormatError(QStringLiteral("قيمة success غير متوقعة"));
  const Json* data = json::find(answer, "data");
  // The list may be data itself, data.data or data.notifications, tried in that order. If none of
  // them is an array the answer counts as an empty list, not as an error.
  const Json* list = nullptr;
  if (data && data->is_array()) {
    list = data;
  } else if (data && data->is_object()) {
    if (const Json* inner = json::find(*data, "data"); inner && inner->is_array()) {
      list = inner;
    } else if (const Json* named = json::find(*data, "notifications"); named && named->is_array()) {
      list = named;
    }
  }
  QList<NotificationEntity> notifications;
  if (!list) return notifications;
  notifications.reserve(qsizetype(list->size()));
  for (const Json& element : *list) {
    // One element that isn't an object refuses the whole answer, whereas odd fields inside an
    // element only fall back to defaults.
    if (!element.is_object()) throw NotificationsFormatError(QStringLiteral("تنسيق عنصر الإشعار غير صحيح"));
    notifications << NotificationModel::fromJson(element).toEntity();
  }
  return notifications;
}

QString errorText(std::exception_ptr error) {
  // Rethrowing is the way to learn the type behind an exception_ptr; the text is for the console
  // only.
  try {
    std::rethrow_exception(error);
  } catch (const ApiException& e) {
    return QStringLiteral("❌ خطأ API في الإشعارات: ") + e.message();
  } catch (const std::exception& e) {
    return QStringLiteral("❌ خطأ غير متوقع في الإشعارات: ") + QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("❌ خطأ غير متوقع في الإشعارات: ") + describe(error).message;
  }
}

// The user's stored rows, newest created_at first.
QList<NotificationEntity> readRows(const QSqlDatabase& db, const QString& userId) {
  const std::vector<Json> rows =
      sql::select(db, QStringLiteral("SELECT * FROM notifications WHERE user_id = ? ORDER BY created_at DESC"), {userId});
  QList<NotificationEntity> notifications;
  notifications.reserve(qsizetype(rows.size()));
  for (const Json& row : rows) notifications << NotificationCollectionMapper::toEntity(NotificationCollection::fromMap(row));
  return notifications;
}

// Insert or replace by server id, inside the caller's transaction.
void writeRows(const QSqlDatabase& db, const QString& userId, const QList<NotificationEntity>& notifications) {
  sql::MapInserter insert(db, kTable, sql::Conflict::Replace);
  for (const NotificationEntity& notification : notifications) {
    Json row = NotificationEntityMapper::toCollection(notification, userId).toMap();
    // The row's own key is left to the database, since the replacement goes by the server's id.
    row.erase("id");
    insert.run(row);
  }
}

// The server's copy over the stored one; highest id first.
QList<NotificationEntity> mergedList(const QList<NotificationEntity>& stored, const QList<NotificationEntity>& server) {
  // Server entries are inserted last and so win for the same id. Stored ids 3 and 5 with server
  // ids 5 and 7 give 7, 5, 3, where 5 is the server's copy. Stored rows missing from the server's
  // list are kept.
  QMap<qint64, NotificationEntity> byId;
  for (const NotificationEntity& n : stored) byId.insert(n.id, n);
  for (const NotificationEntity& n : server) byId.insert(n.id, n);
  QList<NotificationEntity> merged;
  merged.reserve(byId.size());
  // QMap keeps ascending keys: walking it backwards gives the highest id first.
  for (auto it = byId.constEnd(); it != byId.constBegin();) {
    --it;
    merged << it.value();
  }
  return merged;
}

const QString kLocalUnavailable = QStringLiteral("ℹ️ الإشعارات المحلية غير متاحة: ");
const QString kStoreFailed = QStringLiteral("❌ خطأ في حفظ الإشعارات محلياً: ");

QString savedLine(qsizetype count) { return QStringLiteral("💾 تم حفظ %1 إشعار محلياً").arg(count); }

// What a merge job found; its lines are printed on the calling thread.
struct MergeOutcome {
  // Filled even when reading or storing failed, so the caller still gets a list to show.
  QList<NotificationEntity> rows;
  std::optional<QString> readFailure;
  std::optional<QString> storeFailure;
  bool stored = false;
};

QCoro::Task<Json> postWithoutBody(QString path, QString key) {
  // The key travels as a header, so that a repeated send can be recognised as the same request.
  ApiOptions options = ApiOptions().withHeader(kIdempotencyKeyHeader, key.toUtf8());
  co_return co_await ApiHelper::post(std::move(path), ApiBody(Json()), std::move(options));
}

// Any 2xx answer is the server's yes; its body is not read.
QCoro::Task<bool> sendReadMark(std::shared_ptr<NotificationsRepository> source, bool all, qint64 id, QString key) {
  // A failed call leaves as an exception, so true is returned only after the server accepted the
  // mark.
  if (all) {
    co_await postWithoutBody(kReadAllPath, std::move(key));
  } else {
    co_await source->markAsReadOrThrow(id, std::move(key));
  }
  co_return true;
}

}  // namespace notifications_data

using namespace notifications_data;

QString NotificationsRepositoryImpl::storedUserId() {
  const std::optional<UserModel> user = AuthStorageService::getUserData();
  // Without a signed-in user the rows are kept under "guest", apart from those of any numbered
  // account.
  return user ? QString::number(user->id) : QStringLiteral("guest");
}

QCoro::Task<QList<NotificationEntity>> NotificationsRepositoryImpl::refreshNotificationsFromServer() {
  std::exception_ptr failure;
  try {
    const std::optional<QString> token = co_await AuthStorageService::getToken();
    const Json answer = co_await ApiHelper::get(QStringLiteral("/notifications"), ApiOptions().withToken(token));
    co_return readAnswer(answer);
  } catch (...) {
    // Kept so that it can be logged first and then thrown on to the caller unchanged.
    failure = std::current_exception();
  }
  consoleLine(errorText(failure));
  std::rethrow_exception(failure);
}

QCoro::Task<QList<NotificationEntity>> NotificationsRepositoryImpl::getNotificationsFromLocal() {
  QList<NotificationEntity> notifications;
  try {
    // Handed over before the await: GCC 12 destroys a closure made inside a co_await expression twice.
    QCoro::Task<QList<NotificationEntity>> reading =
        onAccountWorker(SessionTicket::current(), [userId = storedUserId()](const QSqlDatabase& db) {
      sql::Transaction transaction(db, sql::Transaction::Mode::Deferred);  // only reads
      QList<NotificationEntity> rows = readRows(db, userId);
      transaction.commit();
      return rows;
    });
    // The user id was read into the job when it was created, so the job itself doesn't look up the
    // current user.
    notifications = co_await std::move(reading);
  } catch (...) {
    consoleLine(kLocalUnavailable + describe(std::current_exception()).message);
    // A local failure gives an empty list and no exception, so the caller can't tell it from an
    // empty store except through the console line.
    notifications.clear();
  }
  co_return notifications;
}

QCoro::Task<void> NotificationsRepositoryImpl::saveNotificationsToLocal(SessionTicket ticket,
                                                                        QList<NotificationEntity> notifications) {
  // Nothing to write, so no job is queued and no saved line is printed.
  if (notifications.isEmpty()) co_return;
  // Counted now because the list is moved into the job below.
  const qsizetype count = notifications.size();
  try {
    // A QCoro task runs as soon as it is called, so the job is handed to the worker before this
    // method first suspends; markRead relies on that order.
    QCoro::Task<void> storing = onAccountWorker(
        ticket, [userId = storedUserId(), notifications = std::move(notifications)](const QSqlDatabase& db) {
          // All rows share one transaction: if one fails, none of them is kept.
          sql::Transaction transaction(db);
          writeRows(db, userId, notifications);
          transaction.commit();
        });
    co_await std::move(storing);
    consoleLine(savedLine(count));
  } catch (...) {
    // The failure ends here in a console line, and the caller's await completes normally.
    consoleLine(kStoreFailed + describe(std::current_exception()).message);
  }
}

QCoro::Task<QList<NotificationEntity>> NotificationsRepositoryImpl::mergeIntoLocal(SessionTicket ticket,
                                                                                   QList<NotificationEntity> server,
                                                                                   bool store) {
  MergeOutcome outcome;
  std::exception_ptr failure;
  try {
    QCoro::Task<MergeOutcome> merging =
        onAccountWorker(ticket, [userId = storedUserId(), server, store](const QSqlDatabase& db) {
          MergeOutcome found;
          // A storing merge takes the write lock before it reads, so no other writer can change
          // the rows between the read and the write. Without storing, a deferred transaction is
          // enough for the read.
          sql::Transaction transaction(db, store ? sql::Transaction::Mode::Immediate : sql::Transaction::Mode::Deferred);
          QList<NotificationEntity> stored;
          try {
            stored = readRows(db, userId);
          } catch (...) {
            // An unreadable store doesn't stop the merge: stored stays empty, and the server's
            // list is used and, if asked for, written.
            found.readFailure = describe(std::current_exception()).message;
          }
          found.rows = mergedList(stored, server);
          // With an empty result there is nothing to write, and the commit at the end just closes
          // the transaction.
          if (store && !found.rows.isEmpty()) {
            try {
              writeRows(db, userId, found.rows);
              transaction.commit();
              found.stored = true;
            } catch (...) {
              found.storeFailure = describe(std::current_exception()).message;  // rolled back
            }
            return found;
          }
          transaction.commit();
          return found;
        });
    outcome = co_await std::move(merging);
  } catch (const SessionEnded&) {
    // The one local failure passed on to the caller: the session this list was fetched for is
    // over, so falling back to the server's list would be wrong.
    throw;
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    // Nothing stored could be read: the server's list alone.
    consoleLine(kLocalUnavailable + describe(failure).message);
    // Goes through the same merge with nothing stored, so the order and the removal of duplicate
    // ids match the usual result.
    co_return mergedList({}, server);
  }
  // A read failure and a successful store can both be reported for the same merge, as the two
  // steps fail independently.
  if (outcome.readFailure) consoleLine(kLocalUnavailable + *outcome.readFailure);
  if (outcome.storeFailure) consoleLine(kStoreFailed + *outcome.storeFailure);
  if (outcome.stored) consoleLine(savedLine(outcome.rows.size()));
  co_return std::move(outcome.rows);
}

QCoro::Task<void> NotificationsRepositoryImpl::markAsReadOrThrow(qint64 id, QString idempotencyKey) {
  // Id 42 gives "/notifications/42/read".
  const QString path = ApiPath(u"/notifications").id(id).then(u"read").orRefuse();
  co_await postWithoutBody(path, std::move(idempotencyKey));
}

NotificationRecordsRepository::NotificationRecordsRepository(std::shared_ptr<NotificationsRepository> source)
    : source_(std::move(source)) {}

QCoro::Task<QList<NotificationEntity>> NotificationRecordsRepository::refresh(StillWanted stillWanted) {
  // Taken before the request goes out, so the rows stay tied to the session that asked for them
  // even if another begins while the answer is on its way.
  const SessionTicket ticket = SessionTicket::current();
  const std::shared_ptr<NotificationsRepository> source = source_;
  QList<NotificationEntity> server = co_await source->refreshNotificationsFromServer();
  // Checked right before the hand-over: the worker's order puts a newer load's write after this one.
  QCoro::Task<QList<NotificationEntity>> merging = source->mergeIntoLocal(ticket, std::move(server), stillWanted());
  co_return co_await std::move(merging);
}

QCoro::Task<QList<NotificationEntity>> NotificationRecordsRepository::local() {
  const std::shared_ptr<NotificationsRepository> source = source_;
  // Never fails on a database error, because the source turns that into an empty list.
  co_return co_await source->getNotificationsFromLocal();
}

QCoro::Task<bool> NotificationRecordsRepository::markRead(QList<NotificationEntity> notifications) {
  QList<NotificationEntity> unread;
  for (const NotificationEntity& n : notifications) {
    if (!n.isRead) unread << n;
  }
  // Nothing unread counts as success, without a server call or a local write. It also guards the
  // front() calls below, which need at least one entry.
  if (unread.isEmpty()) co_return true;
  // Two or more unread notifications go out as one read-all request, and a single one goes by its
  // own id.
  const bool all = unread.size() > 1;
  // Has to name the same address that sendReadMark posts to, since the offline helper is given
  // this path next to the call itself.
  const QString path = all ? kReadAllPath : ApiPath(u"/notifications").id(unread.front().id).then(u"read").orRefuse();
  const std::shared_ptr<NotificationsRepository> source = source_;
  const qint64 singleId = unread.front().id;
  // Holds the source and plain values instead of this object, so the call stays valid after the
  // repository that made it is gone.
  ServerCall<bool> serverCall = [source, all, singleId](QString key) {
    return sendReadMark(source, all, singleId, std::move(key));
  };
  std::function<void()> applyLocally = [source, unread] {
    // The captured list is constant inside the closure, so the marks are set on a copy, all with
    // the same time.
    QList<NotificationEntity> marked = unread;
    const QString now = iso::local(appClock().now());
    for (NotificationEntity& n : marked) {
      n.isRead = true;
      n.updatedAt = now;
    }
    // The write is handed over before this returns, so every later read of the list sees it.
    async::runDetached(source->saveNotificationsToLocal(SessionTicket::current(), std::move(marked)));
  };
  co_return co_await OfflineWrite::updateAware(path, QStringLiteral("notification"), std::move(applyLocally),
                                               std::move(serverCall), Json::object());
}

}  // namespace corvel
