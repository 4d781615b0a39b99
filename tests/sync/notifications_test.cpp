/*
 * Fetches, merges, stores and marks notifications as read against a scripted server, then checks
 * what the caller, the local rows, the outbox and the console show. The fixture hands its one
 * repository to the use cases as well, so rows put in with store() are those a refresh or a read
 * mark works on. A typical test seeds rows, sets the server's answers, runs a use case and reads
 * back through stored(), writes() or entries(). The answers must be set before the call, because
 * the use case reaches the server while it runs.
 */
#include <gtest/gtest.h>

#include "corvel/features/notifications/domain/usecases/notifications_usecases.h"
#include "tests/support/json_test_helpers.h"
#include "tests/sync/sync_fixture.h"

namespace corvel::testing {
namespace {

// A notification in the server's JSON form. Its title is "t" plus the id while entity() uses
// "stored" plus the id, so after a merge the title tells which copy won.
Json note(qint64 id, bool read, const char* created = "2025-03-01 10:00:00") {
  return Json{{"id", id}, {"title", "t" + std::to_string(id)}, {"body", "b"}, {"is_read", read}, {"created_at", created}};
}

NotificationEntity entity(qint64 id, bool read, const char* created = "2025-03-01T10:00:00") {
  NotificationEntity n;
  n.id = id;
  n.title = QStringLiteral("stored %1").arg(id);
  n.isRead = read;
  n.createdAt = QString::fromLatin1(created);
  return n;
}

QList<qint64> idsOf(const QList<NotificationEntity>& list) {
  QList<qint64> ids;
  for (const NotificationEntity& n : list) ids << n.id;
  return ids;
}

class NotificationsTest : public SyncTest {
 protected:
  // Replaces the handler set before it. The answer is captured by value, so the handler does not
  // depend on the caller's loop variable.
  void serveList(const Json& answer) {
    server_.handler = [answer](const RecordedRequest& request) -> std::optional<CannedAnswer> {
      if (request.method == QLatin1String("GET") && request.path == QLatin1String("/api/notifications"))
        return CannedAnswer::json(200, answer);
      return std::nullopt;
    };
  }
  QList<NotificationEntity> stored() { return runSync(source_->getNotificationsFromLocal()); }
  // Saves under the session current at the call, so a test that switches the account afterwards no
  // longer sees these rows.
  void store(QList<NotificationEntity> list) { runSync(source_->saveNotificationsToLocal(SessionTicket::current(), std::move(list))); }
  std::vector<RecordedRequest> writes() const {
    std::vector<RecordedRequest> out;
    for (const RecordedRequest& r : server_.requests())
      if (r.method == QLatin1String("POST")) out.push_back(r);
    return out;
  }

  // Must stay above useCases_: members are initialised in declaration order, and the initialiser
  // below passes this pointer on.
  std::shared_ptr<NotificationsRepositoryImpl> source_ = std::make_shared<NotificationsRepositoryImpl>();
  NotificationsUseCases useCases_{std::make_shared<NotificationRecordsRepository>(source_)};
};

TEST_F(NotificationsTest, ServerListShapes) {
  // The list may sit directly in data, or one level down under data or notifications. An empty
  // list and an absent data field both give an empty result, not an error, as long as success is
  // true.
  const struct {
    Json answer;
    QList<qint64> ids;
  } cases[] = {
      {Json{{"success", true}, {"data", Json::array({note(1, false)})}}, {1}},
      {Json{{"success", true}, {"data", Json{{"data", Json::array({note(2, false)})}}}}, {2}},
      {Json{{"success", true}, {"data", Json{{"notifications", Json::array({note(3, false)})}}}}, {3}},
      {Json{{"success", true}, {"data", Json::array()}}, {}},
      {Json{{"success", true}}, {}},
  };
  for (const auto& c : cases) {
    serveList(c.answer);
    EXPECT_EQ(idsOf(runSync(source_->refreshNotificationsFromServer())), c.ids) << dump(c.answer);
  }
}

TEST_F(NotificationsTest, RefusedOrMisshapenAnswersFailAsUnknownAndKeepTheStoredRows) {
  store({entity(9, false)});
  // All four arrive with status 200, so it is the body that fails them. A list without success is
  // refused, and one bad element (the 5) fails the whole answer although note 1 beside it is well
  // formed.
  const struct {
    Json answer;
    const char* console;
  } cases[] = {
      {Json{{"success", false}, {"message", "مرفوض"}}, "مرفوض"},
      {Json{{"data", Json::array()}}, "حدث خطأ في جلب الإشعارات"},
      {Json::array(), "رد غير متوقع من السيرفر"},
      {Json{{"success", true}, {"data", Json::array({note(1, false), 5})}}, "تنسيق عنصر الإشعار غير صحيح"},
  };
  for (const auto& c : cases) {
    serveList(c.answer);
    // Lines printed by an earlier case would otherwise satisfy the check for this one.
    ConsoleCapture::lines().clear();
    const ApiResult<QList<NotificationEntity>> result = runSync(useCases_.refresh());
    ASSERT_TRUE(result.isFailure());
    EXPECT_TRUE(result.failure()->is<UnknownFailure>()) << dump(c.answer);
    EXPECT_TRUE(console_.printed(QStringLiteral("❌ خطأ غير متوقع في الإشعارات: ") + QString::fromUtf8(c.console)))
        << ConsoleCapture::lines().join(u'\n').toStdString();
    EXPECT_EQ(idsOf(stored()), QList<qint64>{9});
  }
  server_.onJson("GET", "/api/notifications", 500, Json{{"message", "boom"}});
  // The handler still holds the last case's list for this same path; it has to go for the 500
  // above to be the answer.
  server_.handler = nullptr;
  const ApiResult<QList<NotificationEntity>> http = runSync(useCases_.refresh());
  ASSERT_TRUE(http.isFailure());
  EXPECT_TRUE(http.failure()->is<ServerFailure>());
  EXPECT_TRUE(console_.printedStartingWith(QStringLiteral("❌ خطأ API في الإشعارات: ")));
}

TEST_F(NotificationsTest, RefreshMergesTheServersCopyOverStoredOnesHighestIdFirst) {
  // Row 3 is a day newer than row 5, so the two orders differ: by date the stored rows read 3, 5,
  // while the merged result below goes by id and reads 5, 4, 3.
  store({entity(5, false, "2025-03-02T09:00:00"), entity(3, false, "2025-03-03T09:00:00")});
  EXPECT_EQ(idsOf(stored()), (QList<qint64>{3, 5})) << "stored rows: newest created_at first";
  serveList(Json{{"success", true}, {"data", Json::array({note(5, true), note(4, false)})}});
  const ApiResult<QList<NotificationEntity>> merged = runSync(useCases_.refresh());
  ASSERT_TRUE(merged.isSuccess());
  EXPECT_EQ(idsOf(merged.data()), (QList<qint64>{5, 4, 3}));
  EXPECT_TRUE(merged.data().front().isRead) << "the server's copy of 5";
  EXPECT_EQ(merged.data().front().title, QStringLiteral("t5"));
  // Two stored rows and two from the server share id 5, so 2 + 2 - 1 = 3: row 5 is replaced, not
  // doubled, and row 3 stays although the server did not send it.
  EXPECT_EQ(stored().size(), 3);
  EXPECT_EQ(sql::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM notifications WHERE user_id = 'guest'"))->toInt(), 3);
  // Another account's rows are its own.
  UserModel user;
  user.id = 77;
  user.createdAt = user.updatedAt = clock_.now();
  runSync(AuthStorageService::saveUserData(user, QStringLiteral("sync-token")));
  EXPECT_TRUE(stored().isEmpty());
}

TEST_F(NotificationsTest, ReadMarksSendNothingOneReadAllOrTheOnesOwnPath) {
  store({entity(1, false), entity(2, false), entity(3, true)});
  server_.handler = [](const RecordedRequest& request) -> std::optional<CannedAnswer> {
    if (request.method == QLatin1String("POST")) return CannedAnswer::json(200, Json{{"success", true}});
    return std::nullopt;
  };
  // The unread entities among those given decide: none sends nothing, two send a single read-all,
  // one sends its own path. In the last case row 2 is already read in the store by then, yet the
  // given copy says unread and the request goes out.
  const struct {
    QList<NotificationEntity> given;
    QStringList paths;
  } cases[] = {
      {{entity(3, true)}, {}},
      {{entity(1, false), entity(2, false), entity(3, true)}, {"/api/notifications/read-all"}},
      {{entity(2, false), entity(3, true)}, {"/api/notifications/2/read"}},
  };
  for (const auto& c : cases) {
    server_.clearRequests();
    EXPECT_TRUE(runSync(useCases_.markRead(c.given)).isSuccess());
    QStringList paths;
    for (const RecordedRequest& r : writes()) {
      paths << r.path;
      EXPECT_TRUE(r.body.isEmpty()) << "a read mark has no body";
    }
    EXPECT_EQ(paths, c.paths);
  }
  for (const NotificationEntity& n : stored()) EXPECT_TRUE(n.isRead) << n.id;
  EXPECT_TRUE(entries().empty());
}

TEST_F(NotificationsTest, OfflineReadMarkIsStoredAtOnceQueuedOnceAndSentByTheFlush) {
  store({entity(6, false)});
  bool readOnServer = false;
  // The list is built from readOnServer, so the refresh at the end shows the row as read only if
  // the queued mark really arrived. A refresh prefers the server's copy and would otherwise turn
  // the row back to unread.
  server_.handler = [&](const RecordedRequest& request) -> std::optional<CannedAnswer> {
    if (request.path == QLatin1String("/api/notifications/6/read")) {
      readOnServer = true;
      return CannedAnswer::json(204, Json());
    }
    if (request.path == QLatin1String("/api/notifications"))
      return CannedAnswer::json(200, Json{{"success", true}, {"data", Json::array({note(6, readOnServer)})}});
    return std::nullopt;
  };
  setOnline(false);
  EXPECT_TRUE(runSync(useCases_.markRead({entity(6, false)})).isSuccess());
  EXPECT_TRUE(stored().front().isRead) << "the flag changes at once";
  EXPECT_EQ(stored().front().updatedAt, iso::local(clock_.now()));
  settle();
  ASSERT_EQ(entries().size(), 1u);
  EXPECT_EQ(text(entries().front(), "entity_type"), "notification");
  EXPECT_TRUE(server_.requests().empty());

  setOnline(true);
  flush();
  EXPECT_TRUE(entries().empty()) << "a 2xx without a body is done";
  EXPECT_TRUE(readOnServer);
  const ApiResult<QList<NotificationEntity>> refreshed = runSync(useCases_.refresh());
  ASSERT_TRUE(refreshed.isSuccess());
  EXPECT_TRUE(refreshed.data().front().isRead) << "the next refresh shows it read";
}

TEST_F(NotificationsTest, ARefusedReadMarkChangesAndQueuesNothing) {
  store({entity(8, false)});
  server_.onJson("POST", "/api/notifications/8/read", 403, Json{{"message", "ممنوع"}});
  const ApiResult<void> result = runSync(useCases_.markRead({entity(8, false)}));
  ASSERT_TRUE(result.isFailure());
  ASSERT_TRUE(result.failure()->is<ServerFailure>());
  // The caller gets a fixed text for the failed action, not the message in the server's 403 body.
  EXPECT_EQ(result.failure()->message(), QStringLiteral("تعذّر تعليم الإشعار كمقروء"));
  EXPECT_FALSE(stored().front().isRead);
  settle();
  EXPECT_TRUE(entries().empty());
}

}  // namespace
}  // namespace corvel::testing
