// The opponents list: the server read, the local table and the holder that shows both.

#include "corvel/core/services/local_opponents_storage.h"
#include "corvel/core/repositories/opponent_repository_sqflite.h"
#include "corvel/features/opponents/data/repositories/opponents_list_repository.h"
#include "corvel/features/opponents/presentation/cubit/opponents_list_cubit.h"
#include "tests/sync/sync_fixture.h"

namespace corvel::testing {
namespace {

// Every record carries the same opponent_type, so two records differ only in id and name and a
// test can tell them apart by either one.
Json opponent(int id, const char* name) {
  return Json{{"id", id}, {"name", name}, {"opponent_type", "شخص طبيعي"}};
}
// The envelope a good read needs: `status` as the boolean true and `data` as an array. The failure
// cases further down each break one part of it.
Json listAnswer(Json items) { return Json{{"status", true}, {"data", std::move(items)}}; }

// Each published state in a short form: "loading", "error:<message>" or the names joined by "|".
struct OpponentStates {
  // Recording begins at construction, so the state the holder already had is not in here. The slot
  // writes through `this`, so the recorder must stay where it was built for as long as the holder
  // publishes.
  QStringList entries;
  explicit OpponentStates(OpponentsListCubit& cubit) {
    QObject::connect(&cubit, &StateHolder::stateChanged, &cubit, [this, &cubit] {
      const auto& state = cubit.state();
      if (std::holds_alternative<OpponentsListLoading>(state)) {
        entries << QStringLiteral("loading");
      } else if (const auto* error = std::get_if<OpponentsListError>(&state)) {
        entries << QStringLiteral("error:") + error->message;
      } else if (const auto* loaded = std::get_if<OpponentsListLoaded>(&state)) {
        // Names are joined in the order of the published list, so one string checks both content
        // and sorting. An empty list still adds an entry, the empty string.
        QStringList names;
        for (const auto& o : *loaded->opponents) names << o.name;
        entries << names.join(QLatin1Char('|'));
      }
    });
  }
};

class OpponentsListTest : public SyncTest {
 protected:
  // Rows go in through the same call that takes a server list, so they count as synced:
  // serverIds() reports them and a later server list may remove them.
  void seed(std::initializer_list<Json> records) {
    QList<OpponentDetailsModel> models;
    for (const Json& r : records) models << OpponentDetailsModel::fromJson(r);
    LocalOpponentsStorage::replaceFromServer(models);
  }
  int listRequests() { return int(server_.requestsTo("/api/opponents").size()); }

  std::shared_ptr<OpponentsListRepository> repository_ = std::make_shared<OpponentsListRepository>();
};

TEST_F(OpponentsListTest, EmptyTableShowsLoadingThenTheServerListSorted) {
  // The answer comes in the order 3, 1, 2. The shown names must be sorted, giving 1, 2, 3, while
  // the stored server ids are expected in the order of the answer.
  server_.onJson("GET", "/api/opponents", 200,
                 listAnswer(Json::array({opponent(3, "يوسف"), opponent(1, "أحمد"), opponent(2, "بكر")})));
  OpponentsListCubit cubit(repository_);
  OpponentStates log(cubit);
  runSync(cubit.fetchOpponents());
  EXPECT_EQ(log.entries, (QStringList{"loading", "أحمد|بكر|يوسف"}));
  EXPECT_EQ(server_.requestsTo("/api/opponents").front().header("Authorization"), "Bearer sync-token");
  EXPECT_EQ(serverIds("opponents"), (QStringList{"3", "1", "2"}));
}

// Records with a queued update or delete keep their local state; a record made offline survives.
TEST_F(OpponentsListTest, QueuedWritesAndOfflineRecordsSurviveARefresh) {
  // Both rows start as synced. The steps below then give 7 a queued update and 8 a queued delete,
  // each with the matching change to the local table.
  seed({opponent(7, "قديم"), opponent(8, "محذوف")});
  AddOpponentModel edit;
  edit.name = QStringLiteral("معدل");
  edit.opponentType = QStringLiteral("شخص طبيعي");
  // Queue entry and local change go together: the entry is what protects the row during the
  // refresh, and the local change is the state it has to keep.
  OutboxService::enqueue("/opponents/7", "opponent", edit.toJson(), EnqueueOptions().withOp("update"));
  LocalOpponentsStorage::saveFromForm(QStringLiteral("7"), edit);
  OutboxService::enqueue("/opponents/8", "opponent", Json::object(),
                         EnqueueOptions().withOp("delete").withMethod("DELETE"));
  LocalOpponentsStorage::deleteById(QStringLiteral("8"));
  OpponentDetailsModel offline;
  offline.name = QStringLiteral("جديد");
  // The create is queued first because its returned temporary id ties the local row to the queue
  // entry. The row's negative local id is derived from the same text.
  const QString tempId = OutboxService::enqueue("/opponents", "opponent", Json::object());
  offline.tempServerId = tempId;
  OpponentRepositorySqflite().save(offline);

  // The server still knows nothing of the queued writes: it sends 7 under its old name and 8 as
  // present. The merge must keep the edited 7, leave 8 out, add 9 and keep the offline record,
  // which makes three names.
  server_.onJson("GET", "/api/opponents", 200,
                 listAnswer(Json::array({opponent(7, "قديم"), opponent(8, "محذوف"), opponent(9, "زائد")})));
  platformReports(false);  // no flush replays the queued writes before the list has answered
  OpponentsListCubit cubit(repository_);
  OpponentStates log(cubit);
  runSync(cubit.fetchOpponents());
  ASSERT_EQ(log.entries.size(), 2);
  EXPECT_EQ(log.entries.back(), "جديد|زائد|معدل");
  const auto* loaded = std::get_if<OpponentsListLoaded>(&cubit.state());
  ASSERT_TRUE(loaded);
  const auto made = std::find_if(loaded->opponents->begin(), loaded->opponents->end(),
                                 [](const auto& o) { return o.name == QStringLiteral("جديد"); });
  // The id shown in the list must be the one localIdFor() gives for the temporary id, and below
  // zero, so it can't meet a server id.
  EXPECT_EQ(made->id, OpponentRepositorySqflite::localIdFor(tempId));
  EXPECT_LT(made->id, 0);
  EXPECT_EQ(made->tempServerId, tempId);
}

// Anything but `status` true with a `data` list is a failed read: the synced rows and the list stay.
TEST_F(OpponentsListTest, AnAnswerWithoutAListKeepsTheOfflineCopy) {
  // In order: a false status beside a valid list, an empty body, an object instead of a list, the
  // text "true" instead of the boolean, a list whose second item has a text id and no name, and a
  // server error. The fifth shows that one bad item rejects the whole answer, not just that item.
  const QList<CannedAnswer> answers{
      CannedAnswer::json(200, Json{{"status", false}, {"data", Json::array()}}),
      CannedAnswer{200, QByteArray(), {}, 0},
      CannedAnswer::json(200, Json{{"status", true}, {"data", Json::object()}}),
      CannedAnswer::json(200, Json{{"status", "true"}, {"data", Json::array()}}),
      CannedAnswer::json(200, listAnswer(Json::array({opponent(1, "أ"), Json{{"id", "2"}}}))),
      CannedAnswer::json(500, Json{{"message", "down"}}),
  };
  seed({opponent(5, "باقي")});
  CannedAnswer current;
  // `current` is captured by reference, so assigning it in the loop changes what both reads of
  // that round receive.
  server_.handler = [&current](const RecordedRequest&) -> std::optional<CannedAnswer> { return current; };
  for (const CannedAnswer& answer : answers) {
    current = answer;
    // The repository reports a failed read by throwing. The holder, tried next with the same
    // answer, must take that failure in without publishing an error, because the table has a row
    // to show.
    try {
      runSync(repository_->getOpponents());
      ADD_FAILURE() << "read as a list: " << answer.body.toStdString();
    } catch (const OpponentsListFetchError& e) {
      EXPECT_EQ(e.text(), QStringLiteral("Exception: فشل في جلب قائمة الخصوم"));
    }
    OpponentsListCubit cubit(repository_);
    OpponentStates log(cubit);
    runSync(cubit.fetchOpponents());
    // Exactly one entry: a filled table skips "loading", and the failed refresh publishes nothing
    // after the local list.
    EXPECT_EQ(log.entries, QStringList{"باقي"}) << answer.body.toStdString();
    EXPECT_EQ(serverIds("opponents"), QStringList{"5"});
  }
  // An empty list is a list: the synced rows go.
  current = CannedAnswer::json(200, listAnswer(Json::array()));
  OpponentsListCubit cubit(repository_);
  runSync(cubit.fetchOpponents());
  EXPECT_TRUE(serverIds("opponents").isEmpty());
}

TEST_F(OpponentsListTest, WithoutConnectionAnEmptyTableIsAnErrorAndAFullOneStays) {
  goOffline();
  {
    // The inner scope ends this holder and its recorder before the table is filled, so the second
    // half starts with a new holder.
    OpponentsListCubit cubit(repository_);
    OpponentStates log(cubit);
    runSync(cubit.fetchOpponents());
    EXPECT_EQ(log.entries, (QStringList{"loading", "error:Exception: فشل في جلب قائمة الخصوم"}));
  }
  // Seeded in reverse name order, so the expected "أ|ب" shows that the local read sorts too, not
  // only the server read.
  seed({opponent(2, "ب"), opponent(1, "أ")});
  OpponentsListCubit cubit(repository_);
  OpponentStates log(cubit);
  runSync(cubit.fetchOpponents());
  EXPECT_EQ(log.entries, QStringList{"أ|ب"});
}

TEST_F(OpponentsListTest, AnOlderAnswerArrivingLastChangesNothing) {
  // Two answers wait for the same path and are used in turn. The first is held back, so the
  // request sent first is answered last.
  server_.on("GET", "/api/opponents", CannedAnswer::json(200, listAnswer(Json::array({opponent(1, "قديم")})), 400));
  server_.on("GET", "/api/opponents", CannedAnswer::json(200, listAnswer(Json::array({opponent(2, "حديث")}))));
  OpponentsListCubit cubit(repository_);
  OpponentStates log(cubit);
  auto older = launch(cubit.fetchOpponents());
  // The second fetch may start only once the first request has reached the server. Otherwise the
  // two could swap answers and the test would prove nothing.
  waitUntil([&] { return listRequests() == 1; });
  runSync(cubit.fetchOpponents());
  // The late answer must have been fully handled before the checks, or they would pass just
  // because it had not arrived yet.
  waitUntil([&] { return older->done; });
  EXPECT_EQ(log.entries.back(), "حديث");
  EXPECT_EQ(serverIds("opponents"), QStringList{"2"});
  EXPECT_EQ(log.entries.count("قديم"), 0);
}

TEST_F(OpponentsListTest, ReloadsOnOpponentAndAllEventsOnlyUntilClosed) {
  server_.onJson("GET", "/api/opponents", 200, listAnswer(Json::array({opponent(1, "أ")})));
  OpponentsListCubit cubit(repository_);
  // An event for another kind of record must not cause a read. Running the event loop and settling
  // gives a wrong request time to show up before the count is taken.
  RefreshService::instance().notify(RefreshType::client);
  QCoreApplication::processEvents();
  settle();
  EXPECT_EQ(listRequests(), 0);
  RefreshService::instance().notify(RefreshType::opponent);
  // Waiting for the loaded state as well as the request keeps the next event from falling into a
  // read that is still running.
  waitUntil([&] { return listRequests() == 1 && std::holds_alternative<OpponentsListLoaded>(cubit.state()); });
  RefreshService::instance().notify(RefreshType::all);
  waitUntil([&] { return listRequests() == 2; });
  settle();
  // After close() neither an event nor a direct fetchOpponents() may send anything, so the count
  // stays at the two earlier reads.
  cubit.close();
  RefreshService::instance().notify(RefreshType::all);
  QCoreApplication::processEvents();
  runSync(cubit.fetchOpponents());
  EXPECT_EQ(listRequests(), 2);
}

}  // namespace
}  // namespace corvel::testing
