/*
 * Drives a complete entry form through its widgets: it types, clicks, then reads back captions,
 * messages and geometry. TaskPage holds the text controllers, the form and the page state, and
 * each rebuild turns that state into a new shell. Typed text therefore outlives a shell, while
 * widget pointers taken before a rebuild do not and must be looked up again. The last test leaves
 * the page out and checks the width limits on the section body and status panel alone.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include "corvel/core/widgets/entry_fields.h"
#include "corvel/core/widgets/entry_form_shell.h"
#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/entry_form/busy_indicator.h"
#include "tests/support/snapshot.h"
#include "tests/support/widget_driving.h"

using namespace corvel;
using desktop_workspace::EntryFormLayout;
using desktop_workspace::EntrySectionBody;
using desktop_workspace::EntryStatusPanel;

namespace {

// Captions are compared whole, so a required field is found only with its trailing " *". The
// result is null when no caption matches, and also when the matching input is not a QLineEdit.
QLineEdit* inputOf(QWidget* root, const QString& caption) {
  for (auto* field : root->findChildren<DecoratedField*>()) {
    if (field->caption()->text() == caption) return qobject_cast<QLineEdit*>(field->input());
  }
  return nullptr;
}

QString errorOf(QWidget* root, const QString& caption) {
  for (auto* field : root->findChildren<DecoratedField*>()) {
    if (field->caption()->text() == caption) return field->errorText();
  }
  // A marker instead of an empty string: the tests read "empty" as "no error", so a misspelt
  // caption would otherwise pass.
  return QStringLiteral("<no field>");
}

QString labelText(QWidget* root, const char* name) {
  auto* label = root->findChild<QLabel*>(QString::fromLatin1(name));
  return label ? label->text() : QStringLiteral("<none>");
}

// Window coordinates, so that widgets with different parents can be compared directly.
QRect inWindow(QWidget* w) { return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size()); }

// A task form as a page would build it: the page owns the texts and the form, sets saving and
// the error, and builds the shell again after each change.
class TaskPage : public QWidget {
 public:
  TaskPage() {
    setLayoutDirection(Qt::RightToLeft);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    rebuild();
  }

  // Reads the page's current fields into a new config, so a change to saving, error or statusTitle
  // shows only after this call. The old shell is detached at once, which keeps findChild on the
  // page from matching its widgets, while its deletion waits for the event loop.
  void rebuild() {
    if (shell) {
      shell->hide();
      shell->setParent(nullptr);
      shell->deleteLater();
    }
    EntryFormShellConfig config;
    config.form = &form;
    config.title = QStringLiteral("مهمة إدارية");
    config.saveLabel = QStringLiteral("حفظ المهمة");
    config.backLabel = QStringLiteral("رجوع");
    // Given by hand, not counted from the fields: name and date are the two required ones. Keep it
    // in step when a field's required flag changes.
    config.requiredCount = 2;
    EntryFormSection section;
    section.title = QStringLiteral("بيانات المهمة");
    section.hint = QStringLiteral("الحقول المعلّمة بنجمة إلزامية");
    EntryTextOptions required;
    required.required = true;
    EntryTextOptions multiline;
    multiline.multiline = true;
    EntryDateOptions date;
    date.required = true;
    section.fields = {entryText(&name, QStringLiteral("اسم المهمة"), QStringLiteral("task"), !saving, required),
                      new EntryDateField(&day, QStringLiteral("تاريخ التنفيذ"), QStringLiteral("calendar"), date),
                      entryText(&place, QStringLiteral("مكان التنفيذ"), QStringLiteral("place"), !saving),
                      new EntryFullWidth(entryText(&notes, QStringLiteral("ملاحظات"), QStringLiteral("notes"), !saving, multiline))};
    config.sections = {section};
    // The page runs the checks, not the shell: validate() is called here and nowhere else in this
    // class, and its result is kept for the test.
    config.onSave = [this] {
      ++saves;
      lastValid = form.validate();
    };
    config.onBack = [this] { ++backs; };
    config.saving = saving;
    config.error = error;
    config.statusTitle = statusTitle;
    if (withStatusElement) {
      auto* element = new QLabel(QStringLiteral("آخر مزامنة قبل دقيقة"));
      element->setObjectName(QStringLiteral("page-status-element"));
      config.statusView = element;
    }
    shell = new EntryFormShell(config);
    layout()->addWidget(shell);
  }

  // Searches the current shell on each call, so the result is right after a rebuild; do not keep
  // the pointer across one.
  QPushButton* save() const { return shell->findChild<QPushButton*>(QStringLiteral("entry-form-save")); }
  QPushButton* back() const { return shell->findChild<QPushButton*>(QStringLiteral("entry-form-back")); }

  // Owned by the page rather than by the fields, which is why a new shell still shows the text
  // typed into the former one.
  TextController name, day, place, notes;
  EntryForm form;
  bool saving = false;
  std::optional<QString> error;
  std::optional<QString> statusTitle;
  bool withStatusElement = false;
  int saves = 0;
  int backs = 0;
  // Starts true so that a false after the first save proves the checks ran.
  bool lastValid = true;
  // Null until the constructor's first rebuild, which is why rebuild() tests it before detaching.
  QPointer<EntryFormShell> shell;
};

TEST(EntryFormShellTest, ChecksRunOnlyOnSaveAndTheSaveBarFollowsThePage) {
  TaskPage page;
  page.resize(1100, 900);
  page.show();
  QLineEdit* name = inputOf(&page, QStringLiteral("اسم المهمة *"));
  ASSERT_NE(name, nullptr);
  // One letter typed and deleted leaves a required field edited but empty, the state in which a
  // check on each edit would already complain.
  corvel::testing::typeText(name, QStringLiteral("س"));
  QTest::keyClick(name, Qt::Key_Backspace);
  EXPECT_TRUE(errorOf(&page, QStringLiteral("اسم المهمة *")).isEmpty());
  EXPECT_EQ(labelText(&page, "entry-form-status-title"), QStringLiteral("الحفظ"));
  EXPECT_EQ(labelText(&page, "entry-form-status-note"),
            QStringLiteral("يُحفظ على الخادم مباشرةً، وبلا اتصال يُحفظ على هذا الجهاز ويُرفع تلقائياً عند عودة الإنترنت."));

  QTest::mouseClick(page.save(), Qt::LeftButton);
  EXPECT_EQ(page.saves, 1);
  EXPECT_FALSE(page.lastValid);
  EXPECT_EQ(errorOf(&page, QStringLiteral("اسم المهمة *")), QStringLiteral("اسم المهمة مطلوب"));
  EXPECT_EQ(errorOf(&page, QStringLiteral("تاريخ التنفيذ *")), QStringLiteral("تاريخ التنفيذ مطلوب"));
  EXPECT_TRUE(errorOf(&page, QStringLiteral("مكان التنفيذ")).isEmpty());

  // Typing does not clear the message; the next save does.
  corvel::testing::typeText(name, QStringLiteral("تجديد رخصة"));
  EXPECT_EQ(errorOf(&page, QStringLiteral("اسم المهمة *")), QStringLiteral("اسم المهمة مطلوب"));
  corvel::testing::typeText(inputOf(&page, QStringLiteral("تاريخ التنفيذ *")), QStringLiteral("2025-03-09"));
  QTest::mouseClick(page.save(), Qt::LeftButton);
  EXPECT_TRUE(page.lastValid);
  EXPECT_TRUE(errorOf(&page, QStringLiteral("اسم المهمة *")).isEmpty());

  page.error = QStringLiteral("تعذّر الاتصال الآمن بالخادم");
  page.withStatusElement = true;
  page.rebuild();
  // An error outranks the rest of the status panel: it sets the title and the note, and the page's
  // own element stays out although withStatusElement is true.
  EXPECT_EQ(labelText(&page, "entry-form-status-title"), QStringLiteral("تعذّر الحفظ"));
  EXPECT_EQ(labelText(&page, "entry-form-status-note"), QStringLiteral("تعذّر الاتصال الآمن بالخادم"));
  EXPECT_EQ(page.findChild<QLabel*>(QStringLiteral("page-status-element")), nullptr);
  EXPECT_EQ(inputOf(&page, QStringLiteral("اسم المهمة *"))->text(), QStringLiteral("تجديد رخصة"));

  page.error.reset();
  page.statusTitle = QStringLiteral("المسودة");
  page.rebuild();
  // Without an error the page's title replaces the default one, and its element takes the place of
  // the note, whose label is then not created.
  EXPECT_EQ(labelText(&page, "entry-form-status-title"), QStringLiteral("المسودة"));
  EXPECT_NE(page.shell->findChild<QLabel*>(QStringLiteral("page-status-element")), nullptr);
  EXPECT_EQ(page.shell->findChild<QLabel*>(QStringLiteral("entry-form-status-note")), nullptr);

  page.saving = true;
  page.rebuild();
  EXPECT_FALSE(page.save()->isEnabled());
  EXPECT_FALSE(page.back()->isEnabled());
  // The spinner is found through its timer, a child of the save button; an active timer means it
  // is turning.
  auto* spinner = page.save()->findChild<QTimer*>(QString::fromLatin1(desktop_workspace::busySpinnerObjectName));
  ASSERT_NE(spinner, nullptr);
  EXPECT_TRUE(spinner->isActive());
  QTest::mouseClick(page.save(), Qt::LeftButton);
  QTest::mouseClick(page.back(), Qt::LeftButton);
  // Still 2 from the two saves above, so the click on the disabled button did not reach onSave.
  EXPECT_EQ(page.saves, 2);
  EXPECT_EQ(page.backs, 0);

  page.saving = false;
  page.rebuild();
  QTest::mouseClick(page.back(), Qt::LeftButton);
  EXPECT_EQ(page.backs, 1);
}

TEST(EntryFormShellTest, LaysOutRightToLeft) {
  TaskPage page;
  page.resize(1100, 820);
  page.show();
  // Column and row changes made during a resize are laid out on the next pass.
  corvel::testing::settleLayouts();
  auto* required = page.findChild<desktop_workspace::Tag*>(QStringLiteral("entry-form-required"));
  ASSERT_NE(required, nullptr);
  EXPECT_EQ(required->text(), QStringLiteral("2 إلزامي"));
  EXPECT_EQ(page.findChild<QLabel*>(QStringLiteral("entry-form-subtitle")), nullptr);

  auto* body = page.findChild<EntrySectionBody*>(QStringLiteral("entry-section-body-0"));
  ASSERT_NE(body, nullptr);
  // An assertion, because the positions checked below hold only with two columns.
  ASSERT_EQ(body->columnCount(), 2);
  const QRect name = inWindow(inputOf(&page, QStringLiteral("اسم المهمة *")));
  const QRect day = inWindow(inputOf(&page, QStringLiteral("تاريخ التنفيذ *")));
  const QRect place = inWindow(inputOf(&page, QStringLiteral("مكان التنفيذ")));
  EXPECT_GT(name.left(), day.left());  // the first field stands at the right
  EXPECT_EQ(name.top(), day.top());
  // Two columns put fields 0 and 1 in the first row, so field 2 opens the second.
  EXPECT_GT(place.top(), name.top());
  auto* notes = page.findChild<desktop_workspace::EntryFullWidth*>();
  // Spanning both columns also covers the gap between them, so the notes are wider than the two
  // inputs added together.
  EXPECT_GT(notes->width(), name.width() + day.width());

  const QRect back = inWindow(page.back());
  EXPECT_GT(back.left(), page.width() / 2);
  auto* status = page.findChild<EntryStatusPanel*>();
  ASSERT_TRUE(status->actionBesideTexts());
  const QRect save = inWindow(page.save());
  const QRect statusTitle = inWindow(page.findChild<QLabel*>(QStringLiteral("entry-form-status-title")));
  // Right to left, the texts come first and the button follows at their left.
  EXPECT_LT(save.right(), statusTitle.left());
  EXPECT_EQ(inWindow(page.findChild<QLabel*>(QStringLiteral("entry-form-title"))).right() >
                inWindow(page.findChild<QWidget*>(QStringLiteral("entry-form-required"))).right(),
            true);
  corvel::testing::saveSnapshot(&page, QStringLiteral("entry_form_wide"));

  // 640 is below both limits, 760 for two columns and 680 for the button beside the texts, so both
  // parts must change.
  page.resize(640, 1100);
  corvel::testing::settleLayouts();
  EXPECT_EQ(body->columnCount(), 1);
  EXPECT_FALSE(status->actionBesideTexts());
  EXPECT_GT(inWindow(page.save()).top(), inWindow(page.findChild<QLabel*>(QStringLiteral("entry-form-status-title"))).bottom());
  corvel::testing::saveSnapshot(&page, QStringLiteral("entry_form_narrow"));
}

// Each limit is tested at its exact value and one pixel below: 760 gives two columns and 759 one;
// 680 keeps the button beside the texts and 679 does not. The values are read with no layout pass
// between, so they must be up to date as soon as the resize returns.
TEST(EntryFormLayoutTest, WidthThresholdsAreInclusive) {
  // Declared before the body so that they are destroyed after the fields that point to them.
  TextController a, b;
  desktop_workspace::EntryFormSection section;
  section.title = QStringLiteral("قسم");
  section.fields = {entryText(&a, QStringLiteral("أ"), {}, true), entryText(&b, QStringLiteral("ب"), {}, true)};
  EntrySectionBody body(0, section);
  body.resize(760, 200);
  body.show();
  EXPECT_EQ(body.columnCount(), 2);
  body.resize(759, 200);
  EXPECT_EQ(body.columnCount(), 1);

  EntryStatusPanel status(QStringLiteral("الحفظ"), QStringLiteral("ملاحظة"), nullptr, new QPushButton(QStringLiteral("حفظ")));
  status.resize(680, 120);
  status.show();
  EXPECT_TRUE(status.actionBesideTexts());
  status.resize(679, 120);
  EXPECT_FALSE(status.actionBesideTexts());
}

}  // namespace
