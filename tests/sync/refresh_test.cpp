/*
 * Checks how refresh events are delivered, which events a record change fans out into, and how
 * stored field hashes detect a duplicate session. Events are queued, so tests read them through
 * published(), which runs the event loop first. The hash tests call SmartSyncService directly and
 * depend on the order of storing, checking and removing.
 */
#include <gtest/gtest.h>

#include "corvel/core/services/refresh_service.h"
#include "corvel/core/services/smart_sync_service.h"
#include "tests/sync/sync_fixture.h"

namespace corvel {
namespace {

using testing::SyncTest;
using Types = QList<RefreshType>;

class RefreshTest : public SyncTest {
 protected:
  // Delivers the queued events, then empties the list, so each call returns just what arrived
  // since the previous one.
  Types published() {
    QCoreApplication::processEvents();
    return std::exchange(refreshes_, {});
  }
};

TEST_F(RefreshTest, EventsArriveAfterThePublishingCallAndOnlyToThoseListeningThen) {
  QObject early;
  Types earlySeen;
  RefreshService::listen(&early, [&](const RefreshEvent& event) { earlySeen << event.type; });
  RefreshService::instance().notify(RefreshType::caseEntity);
  EXPECT_TRUE(earlySeen.isEmpty());  // not inside the change that announced it
  // This listener joins after caseEntity was announced but before it is delivered, and still must
  // not receive it: the receivers are settled when notify() is called, not when the loop runs.
  QObject late;
  Types lateSeen;
  RefreshService::listen(&late, [&](const RefreshEvent& event) { lateSeen << event.type; });
  RefreshService::instance().notify(RefreshType::agenda);
  EXPECT_EQ(published(), (Types{RefreshType::caseEntity, RefreshType::agenda}));
  EXPECT_EQ(earlySeen, (Types{RefreshType::caseEntity, RefreshType::agenda}));
  EXPECT_EQ(lateSeen, (Types{RefreshType::agenda}));
  EXPECT_EQ(refreshTypeText(RefreshType::courtOfficerReport), QStringLiteral("RefreshType.courtOfficerReport"));
}

TEST_F(RefreshTest, ARecordChangeBecomesTheEventsOfEveryScreenConcerned) {
  using R = RefreshType;
  const QStringList two{"1", "2"};
  const QStringList one{"9"};
  struct Case {
    const char* type;
    Types events;
  };
  // The id lists differ in length to show where each event comes from: for a session, two case ids
  // give two caseEntity events and one client id gives one client event. A case announces itself
  // once, whatever the number of ids. Order counts too: administrative work puts client before the
  // cases.
  const Case cases[] = {
      {"case", {R::agenda, R::caseEntity, R::client}},
      {"session", {R::agenda, R::session, R::caseEntity, R::caseEntity, R::client}},
      {"administrative_work", {R::agenda, R::administrativeWork, R::client, R::caseEntity, R::caseEntity}},
      {"court_officer_report", {R::agenda, R::courtOfficerReport, R::caseEntity, R::caseEntity, R::client}},
      {"client", {R::client}},
      {"opponent", {}},
  };
  for (const Case& c : cases) {
    SmartSyncService::notifyRelatedEntities(QLatin1String(c.type), two, one);
    EXPECT_EQ(published(), c.events) << c.type;
  }
  SmartSyncService::notifyRelatedEntities(QStringLiteral("session"));
  EXPECT_EQ(published(), (Types{R::agenda, R::session}));
}

TEST_F(RefreshTest, TheSessionGuardComparesCaseDateAndTimeOnly) {
  const Json session{{"case_id", 5}, {"session_date", "2026-12-20"}, {"session_time", "10:00"}, {"notes", "أ"}};
  EXPECT_FALSE(SmartSyncService::isDuplicate(session));
  SmartSyncService::storeEntityHash(session, QStringLiteral("77"), QStringLiteral("session"),
                                    {"case_id", "session_date", "session_time"});
  Json sameSlot = session;
  sameSlot["notes"] = "ب";
  // Notes are not among the hashed fields, so changing them leaves the same slot taken.
  EXPECT_TRUE(SmartSyncService::isDuplicate(sameSlot));
  Json otherTime = session;
  otherTime["session_time"] = "11:00";
  EXPECT_FALSE(SmartSyncService::isDuplicate(otherTime));
  // A case hash with the same fields is no session.
  SmartSyncService::storeEntityHash(otherTime, QStringLiteral("3"), QStringLiteral("case"),
                                    {"case_id", "session_date", "session_time"});
  EXPECT_FALSE(SmartSyncService::isDuplicate(otherTime));
  // Removing by the id the hash was stored under frees the slot again.
  SmartSyncService::removeEntityHash(QStringLiteral("77"));
  EXPECT_FALSE(SmartSyncService::isDuplicate(session));
}

TEST_F(RefreshTest, AHashSkipsAbsentAndNullFieldsAndKeepsTheFieldsApart) {
  const QStringList fields{"a", "b"};
  const QString hash = SmartSyncService::generateEntityHash(Json{{"a", 1}, {"b", nullptr}}, fields);
  EXPECT_EQ(hash, SmartSyncService::generateEntityHash(Json{{"a", 1}}, fields));
  // The same value under another field must hash differently, so the value alone is not enough.
  EXPECT_NE(hash, SmartSyncService::generateEntityHash(Json{{"b", 1}}, fields));
  EXPECT_NE(hash, SmartSyncService::generateEntityHash(Json{{"a", 2}}, fields));
  bool decimal = false;
  // The flag turns false on a non-digit or a value beyond 64 bits, so the hash must be an unsigned
  // decimal number.
  hash.toULongLong(&decimal);
  EXPECT_TRUE(decimal) << hash.toStdString();
}

}  // namespace
}  // namespace corvel
