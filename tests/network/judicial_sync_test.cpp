// The judicial reference lists against a real server on 127.0.0.1 and a real global database:
// the circuits' full and incremental syncs, their details, the agendas' sync and adding one.

#include <gtest/gtest.h>

#include "corvel/core/database/models/mappers/judicial_mappers.h"
#include "corvel/features/judicial_agendas/data/repositories/judicial_agendas_repository.h"
#include "corvel/features/judicial_agendas/domain/judicial_use_cases.h"
#include "corvel/features/judicial_distributions/data/repositories/judicial_distributions_repository.h"
#include "tests/network/network_fixture.h"

namespace corvel {
namespace {

using testing::CannedAnswer;
using testing::NetworkTest;
using testing::runSync;

const QString kCircuits = QStringLiteral("/api/judicial-distributions");
const QString kDetails = QStringLiteral("/api/judicial-distributions/details");
const QString kAgendas = QStringLiteral("/api/judicial-agendas");
const QString kAdd = QStringLiteral("/api/judicial-agendas/add");

// The id is taken as Json rather than a number so that tests can also send a text, a float or a
// negative id. The court number is fixed because no test here checks it.
Json circuit(Json id, const char* court, const char* updatedAt) {
  return Json{{"id", std::move(id)}, {"court_number", "3"}, {"court_name", court}, {"updated_at", updatedAt}};
}

Json agenda(int id, const char* name, std::optional<const char*> updatedAt = std::nullopt) {
  Json a{{"id", id}, {"name", name}, {"link", "t.me/x"}};
  if (updatedAt) a["updated_at"] = *updatedAt;
  return a;
}

// Keeps the order of the list, so comparing its result with a literal checks the sorting as well
// as which records are present.
template <typename Model>
QList<qint64> idsOf(const QList<Model>& models) {
  QList<qint64> ids;
  for (const auto& m : models) ids << m.id;
  return ids;
}

class JudicialSyncTest : public NetworkTest {
 protected:
  void SetUp() override {
    NetworkTest::SetUp();
    signIn(QStringLiteral("lawyer-token"));
  }

  // Reads the table directly instead of asking a repository, so a test can tell what was stored
  // from what was returned. The query has no ORDER BY, so the ids come in the order SQLite scans
  // the rows.
  QList<qint64> storedServerIds(const QString& table) {
    QList<qint64> ids;
    for (const Json& row : sql::select(DbManager::globalDb(), QStringLiteral("SELECT * FROM ") + table))
      ids << row["server_id"].get<qint64>();
    return ids;
  }

  // Fills the circuits table as a first, full sync does.
  void seedCircuits(const Json& circuits) {
    // The answer goes through the parser and the repository but not over the network, so a later
    // requestsTo(kCircuits).at(0) is the test's own first sync. The true marks it as a full one.
    circuits_.applySync(JudicialDistributionSyncResponse::fromJson({{"status", true}, {"data", circuits}}), true, {});
  }

  // The repositories look the database up when they are called: closing it after they are built
  // still makes their calls fail.
  JudicialDistributionsRepository circuits_;
  JudicialAgendasRepository agendas_;
};

// --- Court circuits ---------------------------------------------------------------------------------

TEST_F(JudicialSyncTest, AnEmptyTableFetchesEverythingWithoutAQueryUntilSomethingIsStored) {
  // Both syncs get the same empty list. The second one matters most: a full fetch that stored
  // nothing leaves no newest time to send, so it must again ask without last_updated_at.
  server_.onJson("GET", kCircuits, 200, {{"status", true}, {"data", Json::array()}});
  EXPECT_TRUE(runSync(circuits_.getJudicialDistributions()).isEmpty());
  EXPECT_TRUE(runSync(circuits_.getJudicialDistributions()).isEmpty());
  const auto sent = server_.requestsTo(kCircuits);
  ASSERT_EQ(sent.size(), 2u);
  for (const auto& request : sent) EXPECT_TRUE(request.query.isEmpty());
  EXPECT_EQ(sent[0].header("Authorization"), "Bearer lawyer-token");
  EXPECT_TRUE(console_.printed(QStringLiteral("🏛️ JudicialDistributions: Syncing, Mode: FULL FETCH, Last update: never")));
  EXPECT_TRUE(console_.printed(QStringLiteral("🏛️ JudicialDistributions: Full fetch saved 0 items")));
  EXPECT_TRUE(console_.printed(QStringLiteral("🏛️ JudicialDistributions: Sync process finished successfully")));
}

TEST_F(JudicialSyncTest, AFullFetchStoresTheAnswerInItsOrderAndTheNextSyncCarriesTheNewestTime) {
  // The rows are neither in id order nor in time order: sorting by id gives 4, 6, 9 and sorting
  // newest first gives 4, 9, 6. The expected 9, 4, 6 therefore comes from keeping the order of the
  // answer.
  seedCircuits(Json::array({circuit(9, "محكمة الجيزة", "2026-01-02 08:00:00"),
                            circuit(4, "محكمة القاهرة", "2026-03-01 10:30:00"),
                            circuit(6, "محكمة طنطا", "2025-12-31 23:59:59")}));
  EXPECT_EQ(storedServerIds(QStringLiteral("judicial_distributions")), (QList<qint64>{9, 4, 6}));
  EXPECT_EQ(idsOf(circuits_.getCachedJudicialDistributions()), (QList<qint64>{9, 4, 6}));
  // Index 1 is the second stored row, id 4. Its cached_at is compared with a literal, so the stamp
  // needs a fixed clock.
  const Json stored = sql::select(DbManager::globalDb(), QStringLiteral("SELECT * FROM judicial_distributions"))[1];
  EXPECT_EQ(stored["court_name"], "محكمة القاهرة");
  EXPECT_EQ(stored["cached_at"], "2026-12-14T12:00:00.000");

  server_.onJson("GET", kCircuits, 200, {{"status", true}, {"data", Json::array()}});
  EXPECT_EQ(idsOf(runSync(circuits_.getJudicialDistributions())), (QList<qint64>{9, 4, 6}));
  const auto sent = server_.requestsTo(kCircuits).at(0);
  // The time contains a space and colons that may travel percent-encoded, so the value is decoded
  // before comparing. It is the greatest stored time, which belongs to the middle row, not the
  // time of the first or last row.
  EXPECT_EQ(sent.query.queryItemValue(QStringLiteral("last_updated_at"), QUrl::FullyDecoded),
            QStringLiteral("2026-03-01 10:30:00"));
  EXPECT_TRUE(console_.printed(QStringLiteral(
      "🏛️ JudicialDistributions: Syncing, Mode: INCREMENTAL SYNC, Last update: 2026-03-01 10:30:00")));
}

TEST_F(JudicialSyncTest, OnlyPositiveIntegerIdsCountAndDeletionsTakeNumbersAndNumericTexts) {
  seedCircuits(Json::array({circuit(5, "أ", "2026-01-01"), circuit(6, "ب", "2026-01-01"), circuit(9, "ج", "2026-01-01")}));
  // No data entry is accepted: "7" is text, 0 and -3 are not positive, 1.0 is a float and "odd" is
  // not an object. Deletions are read more loosely: 5 and the text "6" both count, while "x", -1,
  // 0, 1.5 and null are ignored. Of the stored 5, 6 and 9, that leaves 9.
  server_.onJson("GET", kCircuits, 200,
                 {{"status", true},
                  {"data", Json::array({circuit("7", "x", "2026-02-01"), circuit(0, "x", "2026-02-01"),
                                        circuit(-3, "x", "2026-02-01"), circuit(1.0, "x", "2026-02-01"), "odd"})},
                  {"deleted_ids", Json::array({5, "6", "x", -1, 0, 1.5, nullptr})}});
  EXPECT_EQ(idsOf(runSync(circuits_.getJudicialDistributions())), (QList<qint64>{9}));
  EXPECT_EQ(storedServerIds(QStringLiteral("judicial_distributions")), (QList<qint64>{9}));
}

TEST_F(JudicialSyncTest, AnIncrementalAnswerReplacesStoredCircuitsAndOrdersByUpdateTime) {
  // Id 1 starts as the oldest row and gets the newest time from the answer. If its old time were
  // kept, the order would be 2, 3, 1; the expected 1, 2, 3 is newest first with the new time in
  // use.
  seedCircuits(Json::array({circuit(1, "قديمة", "2026-01-01"), circuit(2, "ب", "2026-01-05")}));
  server_.onJson("GET", kCircuits, 200,
                 {{"status", true},
                  {"data", Json::array({circuit(1, "محدثة", "2026-02-01"), circuit(3, "جديدة", "2026-01-03")})}});
  const auto result = runSync(circuits_.getJudicialDistributions());
  EXPECT_EQ(idsOf(result), (QList<qint64>{1, 2, 3}));
  EXPECT_EQ(result[0].courtName, QStringLiteral("محدثة"));
  const auto stored = circuits_.getCachedJudicialDistributions();
  ASSERT_EQ(stored.size(), 3);
  // A count of one together with three rows in all rules out a stale copy kept beside the new one,
  // as that would make four.
  EXPECT_EQ(std::count_if(stored.begin(), stored.end(),
                          [](const auto& c) { return c.courtName == QStringLiteral("محدثة"); }),
            1);
  EXPECT_TRUE(console_.printed(QStringLiteral("🏛️ JudicialDistributions: Sync process finished successfully")));
}

TEST_F(JudicialSyncTest, AFullFetchListingAnIdTwiceKeepsItsLastEntryAndTheNextSyncIsIncremental) {
  server_.onJson("GET", kCircuits, 200,
                 {{"status", true},
                  {"data", Json::array({circuit(7, "الأولى", "2026-01-01"), circuit(8, "ب", "2026-01-02"),
                                        circuit(7, "الأخيرة", "2026-01-03")})}});
  const auto result = runSync(circuits_.getJudicialDistributions());
  EXPECT_EQ(idsOf(result), (QList<qint64>{7, 8}));
  EXPECT_EQ(result[0].courtName, QStringLiteral("الأخيرة"));
  EXPECT_EQ(idsOf(circuits_.getCachedJudicialDistributions()), (QList<qint64>{7, 8}));
  EXPECT_TRUE(console_.printedStartingWith(QStringLiteral("⚠️ JudicialDistributions: The answer lists id 7")));

  // Drops the first sync's request, so that at(0) below is the second sync. Otherwise it would be
  // the full fetch, which carries no query.
  server_.clearRequests();
  server_.onJson("GET", kCircuits, 200, {{"status", true}, {"data", Json::array()}});
  runSync(circuits_.getJudicialDistributions());
  // The time sent also tells which duplicate was stored. Had the first entry for id 7 been kept,
  // the greatest time would be that of id 8.
  EXPECT_EQ(server_.requestsTo(kCircuits).at(0).query.queryItemValue(QStringLiteral("last_updated_at")),
            QStringLiteral("2026-01-03"));
}

TEST_F(JudicialSyncTest, ABatchFailingMidwayLeavesTheTableAsItWas) {
  seedCircuits(Json::array({circuit(1, "أ", "2026-01-01"), circuit(2, "ب", "2026-01-02")}));
  // SQLite's ABORT undoes the failing statement but leaves earlier statements of the same
  // transaction in place. Id 3 comes before 99 in the batch, so without a rollback of the whole
  // batch it could stay in the table.
  sql::exec(DbManager::globalDb(), QStringLiteral("CREATE TRIGGER refuse_99 BEFORE INSERT ON judicial_distributions "
                                                  "WHEN NEW.server_id = 99 BEGIN SELECT RAISE(ABORT, 'refused'); END"));
  server_.onJson("GET", kCircuits, 200,
                 {{"status", true},
                  {"data", Json::array({circuit(3, "ج", "2026-02-01"), circuit(99, "د", "2026-02-02")})},
                  {"deleted_ids", Json::array({1})}});
  // The sync does not throw on a database error; it gives the list as it stood before the batch.
  EXPECT_EQ(idsOf(runSync(circuits_.getJudicialDistributions())), (QList<qint64>{1, 2}));
  EXPECT_EQ(storedServerIds(QStringLiteral("judicial_distributions")), (QList<qint64>{1, 2}));
  EXPECT_TRUE(console_.printedStartingWith(QStringLiteral("❌ JudicialDistributions: Sync failed: refused")));
}

struct UnacceptedAnswer {
  const char* name;
  CannedAnswer answer;
  bool requestFails;
};

class UnacceptedCircuitAnswerTest : public JudicialSyncTest, public ::testing::WithParamInterface<UnacceptedAnswer> {};

TEST_P(UnacceptedCircuitAnswerTest, LeavesTheStoredListAsItIs) {
  seedCircuits(Json::array({circuit(1, "أ", "2026-01-01")}));
  server_.on("GET", kCircuits, GetParam().answer);
  const auto result = runSync(circuits_.getJudicialDistributions());
  EXPECT_EQ(idsOf(result), (QList<qint64>{1}));
  EXPECT_EQ(storedServerIds(QStringLiteral("judicial_distributions")), (QList<qint64>{1}));
  EXPECT_EQ(console_.printedStartingWith(QStringLiteral("❌ JudicialDistributions: Sync request failed: ")),
            GetParam().requestFails);
}

// Circuits need the boolean true under "status". "success" alone is not enough, nor is the text
// "true", and a bare list has no status to read. The last argument turns the name into the test's
// suffix, so a name must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Answers, UnacceptedCircuitAnswerTest,
    ::testing::Values(
        UnacceptedAnswer{"StatusFalse", CannedAnswer::json(200, {{"status", false}, {"data", Json::array({circuit(2, "x", "z")})}}), false},
        UnacceptedAnswer{"SuccessWithoutStatus", CannedAnswer::json(200, {{"success", true}, {"data", Json::array({circuit(2, "x", "z")})}}), false},
        UnacceptedAnswer{"StatusAsText", CannedAnswer::json(200, {{"status", "true"}, {"data", Json::array({circuit(2, "x", "z")})}}), false},
        UnacceptedAnswer{"AList", CannedAnswer::json(200, Json::array({circuit(2, "x", "z")})), false},
        UnacceptedAnswer{"ServerError", CannedAnswer::json(500, {{"message", "down"}}), true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(JudicialSyncTest, AClosedDatabaseGivesTheFallbackWithoutAsking) {
  DbManager::resetForTesting();
  EXPECT_TRUE(runSync(circuits_.getJudicialDistributions()).isEmpty());
  EXPECT_TRUE(runSync(agendas_.getJudicialAgendas()).isEmpty());
  // The query depends on stored times, so without a database the sync ends before asking the
  // server.
  EXPECT_TRUE(server_.requests().empty());
  const QString closed = QStringLiteral("Global DB not initialized. Call DbManager.initGlobal() first.");
  EXPECT_TRUE(console_.printed(QStringLiteral("❌ JudicialDistributions: Error reading cache: ") + closed));
  EXPECT_TRUE(console_.printed(QStringLiteral("❌ JudicialDistributions: Sync failed: ") + closed));
  EXPECT_TRUE(console_.printed(QStringLiteral("❌ JudicialAgendas: Sync failed: ") + closed));
}

TEST_F(JudicialSyncTest, DetailsAreAskedByIdAndStored) {
  server_.onJson("GET", kDetails, 200,
                 {{"status", true}, {"data", {{"id", 4}, {"judge_name", "أحمد"}, {"notes", "ملاحظة"}}}});
  const auto details = runSync(circuits_.fetchDetails(4));
  EXPECT_EQ(details.judgeName, QStringLiteral("أحمد"));
  EXPECT_EQ(server_.requestsTo(kDetails).at(0).query.queryItemValue(QStringLiteral("id")), QStringLiteral("4"));
  const auto rows = sql::select(DbManager::globalDb(), QStringLiteral("SELECT * FROM judicial_distribution_details"));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]["server_id"], 4);
  EXPECT_EQ(rows[0]["notes"], "ملاحظة");
  EXPECT_TRUE(rows[0]["additions"].is_null());
}

TEST_F(JudicialSyncTest, ACircuitTheServerNoLongerKnowsLeavesBothTables) {
  seedCircuits(Json::array({circuit(4, "أ", "2026-01-01"), circuit(5, "ب", "2026-01-01")}));
  server_.onJson("GET", kDetails, 200, {{"status", true}, {"data", {{"id", 4}}}});
  // This first call puts a details row in place. Without it the details table would be empty
  // anyway and the last check would prove nothing.
  runSync(circuits_.fetchDetails(4));
  // From now on the server no longer knows it.
  server_.handler = [](const testing::RecordedRequest&) -> std::optional<CannedAnswer> {
    return CannedAnswer::json(404, {{"message", "not found"}});
  };
  try {
    runSync(circuits_.fetchDetails(4));
    ADD_FAILURE() << "no error";
  } catch (const JudicialDistributionNotFound& e) {
    EXPECT_EQ(e.id(), 4);
    EXPECT_STREQ(e.what(), "JudicialDistributionNotFound(4)");
  }
  EXPECT_EQ(idsOf(circuits_.getCachedJudicialDistributions()), (QList<qint64>{5}));
  EXPECT_TRUE(storedServerIds(QStringLiteral("judicial_distribution_details")).isEmpty());
}

struct DetailsRefusal {
  const char* name;
  int status;
  Json body;
  const char* message;
};

class DetailsRefusalTest : public JudicialSyncTest, public ::testing::WithParamInterface<DetailsRefusal> {};

TEST_P(DetailsRefusalTest, FailsWithTheAnswersMessage) {
  server_.onJson("GET", kDetails, GetParam().status, GetParam().body);
  try {
    runSync(circuits_.fetchDetails(4));
    ADD_FAILURE() << "no error";
  } catch (const std::exception& e) {
    EXPECT_EQ(QString::fromUtf8(e.what()), QString::fromUtf8(GetParam().message));
  }
  EXPECT_TRUE(storedServerIds(QStringLiteral("judicial_distribution_details")).isEmpty());
}

// The server's own message wins when there is one, both under 200 with a false status and under
// 500. A missing message, or a true status with null data, gives the fixed English sentence.
INSTANTIATE_TEST_SUITE_P(
    Answers, DetailsRefusalTest,
    ::testing::Values(DetailsRefusal{"StatusFalse", 200, {{"status", false}, {"message", "الدائرة موقوفة"}}, "الدائرة موقوفة"},
                      DetailsRefusal{"NoMessage", 200, {{"status", false}}, "Failed to load details"},
                      DetailsRefusal{"NullData", 200, {{"status", true}, {"data", nullptr}}, "Failed to load details"},
                      DetailsRefusal{"ServerError", 500, {{"message", "عطل"}}, "عطل"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Agendas ----------------------------------------------------------------------------------------

TEST_F(JudicialSyncTest, ANestedAgendaAnswerIsMergedAndItsDeletionsApplied) {
  JudicialAgendasRepository().applySync(
      JudicialAgendaSyncResponse::fromJson({{"success", true}, {"data", Json::array({agenda(4, "قديمة", "2026-01-01")})}}),
      {});
  // Here the list and deleted_ids sit inside an object under "data", while the seeding answer
  // above had the list directly under it; both shapes are read. Id 4 is stored, 5 arrives and 4 is
  // deleted, which leaves 5.
  server_.onJson("GET", kAgendas, 200,
                 {{"success", true},
                  {"data", {{"agendas", Json::array({agenda(5, "جديدة", "2026-02-01")})}, {"deleted_ids", {4}}}}});
  EXPECT_EQ(idsOf(runSync(agendas_.getJudicialAgendas())), (QList<qint64>{5}));
  EXPECT_EQ(storedServerIds(QStringLiteral("judicial_agendas")), (QList<qint64>{5}));
  EXPECT_EQ(server_.requestsTo(kAgendas).at(0).query.queryItemValue(QStringLiteral("last_updated_at")),
            QStringLiteral("2026-01-01"));
  EXPECT_TRUE(console_.printed(QStringLiteral("📅 JudicialAgendas: Sync completed successfully")));
}

TEST_F(JudicialSyncTest, AgendasAcceptStatusAloneAndDefaultTheirType) {
  // The agenda has neither a type nor an update time, and the answer has "status" without
  // "success". Agendas accept that, while circuits do not accept "success" in place of "status".
  server_.onJson("GET", kAgendas, 200, {{"status", true}, {"data", Json::array({agenda(3, "بلا نوع")})}});
  const auto listed = runSync(agendas_.getJudicialAgendas());
  ASSERT_EQ(listed.size(), 1);
  EXPECT_EQ(listed[0].type, QStringLiteral("عام"));
  EXPECT_TRUE(server_.requestsTo(kAgendas).at(0).query.isEmpty());
  // Rows that all lack an update time still ask without a query; a null type reads as the default.
  sql::exec(DbManager::globalDb(), QStringLiteral("UPDATE judicial_agendas SET type = NULL"));
  EXPECT_EQ(agendas_.getCachedJudicialAgendas().at(0).type, QStringLiteral("عام"));
  // The table now has a row but no time to send, so this sync must ask for everything again, as
  // with an empty table.
  runSync(agendas_.getJudicialAgendas());
  EXPECT_TRUE(server_.requestsTo(kAgendas).at(1).query.isEmpty());
  EXPECT_TRUE(console_.printed(QStringLiteral("📅 JudicialAgendas: Syncing, last update: never")));
}

TEST_F(JudicialSyncTest, AnAgendaAnswerWithoutSuccessChangesNothing) {
  server_.onJson("GET", kAgendas, 200, {{"success", false}, {"data", Json::array({agenda(3, "x")})}});
  EXPECT_TRUE(runSync(agendas_.getJudicialAgendas()).isEmpty());
  EXPECT_TRUE(storedServerIds(QStringLiteral("judicial_agendas")).isEmpty());
}

TEST(JudicialMerging, DatedAgendasComeFirstThenUndatedByGreaterId) {
  auto model = [](int id, std::optional<QString> updated) {
    JudicialAgendaModel m;
    m.id = id;
    m.updatedAt = std::move(updated);
    return m;
  };
  // Id 1 is in both lists and the second list wins, so its newer time counts. The dated ones come
  // first, newest on top: 2, then 1. The undated follow by greater id, 9 before 3.
  const auto merged = JudicialAgendasRepository::mergeById(
      {model(3, std::nullopt), model(1, QStringLiteral("2026-01-01"))},
      {model(9, std::nullopt), model(2, QStringLiteral("2026-05-01")), model(1, QStringLiteral("2026-02-01"))});
  EXPECT_EQ(idsOf(merged), (QList<qint64>{2, 1, 9, 3}));
  EXPECT_EQ(merged[1].updatedAt, QStringLiteral("2026-02-01"));
}

TEST_F(JudicialSyncTest, AnAddedAgendaIsSentTrimmedAndStoredAtOnce) {
  server_.onJson("POST", kAdd, 200,
                 {{"success", true}, {"data", {{"id", 12}, {"name", "توزيع"}, {"link", "https://t.me/a"}}}});
  JudicialUseCases useCases(std::make_unique<JudicialDistributionsRepository>(),
                            std::make_unique<JudicialAgendasRepository>());
  runSync(useCases.addAgenda(QStringLiteral("  توزيع "), QStringLiteral(" https://t.me/a ")));
  EXPECT_EQ(server_.requestsTo(kAdd).at(0).json().dump(), (Json{{"name", "توزيع"}, {"link", "https://t.me/a"}}).dump());
  const auto stored = agendas_.getCachedJudicialAgendas();
  ASSERT_EQ(stored.size(), 1);
  EXPECT_EQ(stored[0].id, 12);
  EXPECT_EQ(stored[0].type, QStringLiteral("عام"));
  EXPECT_TRUE(console_.printed(QStringLiteral("📅 JudicialAgendas: New agenda saved to cache immediately")));
}

TEST_F(JudicialSyncTest, AnAgendaWithABlankTextIsRefusedBeforeAnyRequest) {
  JudicialUseCases useCases(std::make_unique<JudicialDistributionsRepository>(),
                            std::make_unique<JudicialAgendasRepository>());
  // One field is blank in each pair and the other is good, so each check is exercised alone.
  // std::pair turns the literals into const char*, which gives both pairs one type despite their
  // different lengths.
  for (const auto& [name, link] : {std::pair{"   ", "https://t.me/a"}, std::pair{"اسم", " "}}) {
    auto task = useCases.addAgenda(QString::fromUtf8(name), QString::fromUtf8(link));
    EXPECT_TRUE(task.isReady());
    // EXPECT_THROW looks at the type alone. The inner catch checks the text and then throws again,
    // so the outer check still sees the exception.
    EXPECT_THROW(
        {
          try {
            runSync(std::move(task));
          } catch (const ArgumentError& e) {
            EXPECT_STREQ(e.what(), "يرجى ملء كافة الحقول");
            throw;
          }
        },
        ArgumentError);
  }
  EXPECT_TRUE(server_.requests().empty());
}

struct AddAnswer {
  const char* name;
  CannedAnswer answer;
  const char* failure;  // nullptr: the add succeeds
};

class AddAnswerTest : public JudicialSyncTest, public ::testing::WithParamInterface<AddAnswer> {};

TEST_P(AddAnswerTest, StoresNothing) {
  server_.on("POST", kAdd, GetParam().answer);
  // Launched instead of run with runSync, so that an error is kept in the outcome and one test
  // body can judge both failures and successes.
  auto outcome = testing::launch(agendas_.addJudicialAgenda(QStringLiteral("اسم"), QStringLiteral("https://x.example")));
  testing::waitUntil([&] { return outcome->done; });
  if (GetParam().failure) {
    // Must stop here if no error was kept, because rethrowing a null exception_ptr is undefined.
    ASSERT_TRUE(outcome->error);
    try {
      std::rethrow_exception(outcome->error);
    } catch (const std::exception& e) {
      EXPECT_EQ(QString::fromUtf8(e.what()), QString::fromUtf8(GetParam().failure));
    }
  } else {
    EXPECT_FALSE(outcome->error);
  }
  EXPECT_TRUE(storedServerIds(QStringLiteral("judicial_agendas")).isEmpty());
}

// "success" must be the boolean true: as text it is a refusal even with a good agenda beside it.
// An HTML page and an empty body both have status 200 and still fail, with the sentence for an
// unreadable answer, because neither is JSON. A success with no data, or with a text as data,
// counts as added although there is no agenda to store.
INSTANTIATE_TEST_SUITE_P(
    Answers, AddAnswerTest,
    ::testing::Values(
        AddAnswer{"Refused", CannedAnswer::json(200, {{"success", false}}), "Failed to add agenda"},
        AddAnswer{"RefusedWithMessage", CannedAnswer::json(200, {{"success", false}, {"message", "الرابط مكرر"}}), "الرابط مكرر"},
        AddAnswer{"SuccessAsText", CannedAnswer::json(200, {{"success", "true"}, {"data", agenda(3, "x")}}), "Failed to add agenda"},
        AddAnswer{"SuccessWithoutData", CannedAnswer::json(200, {{"success", true}}), nullptr},
        AddAnswer{"DataNotAnObject", CannedAnswer::json(200, {{"success", true}, {"data", "ok"}}), nullptr},
        AddAnswer{"HtmlPage", CannedAnswer{200, "<html>ok</html>", {{"Content-Type", "text/html"}}}, "استجابة غير صالحة من الخادم"},
        AddAnswer{"EmptyBody", CannedAnswer{200, "", {}}, "استجابة غير صالحة من الخادم"},
        AddAnswer{"ServerError", CannedAnswer::json(422, {{"message", "الاسم مطلوب"}}), "الاسم مطلوب"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace corvel
