// Court officer reports: the draft's checks and body, the create (refused, queued with parent
// references, replayed under its key), the update, the received mark, deletion and the refresh.

#include "corvel/core/services/local_court_officer_report_storage.h"
#include "corvel/core/utils/api_helper.h"
#include "corvel/features/court_officer_reports/data/repositories/court_officer_report_records_repository.h"
#include "corvel/features/court_officer_reports/domain/usecases/court_officer_reports_usecases.h"
#include "tests/sync/sync_fixture.h"

namespace corvel::testing {
namespace {

// Calling value() makes a malformed literal fail on the spot, whereas payloadOf() turns unreadable
// text into a null Json.
Json reportsJson(const char* text) { return json::parse(std::string_view(text)).value(); }

// This draft passes problem() as it stands, so each test alters only the field it is about. caseId
// and sessionDate stay unset because both are optional.
ReportDraft sampleDraft() {
  ReportDraft d;
  d.clientId = QStringLiteral("4");
  d.clientType = QStringLiteral("شخص طبيعي");
  d.clientName = QStringLiteral("سعيد الكردي");
  // The surrounding blanks are deliberate: the payload and the stored row are both expected to
  // hold the trimmed word.
  d.noticeType = QStringLiteral(" إنذار ");
  d.noticeNumber = QStringLiteral("77");
  d.courtDepartment = QStringLiteral("محكمة الجيزة");
  d.officerPen = QStringLiteral("قلم محضرين الدقي");
  d.deliveryDate = QStringLiteral("2026-12-01");
  d.receivingDate = QStringLiteral("2026-12-05");
  return d;
}

// Notice number 12 differs from the draft's 77, which lets the update test tell an untouched row
// from a patched one. The received mark is left out, so the row starts open.
CourtOfficerReportModel storedReport(qint64 id) {
  CourtOfficerReportModel report = CourtOfficerReportModel::fromJson(
      Json{{"id", id}, {"notice_type", "إنذار"}, {"notice_number", "12"}, {"client_id", 4}, {"client_name", "سعيد"}});
  return report;
}

TEST(ReportDraftTest, ProblemsInOrder) {
  struct Case {
    std::function<void(ReportDraft&)> change;
    std::optional<QString> problem;
  };
  // Missing fields are gathered into one message in a fixed order, and a number made of blanks
  // counts as missing. A session on 2026-12-04 is after the delivery (12-01) but before the
  // receipt (12-05), so it is refused; the same day as the receipt passes. A date written as
  // 4/12/2026 raises no problem.
  const QList<Case> cases{
      {[](ReportDraft&) {}, std::nullopt},
      {[](ReportDraft& d) {
         d.clientId.clear();
         d.noticeNumber = QStringLiteral("  ");
       },
       QStringLiteral("أكمل: الموكل، رقم المحضرين")},
      {[](ReportDraft& d) { d.sessionDate = QStringLiteral("2026-12-04"); },
       QStringLiteral("تاريخ الجلسة لا يسبق تاريخ التسليم أو الاستلام")},
      {[](ReportDraft& d) { d.sessionDate = QStringLiteral("2026-12-05"); }, std::nullopt},
      {[](ReportDraft& d) { d.sessionDate = QStringLiteral("4/12/2026"); }, std::nullopt},
  };
  for (const Case& c : cases) {
    ReportDraft d = sampleDraft();
    c.change(d);
    EXPECT_EQ(d.problem(), c.problem);
  }
  const Json payload = sampleDraft().toPayload();
  EXPECT_EQ(payload.size(), 10u);
  // An unset case leaves its key out altogether instead of sending an empty value, which is why
  // the count above is ten.
  EXPECT_FALSE(payload.contains("case_id"));
  EXPECT_EQ(payload["notice_type"], "إنذار");
  ReportDraft withCase = sampleDraft();
  withCase.caseId = QStringLiteral("9");
  // back() reads the last value of the object, so this also pins the optional case id to the end
  // of the payload.
  EXPECT_EQ(withCase.toPayload().back(), "9");
}

class CourtOfficerReportsTest : public SyncTest {
 protected:
  // The answer of a path, replacing an earlier one for the same path.
  void reply(const QString& path, int status, const Json& body) {
    canned_[path] = CannedAnswer::json(status, body);
    // The handler looks in canned_ when a request arrives, so a later reply() for the same path
    // applies from the next request on. A path with no entry yields nullopt, meaning no canned
    // answer.
    server_.handler = [this](const RecordedRequest& r) -> std::optional<CannedAnswer> {
      const auto it = canned_.constFind(r.path);
      if (it == canned_.constEnd()) return std::nullopt;
      return *it;
    };
  }
  QHash<QString, CannedAnswer> canned_;
  // Reads through the use cases, so a test sees what callers would be given. Reports still waiting
  // for a server id all carry 0, and local(0) returns just the first of them.
  std::optional<CourtOfficerReportModel> local(qint64 id) {
    for (const auto& each : useCases_.storedReports())
      if (each.id == id) return each;
    return std::nullopt;
  }
  static Json payloadOf(const Json& entry) { return json::parse(text(entry, "payload_json")).value_or(Json()); }

  // Must stay declared before useCases_, which is built from it: members are initialised in
  // declaration order.
  std::shared_ptr<CourtOfficerReportRecordsRepository> records_ = std::make_shared<CourtOfficerReportRecordsRepository>();
  CourtOfficerReportsUseCases useCases_{records_};
  LocalCourtOfficerReportStorage storage_;
};

TEST_F(CourtOfficerReportsTest, ARefusedCreateFailsWithTheServersTextAndLeavesNothing) {
  struct Case {
    const char* answer;
    QString message;
  };
  // Both answers arrive with HTTP 200, so the refusal has to be read from the body, as success
  // false or as status error. Without a message from the server, the fixed text is used.
  const QList<Case> cases{{R"({"success": false, "message": "محضر مكرر"})", QStringLiteral("محضر مكرر")},
                          {R"({"status": "error"})", QStringLiteral("فشل في حفظ المحضر")}};
  for (const Case& c : cases) {
    reply("/api/add/court_officer_reports", 200, reportsJson(c.answer));
    const auto result = runSync(useCases_.add(sampleDraft()));
    ASSERT_TRUE(result.isFailure()) << c.answer;
    EXPECT_EQ(result.failure()->message(), c.message);
  }
  // A refusal is final: neither a listed row nor an outbox entry for a later retry may remain.
  EXPECT_TRUE(useCases_.storedReports().isEmpty());
  EXPECT_TRUE(entries().empty());
}

TEST_F(CourtOfficerReportsTest, CreateOnlineStoresTheServersReportAndAProblemSendsNothing) {
  reply("/api/add/court_officer_reports", 200,
                 reportsJson(R"({"success": true, "data": {"id": 50, "notice_type": "إنذار", "client_id": 4, "client_name": "سعيد الكردي"}})"));
  // Static because a Qt message handler is a plain function pointer, so its lambda cannot capture.
  // The list outlives the test body and is therefore cleared before use.
  static QStringList logged;
  logged.clear();
  const QtMessageHandler before =
      qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& line) { logged << line; });
  const auto result = runSync(useCases_.add(sampleDraft()));
  // Restored ahead of the assertions, since a failing ASSERT returns at once and would leave the
  // capturing handler installed.
  qInstallMessageHandler(before);
  // With nothing logged, the loop below would pass without checking anything. The client's name is
  // in both the draft and the answer, and must not reach the log from either.
  ASSERT_FALSE(logged.isEmpty());
  for (const QString& line : logged) EXPECT_FALSE(line.contains(QStringLiteral("سعيد"))) << line.toStdString();
  ASSERT_TRUE(result.isSuccess());
  // True means the server has taken the report; a create that was only queued also succeeds, but
  // with false.
  EXPECT_TRUE(result.data());
  EXPECT_TRUE(local(50));
  const auto sent = server_.requestsTo("/api/add/court_officer_reports");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].json(), sampleDraft().toPayload());
  EXPECT_FALSE(sent[0].header(kIdempotencyKeyHeader).isEmpty());
  settle();  // the refresh events are delivered queued
  EXPECT_TRUE(refreshes_.contains(RefreshType::courtOfficerReport));

  ReportDraft incomplete = sampleDraft();
  incomplete.officerPen.clear();
  const auto refused = runSync(useCases_.add(incomplete));
  ASSERT_TRUE(refused.isFailure());
  EXPECT_EQ(refused.failure()->message(), QStringLiteral("أكمل: قلم المحضرين"));
  // Still the one request from the first create, so the incomplete draft was stopped before
  // anything was sent.
  EXPECT_EQ(server_.requestsTo("/api/add/court_officer_reports").size(), 1u);
}

TEST_F(CourtOfficerReportsTest, OfflineCreateForAQueuedClientIsListedWithIdZeroAndReplayedUnderItsKey) {
  RecordServer records(server_, true);
  // The delay of 1500 exceeds both timeouts set below, 1000 and 200, so the create ends without an
  // answer and is queued.
  records.delays.insert(1, 1500);
  ApiHelper::setTimeoutsForTesting(std::make_pair(1000, 200));
  const auto result = runSync(useCases_.add(sampleDraft()));
  ASSERT_TRUE(result.isSuccess());
  EXPECT_FALSE(result.data());
  // The online attempt was the write's first: the replay waits out one back-off, and the
  // optimistic row is looked for once it is over, under the server's id.
  ApiHelper::setTimeoutsForTesting(std::nullopt);
  clock_.advanceMs(5000);
  flush();
  const auto creates = server_.requestsTo("/api/add/court_officer_reports");
  ASSERT_EQ(creates.size(), 2u);
  EXPECT_EQ(creates[1].header(kIdempotencyKeyHeader), creates[0].header(kIdempotencyKeyHeader));
  // Two requests under one key were applied once: the server had carried out the first although
  // its answer came too late.
  EXPECT_EQ(records.applied(creates[0].header(kIdempotencyKeyHeader)), 1);
  ASSERT_TRUE(local(100));
  EXPECT_EQ(local(100)->noticeType, QStringLiteral("إنذار"));
  EXPECT_FALSE(local(0));

  setOnline(false);
  ReportDraft forQueued = sampleDraft();
  // A temporary id stands for a client that has no server id yet, so the report cannot be sent
  // before that client.
  forQueued.clientId = QStringLiteral("tmp_5_1");
  ASSERT_TRUE(runSync(useCases_.add(forQueued)).isSuccess());
  ASSERT_TRUE(local(0)) << "a report whose client waits in the outbox is listed with id 0";
  EXPECT_EQ(local(0)->noticeType, QStringLiteral("إنذار"));
  ASSERT_EQ(entries().size(), 1u);
  const Json refs = json::parse(text(entries()[0], "parent_refs_json")).value_or(Json());
  ASSERT_EQ(refs.size(), 1u);
  EXPECT_EQ(refs[0]["field"], "client_id");
  // Read straight from the table because these defaults are filled in locally: offline, no server
  // answer could have supplied them.
  const auto rows = sql::select(db(), QStringLiteral("SELECT * FROM court_officer_reports WHERE sync_status = 'pending'"));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(text(rows[0], "is_dane"), QStringLiteral("0"));
  EXPECT_EQ(text(rows[0], "can_update_status"), QStringLiteral("1"));
}

TEST_F(CourtOfficerReportsTest, TheReceivedMarkRefusedLeavesTheRowOpenAndOfflineIsQueued) {
  struct Case {
    int status;
    const char* answer;
    QString message;
  };
  // The empty message of the 403 case means that its text is not compared, only that the call
  // fails.
  const QList<Case> cases{{403, R"({"message": "ممنوع"})", QString()},
                          {200, R"({"success": false, "message": "لا يمكن"})", QStringLiteral("لا يمكن")},
                          {200, R"({"success": false})", QStringLiteral("تعذّر تسجيل استلام المحضر")}};
  storage_.addOrUpdateReport(storedReport(8));
  for (const Case& c : cases) {
    reply("/api/update/court_officer_report_is_dane", c.status, reportsJson(c.answer));
    const auto result = runSync(useCases_.markReceived(storedReport(8)));
    ASSERT_TRUE(result.isFailure()) << c.answer;
    if (!c.message.isEmpty()) EXPECT_EQ(result.failure()->message(), c.message);
    // The mark is an optional string, and both unset and empty count as not received.
    EXPECT_FALSE(local(8)->isDane && !local(8)->isDane->isEmpty()) << c.answer;
  }
  EXPECT_TRUE(entries().empty());

  setOnline(false);
  ASSERT_TRUE(runSync(useCases_.markReceived(storedReport(8))).isSuccess());
  EXPECT_EQ(local(8)->isDane, QStringLiteral("1"));
  ASSERT_EQ(entries().size(), 1u);
  EXPECT_EQ(text(entries()[0], "endpoint"), QStringLiteral("/update/court_officer_report_is_dane"));
  // The request says "done" while the local row holds "1"; the two spellings are not
  // interchangeable.
  EXPECT_EQ(payloadOf(entries()[0]), (Json{{"report_id", 8}, {"is_dane", "done"}}));

  // Back online, so the failure below comes from id 0, which names no report on the server, and
  // not from the connection.
  setOnline(true);
  const auto pending = runSync(useCases_.markReceived(storedReport(0)));
  ASSERT_TRUE(pending.isFailure());
  EXPECT_EQ(pending.failure()->message(), QStringLiteral("المحضر لم يُرفع إلى الخادم بعد"));
}

TEST_F(CourtOfficerReportsTest, UpdateRefusalOfflinePatchAndDelete) {
  storage_.addOrUpdateReport(storedReport(8));
  reply("/api/court-officer-reports/update/8", 200, reportsJson(R"({"success": false, "message": "x"})"));
  const auto refused = runSync(useCases_.update(storedReport(8), sampleDraft()));
  ASSERT_TRUE(refused.isFailure());
  // Unlike the create and the received mark, an update does not pass on the server's own message,
  // here "x".
  EXPECT_EQ(refused.failure()->message(), QStringLiteral("فشل في تحديث المحضر"));
  EXPECT_EQ(local(8)->noticeNumber, QStringLiteral("12"));

  setOnline(false);
  ASSERT_TRUE(runSync(useCases_.update(storedReport(8), sampleDraft())).isSuccess());
  EXPECT_EQ(local(8)->noticeNumber, QStringLiteral("77"));
  EXPECT_EQ(local(8)->officerPen, QStringLiteral("قلم محضرين الدقي"));
  ASSERT_EQ(entries().size(), 1u);
  EXPECT_EQ(text(entries()[0], "endpoint"), QStringLiteral("/court-officer-reports/update/8"));
  settle();
  // Drops the queued update of report 8, so that it cannot be sent among the deletions once the
  // connection is back.
  sql::exec(db(), QStringLiteral("DELETE FROM pending_mutations"));
  setOnline(true);

  storage_.addOrUpdateReport(storedReport(9));
  // A 404 means the report is already gone from the server, so the deletion succeeds and the local
  // row goes too. An explicit refusal, as for report 9, keeps the row.
  reply("/api/court-officer-reports/delete/8", 404, reportsJson(R"({})"));
  reply("/api/court-officer-reports/delete/9", 200, reportsJson(R"({"success": false})"));
  EXPECT_TRUE(runSync(useCases_.remove(8)).isSuccess());
  const auto kept = runSync(useCases_.remove(9));
  ASSERT_TRUE(kept.isFailure());
  EXPECT_EQ(kept.failure()->message(), QStringLiteral("فشل في حذف المحضر"));
  EXPECT_FALSE(local(8));
  EXPECT_TRUE(local(9));
}

TEST_F(CourtOfficerReportsTest, RefreshKeepsPendingReportsAndRefusesAnotherShape) {
  setOnline(false);
  ASSERT_TRUE(runSync(useCases_.add(sampleDraft())).isSuccess());
  settle();
  setOnline(true);
  // The bare 7 is not a report and is skipped without failing the list. The two reports expected
  // below are id 3 and the pending one created offline.
  reply("/api/court_officer_reports", 200, reportsJson(R"({"data": [{"id": 3, "notice_type": "a"}, 7]})"));
  const auto refreshed = runSync(useCases_.refreshReports());
  ASSERT_TRUE(refreshed.isSuccess());
  EXPECT_EQ(refreshed.data().size(), 2);
  // An object where the list belongs fails the whole refresh, and the two stored rows stay as they
  // were instead of being replaced by an empty list.
  reply("/api/court_officer_reports", 200, reportsJson(R"({"data": {}})"));
  const auto refused = runSync(useCases_.refreshReports());
  ASSERT_TRUE(refused.isFailure());
  EXPECT_EQ(refused.failure()->message(), QStringLiteral("تنسيق قائمة غير متوافق مع الخادم"));
  EXPECT_EQ(useCases_.storedReports().size(), 2);
}

}  // namespace
}  // namespace corvel::testing
