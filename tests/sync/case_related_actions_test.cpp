// The case file's actions on a case's sessions, expert sessions, works and reports: each reaches
// the feature registered for it (fakes in a real registry here), refuses records that exist only
// on this device, and says that a section is not connected while its feature is missing.

#include <QApplication>
#include <QCoro/QCoroFuture>
#include <QDialog>
#include <QLabel>
#include <QLayout>
#include <QPromise>
#include <QPushButton>
#include <QTest>

#include "corvel/app/di/injection.h"
#include "corvel/core/di/service_registry.h"
#include "corvel/shared/activity/activity_usecases.h"
#include "corvel/shared/activity/entity_activity_tab_builder.h"
#include "corvel/features/administrative_works/domain/usecases/administrative_works_usecases.h"
#include "corvel/features/cases/presentation/case_related_actions.h"
#include "corvel/features/cases/presentation/pages/cases_page.h"
#include "corvel/features/cases/presentation/related_record_forms.h"
#include "corvel/features/court_officer_reports/domain/usecases/court_officer_reports_usecases.h"
#include "corvel/features/sessions/domain/usecases/sessions_usecases.h"
#include "desktop_workspace/src/contracts/workspace_action_exception.h"
#include "tests/sync/sync_fixture.h"
#include "tests/support/json_test_helpers.h"

// Its own namespace: the unity build joins this file with others that have helpers of the same
// names.
namespace corvel::testing::case_related_test {
namespace {

namespace dw = desktop_workspace;

// The message that an action fails with when the feature it needs is not registered.
const QString kNotConnected = QStringLiteral("هذا القسم لم يُربط بعد");

// Waits by polling before it asks for the result, because result() on an unfinished future blocks
// the thread, and the coroutine behind it may need that thread's events to go on. An exception
// stored in the future is thrown from here.
template <typename T>
T valueOf(QFuture<T> future) {
  waitUntil([&] { return future.isFinished(); });
  return future.result();
}

// For actions that answer nothing. waitForFinished() is still called on the finished future, since
// that is what rethrows a stored exception.
void finish(QFuture<void> future) {
  waitUntil([&] { return future.isFinished(); });
  future.waitForFinished();
}

// The message the future failed with, or "(no failure)".
template <typename T>
QString failureOf(QFuture<T> future) {
  // Only WorkspaceActionException becomes text. Any other exception leaves this function and fails
  // the test, so it cannot pass for a message meant for the user.
  waitUntil([&] { return future.isFinished(); });
  try {
    future.waitForFinished();
  } catch (const dw::WorkspaceActionException& e) {
    return e.message();
  }
  return QStringLiteral("(no failure)");
}

// Returned as a bare failure, so it can be assigned both to answers with a value and to those
// without one.
ResultFailure refusal(const QString& message) { return ResultFailure{makeFailure<ServerFailure>(message)}; }

// Holds a fake's answer back until the test opens it.
struct Gate {
  // Null until close() is called, and a null promise lets callers straight through. A gate is
  // therefore open by default, and tests that don't need it can ignore it.
  std::shared_ptr<QPromise<void>> promise;
  void close() {
    // A new promise is made for every closing, because a finished one cannot hold anybody back
    // again.
    promise = std::make_shared<QPromise<void>>();
    promise->start();
  }
  void open() {
    // The finished promise is kept, so callers arriving after open() pass without waiting. Opening
    // a gate that was never closed does nothing.
    if (promise) promise->finish();
  }
  QCoro::Task<void> pass() {
    if (!promise) co_return;
    // The future is held in the coroutine's own frame, so the wait does not depend on the promise
    // member staying the same.
    QFuture<void> held = promise->future();
    co_await held;
  }
};

// Writes each call as one line with its arguments joined by "|", so a test compares the function,
// the arguments and their order in one go. The public fields set what it answers next.
class FakeSessions final : public SessionsUseCases {
 public:
  QStringList calls;
  ApiResult<bool> added = Success(true);
  ApiResult<void> answer = Success();
  QList<ExpertSession> experts;
  Gate gate;

  QCoro::Task<ApiResult<bool>> addSession(QString caseId, QString date, QString notes, QString requirements,
                                          QString time, QString title) override {
    // The order is case id, date, notes, requirements, time, title. Empty arguments keep their
    // separators, so a call with nothing but case 44 reads "add|44|||||".
    calls << QStringList{QStringLiteral("add"), caseId, date, notes, requirements, time, title}.join(u'|');
    ApiResult<bool> copy = added;
    co_return copy;
  }
  QCoro::Task<ApiResult<void>> remove(QString sessionId) override { return record(QStringLiteral("remove|") + sessionId); }
  QCoro::Task<ApiResult<void>> deleteExpertSession(QString id, std::optional<QString> caseId) override {
    // An absent case id is written as "(none)", so it can be told from one that was passed as an
    // empty text.
    return record(QStringLiteral("removeExpert|") + id + u'|' + caseId.value_or(QStringLiteral("(none)")));
  }
  QCoro::Task<QList<ExpertSession>> localExpertSessions() override {
    // Passing the gate before reading the list lets a test act while the caller is waiting for it,
    // for instance by destroying the screen.
    co_await gate.pass();
    QList<ExpertSession> copy = experts;
    co_return copy;
  }
  QCoro::Task<ApiResult<void>> postponeForExpertReport(QString id, QString date, QString title) override {
    return record(QStringLiteral("postpone|") + id + u'|' + date + u'|' + title);
  }
  QCoro::Task<ApiResult<void>> saveDecision(QString id, Json decision) override {
    return record(QStringLiteral("decide|") + id + u'|' + QString::fromStdString(decision.dump()));
  }

 private:
  // Shared by the calls that answer without a value. The text is taken by value because a
  // coroutine copies such a parameter into its frame, while a reference to the callers' temporary
  // string would depend on that string's lifetime.
  QCoro::Task<ApiResult<void>> record(QString call) {
    calls << call;
    ApiResult<void> copy = answer;
    co_return copy;
  }
};

class FakeWorks final : public AdministrativeWorksUseCases {
 public:
  QStringList calls;
  ApiResult<void> answer = Success();
  QCoro::Task<ApiResult<void>> complete(qint64 id, Json completion) override {
    calls << QStringLiteral("complete|%1|").arg(id) + QString::fromStdString(completion.dump());
    ApiResult<void> copy = answer;
    co_return copy;
  }
  QCoro::Task<ApiResult<void>> remove(qint64 id) override {
    calls << QStringLiteral("remove|%1").arg(id);
    ApiResult<void> copy = answer;
    co_return copy;
  }
};

// Holds a list of stored reports because the actions look a report up there first: marking one as
// received hands over the whole model, and an id not in the list counts as a record not yet
// uploaded.
class FakeReports final : public CourtOfficerReportsUseCases {
 public:
  QStringList calls;
  QList<CourtOfficerReportModel> stored;
  QCoro::Task<ApiResult<void>> remove(qint64 id) override {
    calls << QStringLiteral("remove|%1").arg(id);
    co_return Success();
  }
  QCoro::Task<QList<CourtOfficerReportModel>> localReports() override {
    QList<CourtOfficerReportModel> copy = stored;
    co_return copy;
  }
  QCoro::Task<ApiResult<void>> markReceived(CourtOfficerReportModel report) override {
    calls << QStringLiteral("received|%1").arg(report.id);
    co_return Success();
  }
};

// Only the permission matters to these tests; the pages and rows are empty answers that complete
// the interface.
class FakeActivity final : public ActivityUseCases {
 public:
  bool allowed = true;
  QCoro::Task<bool> canSee() override {
    const bool answer = allowed;
    co_return answer;
  }
  QCoro::Task<ApiResult<ActivityPage>> entityPage(QString, qint64, int) override { co_return ApiResult<ActivityPage>(Success(ActivityPage())); }
  QCoro::Task<QList<Json>> allRows() override { co_return QList<Json>(); }
  QCoro::Task<QList<Json>> savedRows() override { co_return QList<Json>(); }
};

CourtOfficerReportModel reportNumbered(qint64 id) {
  CourtOfficerReportModel report;
  report.id = id;
  return report;
}

// What the registered forms were opened with, and a form that closes itself with or without a
// save through the buttons "form-save" and "form-cancel".
struct FormLog {
  // One text per form opened, in order, which is the same text the form shows in its label.
  QStringList opened;
};

// Returns a form without a parent, so the caller takes it over by placing it in its dialog. Both
// buttons hold their own copy of done and report true or false through it.
QWidget* recordingForm(const QString& what, RelatedFormDone done) {
  auto* form = new QWidget;
  auto* layout = new QVBoxLayout(form);
  auto* label = new QLabel(what, form);
  label->setObjectName(QStringLiteral("form-subject"));
  auto* save = new QPushButton(QStringLiteral("حفظ"), form);
  save->setObjectName(QStringLiteral("form-save"));
  auto* cancel = new QPushButton(QStringLiteral("إلغاء"), form);
  cancel->setObjectName(QStringLiteral("form-cancel"));
  layout->addWidget(label);
  layout->addWidget(save);
  layout->addWidget(cancel);
  // The form is the context object of the connection, so Qt drops the connection when the form is
  // destroyed.
  QObject::connect(save, &QPushButton::clicked, form, [done] { done(true); });
  QObject::connect(cancel, &QPushButton::clicked, form, [done] { done(false); });
  return form;
}

// A dialog with a parent is a window of its own but still a child object, so it is found by
// searching below the top-level widgets. findChild() gives the first match under each, which is
// why the tests delete a closed dialog before they open the next one.
QDialog* shownFormDialog() {
  QDialog* found = nullptr;
  waitUntil([&] {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (auto* dialog = top->findChild<QDialog*>(QStringLiteral("case-related-form")); dialog && dialog->isVisible()) {
        found = dialog;
      }
    }
    return found != nullptr;
  });
  return found;
}

// The same search without waiting, for tests that expect no dialog at all.
bool anyFormDialogShown() {
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (auto* dialog = top->findChild<QDialog*>(QStringLiteral("case-related-form")); dialog && dialog->isVisible()) {
      return true;
    }
  }
  return false;
}

// Every seam registered with its fake.
struct Features {
  // The fakes are shared between the registry and the test, so a test can change an answer or read
  // the calls after the actions have already fetched the feature.
  std::shared_ptr<FakeSessions> sessions = std::make_shared<FakeSessions>();
  std::shared_ptr<FakeWorks> works = std::make_shared<FakeWorks>();
  std::shared_ptr<FakeReports> reports = std::make_shared<FakeReports>();
  std::shared_ptr<FakeActivity> activity = std::make_shared<FakeActivity>();
  FormLog forms;
  // One text per saved outcome: the session's JSON, a "|" and the outcome's JSON.
  QStringList outcomes;
  QStringList activityTypes;
  Gate outcomeGate;
  // While this is set, saving an outcome fails with its text once the gate has been passed.
  std::optional<QString> outcomeFailure;

  // The factories capture this object and run when a feature is first asked for, so it has to stay
  // alive and in place for as long as the registry may build something.
  void registerInto(di::Registry& registry) {
    registry.registerLazySingleton<SessionsUseCases>([this](di::Registry&) { return sessions; });
    registry.registerLazySingleton<AdministrativeWorksUseCases>([this](di::Registry&) { return works; });
    registry.registerLazySingleton<CourtOfficerReportsUseCases>([this](di::Registry&) { return reports; });
    registry.registerLazySingleton<SessionEditForm>([this](di::Registry&) {
      auto form = std::make_shared<SessionEditForm>();
      form->make = [this](const Json& row, bool dateEditable, RelatedFormDone done) {
        // The ending of the text records whether the caller lets the session's date be changed,
        // which could not be seen from the row alone.
        const QString what = QStringLiteral("session|") + QString::fromStdString(row.dump()) +
                             (dateEditable ? QStringLiteral("|date open") : QStringLiteral("|date locked"));
        forms.opened << what;
        return recordingForm(what, std::move(done));
      };
      return form;
    });
    registry.registerLazySingleton<ExpertSessionForm>([this](di::Registry&) {
      auto form = std::make_shared<ExpertSessionForm>();
      form->make = [this](const ExpertSession& session, RelatedFormDone done) {
        const QString what = QStringLiteral("expert|") + session.id + u'|' + session.title;
        forms.opened << what;
        return recordingForm(what, std::move(done));
      };
      return form;
    });
    registry.registerLazySingleton<TaskForm>([this](di::Registry&) {
      auto form = std::make_shared<TaskForm>();
      form->make = [this](const std::optional<Json>& row, RelatedFormDone done) {
        // No row means a form for a new record, written as "new"; the report form below follows
        // the same pattern.
        const QString what = QStringLiteral("task|") + (row ? QString::fromStdString(row->dump()) : QStringLiteral("new"));
        forms.opened << what;
        return recordingForm(what, std::move(done));
      };
      return form;
    });
    registry.registerLazySingleton<ReportForm>([this](di::Registry&) {
      auto form = std::make_shared<ReportForm>();
      form->make = [this](const std::optional<CourtOfficerReportModel>& report, RelatedFormDone done) {
        const QString what = QStringLiteral("report|") + (report ? QString::number(report->id) : QStringLiteral("new"));
        forms.opened << what;
        return recordingForm(what, std::move(done));
      };
      return form;
    });
    registry.registerLazySingleton<SessionOutcomeSaver>([this](di::Registry&) {
      auto saver = std::make_shared<SessionOutcomeSaver>();
      saver->save = [this](Json session, Json outcome) -> QCoro::Task<QString> {
        // The call is recorded before the gate and the failure is raised after it, so an outcome
        // held at the gate has been asked for but not yet answered.
        outcomes << QString::fromStdString(session.dump()) + u'|' + QString::fromStdString(outcome.dump());
        co_await outcomeGate.pass();
        if (outcomeFailure) throw dw::WorkspaceActionException(*outcomeFailure);
        co_return QStringLiteral("تم حفظ نتيجة الجلسة");
      };
      return saver;
    });
    registry.registerLazySingleton<ActivityUseCases>([this](di::Registry&) { return activity; });
    registry.registerLazySingleton<EntityActivityTabBuilder>([this](di::Registry&) {
      auto builder = std::make_shared<EntityActivityTabBuilder>();
      builder->make = [this](std::function<QString(const Json&)> entityTypeOf) {
        // Asks the given function for the type of a sample row and notes the answer, so a test can
        // check which kind of record the tab was built for.
        activityTypes << entityTypeOf(Json{{"id", 15}});
        dw::RecordTab tab;
        tab.title = QStringLiteral("سجل النشاط");
        tab.builder = [](const Json&) { return new QWidget; };
        return tab;
      };
      return builder;
    });
  }
};

// Gives the actions a real widget as their screen and a private registry holding the fakes. The
// screen is held by a unique_ptr so that tests can destroy it in the middle of an action.
class CaseRelatedActionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    screen_ = std::make_unique<QWidget>();
    screen_->resize(1000, 800);
    screen_->show();
    // The actions get a QPointer, which turns null by itself when the screen is destroyed; that is
    // how they can tell that it has gone. The callback counts the reloads they ask for.
    related_ = std::make_unique<CaseRelatedActions>(QPointer<QWidget>(screen_.get()), [this] { ++reloads_; });
    features_.registerInto(registry_);
    // The private registry leaves the process-wide one untouched, so features registered here do
    // not reach other tests.
    related_->setRegistryForTesting(registry_);
  }

  di::Registry registry_;
  Features features_;
  std::unique_ptr<QWidget> screen_;
  std::unique_ptr<CaseRelatedActions> related_;
  int reloads_ = 0;
};

TEST(CaseRelatedActionsUnregistered, EveryActionSaysTheSectionIsNotConnected) {
  di::Registry empty;
  QWidget screen;
  screen.show();
  int reloads = 0;
  CaseRelatedActions related(QPointer<QWidget>(&screen), [&] { ++reloads; });
  related.setRegistryForTesting(empty);
  // The ids are ordinary server ids, so the refusals below come from the missing feature and not
  // from the check for records that exist only on this device.
  const Json row{{"id", 5}, {"case_id", 2}};
  for (const char* kind : {"session", "expert", "task", "report"}) {
    SCOPED_TRACE(kind);
    EXPECT_EQ(failureOf(related.remove(QString::fromLatin1(kind), row)), kNotConnected);
    // The missing form must be noticed before a dialog is built; the check after the calls makes
    // sure that none is on the screen.
    EXPECT_EQ(failureOf(related.edit(&screen, QString::fromLatin1(kind), row)), kNotConnected);
  }
  EXPECT_EQ(failureOf(related.taskStatus(row, Json{{"done_details", "x"}})), kNotConnected);
  EXPECT_EQ(failureOf(related.reportReceived(row)), kNotConnected);
  EXPECT_EQ(failureOf(related.postponeReport(row, QStringLiteral("2026-01-05"), QString())), kNotConnected);
  EXPECT_EQ(failureOf(related.saveDecision(row, Json::object())), kNotConnected);
  EXPECT_EQ(failureOf(related.addSession(row, Json{{"session_title", "t"}})), kNotConnected);
  EXPECT_EQ(failureOf(related.saveSessionOutcome(row, Json::object())), kNotConnected);
  EXPECT_EQ(reloads, 0);
  EXPECT_FALSE(anyFormDialogShown());
  // Another kind needs no feature at all.
  EXPECT_EQ(failureOf(related.remove(QStringLiteral("note"), row)), QStringLiteral("(no failure)"));
  // An unknown kind is no error: deleting it ends without a failure, and editing it answers false
  // because nothing was saved.
  EXPECT_FALSE(valueOf(related.edit(&screen, QStringLiteral("note"), row)));
  EXPECT_FALSE(related.activityAvailable());
  EXPECT_FALSE(related.activityTab());
}

TEST(CaseRelatedActionsUnregistered, AFeatureThatFailsToBuildFailsTheActionInsteadOfThrowing) {
  di::Registry broken;
  // The feature is registered, but building it throws. This must be told apart from a feature that
  // is missing, so the original StateError has to come through and not the message about the
  // unconnected section.
  broken.registerLazySingleton<SessionsUseCases>([](di::Registry&) -> std::shared_ptr<SessionsUseCases> {
    throw StateError(QStringLiteral("no database"));
  });
  QWidget screen;
  CaseRelatedActions related(QPointer<QWidget>(&screen), {});
  related.setRegistryForTesting(broken);
  dw::MessageFuture removed;
  // The call itself may not throw, since its caller handles failures through the future. The
  // exception appears when the finished future is asked for its outcome.
  ASSERT_NO_THROW(removed = related.remove(QStringLiteral("session"), Json{{"id", 5}}));
  waitUntil([&] { return removed.isFinished(); });
  EXPECT_THROW(removed.waitForFinished(), StateError);
}

TEST_F(CaseRelatedActionsTest, DeletesReachTheirFeatureAndLocalRecordsAreRefused) {
  // Reports 11 and 12 are the ones known from the server, so in the table below 12 is deleted and
  // 13 is refused.
  features_.reports->stored = {reportNumbered(11), reportNumbered(12)};
  struct Case {
    const char* kind;
    const char* row;
    QString answer;  // the message, or the failure's
    QString call;    // the one request made, empty for none
  };
  const QString workLocal = QStringLiteral("العمل لم يُرفع إلى الخادم بعد");
  const QString reportLocal = QStringLiteral("المحضر لم يُرفع إلى الخادم بعد");
  // The ids come as numbers and as text, and both must reach the feature in the same form; the
  // case id " 3 " is trimmed and a null one is passed as absent. Works refuse a temporary id, the
  // id 0 and a missing id alike, because none of them names a record on the server. A refused row
  // expects no call at all.
  const Case cases[] = {
      {"session", R"({"id": 5})", QStringLiteral("تم حذف الجلسة"), QStringLiteral("sessions remove|5")},
      {"expert", R"({"id": "8", "case_id": " 3 "})", QStringLiteral("تم حذف جلسة الخبراء"),
       QStringLiteral("sessions removeExpert|8|3")},
      {"expert", R"({"id": 9, "case_id": null})", QStringLiteral("تم حذف جلسة الخبراء"),
       QStringLiteral("sessions removeExpert|9|(none)")},
      {"task", R"({"id": "12"})", QStringLiteral("تم حذف العمل الإداري"), QStringLiteral("works remove|12")},
      {"task", R"({"id": "tmp_12"})", workLocal, {}},
      {"task", R"({"id": 0})", workLocal, {}},
      {"task", R"({})", workLocal, {}},
      {"report", R"({"id": 12})", QStringLiteral("تم حذف المحضر"), QStringLiteral("reports remove|12")},
      {"report", R"({"id": 13})", reportLocal, {}},
      {"report", R"({"id": "tmp_3"})", reportLocal, {}},
      {"note", R"({"id": 5})", QStringLiteral("(none)"), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " " + c.row);
    features_.sessions->calls.clear();
    features_.works->calls.clear();
    features_.reports->calls.clear();
    // The future is kept because it is read twice: failureOf() works on a copy, which shares its
    // state, and the message is taken from the original afterwards.
    const dw::MessageFuture answer = related_->remove(QString::fromLatin1(c.kind), parse(c.row));
    const QString failure = failureOf(answer);
    // A successful delete may carry no message, as with the kind "note"; that is shown as
    // "(none)".
    const QString shown = failure != QStringLiteral("(no failure)") ? failure : answer.result().value_or(QStringLiteral("(none)"));
    EXPECT_EQ(shown, c.answer);
    QStringList made;
    // The calls of all three fakes go into one list with a prefix, so a delete that reached the
    // wrong feature, or a second one besides, would be seen.
    for (const QString& call : features_.sessions->calls) made << QStringLiteral("sessions ") + call;
    for (const QString& call : features_.works->calls) made << QStringLiteral("works ") + call;
    for (const QString& call : features_.reports->calls) made << QStringLiteral("reports ") + call;
    EXPECT_EQ(made, c.call.isEmpty() ? QStringList() : QStringList{c.call});
  }

  // A feature's refusal reaches the board with its message.
  features_.sessions->answer = refusal(QStringLiteral("تعذّر حذف الجلسة"));
  EXPECT_EQ(failureOf(related_->remove(QStringLiteral("session"), parse(R"({"id": 5})"))),
            QStringLiteral("تعذّر حذف الجلسة"));
}

TEST_F(CaseRelatedActionsTest, CompletingAWorkAnswersByTheCompletionMap) {
  struct Case {
    const char* map;
    QString answer;
  };
  // The rows show the order of the rules. The decision "save" wins even with a next date present,
  // then comes "follow". After that the mere presence of the key next_work_date counts, even when
  // it is empty or null, and an unknown decision changes nothing. With neither, the plain message
  // remains.
  const Case cases[] = {
      {R"({"done_details": "تم", "investigation_decision": "save", "next_work_date": "2026-01-05"})",
       QStringLiteral("تم الحفظ، وانتهت القضية")},
      {R"({"done_details": "تم", "investigation_decision": "follow"})", QStringLiteral("تم التسجيل وإضافة المتابعة التالية")},
      {R"({"done_details": "تم", "next_work_date": ""})", QStringLiteral("تم إتمام العمل وإضافة المرحلة التالية")},
      {R"({"done_details": "تم", "next_work_date": null, "investigation_decision": "other"})",
       QStringLiteral("تم إتمام العمل وإضافة المرحلة التالية")},
      {R"({"done_details": "تم"})", QStringLiteral("تم إتمام العمل")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.map);
    features_.works->calls.clear();
    EXPECT_EQ(valueOf(related_->taskStatus(parse(R"({"id": 7})"), parse(c.map))), c.answer);
    // The completion map must arrive at the feature as it was given, including null and empty
    // values; it is read for the message but not altered.
    EXPECT_EQ(features_.works->calls, QStringList{QStringLiteral("complete|7|") + QString::fromStdString(parse(c.map).dump())});
  }

  // Cleared so that the check below can prove that the refused work made no call.
  features_.works->calls.clear();
  EXPECT_EQ(failureOf(related_->taskStatus(parse(R"({"id": "tmp_7"})"), parse(R"({"done_details": "تم"})"))),
            QStringLiteral("العمل لم يُرفع إلى الخادم بعد"));
  EXPECT_TRUE(features_.works->calls.isEmpty());
  features_.works->answer = refusal(QStringLiteral("اكتب ما تم إنجازه"));
  // The blank text is handed on, and it is the feature that refuses it; the action passes the
  // feature's words along unchanged.
  EXPECT_EQ(failureOf(related_->taskStatus(parse(R"({"id": 7})"), parse(R"({"done_details": " "})"))),
            QStringLiteral("اكتب ما تم إنجازه"));
}

TEST_F(CaseRelatedActionsTest, ReportsSessionsAndDecisionsReachTheirFeatures) {
  features_.reports->stored = {reportNumbered(12)};
  // The id is the text "12" and the stored report has the number 12, so the two must be matched
  // across types.
  EXPECT_EQ(valueOf(related_->reportReceived(parse(R"({"id": "12"})"))), QStringLiteral("تم تسجيل استلام المحضر"));
  EXPECT_EQ(failureOf(related_->reportReceived(parse(R"({"id": 4})"))), QStringLiteral("المحضر لم يُرفع إلى الخادم بعد"));
  // Report 4 is not among the stored ones, so the single call recorded is the one for report 12.
  EXPECT_EQ(features_.reports->calls, QStringList{QStringLiteral("received|12")});

  EXPECT_EQ(valueOf(related_->postponeReport(parse(R"({"id": 31})"), QStringLiteral("2026-02-01"), QStringLiteral("مرافعة"))),
            QStringLiteral("تم التأجيل لحين ورود التقرير وإضافة الجلسة الجديدة"));
  // A saved decision has no message of its own, so the test merely waits for it to end without a
  // failure.
  finish(related_->saveDecision(parse(R"({"id": "31"})"), parse(R"({"decision": "حجز للحكم"})")));
  EXPECT_EQ(features_.sessions->calls,
            (QStringList{QStringLiteral("postpone|31|2026-02-01|مرافعة"), QStringLiteral(R"(decide|31|{"decision":"حجز للحكم"})")}));

  // The fake gives this one answer to both calls, which shows that postponing and deciding each
  // hand on the feature's refusal.
  features_.sessions->answer = refusal(QStringLiteral("اختر تاريخ الجلسة الجديدة"));
  EXPECT_EQ(failureOf(related_->postponeReport(parse(R"({"id": 31})"), QStringLiteral("غدا"), QString())),
            QStringLiteral("اختر تاريخ الجلسة الجديدة"));
  EXPECT_EQ(failureOf(related_->saveDecision(parse(R"({"id": 31})"), Json::object())),
            QStringLiteral("اختر تاريخ الجلسة الجديدة"));
}

TEST_F(CaseRelatedActionsTest, AddingASessionSendsTrimmedTextsAndSaysWhereItWent) {
  // The entry mixes kinds of values: spaces come off the texts, the null time becomes an empty
  // text and the number 12 in the notes becomes "12". The call expected is thus
  // "add|44|2026-03-01|12|مذكرة||مرافعة".
  const Json entry = parse(R"({"session_title": "  مرافعة ", "session_date": "2026-03-01", "session_time": null,
                               "requirements": " مذكرة ", "notes": 12})");
  EXPECT_EQ(valueOf(related_->addSession(parse(R"({"id": 44})"), entry)), QStringLiteral("تمت إضافة الجلسة"));
  EXPECT_EQ(features_.sessions->calls.back(), QStringLiteral("add|44|2026-03-01|12|مذكرة||مرافعة"));

  // Success with false means that the session was stored on this device and not yet sent. That is
  // no failure, but the message has to say so.
  features_.sessions->added = Success(false);
  EXPECT_EQ(valueOf(related_->addSession(parse(R"({"id": "44"})"), Json::object())),
            QStringLiteral("تم حفظ الجلسة محلياً وسترفع تلقائياً عند عودة الاتصال"));
  // Missing keys become empty texts and are still sent; whether a title and a date are required is
  // left to the feature, as the refusal below shows.
  EXPECT_EQ(features_.sessions->calls.back(), QStringLiteral("add|44|||||"));

  features_.sessions->added = refusal(QStringLiteral("عنوان الجلسة وتاريخها مطلوبان"));
  EXPECT_EQ(failureOf(related_->addSession(parse(R"({"id": 44})"), Json::object())),
            QStringLiteral("عنوان الجلسة وتاريخها مطلوبان"));
}

TEST_F(CaseRelatedActionsTest, ASavedOutcomeReloadsOnlyAScreenStillShown) {
  const Json session{{"id", 3}};
  EXPECT_EQ(valueOf(related_->saveSessionOutcome(session, Json{{"kind", "investigation"}})),
            QStringLiteral("تم حفظ نتيجة الجلسة"));
  EXPECT_EQ(features_.outcomes, QStringList{QStringLiteral(R"({"id":3}|{"kind":"investigation"})")});
  // The reload comes after a save that worked. The count stays at 1 after the failure below, where
  // nothing on the server changed.
  EXPECT_EQ(reloads_, 1);

  features_.outcomeFailure = QStringLiteral("تعذّر حفظ النتيجة");
  EXPECT_EQ(failureOf(related_->saveSessionOutcome(session, Json::object())), QStringLiteral("تعذّر حفظ النتيجة"));
  EXPECT_EQ(reloads_, 1);

  // The screen closes while the outcome is being saved: the answer still comes, nothing reloads.
  features_.outcomeFailure.reset();
  // Closed before the save starts, so the coroutine stops inside the saver and the screen can be
  // destroyed at exactly that point.
  features_.outcomeGate.close();
  const QFuture<QString> saving = related_->saveSessionOutcome(session, Json::object());
  screen_.reset();
  features_.outcomeGate.open();
  // The future is finished with the normal message although the screen has gone, so whoever waits
  // for it is not left hanging.
  EXPECT_EQ(valueOf(saving), QStringLiteral("تم حفظ نتيجة الجلسة"));
  EXPECT_EQ(reloads_, 1);
}

TEST_F(CaseRelatedActionsTest, EditingOpensTheKindsFormInABoxAndAnswersWhetherItSaved) {
  ExpertSession expert;
  expert.id = QStringLiteral("21");
  expert.title = QStringLiteral("معاينة");
  // The row given for an expert session holds just an id, and the title the form shows has to come
  // from this list. Reports are looked up in their stored list in the same way.
  features_.sessions->experts = {expert};
  features_.reports->stored = {reportNumbered(12)};
  struct Case {
    const char* kind;
    const char* row;
    QString form;
  };
  // The session form is opened with its date locked. A work with the temporary id "tmp_4" can be
  // edited, although deleting one is refused, because the form gets the row as it is and no server
  // id is needed.
  const Case cases[] = {
      {"session", R"({"id":5})", QStringLiteral(R"(session|{"id":5}|date locked)")},
      {"expert", R"({"id":21})", QStringLiteral("expert|21|معاينة")},
      {"task", R"({"id":"tmp_4"})", QStringLiteral(R"(task|{"id":"tmp_4"})")},
      {"report", R"({"id":12})", QStringLiteral("report|12")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // Every kind is opened twice, once closed by saving and once by cancelling, and the answer
    // must be true for the first and false for the second.
    for (const char* button : {"form-save", "form-cancel"}) {
      features_.forms.opened.clear();
      const QFuture<bool> saved = related_->edit(screen_.get(), QString::fromLatin1(c.kind), parse(c.row));
      QDialog* dialog = shownFormDialog();
      EXPECT_EQ(features_.forms.opened, QStringList{c.form});
      // The width is fixed at 900, and the height is 85 percent of the window that holds the
      // screen: 680 for a window 800 high.
      EXPECT_EQ(dialog->size(), QSize(900, qRound(screen_->window()->height() * 0.85)));
      EXPECT_EQ(dialog->layout()->contentsMargins(), QMargins(24, 24, 24, 24));
      QTest::mouseClick(dialog->findChild<QPushButton*>(QString::fromLatin1(button)), Qt::LeftButton);
      EXPECT_EQ(valueOf(saved), std::string_view(button) == "form-save");
      // The closed dialog is deleted through a deferred event. Sending it now removes the dialog,
      // so the search in the next round cannot come upon the old one.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }

  // Escape dismisses: nothing saved.
  const QFuture<bool> dismissed = related_->edit(screen_.get(), QStringLiteral("task"), parse(R"({"id": 4})"));
  // Escape closes the dialog without either button, so the form's callback is not called and the
  // action has to answer false by itself.
  QTest::keyClick(shownFormDialog(), Qt::Key_Escape);
  EXPECT_FALSE(valueOf(dismissed));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(CaseRelatedActionsTest, RecordsThatCannotBeEditedOpenNothing) {
  features_.sessions->experts.clear();
  // No expert session is stored, so the id cannot be resolved to one. That is a failure with a
  // message, unlike the unknown kind below, which simply answers false.
  EXPECT_EQ(failureOf(related_->edit(screen_.get(), QStringLiteral("expert"), parse(R"({"id": 21})"))),
            QStringLiteral("جلسة الخبراء غير موجودة"));
  EXPECT_EQ(failureOf(related_->edit(screen_.get(), QStringLiteral("report"), parse(R"({"id": 12})"))),
            QStringLiteral("المحضر لم يُرفع إلى الخادم بعد"));
  EXPECT_FALSE(valueOf(related_->edit(screen_.get(), QStringLiteral("note"), parse(R"({"id": 12})"))));
  EXPECT_TRUE(features_.forms.opened.isEmpty());

  // The board leaves the screen while the expert sessions are read: false, and no form.
  ExpertSession expert;
  expert.id = QStringLiteral("21");
  features_.sessions->experts = {expert};
  // With the gate closed the action stops while it reads the expert sessions, before a form is
  // made. The screen is destroyed in that gap, and the stored session 21 rules out the "not found"
  // path as the reason for the result.
  features_.sessions->gate.close();
  const QFuture<bool> saved = related_->edit(screen_.get(), QStringLiteral("expert"), parse(R"({"id": 21})"));
  screen_.reset();
  features_.sessions->gate.open();
  EXPECT_FALSE(valueOf(saved));
  // The form must not even be built, since there is no longer a screen to parent its dialog.
  EXPECT_TRUE(features_.forms.opened.isEmpty());
  EXPECT_FALSE(anyFormDialogShown());
}

TEST_F(CaseRelatedActionsTest, TheActivityTabIsTheCasesTab) {
  ASSERT_TRUE(related_->activityAvailable());
  EXPECT_TRUE(runSync(related_->canSeeActivity()));
  const std::optional<dw::RecordTab> tab = related_->activityTab();
  ASSERT_TRUE(tab);
  EXPECT_EQ(tab->title, QStringLiteral("سجل النشاط"));
  // The sample row given to the tab's function has no type in it, so "case" must come from the
  // actions themselves.
  EXPECT_EQ(features_.activityTypes, QStringList{QStringLiteral("case")});
  features_.activity->allowed = false;
  // The permission is asked for again on each call, so a change takes effect without building the
  // actions anew.
  EXPECT_FALSE(runSync(related_->canSeeActivity()));
}

// The cases screen with the features registered: the bundle's related actions reach them, and
// the activity tab joins for a user who may see activity.
class CasesPageRelatedTest : public SyncTest {
 protected:
  void SetUp() override {
    SyncTest::SetUp();
    setupDependencies(di::Registry::instance());
    // The page loads its list when it opens, so an answer with no cases is registered before any
    // page exists.
    server_.onJson("GET", "/api/cases", 200, Json{{"data", Json::array()}});
    features_.registerInto(registry_);
  }

  std::unique_ptr<CasesPage> shownPage() {
    auto page = std::make_unique<CasesPage>(false, std::nullopt);
    // Set before the page is shown, because starting it already asks whether the user may see
    // activity.
    page->related().setRegistryForTesting(registry_);
    page->resize(1200, 800);
    page->show();
    waitUntil([&] { return !page->starting(); });
    // Grants viewing, adding, editing and direct deletion, so no action of the bundle is held back
    // for lack of permission.
    ResourcePermissions rights;
    rights.canView = rights.canAdd = rights.canEdit = true;
    rights.deleteMode = ResourcePermissions::kDirect;
    page->setPermissions(rights);
    return page;
  }

  di::Registry registry_;
  Features features_;
};

TEST_F(CasesPageRelatedTest, TheBundleReachesTheRegisteredFeatures) {
  auto page = shownPage();
  EXPECT_TRUE(page->showsActivity());
  const dw::OfficeRecordsConfig config = page->boardConfig();
  // The bundle is copied out of the configuration, so the test keeps it after the page has been
  // destroyed.
  const dw::OfficeRecordActions bundle = *config.actions;
  // ASSERT, because the next line reads the first tab of the list.
  ASSERT_EQ(bundle.extraTabs.size(), 1);
  EXPECT_EQ(bundle.extraTabs.front().title, QStringLiteral("سجل النشاط"));
  EXPECT_EQ(features_.activityTypes.back(), QStringLiteral("case"));

  EXPECT_EQ(valueOf(bundle.addSession(parse(R"({"id": 9})"), parse(R"({"session_title": "ت", "session_date": "2026-01-01"})"))),
            QStringLiteral("تمت إضافة الجلسة"));
  EXPECT_EQ(valueOf(bundle.deleteRelated(QStringLiteral("task"), parse(R"({"id": 3})"))), QStringLiteral("تم حذف العمل الإداري"));
  finish(config.saveDecision(parse(R"({"id": 2})"), Json::object()));
  // The session's notes, requirements and time were not given and appear as three empty places
  // between the date and the title.
  EXPECT_EQ(features_.sessions->calls, (QStringList{QStringLiteral("add|9|2026-01-01||||ت"), QStringLiteral("decide|2|{}")}));
  EXPECT_EQ(features_.works->calls, QStringList{QStringLiteral("remove|3")});

  // Closed while an outcome is being saved: the page is gone and nothing is reloaded.
  waitUntil([&] { return server_.requestsTo(QStringLiteral("/api/cases")).size() == 1; });
  features_.outcomeGate.close();
  const QFuture<QString> saving = bundle.saveSessionOutcome(parse(R"({"id": 2})"), Json::object());
  const size_t loads = server_.requestsTo(QStringLiteral("/api/cases")).size();
  page.reset();
  features_.outcomeGate.open();
  EXPECT_EQ(valueOf(saving), QStringLiteral("تم حفظ نتيجة الجلسة"));
  // A reload would come as a request after the answer, so the test allows it 50 ms to reach the
  // server before the count is compared.
  QTest::qWait(50);
  EXPECT_EQ(server_.requestsTo(QStringLiteral("/api/cases")).size(), loads);
}

TEST_F(CasesPageRelatedTest, NoActivityTabForAUserWhoMayNotSeeActivity) {
  // Set before the page is made, since the permission is asked for while the page starts. The
  // feature itself is registered, so what keeps the tab away is the permission alone.
  features_.activity->allowed = false;
  auto page = shownPage();
  EXPECT_FALSE(page->showsActivity());
  EXPECT_TRUE(page->boardConfig().actions->extraTabs.isEmpty());
}

}  // namespace
}  // namespace corvel::testing::case_related_test
