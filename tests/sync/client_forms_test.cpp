// The client forms with their state holder, the contact and power-of-attorney dialogs, and the
// forms and studio tabs, against a real server on 127.0.0.1 and the real outbox.

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QCoro/QCoroTimer>
#include <QFile>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "corvel/app/di/injection.h"
#include "corvel/core/di/service_registry.h"
#include "corvel/core/widgets/entry_dialogs.h"
#include "corvel/features/clients/domain/client_work_sources.h"
#include "corvel/features/clients/domain/usecases/clients_usecases.h"
#include "corvel/features/clients/presentation/cubit/client_form_cubit.h"
#include "corvel/features/clients/presentation/pages/company_client_form_page.h"
#include "corvel/features/clients/presentation/pages/individual_client_form_page.h"
#include "corvel/features/clients/presentation/widgets/add_contact_dialog.h"
#include "corvel/features/clients/presentation/widgets/add_poa_dialog.h"
#include "corvel/features/clients/presentation/widgets/client_forms_tab.h"
#include "corvel/features/clients/presentation/widgets/client_studio_tab.h"
#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/entry_form/entry_field_decoration.h"
#include "tests/core/widgets/fake_dialogs.h"
#include "tests/support/json_test_helpers.h"
#include "tests/support/widget_driving.h"
#include "tests/sync/sync_fixture.h"

namespace corvel::testing {
namespace {

namespace dw = desktop_workspace;

// Finds a text input by the start of its caption, so a caption with something after the label
// still matches. Fields whose input is not a QLineEdit are passed over, and the result is null
// when none fits.
QLineEdit* formInput(QWidget* root, const QString& label) {
  // Fields replaced by a rebuild may still wait for deletion. They are removed first, or the
  // search could return an old input that the form no longer reads.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  for (dw::DecoratedField* field : root->findChildren<dw::DecoratedField*>()) {
    if (field->caption() && field->caption()->text().startsWith(label)) {
      if (auto* input = qobject_cast<QLineEdit*>(field->input())) return input;
    }
  }
  return nullptr;
}

// The texts of the buttons under root, hidden ones included, since findChildren() does not look at
// visibility. Deletions still pending are carried out first, so replaced buttons do not appear.
QStringList buttonTexts(QWidget* root) {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QStringList texts;
  for (QPushButton* button : root->findChildren<QPushButton*>()) texts << button->text();
  return texts;
}

// The rows check which rule wins. Not synced comes before all else: the second row has 2 failed
// documents and is an edit, yet gives the local message. Failed documents come next, and the
// choice between edited and new is made last.
TEST(ClientFormSavedMessage, FirstRuleThatApplies) {
  struct Case {
    bool synced;
    int failed;
    bool edit;
    QString message;
  };
  const QList<Case> cases{
      {false, 0, false, "تم حفظ الموكل محلياً وسيُرفع تلقائياً عند عودة الاتصال"},
      {false, 2, true, "تم حفظ الموكل محلياً وسيُرفع تلقائياً عند عودة الاتصال"},
      {true, 2, false, "تم حفظ الموكل، لكن تعذّر رفع 2 مستند"},
      {true, 0, true, "تم تحديث بيانات الموكل بنجاح"},
      {true, 0, false, "تم حفظ الموكل بنجاح"},
  };
  for (const Case& c : cases) {
    ClientFormSaved saved;
    saved.result.synced = c.synced;
    saved.result.failedDocuments = c.failed;
    saved.edit = c.edit;
    EXPECT_EQ(saved.message(), c.message);
  }
}

// Fixture for the form tests. The server answers from a table keyed by method and path, and each
// answer can be delayed to keep a save running while a test looks at the form.
class ClientFormsTest : public SyncTest {
 protected:
  void SetUp() override {
    SyncTest::SetUp();
    setupDependencies(di::Registry::instance());
    server_.handler = [this](const RecordedRequest& request) -> std::optional<CannedAnswer> {
      // The key is the method, a blank and the path, as in "POST /api/add/poa". An address that
      // was not set up is declined with nullopt.
      const auto found = answers_.constFind(request.method + QLatin1Char(' ') + request.path);
      if (found == answers_.constEnd()) return std::nullopt;
      return CannedAnswer::json(found->first, found->second, delayMs_);
    };
  }
  // A later answer for the same method and path replaces the earlier one, and an answer is
  // repeated until then. A test changes the server's state by calling this again.
  void answer(const QString& method, const QString& path, int status, const Json& body) {
    answers_.insert(method + QLatin1Char(' ') + path, {status, body});
  }
  // Counts by path alone, whatever the method, so a GET and a DELETE on the same address both
  // count.
  size_t requests(const char* path) const { return server_.requestsTo(QString::fromLatin1(path)).size(); }
  QHash<QString, std::pair<int, Json>> answers_;
  // In milliseconds, read anew for each request, and applied to every answer from the table.
  int delayMs_ = 0;
};

TEST_F(ClientFormsTest, TheHolderRefusesAProblemAndWritesADoubleSaveOnce) {
  ClientFormCubit holder(di::Registry::instance().get<ClientsUseCases>());
  QStringList states;
  // Writes the states down in order, with an editing state recorded as its error text or as an
  // empty text when it has none. Comparing the whole list catches extra states as well as missing
  // ones.
  QObject::connect(&holder, &StateHolder::stateChanged, &holder, [&] {
    if (std::holds_alternative<ClientFormSaving>(holder.state())) states << "saving";
    if (const auto* editing = std::get_if<ClientFormEditing>(&holder.state())) states << editing->error.value_or("");
    if (std::holds_alternative<ClientFormSaved>(holder.state())) states << "saved";
  });
  // An empty draft passes through saving and returns to editing with the error.
  runSync(holder.saveIndividual(IndividualClientDraft()));
  EXPECT_EQ(states, (QStringList{"saving", "اسم الموكل مطلوب"}));
  EXPECT_TRUE(server_.requests().empty());
  // The outbox is checked too: a refused draft must not wait there to be uploaded later.
  EXPECT_TRUE(entries().empty());

  states.clear();
  // The delay keeps the first save running while the second call is made. With an instant answer
  // the two might simply follow each other.
  delayMs_ = 200;
  answer("POST", "/api/createClientIndividual", 200, Json{{"status", true}, {"data", Json{{"id", 5}}}});
  IndividualClientDraft draft;
  draft.name = QStringLiteral("منى");
  async::runDetached(holder.saveIndividual(draft));
  // The second call arrives while the first is in flight and has to be dropped: one more "saving"
  // in the list or a second request would mean a duplicate client.
  async::runDetached(holder.saveIndividual(draft));
  waitUntil([&] { return std::holds_alternative<ClientFormSaved>(holder.state()); });
  EXPECT_EQ(states, (QStringList{"saving", "saved"}));
  EXPECT_EQ(requests("/api/createClientIndividual"), 1u);

  // A failure of the server comes back as the form's error.
  ClientFormCubit second(di::Registry::instance().get<ClientsUseCases>());
  // Status false inside an HTTP 200 is still a failure, and the holder must return to editing so
  // that the user can correct and retry.
  answer("POST", "/api/company/update", 200, Json{{"status", false}});
  CompanyClientDraft company;
  company.companyName = QStringLiteral("النور");
  company.commercialRegistrationNumber = QStringLiteral("1");
  // Passing an id makes this an update of company 40, which is why the update address is the one
  // answered above.
  runSync(second.saveCompany(company, QStringLiteral("40")));
  const auto* editing = std::get_if<ClientFormEditing>(&second.state());
  ASSERT_NE(editing, nullptr);
  EXPECT_EQ(editing->error, QStringLiteral("فشل في تحديث بيانات الشركة"));
}

TEST_F(ClientFormsTest, TheNaturalClientFormValidatesFillsAndShowsItsRows) {
  // Starts as true so that the false passed by the back button is visible as a change.
  bool closedWith = true;
  int closes = 0;
  IndividualClientFormPage page(std::nullopt, [&](bool saved) {
    closedWith = saved;
    ++closes;
  });
  page.resize(1200, 900);
  page.show();
  // A new client has no id, and the object name then ends in "null".
  EXPECT_EQ(page.objectName(), QStringLiteral("client-form-null"));
  EXPECT_EQ(page.gender(), QStringLiteral("ذكر"));
  EXPECT_TRUE(buttonTexts(&page).contains(QStringLiteral("إضافة توكيل")));
  EXPECT_TRUE(buttonTexts(&page).contains(QStringLiteral("إضافة مستند آخر")));
  // Several add buttons share this object name, so the text picks the one for the power of
  // attorney.
  for (QPushButton* button : page.findChildren<QPushButton*>(QStringLiteral("entry-add-button"))) {
    if (button->text() == QStringLiteral("إضافة توكيل")) QTest::mouseClick(button, Qt::LeftButton);
  }
  // With one entry present the button offers another one, so its text shows that a row was added.
  EXPECT_TRUE(buttonTexts(&page).contains(QStringLiteral("إضافة توكيل آخر")));

  // A blank name stops the save under its field, and nothing is sent.
  page.submit();
  QCoreApplication::processEvents();
  // The message is looked for among all labels of the page, since it appears under the field and
  // not in a dialog.
  bool shown = false;
  for (QLabel* label : page.findChildren<QLabel*>()) shown = shown || label->text() == QStringLiteral("اسم الموكل مطلوب");
  EXPECT_TRUE(shown);
  EXPECT_TRUE(server_.requests().empty());

  // Back closes without saving.
  QTest::mouseClick(page.findChild<QPushButton*>(QStringLiteral("entry-form-back")), Qt::LeftButton);
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(closedWith);

  // An edit has no documents; a stored date-time opens as its day and a power of attorney
  // without attribute opens "in person".
  const Json record = parse(R"({"id": 7, "info": {"name": "سعيد", "birth_date": "1985-03-02T10:00:00Z"},
    "poa": [{"type": "عام", "poa_number": "1", "poa_year": "2020"}]})");
  // A stored record turns the same page into an edit form. Its empty callback is enough because
  // this page is not closed by the test.
  IndividualClientFormPage edit(record, [](bool) {});
  edit.resize(1200, 900);
  edit.show();
  // The stored "1985-03-02T10:00:00Z" must be cut to its day, "1985-03-02".
  EXPECT_EQ(formInput(&edit, QStringLiteral("تاريخ الميلاد"))->text(), QStringLiteral("1985-03-02"));
  EXPECT_TRUE(edit.gender().isEmpty());  // none stored: none chosen
  // A new client's form has this button, as checked above; on an edit it must be missing.
  EXPECT_FALSE(buttonTexts(&edit).contains(QStringLiteral("إضافة مستند آخر")));
  // The record holds one power of attorney, so the button already asks for another.
  EXPECT_TRUE(buttonTexts(&edit).contains(QStringLiteral("إضافة توكيل آخر")));
  bool inPerson = false;
  // The stored entry has no attribute, and the combo box must fall back to this choice instead of
  // staying blank.
  for (QComboBox* box : edit.findChildren<QComboBox*>()) inPerson = inPerson || box->currentText() == QStringLiteral("بشخصه");
  EXPECT_TRUE(inPerson);
}

TEST_F(ClientFormsTest, AFormIsDisabledWhileItSaves) {
  // Long enough for the buttons to be checked while the save is still running.
  delayMs_ = 300;
  // The table is matched by exact text, so this path must be spelled as the application sends it.
  answer("POST", "/api/crateClientCorporate", 200, Json{{"status", true}, {"data", Json{{"id", 5}}}});
  bool closed = false;
  CompanyClientFormPage page(std::nullopt, [&](bool saved) { closed = saved; });
  page.resize(1200, 900);
  page.show();
  typeText(formInput(&page, QStringLiteral("اسم الشركة")), QStringLiteral("النور"));
  page.submit();
  QCoreApplication::processEvents();
  // The name alone is not enough. This first submit() must stop at the form, so the single request
  // counted at the end belongs to the second one.
  EXPECT_TRUE(server_.requests().empty());  // the register number is required too
  typeText(formInput(&page, QStringLiteral("رقم السجل التجاري")), QStringLiteral("12"));
  page.submit();
  // Saving may rebuild parts of the form, and old buttons waiting for deletion would otherwise be
  // checked along with the current ones.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  for (QPushButton* button : page.findChildren<QPushButton*>()) {
    // Hidden buttons are skipped because the user cannot press them. The button's text is added to
    // the failure message to tell which one stayed enabled.
    if (button->isVisible()) EXPECT_FALSE(button->isEnabled()) << button->text().toStdString();
  }
  // closed takes the value the form passes on closing, so it turns true on a saved close and not
  // on a cancelled one.
  waitUntil([&] { return closed; });
  EXPECT_EQ(requests("/api/crateClientCorporate"), 1u);
  EXPECT_EQ(formField(server_.requestsTo(QStringLiteral("/api/crateClientCorporate")).front().body,
                      "commercial_registration_number"),
            "12");
}

// Waits for a visible dialog of type T, first as a window of its own and then, if none was found,
// as a child of one. The dialog stays owned by its creator.
template <typename T>
T* openDialog() {
  T* found = nullptr;
  waitUntil([&] {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (auto* dialog = qobject_cast<T*>(top); dialog && dialog->isVisible()) found = dialog;
      if (!found) {
        if (auto* dialog = top->findChild<T*>(); dialog && dialog->isVisible()) found = dialog;
      }
    }
    return found != nullptr;
  });
  return found;
}

TEST_F(ClientFormsTest, TheContactDialogStaysOpenUntilASaveSucceeds) {
  QWidget host;
  host.show();
  QList<std::pair<QString, QString>> saved;
  const std::shared_ptr<ClientsUseCases> useCases = di::Registry::instance().get<ClientsUseCases>();
  // The callback keeps its own share of the use cases, and it notes what the dialog handed over
  // before sending it. The list is captured by reference and has to outlive the dialog.
  ContactSave save = [&, useCases](QString value, QString type) {
    saved.append({value, type});
    return useCases->addAddress(ClientKind::individual, QStringLiteral("7"), value, type);
  };
  bool answered = false;
  bool result = true;
  // The lambda captures nothing and gets everything as parameters. Parameters are copied into the
  // coroutine's frame, while captures would live in the temporary lambda and be gone after the
  // first suspension. The pointers refer to locals that outlast the wait below.
  async::runDetached([](QPointer<QWidget> host, ContactSave save, bool* answered, bool* result) -> QCoro::Task<void> {
    QStringList types{QStringLiteral("منزل"), QStringLiteral("عمل"), QStringLiteral("آخر")};
    *result = co_await showAddContactDialog(host, false, save, QStringLiteral("إضافة عنوان"), types,
                                            QStringLiteral("العنوان"));
    *answered = true;
  }(&host, save, &answered, &result));
  AddContactDialog* dialog = openDialog<AddContactDialog>();
  auto* error = dialog->findChild<QLabel*>(QStringLiteral("contact-error"));
  QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("contact-save")), Qt::LeftButton);
  // The empty form is refused inside the dialog: the error shows and the awaiting coroutine has
  // not been answered.
  waitUntil([&] { return error->isVisible(); });
  EXPECT_EQ(error->text(), QStringLiteral("يرجى إدخال العنوان ونوعه"));
  EXPECT_FALSE(answered);

  // Holds the answer back so the dialog can be tried while it saves.
  delayMs_ = 300;
  answer("POST", "/api/add/address", 200, Json{{"status", true}});
  typeText(dialog->findChild<QLineEdit*>(QStringLiteral("contact-value")), QStringLiteral("شارع النيل"));
  // Index 1 is the second of the types handed in, "عمل", which the saved pair confirms.
  dialog->findChild<QComboBox*>(QStringLiteral("contact-type"))->setCurrentIndex(1);
  QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("contact-save")), Qt::LeftButton);
  // While it saves, cancel and Escape do nothing.
  EXPECT_FALSE(dialog->findChild<QPushButton*>(QStringLiteral("contact-cancel"))->isEnabled());
  QTest::keyClick(dialog, Qt::Key_Escape);
  // reject() is called directly as well, because closing by code must be held back in the same way
  // as the Escape key.
  dialog->reject();
  EXPECT_TRUE(dialog->isVisible());
  // answered is set after result has been written, so result can be read once this is true.
  waitUntil([&] { return answered; });
  EXPECT_TRUE(result);
  EXPECT_EQ(saved.back(), (std::pair<QString, QString>{"شارع النيل", "عمل"}));
  EXPECT_EQ(requests("/api/add/address"), 1u);
}

TEST_F(ClientFormsTest, ThePowerOfAttorneyDialogChecksInOrderAndDropsHiddenDetails) {
  QWidget host;
  host.show();
  int picks = 0;
  // Stands in for the file choice and counts how often it is opened. nullopt is what a cancelled
  // choice returns.
  ImagePicker picker = [&picks]() -> QCoro::Task<std::optional<QString>> {
    ++picks;
    co_return std::nullopt;  // the user cancelled
  };
  bool answered = false;
  // As in the contact dialog, the coroutine receives its values as parameters so that they live as
  // long as it does.
  async::runDetached([](QPointer<QWidget> host, ImagePicker picker, bool* answered) -> QCoro::Task<void> {
    co_await showAddPoaDialog(host, QStringLiteral("40"), ClientKind::company, picker);
    *answered = true;
  }(&host, picker, &answered));
  AddPoaDialog* dialog = openDialog<AddPoaDialog>();
  auto* error = dialog->findChild<QLabel*>(QStringLiteral("poa-error"));
  auto* save = dialog->findChild<QPushButton*>(QStringLiteral("poa-save"));
  QTest::mouseClick(save, Qt::LeftButton);
  waitUntil([&] { return error->isVisible(); });
  // With all fields empty, the first missing one is reported alone.
  EXPECT_EQ(error->text(), QStringLiteral("يرجى إدخال نوع التوكيل"));
  typeText(dialog->findChild<QLineEdit*>(QStringLiteral("poa-type")), QStringLiteral("عام"));
  typeText(dialog->findChild<QLineEdit*>(QStringLiteral("poa-number")), QStringLiteral("15"));
  QTest::mouseClick(save, Qt::LeftButton);
  // Type and number are filled now, so the check moves on to the year. The label was already
  // visible, so the wait is on its text.
  waitUntil([&] { return error->text() == QStringLiteral("يرجى إدخال سنة التوكيل"); });

  auto* image = dialog->findChild<QPushButton*>(QStringLiteral("poa-image"));
  QTest::mouseClick(image, Qt::LeftButton);
  waitUntil([&] { return picks == 1; });
  // A cancelled choice leaves the button's text as it was, with no image attached.
  EXPECT_EQ(image->text(), QStringLiteral("صورة التوكيل (اختياري)"));

  auto* details = dialog->findChild<QLineEdit*>(QStringLiteral("poa-details"));
  // This attribute brings up the details field. The text typed there is still in the input when
  // the other attribute hides it again, which is the case the last check is about.
  QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("poa-attribute:بصفته")), Qt::LeftButton);
  EXPECT_TRUE(details->isVisible());
  typeText(details, QStringLiteral("وصي"));
  QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("poa-attribute:بشخصه")), Qt::LeftButton);
  EXPECT_FALSE(details->isVisible());
  typeText(dialog->findChild<QLineEdit*>(QStringLiteral("poa-year")), QStringLiteral("2024"));
  // Set up only now, since the earlier clicks must be stopped before any request.
  answer("POST", "/api/add/poa", 200, Json{{"success", true}});
  QTest::mouseClick(save, Qt::LeftButton);
  waitUntil([&] { return answered; });
  const QByteArray body = server_.requestsTo(QStringLiteral("/api/add/poa")).front().body;
  EXPECT_TRUE(body.contains("2024"));
  // The hidden details must not be sent with the other attribute. The body is decoded first
  // because the searched word is Arabic text in UTF-8.
  EXPECT_FALSE(QString::fromUtf8(body).contains(QStringLiteral("وصي")));
}

// A source the test answers in place of the legal writer and studio.
class FakeWorkSources final : public ClientWorkSources {
 public:
  QList<SavedLegalDocument> documents;
  QList<StudioJob> jobList;
  bool officeFails = false;
  QList<std::pair<std::optional<qint64>, std::optional<qint64>>> jobAsks;
  int documentAsks = 0;
  // Starts as a value that no test passes, so an empty optional afterwards proves that wordFile()
  // was called without the office data.
  std::optional<Json> officeUsed = Json("unset");

  // Gives the same list for any client and mode, and counts the calls so a test can prove that
  // none was made.
  QCoro::Task<ApiResult<QList<SavedLegalDocument>>> clientDocuments(qint64, ApiMode) override {
    ++documentAsks;
    ApiResult<QList<SavedLegalDocument>> result(Success<QList<SavedLegalDocument>>{documents});
    co_return result;
  }
  QCoro::Task<ApiResult<void>> deleteSavedDocument(QString) override {
    ApiResult<void> done(Success{});
    co_return done;
  }
  QCoro::Task<ApiResult<SavedLegalDocument>> savedDocument(QString id) override {
    co_await QCoro::sleepFor(std::chrono::milliseconds(100));  // long enough to look at the rows meanwhile
    for (const SavedLegalDocument& d : documents) {
      if (d.id == id) {
        ApiResult<SavedLegalDocument> found(Success<SavedLegalDocument>{d});
        co_return found;
      }
    }
    // An id missing from the list is a failure result, not an exception.
    ApiResult<SavedLegalDocument> missing(ResultFailure{makeFailure<ServerFailure>(QStringLiteral("غير موجود"))});
    co_return missing;
  }
  QCoro::Task<ApiResult<Json>> officeData() override {
    if (officeFails) {
      ApiResult<Json> failed(ResultFailure{makeFailure<ServerFailure>(QStringLiteral("تعذر"))});
      co_return failed;
    }
    ApiResult<Json> office(Success<Json>{Json{{"office", "x"}}});
    co_return office;
  }
  QCoro::Task<ApiResult<QByteArray>> wordFile(QString, QString, std::optional<Json> office, bool) override {
    officeUsed = office;
    ApiResult<QByteArray> bytes(Success<QByteArray>{QByteArray("doc")});
    co_return bytes;
  }
  QCoro::Task<ApiResult<QList<StudioJob>>> jobs(std::optional<qint64> clientId, std::optional<qint64> companyId,
                                                ApiMode) override {
    // Notes the pair before answering, so a test can check which of the two ids was filled.
    jobAsks.append({clientId, companyId});
    ApiResult<QList<StudioJob>> result(Success<QList<StudioJob>>{jobList});
    co_return result;
  }
};

TEST_F(ClientFormsTest, TheTabsShowTheirStatesFromTheBoundSource) {
  auto fake = std::make_shared<FakeWorkSources>();

  // A client not on the server asks nothing.
  ClientStudioTab none(0, false, fake);
  // Ids 0 and -3 stand for clients the server does not know. The tabs are shown and events are
  // processed, so a load started on showing would be counted.
  none.show();
  ClientFormsTab noForms(-3, fake);
  noForms.show();
  QCoreApplication::processEvents();
  EXPECT_TRUE(fake->jobAsks.isEmpty());
  EXPECT_EQ(fake->documentAsks, 0);

  // The job has no title, so its row must use the name of the lane instead, both as the title and
  // in front of the date.
  StudioJob untitled;
  untitled.id = 4;
  untitled.lane = StudioLane::caseAnalysis;
  untitled.createdAt = QDateTime(QDate(2025, 3, 9), QTime(10, 0));
  fake->jobList = {untitled};
  ClientStudioTab company(40, true, fake);
  company.show();
  waitUntil([&] { return company.findChild<QWidget*>(QStringLiteral("client-studio-4")) != nullptr; });
  // For a company the id 40 goes into the second place and the first stays empty; the person below
  // is the mirror image, with 7 first.
  EXPECT_EQ(fake->jobAsks.front(), (std::pair<std::optional<qint64>, std::optional<qint64>>{std::nullopt, 40}));
  QWidget* row = company.findChild<QWidget*>(QStringLiteral("client-studio-4"));
  EXPECT_EQ(row->findChild<QLabel*>(QStringLiteral("client-tab-row-title"))->text(), QStringLiteral("تحليل قضايا"));
  EXPECT_EQ(row->findChild<QLabel*>(QStringLiteral("client-tab-row-subtitle"))->text(),
            QStringLiteral("تحليل قضايا • 9/3/2025"));
  ClientStudioTab person(7, false, fake);
  person.show();
  waitUntil([&] { return fake->jobAsks.size() >= 3; });
  EXPECT_EQ(fake->jobAsks.back(), (std::pair<std::optional<qint64>, std::optional<qint64>>{7, std::nullopt}));

  // Forms: the date part only, the Word file without the letterhead when it fails to load.
  SavedLegalDocument dated;
  dated.id = QStringLiteral("1");
  dated.title = QStringLiteral("عقد/إيجار?");
  // A date with its time; the row must show just "2025-01-05". The second document has no date and
  // must have no subtitle label at all, rather than an empty one.
  dated.createdAt = QStringLiteral("2025-01-05T08:00:00Z");
  SavedLegalDocument plain;
  plain.id = QStringLiteral("2");
  plain.title = QStringLiteral("إنذار");
  fake->documents = {dated, plain};
  fake->officeFails = true;
  auto dialogs = std::make_shared<FakeDialogs>();
  dialogs->saveAnswer = support_.filePath(QStringLiteral("out.doc"));
  // Replaces the application's dialogs with the fake ones, so no file dialog opens. The setting is
  // shared and is put back at the end of the test.
  setEntryDialogs(dialogs);
  ClientFormsTab forms(7, fake);
  forms.show();
  waitUntil([&] { return forms.findChild<QWidget*>(QStringLiteral("client-form-2")) != nullptr; });
  EXPECT_EQ(forms.findChild<QWidget*>(QStringLiteral("client-form-1"))
                ->findChild<QLabel*>(QStringLiteral("client-tab-row-subtitle"))
                ->text(),
            QStringLiteral("2025-01-05"));
  EXPECT_EQ(forms.findChild<QWidget*>(QStringLiteral("client-form-2"))
                ->findChild<QLabel*>(QStringLiteral("client-tab-row-subtitle")),
            nullptr);
  // Started without waiting, because the fake source pauses for 100 ms and the rows must be looked
  // at during that time.
  async::runDetached(forms.exportWord(dated));
  // The rows may have been rebuilt when the export began, so the old ones are removed before the
  // new ones are looked up by name.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // While one file is made, the other row's delete is disabled.
  ASSERT_EQ(forms.exporting(), QStringLiteral("1"));
  EXPECT_NE(forms.findChild<QWidget*>(QStringLiteral("client-form-1"))
                ->findChild<QWidget*>(QStringLiteral("client-form-word-progress")),
            nullptr);
  EXPECT_FALSE(forms.findChild<QWidget*>(QStringLiteral("client-form-2"))
                   ->findChild<QToolButton*>(QStringLiteral("client-form-delete"))
                   ->isEnabled());
  waitUntil([&] { return !dialogs->saveSuggestions.isEmpty(); });
  // The title "عقد/إيجار?" has a slash and a question mark; each becomes an underscore, and the
  // extension is added.
  EXPECT_EQ(dialogs->saveSuggestions.front(), QStringLiteral("عقد_إيجار_.doc"));
  waitUntil([&] { return QFile::exists(*dialogs->saveAnswer); });
  // Failing office data does not stop the export: the file was written, and the office argument
  // was empty.
  EXPECT_FALSE(fake->officeUsed.has_value());
  setEntryDialogs(nullptr);
}

// The registry binds the forms tab to the legal writer: the server's saved documents are listed,
// made into a Word file with the office letterhead, and deleted.
TEST_F(ClientFormsTest, TheBoundFormsTabListsExportsAndDeletesSavedDocuments) {
  answer("GET", "/api/legal-writer/client-documents", 200,
         Json::parse(R"({"data":[{"id":5,"title":"إنذار 3","created_at":"2026-01-02T10:00:00Z"}]})"));
  // The content holds the digit 4 and a script element. The first must come out as ٤ and the
  // second must be missing from the exported file.
  answer("GET", "/api/legal-writer/documents/5", 200,
         Json::parse(R"({"data":{"id":5,"title":"إنذار 3","content":"<p>بند 4</p><script>x()</script>","uses_subject_sidebar":1}})"));
  answer("GET", "/api/office_data", 200, Json::parse(R"({"data":{"id":1,"name":"سالم","phone":"0100"}})"));
  answer("DELETE", "/api/legal-writer/documents/5", 200, Json::parse(R"({"success":true})"));
  ScopedFakeDialogs dialogs;
  dialogs->saveAnswer = support_.filePath(QStringLiteral("out.doc"));
  // No source is passed here, unlike in the test above, so the tab uses the one bound in the
  // registry.
  ClientFormsTab tab(7);
  tab.show();
  waitUntil([&] { return tab.findChild<QWidget*>(QStringLiteral("client-form-5")) != nullptr; });
  // The list must be asked for this tab's client, not for all saved documents.
  EXPECT_EQ(server_.requestsTo(QStringLiteral("/api/legal-writer/client-documents")).back().query.queryItemValue(
                QStringLiteral("client_id")),
            QStringLiteral("7"));

  QTest::mouseClick(tab.findChild<QPushButton*>(QStringLiteral("client-form-word")), Qt::LeftButton);
  waitUntil([&] { return QFile::exists(*dialogs->saveAnswer); });
  // The file name keeps the title's digit as it is; the change of digits applies to the document's
  // content.
  EXPECT_EQ(dialogs->saveSuggestions, QStringList{QStringLiteral("إنذار 3.doc")});
  QFile file(*dialogs->saveAnswer);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  // The file must not start with the UTF-8 byte order mark.
  EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
  const QString text = QString::fromUtf8(bytes);
  EXPECT_TRUE(text.contains(QStringLiteral("مكتب سالم")));
  EXPECT_TRUE(text.contains(QStringLiteral("ت: 0100")));
  // The digit in the paragraph is converted, while the phone number in the letterhead keeps 0100.
  EXPECT_TRUE(text.contains(QStringLiteral("<p>بند ٤</p>")));
  EXPECT_FALSE(text.contains(QStringLiteral("script")));

  // Replaced before the delete, so the list read afterwards is already empty, as it would be on
  // the server.
  answer("GET", "/api/legal-writer/client-documents", 200, Json::parse(R"({"data":[]})"));
  // Queued before the click, so the confirmation is pressed from the event loop even if the click
  // does not return until the dialog has closed.
  QTimer::singleShot(0, [] {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (top->objectName() == QStringLiteral("client-form-delete-dialog"))
        QTest::mouseClick(top->findChild<QPushButton*>(QStringLiteral("client-form-delete-confirm")), Qt::LeftButton);
  });
  QTest::mouseClick(tab.findChild<QToolButton*>(QStringLiteral("client-form-delete")), Qt::LeftButton);
  // The export already fetched this address with GET, and requests() ignores the method. The count
  // of 2 is thus the GET and the DELETE, and the next check makes sure which came last.
  waitUntil([&] { return requests("/api/legal-writer/documents/5") >= 2; });
  EXPECT_EQ(server_.requestsTo(QStringLiteral("/api/legal-writer/documents/5")).back().method, QStringLiteral("DELETE"));
  // The text for an empty list shows that the tab took in the deletion and not merely that the
  // request went out.
  waitUntil([&] {
    for (QLabel* label : tab.findChildren<QLabel*>())
      if (label->text() == QStringLiteral("لا توجد نماذج")) return true;
    return false;
  });
}

TEST(ClientFormsTabNames, EveryReservedCharacterBecomesAnUnderscore) {
  // The name holds nine reserved characters between ten letters. Each is replaced one for one, so
  // none is dropped or merged and the letters keep their places.
  EXPECT_EQ(ClientFormsTab::wordFileName(QStringLiteral("a\\b/c:d*e?f\"g<h>i|j")), QStringLiteral("a_b_c_d_e_f_g_h_i_j.doc"));
}

}  // namespace
}  // namespace corvel::testing
