// Saving the outcome of investigation-stage and settlement sessions: the panel's map checked and
// turned into the server's outcome record, the next session after a detention, the settlement
// certificate, refusals, and ids that must not reach a path unencoded.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>

#include "corvel/app/di/injection.h"
#include "corvel/core/di/service_registry.h"
#include "corvel/features/cases/data/repositories/case_details_repository.h"
#include "corvel/features/cases/presentation/case_related_actions.h"
#include "corvel/features/cases/presentation/related_record_forms.h"
#include "corvel/features/sessions/data/models/session_outcome_model.h"
#include "corvel/features/sessions/data/repositories/session_outcome_repository.h"
#include "corvel/features/sessions/data/repositories/sessions_repository.h"
#include "corvel/features/sessions/presentation/cubit/investigation_outcome_cubit.h"
#include "corvel/features/sessions/presentation/cubit/settlement_outcome_cubit.h"
#include "corvel/features/sessions/presentation/session_outcome_saver.h"
#include "desktop_workspace/src/contracts/workspace_action_exception.h"
#include "desktop_workspace/src/session_decision/session_decision_rules.h"
#include "tests/support/cairo_zone.h"
#include "tests/sync/sync_fixture.h"

// Its own namespace: the unity build joins this file with others that have helpers of the same
// names.
namespace corvel::testing::session_outcome_test {
namespace {

namespace dw = desktop_workspace;

// The parse result is unwrapped with value(), so the literals passed in have to be valid JSON.
Json parsed(const char* text) { return json::parse(std::string_view(text)).value(); }

// What the panel hands over for an investigation-stage session; `changes` overlays it.
Json investigation(const char* changes) {
  // Holds the panel's keys with nothing chosen and nothing typed, so a test names just the fields
  // it is about and the rest stay incomplete.
  Json data = parsed(R"({"kind": "investigation", "nature": "جلسة تحقيق", "decision": null, "releaseMode": null,
      "detentionMode": null, "decisionText": "", "adminWorkDate": "", "adminRequirements": "", "adminPlace": "",
      "nextTitle": "", "nextDate": "", "nextTime": "", "nextRequirements": "", "nextNotes": ""})");
  const Json overlay = parsed(changes);
  // Overlay values replace the base by key, so a test can also set a field to blanks or to a wrong
  // type.
  for (const auto& [key, value] : overlay.items()) data[key] = value;
  return data;
}

Json settlement(const char* changes) {
  // Unlike the investigation map, this one is complete as it stands: the decision is filled in and
  // no certificate was received, so an empty overlay gives a settlement that can be saved.
  Json data = parsed(R"({"kind": "settlement", "decision": "تم الصلح", "certificateReceived": false, "certificateImage": null})");
  const Json overlay = parsed(changes);
  for (const auto& [key, value] : overlay.items()) data[key] = value;
  return data;
}

// The session id is a number and the case id a text, so the saver has to read both forms; the
// session id goes out as the text "31".
const Json kRow = parsed(R"({"id": 31, "case_id": "12", "session_title": "جلسة تحقيق"})");

class SessionOutcomeTest : public SyncTest {
 protected:
  void SetUp() override {
    SyncTest::SetUp();
    startOwnerSession();
    // The answer carries a client's name so that a later test can check that it does not end up in
    // the log.
    reply("/api/sessions/update/31", 200, parsed(R"({"success": true, "data": {"client": "سعيد الكردي"}})"));
    reply("/api/add/session", 200, parsed(R"({"success": true, "data": {"id": 90}})"));
    reply("/api/add/case_doc", 200, parsed(R"({"success": true})"));
    // Seeds the cached details of case 12. Without an entry to begin with, cacheCleared() would be
    // true before a save had done anything.
    cases_.saveCaseDetailsLocally(QStringLiteral("12"), CaseDetails::fromJson(parsed("{}")));
  }

  // The answer of a path from now on.
  void reply(const QString& path, int status, const Json& body) {
    // A later reply for the same path replaces the earlier one, so a test can change the server's
    // mind between two saves. Paths without an entry are left to the server's other routes.
    canned_[path] = CannedAnswer::json(status, body);
    server_.handler = [this](const RecordedRequest& r) -> std::optional<CannedAnswer> {
      const auto it = canned_.constFind(r.path);
      if (it == canned_.constEnd()) return std::nullopt;
      return *it;
    };
  }
  QString save(const Json& row, const Json& data) {
    return runSync(session_outcome_saver::saveSessionOutcome(row, data));
  }
  // The message the save failed with, or "(saved)".
  QString refusal(const Json& row, const Json& data) {
    // Only the exception meant for the user is turned into text. Another type escapes and fails
    // the test instead of passing as a message.
    try {
      save(row, data);
    } catch (const dw::WorkspaceActionException& e) {
      return e.message();
    }
    return QStringLiteral("(saved)");
  }
  Json posted(const QString& path) {
    const auto sent = server_.requestsTo(path);
    // The last request counts when a path was called more than once, and a null value stands for
    // none at all.
    return sent.empty() ? Json() : sent.back().json();
  }
  bool cacheCleared() { return !cases_.getCachedCaseDetails(QStringLiteral("12")); }

  CaseDetailsRepository cases_;
  QHash<QString, CannedAnswer> canned_;
};

TEST(SessionOutcomeModelTest, WritesOnlyWhatCarriesSomethingInTheServersOrder) {
  SessionOutcomeModel empty;
  empty.sessionId = QStringLiteral("5");
  // A null text counts as nothing to say, so the key is left out and the session id alone remains.
  empty.outcome = QString();
  EXPECT_EQ(empty.toJson(), parsed(R"({"session_id": "5"})"));

  struct Case {
    const char* type;
    const char* outcome;
  };
  // A type without an outcome text is shown by its word; an unknown type by itself.
  for (const Case& c : {Case{"tajil", "تأجيل"}, Case{"shatb", "شطب"}, Case{"hgz", "الحكم"},
                        Case{"expert_session", "إحالة للخبراء"}, Case{"detention_appeal", "detention_appeal"}}) {
    SessionOutcomeModel model;
    model.sessionId = QStringLiteral("5");
    model.outcomeType = QString::fromLatin1(c.type);
    EXPECT_EQ(model.toJson()["outcome"], c.outcome) << c.type;
  }

  SessionOutcomeModel full;
  full.sessionId = QStringLiteral("5");
  full.outcomeType = QStringLiteral("release_follow");
  full.outcome = QStringLiteral("إخلاء سبيل");
  full.decision = QStringLiteral("بكفالة");
  full.administrativeWorkDate = QDate(2025, 3, 1);
  full.administrativeWorkRequirements = QStringLiteral("متابعة القسم");
  // An empty place is skipped like a null one, which is why its key is missing from the expected
  // list below.
  full.administrativeWorkExecutionPlace = QString();
  full.appealTitle = QStringLiteral("استئناف حبس");
  full.appealNotes = QStringLiteral("ن");
  const Json body = full.toJson();
  // Keys are collected in the order they are written, so the comparison checks the order of the
  // record as well as which fields it holds.
  std::vector<std::string> keys;
  for (const auto& [key, value] : body.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"session_id", "outcome_type", "outcome", "decision", "administrative_work_date",
                                            "administrative_work_requirements", "appeal_title", "appeal_notes"}));
  // A date without a time is written as its midnight, with milliseconds and no zone.
  EXPECT_EQ(body["administrative_work_date"], "2025-03-01T00:00:00.000");
}

TEST_F(SessionOutcomeTest, AnIncompleteInvestigationOutcomeIsRefusedBeforeAnythingIsSent) {
  struct Case {
    Json row;
    Json data;
    QString message;
  };
  // The session's nature decides which choices the message names. The main decision is checked
  // first, then its mode, then the text, then the remaining fields, whose gaps are listed
  // together. "Release" fails because names match exactly, and 2025-02-30 counts as missing
  // because no such day exists.
  const QList<Case> cases{
      {kRow, investigation(R"({"nature": "جلسة متابعة"})"), QStringLiteral("اختر القرار: حفظ أو متابعة.")},
      {kRow, investigation(R"({"decision": "Release"})"), QStringLiteral("اختر القرار: إخلاء سبيل أو حبس أو إحالة.")},
      {kRow, investigation(R"({"nature": "جلسة استئناف حبس"})"), QStringLiteral("اختر القرار: إخلاء سبيل أو رفض أو إحالة.")},
      {kRow, investigation(R"({"decision": "release", "decisionText": "x"})"), QStringLiteral("اختر: حفظ أو متابعة.")},
      {kRow, investigation(R"({"decision": "detention", "decisionText": "x"})"), QStringLiteral("اختر: حبس أو استئناف حبس.")},
      {kRow, investigation(R"({"decision": "referral", "decisionText": "   "})"), QStringLiteral("اكتب القرار.")},
      {kRow, investigation(R"({"decision": "followUp", "decisionText": "x", "adminRequirements": " "})"),
       QStringLiteral("أكمل:\n- تاريخ العمل الإداري\n- المطلوب في العمل الإداري")},
      {kRow, investigation(R"({"decision": "release", "releaseMode": "followUp", "decisionText": "x", "adminWorkDate": "2025-02-30", "adminRequirements": "ب"})"),
       QStringLiteral("أكمل:\n- تاريخ العمل الإداري")},
      {kRow, investigation(R"({"decision": "detention", "detentionMode": "detention", "decisionText": "x", "nextDate": "2025-03-01"})"),
       QStringLiteral("أكمل:\n- عنوان الجلسة\n- وقت الجلسة")},
      {parsed(R"({"id": 31, "case_id": " null "})"),
       investigation(R"({"decision": "detention", "detentionMode": "detention", "decisionText": "x", "nextTitle": "تجديد",
                         "nextDate": "2025-03-01", "nextTime": "10:00"})"),
       QStringLiteral("تعذّر تحديد القضية لإضافة الجلسة — حدّث قائمة الجلسات وأعد المحاولة.")},
  };
  for (const Case& c : cases) EXPECT_EQ(refusal(c.row, c.data), c.message) << c.data.dump();
  // The checks run before the first request. This matters most for the unusable case id: noticed
  // later, the outcome would be stored with no way to add its next session.
  EXPECT_TRUE(server_.requests().empty());
  EXPECT_FALSE(cacheCleared());
}

TEST_F(SessionOutcomeTest, AnAppealIsPostedAsTheServersAppealRecordWithoutADecision) {
  // An appeal travels in one record with its session, so no separate session is added. The typed
  // decision is dropped, the missing title falls back to the appeal's own name, the time and
  // requirements are trimmed, and the empty notes are left out. The appeal date stays a plain day,
  // unlike the administrative date.
  const QString sentence = save(kRow, investigation(R"({"decision": "detention", "detentionMode": "appeal", "decisionText": "لا يُرسل",
      "nextDate": "2025-03-01", "nextTime": " 10:30 ", "nextRequirements": " مذكرة ", "nextNotes": ""})"));
  EXPECT_EQ(sentence, QStringLiteral("تم حفظ الاستئناف وإضافة جلسته"));
  EXPECT_EQ(posted("/api/sessions/update/31"), parsed(R"({"session_id": "31", "outcome_type": "detention_appeal",
      "outcome": "detention_appeal", "appeal_title": "استئناف حبس", "appeal_date": "2025-03-01", "appeal_time": "10:30",
      "appeal_requirements": "مذكرة"})"));
  EXPECT_TRUE(server_.requestsTo("/api/add/session").empty());
  // The appeal changes the case as well as the session, so the cached details are discarded and
  // both kinds of refresh are announced.
  EXPECT_TRUE(cacheCleared());
  QCoreApplication::processEvents();
  EXPECT_TRUE(refreshes_.contains(RefreshType::session));
  EXPECT_TRUE(refreshes_.contains(RefreshType::caseEntity));
}

TEST_F(SessionOutcomeTest, AFollowUpCarriesItsWorkAndADetentionAddsTheNextInvestigationSession) {
  // The decision is trimmed, and a place made of blanks counts as empty and is not sent.
  EXPECT_EQ(save(kRow, investigation(R"({"nature": "جلسة متابعة", "decision": "followUp", "decisionText": " يتابع ",
      "adminWorkDate": "2025-03-01", "adminRequirements": "متابعة القسم", "adminPlace": " "})")),
            QStringLiteral("تم حفظ القرار وإضافة عمل المتابعة"));
  EXPECT_EQ(posted("/api/sessions/update/31"), parsed(R"({"session_id": "31", "outcome_type": "follow", "outcome": "متابعة",
      "decision": "يتابع", "administrative_work_date": "2025-03-01T00:00:00.000",
      "administrative_work_requirements": "متابعة القسم"})"));

  // Static because a Qt message handler is a plain function pointer: the lambda can reach this
  // list without a capture, which would stop it from converting. It is cleared by hand since it
  // outlives a single run.
  static QStringList logged;
  logged.clear();
  const QtMessageHandler before =
      qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& line) { logged << line; });
  const QString sentence = save(kRow, investigation(R"({"decision": "detention", "detentionMode": "detention",
      "decisionText": "حبس ١٥ يوماً", "nextTitle": " تجديد حبس ", "nextDate": "2025-03-01", "nextTime": "10:00", "nextNotes": ""})"));
  // The earlier handler is put back before the checks, so later messages go where they normally
  // do.
  qInstallMessageHandler(before);
  EXPECT_EQ(sentence, QStringLiteral("تم حفظ قرار الحبس وإضافة الجلسة التالية"));
  // Empty requirements are sent as an empty text, while empty notes are left out of the request.
  EXPECT_EQ(posted("/api/add/session"), parsed(R"({"case_id": "12", "session_title": "تجديد حبس", "session_nature": "جلسة تحقيق",
      "session_date": "2025-03-01", "session_time": "10:00", "requirements": ""})"));
  // The answer to the outcome named the client. Log lines written during the save must not repeat
  // that name.
  for (const QString& line : logged) EXPECT_FALSE(line.contains(QStringLiteral("سعيد"))) << line.toStdString();

  // The outcome stays saved when the next session is not added.
  reply("/api/add/session", 500, parsed(R"({"message": "خطأ"})"));
  EXPECT_EQ(save(kRow, investigation(R"({"decision": "detention", "detentionMode": "detention", "decisionText": "x",
      "nextTitle": "تجديد", "nextDate": "2025-03-01", "nextTime": "10:00"})")),
            QStringLiteral("تم حفظ القرار، لكن تعذّر إضافة الجلسة التالية"));
  // One outcome for the follow-up, one for the detention and one for the detention whose next
  // session failed; none was sent twice.
  EXPECT_EQ(server_.requestsTo("/api/sessions/update/31").size(), 3u);
}

// Every day picked alone goes out as the text of its midnight, also on the day Cairo's clocks jump
// from 00:00 to 01:00, where the day's first moment is 01:00.
TEST_F(SessionOutcomeTest, ADayAloneGoesOutAsItsMidnightOnTheDayTheClocksGoForward) {
  if (!QFileInfo::exists(QStringLiteral("/usr/share/zoneinfo/Africa/Cairo"))) GTEST_SKIP() << "no zone data";
  // Has to stay alive for the whole test, since the writers run their date conversions further
  // down.
  const testing::CairoZone cairo;
  const QDate day(2025, 4, 25);
  // Guards the premise. If the day began at 00:00 here, the test would pass without showing
  // anything about the clock change.
  ASSERT_EQ(day.startOfDay().time(), QTime(1, 0)) << "not in Cairo time";

  dw::DecisionForm postponed;
  postponed.decision = dw::SessionDecision::tajil;
  postponed.nextDate = day;
  postponed.workDate = day;
  const Json decision = dw::decisionPayload(parsed(R"({"id": 31})"), postponed);
  struct Writer {
    const char* name;
    std::function<Json()> written;
  };
  // Wrapped in functions so that the follow-up's save runs inside the loop and its failure is
  // reported under its own name. Text built from the day's first moment would read 01:00 here; the
  // expected text keeps 00:00.
  const Writer writers[] = {
      {"decision: next_session_date", [&] { return decision.value("next_session_date", Json()); }},
      {"decision: administrative_work_date", [&] { return decision.value("administrative_work_date", Json()); }},
      {"investigation follow-up: administrative_work_date",
       [&] {
         save(kRow, investigation(R"({"nature": "جلسة متابعة", "decision": "followUp", "decisionText": "يتابع",
             "adminWorkDate": "2025-04-25", "adminRequirements": "متابعة القسم"})"));
         return posted("/api/sessions/update/31").value("administrative_work_date", Json());
       }},
  };
  for (const Writer& writer : writers) EXPECT_EQ(writer.written(), Json("2025-04-25T00:00:00.000")) << writer.name;
}

TEST_F(SessionOutcomeTest, ARefusingAnswerFailsWithItsOwnTextAndChangesNothing) {
  struct Case {
    const char* answer;
    Json data;
    QString message;
  };
  const Json release = investigation(R"({"decision": "release", "releaseMode": "save", "decisionText": "بكفالة"})");
  // The server's own words win over the general text, and "error" wins over "message" when both
  // are there. With neither, the general text depends on the kind: one for an investigation
  // decision, another for a settlement.
  const QList<Case> cases{
      {R"({"status": false})", release, QStringLiteral("تعذّر حفظ القرار")},
      {R"({"success": false, "message": "الجلسة مغلقة"})", release, QStringLiteral("الجلسة مغلقة")},
      {R"({"status": false, "error": "غير مسموح", "message": "x"})", release, QStringLiteral("غير مسموح")},
      {R"({"status": false})", settlement("{}"), QStringLiteral("تعذّر حفظ نتيجة الجلسة")},
      {R"({"success": false, "message": "مرفوض"})", settlement("{}"), QStringLiteral("مرفوض")},
  };
  for (const Case& c : cases) {
    reply("/api/sessions/update/31", 200, parsed(c.answer));
    EXPECT_EQ(refusal(kRow, c.data), c.message) << c.answer;
  }
  // A connection that fails says so; a text "false" is no refusal.
  reply("/api/sessions/update/31", 422, parsed(R"({"message": "البيانات غير صالحة"})"));
  EXPECT_EQ(refusal(kRow, release), QStringLiteral("البيانات غير صالحة"));
  // The flag has to be a real boolean false to count as a refusal. The text "false" is let
  // through, and the save is reported as done.
  reply("/api/sessions/update/31", 200, parsed(R"({"success": "false"})"));
  EXPECT_EQ(refusal(kRow, release), QStringLiteral("(saved)"));
  QCoreApplication::processEvents();
  // Of the seven saves, the last one alone succeeded, so a single session refresh shows that the
  // refused ones announced nothing.
  EXPECT_EQ(refreshes_.count(RefreshType::session), 1);
}

TEST_F(SessionOutcomeTest, TheSettlementCertificateIsUploadedOnlyFromARegularFile) {
  const QString picture = userFile(QStringLiteral("certificate.jpg"), "\xFF\xD8\xFF jpeg");
  Json data = settlement(R"({"certificateReceived": true})");
  // The path is known only at run time, so it is set on the map instead of being written into the
  // literal.
  data["certificateImage"] = json::str(picture);
  // The outcome is sent first and the picture follows as a document of the case, in a separate
  // request.
  EXPECT_EQ(save(kRow, data), QStringLiteral("تم حفظ ما تم في جلسة التسوية"));
  EXPECT_EQ(posted("/api/sessions/update/31"), parsed(R"({"session_id": "31", "outcome_type": "settlement",
      "outcome": "تم استلام شهادة التسوية", "decision": "تم الصلح"})"));
  const auto uploads = server_.requestsTo("/api/add/case_doc");
  ASSERT_EQ(uploads.size(), 1u);
  EXPECT_EQ(formField(uploads[0].body, "case_id"), "12");
  EXPECT_EQ(formField(uploads[0].body, "document_name"), QByteArray("شهادة التسوية"));
  EXPECT_TRUE(uploads[0].body.contains("\xFF\xD8\xFF jpeg"));

  // A folder, a missing file or a row without its case: saved, upload failed, nothing sent.
  for (const QString& path : {QFileInfo(picture).absolutePath(), picture + QStringLiteral(".missing")}) {
    data["certificateImage"] = json::str(path);
    EXPECT_EQ(save(kRow, data), QStringLiteral("تم حفظ ما تم في الجلسة، لكن تعذّر رفع صورة الشهادة"));
  }
  data["certificateImage"] = json::str(picture);
  // Without a case id the picture has nowhere to go, though the session's outcome can still be
  // saved.
  EXPECT_EQ(save(parsed(R"({"id": "31"})"), data), QStringLiteral("تم حفظ ما تم في الجلسة، لكن تعذّر رفع صورة الشهادة"));
  EXPECT_EQ(server_.requestsTo("/api/add/case_doc").size(), 1u);

  // Not received: its own outcome and no upload, whatever path came along.
  Json notReceived = settlement(R"({"certificateReceived": "true"})");
  notReceived["certificateImage"] = json::str(picture);
  EXPECT_EQ(save(kRow, notReceived), QStringLiteral("تم حفظ ما تم في جلسة التسوية"));
  EXPECT_EQ(posted("/api/sessions/update/31")["outcome"], "لم تُستلم شهادة التسوية");
  EXPECT_EQ(server_.requestsTo("/api/add/case_doc").size(), 1u);

  EXPECT_EQ(refusal(kRow, settlement(R"({"decision": "  "})")), QStringLiteral("أدخل القرار أولاً."));
}

TEST_F(SessionOutcomeTest, OnlyADecimalSessionIdReachesThePath) {
  LoopbackManager routed(server_.port());
  ApiHelper::setNetworkManagerForTesting(&routed);
  // Replaces the canned answers of the fixture, so that the unusual session paths below are
  // accepted too.
  server_.handler = [](const RecordedRequest&) -> std::optional<CannedAnswer> {
    return CannedAnswer::json(200, Json{{"success", true}});
  };
  const Json data = investigation(R"({"decision": "referral", "decisionText": "للجنايات"})");
  struct Case {
    const char* id;
    const char* path;
  };
  // Leading zeros are kept: "0041" reaches the path as written and is not turned into 41.
  for (const Case& c : {Case{"41", "/api/sessions/update/41"}, Case{"0041", "/api/sessions/update/0041"}}) {
    // Emptied for each id so that index 0 belongs to the save just made.
    routed.originalUrls.clear();
    Json row = kRow;
    row["id"] = c.id;
    EXPECT_EQ(save(row, data), QStringLiteral("تم حفظ القرار"));
    ASSERT_EQ(routed.originalUrls.size(), 1);
    EXPECT_TRUE(routed.originalUrls[0].toString(QUrl::FullyEncoded).endsWith(QLatin1String(c.path)))
        << routed.originalUrls[0].toString(QUrl::FullyEncoded).toStdString();
  }
  server_.clearRequests();
  // Digits with a value above zero are required. A sign, a trailing line break, a temporary id,
  // characters with a meaning in URLs and plain "0" are all refused, for investigation and
  // settlement alike, with the message that the session has not been uploaded yet.
  for (const char* id : {"", "..", "tmp_1_2", "7/x", "7?y=1", "a%b", "12\n", "+12", "0"}) {
    Json row = kRow;
    row["id"] = id;
    EXPECT_EQ(refusal(row, data), QStringLiteral("الجلسة لم تُرفع إلى الخادم بعد")) << id;
    EXPECT_EQ(refusal(row, settlement("{}")), QStringLiteral("الجلسة لم تُرفع إلى الخادم بعد")) << id;
  }
  EXPECT_TRUE(server_.requests().empty());
}

// The case file's postponement and outcome go through the registered sessions feature, and a saved
// outcome reloads the cases screen while it is shown.
TEST_F(SessionOutcomeTest, TheCaseFileReachesTheRegisteredSessionsFeature) {
  // Uses a registry of its own, filled by the application's real setup, so the test also covers
  // that the sessions feature is registered where the case file looks for it.
  di::Registry registry;
  setupDependencies(registry);
  reply("/api/sessions/31/postpone-report", 200, parsed(R"({"status": true})"));
  QWidget screen;
  // The reload depends on the screen being visible, so it has to be shown before the actions run.
  screen.show();
  int reloads = 0;
  CaseRelatedActions actions(&screen, [&reloads] { ++reloads; });
  actions.setRegistryForTesting(registry);

  QFuture<QString> postponed = actions.postponeReport(kRow, QStringLiteral("2026-12-30"), QStringLiteral(" تقرير الخبير "));
  // The future is finished by the event loop, so the test has to keep it turning instead of
  // blocking on the result.
  waitUntil([&] { return postponed.isFinished(); });
  EXPECT_EQ(postponed.result(), QStringLiteral("تم التأجيل لحين ورود التقرير وإضافة الجلسة الجديدة"));
  EXPECT_EQ(posted("/api/sessions/31/postpone-report"), parsed(R"({"date": "2026-12-30", "title": "تقرير الخبير"})"));

  QFuture<QString> saved =
      actions.saveSessionOutcome(kRow, investigation(R"({"decision": "referral", "decisionText": "للجنايات"})"));
  waitUntil([&] { return saved.isFinished(); });
  EXPECT_EQ(saved.result(), QStringLiteral("تم حفظ القرار"));
  EXPECT_EQ(posted("/api/sessions/update/31"),
            parsed(R"({"session_id": "31", "outcome_type": "referral", "outcome": "إحالة", "decision": "للجنايات"})"));
  // The postponement and the outcome together cause a single reload.
  EXPECT_EQ(reloads, 1);
}


// The panel that saved an outcome goes (its record closed, the user left) while the server answers:
// its holder is freed. The save still ends what it started, the write that follows the outcome and
// the case's clean-up, and touches nothing of the holder it came from (an address sanitizer build
// tells a touch of freed memory).
struct FreedHolderCase {
  // Becomes part of the test's name, so it is limited to letters and digits.
  const char* name;
  // Fills a holder as its panel would and starts its save.
  std::function<QCoro::Task<void>(std::unique_ptr<StateHolder>& holder, const QString& picture)> start;
  const char* followUp;  // the write that comes after the outcome
};

// Lets the test framework print the case by its name; without it the output would show the raw
// bytes of the struct.
void PrintTo(const FreedHolderCase& c, std::ostream* os) { *os << c.name; }

class FreedOutcomeHolderTest : public SessionOutcomeTest, public ::testing::WithParamInterface<FreedHolderCase> {};

TEST_P(FreedOutcomeHolderTest, ASaveWhoseHolderIsFreedWhileTheServerAnswersEndsItsWorkAndTouchesNothingOfIt) {
  const QString picture = userFile(QStringLiteral("certificate.jpg"), "\xFF\xD8\xFF jpeg");
  std::unique_ptr<StateHolder> holder;
  // Answers are held before the save starts. Otherwise the outcome could be answered, and the save
  // finished, before the holder is freed.
  server_.holdAnswers(true);
  QCoro::Task<void> saving = GetParam().start(holder, picture);
  // The save is now suspended with its outcome request on the server, which is the moment the
  // holder has to disappear.
  waitUntil([&] { return !server_.requestsTo(QStringLiteral("/api/sessions/update/31")).empty(); });
  holder.reset();
  // Holding is switched off before the waiting answer is released, so the write that follows the
  // outcome is answered at once instead of being held in turn.
  server_.holdAnswers(false);
  server_.releaseHeld();
  // Runs the rest of the save: the follow-up write, the clearing of the cached case and the
  // announcement. From here on it may use only what it kept for itself.
  runSync(std::move(saving));
  QCoreApplication::processEvents();

  EXPECT_EQ(server_.requestsTo(QStringLiteral("/api/sessions/update/31")).size(), 1u);
  EXPECT_EQ(server_.requestsTo(QString::fromLatin1(GetParam().followUp)).size(), 1u);
  EXPECT_TRUE(cacheCleared());
  EXPECT_TRUE(refreshes_.contains(RefreshType::session));
}

INSTANTIATE_TEST_SUITE_P(
    Holders, FreedOutcomeHolderTest,
    ::testing::Values(
        FreedHolderCase{"Settlement",
                        [](std::unique_ptr<StateHolder>& holder, const QString& picture) {
                          // Kept under its own type while it is filled, since the base type does
                          // not offer these members. Moving it into the base pointer after the
                          // save has started leaves the object at the same address, so the running
                          // save is not disturbed.
                          auto settlement = std::make_unique<SettlementOutcomeCubit>(
                              std::make_shared<SessionOutcomeRepository>(), std::make_shared<CaseDetailsRepository>());
                          settlement->decisionText->setText(QStringLiteral("تم الصلح"));
                          settlement->setCertificateReceived(true);
                          settlement->setCertificateImage(picture);
                          QCoro::Task<void> saving = settlement->save(QStringLiteral("12"), QStringLiteral("31"));
                          holder = std::move(settlement);
                          return saving;
                        },
                        "/api/add/case_doc"},
        FreedHolderCase{
            "InvestigationDetention",
            [](std::unique_ptr<StateHolder>& holder, const QString&) {
              // The lambda captures nothing, because captures live in the lambda object and would
              // be lost if it were freed with its holder. The session arrives by value and the
              // repository is a local, so both stay in the coroutine's frame until the request has
              // ended.
              NextSessionAdder post = [](NextInvestigationSession next) -> QCoro::Task<void> {
                AddSessionRepository sessions;
                co_await sessions.addSession(next.caseId, next.notes, next.requirements, next.date,
                                             QStringLiteral("جلسة تحقيق"), next.time, next.title);
              };
              auto investigation = std::make_unique<InvestigationOutcomeCubit>(
                  investigationSessionKindOf(QStringLiteral("جلسة تحقيق")), std::make_shared<SessionOutcomeRepository>(),
                  std::make_shared<CaseDetailsRepository>(), std::move(post));
              // A detention needs its mode, the decision text and the next session's title, date
              // and time. If one were missing the save would stop at the checks, and the wait for
              // the outcome request would not be met.
              investigation->selectDecision(InvestigationDecision::detention);
              investigation->selectDetentionMode(DetentionMode::detention);
              investigation->decisionText->setText(QStringLiteral("حبس ١٥ يوماً"));
              investigation->nextTitle->setText(QStringLiteral("تجديد حبس"));
              investigation->setNextDate(QDate(2025, 3, 1));
              investigation->setNextTime(QStringLiteral("10:00"));
              // The task comes back while the save is still in progress. Ownership of the holder
              // passes to the test, which can then free it independently of the task.
              QCoro::Task<void> saving = investigation->save(QStringLiteral("12"), QStringLiteral("31"));
              holder = std::move(investigation);
              return saving;
            },
            "/api/add/session"}),
    [](const ::testing::TestParamInfo<FreedHolderCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace corvel::testing::session_outcome_test
