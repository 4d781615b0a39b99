// The clients screen against a real server on 127.0.0.1, the real account file and outbox, and a
// fed connection: the rows, the details, the swaps between the board and the client forms, and
// the action bundle.

#include <QApplication>
#include <algorithm>
#include <QDialog>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "corvel/app/feature_pages.h"
#include "corvel/app/di/injection.h"
#include "corvel/shared/activity/activity_usecases.h"
#include "corvel/shared/activity/entity_activity_tab_builder.h"
#include "corvel/core/di/service_registry.h"
#include "corvel/core/navigation/pending_client.h"
#include "corvel/core/navigation/workspace_navigation.h"
#include "corvel/features/clients/domain/entities/client_draft.h"
#include "corvel/features/clients/domain/usecases/clients_usecases.h"
#include "corvel/features/clients/presentation/pages/clients_page.h"
#include "corvel/features/clients/presentation/pages/company_client_form_page.h"
#include "corvel/features/clients/presentation/pages/individual_client_form_page.h"
#include "desktop_workspace/src/case_wizard/case_creation_contract.h"
#include "desktop_workspace/src/contracts/workspace_action_exception.h"
#include "desktop_workspace/src/employees_page/account_credentials_card.h"
#include "desktop_workspace/src/entry_form/entry_field_decoration.h"
#include "desktop_workspace/src/office_pages/office_records_design.h"
#include "desktop_workspace/src/workspace/transient_note.h"
#include "tests/support/json_test_helpers.h"
#include "tests/support/widget_driving.h"
#include "tests/sync/sync_fixture.h"

namespace corvel::testing {
namespace {

namespace dw = desktop_workspace;

// Waits through waitUntil first because result() blocks the calling thread on an unfinished
// future. An exception held by the future is rethrown from result(), so a failed action fails the
// test that expected a value.
template <typename T>
T settled(QFuture<T> future) {
  waitUntil([&] { return future.isFinished(); });
  return future.result();
}

// The counterpart of settled() for actions that must fail: returns the message of the workspace
// exception. A future that ends normally is recorded as a test failure and gives an empty text;
// another exception type passes through to the test.
template <typename T>
QString refusal(QFuture<T> future) {
  waitUntil([&] { return future.isFinished(); });
  try {
    // waitForFinished() rethrows the stored exception without needing a result value.
    future.waitForFinished();
  } catch (const dw::WorkspaceActionException& e) {
    return e.message();
  }
  ADD_FAILURE() << "no workspace failure";
  return {};
}

// Lists the keys in iteration order, so comparing the vectors checks the order of the columns and
// not just their presence.
std::vector<std::string> rowKeys(const Json& row) {
  std::vector<std::string> keys;
  for (auto it = row.begin(); it != row.end(); ++it) keys.push_back(it.key());
  return keys;
}

// The texts of the transient notes now on screen.
QStringList shownNotes() {
  QStringList texts;
  // Searches below every top-level widget, so a note is found whichever window it was attached to.
  for (QWidget* top : QApplication::topLevelWidgets()) {
    for (QLabel* note : top->findChildren<QLabel*>(QString::fromLatin1(dw::transientNoteObjectName))) {
      // A note that is hidden but not yet deleted is still a child of its window, so visibility
      // decides.
      if (note->isVisible()) texts << note->text();
    }
  }
  return texts;
}

// The input of the live field whose caption starts with the label.
template <typename T = QLineEdit>
T* fieldOf(QWidget* root, const QString& label) {
  // A form dropped with deleteLater() stays in the widget tree until its event is handled. Running
  // those deletions first keeps an old form's field from being returned.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  for (dw::DecoratedField* field : root->findChildren<dw::DecoratedField*>()) {
    if (field->caption() && field->caption()->text().startsWith(label)) {
      // A field with the right caption but another input type is passed over and the search goes
      // on. When nothing fits the result is nullptr, which callers use without a check.
      if (auto* input = qobject_cast<T*>(field->input())) return input;
    }
  }
  return nullptr;
}

// The row builders feed the board, which reads these keys. A natural client's missing texts become
// JSON null, while a company's stay as text.
TEST(ClientRows, KeepTheirKeysInOrderAndBlankOnlyTheNaturalClientsTexts) {
  ClientModel person;
  person.id = QStringLiteral("17");
  person.name = QStringLiteral("أحمد");
  person.totalCases = 3;
  person.activeCases = 1;
  person.userId = QStringLiteral("55");
  const Json natural = individualRow(person);
  EXPECT_EQ(rowKeys(natural), (std::vector<std::string>{"id", "name", "phone", "nationalId", "totalCases", "activeCases",
                                                        "user_id", "record_type"}));
  EXPECT_TRUE(natural["phone"].is_null());
  EXPECT_TRUE(natural["nationalId"].is_null());
  EXPECT_EQ(natural["totalCases"], 3);
  EXPECT_EQ(natural["user_id"], "55");
  // The record key joins the type and the id, so a person and a company with the same id stay
  // distinct.
  EXPECT_EQ(ClientsPage::recordKey(natural), QStringLiteral("individual-17"));

  ClientCorporate company;
  company.id = 9;
  company.name = QStringLiteral("النور");
  // A null QString is the hard case: it still has to come out as "" and not as JSON null.
  company.phone = QString();
  company.commercialRegistrationNumber = QStringLiteral(" 12 ");
  const Json corporate = companyRow(company);
  EXPECT_EQ(rowKeys(corporate), (std::vector<std::string>{"id", "name", "phone", "commercial_registration_number",
                                                          "totalCases", "user_id", "record_type"}));
  // The model's number 9 becomes text, the same form as a natural client's id.
  EXPECT_EQ(corporate["id"], "9");
  EXPECT_EQ(corporate["phone"], "");  // a company's empty phone stays the empty text
  // The registration number is copied untouched, spaces included.
  EXPECT_EQ(corporate["commercial_registration_number"], " 12 ");
  EXPECT_EQ(ClientsPage::recordKey(corporate), QStringLiteral("company-9"));

  // A company made offline reads back with a negative id: its temporary id names it.
  company.id = -77;
  company.tempServerId = QStringLiteral("tmp_5_1");
  EXPECT_EQ(companyRow(company)["id"], "tmp_5_1");
  EXPECT_TRUE(ClientsPage::isTemporary(companyRow(company)));
}

// compose() lays the fetched details over the row from the list. The details win for ordinary
// fields such as the name, but id and record_type stay with the row, since the board finds the
// record by them.
TEST(ClientRows, ComposeKeepsTheRowsIdentityAndTheLatestWorkOfEachChain) {
  const Json row = parse(R"({"id": "17", "name": "قديم", "record_type": "individual"})");
  // An order named by another one's previous_id has been superseded. Here 7 replaces 5 and 9
  // replaces 7, so the chain 5, 7, 9 leaves 9. The text "7" has to match the number 7 for that.
  // Order 12 has no successor and stays, and "x", which is no object, is kept as it is.
  const Json details = parse(R"({"id": 99, "record_type": "company", "name": "جديد",
    "administrative_orders": [{"id": 5}, {"id": 7, "previous_id": 5}, {"id": 9, "previous_id": "7"}, {"id": 12}, "x"],
    "administrativeOrders": [{"id": 1}, {"id": 2, "previous_id": 1}]})");
  const Json composed = ClientsPage::compose(row, details);
  EXPECT_EQ(composed["id"], "17");
  EXPECT_EQ(composed["record_type"], "individual");
  EXPECT_EQ(composed["name"], "جديد");
  EXPECT_EQ(composed["_live_details"], true);
  EXPECT_EQ(composed["administrative_orders"], parse(R"([{"id": 9, "previous_id": "7"}, {"id": 12}, "x"])"));
  // Each spelling of the list is reduced by itself: order 1 here is superseded by order 2 of the
  // same list.
  EXPECT_EQ(composed["administrativeOrders"], parse(R"([{"id": 2, "previous_id": 1}])"));
}

class ClientsPageTest : public SyncTest {
 protected:
  // The base fixture is set up first, then the dependencies are registered in the global registry
  // that the pages use, and then the canned answers are put in place. Tests that build a page rely
  // on all three.
  void SetUp() override {
    SyncTest::SetUp();
    setupDependencies(di::Registry::instance());
    server_.handler = [this](const RecordedRequest& request) -> std::optional<CannedAnswer> {
      // The lookup key is the method, a space and the path, such as "GET /api/clients". The query
      // is not part of it, so the plain and the archived list get the same answer.
      const auto found = answers_.constFind(request.method + QLatin1Char(' ') + request.path);
      // Without a canned answer the handler declines by returning nullopt and leaves the reply to
      // the test server.
      if (found == answers_.constEnd()) return std::nullopt;
      return CannedAnswer::json(found->first, found->second);
    };
    // A page loads both lists when it opens its board, so empty ones are served by default and a
    // test replaces them when it needs rows.
    serveLists(Json::array(), Json::array());
  }
  void answer(const QString& method, const QString& path, int status, const Json& body) {
    // Inserting under an existing key replaces the earlier answer, and the handler reads the table
    // at each request, so a test can change an answer midway.
    answers_.insert(method + QLatin1Char(' ') + path, {status, body});
  }
  void serveLists(const Json& people, const Json& companies) {
    answer("GET", "/api/clients", 200, Json{{"data", people}});
    answer("GET", "/api/getCompanyList", 200, Json{{"data", companies}});
  }
  size_t requests(const char* path) const { return server_.requestsTo(QString::fromLatin1(path)).size(); }

  // Returns once starting() is over. The rows may still be on their way then, so tests that need
  // them wait for them separately. The size gives the wide layout, in which the first record opens
  // by itself.
  std::unique_ptr<ClientsPage> shownPage(std::optional<ClientForm> form = std::nullopt) {
    auto page = std::make_unique<ClientsPage>(form, std::nullopt);
    page->resize(1400, 900);
    page->show();
    waitUntil([&] { return !page->starting(); });
    return page;
  }
  static QList<Json> rowsOf(ClientsPage& page) { return *settled(page.boardConfig().rows); }
  // textForm evens out ids that are numbers and ids that are texts, so the tests compare plain
  // strings.
  static QStringList idsOf(ClientsPage& page) {
    QStringList ids;
    for (const Json& row : rowsOf(page)) ids << json::textForm(row["id"]);
    return ids;
  }
  // Viewing is always granted; the tests vary adding, editing and the delete mode, which is one of
  // kNone, kRequest and kDirect.
  static ResourcePermissions rights(bool add, bool edit, const QString& deleteMode) {
    ResourcePermissions r;
    r.canView = true;
    r.canAdd = add;
    r.canEdit = edit;
    r.deleteMode = deleteMode;
    return r;
  }

  // Maps "METHOD path" to the status and body to answer with.
  QHash<QString, std::pair<int, Json>> answers_;
};

TEST_F(ClientsPageTest, RowsComeNaturalFirstAndAnUnrelatedRebuildAsksNoDetailsAgain) {
  // Three people and two companies make the five rows awaited below: indexes 0 to 2 are people, 3
  // and 4 companies. The first two people have no phone at all, which must read as null.
  serveLists(parse(R"([{"id": 3, "name": "ج"}, {"id": 1, "name": "أ"}, {"id": 2, "name": "ب", "phone": ""}])"),
             parse(R"([{"id": 20, "company_name": "شركة ي"}, {"id": 21, "company_name": "شركة س"}])"));
  answer("GET", "/api/clients/info", 200, Json{{"data", Json{{"info", Json{{"name", "أ"}}}}}});
  auto page = shownPage();
  waitUntil([&] { return rowsOf(*page).size() == 5; });
  const QList<Json> rows = rowsOf(*page);
  EXPECT_EQ(rows[0]["record_type"], "individual");
  EXPECT_EQ(rows[2]["record_type"], "individual");
  EXPECT_EQ(rows[3]["record_type"], "company");
  EXPECT_TRUE(rows[1]["phone"].is_null());

  // The wide board opens the first record and asks for its details.
  waitUntil([&] { return requests("/api/clients/info") + requests("/api/company/info") >= 1; });
  // Gives requests already under way time to arrive before the baseline is taken. Otherwise a late
  // one would look as if the setters below had caused it.
  QTest::qWait(300);
  const size_t asked = requests("/api/clients/info") + requests("/api/company/info");
  const quint64 generation = page->rowsGeneration();
  // These setters change the rights and the tabs but not the records, so neither the rows'
  // generation nor the number of detail requests may move.
  page->setPermissions(rights(true, true, ResourcePermissions::kDirect));
  page->setCanArchive(true);
  page->setShowActivity(true);
  QTest::qWait(300);
  EXPECT_EQ(page->rowsGeneration(), generation);
  EXPECT_EQ(requests("/api/clients/info") + requests("/api/company/info"), asked);
}

// The server does not know a temporary id. The details are therefore the row itself, there is no
// saved copy, and no request goes out.
TEST_F(ClientsPageTest, ATemporaryClientsDetailsAskNothing) {
  auto page = shownPage();
  const Json row{{"id", "tmp_4_1"}, {"name", "س"}, {"record_type", "company"}};
  EXPECT_EQ(settled(page->details(row)), row);
  EXPECT_FALSE(settled(page->savedDetails(row)));
  EXPECT_EQ(requests("/api/company/info"), 0u);
  EXPECT_TRUE(page->extraTabs().size() == 2);
}

TEST_F(ClientsPageTest, LiveDetailsAreStoredAndAFailureReachesTheBoard) {
  auto page = shownPage();
  const Json row{{"id", "40"}, {"name", "قديم"}, {"record_type", "company"}};
  // The answer's id is 1 while the row's is 40, so the checks below show that the row's identity
  // survives the merge.
  answer("GET", "/api/company/info", 200, Json{{"data", Json{{"id", 1}, {"info", Json{{"name", "النور"}}}}}});
  const Json live = settled(page->details(row));
  EXPECT_EQ(live["id"], "40");
  EXPECT_EQ(live["record_type"], "company");
  EXPECT_EQ(live["_live_details"], true);
  // The saved copy is read back flattened: the name that came nested under info now stands at the
  // top level.
  const std::optional<Json> saved = settled(page->savedDetails(row));
  ASSERT_TRUE(saved);
  EXPECT_EQ((*saved)["name"], "النور");
  answer("GET", "/api/company/info", 500, Json{{"message", "down"}});
  // Asks for record 41, which this test has not stored, so the saved copy of 40 cannot stand in
  // for the failed request.
  EXPECT_FALSE(refusal(page->details(Json{{"id", "41"}, {"record_type", "company"}})).isEmpty());
}

// Follows an edit from a row without details, through one detail request, to the filled form, the
// save and the return to the board.
TEST_F(ClientsPageTest, EditWaitsForTheDetailsOfABareRow) {
  auto page = shownPage();
  page->setPermissions(rights(true, true, ResourcePermissions::kDirect));
  answer("GET", "/api/clients/info", 200,
         parse(R"({"data": {"info": {"name": "سعيد", "gender": "غير محدد",
           "phones": [{"phone": "0100", "type": "واتساب"}], "birth_date": "1970-01-01T00:00:00Z"}}})"));
  // The row has no gender, phones or birth date. Opening the form straight from it would show
  // blanks, and saving would send those blanks to the server.
  const Json bare{{"id", "7"}, {"name", "سعيد"}, {"record_type", "individual"}};
  page->openEdit(bare);
  page->openEdit(bare);  // a second press while loading does nothing
  EXPECT_TRUE(page->loadingEdit());
  waitUntil([&] { return page->mode() == ClientsPage::Mode::individual; });
  // The lists are empty, so the board opens no record of its own and the count comes from the edit
  // alone: two presses, one request.
  EXPECT_EQ(requests("/api/clients/info"), 1u);
  // The form's object name ends in the client's id; a form for a new client ends in null instead.
  auto* form = page->findChild<IndividualClientFormPage*>(QStringLiteral("client-form-7"));
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(fieldOf(form, QStringLiteral("اسم الموكل"))->text(), QStringLiteral("سعيد"));
  // The answer's date of 1970-01-01 is treated as no date: the field is blank, and the save below
  // sends an empty birth_date.
  EXPECT_EQ(fieldOf(form, QStringLiteral("تاريخ الميلاد"))->text(), QString());
  EXPECT_EQ(form->gender(), QStringLiteral("غير محدد"));

  // Saving sends the unknown gender and the WhatsApp type back unchanged.
  answer("POST", "/api/clients/update/7", 200, Json{{"status", true}});
  QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("entry-form-save")), Qt::LeftButton);
  waitUntil([&] { return requests("/api/clients/update/7") == 1; });
  const QByteArray body = server_.requestsTo(QStringLiteral("/api/clients/update/7")).front().body;
  // Neither value may be replaced by a default on the way through the form, or an unrelated edit
  // would change the client's data.
  EXPECT_EQ(QString::fromUtf8(formField(body, "gender")), QStringLiteral("غير محدد"));
  EXPECT_TRUE(QString::fromUtf8(formField(body, "phones")).contains(QStringLiteral("واتساب"))) << body.toStdString();
  EXPECT_EQ(formField(body, "birth_date"), "");
  waitUntil([&] { return page->mode() == ClientsPage::Mode::board; });
  EXPECT_TRUE(shownNotes().contains(QStringLiteral("تم تحديث بيانات الموكل بنجاح")));
}

TEST_F(ClientsPageTest, EditRefusesWhatItCannotFill) {
  auto page = shownPage();
  // The refusal of a temporary client is immediate, so the mode and the note are checked without
  // waiting.
  page->openEdit(Json{{"id", "tmp_3_3"}, {"record_type", "individual"}});
  EXPECT_EQ(page->mode(), ClientsPage::Mode::board);
  EXPECT_TRUE(shownNotes().contains(QString::fromUtf16(kClientNotUploaded)));

  // Offline without a stored copy: the red message, no form.
  goOffline();
  page->openEdit(Json{{"id", "8"}, {"record_type", "individual"}});
  // The mode is board both before and after the attempt, so the end of loading is what shows that
  // the attempt is over.
  waitUntil([&] { return !page->loadingEdit(); });
  EXPECT_EQ(page->mode(), ClientsPage::Mode::board);
  bool red = false;
  // Only the start of the text is compared, because the reason for the failure follows the dash.
  for (const QString& text : shownNotes()) red = red || text.startsWith(QStringLiteral("تعذّر تحميل التفاصيل — "));
  EXPECT_TRUE(red) << shownNotes().join(u'|').toStdString();
}

TEST_F(ClientsPageTest, OfflineEditOfAStoredClientFillsTheFormAndQueuesTheSave) {
  answer("GET", "/api/company/info", 200,
         parse(R"({"data": {"info": {"name": "النور", "commercial_registration_number": "55"}}})"));
  auto page = shownPage();
  const Json row{{"id", "40"}, {"name", "النور"}, {"record_type", "company"}};
  // This must run while still online: the copy it stores is what openEdit() reads after
  // goOffline().
  settled(page->details(row));  // stores the copy
  goOffline();
  page->openEdit(row);
  waitUntil([&] { return page->mode() == ClientsPage::Mode::company; });
  auto* form = page->findChild<CompanyClientFormPage*>(QStringLiteral("company-form-40"));
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(fieldOf(form, QStringLiteral("رقم السجل التجاري"))->text(), QStringLiteral("55"));
  form->submit();
  waitUntil([&] { return page->mode() == ClientsPage::Mode::board; });
  // The save is in the outbox exactly once, under the entity type of companies.
  EXPECT_EQ(OutboxService::unsynced(QStringLiteral("corporate_client")).size(), 1);
  EXPECT_TRUE(shownNotes().contains(QStringLiteral("تم حفظ الموكل محلياً وسيُرفع تلقائياً عند عودة الاتصال")))
      << shownNotes().join(u'|').toStdString();
}

TEST_F(ClientsPageTest, ANewClientSavedOnlineComesBackSelected) {
  // Starting with a form puts the page in form mode at once; the board takes over when the form
  // closes.
  auto page = shownPage(ClientForm::individual);
  EXPECT_EQ(page->mode(), ClientsPage::Mode::individual);
  page->closeForm(false);  // back: the board, nothing reloaded
  EXPECT_EQ(page->mode(), ClientsPage::Mode::board);
  // The board's first load is awaited before counting, so the check after the pause is about a
  // second load that closeForm(false) must not cause.
  waitUntil([&] { return requests("/api/clients") >= 1; });
  const size_t listed = requests("/api/clients");
  QTest::qWait(100);
  EXPECT_EQ(requests("/api/clients"), listed);

  page->setPermissions(rights(true, true, ResourcePermissions::kDirect));
  // The add action takes a screen name: clientEdit opens the natural client's form, and
  // corporateClient the company's.
  page->boardConfig().actions->add(QStringLiteral("clientEdit"));
  auto* form = page->findChild<IndividualClientFormPage*>(QStringLiteral("client-form-null"));
  ASSERT_NE(form, nullptr);
  typeText(fieldOf(form, QStringLiteral("اسم الموكل")), QStringLiteral("منى"));
  answer("POST", "/api/createClientIndividual", 200, Json{{"status", true}, {"data", Json{{"id", 31}}}});
  // The list is changed before the save, because the page reloads after it and has to find the new
  // client there.
  serveLists(parse(R"([{"id": 31, "name": "منى"}])"), Json::array());
  QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("entry-form-save")), Qt::LeftButton);
  waitUntil([&] { return page->mode() == ClientsPage::Mode::board; });
  EXPECT_TRUE(shownNotes().contains(QStringLiteral("تم حفظ الموكل بنجاح")));
  EXPECT_EQ(formField(server_.requestsTo(QStringLiteral("/api/createClientIndividual")).front().body, "name"), "منى");
  waitUntil([&] { return idsOf(*page).contains(QStringLiteral("31")); });
  // The matcher selects the saved client in the reloaded rows. It is built from the id 31 in the
  // server's answer, and it accepts the row's text form "31".
  const auto matcher = page->boardConfig().selectedMatcher;
  ASSERT_TRUE(matcher);
  EXPECT_TRUE(matcher(Json{{"id", "31"}, {"record_type", "individual"}}));
}

// Follows a company from the offline form, through a temporary row, to its server id, with the
// page kept open throughout.
TEST_F(ClientsPageTest, ACompanyAddedOfflineShowsAtOnceAndTakesItsServerIdAfterAFlush) {
  auto page = shownPage();
  page->setPermissions(rights(true, true, ResourcePermissions::kDirect));
  goOffline();
  page->boardConfig().actions->add(QStringLiteral("corporateClient"));
  auto* form = page->findChild<CompanyClientFormPage*>(QStringLiteral("company-form-null"));
  ASSERT_NE(form, nullptr);
  typeText(fieldOf(form, QStringLiteral("اسم الشركة")), QStringLiteral("الأمل"));
  typeText(fieldOf(form, QStringLiteral("رقم السجل التجاري")), QStringLiteral("77"));
  form->submit();
  waitUntil([&] { return page->mode() == ClientsPage::Mode::board; });
  EXPECT_TRUE(shownNotes().contains(QStringLiteral("تم حفظ الموكل محلياً وسيُرفع تلقائياً عند عودة الاتصال")));
  // There is no connection, so this row can come only from the local data.
  waitUntil([&] { return !idsOf(*page).isEmpty(); });
  const QString tempId = idsOf(*page).front();
  EXPECT_TRUE(tempId.startsWith(QStringLiteral("tmp_"))) << tempId.toStdString();

  // Its details, tabs and add actions send nothing.
  const Json row = rowsOf(*page).front();
  EXPECT_EQ(settled(page->details(row)), row);
  // The related records would need a server id to point at, so a temporary client gets neither add
  // actions nor document actions.
  EXPECT_FALSE(page->addRelated(row, QStringLiteral("القضايا")));
  EXPECT_FALSE(page->documents(row));

  goOnline();
  answer("POST", "/api/crateClientCorporate", 200, Json{{"status", true}, {"data", Json{{"id", 120}}}});
  // The new list is in place before the flush, since the page reads it again once the create has
  // gone out.
  serveLists(Json::array(), parse(R"([{"id": 120, "company_name": "الأمل"}])"));
  flush();
  // The page is not told to reload here; it has to notice the flush. The whole list is compared,
  // so the temporary row must be gone and not stand beside 120.
  waitUntil([&] { return idsOf(*page) == QStringList{QStringLiteral("120")}; });
}

TEST_F(ClientsPageTest, DeletingAnOfflineCompanyCancelsItsQueuedCreate) {
  auto page = shownPage();
  page->setPermissions(rights(true, true, ResourcePermissions::kDirect));
  goOffline();
  CompanyClientDraft draft;
  draft.companyName = QStringLiteral("مؤقتة");
  draft.commercialRegistrationNumber = QStringLiteral("1");
  // Saves through the use case and not the page's form, which is why the page is told to reload
  // afterwards.
  runSync(di::Registry::instance().get<ClientsUseCases>()->saveCompany(draft));
  page->reload();
  waitUntil([&] { return idsOf(*page).size() == 1; });
  const Json row = rowsOf(*page).front();
  ASSERT_TRUE(ClientsPage::isTemporary(row));
  // The text is the same as for a delete on the server, although here just the queued create is
  // cancelled.
  EXPECT_EQ(settled(page->deleteClient(row)), QStringLiteral("تم حذف الموكل بنجاح"));
  EXPECT_TRUE(OutboxService::unsynced(QStringLiteral("corporate_client")).isEmpty());
  goOnline();
  // Back online, the flush must send neither the cancelled create nor a delete for a company the
  // server has not seen.
  flush();
  EXPECT_EQ(requests("/api/company/delete") + requests("/api/crateClientCorporate"), 0u);
}

// Goes through the three delete modes: kNone offers no delete, kRequest sends a request to the
// main lawyer, and kDirect deletes after a warning that counts the linked records.
TEST_F(ClientsPageTest, DeleteFollowsTheModeWithItsTexts) {
  auto page = shownPage();
  const Json company{{"id", "40"}, {"name", "النور"}, {"record_type", "company"}};
  page->setPermissions(rights(false, false, ResourcePermissions::kNone));
  EXPECT_FALSE(*page->boardConfig().actions->canDelete);

  page->setPermissions(rights(false, false, ResourcePermissions::kRequest));
  EXPECT_TRUE(*page->boardConfig().actions->canDelete);
  EXPECT_EQ(settled(page->deleteWarning(company)),
            QStringLiteral("سيتم إرسال طلب حذف هذا الموكل إلى المحامي الأساسي للموافقة عليه."));
  // A temporary client is refused before any request is made, as the count below confirms: there
  // is no server record to ask about.
  EXPECT_EQ(refusal(page->deleteClient(Json{{"id", "tmp_12"}, {"record_type", "individual"}})),
            QString::fromUtf16(kClientNotUploaded));
  EXPECT_EQ(requests("/api/employee/delete-request"), 0u);
  answer("POST", "/api/employee/delete-request", 200, Json{{"success", true}});
  EXPECT_EQ(settled(page->deleteClient(company)), QStringLiteral("تم إرسال طلب الحذف للمحامي الأساسي بنجاح"));
  EXPECT_EQ(requests("/api/employee/delete-request"), 1u);

  page->setPermissions(rights(false, false, ResourcePermissions::kDirect));
  struct Impact {
    Json counts;
    int status;
    QString text;
  };
  // Counts of zero are left out: 0 cases, 3 administrative works and 0 reports mention just the 3
  // works. When the count cannot be fetched, the warning falls back to a plain question with the
  // client's name, so the delete stays possible.
  const QList<Impact> impacts{
      {Json{{"cases", 2}, {"officer_reports", 1}}, 200,
       QStringLiteral("مرتبط بالموكل: 2 قضية، 1 محضر.\nحذفه قد يؤثّر على هذه السجلات. هل تريد المتابعة والحذف؟")},
      {Json{{"cases", 0}, {"admin_works", 3}, {"officer_reports", 0}}, 200,
       QStringLiteral("مرتبط بالموكل: 3 عمل إداري.\nحذفه قد يؤثّر على هذه السجلات. هل تريد المتابعة والحذف؟")},
      {Json::object(), 500, QStringLiteral("هل أنت متأكد من حذف الموكل «النور»؟ سيتم حذف جميع بياناته.")},
  };
  for (const Impact& impact : impacts) {
    answer("GET", "/api/company/40/deletion-impact", impact.status, Json{{"data", impact.counts}});
    EXPECT_EQ(settled(page->deleteWarning(company)), impact.text);
  }
  answer("DELETE", "/api/company/delete", 200, Json{{"success", true}});
  // The opening load has to be counted before the baseline is taken, or it could pass for the
  // reload that the delete must cause.
  waitUntil([&] { return requests("/api/getCompanyList") >= 1; });
  const size_t listed = requests("/api/getCompanyList");
  EXPECT_EQ(settled(page->deleteClient(company)), QStringLiteral("تم حذف الموكل بنجاح"));
  // The id goes in the JSON body, as the text the row holds.
  EXPECT_EQ(server_.requestsTo(QStringLiteral("/api/company/delete")).front().json()["id"], "40");
  waitUntil([&] { return requests("/api/getCompanyList") > listed; });
}

TEST_F(ClientsPageTest, ArchiveIsOfferedOnlyWithItsRightAndTheWarningAlways) {
  auto page = shownPage();
  page->setCanArchive(false);
  // The actions are read again after each change of the right, since the bundle depends on it.
  auto bundle = *page->boardConfig().actions;
  EXPECT_FALSE(bundle.archive || bundle.showArchived);
  // The warning is present without the archive right, so its presence does not show that archiving
  // is allowed.
  ASSERT_TRUE(bundle.archiveWarning);
  EXPECT_EQ(*bundle.archiveWarning(Json{{"record_type", "company"}}),
            QStringLiteral("ستُؤرشف قضاياه معه، وتختفي جلساتها وأعمالها من القوائم والأجندة. يمكن استرجاعه من «المؤرشفة»."));
  page->setCanArchive(true);
  bundle = *page->boardConfig().actions;
  ASSERT_TRUE(bundle.archive && bundle.showArchived);
  // A temporary record is refused here too, with a text of its own that differs from the one for
  // deleting.
  EXPECT_EQ(refusal(bundle.archive(Json{{"id", "tmp_1"}, {"record_type", "company"}})),
            QStringLiteral("السجل لم يُرفع إلى الخادم بعد"));
}

TEST_F(ClientsPageTest, TheArchivedListAsksWhichKindFirst) {
  auto page = shownPage();
  // Both opening loads must be over before the requests are counted further down.
  waitUntil([&] { return requests("/api/getCompanyList") >= 1 && requests("/api/clients") >= 1; });
  QTest::qWait(100);
  // Polls for the dialog because showArchived() has to return while it is open. Only a visible one
  // counts, as the test opens the chooser twice and the dismissed one may not be deleted yet.
  auto chooser = [] {
    QDialog* found = nullptr;
    waitUntil([&] {
      for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* dialog = top->findChild<QDialog*>(QStringLiteral("clients-archived-dialog")); dialog && dialog->isVisible())
          found = dialog;
      }
      return found != nullptr;
    });
    return found;
  };
  page->showArchived();
  QDialog* dialog = chooser();
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("الموكلون المؤرشفون"));
  EXPECT_EQ(dialog->findChild<QPushButton*>(QStringLiteral("archived-option-corporates"))->text(),
            QStringLiteral("الشركات المؤرشفة"));
  const size_t listed = requests("/api/getCompanyList");
  // Dismissing the chooser must not fall through to a default kind, so the company list is not
  // asked again.
  dialog->reject();  // dismissed: nothing opens
  QTest::qWait(100);
  EXPECT_EQ(requests("/api/getCompanyList"), listed);

  page->showArchived();
  QTest::mouseClick(chooser()->findChild<QPushButton*>(QStringLiteral("archived-option-corporates")), Qt::LeftButton);
  // The archive of companies asks for the archived ones.
  waitUntil([&] {
    // The archive uses the same path as the normal list, so the archived query item is what tells
    // them apart.
    for (const RecordedRequest& request : server_.requestsTo(QStringLiteral("/api/getCompanyList"))) {
      if (request.query.hasQueryItem(QStringLiteral("archived"))) return true;
    }
    return false;
  });
  // The archive's dialog is still open at this point. Closing every dialog keeps it from being
  // found by later tests, which search all top-level widgets.
  for (QWidget* top : QApplication::topLevelWidgets()) {
    for (QDialog* open : top->findChildren<QDialog*>()) open->reject();
  }
}

TEST_F(ClientsPageTest, DocumentsFollowTheEditRight) {
  auto page = shownPage();
  const Json row{{"id", "7"}, {"record_type", "individual"}};
  // A temporary client has no document actions at all, whatever the rights.
  EXPECT_FALSE(page->documents(Json{{"id", "tmp_1"}}));
  page->setPermissions(rights(false, false, ResourcePermissions::kNone));
  std::optional<dw::DocumentActions> actions = page->documents(row);
  ASSERT_TRUE(actions);
  // Without the edit right the actions object still exists, but uploading and deleting are absent
  // from it.
  EXPECT_FALSE(actions->upload || actions->deleteDocument);
  page->setPermissions(rights(false, true, ResourcePermissions::kNone));
  actions = page->documents(row);
  ASSERT_TRUE(actions && actions->upload && actions->deleteDocument);
  answer("DELETE", "/api/client-documents/3", 200, Json{{"success", true}});
  // The delete answers with the documents that are left, read from the client's details again. The
  // fresh answer holds id 4, so that is the list expected.
  answer("GET", "/api/clients/info", 200, Json{{"data", Json{{"documents", Json::array({Json{{"id", 4}}})}}}});
  const QList<Json> left = settled(actions->deleteDocument(Json{{"id", 3}}));
  EXPECT_EQ(requests("/api/client-documents/3"), 1u);
  ASSERT_EQ(left.size(), 1);
  EXPECT_EQ(left.front()["id"], 4);
}

TEST_F(ClientsPageTest, TheAccountCardFollowsTheRowAndTheRight) {
  auto page = shownPage();
  struct Case {
    Json row;
    bool created;
  };
  // When info is present it decides alone, so a flag beside it is ignored. The number 1 in isUser
  // counts as an account, but the text "1" in has_user_account does not. Without info, the row's
  // own flag is used.
  const QList<Case> cases{
      {parse(R"({"id": "1", "info": {"isUser": 1}})"), true},
      {parse(R"({"id": "1", "info": {"has_user_account": "1"}})"), false},
      {parse(R"({"id": "1", "hasUserAccount": true})"), true},
      {parse(R"({"id": "1", "info": {"name": "x"}, "isUser": true})"), false},  // facts come from info
  };
  for (const Case& c : cases) EXPECT_EQ(page->account(c.row).created, c.created) << c.row.dump();

  page->setCanManageAccounts(false);
  // The row has an account, but without the right nothing can be loaded, reset or shared. Creating
  // remains callable so that it can explain who may do it.
  dw::AccountActions card = page->account(Json{{"id", "1"}, {"user_id", "9"}});
  EXPECT_FALSE(card.load || card.regenerate || card.share);
  EXPECT_EQ(refusal(card.create(QStringLiteral("0100"))),
            QStringLiteral("إنشاء حسابات الموكلين لصاحب المكتب ومديري المكتب فقط"));

  page->setCanManageAccounts(true);
  // A null user_id means no account: there is nothing to load, and a reset is refused with its own
  // text.
  card = page->account(Json{{"id", "1"}, {"user_id", nullptr}, {"record_type", "individual"}});
  EXPECT_FALSE(card.load);
  EXPECT_EQ(refusal(card.regenerate()), QStringLiteral("لا يوجد حساب لهذا الموكل"));
  answer("POST", "/api/createUserAccount", 200,
         Json{{"success", true}, {"login_email", "u1"}, {"password", "p1"}, {"user_id", "66"}});
  // Creating returns the login and also leaves user id 66 in this card, which the reset below
  // depends on.
  const dw::AccountCredentials created = settled(card.create(QStringLiteral("0100")));
  EXPECT_EQ(created.login, QStringLiteral("u1"));
  // The card now knows the account: a reset goes to the server for it.
  const size_t before = server_.requests().size();
  // The result is not read, because no answer was prepared for the reset; what matters is the
  // request it sends.
  QFuture<std::optional<dw::AccountCredentials>> reset = card.regenerate();
  waitUntil([&] { return reset.isFinished(); });
  // The page's own loads may ask the server meanwhile: the reset is one of the requests since.
  const auto namesTheAccount = [](const RecordedRequest& r) {
    return QString::fromUtf8(r.body).contains(QStringLiteral("66")) || r.path.contains(QStringLiteral("66")) ||
           r.query.toString().contains(QStringLiteral("66"));
  };
  ASSERT_GT(server_.requests().size(), before);
  EXPECT_TRUE(std::any_of(server_.requests().begin() + qsizetype(before), server_.requests().end(), namesTheAccount));

  // An account id nested under info is enough for the card to offer loading.
  EXPECT_TRUE(page->account(Json{{"id", "1"}, {"info", Json{{"account_user_id", "12"}}}}).load);

  // A client whose create the server refused has no account to make, and the server is not asked.
  const size_t asked = server_.requestsTo(QStringLiteral("/api/createUserAccount")).size();
  // The row carries the mark of a refused create. The card then offers nothing but a create that
  // fails with the reason, and the count below shows that it stays local.
  card = page->account(Json{{"id", "tmp_5_1"}, {"record_type", "individual"}, {dw::kRefusedCreateKey, "مكرر"}});
  EXPECT_FALSE(card.load || card.regenerate || card.share);
  EXPECT_EQ(refusal(card.create(QStringLiteral("0100"))), QString::fromUtf16(kClientRefused));
  EXPECT_EQ(server_.requestsTo(QStringLiteral("/api/createUserAccount")).size(), asked);
}

// An add action is a callable that leaves the client for the next screen to pick up and then opens
// that screen. An empty one means that the section offers no adding.
TEST_F(ClientsPageTest, SectionAddActionsFollowTheRowAndTheRight) {
  auto page = shownPage();
  QStringList opened;
  // Collects the opened routes in place of a real workspace. The page becomes a child of the
  // navigation's widget so that its actions can reach this navigation.
  WorkspaceNavigation navigation(new QWidget, [&](const QString& route) { opened << route; }, {});
  page->setParent(navigation.page());
  page->setPermissions(rights(true, false, ResourcePermissions::kNone));
  const Json company{{"id", "40"}, {"name", "النور"}, {"record_type", "company"}};
  // These sections are refused with the add right alone. The phone and the powers of attorney are
  // part of the client's own record and open with the edit right further down.
  for (const char* section : {"phone", "address", "التوكيلات", "الجلسات"}) {
    EXPECT_FALSE(page->addRelated(company, QString::fromUtf8(section))) << section;
  }
  EXPECT_FALSE(page->addRelated(Json{{"id", "tmp_4"}, {"record_type", "company"}}, QStringLiteral("القضايا")));
  // The id holds a #, the character that splits the screen from the record in the return route.
  EXPECT_FALSE(page->addRelated(Json{{"id", "4#x"}}, QStringLiteral("المحضرين")));

  page->addRelated(company, QStringLiteral("المحضرين"))();
  // take() hands the link over and clears it, so it is read after each action, before the next one
  // leaves its own.
  std::optional<PendingClient> link = PendingClient::take();
  ASSERT_TRUE(link);
  // The return route names the screen, the record key and the tab to come back to.
  EXPECT_EQ(link->returnRoute, QStringLiteral("clients#company-40@tab:reports"));
  EXPECT_TRUE(link->isCompany);
  EXPECT_FALSE(link->caseId);
  // The numeric id 17 gives the same kind of key as a text id.
  page->addRelated(Json{{"id", 17}, {"record_type", "individual"}}, QStringLiteral("الأعمال الإدارية"))();
  link = PendingClient::take();
  ASSERT_TRUE(link);
  EXPECT_EQ(link->returnRoute, QStringLiteral("clients#individual-17@tab:tasks"));
  page->addRelated(company, QStringLiteral("القضايا"))();
  // A new case uses a separate hand-over with the client's type as an Arabic word. The second take
  // just below is empty, so the client cannot leak into a later case.
  EXPECT_EQ(dw::case_creation::takePendingClient(), parse(R"({"id": "40", "name": "النور", "type": "شركة"})"));
  EXPECT_FALSE(dw::case_creation::takePendingClient());
  EXPECT_EQ(opened, (QStringList{"reportEdit", "taskEdit", "caseCreate"}));

  page->setPermissions(rights(false, true, ResourcePermissions::kNone));
  EXPECT_TRUE(page->addRelated(company, QStringLiteral("phone")));
  EXPECT_TRUE(page->addRelated(company, QStringLiteral("التوكيلات")));
  // The navigation is declared after the page and so is destroyed first. A parent widget deletes
  // its children, so the page is detached here to leave the unique_ptr as its only owner.
  page->setParent(nullptr);
}

TEST_F(ClientsPageTest, AnOpenedClientShowsItsProfileAndItsCasesWithTheirEarlierDegrees) {
  serveLists(parse(R"([{"id": 1, "name": "منى", "phone": "0100"}])"), Json::array());
  // Case 31 names 30 as its parent degree, so the two are one dispute. The tab shows a single
  // entry for 31, with 30 as a line of text below it.
  answer("GET", "/api/clients/info", 200, parse(R"({"data": {"info": {"name": "منى سعيد", "phone": "0100"},
      "cases": [{"id": 30, "case_title": "نزاع إيجار", "court_degree_type": "first", "case_namber": 7, "year": 2021},
                {"id": 31, "parent_degree_id": 30, "case_title": "نزاع إيجار", "court_degree_type": "appeal"}]}})"));
  auto page = shownPage();
  QStringList opened;
  WorkspaceNavigation navigation(new QWidget, [&](const QString& route) { opened << route; }, {});
  page->setParent(navigation.page());
  navigation.page()->resize(1400, 900);
  navigation.page()->show();
  // The list says منى and the details say منى سعيد, so waiting for the longer name proves that the
  // details have arrived.
  waitUntil([&] {
    auto* value = page->findChild<QLabel*>(QStringLiteral("client-value-name"));
    return value && value->text() == QStringLiteral("منى سعيد");
  });
  EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("client-value-phone-main"))->text(), QStringLiteral("0100"));

  QAbstractButton* tab = nullptr;
  // The chips are matched by their name prefix and their caption, which keeps other buttons with
  // the same caption out.
  for (auto* chip : page->findChildren<QAbstractButton*>())
    if (chip->objectName().startsWith(QStringLiteral("office-tab-")) && chip->text() == QStringLiteral("القضايا")) tab = chip;
  ASSERT_NE(tab, nullptr);
  tab->click();
  waitUntil([&] { return page->findChild<QWidget*>(QStringLiteral("client-case-0")) != nullptr; });
  EXPECT_EQ(page->findChild<QWidget*>(QStringLiteral("client-case-1")), nullptr);  // the appeal is the latest degree
  auto* earlier = page->findChild<QLabel*>(QStringLiteral("client-earlier-degree-text"));
  ASSERT_NE(earlier, nullptr);
  // The line joins the degree, the title, and the number with the year, read here from case_namber
  // and year.
  EXPECT_EQ(earlier->text(), QStringLiteral("أول درجة • نزاع إيجار • رقم 7 لسنة 2021"));
  // Opening entry 0 must lead to the latest degree, 31, and not to the earlier one.
  page->findChild<QPushButton*>(QStringLiteral("client-open-القضايا-0"))->click();
  EXPECT_EQ(opened, QStringList{QStringLiteral("cases#31")});
  // Detached for the reason given in the previous navigation test: the navigation goes away before
  // the page.
  page->setParent(nullptr);
}

TEST_F(ClientsPageTest, TheAccountTabShowsTheLoginAccountCard) {
  // One client is enough: the wide board opens it by itself, so the test needs no click on a row.
  serveLists(parse(R"([{"id": 1, "name": "منى", "phone": "0100", "user_id": 9}])"), Json::array());
  answer("GET", "/api/clients/info", 200, parse(R"({"data": {"info": {"name": "منى", "phone": "0100", "isUser": 1}}})"));
  auto page = shownPage();
  QAbstractButton* tab = nullptr;
  waitUntil([&] {
    for (auto* chip : page->findChildren<QAbstractButton*>())
      if (chip->objectName().startsWith(QStringLiteral("office-tab-")) && chip->text() == QStringLiteral("الحساب") &&
          chip->isVisible())
        tab = chip;
    return tab != nullptr;
  });
  tab->click();
  dw::AccountCredentialsCard* card = nullptr;
  waitUntil([&] {
    card = page->findChild<dw::AccountCredentialsCard*>(QStringLiteral("account-credentials-card"));
    // The card must be visible and not merely built, since a tab's content can exist while it is
    // hidden.
    return card != nullptr && card->isVisible();
  });
  EXPECT_EQ(card->title(), QStringLiteral("حساب الموكل"));
  EXPECT_EQ(card->name(), QStringLiteral("منى"));
  ASSERT_TRUE(card->actions());
  EXPECT_TRUE(card->actions()->create);
}

TEST_F(ClientsPageTest, TheClientAccountEntryOpensTheBoardOnTheFirstClientsAccountTab) {
  serveLists(parse(R"([{"id": 1, "name": "منى", "phone": "0100"}, {"id": 2, "name": "هدى"}])"), Json::array());
  answer("GET", "/api/clients/info", 200, parse(R"({"data": {"info": {"name": "منى", "phone": "0100"}}})"));
  // featurePage() returns a plain pointer, so the unique_ptr takes ownership before the cast,
  // which just looks at the same widget.
  std::unique_ptr<QWidget> built(featurePage(QStringLiteral("clientAccount"), std::nullopt, [](const QString&) {}));
  auto* page = qobject_cast<ClientsPage*>(built.get());
  ASSERT_NE(page, nullptr) << "the clients screen, not a design card";
  EXPECT_EQ(page->mode(), ClientsPage::Mode::board);
  page->resize(1400, 900);
  page->show();
  dw::AccountCredentialsCard* card = nullptr;
  // No tab is clicked here, so the entry itself has to select the account tab.
  waitUntil([&] {
    card = page->findChild<dw::AccountCredentialsCard*>(QStringLiteral("account-credentials-card"));
    return card != nullptr && card->isVisible();
  });
  // The list has two clients; the card belongs to the first.
  EXPECT_EQ(card->name(), QStringLiteral("منى"));
  ASSERT_TRUE(card->actions());
  EXPECT_TRUE(card->actions()->create) << "a login is made here, for real";
}

// Answers that the user may see activity and gives empty results for the rest, so the tab's
// presence depends on the permission alone.
class SeeingActivity final : public ActivityUseCases {
 public:
  QCoro::Task<bool> canSee() override { co_return true; }
  QCoro::Task<ApiResult<ActivityPage>> entityPage(QString, qint64, int) override { co_return ApiResult<ActivityPage>(Success(ActivityPage())); }
  QCoro::Task<QList<Json>> allRows() override { co_return QList<Json>(); }
  QCoro::Task<QList<Json>> savedRows() override { co_return QList<Json>(); }
};

TEST_F(ClientsPageTest, TheActivityTabJoinsOnceRegisteredAndAllowed) {
  // A registry of its own lets the test add the activity services without touching the global one
  // that the other pages use.
  di::Registry registry;
  registry.registerLazySingleton<ActivityUseCases>(
      [](di::Registry&) -> std::shared_ptr<ActivityUseCases> { return std::make_shared<SeeingActivity>(); });
  // The builder runs inside the page, so this shared holder carries the function it receives back
  // to the test.
  auto typeOf = std::make_shared<std::function<QString(const Json&)>>();
  registry.registerLazySingleton<EntityActivityTabBuilder>([typeOf](di::Registry&) {
    auto builder = std::make_shared<EntityActivityTabBuilder>();
    builder->make = [typeOf](std::function<QString(const Json&)> entityTypeOf) {
      *typeOf = entityTypeOf;
      return dw::RecordTab{QStringLiteral("سجل النشاط"), QStringLiteral("history"), {}};
    };
    return builder;
  });
  ClientsPage page(std::nullopt, std::nullopt);
  // Must come before show(), because the question of access is asked while the page starts.
  page.setActivityRegistryForTesting(registry);
  // Two tabs are fixed. The third joins after the permission is known, so it may not appear
  // earlier.
  EXPECT_EQ(page.extraTabs().size(), 2);  // not before the answer
  page.show();
  waitUntil([&] { return !page.starting(); });
  const QList<dw::RecordTab> tabs = page.extraTabs();
  ASSERT_EQ(tabs.size(), 3);
  EXPECT_EQ(tabs[0].title, QStringLiteral("النماذج"));
  EXPECT_EQ(tabs[1].title, QStringLiteral("التحليل والصياغة"));
  EXPECT_EQ(tabs[2].title, QStringLiteral("سجل النشاط"));
  ASSERT_TRUE(*typeOf);
  // The activity log has its own type names: a company is client_corporate and a natural client is
  // client.
  EXPECT_EQ((*typeOf)(Json{{"record_type", "company"}}), QStringLiteral("client_corporate"));
  EXPECT_EQ((*typeOf)(Json{{"record_type", "individual"}}), QStringLiteral("client"));
}

// The screen name decides what the same page class opens with: corporateClient gives an empty
// company form, and clients gives the board.
TEST_F(ClientsPageTest, TheScreenTableOpensTheBoardOrAForm) {
  std::unique_ptr<QWidget> company(featurePage(QStringLiteral("corporateClient"), std::nullopt, [](const QString&) {}));
  ASSERT_NE(company, nullptr);
  auto* page = qobject_cast<ClientsPage*>(company.get());
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->mode(), ClientsPage::Mode::company);
  EXPECT_NE(page->findChild<CompanyClientFormPage*>(QStringLiteral("company-form-null")), nullptr);
  EXPECT_EQ(page->board(), nullptr);  // nothing behind the form until it closes

  std::unique_ptr<QWidget> board(
      featurePage(QStringLiteral("clients"), QStringLiteral("company-4"), [](const QString&) {}));
  page = qobject_cast<ClientsPage*>(board.get());
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->mode(), ClientsPage::Mode::board);
  // The second argument has the form of a record key, here company 4, and reaches the board
  // unchanged as its first filter.
  EXPECT_EQ(page->boardConfig().initialFilter, QStringLiteral("company-4"));
  EXPECT_EQ(page->boardConfig().spec.id.toString(), QStringLiteral("clients"));
}

}  // namespace
}  // namespace corvel::testing
