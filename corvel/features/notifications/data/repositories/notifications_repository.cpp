#include "corvel/features/notifications/data/repositories/notifications_repository.h"

#include <QMap>
#include <algorithm>

#include "corvel/core/async/async_kit.h"
#include "corvel/core/database/db_manager.h"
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
  if (!success || success->is_null() || (success->is_boolean() && !success->get<bool>())) {
    throw NotificationsFormatError(json::text(answer, {"message"}, QStringLiteral("حدث خطأ في جلب الإشعارات")));
  }
  if (!success->is_boolean()) throw NotificationsFormatError(QStringLiteral("قيمة success غير متوقعة"));
  const Json* data = json::find(answer, "data");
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
    if (!element.is_object()) throw NotificationsFormatError(QStringLiteral("تنسيق عنصر الإشعار غير صحيح"));
    notifications << NotificationModel::fromJson(element).toEntity();
  }
  return notifications;
}

QString errorText(std::exception_ptr error) {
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

QCoro::Task<Json> postWithoutBody(QString path, QString key) {
  ApiOptions options = ApiOptions().withHeader(kIdempotencyKeyHeader, key.toUtf8());
  co_return co_await ApiHelper::post(std::move(path), ApiBody(Json()), std::move(options));
}

// Any 2xx answer is the server's yes; its body is not read.
QCoro::Task<bool> sendReadMark(std::shared_ptr<NotificationsRepository> source, bool all, qint64 id, QString key) {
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
  return user ? QString::number(user->id) : QStringLiteral("guest");
}

QCoro::Task<QList<NotificationEntity>> NotificationsRepositoryImpl::refreshNotificationsFromServer() {
  std::exception_ptr failure;
  try {
    const std::optional<QString> token = co_await AuthStorageService::getToken();
    const Json answer = co_await ApiHelper::get(QStringLiteral("/notifications"), ApiOptions().withToken(token));
    co_return readAnswer(answer);
  } catch (...) {
    failure = std::current_exception();
  }
  consoleLine(errorText(failure));
  std::rethrow_exception(failure);
}

QCoro::Task<QList<NotificationEntity>> NotificationsRepositoryImpl::getNotificationsFromLocal() {
  QList<NotificationEntity> notifications;
  try {
    const std::vector<Json> rows =
        sql::select(DbManager::ensureUserDb(),
                    QStringLiteral("SELECT * FROM notifications WHERE user_id = ? ORDER BY created_at DESC"),
                    {storedUserId()});
    notifications.reserve(qsizetype(rows.size()));
    for (const Json& row : rows) {
      notifications << NotificationCollectionMapper::toEntity(NotificationCollection::fromMap(row));
    }
  } catch (...) {
    consoleLine(QStringLiteral("ℹ️ الإشعارات المحلية غير متاحة: ") + describe(std::current_exception()).message);
    notifications.clear();
  }
  co_return notifications;
}

QCoro::Task<void> NotificationsRepositoryImpl::saveNotificationsToLocal(QList<NotificationEntity> notifications) {
  if (notifications.isEmpty()) co_return;
  try {
    const QString userId = storedUserId();
    const QSqlDatabase db = DbManager::ensureUserDb();
    QStringList columns;
    QList<Json> rows;
    rows.reserve(notifications.size());
    for (const NotificationEntity& notification : notifications) {
      Json row = NotificationEntityMapper::toCollection(notification, userId).toMap();
      row.erase("id");
      if (columns.isEmpty()) {
        for (auto it = row.begin(); it != row.end(); ++it) columns << json::toQString(it.key());
      }
      rows << std::move(row);
    }
    sql::Transaction transaction(db);
    sql::InsertStatement insert(db, kTable, columns, sql::Conflict::Replace);
    for (const Json& row : rows) {
      QVariantList values;
      values.reserve(columns.size());
      for (const QString& column : columns) values << sql::toVariant(row[json::toStd(column)]);
      insert.run(values);
    }
    transaction.commit();
    consoleLine(QStringLiteral("💾 تم حفظ %1 إشعار محلياً").arg(notifications.size()));
  } catch (...) {
    consoleLine(QStringLiteral("❌ خطأ في حفظ الإشعارات محلياً: ") + describe(std::current_exception()).message);
  }
}

QCoro::Task<void> NotificationsRepositoryImpl::markAsReadOrThrow(qint64 id, QString idempotencyKey) {
  const QString path = ApiPath(u"/notifications").id(id).then(u"read").orRefuse();
  co_await postWithoutBody(path, std::move(idempotencyKey));
}

NotificationRecordsRepository::NotificationRecordsRepository(std::shared_ptr<NotificationsRepository> source)
    : source_(std::move(source)) {}

QCoro::Task<QList<NotificationEntity>> NotificationRecordsRepository::refresh(StillWanted stillWanted) {
  const std::shared_ptr<NotificationsRepository> source = source_;
  const QList<NotificationEntity> server = co_await source->refreshNotificationsFromServer();
  const QList<NotificationEntity> stored = co_await source->getNotificationsFromLocal();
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
  // The save writes before its first suspension, so nothing runs between this check and the write.
  if (stillWanted()) co_await source->saveNotificationsToLocal(merged);
  co_return merged;
}

QCoro::Task<QList<NotificationEntity>> NotificationRecordsRepository::local() {
  const std::shared_ptr<NotificationsRepository> source = source_;
  co_return co_await source->getNotificationsFromLocal();
}

QCoro::Task<bool> NotificationRecordsRepository::markRead(QList<NotificationEntity> notifications) {
  QList<NotificationEntity> unread;
  for (const NotificationEntity& n : notifications) {
    if (!n.isRead) unread << n;
  }
  if (unread.isEmpty()) co_return true;
  const bool all = unread.size() > 1;
  const QString path = all ? kReadAllPath : ApiPath(u"/notifications").id(unread.front().id).then(u"read").orRefuse();
  const std::shared_ptr<NotificationsRepository> source = source_;
  const qint64 singleId = unread.front().id;
  ServerCall<bool> serverCall = [source, all, singleId](QString key) {
    return sendReadMark(source, all, singleId, std::move(key));
  };
  std::function<void()> applyLocally = [source, unread] {
    QList<NotificationEntity> marked = unread;
    const QString now = iso::local(appClock().now());
    for (NotificationEntity& n : marked) {
      n.isRead = true;
      n.updatedAt = now;
    }
    // The local store answers at once (no await inside), so the change is made before this returns.
    async::runDetached(source->saveNotificationsToLocal(std::move(marked)));
  };
  co_return co_await OfflineWrite::updateAware(path, QStringLiteral("notification"), std::move(applyLocally),
                                               std::move(serverCall), Json::object());
}

}  // namespace corvel
