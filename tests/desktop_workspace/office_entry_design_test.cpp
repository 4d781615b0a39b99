/*
 * Drives the office entry forms as a user would, by clicks and typing on a shown widget, and reads
 * the results back from child widgets found by object name. Shown owns the view and counts calls
 * to its row loader, so the tests can prove that a form loads nothing by itself. A review opens
 * one of two dialogs, missing or ready, which has to be closed before the next review is read. The
 * last test covers caseCreate, which has no form and passes inputs to the case wizard instead.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "desktop_workspace/src/design/clamped_label.h"
#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/entry_form/entry_field_decoration.h"
#include "desktop_workspace/src/entry_form/entry_form_layout.h"
#include "desktop_workspace/src/entry_form/text_controller.h"
#include "desktop_workspace/src/office_forms/office_entry_design.h"
#include "desktop_workspace/src/workspace/transient_note.h"
#include "tests/support/widget_driving.h"

using namespace desktop_workspace;

namespace {

// Owns one view for the length of a test. The loader captures this, so a Shown must stay where it
// was built: a copy would leave the lambda counting in the old object, and both destructors would
// delete the same view.
struct Shown {
  explicit Shown(const QString& id) {
    OfficeEntryInputs inputs;
    inputs.screenId = id;
    // Answers at once with no rows, so a test needs no waiting; the count is the part that is
    // checked.
    inputs.loadRows = [this](const QString&) {
      ++loads;
      return QtFuture::makeReadyFuture(QList<Json>{});
    };
    view = new OfficeEntryDesign(std::move(inputs));
    view->resize(1200, 2400);
    view->show();
    // Layouts are settled before the test begins, because the clicks that follow depend on where
    // the widgets lie.
    corvel::testing::settleLayouts();
  }
  ~Shown() { delete view; }

  QStringList sectionTitles() const {
    QStringList titles;
    for (auto* body : view->form()->sectionBodies())
      titles.append(body->findChild<QLabel*>(QStringLiteral("entry-section-title"))->text());
    return titles;
  }
  QString dialogText(const char* name) const {
    auto* dialog = view->findChild<QDialog*>(QString::fromLatin1(name));
    return dialog ? dialog->findChild<QLabel*>(QStringLiteral("dialog-text"))->text() : QStringLiteral("<none>");
  }
  // The click has to return while the dialog is still open, since callers look the dialog up right
  // afterwards.
  void review() const {
    QTest::mouseClick(view->findChild<QPushButton*>(QStringLiteral("structured-form-review")), Qt::LeftButton);
  }
  void closeDialogs() const {
    for (auto* dialog : view->findChildren<QDialog*>()) {
      QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("dialog-ok")), Qt::LeftButton);
    }
    // A widget released with deleteLater lives until its DeferredDelete event is handled, and no
    // event loop runs here between steps. Sending those events now makes closed dialogs disappear
    // from later findChild calls.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // Gathers texts from the whole widget tree, whether visible or not. Edits contribute their
  // placeholder, not what was typed into them.
  QStringList allTexts() const {
    QStringList texts;
    for (auto* label : view->findChildren<QLabel*>()) texts.append(label->text());
    for (auto* label : view->findChildren<ClampedLabel*>()) texts.append(label->text());
    for (auto* edit : view->findChildren<QLineEdit*>()) texts.append(edit->placeholderText());
    for (auto* edit : view->findChildren<QPlainTextEdit*>()) texts.append(edit->placeholderText());
    for (auto* button : view->findChildren<QPushButton*>()) texts.append(button->text());
    return texts;
  }

  OfficeEntryDesign* view = nullptr;
  int loads = 0;
};

// The length of missing equals required in each row below, since the review of a blank form names
// each required field.
struct FormCase {
  const char* id;
  QString title;
  int required;
  bool documentImport;
  QStringList missing;  // every required label, in section order
};

class OfficeEntryForms : public ::testing::TestWithParam<FormCase> {};

TEST_P(OfficeEntryForms, DrawTheirHeaderSectionsAndReviewBlanks) {
  const FormCase& c = GetParam();
  Shown shown(QString::fromLatin1(c.id));
  // Found widgets are used without a null check, so renaming one of these objects ends the test in
  // a crash rather than a failed expectation.
  EXPECT_EQ(shown.view->findChild<QLabel*>(QStringLiteral("entry-form-title"))->text(), c.title);
  EXPECT_EQ(shown.view->findChild<Tag*>(QStringLiteral("entry-form-required"))->text(),
            QString::number(c.required) + QStringLiteral(" إلزامي"));
  EXPECT_EQ(shown.sectionTitles().size(), 3);
  EXPECT_EQ(shown.sectionTitles().first(), QStringLiteral("بيانات إلزامية"));
  EXPECT_TRUE(shown.view->form()->cardMode());
  EXPECT_EQ(shown.view->findChild<QPushButton*>(QStringLiteral("smart-document-entry")) != nullptr, c.documentImport);
  // Building and showing the form must not ask for rows.
  EXPECT_EQ(shown.loads, 0);

  // All blank, then blanks only: every required label, in order.
  shown.review();
  EXPECT_EQ(shown.dialogText("structured-form-missing"), QStringLiteral("أكمل الحقول التالية: ") + c.missing.join(QStringLiteral("، ")));
  shown.closeDialogs();
  // Spaces must count as blank, so the second review has to name the same fields as the first. The
  // prefix keeps the typing to form fields and leaves out other line edits in the view.
  for (auto* edit : shown.view->findChildren<QLineEdit*>()) {
    if (edit->objectName().startsWith(QStringLiteral("field-"))) corvel::testing::typeText(edit, QStringLiteral("   "));
  }
  shown.review();
  EXPECT_EQ(shown.dialogText("structured-form-missing"), QStringLiteral("أكمل الحقول التالية: ") + c.missing.join(QStringLiteral("، ")));
  shown.closeDialogs();
}

// The last argument names each test after its form id. GoogleTest needs these names to be unique
// and made of letters, digits or underscores, so a new id must fit that too.
INSTANTIATE_TEST_SUITE_P(
    Forms, OfficeEntryForms,
    ::testing::Values(
        FormCase{"clientEdit", QStringLiteral("إضافة موكل فرد"), 1, true, {QStringLiteral("اسم الموكل")}},
        FormCase{"corporateClient", QStringLiteral("إضافة موكل شركة"), 2, true,
                 {QStringLiteral("اسم الشركة"), QStringLiteral("رقم السجل التجاري")}},
        FormCase{"opponentEdit", QStringLiteral("إضافة خصم"), 1, false, {QStringLiteral("اسم الخصم")}},
        FormCase{"taskEdit", QStringLiteral("إضافة عمل إداري"), 7, false,
                 {QStringLiteral("الموكل"), QStringLiteral("اسم العمل الإداري"), QStringLiteral("مكان التنفيذ"),
                  QStringLiteral("نوع العمل"), QStringLiteral("المطلوب أثناء التنفيذ"), QStringLiteral("تاريخ التنفيذ"),
                  QStringLiteral("وقت التنفيذ")}},
        FormCase{"reportEdit", QStringLiteral("إضافة محضر"), 7, false,
                 {QStringLiteral("الموكل"), QStringLiteral("طبيعة الإعلان"), QStringLiteral("رقم الإعلان"),
                  QStringLiteral("المحكمة أو قسم المحكمة"), QStringLiteral("قلم المحضرين"), QStringLiteral("تاريخ التسليم"),
                  QStringLiteral("تاريخ الاستلام")}}),
    [](const auto& info) { return std::string(info.param.id); });

TEST(OfficeEntryReview, AChosenOptionFillsARequiredChoiceAndReadyChangesNothing) {
  Shown shown(QStringLiteral("taskEdit"));
  // Five line edits, the requirements text and the work type make up the seven required fields of
  // taskEdit. After the typing below, the work type alone is left open.
  const QStringList keys{QStringLiteral("task_client"), QStringLiteral("administrative_work_name"),
                         QStringLiteral("execution_place"), QStringLiteral("execution_date"),
                         QStringLiteral("execution_time")};
  for (const QString& key : keys)
    corvel::testing::typeText(shown.view->findChild<QLineEdit*>(QStringLiteral("field-") + key), QStringLiteral("س"));
  corvel::testing::typeText(shown.view->findChild<QPlainTextEdit*>(QStringLiteral("field-requirements")),
                            QStringLiteral("أوراق"));
  auto* type = shown.view->findChild<QComboBox*>(QStringLiteral("field-work_type"));
  // Index -1 means that nothing is chosen. If the first option were preselected, the review would
  // not report this field.
  EXPECT_EQ(type->currentIndex(), -1);
  shown.review();
  EXPECT_EQ(shown.dialogText("structured-form-missing"), QStringLiteral("أكمل الحقول التالية: نوع العمل"));
  shown.closeDialogs();

  type->setFocus();
  // From no selection, the Down key moves to the first option without opening the list. The next
  // check goes through the controller, because the choice has to reach the form's own data and not
  // just the combo box.
  QTest::keyClick(type, Qt::Key_Down);
  EXPECT_EQ(shown.view->controller(QStringLiteral("work_type"))->text(), QStringLiteral("كتابي"));
  shown.review();
  EXPECT_EQ(shown.dialogText("structured-form-ready"),
            QStringLiteral("اكتملت الحقول الإلزامية. لا يزال الحفظ والإرسال متوقفين في نسخة التصميم."));
  shown.closeDialogs();
  // Review must leave the form as it was: no dialog remains, the typed values stand and no rows
  // were asked for.
  EXPECT_EQ(shown.view->findChild<QDialog*>(), nullptr);
  EXPECT_EQ(shown.view->controller(QStringLiteral("requirements"))->text(), QStringLiteral("أوراق"));
  EXPECT_EQ(shown.view->findChild<QLineEdit*>(QStringLiteral("field-task_client"))->text(), QStringLiteral("س"));
  EXPECT_EQ(shown.loads, 0);
}

TEST(OfficeEntryActions, AddRowAndSmartImportOnlyShowTheirMessages) {
  Shown shown(QStringLiteral("clientEdit"));
  shown.view->findChild<EntrySectionCard*>(QStringLiteral("entry-section-1"))->click();
  // Counted after the section card was clicked, so a change in the number of fields can come only
  // from the steps that follow.
  const int fields = shown.view->findChildren<DecoratedField*>().size();
  QPushButton* addPhone = nullptr;
  // Row actions share one object name, so the button is picked by its text.
  for (auto* button : shown.view->findChildren<QPushButton*>(QStringLiteral("entry-row-action")))
    if (button->text() == QStringLiteral("إضافة هاتف آخر")) addPhone = button;
  ASSERT_NE(addPhone, nullptr);
  QTest::mouseClick(addPhone, Qt::LeftButton);
  // The note is searched from the top-level window, not from the view.
  auto* note = shown.view->window()->findChild<QLabel*>(QString::fromLatin1(transientNoteObjectName));
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->text(), QStringLiteral("إضافة هاتف آخر: أضيف صف جديد داخل التصميم فقط."));
  EXPECT_EQ(shown.view->findChildren<DecoratedField*>().size(), fields);
  // Removes the first note, so the next search cannot return it in place of the note from the
  // import dialog.
  delete note;

  QTest::mouseClick(shown.view->findChild<QPushButton*>(QStringLiteral("smart-document-entry")), Qt::LeftButton);
  auto* dialog = shown.view->findChild<QDialog*>(QStringLiteral("smart-import-dialog"));
  ASSERT_NE(dialog, nullptr);
  QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("smart-import-choose")), Qt::LeftButton);
  note = shown.view->window()->findChild<QLabel*>(QString::fromLatin1(transientNoteObjectName));
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->text(), QStringLiteral("اختيار الملف غير متاح في هذه المعاينة."));
  // Reads the dialog through the pointer found earlier, so it has to be hidden but not yet
  // destroyed at this point.
  EXPECT_TRUE(dialog->isHidden());
}

TEST(OfficeEntryTexts, NoNoteForDevelopersIsShown) {
  const QStringList notes{QStringLiteral("الباك إند"),  QStringLiteral("crateClientCorporate"), QStringLiteral("OpponentRequest"),
                          QStringLiteral("/add/administrative"), QStringLiteral("المهندس"), QStringLiteral("موصل الملفات"),
                          QStringLiteral("التطبيق الحالي"), QStringLiteral("عقد الإضافة الحالي")};
  // The loop uses form() without a check, so formIds must list only ids that have a form;
  // caseCreate, whose form is null, would crash here.
  for (const QString& id : OfficeEntryDesign::formIds()) {
    Shown shown(id);
    // Cards that are already open are skipped, because a click on them would close them.
    for (auto* card : shown.view->form()->sectionCards())
      if (!card->isOpen()) card->click();
    for (const QString& shownText : shown.allTexts())
      for (const QString& note : notes) EXPECT_FALSE(shownText.contains(note)) << id.toStdString() << ": " << shownText.toStdString();
  }
  // Looks for texts that must be present. Without a check of this kind, an allTexts that returned
  // nothing would pass the loop above.
  Shown client(QStringLiteral("clientEdit"));
  EXPECT_EQ(client.view->findChild<QLineEdit*>(QStringLiteral("field-document_file"))->placeholderText(),
            QStringLiteral("PDF أو صورة"));
  EXPECT_TRUE(client.allTexts().contains(QStringLiteral("الاسم فقط مطلوب")));
}

TEST(OfficeEntryCaseCreate, HandsTheWizardOnlyTheLoaderAndThePicker) {
  Shown shown(QStringLiteral("caseCreate"));
  EXPECT_EQ(shown.view->form(), nullptr);
  const CaseCreationInputs inputs = shown.view->casePreviewInputs();
  ASSERT_TRUE(inputs.loadRows);
  inputs.loadRows(QStringLiteral("clients"));
  // The count of one proves two things: the inputs carry the loader given to the view, and
  // building the view had not called it before.
  EXPECT_EQ(shown.loads, 1);
  // The remaining hooks and options have to be empty, so the wizard can neither submit nor close
  // through the host from here.
  EXPECT_FALSE(inputs.onSubmit);
  EXPECT_FALSE(inputs.showFees);
  EXPECT_FALSE(inputs.appealFrom.has_value());
  EXPECT_FALSE(inputs.onClose);
  EXPECT_FALSE(inputs.openFile);
}

}  // namespace
