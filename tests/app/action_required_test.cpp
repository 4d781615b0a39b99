// Overdue counts of the home page, made from the account's stored records (real SQLite), with the
// server on 127.0.0.1 asked only when a table is empty.

#include <gtest/gtest.h>

#include "corvel/core/network/api_guard.h"
#include "corvel/core/repositories/administrative_work_repository_isar.h"
#include "corvel/core/repositories/court_officer_report_repository_isar.h"
#include "corvel/core/repositories/session_repository.h"
#include "corvel/features/workspace/domain/local_action_required.h"
#include "tests/network/network_fixture.h"
#include "tests/support/json_test_helpers.h"

namespace corvel {
namespace {

namespace dw = desktop_workspace;
using testing::closedPort;
using testing::runSync;

// A fixed day keeps the expected counts independent of the clock; the dates in the rows below are
// chosen around it.
const QDate kToday(2025, 3, 10);
// Ids of the screens that the three counted kinds depend on; leaving one out takes the right to
// that kind away.
const QSet<QString> kAllScreens = {QStringLiteral("sessions"), QStringLiteral("tasks"), QStringLiteral("reports")};

// The server's list of a kind, read into models the way a refresh would.
template <typename Model>
QCoro::Task<ApiResult<QList<Model>>> refreshFrom(QString path) {
  // Only hands the models back and stores nothing, so a table that was empty stays empty after it.
  // The answer must carry its rows under "data".
  return guardApi([path]() -> QCoro::Task<QList<Model>> {
    const Json answer = co_await ApiHelper::get(path);
    QList<Model> models;
    for (const Json& row : answer["data"]) models << Model::fromJson(row);
    co_return models;
  });
}

// Rows with the server's keys of each kind, as the lists' own pages build them.
Json sessionRow(const SessionModel& m) {
  // An undecided session gets a null outcome here, which is what lets it count as open.
  Json row = Json::object();
  row["id"] = json::str(m.id);
  row["session_title"] = json::str(m.sessionTitle);
  row["session_date"] = json::orNull(m.sessionDate);
  row["outcome"] = json::orNull(m.outcome);
  return row;
}
// can_open is not among the keys, so the right to open a work has to be judged from the model and
// not from this row.
Json workRow(const AdministrativeWorkModel& m) {
  Json row = Json::object();
  row["id"] = m.id;
  row["administrative_work_name"] = json::str(m.administrativeWorkName);
  row["work_date"] = json::str(m.workDate);
  row["is_dane"] = json::orNull(m.isDane);
  return row;
}
Json reportRow(const CourtOfficerReportModel& m) {
  Json row = Json::object();
  row["id"] = m.id;
  row["notice_type"] = json::str(m.noticeType);
  row["receiving_date"] = json::str(m.receivingDate);
  row["is_dane"] = json::orNull(m.isDane);
  return row;
}

// Holds real repositories and offers them as sources, so that a test can fill the tables, take a
// screen away or break one source.
class ActionRequiredTest : public testing::NetworkTest {
 protected:
  void SetUp() override {
    NetworkTest::SetUp();
    signIn();
  }
  void TearDown() override {
    // The bound sources outlive a test, and their functions point into this fixture; unbinding
    // keeps a later test from calling into a destroyed one.
    bindActionRequiredSources({});
    NetworkTest::TearDown();
  }

  // Each kind gets three functions: read the stored records, fetch the server's list, and turn a
  // model into a row. The local ones count their calls, which shows whether a kind was read at
  // all.
  ActionRequiredSources sources() {
    ActionRequiredSources s;
    s.sessions.local = [this]() -> QCoro::Task<QList<SessionModel>> {
      ++localReads;
      co_return sessions.getAll();
    };
    s.sessions.refresh = [] { return refreshFrom<SessionModel>(QStringLiteral("/sessions")); };
    s.sessions.row = sessionRow;
    s.works.local = [this]() -> QCoro::Task<QList<AdministrativeWorkModel>> {
      ++localReads;
      co_return works.getAll();
    };
    s.works.refresh = [] { return refreshFrom<AdministrativeWorkModel>(QStringLiteral("/administrative-works")); };
    s.works.row = workRow;
    s.reports.local = [this]() -> QCoro::Task<QList<CourtOfficerReportModel>> {
      ++localReads;
      co_return reports.getAll();
    };
    s.reports.refresh = [] { return refreshFrom<CourtOfficerReportModel>(QStringLiteral("/court-officer-reports")); };
    s.reports.row = reportRow;
    return s;
  }

  // Without an outcome the key is sent as null, meaning a session that is still open.
  static SessionModel session(const char* id, const char* date, std::optional<QString> outcome = std::nullopt) {
    return SessionModel::fromJson(Json{{"id", id}, {"session_title", "جلسة"}, {"session_date", date},
                                       {"outcome", outcome ? Json(outcome->toStdString()) : Json()}});
  }
  // The default "0" is a work not yet done; tests pass "تم" for one that is. canOpen false marks a
  // work that the account may not open.
  static Json workJson(int id, const char* date, const char* isDane = "0", bool canOpen = true) {
    return Json{{"id", id}, {"administrative_work_name", "عمل"}, {"work_date", date}, {"is_dane", isDane},
                {"can_open", canOpen}};
  }
  static Json reportJson(int id, const char* date, const char* isDane = "0", bool canOpen = true) {
    return Json{{"id", id}, {"notice_type", "إعلان"}, {"receiving_date", date}, {"is_dane", isDane},
                {"can_open", canOpen}};
  }

  // Against 10 March, sessions 1 and 2 are overdue, 3 is today, 4 has an outcome and 5 lies ahead:
  // 2. Of the two works of 8 March one is done: 1. Reports 1 and 2 are from February and 3 is due
  // tomorrow: 2.
  void storeEverything() {
    sessions.saveAll({session("1", "2025-03-09"), session("2", "2025-03-01T10:00:00"), session("3", "2025-03-10"),
                      session("4", "2025-03-02", QStringLiteral("تأجيل")), session("5", "2025-03-20")});
    works.saveAll({AdministrativeWorkModel::fromJson(workJson(1, "2025-03-08")),
                   AdministrativeWorkModel::fromJson(workJson(2, "2025-03-08", "تم"))});
    reports.saveAll({CourtOfficerReportModel::fromJson(reportJson(1, "2025-02-01")),
                     CourtOfficerReportModel::fromJson(reportJson(2, "2025-02-01")),
                     CourtOfficerReportModel::fromJson(reportJson(3, "2025-03-11"))});
  }

  // Passes the sources explicitly, so the result does not depend on what is bound.
  dw::TaskCounts counts(const QSet<QString>& allowed) {
    return runSync(localActionRequired(kToday, allowed, sources())).counts;
  }

  SessionRepository sessions;
  AdministrativeWorkRepositoryIsar works;
  CourtOfficerReportRepositoryIsar reports;
  int localReads = 0;
};

TEST_F(ActionRequiredTest, StoredRecordsAreCountedWithoutTheServer) {
  storeEverything();
  // Nothing listens on this port, so the counts below can only come from the stored records.
  pointAt(QStringLiteral("http://127.0.0.1:%1/api").arg(closedPort()));
  const dw::TaskCounts c = counts(kAllScreens);
  EXPECT_EQ(c[dw::TaskKind::session], 2) << "yesterday's and last week's open sessions; not today's nor a decided one";
  EXPECT_EQ(c[dw::TaskKind::administrative], 1);
  EXPECT_EQ(c[dw::TaskKind::report], 2);
  // Kinds with no source here stay without a value; zero would claim that nothing is overdue.
  EXPECT_EQ(c[dw::TaskKind::expertSession], std::nullopt);
  EXPECT_EQ(c[dw::TaskKind::reminder], std::nullopt);
}

TEST_F(ActionRequiredTest, AScreenTheAccountMayNotOpenHasNoCountAndIsNotRead) {
  storeEverything();
  const dw::TaskCounts c = counts({QStringLiteral("sessions"), QStringLiteral("tasks")});
  EXPECT_EQ(c[dw::TaskKind::session], 2);
  EXPECT_EQ(c[dw::TaskKind::administrative], 1);
  EXPECT_EQ(c[dw::TaskKind::report], std::nullopt);
  // One read for sessions and one for works: the reports table is not even looked at.
  EXPECT_EQ(localReads, 2);
  EXPECT_TRUE(server_.requests().empty());
}

TEST_F(ActionRequiredTest, AnEmptyTableAsksTheServerOnceAndCountsOnlyWhatMayBeOpened) {
  // Work 1 may not be opened and work 3 is done, so only work 2 counts. Of the reports, 1 may not
  // be opened and 2 is dated after today, which gives a known zero.
  server_.onJson("GET", "/api/administrative-works", 200,
                 Json{{"data", {workJson(1, "2025-03-01", "0", false), workJson(2, "2025-03-01"),
                                workJson(3, "2025-03-01", "تم")}}});
  server_.onJson("GET", "/api/court-officer-reports", 200,
                 Json{{"data", {reportJson(1, "2025-03-01", "0", false), reportJson(2, "2025-03-12")}}});
  server_.onJson("GET", "/api/sessions", 500, Json{{"message", "عطل"}});
  const dw::TaskCounts c = counts(kAllScreens);
  EXPECT_EQ(c[dw::TaskKind::administrative], 1) << "a work that may not be opened is never counted";
  EXPECT_EQ(c[dw::TaskKind::report], 0);
  EXPECT_EQ(c[dw::TaskKind::session], std::nullopt) << "no stored sessions and no list: unknown, not zero";
  EXPECT_EQ(server_.requestsTo("/api/sessions").size(), 1u);
  EXPECT_EQ(server_.requestsTo("/api/administrative-works").size(), 1u);

  // The lists fetched above were not stored, so this count finds the tables empty again and has to
  // ask; with no server to answer, the number is unknown.
  pointAt(QStringLiteral("http://127.0.0.1:%1/api").arg(closedPort()));
  EXPECT_EQ(counts(kAllScreens)[dw::TaskKind::administrative], std::nullopt);
}

TEST_F(ActionRequiredTest, UnboundOrFailingSourcesGiveNoCount) {
  storeEverything();
  // Nothing is bound yet, so every kind is without a count.
  const dw::ActionRequiredSnapshot unbound = runSync(localActionRequired(kToday, kAllScreens));
  EXPECT_EQ(unbound.counts, dw::TaskCounts());

  bindActionRequiredSources(sources());
  // Works on a copy, so the bound sources stay whole for the last check.
  ActionRequiredSources failing = boundActionRequiredSources();
  failing.works.local = []() -> QCoro::Task<QList<AdministrativeWorkModel>> {
    // The co_return after it makes the lambda a coroutine, so the exception comes out when the
    // task is awaited and not when the function is called.
    throw std::runtime_error("database closed");
    co_return {};
  };
  // A kind without its row function cannot be counted, even though its records can be read.
  // Neither broken kind may disturb the sessions, which still give 2.
  failing.reports.row = {};
  const dw::TaskCounts c = runSync(localActionRequired(kToday, kAllScreens, failing)).counts;
  EXPECT_EQ(c[dw::TaskKind::session], 2);
  EXPECT_EQ(c[dw::TaskKind::administrative], std::nullopt);
  EXPECT_EQ(c[dw::TaskKind::report], std::nullopt);
  EXPECT_EQ(runSync(localActionRequired(kToday, kAllScreens)).counts[dw::TaskKind::report], 2) << "the bound sources";
}

}  // namespace
}  // namespace corvel
