// The case list refresh and a case's two stored copies, against the test server on real account
// files.

#include <QThread>
#include <thread>

#include "corvel/core/services/local_key_value_storage.h"
#include "corvel/features/cases/data/case_records_repository.h"
#include "corvel/core/models/user_model.h"
#include "tests/network/network_fixture.h"
#include "tests/support/held_account_worker.h"
#include "tests/support/json_test_helpers.h"

namespace corvel::testing {
namespace {

// Starts a session for user 7 before each test, unless a subclass says otherwise through
// signedIn().
class CaseRecordsTest : public NetworkTest {
 protected:
  // Asked from SetUp and not from a constructor, so a subclass's answer is the one used.
  virtual bool signedIn() const { return true; }

  void SetUp() override {
    NetworkTest::SetUp();
    if (!signedIn()) return;
    const Json user{{"id", 7},
                    {"name", "م"},
                    {"email", "m@office.test"},
                    {"created_at", "2024-01-01T10:00:00Z"},
                    {"updated_at", "2024-01-01T10:00:00Z"},
                    {"user_type", "Owner"}};
    // The user's id and the "t" token come back in the checks below, as "case_record:7:5" and
    // "Bearer t".
    runSync(AuthStorageService::startSession(UserModel::fromJson(user), QStringLiteral("t"), false));
  }

  // Rows made here differ only in id and title, so a difference in how a refresh treats them comes
  // from the id or from a later SQL update.
  static CaseModel row(const QString& id, const QString& title) {
    CaseModel m;
    m.id = id;
    m.caseTitle = title;
    return m;
  }

  // Gives each case as "id=title" and sorts the texts, so the checks do not depend on the table's
  // order.
  QStringList titles(const QList<CaseModel>& cases) {
    QStringList out;
    for (const auto& c : cases) out << c.id + QLatin1Char('=') + c.caseTitle;
    out.sort();
    return out;
  }

  // The answer every later request to the path gets, replacing any given before.
  void answer(const QString& path, int status, const Json& body) {
    // The handler looks in the table at the time of each request, so a new answer for a path takes
    // effect from the next request on, and answers for other paths stay.
    answers_[path] = CannedAnswer::json(status, body);
    server_.handler = [this](const RecordedRequest& r) -> std::optional<CannedAnswer> {
      if (answers_.contains(r.path)) return answers_.value(r.path);
      return std::nullopt;
    };
  }

  // Keyed by the full request path, with "/api" in front.
  QHash<QString, CannedAnswer> answers_;

  // Only the address changes. The account's file stays open, so its stored copies can still be
  // read.
  void goOffline() { pointAt(QStringLiteral("http://127.0.0.1:%1/api").arg(closedPort())); }

  // Built together with the fixture, before SetUp starts the session, so it cannot rely on a user
  // known at construction.
  CaseRecordsRepository repo_;
};

TEST_F(CaseRecordsTest, RefreshReplacesSyncedRowsAndKeepsUnsyncedOnes) {
  // All four are saved the same way. "tmp_9" counts as unsynced by its id alone, while "3" needs
  // the update below to become so.
  repo_.table().saveAll({row("1", "old"), row("2", "gone"), row("tmp_9", "offline"), row("3", "edited")});
  sql::exec(DbManager::ensureUserDb(), QStringLiteral("UPDATE cases SET sync_status = 'pending' WHERE server_id = '3'"));
  answer("/api/cases", 200,
                 parse(R"({"data": [{"id": 1, "case_title": "new"}, {"id": 4, "case_title": "four"}]})"));
  const auto after = runSync(repo_.refreshCases());
  // 1 is in the answer and takes the new title, 2 is missing from it and is removed, and 4 is
  // added. 3 and tmp_9 are unsynced and stay as they were.
  EXPECT_EQ(titles(after), (QStringList{"1=new", "3=edited", "4=four", "tmp_9=offline"}));
  EXPECT_EQ(server_.requestsTo("/api/cases").at(0).headers.contains({"Authorization", "Bearer t"}), true);

  // An empty list is a valid answer, not a failure: it removes the synced rows 1 and 4 and leaves
  // the two unsynced ones.
  answer("/api/cases", 200, parse(R"({"data": []})"));
  EXPECT_EQ(titles(runSync(repo_.refreshCases())), (QStringList{"3=edited", "tmp_9=offline"}));
}

TEST_F(CaseRecordsTest, RefreshFailuresLeaveTheTable) {
  repo_.table().saveAll({row("1", "kept")});
  // The first body has an object where the list belongs and gives a fixed message. The other two
  // fail on a single row, so just the start of their message is compared.
  const struct {
    const char* body;
    const char* text;  // nullptr: an ApiException passes through
  } cases[] = {{R"({"data": {"id": 1}})", "خطأ في جلب قائمة القضايا: صيغة البيانات المرجعة غير صحيحة"},
               {R"({"data": [1]})", "خطأ في جلب قائمة القضايا: "},
               {R"({"data": [{"id": 2, "judge": 5}]})", "خطأ في جلب قائمة القضايا: "}};
  for (const auto& c : cases) {
    answer("/api/cases", 200, parse(c.body));
    // A body of the wrong shape must raise something other than an ApiException, so that callers
    // can tell it from a failed request.
    try {
      runSync(repo_.refreshCases());
      ADD_FAILURE() << c.body;
    } catch (const ApiException&) {
      ADD_FAILURE() << "format failure raised as a server failure: " << c.body;
    } catch (const std::exception& e) {
      EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QString::fromUtf8(c.text))) << e.what();
    }
  }
  goOffline();
  // Without an answer the ApiException reaches the caller as it is, still without a status, and
  // the console line is printed as well.
  const ApiException noAnswer = apiErrorOf(repo_.refreshCases());
  EXPECT_FALSE(noAnswer.statusCode());
  EXPECT_TRUE(console_.printedStartingWith(QStringLiteral("❌ خطأ في جلب قائمة القضايا: ")));
  // None of the four failures touched the table. The row with id 2 was not added and row 1 was not
  // removed.
  EXPECT_EQ(titles(repo_.localCases()), QStringList{"1=kept"});
}

TEST_F(CaseRecordsTest, DetailsStoresTheRecordCopyAndFallsBackOnlyWithoutAnAnswer) {
  answer("/api/cases/details", 200, parse(R"({"data": {
      "info": {"title": "from info", "x": 1}, "title": "top",
      "case": {"id": 5, "title": "t", "case_type": "مدني", "archive": "true", "subject": "s"},
      "sessions": [{"id": 1, "date": "2024-01-01"}]}})"));
  const Json record = runSync(repo_.details(QStringLiteral("5")));
  EXPECT_EQ(server_.requestsTo("/api/cases/details").at(0).query.queryItemValue("id"), QStringLiteral("5"));
  // The fields of "info" are lifted to the top level and win over what is there: "from info"
  // replaces "top". The "info" section itself is kept.
  EXPECT_EQ(record.at("title"), "from info");
  EXPECT_EQ(record.at("x"), 1);
  EXPECT_TRUE(record.contains("info"));
  // Taken from the case section's case_type.
  EXPECT_EQ(record.at("case_category"), "مدني");
  EXPECT_EQ(record.at("archived"), "1");
  // The key holds the user's id and then the case's. What is stored is exactly what the caller was
  // given, with the lifted and derived fields.
  EXPECT_EQ(LocalKeyValueStorage::get(QStringLiteral("case_record:7:5")), record);

  // Opened online once, the case can be edited offline.
  goOffline();
  EXPECT_EQ(runSync(repo_.details(QStringLiteral("5"))), record);
  // Editing reads the typed copy, whose title comes from the case section, so it is "t" here and
  // not the record's "from info".
  const CaseDetails typed = runSync(repo_.forEdit(QStringLiteral("5")));
  EXPECT_EQ(typed.caseInfo.title, QStringLiteral("t"));
  EXPECT_EQ(typed.sessions.size(), 1);
  // Case 6 was never opened. The record read passes on the error without a status, while forEdit
  // turns the lack of a typed copy into a 422.
  EXPECT_FALSE(apiErrorOf(repo_.details(QStringLiteral("6"))).statusCode());
  EXPECT_EQ(apiErrorOf(repo_.forEdit(QStringLiteral("6"))).statusCode(), 422);

  // An answer with a status is never covered by the stored copy.
  pointAt(server_.baseUrl() + QStringLiteral("/api"));
  // A list is not a usable record, so an HTTP 200 still ends in a 422, although a good copy of
  // case 5 is stored.
  answer("/api/cases/details", 200, parse(R"({"data": [1]})"));
  const ApiException bad = apiErrorOf(repo_.details(QStringLiteral("5")));
  EXPECT_EQ(bad.statusCode(), 422);
  EXPECT_EQ(bad.message(), QStringLiteral("تفاصيل غير صالحة"));
  answer("/api/cases/details", 500, parse(R"({"message": "x"})"));
  EXPECT_EQ(apiErrorOf(repo_.details(QStringLiteral("5"))).statusCode(), 500);
}

TEST_F(CaseRecordsTest, ArchiveMarkOnlyFromTrue) {
  // The archive text is pasted into the body as raw JSON, so true and "true" are different inputs.
  // Both give "1", while the number 1, the text "1" and null give "0".
  const struct {
    const char* archive;
    const char* archived;
  } cases[] = {{"true", "1"}, {R"("true")", "1"}, {"1", "0"}, {R"("1")", "0"}, {"null", "0"}};
  for (const auto& c : cases) {
    answer("/api/cases/details", 200,
                   parse((std::string(R"({"data": {"case": {"archive": )") + c.archive + "}}}").c_str()));
    // A text archive value is what the typed reader wants; a boolean or number fails it, which
    // must not disturb the record copy.
    EXPECT_EQ(runSync(repo_.details(QStringLiteral("5"))).at("archived"), c.archived) << c.archive;
  }
}

TEST_F(CaseRecordsTest, MergeOverlaysSectionsOnTheTypedCopy) {
  auto& details = repo_.detailsRepository();
  // The first merge has nothing stored under it and provides the copy that the second one is laid
  // over.
  details.mergeCaseDetails(QStringLiteral("5"), parse(R"({
      "case": {"title": "a"}, "sessions": [{"id": 1}], "documents": [{"id": 2}],
      "last_activity": {"id": 1, "action_type": "x", "entity_type": "case", "created_at": "2024-01-01T10:00:00"},
      "permissions": {"edit": true}})"));
  // Each section here tests one rule: a changed object, an empty list, a value of the wrong type,
  // a null, and a second last_activity.
  const CaseDetails merged = details.mergeCaseDetails(QStringLiteral("5"), parse(R"({
      "case": {"title": "b"}, "documents": [], "permissions": [1], "finance": null,
      "last_activity": {"id": 2, "action_type": "y", "entity_type": "case", "created_at": "2024-02-01T10:00:00"}})"));
  EXPECT_EQ(merged.caseInfo.title, QStringLiteral("b"));
  EXPECT_EQ(merged.sessions.size(), 1);       // absent: kept
  EXPECT_TRUE(merged.documents.isEmpty());    // an empty list empties
  // The activity stored first stays: the second merge sends "y" and "x" is still there.
  EXPECT_EQ(merged.lastActivity->actionType, QStringLiteral("x"));
  // A list is no valid permissions value, so the stored object is kept.
  EXPECT_EQ(merged.permissions, parse(R"({"edit": true})"));
  // The value returned by the merge is also what was written, so a caller need not read it again.
  EXPECT_EQ(details.getCachedCaseDetails(QStringLiteral("5"))->toJson(), merged.toJson());

  // Clearing the typed copy leaves the record copy.
  LocalKeyValueStorage::save(CaseRecordsRepository::recordKey(QStringLiteral("5")), parse(R"({"a": 1})"));
  details.clearCaseCache(QStringLiteral("5"));
  EXPECT_FALSE(details.getCachedCaseDetails(QStringLiteral("5")));
  // The record copy lies under its own key in the key-value storage, which clearing the typed copy
  // does not touch.
  EXPECT_TRUE(repo_.savedDetails(QStringLiteral("5")));
}

TEST_F(CaseRecordsTest, ForEditPrefersTheServerAndReportsDeletedCases) {
  repo_.detailsRepository().mergeCaseDetails(QStringLiteral("5"), parse(R"({"case": {"title": "stored"}})"));
  answer("/api/cases/details", 404, parse(R"({"message": "القضية غير موجودة"})"));
  // A 404 is given back as a value with a fixed text, not thrown, and the server's own message is
  // not used.
  EXPECT_EQ(runSync(repo_.detailsRepository().fetchCaseDetails(QStringLiteral("5"))),
            parse(R"({"success": false, "error": "تم حذف هذه القضية"})"));
  // The 404 did not remove the typed copy, and editing falls back to it.
  EXPECT_EQ(runSync(repo_.forEdit(QStringLiteral("5"))).caseInfo.title, QStringLiteral("stored"));
  answer("/api/cases/details", 200, parse(R"({"data": {"case": {"title": "fresh"}}})"));
  EXPECT_EQ(runSync(repo_.forEdit(QStringLiteral("5"))).caseInfo.title, QStringLiteral("fresh"));
  // An HTTP 200 without "data" is reported in the same way as a value with an error text.
  answer("/api/cases/details", 200, parse(R"({"message": "x"})"));
  EXPECT_EQ(runSync(repo_.detailsRepository().fetchCaseDetails(QStringLiteral("5"))).at("error"),
            "Invalid response format");
}

// A case opened online while the account's worker is in the middle of a write (as when the cases
// list is stored right after its screen opened).
class DetailsBehindTheWorker : public CaseRecordsTest {
 protected:
  // Document 2 appears only here, so finding it after an opening proves that the answer was merged
  // and did not replace the copy.
  static constexpr const char* kStored = R"({
      "case": {"id": 5, "title": "old"}, "documents": [{"id": 2}],
      "sessions": [{"id": 1, "date": "2024-01-01"}]})";
  // Changes session 1, adds session 3 and brings sections the stored copy lacks, so that an
  // opening writes to all four tables compared below. It has no documents section.
  static constexpr const char* kFresh = R"({
      "case": {"id": 5, "title": "new", "case_type": "مدني"},
      "sessions": [{"id": 1, "date": "2024-02-01", "decision": "تأجيل"}, {"id": 3, "date": "2024-03-01"}],
      "tasks": [{"id": 8, "title": "إنذار", "dueDate": "2024-04-01"}],
      "court_officer_reports": [{"id": 61, "notice_type": "إعلان", "case_id": 5}],
      "last_activity": {"id": 4, "action_type": "update", "entity_type": "case",
                        "created_at": "2024-02-01T10:00:00"}})";

  void SetUp() override {
    CaseRecordsTest::SetUp();
    answer("/api/cases/details", 200, Json{{"data", parse(kFresh)}});
  }

  // Everything the opening stores in the account file, a row a line (local row ids aside).
  static std::string storedRows() {
    QStringList rows;
    for (const char* table : {"case_details", "sessions", "administrative_works", "court_officer_reports"}) {
      for (Json row : sql::select(DbManager::ensureUserDb(), QStringLiteral("SELECT * FROM ") + QLatin1String(table))) {
        // Each row is a copy, so taking out its id changes nothing in the file. Rows written again
        // may get other ids, which would make equal contents look different.
        row.erase("id");
        rows << QLatin1String(table) + QLatin1Char(' ') + QString::fromStdString(row.dump());
      }
    }
    rows.sort();
    return rows.join(QLatin1Char('\n')).toStdString();
  }

  // Puts the four tables back to the same starting point, so two ways of storing the answer can be
  // compared. The record copy in the key-value storage is not cleared.
  static void startFromTheStoredCopy() {
    for (const char* table : {"case_details", "sessions", "administrative_works", "court_officer_reports"})
      sql::exec(DbManager::ensureUserDb(), QStringLiteral("DELETE FROM ") + QLatin1String(table));
    CaseDetailsRepository().mergeCaseDetails(QStringLiteral("5"), parse(kStored));
  }

};

TEST_F(DetailsBehindTheWorker, OpeningWaitsForTheWorkersWriteWithoutStoppingTheWindowAndStoresTheSame) {
  // What an opening stored when it all ran on the window's own connection.
  startFromTheStoredCopy();
  // The direct merge gives the rows that the opening through the worker must match.
  CaseDetailsRepository().mergeCaseDetails(QStringLiteral("5"), parse(kFresh));
  const std::string expected = storedRows();
  // Makes sure the expected text really contains the new decision, a task and a report. Otherwise
  // two equally incomplete results would pass as equal.
  ASSERT_NE(expected.find("\"decision\":\"تأجيل\""), std::string::npos) << expected;
  ASSERT_NE(expected.find("administrative_works {"), std::string::npos) << expected;
  ASSERT_NE(expected.find("court_officer_reports {"), std::string::npos) << expected;
  // Undoes the direct merge, so the rows found at the end come from the two loads.
  startFromTheStoredCopy();

  // Held only from here on, after the direct writes above are finished.
  testing::HeldAccountWorker worker;
  auto record = testing::launch(repo_.details(QStringLiteral("5")));
  auto forEdit = testing::launch(repo_.forEdit(QStringLiteral("5")));
  // Released once both answers have been in for a good while.
  const testing::HeldOutcome held = testing::releasedFromTheWindow(
      worker, [&] { return server_.requestsTo("/api/cases/details").size() >= 2; },
      [&] { return record->done && forEdit->done; });
  // The release came from a timer on the window's thread, which can fire only while that thread
  // keeps running its events.
  EXPECT_TRUE(held.releasedByTicks) << "released by the ticking timer";
  EXPECT_FALSE(held.doneWhileHeld) << "the saves come after the worker's write, and the record is shown after them";
  EXPECT_LT(held.stallMs, 1000) << "the window's thread waited for the file's lock";
  ASSERT_FALSE(record->error);
  ASSERT_FALSE(forEdit->error);
  EXPECT_EQ(record->value->at("case").at("title"), "new");
  EXPECT_EQ(forEdit->value->caseInfo.title, QStringLiteral("new"));
  EXPECT_EQ(forEdit->value->documents.size(), 1) << "merged with the stored copy";
  // Two loads of the same case were saved one after the other, and the rows are still those of a
  // single merge.
  EXPECT_EQ(storedRows(), expected);
  EXPECT_FALSE(console_.printedStartingWith(QStringLiteral("❌")));
}

// The account that asked is gone: its answer is neither stored nor given, and nothing says it failed.
TEST_F(DetailsBehindTheWorker, AnAccountClosedUnderTheSaveCancelsTheLoad) {
  startFromTheStoredCopy();
  testing::HeldAccountWorker worker;
  auto record = testing::launch(repo_.details(QStringLiteral("5")));
  auto forEdit = testing::launch(repo_.forEdit(QStringLiteral("5")));
  // Waits until both requests are in and the record copy is written. The worker is still held at
  // this point, so the saves that go through it cannot have finished.
  testing::waitUntil([&] {
    return server_.requestsTo("/api/cases/details").size() == 2 &&
           LocalKeyValueStorage::get(CaseRecordsRepository::recordKey(QStringLiteral("5"))).is_object();
  });
  QTest::qWait(300);  // both saves queued behind the held write
  // The release needs its own thread because closeUser() below keeps this one busy and may wait
  // for the worker. The short pause lets the close begin first.
  std::thread releaser([&worker] {
    QThread::msleep(50);
    worker.release();
  });
  DbManager::closeUser();
  // The thread refers to the worker, so it must end before the worker goes out of scope.
  releaser.join();
  testing::waitUntil([&] { return record->done && forEdit->done; });

  for (const std::exception_ptr& error : {record->error, forEdit->error}) {
    // Both loads must have ended with an error. The check comes first because rethrowing a null
    // pointer is undefined.
    ASSERT_TRUE(error);
    // SessionEnded lets callers tell a closed account from a failed load.
    EXPECT_THROW(std::rethrow_exception(error), SessionEnded);
  }
  // Both loads have a warning for real failures, and a closed account must print neither.
  EXPECT_FALSE(console_.printedStartingWith(QStringLiteral("⚠️ The edit copy of case 5 was not updated: ")));
  EXPECT_FALSE(console_.printedStartingWith(QStringLiteral("⚠️ Case 5 details for edit: ")));
}

class SignedOutCaseRecordsTest : public CaseRecordsTest {
 protected:
  // Makes SetUp return before startSession, so there is no user id to store anything under.
  bool signedIn() const override { return false; }
};

TEST_F(SignedOutCaseRecordsTest, KeepsNoTypedCopyAndKeysRecordsAnonymously) {
  auto& details = repo_.detailsRepository();
  // Saving without a user is quietly ignored: it throws nothing, and the read below finds no copy.
  details.saveCaseDetailsLocally(QStringLiteral("5"), CaseDetails::fromJson(parse("{}")));
  EXPECT_FALSE(details.getCachedCaseDetails(QStringLiteral("5")));
  // The record key is still usable without a user, with "anonymous" in the place of the id.
  EXPECT_EQ(CaseRecordsRepository::recordKey(QStringLiteral("5")), QStringLiteral("case_record:anonymous:5"));
}

}  // namespace
}  // namespace corvel::testing
