// An edit laid over a stored copy of details is one step with the stores it competes with: a
// long copy is decoded off the window's thread, and what happens meanwhile wins over it. A copy an
// answer asked for after the edit stored meanwhile is what the copy ends with; a sign-out that
// forgot the account's copies meanwhile leaves none of them behind.

#include "corvel/core/services/auth_storage_service.h"
#include "corvel/core/services/local_key_value_storage.h"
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

TEST_F(EditOverlay, ACopyStoredWhileALongOneIsAmendedIsWhatTheCopyEndsWith) {
  BusyAnswerWorkers readers;
  auto editing = launch(editClient());
  ASSERT_FALSE(editing->done) << "the long copy is decoded off the window's thread";

  // Asked for after the edit: a colleague added a phone meanwhile.
  const Json newer = longDetails({QStringLiteral("01000000001"), QStringLiteral("01222222222")});
  LocalKeyValueStorage::saveFor(SessionTicket::current(), kClientKey, newer);

  readers.release();
  waitUntil([&] { return editing->done; });
  ASSERT_FALSE(editing->error);
  const Json stored = LocalKeyValueStorage::get(kClientKey);
  EXPECT_EQ(stored, newer) << "the overlay wrote the copy it read over the newer one";
  EXPECT_TRUE(json::dump(stored).contains(QStringLiteral("01222222222"))) << "the colleague's phone is kept";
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

}  // namespace
}  // namespace corvel::testing
