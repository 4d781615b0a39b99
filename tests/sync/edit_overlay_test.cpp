// An edit laid over a stored copy of details is one step with the stores it competes with: a
// long copy is decoded off the window's thread, and what is stored meanwhile is read again and takes
// the edit too. Two edits of one copy compose, in the order made, also at the quit; a sign-out that
// forgot the account's copies meanwhile leaves none of them behind.

#include "corvel/core/database/sql.h"
#include "corvel/core/repositories/session_repository.h"
#include "corvel/core/services/auth_storage_service.h"
#include "corvel/core/services/local_key_value_storage.h"
#include "corvel/features/sessions/data/repositories/session_records_repository.h"
#include "corvel/features/sessions/data/repositories/sessions_repository.h"
#include "tests/database/account_store_fixture.h"
#include "corvel/features/clients/data/client_records_repository.h"
#include "corvel/features/clients/data/client_write_repository.h"
#include "tests/support/busy_answer_workers.h"
#include "tests/support/json_test_helpers.h"
#include "tests/sync/sync_fixture.h"

namespace corvel::testing {
namespace {

const QString kClientKey = QStringLiteral("client_record:7:individual:7");

// Details long enough to be decoded off the window's thread, with the phones the server holds.
Json longDetails(const QStringList& phones) {
  Json list = Json::array();
  for (const QString& phone : phones) list.push_back(Json{{"type", "موبايل"}, {"number", json::toStd(phone)}});
  return Json{{"info", Json{{"id", 7}, {"name", "سعيد"}}},
              {"phones", list},
              {"notes", std::string(40 * 1024, 'x')}};
}

QCoro::Task<ClientSaveResult> editClient() {
  ClientWriteRepository repository;
  IndividualClientDraft draft;
  draft.name = QStringLiteral("سعيد معدّل");
  draft.phones = {ContactEntry{QStringLiteral("موبايل"), QStringLiteral("01000000001")}};
  QCoro::Task<ClientSaveResult> saving = repository.updateIndividual(QStringLiteral("7"), draft);
  co_return co_await std::move(saving);
}

class EditOverlay : public SyncTest {
 protected:
  void SetUp() override {
    SyncTest::SetUp();
    startOwnerSession();
    LocalKeyValueStorage::save(kClientKey, longDetails({QStringLiteral("01000000001")}));
    goOffline();
  }
};

TEST_F(EditOverlay, ACopyStoredWhileALongOneIsAmendedTakesTheEditToo) {
  BusyAnswerWorkers readers;
  auto editing = launch(editClient());
  ASSERT_FALSE(editing->done) << "the long copy is decoded off the window's thread";

  // Stored meanwhile: the client's copy with a case the server added.
  Json newer = longDetails({QStringLiteral("01000000001")});
  newer["cases"] = Json::array({Json{{"id", 9}, {"title", "إيجار"}}});
  LocalKeyValueStorage::save(kClientKey, newer);

  readers.release();
  waitUntil([&] { return editing->done; });
  ASSERT_FALSE(editing->error);
  const Json stored = LocalKeyValueStorage::get(kClientKey);
  EXPECT_EQ(text(stored, "name"), QStringLiteral("سعيد معدّل")) << "the edit was lost: " << json::dump(stored).left(200).toStdString();
  EXPECT_TRUE(json::find(stored, "cases")) << "the overlay wrote the copy it read over the newer one";
}

TEST_F(EditOverlay, WithoutACopyStoredMeanwhileTheLongCopyTakesTheEdit) {
  BusyAnswerWorkers readers;
  auto editing = launch(editClient());
  readers.release();
  waitUntil([&] { return editing->done; });
  ASSERT_FALSE(editing->error);
  const Json stored = LocalKeyValueStorage::get(kClientKey);
  EXPECT_EQ(text(stored, "name"), QStringLiteral("سعيد معدّل")) << "the edit is laid over the copy";
}

TEST_F(EditOverlay, ASignOutDuringTheOverlayLeavesNoCopyOfTheAccount) {
  BusyAnswerWorkers readers;
  auto editing = launch(editClient());
  ASSERT_FALSE(editing->done);

  // The sign-out of an account with nothing queued: the session ends and its copies are forgotten.
  runSync(AuthStorageService::logout());
  AuthStorageService::forgetAccountCaches();
  ASSERT_TRUE(LocalKeyValueStorage::get(kClientKey).is_null());

  readers.release();
  waitUntil([&] { return editing->done; });
  EXPECT_TRUE(LocalKeyValueStorage::get(kClientKey).is_null()) << "the overlay stored the signed-out account's copy";
}

// A case's long file, with two of its sessions, each edited without a connection.
class CaseFileOverlays : public SyncTest, public ::testing::WithParamInterface<bool> {
 protected:
  static inline const QString kFileKey = QStringLiteral("case_record:7:201");

  void SetUp() override {
    SyncTest::SetUp();
    startOwnerSession();
    Json sessions = Json::array();
    for (const char* id : {"31", "33"}) {
      sql::insert(db(), QStringLiteral("sessions"),
                  with(seedSession(QString::fromLatin1(id)), Json{{"case_id", "201"}, {"session_date", "2025-01-01"}}));
      sessions.push_back(Json{{"id", std::stoi(id)}, {"agenda", "مرافعة"}, {"date", "2025-01-01"}, {"time", "10:00"}});
    }
    LocalKeyValueStorage::save(kFileKey, Json{{"id", 201}, {"sessions", sessions}, {"notes", std::string(40 * 1024, 'x')}});
    goOffline();
  }

  static std::shared_ptr<detail::Outcome<void>> edit(const char* id, const char* date) {
    return launch([](QString session, QString day) -> QCoro::Task<void> {
      SessionRecordsRepository records(std::make_shared<AddSessionRepository>(), std::make_shared<SessionRepository>());
      Json body{{"session_title", "مرافعة"}, {"session_date", json::toStd(day)}, {"session_time", "10:00"},
                {"requirements", ""}, {"notes", ""}};
      co_await records.edit(session, std::move(body));
    }(QString::fromLatin1(id), QString::fromLatin1(date)));
  }

  // The date the stored file gives the session.
  static QString dateIn(const Json& file, int session) {
    for (const Json& item : file.value("sessions", Json::array()))
      if (item.value("id", 0) == session) return text(item, "date");
    return {};
  }
};

TEST_P(CaseFileOverlays, BothEditsAreInTheFile) {
  const bool sideBySide = GetParam();
  BusyAnswerWorkers readers;
  auto first = edit("31", "2027-03-01");
  if (!sideBySide) {
    readers.release();
    waitUntil([&] { return first->done; });
  }
  auto second = edit("33", "2027-03-02");
  readers.release();
  waitUntil([&] { return first->done && second->done; });
  ASSERT_FALSE(first->error);
  ASSERT_FALSE(second->error);
  const Json file = LocalKeyValueStorage::get(kFileKey);
  EXPECT_EQ(dateIn(file, 31), QStringLiteral("2027-03-01"));
  EXPECT_EQ(dateIn(file, 33), QStringLiteral("2027-03-02"));
}

INSTANTIATE_TEST_SUITE_P(Edits, CaseFileOverlays, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& info) {
  return std::string(info.param ? "SideBySide" : "OneAfterTheOther");
});

TEST_F(CaseFileOverlays, EditsWaitingAtTheQuitAreInTheFileBeforeItCloses) {
  BusyAnswerWorkers readers;
  auto first = edit("31", "2027-03-01");
  auto second = edit("33", "2027-03-02");
  ASSERT_FALSE(first->done);

  // As the application quits, while the copy's reading waits for a worker.
  LocalKeyValueStorage::finishOverlays();
  Json file = LocalKeyValueStorage::get(kFileKey);
  EXPECT_EQ(dateIn(file, 31), QStringLiteral("2027-03-01"));
  EXPECT_EQ(dateIn(file, 33), QStringLiteral("2027-03-02"));

  // The readings that come back later store nothing over it.
  LocalKeyValueStorage::save(kFileKey, with(file, Json{{"marker", "stored after the quit"}}));
  readers.release();
  waitUntil([&] { return first->done && second->done; });
  file = LocalKeyValueStorage::get(kFileKey);
  EXPECT_EQ(text(file, "marker"), QStringLiteral("stored after the quit"));
}

}  // namespace
}  // namespace corvel::testing
