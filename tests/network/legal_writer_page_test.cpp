/*
 * Drives the legal writer page by mouse and keyboard against a test server, and checks what the
 * widgets, the clipboard, the saved file and the posted bodies hold. The page sits in a workspace
 * frame that records the routes it opens; the tests find widgets by object name and wait on the
 * cubit's status before they look at the screen. The order is the same throughout: show(),
 * waitFor() a step, click, waitFor() the next. Two more tests build the LegalPaper sheet directly,
 * without page or server, to check its letterhead and its logo loading.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPromise>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>

#include "corvel/core/navigation/workspace_navigation.h"
#include "corvel/features/legal_templates_writing/presentation/pages/legal_writer_page.h"
#include "corvel/features/legal_templates_writing/presentation/widgets/legal_paper.h"
#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/workspace/workspace_host.h"
#include "tests/core/widgets/fake_dialogs.h"
#include "tests/network/legal_writer_fixture.h"
#include "tests/support/widget_driving.h"

namespace corvel::testing {
namespace {

class LegalWriterPageTest : public WriterServerTest {
 protected:
  // The test data is chosen to tell things apart: one category has the letterhead and the other
  // does not, the rendered text has Latin digits and an escaped ampersand, and one variable is
  // required while the other has no label.
  void SetUp() override {
    WriterServerTest::SetUp();
    answer("GET", "/api/office_data/check", 200, parse(R"({"data":{"is_complete":true}})"));
    answer("GET", "/api/office_data", 200, parse(R"({"data":{"id":1,"name":"سالم","poa_number":"77"}})"));
    answer("GET", "/api/legal-writer/categories", 200,
           parse(R"({"data":[{"id":1,"name":"إنذارات"},{"id":2,"name":"عقود"}]})"));
    answer("GET", "/api/legal-writer/documents", 200, parse(R"({"data":[{"id":4,"name":"إنذار 5","description":"رسمي"}]})"));
    answer("GET", "/api/legal-writer/pick-variant", 200, parse(R"({"data":{"variant":{"id":3},
        "document":{"id":4,"name":"إنذار 5"},"variables":[{"key":"a","label_ar":"الاسم","is_required":true},{"key":"b"}]}})"));
    answer("GET", "/api/clients", 200, parse(R"({"data":[{"id":12,"name":"سعيد","phone":"010"}]})"));
    answer("GET", "/api/getCompanyList", 200, parse(R"({"data":[]})"));
    answer("GET", "/api/cases", 200, parse(R"({"data":[{"id":9,"client_id":"12","title":"قضية","date":"44","year":"2024"}]})"));
    answer("POST", "/api/legal-writer/smart-fill", 200, parse(R"({"data":{"values":{"a":"س"}}})"));
    answer("POST", "/api/legal-writer/render", 200, parse(R"({"data":{"content":"<p>البند 12</p><p>&amp; تم</p>"}})"));
    answer("POST", "/api/legal-writer/documents-save", 200, parse(R"({"data":{"id":30}})"));
  }

  // The page inside a workspace wrapper that records the screens it opens.
  void show(int width = 1300) {
    // The page and the use cases each get a repository of their own. Calling show() a second time
    // replaces frame_ and points page_ at a new page with a new cubit, so widgets found before
    // must be looked up again.
    auto* page = new LegalWriterPage(std::make_unique<LegalWriterCubit>(std::make_shared<LegalWriterRepository>()),
                                     std::make_shared<LegalWriterUseCases>(std::make_shared<LegalWriterRepository>()));
    page_ = page;
    frame_ = std::make_unique<WorkspaceNavigation>(page, [this](const QString& route) { opened_ << route; }, nullptr);
    frame_->resize(width, 900);
    frame_->show();
  }
  LwStatus status() const { return page_->cubit()->state().status; }
  // The status changes before the widgets of the new step are laid out, so the layouts are settled
  // here before the caller looks for them.
  void waitFor(LwStatus wanted) {
    waitUntil([&] { return status() == wanted; });
    settleLayouts();
  }
  template <typename W = QPushButton>
  W* find(const char* name) const {
    // Gives null both when the name is missing and when it belongs to a widget of another type.
    // The default type is a push button, so other widgets need their type spelled out.
    return page_->findChild<W*>(QString::fromLatin1(name));
  }
  void click(const char* name) {
    settleLayouts();  // a body built by the last step is shown on the next turn
    QWidget* widget = find<QWidget>(name);
    // A failed ASSERT leaves this helper but not the test that called it; the steps after it still
    // run and may fail as a consequence.
    ASSERT_NE(widget, nullptr) << name;
    ASSERT_TRUE(widget->isVisible()) << name;
    // A radio row's hit area is its indicator and first line: click() presses it as a user does.
    if (auto* radio = qobject_cast<QRadioButton*>(widget)) radio->click();
    else QTest::mouseClick(widget, Qt::LeftButton);
  }
  // The texts in the list as the view's model gives them, so after the search filter. A missing or
  // hidden list gives an empty result too, which is why the search test also looks at the
  // no-results widget.
  QStringList rows() const {
    QStringList out;
    auto* list = find<QListView>("writer-list");
    if (!list || !list->isVisible()) return out;
    for (int i = 0; i < list->model()->rowCount(); ++i) out << list->model()->index(i, 0).data().toString();
    return out;
  }
  // Takes the first row whose whole text is equal. The click goes to the viewport because
  // visualRect() is in viewport coordinates.
  void clickRow(const QString& text) {
    auto* list = find<QListView>("writer-list");
    for (int i = 0; i < list->model()->rowCount(); ++i) {
      const QModelIndex index = list->model()->index(i, 0);
      if (index.data().toString() != text) continue;
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
      return;
    }
    // Records the failure without stopping, so a waitFor() after it fails as well.
    ADD_FAILURE() << "no row " << text.toStdString();
  }
  bool backShown() const { return find("writer-back")->isVisible(); }
  // Searched from the top-level window, not from the page. An empty text means that no note exists
  // yet.
  QString note() const {
    auto* label = frame_->window()->findChild<QLabel*>(QStringLiteral("transientNote"));
    return label ? label->text() : QString();
  }
  // Ends on the client link step. The caller picks a case or leaves it out and then clicks the
  // generate button, as the two halves of the saving test do.
  void toPreviewThroughClient() {
    show();
    waitFor(LwStatus::categorySelection);
    clickRow(u"إنذارات"_qs);
    waitFor(LwStatus::documentSelection);
    clickRow(u"إنذار 5"_qs);
    waitFor(LwStatus::dataSourceSelection);
    click("writer-source-client");
    waitFor(LwStatus::clientSelection);
    clickRow(u"سعيد"_qs);
    waitFor(LwStatus::clientLinkInput);
  }

  std::unique_ptr<WorkspaceNavigation> frame_;
  LegalWriterPage* page_ = nullptr;
  QStringList opened_;
};

TEST_F(LegalWriterPageTest, EveryStepOfTheClientRoadAndItsWayBack) {
  show();
  waitFor(LwStatus::categorySelection);
  EXPECT_FALSE(backShown());
  EXPECT_EQ(rows(), (QStringList{u"إنذارات"_qs, u"عقود"_qs}));
  // Both buttons open another screen through the frame; the test then goes on using the category
  // list in the same page.
  click("writer-settlement");
  click("writer-portfolio");
  EXPECT_EQ(opened_, (QStringList{u"settlement"_qs, u"portfolio"_qs}));

  // The search filters by a plain substring, shows "لا نتائج" when nothing matches, and is
  // emptied by a choice.
  auto* search = find<desktop_workspace::ListSearchField>("writer-search");
  typeText(search->input(), u"زز"_qs);
  EXPECT_TRUE(rows().isEmpty());
  EXPECT_TRUE(find<QWidget>("writer-no-results")->isVisible());
  // typeText() inserts at the cursor, so the old search has to be cleared before the next one is
  // typed.
  search->input()->clear();
  typeText(search->input(), u"عق"_qs);
  EXPECT_EQ(rows(), QStringList{u"عقود"_qs});
  search->input()->clear();
  typeText(search->input(), u"إنذ"_qs);
  clickRow(u"إنذارات"_qs);
  waitFor(LwStatus::documentSelection);
  // The field itself must be checked: the search "إنذ" is also part of "إنذار 5", so the row below
  // would show even if the filter had stayed on.
  EXPECT_TRUE(find<desktop_workspace::ListSearchField>("writer-search")->text().isEmpty());
  EXPECT_EQ(rows(), QStringList{u"إنذار 5"_qs});
  EXPECT_TRUE(backShown());

  clickRow(u"إنذار 5"_qs);
  waitFor(LwStatus::dataSourceSelection);
  click("writer-source-client");
  waitFor(LwStatus::clientSelection);
  clickRow(u"سعيد"_qs);
  waitFor(LwStatus::clientLinkInput);
  EXPECT_EQ(find<QLabel>("writer-case-heading")->text(), u"ربط بقضية لـ«سعيد» (اختياري)"_qs);
  auto* caseRow = find<QRadioButton>("writer-case-9");
  // The second line is made of the case's date and year fields, 44 and 2024.
  EXPECT_EQ(caseRow->text(), u"قضية\n44 / 2024"_qs);
  EXPECT_FALSE(find("writer-clear-case")->isVisible());
  click("writer-case-9");
  EXPECT_TRUE(caseRow->isChecked());
  EXPECT_TRUE(find("writer-clear-case")->isVisible());
  // Clearing has to reach both the radio button and the cubit, because generating reads the case
  // from the state.
  click("writer-clear-case");
  EXPECT_FALSE(caseRow->isChecked());
  EXPECT_FALSE(page_->cubit()->state().selectedCase.has_value());

  // Back walks the road in reverse.
  const QList<LwStatus> road{LwStatus::clientSelection, LwStatus::dataSourceSelection, LwStatus::documentSelection,
                             LwStatus::categorySelection};
  // Going back asks the server nothing, so the status is right straight after the click and needs
  // no waitFor().
  for (LwStatus step : road) {
    click("writer-back");
    EXPECT_EQ(status(), step);
  }
  // click() settles the layouts before it presses, not after, so the last change needs its own
  // turn before the back button is checked.
  settleLayouts();
  EXPECT_FALSE(backShown());
}

TEST_F(LegalWriterPageTest, SavingOnTheServerNamesItsPlaceAndThenReadsSaved) {
  toPreviewThroughClient();
  click("writer-case-9");
  click("writer-generate-client");
  waitFor(LwStatus::preview);
  auto* save = find("writer-save-case");
  ASSERT_NE(save, nullptr);
  // The label names the place of saving: the case if one is chosen, otherwise the client's file,
  // as the second half shows.
  EXPECT_EQ(save->text(), u"حفظ في القضية"_qs);
  click("writer-save-case");
  // Saving finishes later, so wait for the mark in the state and then let the button catch up. The
  // same button is kept and relabelled, which is why the pointer taken above still serves.
  waitUntil([&] { return page_->cubit()->state().saved; });
  settleLayouts();
  EXPECT_EQ(save->text(), u"محفوظ"_qs);
  EXPECT_FALSE(save->isEnabled());
  EXPECT_EQ(note(), u"تم حفظ النموذج في القضية"_qs);
  // The content goes out as it was rendered, with the Latin 12 and the escaped ampersand, not as
  // the sheet shows it. The title is the document's name followed by the day, so the expected text
  // depends on the test's clock.
  EXPECT_EQ(dump(lastBody("/api/legal-writer/documents-save")),
            R"({"case_id":9,"title":"إنذار 5 - 2026-12-14","content":"<p>البند 12</p><p>&amp; تم</p>","variant_id":3,)"
            R"("client_id":12})");
  // Once saved, back skips the link step and goes to the categories.
  click("writer-back");
  EXPECT_EQ(status(), LwStatus::categorySelection);

  // Without a case the button says the client's file; a refused save is reported, not marked.
  toPreviewThroughClient();
  // No case is clicked on this second page, and the new cubit holds none from the first.
  click("writer-generate-client");
  waitFor(LwStatus::preview);
  EXPECT_EQ(find("writer-save-case")->text(), u"حفظ في ملف الموكل"_qs);
  answer("POST", "/api/legal-writer/documents-save", 422, Json{{"message", "العنوان مطلوب"}});
  click("writer-save-case");
  // Waits for a note that differs from the earlier success text, so that one cannot be mistaken
  // for the answer to this save.
  waitUntil([&] { return !note().isEmpty() && note() != u"تم حفظ النموذج في القضية"_qs; });
  EXPECT_FALSE(page_->cubit()->state().saved);
  // The button stays usable, so the user can correct the problem and try again.
  EXPECT_TRUE(find("writer-save-case")->isEnabled());
}

TEST_F(LegalWriterPageTest, EditedTextGoesIntoTheWordFileAndTheCopyKeepsLatinDigits) {
  show();
  waitFor(LwStatus::categorySelection);
  clickRow(u"إنذارات"_qs);
  waitFor(LwStatus::documentSelection);
  clickRow(u"إنذار 5"_qs);
  waitFor(LwStatus::dataSourceSelection);
  click("writer-source-empty");
  waitFor(LwStatus::preview);
  EXPECT_EQ(find("writer-save-case"), nullptr);  // no client, no case
  // The sheet turns Latin digits into Arabic ones and decodes the markup: 12 reads ١٢, and the
  // escaped ampersand is a plain one.
  EXPECT_EQ(find<QTextEdit>("writer-paper-text")->toPlainText(), u"البند ١٢\n& تم"_qs);
  EXPECT_EQ(page_->findChild<QLabel*>(u"paper-subject"_qs)->text(), u"إنذار ٥"_qs);
  click("writer-copy");
  // The copy comes from the content rather than from the sheet, so the digits stay Latin.
  EXPECT_EQ(QApplication::clipboard()->text(), u"البند 12\n& تم"_qs);
  EXPECT_EQ(note(), u"تم النسخ"_qs);

  click("writer-edit");
  settleLayouts();
  auto* editor = find<QPlainTextEdit>("writer-edit-text");
  ASSERT_NE(editor, nullptr);
  // The editor too starts from the content, as plain text with Latin digits; the digits are
  // changed for display and for the Word file.
  EXPECT_EQ(editor->toPlainText(), u"البند 12\n& تم"_qs);
  // The angle brackets check that typed text is escaped and not read as a tag; the blank line
  // checks how an empty paragraph is written.
  editor->setPlainText(u"سطر <1>\n\nسطر 2"_qs);
  click("writer-accept-edit");
  settleLayouts();
  EXPECT_FALSE(page_->isEditing());
  // The sheet shows the edit with Arabic digits and without a separate line for the blank one.
  EXPECT_EQ(find<QTextEdit>("writer-paper-text")->toPlainText(), u"سطر <١>\nسطر ٢"_qs);

  ScopedFakeDialogs dialogs;
  // The fake dialog returns this path as if the user had chosen it.
  dialogs->saveAnswer = support_.filePath(u"file.doc"_qs);
  click("writer-word");
  waitUntil([&] { return note() == u"تم حفظ ملف Word"_qs; });
  // The suggested name keeps the Latin 5, although the sheet's subject reads ٥.
  EXPECT_EQ(dialogs->saveSuggestions, QStringList{u"إنذار 5.doc"_qs});
  QFile file(*dialogs->saveAnswer);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(file.readAll());
  // In the file each line is a right-to-left paragraph, the brackets are escaped, the digits are
  // Arabic, and the blank line becomes a paragraph with a non-breaking space so that it keeps its
  // height.
  EXPECT_TRUE(text.contains(u"<p style=\"direction: rtl; text-align: right\">سطر &lt;١&gt;</p><p>&nbsp;</p>"
                            u"<p style=\"direction: rtl; text-align: right\">سطر ٢</p>"_qs));
  EXPECT_TRUE(text.contains(u"مكتب سالم"_qs));  // إنذارات carries the letterhead

  // A file that cannot be written is a failure, with the writer's own words.
  dialogs->saveAnswer = support_.filePath(u"missing/dir/file.doc"_qs);
  click("writer-word");
  waitUntil([&] { return note().startsWith(u"تعذّر حفظ ملف Word — "_qs); });
  // A cancelled dialog says nothing.
  dialogs->saveAnswer.reset();
  const QString before = note();
  click("writer-word");
  // A cancelled save leaves no note to wait for, so the wait counts the dialogs: one saved, one
  // failed, one cancelled makes three.
  waitUntil([&] { return dialogs->saveSuggestions.size() == 3; });
  EXPECT_EQ(note(), before);

  // A new rendering drops the edit.
  answer("POST", "/api/legal-writer/render", 200, parse(R"({"data":{"content":"<p>جديد</p>"}})"));
  // The source was the empty template, so back leads to the choice of source, where choosing it
  // again renders anew.
  click("writer-back");
  click("writer-source-empty");
  waitFor(LwStatus::preview);
  // content() would still hold the edited lines if the edit outlived the rendering it was made on.
  EXPECT_EQ(page_->content(), u"<p>جديد</p>"_qs);
  EXPECT_EQ(find<QTextEdit>("writer-paper-text")->toPlainText(), u"جديد"_qs);
}

TEST_F(LegalWriterPageTest, TheManualFormKeepsTypingAndShowsResetsAndThePaperNeedsRoom) {
  // The limit is inclusive: 819 is too narrow for a sheet beside the form, and 820 is enough.
  EXPECT_FALSE(LegalWriterPage::roomForFormPaper(819));
  EXPECT_TRUE(LegalWriterPage::roomForFormPaper(820));
  show();
  waitFor(LwStatus::categorySelection);
  clickRow(u"عقود"_qs);
  waitFor(LwStatus::documentSelection);
  clickRow(u"إنذار 5"_qs);
  waitFor(LwStatus::dataSourceSelection);
  click("writer-source-manual");
  waitFor(LwStatus::manualInput);
  EXPECT_TRUE(page_->showsFormPaper());
  // عقود has no subject column, so the placeholder sheet shows the text alone.
  EXPECT_EQ(page_->findChild<QWidget*>(u"paper-letterhead"_qs), nullptr);
  auto* field = find<QLineEdit>("writer-field-a");
  typeText(field, u"أحمد"_qs);
  // Typing in the middle shows whether the field is rewritten when the state changes. After two of
  // four letters the new one makes the cursor 3; setting the whole text again would move it to the
  // end, 5.
  field->setCursorPosition(2);
  typeText(field, u"ـ"_qs);
  EXPECT_EQ(field->text(), u"أحـمد"_qs);
  EXPECT_EQ(field->cursorPosition(), 3);
  EXPECT_EQ(page_->cubit()->state().manualValues.value(u"a"_qs), u"أحـمد"_qs);
  EXPECT_EQ(find<QLineEdit>("writer-field-b")->text(), QString());

  // Choosing the manual source again resets the values, and the fields show it.
  click("writer-back");
  // Choosing the source starts the values afresh, so the field must follow the state here although
  // it leaves the user's own typing alone.
  click("writer-source-manual");
  settleLayouts();
  EXPECT_EQ(find<QLineEdit>("writer-field-a")->text(), QString());
  click("writer-generate-manual");  // a required value left empty still renders
  waitFor(LwStatus::preview);
  EXPECT_EQ(lastBody("/api/legal-writer/render")["values"], parse(R"({"a":"","b":""})"));

  // Narrower than the 820 the sheet needs, so going back to the form must build it without one.
  frame_->resize(700, 900);
  click("writer-back");
  settleLayouts();
  EXPECT_EQ(status(), LwStatus::manualInput);
  EXPECT_FALSE(page_->showsFormPaper());
  // Looks for a sheet of any kind, so the one from the preview must be gone as well.
  EXPECT_EQ(page_->findChild<LegalPaper*>(), nullptr);
}

TEST_F(LegalWriterPageTest, IncompleteOfficeAndTheErrorStep) {
  answer("GET", "/api/office_data/check", 200,
         parse(R"({"data":{"is_complete":false,"missing_fields":["الشعار","العنوان"]}})"));
  // An empty document list is what leads to the error step later in this test.
  answer("GET", "/api/legal-writer/documents", 200, parse(R"({"data":[]})"));
  show();
  waitFor(LwStatus::officeIncomplete);
  bool said = false;
  // The label is found by its text instead of by an object name. The missing fields are joined
  // with the Arabic comma after the fixed sentence.
  for (QLabel* label : page_->findChildren<QLabel*>())
    said = said || label->text() == u"تظهر بيانات المكتب في ترويسة النماذج.\nالناقص: الشعار، العنوان"_qs;
  EXPECT_TRUE(said);
  // Opens the office screen through the frame; the page stays on this step, so skipping can still
  // be clicked.
  click("writer-office-complete");
  EXPECT_EQ(opened_, QStringList{u"officeProfile"_qs});
  click("writer-office-skip");
  waitFor(LwStatus::categorySelection);
  clickRow(u"عقود"_qs);
  waitFor(LwStatus::error);
  EXPECT_TRUE(backShown());
  // The message must stand in one place at a time.
  EXPECT_FALSE(find<QLabel>("writer-error")->isVisible());  // the panel carries it
  bool panel = false;
  for (QLabel* label : page_->findChildren<QLabel*>()) panel = panel || label->text() == u"لا توجد مستندات متاحة لهذا القسم."_qs;
  EXPECT_TRUE(panel);
  // The button is there, but goBack() has no step to go to from an error, so the status stays.
  // Restarting is what leads out, to the categories that are already loaded.
  click("writer-back");
  EXPECT_EQ(status(), LwStatus::error);
  click("writer-restart");
  waitFor(LwStatus::categorySelection);
}

// --- The sheet.

std::unique_ptr<LegalPaper> paper(const std::optional<OfficeDataModel>& office, bool sidebar) {
  // The body is a bare label, which is enough here because these tests look at what the sheet puts
  // around it.
  auto paper = std::make_unique<LegalPaper>(new QLabel(u"النص"_qs), u"الموضوع ١"_qs, office, sidebar);
  paper->resize(900, 600);
  paper->show();
  return paper;
}

QString textOf(const QWidget& paper, const char* name) {
  auto* label = paper.findChild<QLabel*>(QString::fromLatin1(name));
  return label ? label->text() : u"<none>"_qs;
}

TEST(LegalPaperSheet, LetterheadAndSubjectColumnFollowTheFlagAndTheOffice) {
  OfficeDataModel office;
  office.name = u"سالم"_qs;
  // The blanks around these values show which fields are trimmed: the assistants, the firm and the
  // phone are, while the line break between two assistants stays.
  office.assistantLawyers = u"  أ\nب  "_qs;
  office.firmName = u" مكتب 1 "_qs;
  office.mobile = u" 0101 "_qs;
  office.poaNumber = u" 12 "_qs;
  auto full = paper(office, true);
  EXPECT_EQ(textOf(*full, "paper-office"), u"مكتب سالم"_qs);
  EXPECT_EQ(textOf(*full, "paper-assistants"), u"أ\nب"_qs);
  EXPECT_EQ(textOf(*full, "paper-firm"), u"مكتب 1"_qs);
  EXPECT_EQ(textOf(*full, "paper-phone"), u"ت: 0101"_qs);
  EXPECT_EQ(textOf(*full, "paper-address"), u"<none>"_qs);
  EXPECT_EQ(textOf(*full, "paper-lawyer"), u"سالم"_qs);
  // This number is printed as it came, so the double space is the label's own followed by the
  // value's.
  EXPECT_EQ(textOf(*full, "paper-poa"), u"بالتوكيل رقم:  12 "_qs);
  // Plain text keeps markup in an office name from being interpreted.
  EXPECT_EQ(full->findChild<QLabel*>(u"paper-office"_qs)->textFormat(), Qt::PlainText);

  auto bare = paper(std::nullopt, true);
  // Without an office the heading falls back to a general title and the lawyer's label stays with
  // no text, while the assistants and the phone have no label at all.
  EXPECT_EQ(textOf(*bare, "paper-office"), u"مكتب المحاماة"_qs);
  EXPECT_EQ(textOf(*bare, "paper-lawyer"), QString());
  EXPECT_EQ(textOf(*bare, "paper-assistants"), u"<none>"_qs);
  EXPECT_EQ(textOf(*bare, "paper-phone"), u"<none>"_qs);
  EXPECT_FALSE(bare->showsLogoImage());

  // A value of blanks counts as absent, just like the phone that is not set.
  office.poaNumber = u"   "_qs;
  office.mobile.reset();
  auto blanks = paper(office, true);
  EXPECT_EQ(textOf(*blanks, "paper-poa"), u"<none>"_qs);
  EXPECT_EQ(textOf(*blanks, "paper-phone"), u"<none>"_qs);

  // The flag outranks the data: with an office present, false still leaves out both the letterhead
  // and the subject column.
  auto plain = paper(office, false);
  EXPECT_EQ(plain->findChild<QWidget*>(u"paper-letterhead"_qs), nullptr);
  EXPECT_EQ(plain->findChild<QWidget*>(u"paper-subject-column"_qs), nullptr);
}

TEST(LegalPaperSheet, OnlyAnEncryptedLogoIsLoadedAndAFailedLoadKeepsTheIcon) {
  QList<QUrl> asked;
  bool fail = false;
  // The loader is shared by the whole program and holds references to asked and fail, so it must
  // be taken out again before this test ends. It reads fail at the time of the call, so flipping
  // the flag affects the next sheet.
  desktop_workspace::setImageLoader([&](const QUrl& address, int) {
    asked << address;
    QPromise<QImage> promise;
    promise.start();
    if (fail) {
      // The failure travels inside the future, as an error of a real download would, instead of
      // being thrown at the caller.
      promise.setException(std::make_exception_ptr(std::runtime_error("no picture")));
    } else {
      QImage image(10, 10, QImage::Format_ARGB32);
      image.fill(Qt::red);
      promise.addResult(image);
    }
    promise.finish();
    return promise.future();
  });
  OfficeDataModel office;
  // A plain http address, a local file and blanks: none of them may reach the loader.
  for (const QString& logo : {u"http://x.test/l.png"_qs, u"file:///etc/l.png"_qs, u"  "_qs}) {
    office.logo = logo;
    auto sheet = paper(office, true);
    // Gives a load that was queued for a later turn the chance to show up before asked is checked.
    QCoreApplication::processEvents();
    EXPECT_FALSE(sheet->showsLogoImage()) << logo.toStdString();
  }
  EXPECT_TRUE(asked.isEmpty());

  office.logo = u"https://x.test/l.png"_qs;
  auto loaded = paper(office, true);
  waitUntil([&] { return loaded->showsLogoImage(); });
  // One request in total, which also shows that the three sheets before asked for nothing.
  EXPECT_EQ(asked, QList<QUrl>{QUrl(u"https://x.test/l.png"_qs)});

  fail = true;
  auto failed = paper(office, true);
  // A failed load changes nothing that could be waited for, so a few turns of the event loop let
  // it arrive.
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  // Proves that the load was tried: one request for the sheet that got its picture and one for
  // this sheet, which keeps the icon.
  EXPECT_EQ(asked.size(), 2);
  EXPECT_FALSE(failed->showsLogoImage());
  // Removes the loader whose captured variables are about to go out of scope.
  desktop_workspace::setImageLoader(nullptr);
}

}  // namespace
}  // namespace corvel::testing
