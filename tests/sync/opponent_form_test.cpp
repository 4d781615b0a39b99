// The opponent form offscreen, saving through its real holder to a server on 127.0.0.1: filling,
// the labels of each kind, the contact rows, validation, the save states and the messages.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "corvel/core/async/async_kit.h"
#include "corvel/app/di/injection.h"
#include "corvel/core/di/service_registry.h"
#include "corvel/features/opponents/presentation/cubit/opponent_form_cubit.h"
#include "corvel/features/opponents/presentation/pages/opponent_form_page.h"
#include "desktop_workspace/src/entry_form/entry_field_decoration.h"
#include "tests/support/json_test_helpers.h"
#include "tests/sync/sync_fixture.h"

namespace corvel::testing {
namespace {

namespace dw = desktop_workspace;

// Opens the real form page, works its widgets by object name and checks what the server received,
// what the page shows and what it reports on closing. The page passes true to its callback after a
// save and false when the user goes back, and done_ collects these values for the whole test.
// Saving is asynchronous and redraws are queued, so a test waits for done_ or the holder's state
// before it reads results, and fetches widgets again after a change that redraws the form.
class OpponentFormTest : public SyncTest {
 protected:
  void SetUp() override {
    SyncTest::SetUp();
    setupDependencies(di::Registry::instance());
  }

  std::unique_ptr<OpponentFormPage> shown(std::optional<Json> initial = std::nullopt) {
    // The callback keeps a pointer to the fixture, so a page must not outlive its test. Two pages
    // opened in one test add to the same done_ list.
    auto page = std::make_unique<OpponentFormPage>(std::move(initial), [this](bool saved) { done_ << saved; });
    page->resize(560, 900);
    page->show();
    return page;
  }
  // Returns the first child of that type and name that is not hidden within the page, or nullptr.
  // The visibility test matters because views replaced by a redraw can still exist under the same
  // name.
  template <typename T = QWidget>
  static T* find(QWidget* page, const QString& name) {
    // A redraw is queued, and so is the showing of the widgets it adds; the views it replaced are hidden.
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    for (T* child : page->findChildren<T*>(name))
      if (child->isVisibleTo(page)) return child;
    return nullptr;
  }
  // The rows of the form as drawn now (a redraw hides the views it replaces).
  static QList<QWidget*> rows(QWidget* page, const char* name) {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    QList<QWidget*> shown;
    for (auto* row : page->findChildren<QWidget*>(QString::fromLatin1(name)))
      if (row->isVisibleTo(page)) shown << row;
    return shown;
  }
  // Lists the captions of the fields now on screen, which is how the tests tell the form of a
  // person from that of a company.
  static QStringList captions(QWidget* page) {
    // A redraw is queued, and so is the showing of the widgets it adds.
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    QStringList texts;
    for (auto* field : page->findChildren<dw::DecoratedField*>())
      if (field->isVisibleTo(page)) texts << field->caption()->text();
    return texts;
  }
  // Replaces the whole text of a field. The field has to be on screen when this is called.
  static void type(QWidget* page, const QString& field, const QString& text) {
    auto* edit = find<dw::DecoratedField>(page, field)->findChild<QLineEdit*>();
    edit->clear();
    edit->insert(text);  // as typed: QTest's key clicks take Latin-1 only
  }
  // Qt emits activated only when a user picks an item, not when the index is set from code, so the
  // signal is sent by hand. The text must match an item exactly.
  static void choose(QComboBox* box, const QString& text) {
    box->setCurrentIndex(box->findText(text));
    emit box->activated(box->currentIndex());
  }
  // Looks through the labels of the whole window, not just the form's own fields, and compares the
  // text without asking whether the label is visible.
  static bool noteShown(QWidget* page, const QString& text) {
    for (auto* label : page->window()->findChildren<QLabel*>())
      if (label->text() == text) return true;
    return false;
  }
  static void pressSave(QWidget* page) { QTest::mouseClick(find<QPushButton>(page, "opponent-form-save"), Qt::LeftButton); }

  QList<bool> done_;
};

TEST_F(OpponentFormTest, AnEmptyNameIsRefusedUnderTheFieldAndNothingIsSent) {
  auto page = shown();
  // Three spaces are not a name: the text is trimmed before it is checked, so this equals an empty
  // field.
  type(page.get(), "field-opponent_name", "   ");
  pressSave(page.get());
  EXPECT_EQ(find<dw::DecoratedField>(page.get(), "field-opponent_name")->errorText(), QStringLiteral("اسم الخصم مطلوب"));
  // Sending is asynchronous, so a request started by mistake gets time to arrive before the list
  // is checked.
  QTest::qWait(50);
  EXPECT_TRUE(server_.requests().empty());
  EXPECT_TRUE(done_.isEmpty());
}

TEST_F(OpponentFormTest, APersonWithOnlyANameSendsTheKindAsTitleAndNoEmptyRows) {
  server_.onJson("POST", "/api/opponents", 200, Json{{"status", true}});
  auto page = shown();
  // A new form opens with one blank row of each sort. They exist only for typing into, and the
  // request below carries them as empty lists.
  EXPECT_EQ(rows(page.get(), "opponent-phone-row").size(), 1);
  EXPECT_EQ(rows(page.get(), "opponent-address-row").size(), 1);
  type(page.get(), "field-opponent_name", QStringLiteral(" سعيد "));
  pressSave(page.get());
  waitUntil([&] { return !done_.isEmpty(); });
  EXPECT_EQ(done_, QList<bool>{true});
  const auto sent = server_.requestsTo("/api/opponents");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(formField(sent[0].body, "name"), QStringLiteral("سعيد").toUtf8());
  // The title was left blank, so the kind of opponent is sent in its place.
  EXPECT_EQ(formField(sent[0].body, "title"), QStringLiteral("شخص طبيعي").toUtf8());
  // The part is there with an empty value: a blank line ends its headers and the next line break
  // already closes it. An unfilled number is sent empty, not left out.
  EXPECT_TRUE(sent[0].body.contains("name=\"nationalId\"\r\n\r\n\r\n"));
  EXPECT_EQ(formField(sent[0].body, "phones"), "[]");
  EXPECT_EQ(formField(sent[0].body, "addresses"), "[]");
  // No picture was picked, so the body has no file part at all.
  EXPECT_FALSE(sent[0].body.contains("filename="));
  EXPECT_TRUE(noteShown(page.get(), QStringLiteral("تم إضافة الخصم بنجاح")));
}

TEST_F(OpponentFormTest, SavedMessagesTellAQueuedCreateFromAnEdit) {
  setOnline(false);
  auto page = shown();
  type(page.get(), "field-opponent_name", QStringLiteral("أحمد"));
  pressSave(page.get());
  waitUntil([&] { return !done_.isEmpty(); });
  EXPECT_TRUE(noteShown(page.get(), QStringLiteral("تم الحفظ محلياً وسيُرفع تلقائياً عند عودة الاتصال")));

  // An edit queued offline is reported as done: the update always comes back as reaching the server.
  auto edit = shown(parse(R"({"id": 5, "name": "قديم"})"));
  pressSave(edit.get());
  // done_ already holds the result of the first page, so the second save is finished when the list
  // reaches two.
  waitUntil([&] { return done_.size() == 2; });
  EXPECT_TRUE(noteShown(edit.get(), QStringLiteral("تم تعديل بيانات الخصم بنجاح")));
  // The message differs, but both writes are in the queue: the create and the edit.
  EXPECT_EQ(entries().size(), 2u);
}

TEST_F(OpponentFormTest, TheKindSwitchesLabelsAndDropsTheEmployer) {
  server_.onJson("POST", "/api/opponents", 200, Json{{"status", true}});
  auto page = shown();
  const QStringList person{QStringLiteral("الرقم القومي"), QStringLiteral("رقم جواز السفر"), QStringLiteral("المهنة"),
                           QStringLiteral("جهة العمل")};
  const QStringList company{QStringLiteral("الرقم الضريبي"), QStringLiteral("السجل التجاري"), QStringLiteral("نشاط الشركة")};
  for (const QString& label : person) EXPECT_TRUE(captions(page.get()).contains(label)) << label.toStdString();
  type(page.get(), "field-opponent_name", QStringLiteral("شركة النور"));
  // Only a person has an employer. It is filled in before the switch so that the end of the test
  // can show it is not sent for a company.
  type(page.get(), "field-opponent_company", QStringLiteral("مصنع"));

  choose(find<dw::DecoratedField>(page.get(), "field-opponent_record_type")->findChild<QComboBox*>(), QStringLiteral("شركة"));
  // Taken once after the switch: captions() lets the queued redraw run first, so the list
  // describes the company form.
  const QStringList shownNow = captions(page.get());
  for (const QString& label : company) EXPECT_TRUE(shownNow.contains(label)) << label.toStdString();
  for (const QString& label : person) EXPECT_FALSE(shownNow.contains(label)) << label.toStdString();
  // The box is looked up again, because the redraw may have replaced the one that was just used.
  EXPECT_EQ(find<dw::DecoratedField>(page.get(), "field-opponent_record_type")->findChild<QComboBox*>()->currentText(),
            QStringLiteral("شركة"));
  EXPECT_EQ(find<dw::DecoratedField>(page.get(), "field-opponent_name")->findChild<QLineEdit*>()->text(),
            QStringLiteral("شركة النور"));  // typed text survives the redraw

  pressSave(page.get());
  waitUntil([&] { return !done_.isEmpty(); });
  const QByteArray body = server_.requestsTo("/api/opponents").front().body;
  // The caption in the box and the value sent differ: choosing شركة sends مؤسسة, both as the type
  // and, with no title typed, as the title.
  EXPECT_EQ(formField(body, "opponent_type"), QStringLiteral("مؤسسة").toUtf8());
  EXPECT_EQ(formField(body, "title"), QStringLiteral("مؤسسة").toUtf8());
  // The employer typed earlier is dropped with its field; the part is absent, not empty.
  EXPECT_FALSE(body.contains("name=\"company\""));
}

TEST_F(OpponentFormTest, AnEditFillsTheFormAndKeepsWhatTheUserLeftAlone) {
  server_.onJson("POST", "/api/opponents/12", 200, Json{{"status", "success"}});
  // The record mixes the awkward values an opponent can come with: the word "null" as text, spaces
  // around values, a phone without a type or number, an address without a type and an image given
  // as a link.
  auto page = shown(parse(R"({"id": 12, "name": "هشام", "title": "مؤسسة", "opponent_type": "مؤسسة",
      "nationality": "null", "job": " تجارة ",
      "phones": [{"type": "فاكس", "number": " 0223 "}, {"type": null, "number": "null"}],
      "addresses": [{"address": "القاهرة"}], "passportImage": "https://files.example/p.png"})"));
  EXPECT_EQ(page->editId(), 12);
  EXPECT_TRUE(page->isCompany());
  EXPECT_TRUE(captions(page.get()).contains(QStringLiteral("الرقم الضريبي")));
  // The stored title is just the kind, which the form sends by itself when the title is blank, so
  // it is not shown as if the user had typed it.
  EXPECT_TRUE(find<QWidget>(page.get(), "field-opponent_title")->findChild<QLineEdit*>()->text().isEmpty());
  EXPECT_TRUE(find<QWidget>(page.get(), "field-opponent_nationality")->findChild<QLineEdit*>()->text().isEmpty());
  EXPECT_EQ(find<QPushButton>(page.get(), "opponent-form-save")->text(), QStringLiteral("حفظ التعديلات"));
  // Both phones get a row, even the one whose number is the text "null"; that row is dropped
  // later, when the payload is built.
  const auto phones = rows(page.get(), "opponent-phone-row");
  ASSERT_EQ(phones.size(), 2);
  // The box shows its موبايل item although the stored type is فاكس, so what is displayed must not
  // be taken as the row's type.
  EXPECT_EQ(phones[0]->findChild<QComboBox*>()->currentText(), QStringLiteral("موبايل"));
  EXPECT_EQ(phones[0]->findChild<QLineEdit*>()->text(), QStringLiteral("0223"));
  EXPECT_TRUE(phones[0]->findChild<QToolButton*>("entry-row-remove"));
  // The images are not taken over: the picker starts empty.
  EXPECT_EQ(find<QWidget>(page.get(), "field-opponent_image_2")->findChild<QToolButton*>("entry-file-pick")->text(),
            QStringLiteral("اختيار صورة"));
  EXPECT_EQ(find<QWidget>(page.get(), "field-opponent_image_2")->findChild<QLabel*>("entry-file-name")->text(),
            QStringLiteral("لم يُختر ملف"));

  // The payload can be read without saving, and it shows what an untouched form would send.
  const AddOpponentModel payload = page->payload();
  EXPECT_EQ(payload.title, QStringLiteral("مؤسسة"));
  EXPECT_EQ(payload.job, QStringLiteral("تجارة"));
  // Two rows are drawn but one phone is left: the row without a number does not count.
  ASSERT_EQ(payload.phones.size(), 1);
  EXPECT_EQ(payload.phones[0].type, QStringLiteral("فاكس"));  // its own type until the user picks one
  ASSERT_EQ(payload.addresses.size(), 1);
  // The address came without a type, so it gets منزل as its default.
  EXPECT_EQ(payload.addresses[0].type, QStringLiteral("منزل"));
  // The stored link is not put in the payload, so an untouched image is not sent as a new one.
  EXPECT_FALSE(payload.passportImage.has_value());

  choose(phones[0]->findChild<QComboBox*>(), QStringLiteral("عمل"));
  // Once the user picks a type, the choice replaces the stored one in the payload.
  EXPECT_EQ(page->payload().phones[0].type, QStringLiteral("عمل"));
  pressSave(page.get());
  waitUntil([&] { return !done_.isEmpty(); });
  // The edit goes out as a POST to the opponent's own path, and the _method field marks it as a
  // PUT.
  EXPECT_EQ(formField(server_.requestsTo("/api/opponents/12").front().body, "_method"), "PUT");
}

TEST_F(OpponentFormTest, AnUnsentRecordOpensAsAnAdd) {
  // A negative id is a local one that the server does not know. The form takes over the name but
  // has no edit id, so saving would create the opponent.
  auto page = shown(parse(R"({"id": -77, "name": "مؤقت"})"));
  EXPECT_FALSE(page->editId().has_value());
  EXPECT_EQ(find<QPushButton>(page.get(), "opponent-form-save")->text(), QStringLiteral("حفظ الخصم"));
  EXPECT_EQ(find<dw::DecoratedField>(page.get(), "field-opponent_name")->findChild<QLineEdit*>()->text(),
            QStringLiteral("مؤقت"));
}

TEST_F(OpponentFormTest, RowsAreAddedAndRemoved) {
  auto page = shown();
  QTest::mouseClick(find<QPushButton>(page.get(), "opponent-add-phone"), Qt::LeftButton);
  QTest::mouseClick(find<QPushButton>(page.get(), "opponent-add-phone"), Qt::LeftButton);
  auto phones = rows(page.get(), "opponent-phone-row");
  // One row from the start plus two clicks makes three.
  ASSERT_EQ(phones.size(), 3);
  // The text goes in the middle row and the first row is removed. Finding 0100 at index 0
  // afterwards shows that the right row went and that the text moved up with its own row.
  phones[1]->findChild<QLineEdit*>()->setText(QStringLiteral("0100"));
  QTest::mouseClick(phones[0]->findChild<QToolButton*>("entry-row-remove"), Qt::LeftButton);
  // The old list points at views from before the removal, so the rows are collected again.
  phones = rows(page.get(), "opponent-phone-row");
  ASSERT_EQ(phones.size(), 2);
  EXPECT_EQ(phones[0]->findChild<QLineEdit*>()->text(), QStringLiteral("0100"));
  // The single address row has no remove button.
  ASSERT_EQ(rows(page.get(), "opponent-address-row").size(), 1);
  EXPECT_EQ(rows(page.get(), "opponent-address-row")[0]->findChild<QToolButton*>("entry-row-remove"), nullptr);
}

TEST_F(OpponentFormTest, ADoublePressSavesOnceAndEverythingIsDisabledMeanwhile) {
  // The answer is held back for 300, which keeps the save running while the disabled state is
  // checked.
  server_.on("POST", "/api/opponents", CannedAnswer::json(200, Json{{"status", true}}, 300));
  auto page = shown();
  type(page.get(), "field-opponent_name", QStringLiteral("أحمد"));
  pressSave(page.get());
  QCoreApplication::processEvents();
  EXPECT_TRUE(std::holds_alternative<OpponentFormSaving>(page->holder().state()));
  for (auto* input : page->findChildren<QLineEdit*>())
    if (input->isVisibleTo(page.get())) EXPECT_FALSE(input->isEnabled());
  EXPECT_FALSE(find<QPushButton>(page.get(), "entry-form-back")->isEnabled());
  EXPECT_FALSE(find<QPushButton>(page.get(), "opponent-add-phone")->isEnabled());
  find<QPushButton>(page.get(), "opponent-form-save")->click();  // a disabled button ignores the click
  // Goes past the disabled button straight to the holder, which has to turn down a second save by
  // itself while the first is running.
  async::runDetached(page->holder().save(page->payload(), std::nullopt));
  waitUntil([&] { return !done_.isEmpty(); });
  // Leaves time for a second request to show up before the requests are counted.
  QTest::qWait(50);
  EXPECT_EQ(server_.requestsTo("/api/opponents").size(), 1u);
  EXPECT_EQ(done_, QList<bool>{true});
}

TEST_F(OpponentFormTest, AFailedSaveShowsItsMessageAndTheFormStaysOpen) {
  server_.onJson("POST", "/api/opponents", 200, Json{{"status", false}});
  auto page = shown();
  type(page.get(), "field-opponent_name", QStringLiteral("أحمد"));
  pressSave(page.get());
  // A failed save does not call the page's callback, so the wait is on the holder returning to its
  // editing state.
  waitUntil([&] { return std::holds_alternative<OpponentFormEditing>(page->holder().state()); });
  QCoreApplication::processEvents();
  QStringList texts;
  for (auto* label : page->findChildren<QLabel*>())
    if (label->isVisibleTo(page.get())) texts << label->text();
  EXPECT_TRUE(texts.contains(QStringLiteral("تعذّر الحفظ")));
  EXPECT_TRUE(texts.contains(QStringLiteral("فشل في إضافة الخصم")));
  // The form can be sent again after a failure, with nothing reported to the caller yet.
  EXPECT_TRUE(find<QPushButton>(page.get(), "opponent-form-save")->isEnabled());
  EXPECT_TRUE(done_.isEmpty());

  QTest::mouseClick(find<QPushButton>(page.get(), "entry-form-back"), Qt::LeftButton);
  // Leaving by the back button reports false, so the caller knows that nothing was saved.
  EXPECT_EQ(done_, QList<bool>{false});
}

}  // namespace
}  // namespace corvel::testing
