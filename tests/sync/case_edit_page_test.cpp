// The case edit page against the test server and the real outbox: the loaded case in the form,
// the type and degree drop-downs, the party rows and their add list, and the save online, offline
// and refused.

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>

#include "corvel/app/di/injection.h"
#include "corvel/core/database/models/case_collection.h"
#include "corvel/core/di/service_registry.h"
#include "corvel/core/services/auth_storage_service.h"
#include "corvel/features/cases/presentation/cubit/add_case_cubit.h"
#include "corvel/features/cases/presentation/pages/case_edit_page.h"
#include "desktop_workspace/src/entry_form/entry_field_decoration.h"
#include "tests/sync/sync_fixture.h"
#include "tests/support/json_test_helpers.h"

namespace corvel::testing {
namespace {

// A civil case at the first degree with two clients (a person and a company sharing id 7) and the
// public prosecution as its opponent; `overrides` replaces keys of the case.
Json detailsAnswer(const Json& overrides = Json::object()) {
  // The defaults are chosen to exercise the load: the title is empty so the subject must stand in,
  // the degree has spaces around it, the case number 311 sits under "date" and the court number 5
  // under "champer". A parent_degree_id of 0 stands for a case that no earlier degree opened.
  Json caseJson = parse(R"({"id": 40, "title": "", "subject": "ريع أرض", "court_type": "مدني",
      "court_degree_type": " first ", "degree_date": "2025-03-09", "year": "2024", "date": "311",
      "court": "محكمة الجيزة", "champer": "5", "details": "تفاصيل", "lawyer": "مدني", "parent_degree_id": 0})");
  // Overrides replace whole top-level keys of the case and can add new ones. A null override
  // therefore leaves the key present with a null value, which is how a test sends {"court_id":
  // null}.
  for (auto it = overrides.begin(); it != overrides.end(); ++it) caseJson[it.key()] = it.value();
  Json data = Json::object();
  data["case"] = caseJson;
  // Both clients carry id 7 but differ in type and fees, so code that matches clients by id alone
  // would mix up their roles, their fees or the add list.
  data["clients"] = parse(R"([{"id": 7, "name": "سارة", "type": "فرد", "role": "مدعية", "fees": "900"},
                                {"id": 7, "name": "شركة النيل", "type": "شركة", "role": "مدعية", "fees": "100"}])");
  data["opponents"] = parse(R"([{"id": 3, "name": "النيابة العامة", "role": "خصم"}])");
  return Json{{"data", data}};
}

// Runs the page against the server of SyncTest and the app's own registry. The tests read the
// outcome from three places: the page's state, the requests the server received and the values
// given to the close callback.
class CaseEditPageTest : public SyncTest {
 protected:
  void SetUp() override {
    SyncTest::SetUp();
    setupDependencies(di::Registry::instance());
  }

  // Returns a page whose load has ended, so a test can read the form at once. The answer is
  // registered before the page exists because the load asks for it. The callback captures the
  // fixture, so the page must die before the fixture does, as the local unique_ptr in each test
  // ensures.
  std::unique_ptr<CaseEditPage> openPage(const Json& answer = detailsAnswer(), bool showFees = false) {
    server_.onJson("GET", "/api/cases/details", 200, answer);
    auto page = std::make_unique<CaseEditPage>(QStringLiteral("40"), showFees, [this](bool saved) { closes_ << saved; });
    page->resize(1200, 900);
    page->show();
    waitUntil([&] { return !page->loading(); });
    // Qt shows widgets that a layout adds to a visible parent through a queued call. Without this
    // round of events the rows built by the load could still report isVisible() as false, and
    // labels() would miss them.
    QCoreApplication::processEvents();
    return page;
  }

  static QPushButton* button(QWidget* page, const QString& name) {
    auto* found = page->findChild<QPushButton*>(name);
    // The ASSERT macros need a function returning void, so a missing button is reported with
    // EXPECT and the null pointer is still returned.
    EXPECT_NE(found, nullptr) << name.toStdString();
    return found;
  }
  // Presses save and lets a started submission end.
  void save(CaseEditPage& page) {
    QTest::mouseClick(button(&page, QStringLiteral("entry-form-save")), Qt::LeftButton);
    // Ends in three situations: a check stopped the save so it never started, a refusal ended it,
    // or the page reported its close. The second condition is needed because a successful save is
    // recognised by the callback, whatever saving() says by then.
    waitUntil([&] { return !page.saving() || !closes_.isEmpty(); });
    settle();
  }
  // The visible labels of the page, to tell which fields are drawn.
  static QStringList labels(QWidget* page) {
    QStringList texts;
    // isVisible() also depends on the ancestors, so this gives an empty list for a page that was
    // not shown.
    for (QLabel* label : page->findChildren<QLabel*>())
      if (label->isVisible()) texts << label->text();
    return texts;
  }

  // Holds one entry for each call of the close callback: true after a save, false when the page
  // was left without one. Comparing it with a one-element list also proves that the callback came
  // exactly once.
  QList<bool> closes_;
};

TEST_F(CaseEditPageTest, TheLoadedCaseFillsTheFormAndASaveSendsItBack) {
  // The null court_id is the case where the server knows the court by name but has no id for it;
  // the body checked below must then carry "0".
  auto page = openPage(detailsAnswer(parse(R"({"court_id": null})")));
  AddCaseCubit* holder = page->holder();
  EXPECT_EQ(holder->titleController()->text(), QStringLiteral("ريع أرض"));  // no title: the subject
  // The server sent " first " with spaces, so this also checks that the degree is trimmed before
  // it is recognised.
  EXPECT_EQ(holder->caseLevel, QStringLiteral("first"));
  EXPECT_EQ(holder->caseNumberController()->text(), QStringLiteral("311"));
  EXPECT_EQ(page->courtName()->text(), QStringLiteral("محكمة الجيزة"));
  EXPECT_EQ(page->courtNumber()->text(), QStringLiteral("5"));
  // The loaded case has text under "details", yet the notes field must start empty.
  EXPECT_EQ(holder->notesController()->text(), QString());
  // ASSERT rather than EXPECT, because the next line indexes the second row.
  ASSERT_EQ(page->clientRows().size(), 2u);
  EXPECT_EQ(page->clientRows()[1].fees->text(), QStringLiteral("100"));
  // Not the owner: no fee fields, yet the loaded fees go back unchanged.
  EXPECT_FALSE(labels(page.get()).contains(QStringLiteral("الأتعاب")));
  // The role label proves that the party rows are drawn, so the missing fee label above is a
  // matter of the owner flag and not of missing rows.
  EXPECT_TRUE(labels(page.get()).contains(QStringLiteral("الصفة")));

  holder->titleController()->setText(QStringLiteral("  ريع جديد "));
  // The spaces around the typed role must come off: the body is expected to hold the bare text.
  page->clientRows()[0].role->setText(QStringLiteral(" مدعية أصلية "));
  // This typed role is expected to lose. The opponent is the public prosecution, whose role in the
  // sent body is fixed whatever the field says.
  page->opponentRows()[0].role->setText(QStringLiteral("مدعى عليه"));
  server_.onJson("POST", "/api/cases/edit", 200, parse(R"({"success": true})"));
  save(*page);

  const auto sent = server_.requestsTo(QStringLiteral("/api/cases/edit"));
  // Guards sent[0] and also checks that one press makes one request.
  ASSERT_EQ(sent.size(), 1u);
  const Json body = sent[0].json();
  EXPECT_EQ(body["id"], "40");
  EXPECT_EQ(body["case_level"], "first");
  EXPECT_EQ(body["court_degrees"]["first"]["court_id"], "0");  // the server had none
  EXPECT_EQ(body["court_degrees"]["first"]["court_name"], "محكمة الجيزة");
  EXPECT_EQ(body["clients"][0]["role"], "مدعية أصلية");
  // The fees 900 and 100 return to the person and the company in their own rows, although both
  // have id 7 and no fee field was drawn for either.
  EXPECT_EQ(body["clients"][0]["fees"], "900");
  EXPECT_EQ(body["clients"][1]["fees"], "100");
  EXPECT_EQ(body["opponents"][0]["role"], "سلطة اتهام");  // the public prosecution accuses
  EXPECT_FALSE(body.contains("session"));
  EXPECT_EQ(closes_, QList<bool>{true});
}

TEST_F(CaseEditPageTest, AnOwnerSeesFeeFields) {
  // Shows the fee label that the previous test found missing; the flag is what turns it on.
  auto page = openPage(detailsAnswer(), true);
  EXPECT_TRUE(labels(page.get()).contains(QStringLiteral("الأتعاب")));
}

// One row of the table below. The overrides are JSON text merged into the case by detailsAnswer,
// types and degrees are compared as whole lists in order, and hint is the text that must be
// visible on the page.
struct DropDownCase {
  const char* name;
  const char* overrides;
  QStringList types;
  QStringList degrees;
  bool degreeEnabled;
  const char* hint;
};

// Joins the page fixture with the table parameter, so SetUp runs anew for each row and no
// registered answer or open page is carried over.
class CaseEditDropDowns : public CaseEditPageTest, public ::testing::WithParamInterface<DropDownCase> {};

TEST_P(CaseEditDropDowns, OfferTheTypeAndDegreeChoices) {
  const DropDownCase& c = GetParam();
  auto page = openPage(detailsAnswer(parse(c.overrides)));
  EXPECT_EQ(page->typeOptions(), c.types);
  EXPECT_EQ(page->degreeOptions(), c.degrees);
  // The object name belongs to a wrapper around the drop-down, so the combo box itself has to be
  // looked up inside it.
  auto* degree = page->findChild<QWidget*>(QStringLiteral("case-edit-degree"));
  ASSERT_NE(degree, nullptr);
  EXPECT_EQ(degree->findChild<QComboBox*>()->isEnabled(), c.degreeEnabled);
  EXPECT_TRUE(labels(page.get()).contains(QString::fromUtf8(c.hint)));
  // The type can always be changed.
  EXPECT_TRUE(page->findChild<QWidget*>(QStringLiteral("case-edit-type"))->findChild<QComboBox*>()->isEnabled());
}

const QStringList kTypes{QStringLiteral("مدني"), QStringLiteral("أسرة"), QStringLiteral("جنايات")};
// The labels are taken from CourtDegree instead of being typed here, so a change of their wording
// does not break the table.
const QString kFirst = CourtDegree(CourtDegree::first).label();
const QString kAppeal = CourtDegree(CourtDegree::appeal).label();
const QString kCassation = CourtDegree(CourtDegree::cassation).label();
const QString kSettlement = CourtDegree(CourtDegree::settlement).label();

// The first two rows show how a value outside the usual choices is added for the case that already
// has it: a commercial case gets a fourth type, a case at settlement gets a fourth degree. In the
// third, parent_degree_id 12 marks a degree opened from an earlier one, so the list keeps its
// three choices but is locked and another hint explains why.
INSTANTIATE_TEST_SUITE_P(
    Cases, CaseEditDropDowns,
    ::testing::Values(
        DropDownCase{"commercial", R"({"lawyer": "تجاري"})", kTypes + QStringList{QStringLiteral("تجاري")},
                     {kFirst, kAppeal, kCassation}, true, "الدرجة متاحة حسب نوع القضية."},
        DropDownCase{"civilAtSettlement", R"({"court_degree_type": "تسوية"})", kTypes,
                     {kFirst, kAppeal, kCassation, kSettlement}, true, "الدرجة متاحة حسب نوع القضية."},
        DropDownCase{"chained", R"({"parent_degree_id": 12, "court_degree_type": "استئناف"})", kTypes,
                     {kFirst, kAppeal, kCassation}, false, "الدرجة بتحددها سلسلة الدرجات (مفتوحة من درجة قبلها)."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CaseEditPageTest, ChecksStopTheSaveUntilMended) {
  // Settlement is offered for this case because it is already there, but saving a case of this
  // type with it must fail. The drop-down list and the check on saving are thus separate rules.
  auto page = openPage(detailsAnswer(parse(R"({"court_degree_type": "تسوية"})")));
  save(*page);
  // The next line dereferences the optional, so the test has to stop here when no error was set.
  ASSERT_TRUE(page->error());
  EXPECT_TRUE(page->error()->contains(QStringLiteral("غير متاحة لهذا النوع")));
  // Mends the first complaint, so that the next save gets past the degree check and reaches the
  // one on the parties.
  page->chooseDegree(kAppeal);
  EXPECT_EQ(page->holder()->caseLevel, QStringLiteral("appeal"));

  // Without clients nothing is sent; without opponents it is.
  page->removeRow(false, 0);
  // The first argument picks the list, true for clients and false for opponents. Removing row 1
  // before row 0 keeps both indexes valid, since a removal moves the later rows up.
  page->removeRow(true, 1);
  page->removeRow(true, 0);
  save(*page);
  // The message is about clients although the opponents are gone too, which shows that an empty
  // opponent list is not what stops the save.
  EXPECT_EQ(page->error(), QStringLiteral("أضف موكلاً واحداً على الأقل"));
  EXPECT_TRUE(server_.requestsTo(QStringLiteral("/api/cases/edit")).empty());
  EXPECT_TRUE(closes_.isEmpty());
}

TEST_F(CaseEditPageTest, AnEmptySubjectIsRefusedByTheForm) {
  auto page = openPage();
  page->holder()->titleController()->setText(QString());
  save(*page);
  EXPECT_FALSE(page->error());  // the field itself says so
  // The refusal comes before any request, and the page stays open for the user to fill the field.
  EXPECT_TRUE(server_.requestsTo(QStringLiteral("/api/cases/edit")).empty());
  EXPECT_TRUE(closes_.isEmpty());
}

TEST_F(CaseEditPageTest, ARefusedSaveShowsItsMessageAndUnlocksTheForm) {
  auto page = openPage();
  // The refusal arrives with HTTP status 200, so the page has to read "success" in the body and
  // cannot go by the status alone.
  server_.onJson("POST", "/api/cases/edit", 200, parse(R"({"success": false, "message": "غير مسموح"})"));
  save(*page);
  EXPECT_EQ(page->error(), QStringLiteral("غير مسموح"));
  EXPECT_FALSE(page->saving());
  // Both the save button and the add buttons must come back, otherwise the user could read the
  // message but not correct the form.
  EXPECT_TRUE(button(page.get(), QStringLiteral("entry-form-save"))->isEnabled());
  EXPECT_TRUE(button(page.get(), QStringLiteral("case-edit-add-client"))->isEnabled());
  EXPECT_TRUE(closes_.isEmpty());
}

TEST_F(CaseEditPageTest, ASecondPressWhileSavingSendsNothingMoreAndEveryFieldWaits) {
  auto page = openPage();
  // The 300 ms delay keeps the first request under way while the fields are checked and submit()
  // is called again.
  server_.on("POST", "/api/cases/edit", CannedAnswer::json(200, parse(R"({"success": true})"), 300));
  page->submit();
  // No events have run since submit(), so the saving state must be set before it returns. That is
  // what lets a second call see it.
  ASSERT_TRUE(page->saving());
  QCoreApplication::processEvents();
  // Hidden line edits are passed over; the check concerns the fields a user could still type into.
  for (QLineEdit* edit : page->findChildren<QLineEdit*>())
    if (edit->isVisible()) EXPECT_FALSE(edit->isEnabled());
  EXPECT_FALSE(button(page.get(), QStringLiteral("case-edit-add-opponent"))->isEnabled());
  page->submit();
  waitUntil([&] { return !closes_.isEmpty(); });
  settle();
  // Counted after the page has closed and the work has settled, so a second request that was
  // merely late would be seen as well.
  EXPECT_EQ(server_.requestsTo(QStringLiteral("/api/cases/edit")).size(), 1u);
  EXPECT_EQ(closes_, QList<bool>{true});
}

TEST_F(CaseEditPageTest, OfflineTheEditIsQueuedAndReportedSaved) {
  auto page = openPage();
  // The connection goes only after the page has loaded, because the form is filled from the
  // server's answer.
  setOnline(false);
  save(*page);
  EXPECT_TRUE(server_.requestsTo(QStringLiteral("/api/cases/edit")).empty());
  // One outbox entry replaces the request. The page still reports true, so to its opener a queued
  // edit looks the same as a sent one.
  ASSERT_EQ(OutboxService::unsynced(QStringLiteral("case")).size(), 1u);
  EXPECT_EQ(closes_, QList<bool>{true});
}

TEST_F(CaseEditPageTest, ALoadFailureLeavesNothingToEdit) {
  server_.onJson("GET", "/api/cases/details", 404, parse(R"({"message": "غير موجودة"})"));
  // Built by hand because openPage() would register a successful answer for the same path.
  auto page = std::make_unique<CaseEditPage>(QStringLiteral("40"), false, [this](bool saved) { closes_ << saved; });
  page->show();
  waitUntil([&] { return !page->loading(); });
  ASSERT_TRUE(page->error());
  EXPECT_FALSE(page->error()->isEmpty());
  // The party section is not built at all after a failed load, so no empty form can be mistaken
  // for the case.
  EXPECT_EQ(page->findChild<QWidget*>(QStringLiteral("case-edit-clients")), nullptr);
  // submit() must do nothing here: with no case loaded, a save would send an empty form over the
  // stored record.
  page->submit();
  EXPECT_FALSE(page->saving());
  QTest::mouseClick(button(page.get(), QStringLiteral("entry-form-back")), Qt::LeftButton);
  EXPECT_EQ(closes_, QList<bool>{false});
}

TEST_F(CaseEditPageTest, APageClosedWhileLoadingChangesNothing) {
  // The answer is delayed by 300 ms, and the page is destroyed once the server has received the
  // request, so the answer arrives with nobody waiting for it.
  server_.on("GET", "/api/cases/details", CannedAnswer::json(200, detailsAnswer(), 300));
  auto page = std::make_unique<CaseEditPage>(QStringLiteral("40"), false, [this](bool saved) { closes_ << saved; });
  page->show();
  waitUntil([&] { return !server_.requestsTo(QStringLiteral("/api/cases/details")).empty(); });
  page.reset();
  // 400 ms outlasts the 300 ms delay, so the late answer falls inside the test.
  QTest::qWait(400);
  EXPECT_TRUE(closes_.isEmpty());
}

// Leaving the page while its save waits for the server frees the page and its holder: the save
// still ends its server write and its local store, and publishes nothing into what is gone.
TEST_F(CaseEditPageTest, APageLeftWhileItsSaveWaitsFinishesTheSaveAndPublishesNothing) {
  CaseCollection stored;
  // The row has the id the page edits and a title other than the one typed below, so the query at
  // the end matches only after the save has updated it.
  stored.serverId = QStringLiteral("40");
  stored.caseTitle = QStringLiteral("ريع أرض");
  sql::insert(DbManager::ensureUserDb(), QStringLiteral("cases"), stored.toMap());
  auto page = openPage();
  page->holder()->titleController()->setText(QStringLiteral("ريع محفوظ"));
  server_.onJson("POST", "/api/cases/edit", 200, parse(R"({"success": true})"));
  // Holding answers begins after the load has ended, so the save is what gets held. Waiting for
  // the held count, instead of using a delay, fixes the moment at which the page is destroyed.
  server_.holdAnswers(true);
  page->submit();
  waitUntil([&] { return server_.heldCount() == 1; });
  page.reset();
  // Holding is switched off before the release, so that any request following the save is answered
  // normally.
  server_.holdAnswers(false);
  server_.releaseHeld();
  // The typed title reaching the local table shows that the save went on to its last step without
  // the page or its holder.
  waitUntil([] {
    return !sql::select(DbManager::ensureUserDb(),
                        QStringLiteral("SELECT 1 FROM cases WHERE server_id = '40' AND case_title = 'ريع محفوظ'"))
                .empty();
  });
  settle();
  EXPECT_TRUE(closes_.isEmpty());
}

TEST_F(CaseEditPageTest, TheAddListOffersOnlyPartiesNotOnTheCase) {
  // The list has three people or companies, of which the first two are already on the case. A
  // filter by id alone or by type alone would not give the expected single entry.
  server_.onJson("GET", "/api/add/clint_to_case/list", 200,
                 parse(R"({"data": {"clients": [{"id": 7, "name": "سارة", "type": "فرد"},
                                               {"id": 7, "name": "شركة النيل", "type": "شركة"},
                                               {"id": 8, "name": "منى", "type": "فرد"}]}})"));
  server_.onJson("GET", "/api/opponents", 200, parse(R"({"data": [{"id": 3, "name": "النيابة العامة"}]})"));
  auto page = openPage();

  QTest::mouseClick(button(page.get(), QStringLiteral("case-edit-add-client")), Qt::LeftButton);
  QListView* list = nullptr;
  // The dialog fills after an answer from the server, so the list is looked up again in each round
  // until it exists and is visible.
  waitUntil([&] {
    list = page->findChild<QListView*>(QStringLiteral("case-edit-party-list"));
    return list && list->isVisible();
  });
  ASSERT_NE(list, nullptr);
  QStringList shown;
  for (int row = 0; row < list->model()->rowCount(); ++row) shown << list->model()->index(row, 0).data().toString();
  // Person 7 and company 7 are both on the case already.
  EXPECT_EQ(shown, QStringList{QStringLiteral("منى — فرد")});
  // A second press while the list is open opens nothing more.
  QTest::mouseClick(button(page.get(), QStringLiteral("case-edit-add-client")), Qt::LeftButton);
  QCoreApplication::processEvents();
  EXPECT_EQ(page->findChildren<QDialog*>(QStringLiteral("case-edit-party-dialog")).size(), 1);

  // Item views take their mouse events on the viewport, and the click must hit the rectangle of
  // the row to choose it.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 0)).center());
  waitUntil([&] { return page->clientRows().size() == 3; });
  EXPECT_EQ(page->clientRows()[2].party["name"], "منى");
  // The picked party brings its name but no role; the user has to enter that.
  EXPECT_EQ(page->clientRows()[2].role->text(), QString());

  // Every opponent is on the case already.
  QTest::mouseClick(button(page.get(), QStringLiteral("case-edit-add-opponent")), Qt::LeftButton);
  QLabel* none = nullptr;
  waitUntil([&] {
    none = page->findChild<QLabel*>(QStringLiteral("case-edit-party-none"));
    return none && none->isVisible();
  });
  EXPECT_EQ(none->text(), QStringLiteral("لا يوجد من يمكن إضافته."));
  // The label's parent is the dialog itself, so it can be closed from here as if the user had
  // cancelled.
  qobject_cast<QDialog*>(none->parentWidget())->reject();
  // Gives the cancelled dialog time to return to the page, so a row added by mistake would be
  // counted.
  QTest::qWait(50);
  EXPECT_EQ(page->opponentRows().size(), 1u);
}

// The key joins type and id for clients, so 7 as a number and "7" as text give the same form,
// while person 7 and company 7 stay apart. A missing type leaves the part before the colon empty,
// and with false, as for opponents, the type is ignored and the id stands alone.
TEST(CaseEditPartyKey, TellsAPersonFromACompanyWithTheSameId) {
  EXPECT_EQ(editPartyKey(parse(R"({"id": 7, "type": "فرد"})"), true), QStringLiteral("فرد:7"));
  EXPECT_EQ(editPartyKey(parse(R"({"id": "7", "type": "شركة"})"), true), QStringLiteral("شركة:7"));
  EXPECT_EQ(editPartyKey(parse(R"({"id": 7})"), true), QStringLiteral(":7"));
  EXPECT_EQ(editPartyKey(parse(R"({"id": 3, "type": "x"})"), false), QStringLiteral("3"));
}

}  // namespace
}  // namespace corvel::testing
