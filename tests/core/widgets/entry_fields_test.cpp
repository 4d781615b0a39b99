/*
 * Checks the builders that make up an entry form: choice boxes, text inputs, file rows, the saved
 * message and the add button. A field builder returns a DecoratedField around a concrete input,
 * and the tests cast input() to that widget to drive it. The fields are put on a page attached to
 * an EntryForm, so validate() reaches them and sets their error texts. Callbacks write into local
 * lists and counters, which show whether an action was passed on or held back.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "desktop_workspace/src/workspace/transient_note.h"
#include "corvel/core/widgets/entry_fields.h"
#include "corvel/core/widgets/entry_form_shell.h"
#include "tests/core/widgets/fake_dialogs.h"
#include "tests/support/snapshot.h"
#include "desktop_workspace/src/bidi.h"

using namespace corvel;
using desktop_workspace::transientNoteObjectName;

namespace {

// Index 0 and index 1 of the choice boxes below refer to this order.
const QStringList kTypes{QStringLiteral("إجرائي"), QStringLiteral("إداري")};

TEST(EntryChoiceTest, ShowsOnlyAKnownValueAndPassesOnlyRealChoices) {
  QWidget page;
  EntryForm form;
  form.attach(&page);
  QStringList chosen;
  // The current value is not among the choices. It must stay unselected and, as the field is
  // required, count as missing, though it still appears in the object name.
  DecoratedField* field = entryChoice(QStringLiteral("نوع المهمة"), {}, kTypes, QStringLiteral("قديم"),
                                      [&](const QString& v) { chosen << v; }, true, true);
  field->setParent(&page);
  auto* box = qobject_cast<QComboBox*>(field->input());
  EXPECT_EQ(box->objectName(), QStringLiteral("نوع المهمة:قديم"));
  EXPECT_EQ(box->currentIndex(), -1);
  EXPECT_EQ(field->caption()->text(), QStringLiteral("نوع المهمة *"));
  EXPECT_FALSE(form.validate());
  EXPECT_EQ(field->errorText(), QStringLiteral("نوع المهمة مطلوب"));

  // The signals are emitted directly, so index -1, which names no choice, can be tried as well.
  // Only index 1 may reach the callback.
  emit box->activated(1);
  emit box->activated(-1);
  EXPECT_EQ(chosen, QStringList{QStringLiteral("إداري")});

  // A known value is shown even when the field is disabled. The caption has no star because the
  // required flag is left at its default.
  DecoratedField* off = entryChoice(QStringLiteral("نوع المهمة"), {}, kTypes, QStringLiteral("إداري"),
                                    [&](const QString& v) { chosen << v; }, false);
  auto* offBox = qobject_cast<QComboBox*>(off->input());
  EXPECT_EQ(offBox->currentText(), QStringLiteral("إداري"));
  // The emit gets past the disabled box, so the unchanged count shows that the callback itself is
  // held back.
  emit offBox->activated(0);
  EXPECT_EQ(chosen.size(), 1);
  EXPECT_EQ(off->caption()->text(), QStringLiteral("نوع المهمة"));
  // This field was never given a parent, so nothing else would delete it.
  delete off;
}

TEST(EntryTextTest, RequiredMessageAndMultilineHeight) {
  QWidget page;
  EntryForm form;
  form.attach(&page);
  TextController phone, notes;
  EntryTextOptions required;
  required.required = true;
  required.phone = true;
  // Replaces the default message, which would be built from the caption.
  required.requiredMessage = QStringLiteral("أدخل رقم الهاتف");
  DecoratedField* field = entryText(&phone, QStringLiteral("الهاتف"), {}, true, required);
  field->setParent(&page);
  // A text of blanks alone does not satisfy a required field.
  phone.setText(QStringLiteral("   "));
  EXPECT_FALSE(form.validate());
  EXPECT_EQ(field->errorText(), QStringLiteral("أدخل رقم الهاتف"));
  EXPECT_TRUE(field->input()->inputMethodHints().testFlag(Qt::ImhDialableCharactersOnly));

  EntryTextOptions multiline;
  multiline.multiline = true;
  DecoratedField* notesField = entryText(&notes, QStringLiteral("ملاحظات"), {}, true, multiline);
  notesField->setParent(&page);
  auto* edit = qobject_cast<QPlainTextEdit*>(notesField->input());
  ASSERT_NE(edit, nullptr);
  // The heights compared below depend on a real layout, so the page gets a size and is shown
  // first.
  page.resize(400, 600);
  page.show();
  // The empty input already has its smallest height. Four lines make it taller and nine reach the
  // cap. Going back to five gives the same height as nine, so the cap is reached by the fifth
  // line, and the text itself is kept whole.
  const int threeLines = edit->height();
  notes.setText(QStringLiteral("١\n٢\n٣\n٤"));
  const int fourLines = edit->height();
  notes.setText(QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8\n9"));
  const int capped = edit->height();
  notes.setText(QStringLiteral("1\n2\n3\n4\n5"));
  EXPECT_GT(fourLines, threeLines);
  EXPECT_GT(capped, fourLines);
  EXPECT_EQ(edit->height(), capped);
  EXPECT_EQ(edit->toPlainText(), notes.text());
  EXPECT_TRUE(form.validate() == false);  // the phone is still blank; notes are optional
}

// The three flags say which callbacks the case supplies, not which buttons must appear; those are
// listed in buttons.
struct FileRowCase {
  const char* name;
  std::optional<QString> path;
  bool remove, download, view;
  QString shown;
  QStringList buttons;  // in order from the start (right) side
};
void PrintTo(const FileRowCase& c, std::ostream* os) { *os << c.name; }

class FileRowTest : public ::testing::TestWithParam<FileRowCase> {};

TEST_P(FileRowTest, ShowsTheNameAndTheButtonsInOrder) {
  const FileRowCase& c = GetParam();
  int picks = 0, removes = 0;
  EntryFileRowActions actions;
  actions.onPick = [&] { ++picks; };
  // An unset callback tells the row to leave out its button, so the optional ones are assigned
  // only when the case asks for them.
  if (c.remove) actions.onRemove = [&] { ++removes; };
  if (c.download) actions.onDownload = [] {};
  if (c.view) actions.onView = [] {};
  QWidget page;
  page.setLayoutDirection(Qt::RightToLeft);
  DecoratedField* row = entryFilePick(QStringLiteral("صورة التوكيل"), c.path, actions);
  row->setParent(&page);
  page.resize(600, 80);
  row->resize(600, 80);
  page.show();
  // A picked name is wrapped by isolate() so that its direction does not disturb the text around
  // it; the hint for no file is shown as it is.
  EXPECT_EQ(page.findChild<QLabel*>(QStringLiteral("entry-file-name"))->text(),
            c.path ? desktop_workspace::isolate(c.shown) : c.shown);

  // findChildren() follows the object tree, not the screen. Sorting by window position with the
  // largest x first gives the order seen from the right.
  QList<QToolButton*> buttons = page.findChildren<QToolButton*>();
  std::sort(buttons.begin(), buttons.end(), [](QToolButton* a, QToolButton* b) {
    return a->mapTo(a->window(), QPoint()).x() > b->mapTo(b->window(), QPoint()).x();
  });
  QStringList names;
  for (QToolButton* b : buttons) names << b->objectName();
  EXPECT_EQ(names, c.buttons);

  QTest::mouseClick(page.findChild<QToolButton*>(QStringLiteral("entry-file-pick")), Qt::LeftButton);
  EXPECT_EQ(picks, 1);
  // Absent in two of the three cases, so the removal is checked only where the button exists.
  if (auto* remove = page.findChild<QToolButton*>(QStringLiteral("entry-file-remove"))) {
    EXPECT_EQ(remove->toolTip(), QStringLiteral("إزالة"));
    QTest::mouseClick(remove, Qt::LeftButton);
    EXPECT_EQ(removes, 1);
  }
  // The local callbacks only count, so the path has not changed and the label still depends on the
  // path the row was built with.
  EXPECT_EQ(page.findChild<QToolButton*>(QStringLiteral("entry-file-pick"))->text(),
            c.path ? QStringLiteral("تغيير") : QStringLiteral("اختيار ملف"));
  if (c.view && c.download && c.remove) corvel::testing::saveSnapshot(&page, QStringLiteral("file_row"));
}

// The first row supplies a remove callback but no path, and no remove button may appear: both are
// needed. The paths use both kinds of separator, and the name shown is what follows the last one.
INSTANTIATE_TEST_SUITE_P(
    Table, FileRowTest,
    ::testing::Values(
        FileRowCase{"nothing_picked", std::nullopt, true, false, false, QStringLiteral("لم يُختر ملف"),
                    {QStringLiteral("entry-file-pick")}},
        FileRowCase{"path_without_remove_callback", QStringLiteral("/tmp/docs/توكيل.pdf"), false, false, false,
                    QStringLiteral("توكيل.pdf"), {QStringLiteral("entry-file-pick")}},
        FileRowCase{"all_buttons", QStringLiteral("C:\\docs\\عقد.pdf"), true, true, true, QStringLiteral("عقد.pdf"),
                    {QStringLiteral("entry-file-view"), QStringLiteral("entry-file-download"),
                     QStringLiteral("entry-file-remove"), QStringLiteral("entry-file-pick")}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EntryKitHelpers, SavedMessageIsGreenAndAddButtonFollowsBusy) {
  QWidget page;
  page.resize(500, 300);
  page.show();
  entry_form_shell::showSavedMessage(&page, QStringLiteral("تم حفظ المهمة"));
  // The message is found on the page by its object name, as showSavedMessage() returns nothing
  // used here.
  auto* note = page.findChild<QLabel*>(QString::fromLatin1(transientNoteObjectName));
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->text(), QStringLiteral("تم حفظ المهمة"));
  EXPECT_EQ(note->palette().color(note->backgroundRole()), kSavedMessageGreen);

  int presses = 0;
  QPushButton* add = entry_form_shell::addButton(QStringLiteral("إضافة هاتف"), QStringLiteral("add"), false, [&] { ++presses; });
  add->setParent(&page);
  // A child added to a page that is already visible stays hidden until it is shown.
  add->show();
  QTest::mouseClick(add, Qt::LeftButton);
  // Built as busy, the button is disabled, so the second click adds nothing and the shared counter
  // stays at 1.
  QPushButton* busy = entry_form_shell::addButton(QStringLiteral("إضافة هاتف"), QStringLiteral("add"), true, [&] { ++presses; });
  busy->setParent(&page);
  busy->show();
  QTest::mouseClick(busy, Qt::LeftButton);
  EXPECT_EQ(presses, 1);
  EXPECT_FALSE(busy->isEnabled());
}

}  // namespace
