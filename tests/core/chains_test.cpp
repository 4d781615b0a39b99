/*
 * Checks two ways of following linked records. caseSessionChain gathers the sessions of the
 * current one's case and orders them by date and id; latestInChains drops each record that another
 * one names as its predecessor. Both take small functions that fetch the fields, so plain structs
 * stand in for real models and only ids are compared.
 */
#include <gtest/gtest.h>

#include "corvel/core/chains/case_session_chain.h"
#include "corvel/core/chains/latest_in_chain.h"

namespace {

struct Session {
  QString id;
  QString caseKey;
  QString date;
};

QStringList idsOf(const QList<Session>& sessions) {
  QStringList ids;
  for (const Session& s : sessions) ids.append(s.id);
  return ids;
}

// Passes the accessors in the order the chain expects: case key, date, id. The first two both
// return text, so swapping them would still compile.
QStringList chainIds(const QList<Session>& all, const Session& current) {
  return idsOf(corvel::caseSessionChain(
      all, current, [](const Session& s) { return s.caseKey; }, [](const Session& s) { return s.date; },
      [](const Session& s) { return s.id; }));
}

// Case keys are compared after trimming, so " c1 " belongs to c1, while session 4 of c2 is left
// out.
TEST(CaseSessionChain, OrdersUndatedFirstThenByDateThenByNumericId) {
  const QList<Session> all{
      {"1", "c1", "2025-03-01"}, {"2", "c1", ""},           {"3", "c1", "2025-01-15T10:00:00"},
      {"10", "c1", "2025-02-01"}, {"9", "c1", " 2025-02-01 "}, {"4", "c2", "2024-01-01"},
      {"5", " c1 ", "not a date"},
  };
  // Undated 2 and 5 (unreadable date) by id, then by date; the same day orders 9 before 10.
  EXPECT_EQ(chainIds(all, all.front()), (QStringList{"2", "5", "3", "9", "10", "1"}));
}

// "tmp_x" counts as 0 and so precedes 7, although it stands second in the input.
TEST(CaseSessionChain, SameInstantWithUnreadableIdsCountsThemAsZero) {
  const QList<Session> all{{"7", "c", "2025-01-01T09:00:00"}, {"tmp_x", "c", "2025-01-01T09:00:00"}};
  EXPECT_EQ(chainIds(all, all.front()), (QStringList{"tmp_x", "7"}));
}

// The current session is not in the list and has no id, yet it takes its place between January and
// March.
TEST(CaseSessionChain, ANewSessionIsPlacedByItsDate) {
  const QList<Session> all{{"1", "c", "2025-01-01"}, {"2", "c", "2025-03-01"}};
  const Session fresh{"", " c", "2025-02-01"};
  EXPECT_EQ(chainIds(all, fresh), (QStringList{"1", "", "2"}));
}

// Ids are matched after trimming, so "2" finds " 2 ", and the listed record is the one kept.
TEST(CaseSessionChain, ACurrentSessionAlreadyListedIsNotAddedTwice) {
  const QList<Session> all{{"1", "c", "2025-01-01"}, {" 2 ", "c", "2025-03-01"}};
  EXPECT_EQ(chainIds(all, Session{"2", "c", "2025-03-01"}), (QStringList{"1", " 2 "}));
}

// Blank keys must not match each other, or sessions that have no case would be joined into one
// chain.
TEST(CaseSessionChain, ABlankCaseKeyGivesOnlyTheCurrentSession) {
  const QList<Session> all{{"1", "", "2025-01-01"}, {"2", "  ", "2025-02-01"}};
  EXPECT_EQ(chainIds(all, Session{"3", " ", "2025-03-01"}), QStringList{"3"});
}

struct Work {
  QString id;
  std::optional<QString> previousId;
};

QStringList latestIds(const QList<Work>& works) {
  QStringList ids;
  for (const Work& w : corvel::latestInChains(
           works, [](const Work& w) { return w.id; }, [](const Work& w) { return w.previousId; })) {
    ids.append(w.id);
  }
  return ids;
}

// Record 3 names 2, 2 names " 1 " (trimmed to 1) and 6 names 5. That hides 2, 1 and 5, leaving 3
// and 6 in input order.
TEST(LatestInChains, KeepsOnlyTheLastOfEachFollowUpChainInInputOrder) {
  const QList<Work> works{{"3", "2"}, {"1", std::nullopt}, {"5", std::nullopt}, {"2", " 1 "}, {"6", "5"}};
  EXPECT_EQ(latestIds(works), (QStringList{"3", "6"}));
}

TEST(LatestInChains, BlankAndNullTextsAreNoId) {
  const QList<Work> works{{"1", "null"}, {"2", "  "}, {"", "1"}, {"null", std::nullopt}, {"x", "null"}, {"4", ""}};
  // Only the record without an id names a previous one (1); records without an id always stay,
  // and a "null" previous id does not hide the record whose id reads "null".
  EXPECT_EQ(latestIds(works), (QStringList{"2", "", "null", "x", "4"}));
}

}  // namespace
