/*
 * Puts the queue of offline writes, and the id rewriting that follows once the server has
 * answered, through their edge cases against a real test database. The outbox cases store writes
 * with enqueue, step them by hand through pending, syncing, failed and done, and read the rows and
 * file copies back. The remap cases skip the queue: they put rows straight into the account
 * tables, call DataSyncService and read the tables again. Both halves hang on the temporary id
 * that enqueue returns, because it keys an entry, links later writes to it and stands as server_id
 * in optimistic rows. Expected times come from the fixture's clock, so exact values can be
 * compared.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSignalSpy>

#include "corvel/core/services/data_sync_service.h"
#include "tests/database/account_store_fixture.h"
#include "tests/sync/sync_fixture.h"

namespace corvel {
namespace {

using testing::SyncTest;
using testing::with;

class OutboxTest : public SyncTest {
 protected:
  // Returns the temporary server id of the new entry, not its row id; calls such as claim and
  // markDone need the row id, which idOfTemp looks up. The type goes through QLatin1String, so it
  // has to stay plain ASCII.
  static QString queue(const QString& endpoint, const char* type, const Json& payload,
                       EnqueueOptions options = EnqueueOptions()) {
    return OutboxService::enqueue(endpoint, QLatin1String(type), payload, std::move(options));
  }
  // Finds an entry whose returned id was not kept. The endpoint should be unique in the test,
  // because the query has no ORDER BY and takes a single value; with no match the result is a null
  // string.
  static QString tempIdOf(const QString& endpoint) {
    auto id = sql::scalar(db(), QStringLiteral("SELECT temp_server_id FROM pending_mutations WHERE endpoint = ?"), {endpoint});
    return id ? id->toString() : QString();
  }
  // Keeps the order in which entries() lists the rows, and the tests compare whole lists, so a
  // leftover entry or a changed order fails as well as a missing one.
  static QStringList endpoints() {
    QStringList list;
    for (const Json& row : entries()) list << text(row, "endpoint");
    return list;
  }
  // Due times count from the test clock: at(0) is exactly now, at(200) lies 200 days ahead. The
  // service's own formatter is used so that the text matches what it stores.
  static QString at(int days) { return OutboxService::timestamp(appClock().now().addDays(days)); }
};

// Both kinds of id draw on one counter, which is what keeps ids made in the same instant apart.
// The test walks that counter to its upper end to see it return to 0 rather than grow a seventh
// digit.
TEST_F(OutboxTest, IdsAreTimeAndACounterThatWrapsAfter999999) {
  const QString first = OutboxService::newTempServerId();
  const QString second = OutboxService::newTempServerId();
  static const QRegularExpression shape(QStringLiteral("\\Atmp_(\\d{16})_(\\d{1,6})\\z"));
  const auto a = shape.match(first);
  const auto b = shape.match(second);
  ASSERT_TRUE(a.hasMatch()) << first.toStdString();
  ASSERT_TRUE(b.hasMatch()) << second.toStdString();
  // The clock gives milliseconds, so the sixteen digits are that value times 1000 and end in three
  // zeros; uniqueness can't come from the time part.
  EXPECT_EQ(a.captured(1), QString::number(clock_.now().toMSecsSinceEpoch() * 1000));
  EXPECT_EQ(a.captured(1), b.captured(1));  // the same microsecond, told apart by the counter
  // The counter's starting value is not known here, so the step is checked modulo one million: if
  // the first id took 999999, the second must have 0.
  EXPECT_EQ(b.captured(2).toInt(), (a.captured(2).toInt() + 1) % 1000000);
  EXPECT_TRUE(OutboxService::newLocalUuid().startsWith(QLatin1String("mut_")));

  // Section 2 of an id split at underscores is its counter. Each pass takes one step, so the loop
  // reaches 999999 within a million calls, even when the wrap happened just before it.
  int counter = b.captured(2).toInt() + 1;  // the local entry id above took one step
  while (counter != 999999) counter = OutboxService::newLocalUuid().section(QLatin1Char('_'), 2).toInt();
  // The underscore belongs to the check: without it a counter of 10 or 250 would pass too.
  EXPECT_TRUE(OutboxService::newTempServerId().endsWith(QLatin1String("_0")));
}

// Two tests of differing strictness: isTempId asks just for the leading tmp_, while
// isGeneratedTempId wants two complete groups of digits after it. So tmp_note is temporary but not
// generated, and tmp_1_2x fails the stricter test on its last letter.
TEST_F(OutboxTest, WhatCountsAsATemporaryId) {
  struct Case {
    const char* text;
    bool temp;
    bool generated;
  };
  for (const Case& c : {Case{"tmp_1765000000000000_12", true, true}, Case{"tmp_note", true, false},
                        Case{"tmp_1_2x", true, false}, Case{"tmp_12", true, false}, Case{"tmp_1_", true, false},
                        Case{"xtmp_1_2", false, false}, Case{"12", false, false}}) {
    // The text is streamed into the message because a loop would otherwise not show which case
    // failed.
    EXPECT_EQ(OutboxService::isTempId(QString::fromUtf8(c.text)), c.temp) << c.text;
    EXPECT_EQ(OutboxService::isGeneratedTempId(QString::fromUtf8(c.text)), c.generated) << c.text;
  }
  // An absent id counts as not temporary, so a caller holding an optional can pass it on
  // unchecked.
  EXPECT_FALSE(OutboxService::isTempId(std::nullopt));
}

TEST_F(OutboxTest, AnEntryIsStoredWithItsKeyAndNullListsWhenItHasNone) {
  // A local key given by the caller is stored as it stands, yet the temporary server id is still
  // generated; the two are independent of each other.
  const QString temp = queue(QStringLiteral("/opponents/9"), "opponent", Json{{"name", "خصم"}},
                             EnqueueOptions().withOp(QStringLiteral("update")).withMethod(QStringLiteral("PUT")).withLocalUuid(
                                 QStringLiteral("mut_key_1")));
  const auto rows = entries();
  ASSERT_EQ(rows.size(), 1u);
  const Json& row = rows.front();
  EXPECT_EQ(text(row, "temp_server_id"), temp);
  EXPECT_TRUE(OutboxService::isGeneratedTempId(temp));
  EXPECT_EQ(text(row, "local_uuid"), "mut_key_1");
  EXPECT_EQ(text(row, "op"), "update");
  EXPECT_EQ(text(row, "http_method"), "PUT");
  EXPECT_EQ(text(row, "status"), "pending");
  EXPECT_EQ(row["attempts"], 0);
  EXPECT_TRUE(row["files_json"].is_null());
  EXPECT_TRUE(row["parent_refs_json"].is_null());
  EXPECT_TRUE(row["next_attempt_at"].is_null());
  // Milliseconds are written even when they are zero, which keeps the timestamps at one width.
  EXPECT_EQ(text(row, "created_at"), "2026-12-14T12:00:00.000");
  EXPECT_EQ(text(row, "updated_at"), text(row, "created_at"));
  // The payload is parsed before it is compared, so the test does not depend on how the Arabic
  // text is escaped or spaced in the column.
  EXPECT_EQ(json::parse(text(row, "payload_json")), (Json{{"name", "خصم"}}));

  // Reading the row back has to turn the null files_json into an empty list, so code that loops
  // over the files needs no special case.
  const PendingMutation read = PendingMutation::fromRow(row);
  EXPECT_EQ(read.localUuid, "mut_key_1");
  EXPECT_EQ(read.payload, (Json{{"name", "خصم"}}));
  EXPECT_TRUE(read.files.isEmpty());
}

TEST_F(OutboxTest, AttachedFilesAreCopiedUnderTheirTimeAndNameAndTheCopiesAreWhatTheEntrySends) {
  // Both sources are called scan.pdf but lie in different folders and hold different bytes. That
  // forces a clash of names in the outbox folder and shows whether one copy overwrote the other.
  const QString picked = userFile(QStringLiteral("scan.pdf"), "first");
  const QString other = support_.filePath(QStringLiteral("elsewhere/scan.pdf"));
  // QFile::copy does not create missing folders, so the target folder has to exist first.
  QDir().mkpath(QFileInfo(other).absolutePath());
  QFile::copy(picked, other);
  // The copy takes over the permissions of its source; write access is set explicitly so that the
  // open below cannot fail on a read-only file.
  QFile(other).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
  {
    // The inner block closes the file at its end, which flushes the bytes before enqueue reads
    // them.
    QFile f(other);
    f.open(QIODevice::WriteOnly);
    f.write("second");
  }
  queue(QStringLiteral("/add/case_doc"), "case_document", Json::object(),
        EnqueueOptions().withFiles({OutboxFile{"file", picked, std::nullopt}, OutboxFile{"extra", other, QString("رسالة.pdf")}}));

  const PendingMutation entry = PendingMutation::fromRow(entries().front());
  ASSERT_EQ(entry.files.size(), 2);
  // Copies lie in a subfolder named after the server's host. The path is made absolute because the
  // stored paths are compared with it as text.
  const QString folder = QDir(support_.filePath(QStringLiteral("outbox/api.corvel.example"))).absolutePath();
  const QString micros = QString::number(clock_.now().toMSecsSinceEpoch() * 1000);
  // Two files of one name in one instant get two copies.
  EXPECT_EQ(entry.files[0].path, folder + QStringLiteral("/") + micros + QStringLiteral("_scan.pdf"));
  // Just the difference is fixed here, not the form of the second name; the byte checks below
  // prove that the two copies are separate files.
  EXPECT_NE(entry.files[1].path, entry.files[0].path);
  // Without a name from the caller the file is sent under its own base name, free of the time
  // prefix its copy carries. A name that was given wins over the one on disk.
  EXPECT_EQ(entry.files[0].filename, QStringLiteral("scan.pdf"));
  EXPECT_EQ(entry.files[1].filename, QStringLiteral("رسالة.pdf"));
  EXPECT_EQ(testing::readBytes(entry.files[0].path), "first");
  EXPECT_EQ(testing::readBytes(entry.files[1].path), "second");

  // The user may now delete what they picked.
  QFile::remove(picked);
  // The original is already gone at this point, so discarding has to work from the copies alone.
  // It returns the removed entries, here one, and takes both copies with it.
  EXPECT_EQ(OutboxService::discard(entry.id).size(), 1);
  EXPECT_TRUE(outboxFiles().isEmpty());
  EXPECT_TRUE(QFileInfo::exists(other));  // a user's own file is never deleted
}

// Attaching is all or nothing. The first file exists and the second does not, so an early copy of
// the first must not be left behind when the second is found missing.
TEST_F(OutboxTest, AMissingAttachmentFailsTheWriteAndStoresNothing) {
  const QString picked = userFile(QStringLiteral("a.pdf"));
  const QString gone = support_.filePath(QStringLiteral("picked/gone.pdf"));
  try {
    queue(QStringLiteral("/add/case_doc"), "case_document", Json::object(),
          EnqueueOptions().withFiles({OutboxFile{"file", picked, std::nullopt}, OutboxFile{"file2", gone, std::nullopt}}));
    // Reached just when enqueue returns normally; without it a missing exception would go
    // unnoticed until the checks after the block.
    FAIL() << "queued without its file";
  } catch (const ApiException& error) {
    EXPECT_EQ(error.statusCode(), 422);  // a refusal, never "no answer"
    // The message carries the bare file name, not the path, since it is text for the user.
    EXPECT_EQ(error.message(), QStringLiteral("الملف المرفق غير موجود: gone.pdf"));
  }
  EXPECT_TRUE(entries().empty());
  EXPECT_TRUE(outboxFiles().isEmpty());
}

TEST_F(OutboxTest, WithoutAnOutboxFolderAFileStaysAttachedUnderItsOwnPathAndIsNeverDeleted) {
  // A plain file where the folder should be makes creating the folder impossible, which brings on
  // the fallback without touching permissions.
  testing::writeBytes(support_.filePath(QStringLiteral("outbox")), "not a folder");
  const QString picked = userFile(QStringLiteral("keep.pdf"));
  queue(QStringLiteral("/add/case_doc"), "case_document", Json::object(),
        EnqueueOptions().withFiles({OutboxFile{"file", picked, std::nullopt}}));
  const PendingMutation entry = PendingMutation::fromRow(entries().front());
  ASSERT_EQ(entry.files.size(), 1);
  EXPECT_EQ(entry.files[0].path, picked);
  // The entry's path now points at the user's own document, so discard must tell its copies from
  // foreign paths instead of deleting whatever an entry lists.
  OutboxService::discard(entry.id);
  EXPECT_TRUE(QFileInfo::exists(picked));
}

// One entry in every state the queries tell apart; each query is checked against all of them.
TEST_F(OutboxTest, QueueStatesAndParking) {
  // The endpoint doubles as a label, so the set from unsyncedEndpoints can be read by name. All
  // entries share one type, which leaves state as the one thing that separates them.
  const auto make = [](const char* name) {
    return OutboxService::enqueue(QLatin1String(name), QStringLiteral("opponent"), Json::object());
  };
  // Entries are created in the order in which the lists below expect them, so those comparisons
  // check the order of replay as well as membership.
  const qint64 fresh = idOfTemp(make("fresh"));
  const qint64 dueFailed = idOfTemp(make("dueFailed"));
  const qint64 backedOff = idOfTemp(make("backedOff"));
  const qint64 at200 = idOfTemp(make("at200"));
  const qint64 parked = idOfTemp(make("parked"));
  const qint64 tired = idOfTemp(make("tired"));
  const qint64 claimed = idOfTemp(make("claimed"));
  const qint64 done = idOfTemp(make("done"));
  // A due time equal to the current time already counts as due: this entry is expected in
  // pending() although the clock has not moved.
  OutboxService::markFailed(dueFailed, QStringLiteral("x"), at(0));
  OutboxService::markFailed(backedOff, QStringLiteral("x"), OutboxService::timestamp(clock_.now().addSecs(5)));
  // Back-off and parking are told apart by distance alone, since both are failed entries with a
  // future time. 200 days still counts as waiting and 365 as refused, so the dividing line must
  // lie between them.
  OutboxService::markFailed(at200, QStringLiteral("x"), at(200));
  OutboxService::markFailed(parked, QStringLiteral("refused"), at(365));
  // Five failures make an entry show up as rejected even though it is still due, so this one is
  // expected in pending(), unsynced() and rejected() at once. The single failure of dueFailed is
  // not enough for that.
  for (int i = 0; i < 5; ++i) OutboxService::markFailed(tired, QStringLiteral("slow"), at(0));
  ASSERT_TRUE(OutboxService::claim(claimed));
  OutboxService::markDone(done);

  auto ids = [](const QList<PendingMutation>& list) {
    QList<qint64> result;
    for (const auto& e : list) result << e.id;
    return result;
  };
  // Left out are the entries whose time lies ahead, the claimed one and the done one. What remains
  // is what a flush could take now.
  EXPECT_EQ(ids(OutboxService::pending()), (QList<qint64>{fresh, dueFailed, tired}));
  // This list is wider than pending(): it keeps the entries that wait and the one being sent,
  // because their changes have not reached the server yet. The parked entry is missing, since it
  // counts as refused.
  EXPECT_EQ(ids(OutboxService::unsynced(QStringLiteral("opponent"))),
            (QList<qint64>{fresh, dueFailed, backedOff, at200, tired, claimed}));
  EXPECT_EQ(OutboxService::unsyncedEndpoints(QStringLiteral("opponent")),
            (QSet<QString>{"fresh", "dueFailed", "backedOff", "at200", "tired", "claimed"}));
  EXPECT_TRUE(OutboxService::unsynced(QStringLiteral("case")).isEmpty());
  QList<qint64> rejected;
  for (const auto& r : OutboxService::rejected()) rejected << r.mutation.id;
  // Parked qualifies by its far due time and tired by its number of attempts; the error stored
  // last travels with the entry.
  EXPECT_EQ(rejected, (QList<qint64>{parked, tired}));
  EXPECT_EQ(OutboxService::rejected().front().lastError, QStringLiteral("refused"));
  // Eight entries were made and one is done, which leaves seven.
  EXPECT_EQ(OutboxService::pendingCount(), 7);  // parked ones count, done ones do not

  // Claims: only a pending or failed entry can be claimed, once.
  EXPECT_FALSE(OutboxService::claim(claimed));
  // A failed claim must also leave the row untouched; the next check shows that done was not
  // turned back into syncing.
  EXPECT_FALSE(OutboxService::claim(done));
  EXPECT_EQ(text(entry(done), "status"), "done");

  // The user's retry: back-offs become due again with their attempts counted afresh; parkings
  // stay; a "syncing" entry waits for the next flush.
  EXPECT_EQ(OutboxService::resetNetworkBackoff(), 4);
  // The four that were reset are dueFailed, backedOff, at200 and tired. Fresh had no failure to
  // clear, and parked lies beyond the dividing line.
  EXPECT_EQ(text(entry(at200), "status"), "pending");
  EXPECT_TRUE(entry(at200)["next_attempt_at"].is_null());
  EXPECT_EQ(entry(tired)["attempts"], 0);
  EXPECT_EQ(text(entry(parked), "status"), "failed");
  OutboxService::resetStuckSyncing();
  // An entry left in syncing could not be claimed again, so one whose sending was cut off would
  // stay stuck without this step.
  EXPECT_EQ(text(entry(claimed), "status"), "pending");

  OutboxService::purgeDone();
  EXPECT_TRUE(entry(done).is_null());
}

// Changes are gathered and announced from the event loop, so a burst of writes costs the listeners
// one update, and that update carries the final count.
TEST_F(OutboxTest, TheOpenCountIsAnnouncedOncePerTurnAfterTheChanges) {
  QSignalSpy spy(&OutboxService::counter(), &OutboxCounter::countChanged);
  OutboxService::enqueue(QStringLiteral("/a"), QStringLiteral("opponent"), Json::object());
  OutboxService::enqueue(QStringLiteral("/b"), QStringLiteral("opponent"), Json::object());
  // Nothing may be emitted from inside enqueue itself; the notice waits until control is back in
  // the event loop.
  EXPECT_TRUE(spy.isEmpty());
  QCoreApplication::processEvents();
  ASSERT_EQ(spy.size(), 1);
  // The signal carries the total of 2, not the change; an announcement made after the first write
  // would have said 1.
  EXPECT_EQ(spy.front().front().toInt(), 2);
}

TEST_F(OutboxTest, MappingsAreFoundByTemporaryIdAndASecondOneReplacesTheFirst) {
  EXPECT_EQ(OutboxService::resolve(QStringLiteral("tmp_1_1")), std::nullopt);
  OutboxService::recordMapping(QStringLiteral("case"), QStringLiteral("tmp_1_1"), QStringLiteral("40"));
  OutboxService::recordMapping(QStringLiteral("case"), QStringLiteral("tmp_1_1"), QStringLiteral("41"));
  // An empty server id is not recorded. Otherwise resolve would return an empty string in place of
  // nullopt, and a caller would take that for an id.
  OutboxService::recordMapping(QStringLiteral("case"), QStringLiteral("tmp_1_2"), QString());  // nothing
  EXPECT_EQ(OutboxService::resolve(QStringLiteral("tmp_1_1")), QStringLiteral("41"));
  EXPECT_EQ(OutboxService::resolve(QStringLiteral("tmp_1_2")), std::nullopt);
}

// Discarding follows references from entry to entry until no more are found, and an id matches
// just as a whole token. A looser search would throw away the user's writes to unrelated records.
TEST_F(OutboxTest, DiscardingACreateTakesItsDependantsByWholeTokenOnly) {
  const QString caseTemp = queue(QStringLiteral("/cases"), "case", Json{{"title", "ق"}});
  // A session of the case (by payload), an update of the session (by endpoint), a report of the
  // case (by parent reference), and writes that must stay.
  const QString sessionTemp = queue(QStringLiteral("/add/session"), "session", Json{{"case_id", caseTemp.toStdString()}});
  // This update names the session, not the case, so it can be reached only in a second step: case,
  // then session, then the session's update.
  queue(QStringLiteral("/sessions/") + sessionTemp, "session", Json::object(),
        EnqueueOptions().withOp(QStringLiteral("update")));
  queue(QStringLiteral("/add/court_officer_reports"), "court_officer_report", Json::object(),
        EnqueueOptions().withParentRefs({ParentRef{"case_id", caseTemp}}));
  // If the case were tmp_1_5, this would be tmp_1_52. A plain substring search or a LIKE pattern
  // would take it for the case.
  const QString longer = caseTemp + QStringLiteral("2");  // an unrelated id that begins with the case's
  queue(QStringLiteral("/other"), "session", Json{{"case_id", longer.toStdString()}});
  queue(QStringLiteral("/cases/") + longer, "case", Json::object(), EnqueueOptions().withOp(QStringLiteral("update")));
  // The opposite edge: the id is complete, but a letter stands directly before it, so it is part
  // of another word.
  queue(QStringLiteral("/note"), "session", Json{{"note", ("x" + caseTemp).toStdString()}});
  queue(QStringLiteral("/replaying"), "session", Json{{"case_id", caseTemp.toStdString()}});
  ASSERT_TRUE(OutboxService::claim(idOfTemp(tempIdOf(QStringLiteral("/replaying")))));  // being replayed: stays

  const auto removed = OutboxService::discard(idOfTemp(caseTemp));
  QStringList removedEndpoints;
  for (const auto& e : removed) removedEndpoints << e.endpoint;
  // The four are the case, its session, the session's update and the report. The case comes first
  // because it is the entry that was asked for.
  EXPECT_EQ(removedEndpoints.size(), 4);
  EXPECT_EQ(removedEndpoints.front(), QStringLiteral("/cases"));
  EXPECT_TRUE(removedEndpoints.contains(QStringLiteral("/sessions/") + sessionTemp));
  EXPECT_TRUE(removedEndpoints.contains(QStringLiteral("/add/court_officer_reports")));
  EXPECT_EQ(endpoints(), (QStringList{"/other", "/cases/" + longer, "/note", "/replaying"}));
}

// A dependent create has usually put its own row in a table already. Once that write is cancelled
// the row would describe a record the server will never hear of, so it has to go too.
TEST_F(OutboxTest, CancellingACreateDropsTheOptimisticRowsOfItsDependentCreatesOnly) {
  const QString caseTemp = queue(QStringLiteral("/cases"), "case", Json::object());
  const QString sessionTemp = queue(QStringLiteral("/add/session"), "session", Json{{"case_id", caseTemp.toStdString()}});
  sql::insert(db(), QStringLiteral("cases"), testing::seedCase(caseTemp));
  sql::insert(db(), QStringLiteral("sessions"), with(testing::seedSession(sessionTemp), Json{{"case_id", caseTemp.toStdString()}}));
  // A row with a server id and no link to the case, to show that the clean-up does not sweep the
  // whole table.
  sql::insert(db(), QStringLiteral("sessions"), testing::seedSession(QStringLiteral("55")));

  // A null id cancels nothing; it must not match entries by accident.
  EXPECT_EQ(OutboxService::cancelByTempId(QString()), 0);
  // The result counts the entries that carry this id themselves. The session's create is removed
  // as well, as the empty queue shows, but it is not counted.
  EXPECT_EQ(OutboxService::cancelByTempId(caseTemp), 1);
  EXPECT_TRUE(entries().empty());
  EXPECT_EQ(serverIds("sessions"), (QStringList{"55"}));
  // The cancelled record's own row is its caller's to remove.
  EXPECT_EQ(serverIds("cases"), (QStringList{caseTemp}));
  EXPECT_EQ(OutboxService::cancelByTempId(caseTemp), 0);
}

TEST_F(OutboxTest, ReminderAndEmployeeCancelsTakeOnlyTheirOwnWaitingWrites) {
  // Two operations on one endpoint are both waiting, and both must go: cancelling goes by endpoint
  // and is not limited to one kind of operation.
  queue(QStringLiteral("/reminders/5"), "reminder", Json::object(), EnqueueOptions().withOp(QStringLiteral("update")));
  queue(QStringLiteral("/reminders/5"), "reminder", Json::object(), EnqueueOptions().withOp(QStringLiteral("delete")));
  queue(QStringLiteral("/reminders/50"), "reminder", Json::object());
  // The same endpoint under another type has to survive, so the path alone does not decide.
  queue(QStringLiteral("/reminders/5"), "opponent", Json::object());
  // The employee id sits in the payload and may be a number or a string. Both 8 and "8" match the
  // argument, while 80 does not.
  queue(QStringLiteral("/employee/update"), "employee", Json{{"id", 8}});
  queue(QStringLiteral("/employee/update"), "employee", Json{{"id", "8"}});
  queue(QStringLiteral("/employee/update"), "employee", Json{{"id", 80}});
  const qint64 replaying = idOfTemp(queue(QStringLiteral("/employee/delete"), "employee", Json{{"id", 8}}));
  ASSERT_TRUE(OutboxService::claim(replaying));

  EXPECT_EQ(OutboxService::cancelUnsynced(QStringLiteral("/reminders/5")), 2);
  EXPECT_EQ(OutboxService::cancelUnsyncedFor(QStringLiteral("8")), 2);
  // What stays, in order: the longer reminder path, the opponent's write, the update of employee
  // 80 and the deletion that is already being sent.
  EXPECT_EQ(endpoints(), (QStringList{"/reminders/50", "/reminders/5", "/employee/update", "/employee/delete"}));
}

TEST_F(OutboxTest, PurgingDoneEntriesDeletesTheirCopies) {
  const QString temp = queue(QStringLiteral("/add/case_doc"), "case_document", Json::object(),
                             EnqueueOptions().withFiles({OutboxFile{"file", userFile(QStringLiteral("d.pdf")), std::nullopt}}));
  // Makes sure a copy existed, since the empty folder at the end would otherwise prove nothing.
  ASSERT_EQ(outboxFiles().size(), 1);
  OutboxService::markDone(idOfTemp(temp));
  OutboxService::purgeDone();
  EXPECT_TRUE(entries().empty());
  EXPECT_TRUE(outboxFiles().isEmpty());
}

// --- Local rows of records created offline.

class RemapTest : public testing::AccountStoreTest {};

// The case's own row changes its key and its sync state, and the rows of three other tables that
// point to it follow. If one were missed, that record would lose its case on screen.
TEST_F(RemapTest, ACreatedCaseMovesItsRowAndEveryReferenceToTheServerId) {
  put("cases", with(testing::seedCase(QStringLiteral("tmp_1_1")), Json{{"sync_status", "pending"}}));
  put("sessions", with(testing::seedSession(QStringLiteral("s1")), Json{{"case_id", "tmp_1_1"}}));
  put("administrative_works", with(testing::seedWork(QStringLiteral("w1")), Json{{"case_id", "tmp_1_1"}, {"client_id", "3"}}));
  put("court_officer_reports", with(testing::seedReport(QStringLiteral("r1")), Json{{"case_id", "tmp_1_1"}, {"client_id", "3"}}));
  put("sessions", with(testing::seedSession(QStringLiteral("s2")), Json{{"case_id", "tmp_1_12"}}));  // another record

  DataSyncService::remapEntityId(QStringLiteral("case"), QStringLiteral("tmp_1_1"), QStringLiteral("900"));
  const Json moved = row("cases", QStringLiteral("900"));
  // Stops the test here when the row is missing, because the lines below index into it.
  ASSERT_FALSE(moved.is_null());
  EXPECT_EQ(moved["sync_status"], "synced");
  EXPECT_EQ(row("sessions", QStringLiteral("s1"))["case_id"], "900");
  EXPECT_EQ(row("administrative_works", QStringLiteral("w1"))["case_id"], "900");
  EXPECT_EQ(row("court_officer_reports", QStringLiteral("r1"))["case_id"], "900");
  EXPECT_EQ(row("sessions", QStringLiteral("s2"))["case_id"], "tmp_1_12");
  EXPECT_TRUE(consoleLines().contains(QStringLiteral("✅ Remapped case tmp_1_1 → 900")));
}

TEST_F(RemapTest, WhenTheServerRowArrivedFirstTheOptimisticRowGoesAndReferencesStillMove) {
  // Both ids are present at once, so renaming the temporary row would give two rows the id 70. The
  // temporary one has to be deleted instead, and the server's name must win.
  put("clients", Json{{"server_id", "tmp_2_1"}, {"name", "مؤقت"}, {"phone", ""}, {"national_id", ""}, {"cached_at", "x"}});
  put("clients", Json{{"server_id", "70"}, {"name", "من الخادم"}, {"phone", ""}, {"national_id", ""}, {"cached_at", "x"}});
  put("cases", with(testing::seedCase(QStringLiteral("c1")), Json{{"client_id", "tmp_2_1"}}));
  put("client_details", Json{{"client_id", "tmp_2_1"}, {"user_id", "7"}, {"details_json", "{}"}, {"cached_at", "x"}});
  put("client_details", Json{{"client_id", "70"}, {"user_id", "7"}, {"details_json", "{\"a\":1}"}, {"cached_at", "x"}});
  // Here there is no row for 70 yet, so this one is renamed. It also shows that the clashes in the
  // other tables do not end the remap early.
  put("clients_with_cases", Json{{"server_id", "tmp_2_1"}, {"name", "مؤقت"}, {"type", "individual"}, {"cached_at", "x"}});

  DataSyncService::remapEntityId(QStringLiteral("client"), QStringLiteral("tmp_2_1"), QStringLiteral("70"));
  EXPECT_EQ(serverIds("clients"), (QStringList{"70"}));
  EXPECT_EQ(row("clients", QStringLiteral("70"))["name"], "من الخادم");
  EXPECT_EQ(row("cases", QStringLiteral("c1"))["client_id"], "70");
  // The details already held under the server id keep their place, the stale copy under the
  // temporary id goes, and the column after it still moved.
  QStringList details;
  for (const Json& r : all("client_details")) details << json::textForm(r["client_id"]);
  EXPECT_EQ(details, (QStringList{"70"}));
  // Two rows would have collapsed into one either way; the content shows that the server's copy
  // was the one kept.
  EXPECT_EQ(all("client_details").front()["details_json"], "{\"a\":1}");
  EXPECT_EQ(all("clients_with_cases").front()["server_id"], "70");
}

// Each kind the outbox creates moves every column that can name it, JSON-held ids included; a
// longer id and a quotation inside a text are not the id.
TEST_F(RemapTest, EveryKindMovesItsIdColumnsAndTheIdsHeldInJson) {
  put("opponents", Json{{"server_id", "tmp_5_1"}, {"name", "خ"}, {"data", R"({"id":"tmp_5_1","name":"خ"})"}, {"cached_at", "x"}});
  // One row holds references of three kinds, so each remap must change its own column and leave
  // the other two for later calls.
  put("cases", with(testing::seedCase(QStringLiteral("c1")),
                    Json{{"opponent_id", "tmp_5_1"}, {"last_session_id", "tmp_6_1"}, {"parent_degree_id", "tmp_7_1"}}));
  // The note is the hard case. Inside JSON text its quotation marks are escaped, so the id is
  // followed by a backslash and not by a bare quotation mark, and matching the complete quoted
  // string passes it over.
  put("sessions", with(testing::seedSession(QStringLiteral("s1")),
                       Json{{"opponent_id", "tmp_5_1"},
                            {"opponents_json", R"([{"id":"tmp_5_1"},{"id":"tmp_5_12"}])"},
                            {"clients_json", R"([{"id":"7","note":"see \"tmp_5_1\""}])"}}));
  // Ids sit at different depths and belong to four kinds, so this one column is rewritten by each
  // of the four calls below.
  put("case_details", Json{{"case_id", "c1"}, {"user_id", "7"}, {"cached_at", "x"},
                           {"details_json", R"({"parties":{"opponents":[{"id":"tmp_5_1"}]},"sessions":[{"id":"tmp_6_1"}],)"
                                            R"("tasks":[{"id":"tmp_8_1","previous_id":null}],"degrees":[{"id":"tmp_7_1"}]})"}});
  put("administrative_works", with(testing::seedWork(QStringLiteral("w2")), Json{{"previous_id", "tmp_8_1"}}));
  put("clients_with_cases", Json{{"server_id", "3"}, {"name", "م"}, {"type", "client"}, {"cached_at", "x"},
                                 {"cases_json", R"([{"id":"tmp_7_1","caseTitle":"ق"}])"}});

  DataSyncService::remapEntityId(QStringLiteral("opponent"), QStringLiteral("tmp_5_1"), QStringLiteral("51"));
  DataSyncService::remapEntityId(QStringLiteral("session"), QStringLiteral("tmp_6_1"), QStringLiteral("61"));
  DataSyncService::remapEntityId(QStringLiteral("case"), QStringLiteral("tmp_7_1"), QStringLiteral("71"));
  DataSyncService::remapEntityId(QStringLiteral("administrative_work"), QStringLiteral("tmp_8_1"), QStringLiteral("81"));

  EXPECT_EQ(row("opponents", QStringLiteral("51"))["data"], R"({"id":"51","name":"خ"})");
  const Json caseRow = row("cases", QStringLiteral("c1"));
  EXPECT_EQ(caseRow["opponent_id"], "51");
  EXPECT_EQ(caseRow["last_session_id"], "61");
  EXPECT_EQ(caseRow["parent_degree_id"], "71");
  const Json session = row("sessions", QStringLiteral("s1"));
  EXPECT_EQ(session["opponent_id"], "51");
  // Stored text is compared, not parsed JSON, so key order and spacing have to survive the
  // rewrite. The neighbour tmp_5_12 stays because it is another id.
  EXPECT_EQ(session["opponents_json"], R"([{"id":"51"},{"id":"tmp_5_12"}])");
  EXPECT_EQ(session["clients_json"], R"([{"id":"7","note":"see \"tmp_5_1\""}])");
  EXPECT_EQ(all("case_details").front()["details_json"],
            R"({"parties":{"opponents":[{"id":"51"}]},"sessions":[{"id":"61"}],)"
            R"("tasks":[{"id":"81","previous_id":null}],"degrees":[{"id":"71"}]})");
  EXPECT_EQ(row("administrative_works", QStringLiteral("w2"))["previous_id"], "81");
  EXPECT_EQ(all("clients_with_cases").front()["cases_json"], R"([{"id":"71","caseTitle":"ق"}])");
}

// The schema decides: a column whose name says it holds a record's id, a table's own key, and
// every JSON column is either moved by the remap for the kinds it can hold or named here as
// holding no record the outbox creates. A new column fails this test until it is placed.
TEST_F(RemapTest, EveryColumnThatCanNameARecordCreatedOfflineIsInTheRemapTable) {
  // JSON columns are checked against this whole list, so a new kind of record that can be created
  // offline has to be added here to be covered.
  const QStringList kinds{"client", "corporate_client", "case", "session", "opponent", "administrative_work",
                          "court_officer_report", "case_document", "client_document"};
  // A column can serve more than one kind: client_id may hold a person or a company, and the remap
  // of either has to move it.
  const QHash<QString, QStringList> kindsByName{{"client_id", {"client", "corporate_client"}},
                                                {"case_id", {"case"}},
                                                {"parent_degree_id", {"case"}},
                                                {"opponent_id", {"opponent"}},
                                                {"session_id", {"session"}},
                                                {"last_session_id", {"session"}},
                                                {"previous_id", {"administrative_work"}}};
  const QHash<QString, QStringList> kindsByTable{{"clients_with_cases", {"client", "corporate_client"}},
                                                 {"client_documents", {"client_document"}}};
  // A bare column name is excused in every table, a name with its table just there. Prefer the
  // longer form for names such as session_id, which mean a court session elsewhere.
  const QSet<QString> noOutboxRecord{
      // People and places the outbox never creates.
      "user_id", "worker_id", "office_id", "sender_id", "national_id", "national_id_alt", "client_national_id",
      "conversation_id", "chat_messages.session_id",  // a chat session, not a court session
      // Tables of records that are never created offline, or whose queued creates are laid over
      // the list from the outbox instead of being stored (employees).
      "employees.server_id", "jobs.server_id", "notifications.server_id", "court_districts.server_id",
      "chat_sessions.server_id", "chat_messages.server_id", "client_payments.server_id", "client_poas.server_id",
      // JSON from other places: the server's notification data, job offers, chats, the assistant,
      // and a table kept for the file format only.
      "notifications.data_json", "jobs.details_json", "chat_sessions.user_json", "chat_messages.metadata_json",
      "ai_chat_messages.attachments_json", "session_attendances.details_json"};
  // The outbox's own tables hold temporary ids on purpose, and sqlite_sequence is SQLite's
  // bookkeeping for automatic keys.
  const QSet<QString> outboxTables{"pending_mutations", "id_mappings", "sqlite_sequence"};

  auto remapped = [](const QString& kind, const QString& table, const QString& column) {
    for (const RemapColumn& ref : DataSyncService::remapColumns(kind))
      if (table == QLatin1String(ref.table) && column == QLatin1String(ref.column)) return true;
    // A table's own key is moved as part of the record itself, so it counts as covered without
    // being listed among the reference columns.
    return DataSyncService::entityTable(kind) == table && column == QLatin1String("server_id");
  };
  int checked = 0;
  for (const Json& t : sql::select(db(), QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"))) {
    const QString table = json::textForm(t["name"]);
    if (outboxTables.contains(table)) continue;
    for (const QString& column : sql::columns(db(), table)) {
      const QString name = table + QLatin1Char('.') + column;
      if (noOutboxRecord.contains(column) || noOutboxRecord.contains(name)) continue;
      // Stays empty for columns whose name fits none of the branches, such as a title or a date,
      // and these pass without a check.
      QStringList holds;
      if (column.endsWith(QLatin1String("_json")) || column == QLatin1String("data")) {
        holds = kinds;  // any record's id may sit in JSON
      } else if (column == QLatin1String("server_id")) {
        holds = kindsByTable.value(table);
        for (const QString& kind : kinds)
          if (DataSyncService::entityTable(kind) == table) holds << kind;
        EXPECT_FALSE(holds.isEmpty()) << name.toStdString() << " names records of no known kind";
      } else if (column.endsWith(QLatin1String("_id"))) {
        // Looking up an unknown name gives an empty list, and the loop below would then check
        // nothing. This line is what makes a new id column fail.
        EXPECT_TRUE(kindsByName.contains(column)) << name.toStdString() << " names an unknown kind of record";
        holds = kindsByName.value(column);
      }
      for (const QString& kind : holds) {
        ++checked;
        EXPECT_TRUE(remapped(kind, table, column)) << name.toStdString() << " is not remapped for " << kind.toStdString();
      }
    }
  }
  // Guards against an empty pass: if the schema query returned no tables, no expectation above
  // would have run.
  EXPECT_GT(checked, 0);
}

TEST_F(RemapTest, KindsWithoutATableAndIdsThatAreNotTemporaryAreLeftAlone) {
  put("opponents", Json{{"server_id", "tmp_3_1"}, {"name", "خ"}, {"cached_at", "x"}});
  put("opponents", Json{{"server_id", "31"}, {"name", "ث"}, {"cached_at", "x"}});
  // Reminders have no table of their own, so nothing may move, even though an opponent happens to
  // carry the same temporary id.
  DataSyncService::remapEntityId(QStringLiteral("reminder"), QStringLiteral("tmp_3_1"), QStringLiteral("8"));
  // A row with a server id is real data and not an optimistic copy, so the drop has to refuse it
  // although kind and id both match.
  DataSyncService::dropOptimisticRow(QStringLiteral("opponent"), QStringLiteral("31"));
  DataSyncService::dropOptimisticRow(QStringLiteral("reminder"), QStringLiteral("tmp_3_1"));
  EXPECT_EQ(serverIds("opponents"), (QStringList{"tmp_3_1", "31"}));
  // With the right kind and a temporary id the row does go, which shows that the calls above were
  // refused and not merely without effect.
  DataSyncService::dropOptimisticRow(QStringLiteral("opponent"), QStringLiteral("tmp_3_1"));
  EXPECT_EQ(serverIds("opponents"), (QStringList{"31"}));
}

}  // namespace
}  // namespace corvel
