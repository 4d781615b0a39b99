// One opponent's details with their stored fallback, its deletion in every mode and its impact.

#include "corvel/core/network/failures.h"
#include "corvel/core/services/local_key_value_storage.h"
#include "corvel/core/services/local_opponents_storage.h"
#include "corvel/core/repositories/opponent_repository_sqflite.h"
#include "corvel/features/opponents/data/repositories/opponents_list_repository.h"
#include "corvel/features/opponents/domain/usecases/opponents_usecases.h"
#include "tests/sync/sync_fixture.h"

namespace corvel::testing {
namespace {

// Runs the opponent use cases against the fixture's server and checks three places after each
// call: the requests the server recorded, the entries left in the outbox and the rows of the local
// opponents table. A test first puts a row in the table with stored(), then passes the returned
// model to remove(), as a caller holding that row would. An answer from the server settles a
// delete at once, while a missing answer turns it into an outbox entry. Temporary ids tie a row to
// the create still queued for it.
class OpponentDetailsTest : public SyncTest {
 protected:
  // Saves the row and returns the model to hand to the use cases. With a temporary id, the saved
  // model carries the plain id passed in (0 in these tests), and the returned one carries the
  // local id derived from the temporary id.
  static OpponentDetailsModel stored(qint64 id, std::optional<QString> tempId = std::nullopt) {
    OpponentDetailsModel o;
    o.id = id;
    o.name = QStringLiteral("خصم");
    o.tempServerId = tempId;
    OpponentRepositorySqflite().save(o);
    return tempId ? o.withLocalId(OpponentRepositorySqflite::localIdFor(*tempId), *tempId) : o;
  }
  // Counts by method alone, so a DELETE sent to an unexpected path is counted too.
  int deletesSent() {
    int n = 0;
    for (const auto& r : server_.requests()) n += r.method == QLatin1String("DELETE");
    return n;
  }

  OpponentsUseCases useCases_{std::make_shared<OpponentDetailsRepository>(std::make_shared<OpponentsListRepository>())};
};

TEST_F(OpponentDetailsTest, DetailsAreStoredAndServeOnlyWhenNoAnswerCame) {
  Json current = Json{{"status", "success"}, {"data", Json{{"name", "حسن"}}}};
  // The handler holds current by reference: assigning a new body below changes the next answer
  // without installing another handler.
  server_.handler = [&current](const RecordedRequest&) -> std::optional<CannedAnswer> {
    return CannedAnswer::json(200, current);
  };
  const auto live = runSync(useCases_.details(7));
  ASSERT_TRUE(live.isSuccess());
  EXPECT_EQ(live.data()["name"], "حسن");
  // What is stored is the inner data object, not the envelope with the status around it.
  EXPECT_EQ(LocalKeyValueStorage::get(QStringLiteral("opponent_details:anon:7"))["name"], "حسن");
  EXPECT_EQ(OpponentsUseCases::savedDetails(7).value()["name"], "حسن");
  EXPECT_EQ(server_.requestsTo("/api/opponents/7").front().header("Authorization"), "Bearer sync-token");

  // An answer without an object is an error, even with a stored copy at hand.
  current = Json{{"status", true}, {"data", Json::array()}};
  const auto refused = runSync(useCases_.details(7));
  ASSERT_TRUE(refused.isFailure());
  EXPECT_EQ(refused.failure()->message(), QStringLiteral("حدث خطأ في جلب البيانات"));
  // The server answered 200, so the 422 is set on the client for an answer it cannot use.
  EXPECT_EQ(dynamic_cast<const ServerFailure*>(refused.failure().get())->statusCode(), 422);

  goOffline();
  // Still the name from the first call: the refused answer in between has not replaced the stored
  // copy.
  const auto offline = runSync(useCases_.details(7));
  ASSERT_TRUE(offline.isSuccess());
  EXPECT_EQ(offline.data()["name"], "حسن");
  // Id 8 was never fetched, so there is no copy to fall back on and the network failure comes
  // through.
  const auto nothing = runSync(useCases_.details(8));
  ASSERT_TRUE(nothing.isFailure());
  EXPECT_TRUE(dynamic_cast<const NetworkFailure*>(nothing.failure().get()));
  EXPECT_FALSE(OpponentsUseCases::savedDetails(8).has_value());
}

TEST_F(OpponentDetailsTest, DeletionImpactCountsAndRequest) {
  server_.onJson("GET", "/api/opponents/4/deletion-impact", 200,
                 Json{{"data", Json{{"cases", "3"}, {"officer_reports", nullptr}, {"x", 1}}}});
  const auto impact = runSync(OpponentsUseCases::deletionImpact(4));
  ASSERT_TRUE(impact.has_value());
  // The text "3" is read as the number 3, the null officer_reports and the absent admin_works both
  // become 0, and the unknown key x is dropped.
  EXPECT_EQ(*impact, (OpponentDeletionImpact{{"cases", 3}, {"admin_works", 0}, {"officer_reports", 0}}));
  // No usable answer gives no value at all, which a caller can tell apart from an impact whose
  // counts are all 0.
  server_.onJson("GET", "/api/opponents/5/deletion-impact", 200, Json{{"data", Json::array()}});
  EXPECT_FALSE(runSync(OpponentsUseCases::deletionImpact(5)).has_value());
  server_.onJson("GET", "/api/opponents/6/deletion-impact", 500, Json::object());
  EXPECT_FALSE(runSync(OpponentsUseCases::deletionImpact(6)).has_value());

  server_.onJson("POST", "/api/employee/delete-request", 200, Json{{"success", true}});
  EXPECT_TRUE(runSync(useCases_.requestDeletion(4)).isSuccess());
  const Json body = server_.requestsTo("/api/employee/delete-request").front().json();
  EXPECT_EQ(body["entity_type"], "opponent");
  EXPECT_EQ(body["entity_id"], 4);
}

TEST_F(OpponentDetailsTest, DeleteByServerAnswer) {
  struct Case {
    int status;
    Json body;
    bool deleted;
  };
  // A 404 counts as deleted, since the server has no such opponent any more. A 200 is not enough
  // by itself: with status false the delete is refused.
  const QList<Case> cases{
      {200, Json{{"status", true}}, true},
      {404, Json{{"message", "x"}}, true},
      {403, Json{{"message", "x"}}, false},
      {200, Json{{"status", false}}, false},
  };
  const Case* current = nullptr;
  server_.handler = [&current](const RecordedRequest&) -> std::optional<CannedAnswer> {
    return CannedAnswer::json(current->status, current->body);
  };
  for (const Case& c : cases) {
    current = &c;
    const OpponentDetailsModel row = stored(9);
    const auto outcome = runSync(useCases_.remove(row));
    ASSERT_EQ(outcome.isSuccess(), c.deleted) << c.status;
    // The local row goes only when the delete succeeded; a refused one has to stay in the list.
    EXPECT_EQ(serverIds("opponents").contains("9"), !c.deleted) << c.status;
    if (!c.deleted) EXPECT_EQ(outcome.failure()->message(), QStringLiteral("فشل في حذف الخصم"));
    // The refused cases leave row 9 behind, so it is removed here and each case starts from a
    // newly stored row.
    LocalOpponentsStorage::deleteById("9");
  }
  // Each case got an answer, even if a refusal, so none of the deletes was queued for a later try.
  EXPECT_TRUE(entries().empty());
}

// The answer to the delete is lost: it waits in the outbox under the key it was sent with, and its
// replay carries that key. An id past 2^53 goes out as its own digits.
TEST_F(OpponentDetailsTest, ADeleteKeepsItsKeyFromItsOnlineAttemptToItsReplay) {
  // This is 2^53 + 1, which a double cannot hold: passed through one, it would end in 992 instead
  // of 993 and name another opponent.
  const QString path = QStringLiteral("/api/opponents/9007199254740993");
  RecordServer records(server_, true);
  // The answer is held back for 2500, beyond both test timeouts of 2000 and 1000, so the client
  // gives up on a delete that the server does carry out.
  records.delays[1] = 2500;
  ApiHelper::setTimeoutsForTesting(std::pair{2000, 1000});
  ASSERT_TRUE(runSync(useCases_.remove(stored(9007199254740993LL))).isSuccess());
  ASSERT_EQ(server_.requestsTo(path).size(), 1u);
  const QByteArray key = server_.requestsTo(path).front().header(kIdempotencyKeyHeader);
  EXPECT_TRUE(key.startsWith("mut_"));
  ASSERT_EQ(entries().size(), 1u);
  // The entry takes over the key already sent in the header. With a new key the server could not
  // recognise the replay as the same delete.
  EXPECT_EQ(text(entries().front(), "local_uuid"), QString::fromUtf8(key));

  ApiHelper::setTimeoutsForTesting(std::nullopt);
  // The online attempt counts as a try, so the clock has to move past its back-off before flush()
  // sends the entry again.
  clock_.advanceMs(5000);
  flush();
  const auto sent = server_.requestsTo(path);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent.back().header(kIdempotencyKeyHeader), key);
  // Two requests arrived but one delete was applied, because both carried the same key.
  EXPECT_EQ(records.appliedTotal(), 1);
  EXPECT_TRUE(entries().empty());
}

TEST_F(OpponentDetailsTest, DeleteOfflineQueuesAndAnUnsentCreateIsOnlyCancelled) {
  const QString tempId = OutboxService::enqueue("/opponents", "opponent", Json{{"name", "جديد"}});
  const OpponentDetailsModel unsent = stored(0, tempId);
  setOnline(false);
  ASSERT_TRUE(runSync(useCases_.remove(unsent)).isSuccess());
  // The server never heard of this opponent, so removing it takes the create out of the queue and
  // adds no delete.
  EXPECT_TRUE(entries().empty());
  EXPECT_TRUE(serverIds("opponents").isEmpty());

  goOffline();
  ASSERT_TRUE(runSync(useCases_.remove(stored(12))).isSuccess());
  ASSERT_EQ(entries().size(), 1u);
  // Entries hold the endpoint without the /api prefix that the server sees in the request path.
  EXPECT_EQ(text(entries()[0], "endpoint"), "/opponents/12");
  EXPECT_EQ(text(entries()[0], "http_method"), "DELETE");
  // The row disappears as soon as the delete is queued, without waiting for the replay.
  EXPECT_TRUE(serverIds("opponents").isEmpty());
  EXPECT_EQ(deletesSent(), 0);
}

TEST_F(OpponentDetailsTest, DeleteAfterTheCreateWasReplayedGoesToTheServerId) {
  const QString tempId = QStringLiteral("tmp_1700000000000000_3");
  // Stands for a create that has been replayed: from now on the temporary id resolves to server id
  // 55.
  OutboxService::recordMapping("opponent", tempId, "55");
  // The caller's model is still the old one with the temporary id, as on a screen opened before
  // the replay, while the row for 55 is stored beside it.
  const OpponentDetailsModel made = stored(0, tempId);
  stored(55);
  server_.onJson("DELETE", "/api/opponents/55", 200, Json{{"status", true}});
  ASSERT_TRUE(runSync(useCases_.remove(made)).isSuccess());
  EXPECT_EQ(server_.requestsTo("/api/opponents/55").size(), 1u);
  // No row may remain under either id, or the deleted opponent would still be listed.
  EXPECT_TRUE(serverIds("opponents").isEmpty());
}

// Its create is being replayed: not cancellable and no server id yet, so the delete waits in the queue.
TEST_F(OpponentDetailsTest, DeleteDuringTheCreateReplayIsQueuedUnderTheTemporaryId) {
  const QString tempId = OutboxService::enqueue("/opponents", "opponent", Json{{"name", "جديد"}});
  // Claiming marks the entry as taken for sending, which is why remove() can no longer cancel it.
  ASSERT_TRUE(OutboxService::claim(idOfTemp(tempId)));
  const OpponentDetailsModel unsent = stored(0, tempId);
  setOnline(true);
  ASSERT_TRUE(runSync(useCases_.remove(unsent)).isSuccess());
  EXPECT_EQ(deletesSent(), 0);
  bool queued = false;
  // The claimed create may sit in the queue as well, so the delete is searched for by endpoint and
  // op, not by position.
  for (const Json& e : entries()) queued |= text(e, "endpoint") == "/opponents/" + tempId && text(e, "op") == "delete";
  EXPECT_TRUE(queued);
  EXPECT_TRUE(serverIds("opponents").isEmpty());
  manager().stop();
}

}  // namespace
}  // namespace corvel::testing
