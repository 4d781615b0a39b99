// The case wizard's page: the wizard's data copied onto the add-case holder, the checks in their
// order, and the save online, offline and refused against the test server and the real outbox.

#include <QPushButton>
#include <QTest>

#include "corvel/app/di/injection.h"
#include "corvel/core/di/service_registry.h"
#include "corvel/features/cases/presentation/cubit/add_case_cubit.h"
#include "corvel/features/cases/presentation/pages/case_wizard_page.h"
#include "desktop_workspace/src/contracts/workspace_action_exception.h"
#include "tests/sync/sync_fixture.h"
#include "tests/support/json_test_helpers.h"

namespace corvel::testing {
namespace {

namespace dw = desktop_workspace;

// A civil first-degree case that passes every check.
dw::CaseWizardData civilCase() {
  dw::CaseWizardData data;
  data.caseType = QStringLiteral("مدني");
  data.degree = QStringLiteral("first");
  // Baseline for the refusal cases as well: each one breaks a single aspect of this valid data, so
  // the refusal it gets can only come from that change.
  data.fields = {{"subject", "ريع"},       {"caseNumber", "12"}, {"year", "2026"}, {"courtName", "محكمة الجيزة"},
                 {"courtNumber", "4"},     {"registrationDate", "5/3/2026"},   {"details", "تفاصيل"},
                 {"notes", "ملاحظة"}};
  data.clients = {parse(R"({"id": 7, "name": "سارة", "type": "فرد", "role": "مدعية", "fees": "900", "phone": "x"})")};
  data.opponents = {parse(R"({"id": 3, "name": "كريم", "role": "مدعى عليه"})")};
  return data;
}

// A family case at the settlement degree, with both parties' names and addresses.
dw::CaseWizardData settlementCase(const char* action) {
  // Built on the civil case, so subject, court and parties stay filled in and only the
  // settlement-specific values are added or replaced here.
  dw::CaseWizardData data = civilCase();
  data.caseType = QStringLiteral("أسرة");
  data.degree = QStringLiteral("settlement");
  // A null action leaves settlementAction untouched, which is how the noSettlementAction case gets
  // a settlement without a chosen action.
  if (action) data.settlementAction = QString::fromUtf8(action);
  data.fields.insert(QStringLiteral("firstName"), QStringLiteral("سارة"));
  data.fields.insert(QStringLiteral("firstAddress"), QStringLiteral("الدقي"));
  data.fields.insert(QStringLiteral("secondName"), QStringLiteral("كريم"));
  data.fields.insert(QStringLiteral("secondAddress"), QStringLiteral("العجوزة"));
  data.fields.insert(QStringLiteral("sessionTitle"), QStringLiteral("جلسة تسوية"));
  data.fields.insert(QStringLiteral("sessionDate"), QStringLiteral("9/3/2026"));
  data.fields.insert(QStringLiteral("sessionTime"), QStringLiteral("10:30"));
  return data;
}

TEST(FillAddCaseCubit, CopiesEveryValueToItsPlace) {
  dw::CaseWizardData data = settlementCase("session");
  data.appealFromId = QStringLiteral("40");
  // Only id and name are given, so the comparison below shows that type, role and fees are still
  // written, as empty strings.
  data.clients = {parse(R"({"id": 7, "name": "سارة"})")};
  // The role sent here is deliberately not the one expected back: for this opponent name the fill
  // puts "سلطة اتهام" in place of "خصم".
  data.opponents = {parse(R"({"id": 1, "name": "النيابة العامة", "role": "خصم"})")};
  data.fields.insert(QStringLiteral("settlementSessionRequirements"), QStringLiteral("إعلان"));
  // A decoy: with the session action the settlement requirements must win, so this text must not
  // reach the holder.
  data.fields.insert(QStringLiteral("sessionRequirements"), QStringLiteral("لا يؤخذ"));
  data.fields.insert(QStringLiteral("settlementSessionNotes"), QStringLiteral("مبكراً"));
  // Another decoy, competing with the "10:30" that settlementCase sets; the settlement degree must
  // take the clock time and ignore the period.
  data.fields.insert(QStringLiteral("sessionPeriod"), QStringLiteral("مسائي"));
  data.fields.insert(QStringLiteral("secondChildrenPrevious"), QStringLiteral("2"));
  data.fields.insert(QStringLiteral("disputeType"), QStringLiteral("نفقة"));
  data.fields.insert(QStringLiteral("attachedDocuments"), QStringLiteral("قسيمة"));
  // Removes the value inherited from civilCase, so the holder has to report a missing field as
  // nullopt and not as an empty string.
  data.fields.remove(QStringLiteral("courtNumber"));
  data.documents = {{QStringLiteral("/tmp/a.pdf"), QStringLiteral("عقد")}};

  AddCaseCubit holder;
  fillAddCaseCubit(holder, data);
  EXPECT_EQ(holder.lawyerController()->text(), QStringLiteral("أسرة"));
  EXPECT_EQ(holder.caseLevel, QStringLiteral("settlement"));
  EXPECT_EQ(holder.oldCaseId, QStringLiteral("40"));
  EXPECT_EQ(holder.titleController()->text(), QStringLiteral("ريع"));
  EXPECT_EQ(holder.selectedFirstCaseNumber, QStringLiteral("12"));
  EXPECT_EQ(holder.selectedFirstCourtNumber, std::nullopt);  // absent: none
  EXPECT_EQ(holder.dateController()->text(), QStringLiteral("5/3/2026"));
  // Compares the whole object, so an extra or missing key fails as well as a wrong value.
  EXPECT_EQ(holder.selectedClients.value(0),
            parse(R"({"id": 7, "name": "سارة", "type": "", "role": "", "fees": ""})"));
  EXPECT_EQ(holder.selectedOpponents.value(0)["role"], "سلطة اتهام");
  EXPECT_EQ(holder.settlementAction, SettlementAction::session);
  // A timed degree reads the clock time; the settlement session reads its own texts.
  EXPECT_EQ(holder.sessionTime, QStringLiteral("10:30"));
  EXPECT_EQ(holder.sessionRequirementsController()->text(), QStringLiteral("إعلان"));
  EXPECT_EQ(holder.sessionNotesController()->text(), QStringLiteral("مبكراً"));
  SettlementFormControllers& settlement = *holder.settlementControllers();
  EXPECT_EQ(settlement.firstParty().address()->text(), QStringLiteral("الدقي"));
  EXPECT_EQ(settlement.secondParty().name()->text(), QStringLiteral("كريم"));
  EXPECT_EQ(settlement.secondParty().childrenPrev()->text(), QStringLiteral("2"));
  EXPECT_EQ(settlement.disputeType()->text(), QStringLiteral("نفقة"));
  EXPECT_EQ(settlement.attachedDocuments()->text(), QStringLiteral("قسيمة"));
  // ASSERT rather than EXPECT, because the next line indexes element 0 and must not run on an
  // empty list.
  ASSERT_EQ(holder.documentNameControllers().size(), 1);
  EXPECT_EQ(holder.documentNameControllers()[0]->text(), QStringLiteral("عقد"));
  EXPECT_EQ(holder.documents.value(0)["filePath"], "/tmp/a.pdf");
  holder.close();
}

// One row of the session table. A null action leaves the wizard's settlementAction unset, and a
// null expectedTime stands for nullopt.
struct SessionSource {
  const char* degree;
  const char* action;
  const char* expectedTime;  // null: none
  const char* expectedRequirements;
};

class FillSessionSource : public ::testing::TestWithParam<SessionSource> {};

TEST_P(FillSessionSource, FollowsTheDegreeAndTheAction) {
  const SessionSource& c = GetParam();
  // Time and period, and both requirement texts, are filled in for every row. The row's degree and
  // action are therefore the only things that can decide which of each pair is copied.
  dw::CaseWizardData data = civilCase();
  data.caseType = QStringLiteral("أسرة");
  data.degree = QString::fromUtf8(c.degree);
  if (c.action) data.settlementAction = QString::fromUtf8(c.action);
  data.fields.insert(QStringLiteral("sessionTime"), QStringLiteral("11:00"));
  data.fields.insert(QStringLiteral("sessionPeriod"), QStringLiteral("صباحي"));
  data.fields.insert(QStringLiteral("sessionRequirements"), QStringLiteral("عادي"));
  data.fields.insert(QStringLiteral("settlementSessionRequirements"), QStringLiteral("تسوية"));
  AddCaseCubit holder;
  fillAddCaseCubit(holder, data);
  // The explicit std::optional<QString> gives the conditional a common type with std::nullopt; a
  // bare QString in that branch would not compile.
  EXPECT_EQ(holder.sessionTime, c.expectedTime ? std::optional<QString>(QString::fromUtf8(c.expectedTime)) : std::nullopt);
  EXPECT_EQ(holder.sessionRequirementsController()->text(), QString::fromUtf8(c.expectedRequirements));
  holder.close();
}

// The two choices are independent. Time follows the degree: investigation and settlement give
// "11:00", first and appeal give the period "صباحي". Requirements follow the action: appeal with
// session keeps the period but takes "تسوية", while settlement with writeFile keeps the clock time
// but takes the ordinary "عادي".
INSTANTIATE_TEST_SUITE_P(Cases, FillSessionSource,
                         ::testing::Values(SessionSource{"investigation", nullptr, "11:00", "عادي"},
                                           SessionSource{"first", nullptr, "صباحي", "عادي"},
                                           SessionSource{"appeal", "session", "صباحي", "تسوية"},
                                           SessionSource{"settlement", "session", "11:00", "تسوية"},
                                           SessionSource{"settlement", "writeFile", "11:00", "عادي"}));

class CaseWizardPageTest : public SyncTest {
 protected:
  void SetUp() override {
    SyncTest::SetUp();
    setupDependencies(di::Registry::instance());
  }

  std::unique_ptr<CaseWizardPage> page(std::optional<Json> appealFrom = std::nullopt) {
    // The close callback captures the fixture and appends to closes_, so a page must not outlive
    // its test. The tests hold it in a local unique_ptr, which is destroyed before the fixture.
    // The fixed true is what the inputs later expose as showFees.
    return std::make_unique<CaseWizardPage>(std::move(appealFrom), true, [this](bool saved) { closes_ << saved; });
  }

  template <typename T>
  static T valueOf(QFuture<T> future) {
    // Waits for completion first, so result() returns at once instead of blocking the thread. If
    // the save failed, result() rethrows and the test fails.
    waitUntil([&] { return future.isFinished(); });
    return future.result();
  }
  // Turns a failed save into its message and a successful one into the marker "<saved>", so a test
  // can compare either outcome as text.
  static QString refusalOf(QFuture<dw::CaseWizardSaved> future) {
    waitUntil([&] { return future.isFinished(); });
    try {
      // Rethrows the exception stored in the future. Only WorkspaceActionException counts as a
      // refusal; another type escapes and fails the test.
      future.waitForFinished();
    } catch (const dw::WorkspaceActionException& e) {
      return e.message();
    }
    return QStringLiteral("<saved>");
  }

  // The saved flag of each close call, in order, so tests can check both how often the page closed
  // and what it reported.
  QList<bool> closes_;
};

// A named way to spoil the valid civil case, with the opening words of the refusal it must
// produce.
struct Refusal {
  const char* name;
  std::function<void(dw::CaseWizardData&)> change;
  const char* startsWith;
};

// WithParamInterface adds the parameter to an existing fixture; TestWithParam would bring in a
// second ::testing::Test base.
class CaseWizardChecks : public CaseWizardPageTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(CaseWizardChecks, TheFirstProblemIsTheAnswerAndNothingIsSent) {
  auto wizard = page();
  dw::CaseWizardData data = civilCase();
  GetParam().change(data);
  // Only the prefix is compared, so the rest of the message can vary.
  EXPECT_TRUE(refusalOf(wizard->inputs().onSubmit(data)).startsWith(QString::fromUtf8(GetParam().startsWith)));
  // No request of any kind may reach the server, which shows that the checks finish before the
  // save starts.
  EXPECT_TRUE(server_.requests().empty());
  EXPECT_FALSE(wizard->saved());
}

// The settlement rows replace the whole case and then remove one field, so each reaches its own
// check. In halfASession a title alone counts as a started session and is refused for its missing
// parts. The last argument names each test after its row.
INSTANTIATE_TEST_SUITE_P(
    Cases, CaseWizardChecks,
    ::testing::Values(
        Refusal{"noType", [](auto& d) { d.caseType.clear(); d.degree.clear(); }, "اختر نوع القضية أولاً."},
        Refusal{"degreeOfAnotherType", [](auto& d) { d.degree = QStringLiteral("investigation"); }, "درجة «"},
        Refusal{"noSubject", [](auto& d) { d.fields.remove(QStringLiteral("subject")); }, "الحقول التالية مطلوبة"},
        Refusal{"noSettlementAction", [](auto& d) { d = settlementCase(nullptr); }, "اختر الإجراء في التسوية."},
        Refusal{"fileWithoutAddress",
                [](auto& d) {
                  d = settlementCase("writeFile");
                  d.fields.remove(QStringLiteral("secondAddress"));
                },
                "أكمل بيانات ملف التسوية:"},
        Refusal{"settlementSessionWithoutTime",
                [](auto& d) {
                  d = settlementCase("session");
                  d.fields.remove(QStringLiteral("sessionTime"));
                },
                "أكمل بيانات جلسة التسوية:"},
        Refusal{"halfASession", [](auto& d) { d.fields.insert(QStringLiteral("sessionTitle"), QStringLiteral("أولى")); },
                "بدأت إضافة جلسة"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CaseWizardPageTest, ASavedCaseAnswersWithItsMessageAndTheBackActionReloads) {
  server_.onJson("POST", "/api/cases", 200, parse(R"({"success": true, "data": {"id": 55}})"));
  auto wizard = page();
  // Pressed before anything is saved, so the close reports false.
  QTest::mouseClick(wizard->findChild<QPushButton*>(QStringLiteral("cases-back")), Qt::LeftButton);
  EXPECT_EQ(closes_, QList<bool>{false});

  // A second press while the first save runs gets the same answer and sends nothing more.
  QFuture<dw::CaseWizardSaved> first = wizard->inputs().onSubmit(civilCase());
  QFuture<dw::CaseWizardSaved> second = wizard->inputs().onSubmit(civilCase());
  const dw::CaseWizardSaved saved = valueOf(first);
  EXPECT_EQ(saved.message, QStringLiteral("تم حفظ القضية بنجاح"));
  EXPECT_EQ(saved.settlementFilePath, std::nullopt);
  // The second future carries an equal result, and the request count below proves that both came
  // from one POST.
  EXPECT_EQ(valueOf(second), saved);
  EXPECT_EQ(server_.requestsTo(QStringLiteral("/api/cases")).size(), 1u);
  EXPECT_TRUE(wizard->saved());

  QTest::mouseClick(wizard->findChild<QPushButton*>(QStringLiteral("cases-back")), Qt::LeftButton);
  wizard->inputs().onClose();
  // The first false is from the press before saving; the back button and onClose each add a true
  // afterwards. The extra parentheses keep the commas in the braces from splitting the macro's
  // arguments.
  EXPECT_EQ(closes_, (QList<bool>{false, true, true}));
}

TEST_F(CaseWizardPageTest, OfflineTheCaseIsKeptAndSaidSo) {
  setOnline(false);
  auto wizard = page();
  EXPECT_EQ(valueOf(wizard->inputs().onSubmit(civilCase())).message,
            QStringLiteral("تم حفظ القضية محلياً وسترفع تلقائياً عند عودة الاتصال"));
  // The case waits in the outbox as one unsynced entry, yet the page already counts as saved, so
  // closing it would report true.
  EXPECT_EQ(OutboxService::unsynced(QStringLiteral("case")).size(), 1u);
  EXPECT_TRUE(wizard->saved());
}

TEST_F(CaseWizardPageTest, ARefusedCreateIsTheWizardsErrorAndCanBeSentAgain) {
  // Two answers for the same route, used in order: the first submit meets the 422, the second the
  // 200.
  server_.onJson("POST", "/api/cases", 422, parse(R"({"message": "المحكمة غير معروفة"})"));
  server_.onJson("POST", "/api/cases", 200, parse(R"({"success": true, "data": {"id": 56}})"));
  auto wizard = page();
  EXPECT_NE(refusalOf(wizard->inputs().onSubmit(civilCase())), QStringLiteral("<saved>"));
  EXPECT_FALSE(wizard->saved());
  // The same page must accept a new submit after a refusal; the failed future must not be handed
  // out again as a double press's would be.
  EXPECT_EQ(valueOf(wizard->inputs().onSubmit(civilCase())).message, QStringLiteral("تم حفظ القضية بنجاح"));
}

TEST_F(CaseWizardPageTest, APageClosedWhileSavingStillGetsItsAnswer) {
  server_.on("POST", "/api/cases", CannedAnswer::json(200, parse(R"({"success": true, "data": {"id": 57}})"), 200));
  auto wizard = page();
  QFuture<dw::CaseWizardSaved> saving = wizard->inputs().onSubmit(civilCase());
  // Destroys the page while the save is still pending. The future must complete without it, and
  // the close callback must not run.
  wizard.reset();
  EXPECT_EQ(valueOf(saving).message, QStringLiteral("تم حفظ القضية بنجاح"));
  EXPECT_TRUE(closes_.isEmpty());
}

TEST_F(CaseWizardPageTest, TheInputsCarryTheAppealAndLoadTheParties) {
  server_.onJson("GET", "/api/opponents", 200, parse(R"({"data": [{"id": 3, "name": "كريم"}]})"));
  const Json source = parse(R"({"id": "40", "_clients": [{"id": 7}]})");
  auto wizard = page(source);
  EXPECT_EQ(wizard->inputs().appealFrom, source);
  EXPECT_TRUE(wizard->inputs().showFees);
  // Checks only that both handlers are set; neither is called.
  EXPECT_TRUE(wizard->inputs().pickFiles && wizard->inputs().openFile);
  const QList<Json> opponents = valueOf(wizard->inputs().loadRows(QStringLiteral("opponents")));
  ASSERT_EQ(opponents.size(), 1);
  EXPECT_EQ(opponents[0]["name"], "كريم");
  // Asking for opponents must not fetch the other list as well.
  EXPECT_TRUE(server_.requestsTo(QStringLiteral("/api/add/clint_to_case/list")).empty());
}

TEST(CaseCreationSlot, IsTakenOnce) {
  dw::case_creation::setPendingClient(Json{{"id", "7"}, {"name", "سارة"}, {"type", "فرد"}});
  // The fallback turns an empty slot into a failed comparison instead of an exception from the
  // optional.
  EXPECT_EQ(dw::case_creation::takePendingClient().value_or(Json())["id"], "7");
  // The first take empties the slot, so a second one finds nothing and no client is left behind
  // for a later case.
  EXPECT_FALSE(dw::case_creation::takePendingClient());
}

}  // namespace
}  // namespace corvel::testing
