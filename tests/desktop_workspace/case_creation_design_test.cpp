// The case wizard drawn offscreen against a fake host whose futures the tests settle, driven by
// the keys a user's clicks would reach.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPromise>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "desktop_workspace/src/bidi.h"
#include "desktop_workspace/src/case_wizard/case_creation_design.h"
#include "desktop_workspace/src/contracts/workspace_action_exception.h"
#include "desktop_workspace/src/design/clamped_label.h"
#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/documents_panel/document_type_badge.h"
#include "desktop_workspace/src/entry_form/date_dialog.h"
#include "desktop_workspace/src/entry_form/text_controller.h"
#include "desktop_workspace/src/office_forms/office_entry_design.h"
#include "desktop_workspace/src/workspace/transient_note.h"
#include "tests/support/layout_faults.h"
#include "tests/support/widget_driving.h"

using namespace desktop_workspace;
using corvel::testing::settleLayouts;
using corvel::testing::typeText;

namespace {

// The pickers answer as the test says, and remember how they were opened.
struct ScriptedDialogs : DateDialogs {
  // An empty optional plays the user's cancel: the answer callback still runs, but carries no
  // value. Tests set a day or time before the click and reset it to cancel the next one.
  std::optional<QDate> day;
  std::optional<QTime> time;
  // These hold the arguments of the latest call only, so a test must read them before it opens a
  // picker again.
  QDate first, initial, last;
  QTime timeInitial;
  // Answers before returning, unlike a real dialog that waits for the user. That is why the tests
  // can check the model right after the mouse click, without letting the event loop run.
  void pickDate(QWidget*, QDate from, QDate start, QDate to, Answer answer) override {
    first = from;
    initial = start;
    last = to;
    answer(day);
  }
  void pickTime(QWidget*, QTime start, TimeAnswer answer) override {
    timeInitial = start;
    answer(time);
  }
};

// Plays the application around the wizard: it counts loads, records submissions and hands out
// futures. Its callbacks capture this object by address, so it must stay in place and outlive the
// wizard built from its inputs.
struct FakeHost {
  QHash<QString, int> loads;
  QList<CaseWizardData> submitted;
  // Holds the promise of the latest save only; a test settles it to end that save. A second save
  // replaces it, so the first must be finished by then, since destroying an unfinished QPromise
  // cancels its future.
  std::shared_ptr<QPromise<CaseWizardSaved>> answer;
  std::shared_ptr<QPromise<QList<PickedFile>>> picked;
  QStringList opened;
  int closes = 0;
  // Tests type these names into the search fields to bring up a result, and the appeal test uses
  // the same ids 7 and 9. Renaming a row here breaks the searches that rely on it.
  QList<Json> clients{Json{{"id", 7}, {"name", "سارة"}}, Json{{"id", 8}, {"name", "منى"}}};
  QList<Json> opponents{Json{{"id", 9}, {"name", "كريم"}}};

  // With connected false, the submit, open and close callbacks stay unset and showFees keeps its
  // default, which is how the tests get the preview wizard. Row loading and file picking work in
  // both modes.
  CaseCreationInputs inputs(bool connected) {
    CaseCreationInputs in;
    in.loadRows = [this](const QString& kind) {
      ++loads[kind];
      QPromise<QList<Json>> promise;
      // The rows are ready as soon as the future is returned. The promise is local, but the future
      // shares its state, and finishing it before it goes out of scope keeps that future from
      // being cancelled.
      promise.start();
      promise.addResult(kind == QStringLiteral("clients") ? clients : opponents);
      promise.finish();
      return promise.future();
    };
    // Leaves the future running, so the test decides when the picker closes and with what. The
    // filter arguments are ignored, which lets a test return a file type the wizard must refuse.
    in.pickFiles = [this](const QStringList&, bool) {
      picked = std::make_shared<QPromise<QList<PickedFile>>>();
      picked->start();
      return picked->future();
    };
    if (connected) {
      in.onSubmit = [this](const CaseWizardData& data) {
        // Recorded before the future is returned, so a test can look at the data while the save is
        // still pending.
        submitted.append(data);
        answer = std::make_shared<QPromise<CaseWizardSaved>>();
        answer->start();
        return answer->future();
      };
      in.openFile = [this](const QString& path) {
        opened.append(path);
        QPromise<void> done;
        done.start();
        done.finish();
        return done.future();
      };
      // Only counts. The wizard stays alive after its close button, so a test can go on clicking
      // in it.
      in.onClose = [this] { ++closes; };
      in.showFees = true;
    }
    return in;
  }
};

class CaseWizardView : public ::testing::Test {
 protected:
  // The pickers are shared by the whole process, so the earlier ones are kept and put back in
  // TearDown; otherwise later tests would get this fixture's scripted answers.
  void SetUp() override { previous_ = setDateDialogs(dialogs_); }
  void TearDown() override {
    // The wizard goes first, while the pickers and the host it was given are still there. The last
    // call drops any fixed date a test has set, so that it doesn't carry over into the next one.
    wizard_.reset();
    setDateDialogs(previous_);
    setUiToday({});
  }

  // Builds and shows a wizard, replacing any earlier one; the fixture owns the returned pointer.
  // The window is made active because the focus check needs an active window, and layouts are
  // settled so that clicks land on widgets in their final place.
  CaseCreationDesign* open(bool connected, std::optional<Json> appeal = std::nullopt) {
    CaseCreationInputs inputs = host_.inputs(connected);
    inputs.appealFrom = std::move(appeal);
    wizard_ = std::make_unique<CaseCreationDesign>(std::move(inputs));
    wizard_->resize(1100, 800);
    wizard_->show();
    QApplication::setActiveWindow(wizard_.get());
    settleLayouts();
    return wizard_.get();
  }

  template <typename T = QWidget>
  T* find(const QString& name) {
    // Gives null both when the name is missing and when the widget has another type. The default
    // QWidget therefore suits checks that something is absent, as a wrong type can't hide it.
    return wizard_->findChild<T*>(name);
  }
  // The enabled check matters because a mouse click on a disabled button is silently ignored. A
  // failed ASSERT here leaves only this helper: the failure is recorded, but the calling test runs
  // on.
  void click(const QString& name) {
    auto* button = find<QAbstractButton>(name);
    ASSERT_NE(button, nullptr) << name.toStdString();
    ASSERT_TRUE(button->isEnabled()) << name.toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
    settleLayouts();
  }
  QStringList labels() {
    QStringList texts;
    // Visibility is judged relative to the wizard, so labels in hidden parts are left out whether
    // or not the window itself is on screen.
    for (QLabel* label : wizard_->findChildren<QLabel*>())
      if (label->isVisibleTo(wizard_.get())) texts.append(label->text());
    return texts;
  }
  QString note() {
    QString text;
    // Searches from the top-level window, since a note may sit outside the wizard's own tree. With
    // several notes the last one found wins, and with none the result is an empty string.
    for (QLabel* label : wizard_->window()->findChildren<QLabel*>(QString::fromLatin1(transientNoteObjectName)))
      text = label->text();
    return text;
  }
  // Reads the model, not the line edit, so a match proves that the input got through the view. The
  // key must exist, as the result is dereferenced without a check.
  QString field(const QString& key) { return wizard_->model().field(key)->text(); }
  void toReview() { click(QStringLiteral("case-step-review")); }

  // Members are destroyed in reverse order, so the wizard, declared last, goes before the host and
  // the pickers. Keep the host above it, because the wizard's callbacks point into the host.
  FakeHost host_;
  std::shared_ptr<ScriptedDialogs> dialogs_ = std::make_shared<ScriptedDialogs>();
  std::shared_ptr<DateDialogs> previous_;
  std::unique_ptr<CaseCreationDesign> wizard_;
};

TEST_F(CaseWizardView, TypeAndDegreeStepsAdvanceBySelectionWithTheirTexts) {
  open(true);
  EXPECT_FALSE(find<QPushButton>(QStringLiteral("case-back"))->isEnabled());
  // Steps that advance by choosing a card offer no next button; its absence is checked here and
  // again on the degree step.
  EXPECT_EQ(find(QStringLiteral("case-next")), nullptr);
  EXPECT_EQ(find<QLabel>(QStringLiteral("case-header-line"))->text(),
            QStringLiteral("اختر نوع القضية لتتحدد درجات التقاضي والخطوات المناسبة لها."));
  EXPECT_FALSE(find<QPushButton>(QStringLiteral("case-step-degree"))->isEnabled());

  click(QStringLiteral("case-type-جنايات"));
  EXPECT_EQ(find<QLabel>(QStringLiteral("case-header-line"))->text(), QStringLiteral("قضية (جنايات) — اختر درجة التقاضي."));
  EXPECT_EQ(find(QStringLiteral("case-next")), nullptr);
  QStringList degrees;
  // Comparing the whole list pins the order of the cards and also fails if a card from the type
  // step were still in the tree.
  for (auto* card : wizard_->findChildren<WizardChoiceCard*>()) degrees.append(card->objectName());
  EXPECT_EQ(degrees, (QStringList{"case-degree-investigation", "case-degree-first", "case-degree-appeal", "case-degree-cassation"}));
  EXPECT_TRUE(labels().contains(QStringLiteral("تحقيقات النيابة وتجديد الحبس قبل الإحالة")));

  click(QStringLiteral("case-degree-investigation"));
  EXPECT_EQ(wizard_->model().step(), WizardStep::mandatory);
  EXPECT_EQ(find<QLabel>(QStringLiteral("case-header-line"))->text(), QStringLiteral("قضية (جنايات) — التحقيق والتجديد."));
  const QStringList shown = labels();
  for (const char* text : {"تفاصيل المحضر *", "رقم المحضر *", "قسم الشرطة *", "النيابة *", "السنة *", "نوع المحضر *"})
    EXPECT_TRUE(shown.contains(QString::fromUtf8(text))) << text;
  // Every chip can be used once a degree is chosen, later ones too.
  click(QStringLiteral("case-step-review"));
  EXPECT_EQ(wizard_->model().step(), WizardStep::review);
  click(QStringLiteral("case-step-mandatory"));
  click(QStringLiteral("case-report-type-جنح"));
  // The second click on the same chip is deliberate: the chips act as a choice of one, so clicking
  // the chosen one again must not clear it.
  click(QStringLiteral("case-report-type-جنح"));
  EXPECT_TRUE(find<QPushButton>(QStringLiteral("case-report-type-جنح"))->isChecked());
  EXPECT_FALSE(find<QPushButton>(QStringLiteral("case-report-type-إداري"))->isChecked());
  EXPECT_EQ(wizard_->model().reportType(), QStringLiteral("جنح"));

  // Settlement labels.
  click(QStringLiteral("case-step-caseType"));
  // Choosing another type after a degree was picked must rebuild the later steps. The check at the
  // end, that the report type label is gone, shows that nothing of the criminal form remains.
  click(QStringLiteral("case-type-أسرة"));
  click(QStringLiteral("case-degree-settlement"));
  const QStringList settlement = labels();
  for (const char* text : {"تفاصيل مكتب التسوية *", "رقم الطلب *", "اسم المحكمة *", "دائرة مكتب التسوية *"})
    EXPECT_TRUE(settlement.contains(QString::fromUtf8(text))) << text;
  EXPECT_FALSE(settlement.contains(QStringLiteral("نوع المحضر *")));
}

// The limit grows with the scale: at 2.0 it is 640 × 2 = 1280 pixels, so 1279 still gives one
// column and 1280 gives two. Each scale is tried one pixel below the limit and exactly on it.
TEST(WizardFieldsWrapLayout, TwoColumnsFrom640DesignUnits) {
  const struct {
    double scale;
    int width;
    int columns;
  } cases[] = {{1.0, 639, 1}, {1.0, 640, 2}, {2.0, 1279, 1}, {2.0, 1280, 2}};
  for (const auto& c : cases) {
    QList<QWidget*> fields;
    for (int i = 0; i < 4; ++i) fields.append(new QLineEdit);
    WizardFieldsWrap wrap(fields, Metrics{c.scale, 1.0});
    wrap.resize(c.width, 200);
    wrap.show();
    settleLayouts();
    EXPECT_EQ(wrap.columnCount(), c.columns) << c.width;
    // The positions confirm what columnCount reports: in one column the second field lies below
    // the first, in two they share a row.
    if (c.columns == 1) EXPECT_GT(fields[1]->y(), fields[0]->y());
    if (c.columns == 2) EXPECT_EQ(fields[1]->y(), fields[0]->y());
  }
}

TEST_F(CaseWizardView, PartiesLoadOnceAndKeepRolesAndTheTypedFieldsAcrossSteps) {
  open(true);
  click(QStringLiteral("case-type-مدني"));
  click(QStringLiteral("case-degree-first"));
  auto* clients = find<PartyPicker>(QStringLiteral("case-clients-picker"));
  ASSERT_NE(clients, nullptr);
  typeText(clients->searchField(), QStringLiteral("سارة"));
  QTest::mouseClick(clients->findChild<QPushButton*>(QStringLiteral("party-picker-result-0")), Qt::LeftButton);
  settleLayouts();
  auto* role = clients->findChild<QLineEdit*>(QStringLiteral("party-picker-role-0"));
  ASSERT_NE(role, nullptr);
  // The fee field is there because the connected host sets showFees.
  ASSERT_NE(clients->findChild<QLineEdit*>(QStringLiteral("party-picker-fee-0")), nullptr);
  typeText(role, QStringLiteral("مدعية"));

  // Typing keeps the very field and its focus.
  auto* subject = find<QLineEdit>(QStringLiteral("case-field-subject"));
  subject->setFocus();
  typeText(subject, QStringLiteral("ريع"));
  // Comparing pointers catches a step that is rebuilt on each keystroke: the new field would show
  // the same text, but the user would lose focus and cursor.
  EXPECT_EQ(find<QLineEdit>(QStringLiteral("case-field-subject")), subject);
  EXPECT_TRUE(subject->hasFocus());
  EXPECT_EQ(field(QStringLiteral("subject")), QStringLiteral("ريع"));

  click(QStringLiteral("case-next"));
  click(QStringLiteral("case-back"));
  // Both lists were fetched once, although the parties step was left and entered again, so the
  // rows are kept for the wizard's life and not for one visit to the step.
  EXPECT_EQ(host_.loads.value(QStringLiteral("clients")), 1);
  EXPECT_EQ(host_.loads.value(QStringLiteral("opponents")), 1);
  EXPECT_EQ(find<QLineEdit>(QStringLiteral("case-field-subject"))->text(), QStringLiteral("ريع"));
  // Looked up again because moving between steps may have replaced the picker, and the old pointer
  // could then dangle.
  clients = find<PartyPicker>(QStringLiteral("case-clients-picker"));
  EXPECT_EQ(clients->findChild<QLineEdit*>(QStringLiteral("party-picker-role-0"))->text(), QStringLiteral("مدعية"));
  // Removed and chosen again: the role belongs to the record.
  QTest::mouseClick(clients->findChild<QToolButton*>(QStringLiteral("party-picker-remove-0")), Qt::LeftButton);
  settleLayouts();
  typeText(clients->searchField(), QStringLiteral("سارة"));
  QTest::mouseClick(clients->findChild<QPushButton*>(QStringLiteral("party-picker-result-0")), Qt::LeftButton);
  settleLayouts();
  EXPECT_EQ(clients->findChild<QLineEdit*>(QStringLiteral("party-picker-role-0"))->text(), QStringLiteral("مدعية"));
}

TEST_F(CaseWizardView, PreviewPartiesAreChipsOnly) {
  open(false);
  click(QStringLiteral("case-type-مدني"));
  click(QStringLiteral("case-degree-first"));
  auto* clients = find<PartyPicker>(QStringLiteral("case-clients-picker"));
  typeText(clients->searchField(), QStringLiteral("منى"));
  QTest::mouseClick(clients->findChild<QPushButton*>(QStringLiteral("party-picker-result-0")), Qt::LeftButton);
  settleLayouts();
  EXPECT_NE(clients->findChild<QWidget*>(QStringLiteral("party-picker-chip-0")), nullptr);
  // The chip shows that the client was chosen; without a connected host it brings no role field.
  EXPECT_EQ(clients->findChild<QLineEdit*>(QStringLiteral("party-picker-role-0")), nullptr);
}

TEST_F(CaseWizardView, DocumentsAttachFilterRemoveAndSurviveAFailingPicker) {
  open(true);
  click(QStringLiteral("case-type-مدني"));
  click(QStringLiteral("case-degree-first"));
  // Jumps through the model instead of clicking through the steps between. Unlike click(), goTo
  // doesn't settle the layouts, so that has to follow before any widget is looked up.
  wizard_->model().goTo(WizardStep::documents);
  settleLayouts();
  EXPECT_EQ(find<QLabel>(QStringLiteral("case-wizard-attach-note"))->text(),
            QStringLiteral("اختياري — PDF أو Word أو صور. تُرفع تلقائيًا بعد حفظ القضية."));
  click(QStringLiteral("case-wizard-attach"));
  ASSERT_TRUE(host_.picked);
  // Of three files two remain: b.exe is dropped, while c.PNG passes in spite of its capital
  // letters, so the extension check ignores case. c.PNG therefore becomes row 1, not row 2.
  host_.picked->addResult(QList<PickedFile>{{QStringLiteral("a.pdf"), QStringLiteral("/d/a.pdf"), 1},
                                            {QStringLiteral("b.exe"), QStringLiteral("/d/b.exe"), 1},
                                            {QStringLiteral("c.PNG"), QStringLiteral("/d/c.PNG"), 1}});
  host_.picked->finish();
  settleLayouts();
  ASSERT_EQ(wizard_->model().documents().size(), 2);
  auto badges = wizard_->findChildren<DocumentTypeBadge*>();
  ASSERT_EQ(badges.size(), 2);
  EXPECT_EQ(badges[1]->shownText(), QStringLiteral("PNG"));
  EXPECT_EQ(badges[1]->group(), DocumentTypeGroup::image);
  EXPECT_EQ(find<QLabel>(QStringLiteral("case-wizard-attach-note"))->text(), QStringLiteral("تُرفع تلقائيًا بعد حفظ القضية."));
  typeText(find<QLineEdit>(QStringLiteral("case-doc-name-1")), QStringLiteral("صورة العقد"));

  click(QStringLiteral("case-doc-remove-0"));
  // Rows are renumbered after a removal: c.PNG moves from index 1 to 0 and its title now says 1.
  // The name typed for it moves along, so it belongs to the document and not to the row.
  EXPECT_EQ(find<ClampedLabel>(QStringLiteral("case-doc-title-0"))->text(), QStringLiteral("مستند رقم 1 — ") + isolate(QStringLiteral("c.PNG")));
  EXPECT_EQ(find<QLineEdit>(QStringLiteral("case-doc-name-0"))->text(), QStringLiteral("صورة العقد"));
  EXPECT_EQ(find(QStringLiteral("case-doc-1")), nullptr);

  click(QStringLiteral("case-wizard-attach"));
  // The second click made a new promise, and this one fails. The exception's own text isn't shown:
  // a plain runtime_error gives a fixed message, and the document already attached stays.
  host_.picked->setException(std::make_exception_ptr(std::runtime_error("no dialog")));
  host_.picked->finish();
  settleLayouts();
  EXPECT_EQ(note(), QStringLiteral("تعذّر فتح اختيار الملفات."));
  EXPECT_EQ(wizard_->model().documents().size(), 1);
}

TEST_F(CaseWizardView, DatesAndTimesAreWrittenByHandAndACancelChangesNothing) {
  // Fixes today's date so that the picker's range can be checked: from 1 January of the year
  // before, 2025, to 1 January three years ahead, 2029, opening on today while the field is empty.
  setUiToday([] { return QDate(2026, 5, 20); });
  open(true);
  click(QStringLiteral("case-type-جنايات"));
  click(QStringLiteral("case-degree-investigation"));
  click(QStringLiteral("case-next"));
  click(QStringLiteral("case-next"));
  ASSERT_EQ(wizard_->model().step(), WizardStep::session);
  dialogs_->day = QDate(2026, 3, 5);
  QTest::mouseClick(find<QLineEdit>(QStringLiteral("case-field-sessionDate")), Qt::LeftButton);
  // Day first and without leading zeros, so 5 March is written 5/3/2026.
  EXPECT_EQ(field(QStringLiteral("sessionDate")), QStringLiteral("5/3/2026"));
  EXPECT_EQ(dialogs_->first, QDate(2025, 1, 1));
  EXPECT_EQ(dialogs_->initial, QDate(2026, 5, 20));
  EXPECT_EQ(dialogs_->last, QDate(2029, 1, 1));
  // Now the picker answers with nothing, as on a cancel, and the date written before must remain.
  dialogs_->day.reset();
  QTest::mouseClick(find<QLineEdit>(QStringLiteral("case-field-sessionDate")), Qt::LeftButton);
  EXPECT_EQ(field(QStringLiteral("sessionDate")), QStringLiteral("5/3/2026"));

  dialogs_->time = QTime(21, 5);
  QTest::mouseClick(find<QLineEdit>(QStringLiteral("case-field-sessionTime")), Qt::LeftButton);
  // An empty time field opens the picker at 10:00. The chosen time is written in 24-hour form with
  // padded minutes, so 21 and 5 become 21:05.
  EXPECT_EQ(dialogs_->timeInitial, QTime(10, 0));
  EXPECT_EQ(field(QStringLiteral("sessionTime")), QStringLiteral("21:05"));
  EXPECT_EQ(find<QLineEdit>(QStringLiteral("case-field-sessionTime"))->text(), QStringLiteral("21:05"));
  dialogs_->time.reset();
  QTest::mouseClick(find<QLineEdit>(QStringLiteral("case-field-sessionTime")), Qt::LeftButton);
  EXPECT_EQ(field(QStringLiteral("sessionTime")), QStringLiteral("21:05"));
  // This case type asks for an exact time, so there are no period chips. The next test covers the
  // reverse, a civil case with chips and no time field.
  EXPECT_EQ(find(QStringLiteral("case-period-صباحي")), nullptr);
}

TEST_F(CaseWizardView, PeriodChipsWriteTheLastChoice) {
  open(true);
  click(QStringLiteral("case-type-مدني"));
  click(QStringLiteral("case-degree-first"));
  wizard_->model().goTo(WizardStep::session);
  settleLayouts();
  EXPECT_EQ(find(QStringLiteral("case-field-sessionTime")), nullptr);
  click(QStringLiteral("case-period-مسائي"));
  click(QStringLiteral("case-period-صباحي"));
  EXPECT_EQ(field(QStringLiteral("sessionPeriod")), QStringLiteral("صباحي"));
  EXPECT_TRUE(find<QPushButton>(QStringLiteral("case-period-صباحي"))->isChecked());
  EXPECT_FALSE(find<QPushButton>(QStringLiteral("case-period-مسائي"))->isChecked());
}

TEST_F(CaseWizardView, ReviewShowsDashesAndEditGoesBack) {
  open(true);
  click(QStringLiteral("case-type-مدني"));
  click(QStringLiteral("case-degree-first"));
  toReview();
  QStringList values;
  // The value labels share one object name, so they are told apart by their order only; the case
  // type must come first.
  for (QLabel* value : wizard_->findChildren<QLabel*>(QStringLiteral("case-review-value"))) values.append(value->text());
  EXPECT_EQ(values.first(), QStringLiteral("مدني"));
  EXPECT_TRUE(values.contains(QStringLiteral("—")));
  QStringList empties;
  for (QLabel* empty : wizard_->findChildren<QLabel*>(QStringLiteral("case-review-empty"))) empties.append(empty->text());
  // The sections with nothing in them, in page order. The first uses a plain hyphen, unlike the
  // long dash that stands for a single missing value above.
  EXPECT_EQ(empties, (QStringList{"-", "لم تُضف جلسة", "لم تُرفق مستندات"}));
  click(QStringLiteral("case-review-edit-3"));
  EXPECT_EQ(wizard_->model().step(), WizardStep::optional);
}

TEST_F(CaseWizardView, ConnectedSaveShowsARefusalOnRedThenTheSavedView) {
  open(true);
  click(QStringLiteral("case-type-أسرة"));
  click(QStringLiteral("case-degree-settlement"));
  toReview();
  click(QStringLiteral("case-wizard-save"));
  // No mandatory field was filled in, and still the data reaches the host: the connected wizard
  // leaves the refusal to the answer it gets back.
  ASSERT_EQ(host_.submitted.size(), 1);
  EXPECT_EQ(host_.submitted[0].degree, QStringLiteral("settlement"));
  // While the answer is pending the button is disabled, which keeps a second click from submitting
  // the same case twice.
  EXPECT_FALSE(find<QPushButton>(QStringLiteral("case-wizard-save"))->isEnabled());
  EXPECT_NE(find(QStringLiteral("case-wizard-save-spinner")), nullptr);
  // The text of a WorkspaceActionException is meant for the user and appears word for word, in
  // contrast to the fixed message after a failing file picker.
  host_.answer->setException(std::make_exception_ptr(WorkspaceActionException(QStringLiteral("اختر الإجراء في التسوية."))));
  host_.answer->finish();
  settleLayouts();
  EXPECT_EQ(note(), QStringLiteral("اختر الإجراء في التسوية."));
  QLabel* shown = wizard_->window()->findChild<QLabel*>(QString::fromLatin1(transientNoteObjectName));
  EXPECT_EQ(shown->palette().color(QPalette::ToolTipBase), QColor(0xC6, 0x33, 0x33));
  // After a refusal the wizard stays on the review step with the button enabled again, so the user
  // can correct the case and save once more.
  EXPECT_TRUE(find<QPushButton>(QStringLiteral("case-wizard-save"))->isEnabled());
  EXPECT_EQ(wizard_->model().step(), WizardStep::review);

  wizard_->model().goTo(WizardStep::settlementAction);
  settleLayouts();
  // Choosing the action is itself the way forward: it leads to the settlement file step and is
  // sent as settlementAction with the second save.
  click(QStringLiteral("case-settlement-writeFile"));
  EXPECT_EQ(wizard_->model().step(), WizardStep::settlementFile);
  toReview();
  click(QStringLiteral("case-wizard-save"));
  ASSERT_EQ(host_.submitted.size(), 2);
  EXPECT_EQ(host_.submitted[1].settlementAction, QStringLiteral("writeFile"));
  // The second value is the path of a file to print; the print button below hands it to openFile
  // unchanged.
  host_.answer->addResult(CaseWizardSaved{QStringLiteral("تم حفظ القضية محلياً وسترفع تلقائياً عند عودة الاتصال"),
                                          QStringLiteral("/tmp/settlement.pdf")});
  host_.answer->finish();
  settleLayouts();
  EXPECT_EQ(find<QLabel>(QStringLiteral("case-saved-message"))->text(),
            QStringLiteral("تم حفظ القضية محلياً وسترفع تلقائياً عند عودة الاتصال"));
  EXPECT_EQ(find(QStringLiteral("case-saved-note")), nullptr);
  click(QStringLiteral("case-saved-print"));
  EXPECT_EQ(host_.opened, QStringList{"/tmp/settlement.pdf"});
  click(QStringLiteral("case-saved-close"));
  EXPECT_EQ(host_.closes, 1);
  // Starting anew returns the same wizard to its first step, with the type cards back in place.
  click(QStringLiteral("case-saved-new"));
  EXPECT_EQ(wizard_->model().step(), WizardStep::caseType);
  EXPECT_NE(find(QStringLiteral("case-type-مدني")), nullptr);
}

TEST_F(CaseWizardView, AWizardClosedDuringTheSaveDropsTheAnswer) {
  open(true);
  click(QStringLiteral("case-type-مدني"));
  click(QStringLiteral("case-degree-first"));
  toReview();
  click(QStringLiteral("case-wizard-save"));
  // A second owner of the promise, so it can be settled after the wizard is gone, whatever becomes
  // of the host's copy.
  auto answer = host_.answer;
  wizard_.reset();
  // A late answer must reach nothing of the gone wizard (a fault here is a crash).
  answer->addResult(CaseWizardSaved{});
  answer->finish();
  settleLayouts();
  // Neither destroying the wizard nor the late answer may count as the user closing it.
  EXPECT_EQ(host_.closes, 0);
}

TEST_F(CaseWizardView, PreviewSaveConfirmsWithoutClaimingValidityThenPrintsNothing) {
  open(false);
  EXPECT_EQ(find(QStringLiteral("case-saved-close")), nullptr);
  click(QStringLiteral("case-type-أسرة"));
  click(QStringLiteral("case-degree-settlement"));
  wizard_->model().goTo(WizardStep::settlementAction);
  settleLayouts();
  click(QStringLiteral("case-settlement-writeFile"));
  toReview();
  click(QStringLiteral("case-wizard-save"));
  // The dialog can be found right after the click, so it opens without blocking; a dialog run in
  // its own event loop would keep click() from returning.
  auto* dialog = wizard_->findChild<QDialog*>(QStringLiteral("case-preview-dialog"));
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("case-preview-text"))->text(),
            QStringLiteral("معاينة فقط: لم يُتحقق من البيانات. لا يتم حفظ أو إرسال أي بيانات من هذه المعاينة — حفظ القضية الفعلي يتم "
                           "من التطبيق المضيف."));
  QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("case-preview-ok")), Qt::LeftButton);
  settleLayouts();
  EXPECT_EQ(find<QLabel>(QStringLiteral("case-saved-message"))->text(), QStringLiteral("تم حفظ القضية بنجاح"));
  EXPECT_EQ(find<QLabel>(QStringLiteral("case-saved-note"))->text(),
            QStringLiteral("معاينة فقط — لم يُرسل أي شيء إلى الخادم. في التطبيق الفعلي تصبح القضية (أسرة، تسوية) متاحة "
                           "للمتابعة من صفحة القضايا."));
  EXPECT_EQ(find(QStringLiteral("case-saved-close")), nullptr);
  click(QStringLiteral("case-saved-print"));
  // With no openFile callback the print button only shows a note.
  EXPECT_EQ(note(), QStringLiteral("الطباعة تتطلب الربط بالخادم — واجهة تجريبية فقط."));
}

TEST_F(CaseWizardView, AnAppealOpensWithItsBannerAndParties) {
  // An appeal starts beyond the type and degree steps, with the parties and their roles taken from
  // the old case. Its title and number appear in the banner only; the subject of the new case
  // stays empty, as the last check shows.
  open(true, Json::parse(R"({"id": 12, "case_title": "ريع أرض", "case_number": "44", "lawyer": "مدني",
                             "court_degree_type": "أول درجة",
                             "_clients": [{"id": 7, "name": "سارة", "role": "مدعية"}],
                             "_opponents": [{"id": 9, "name": "كريم", "role": "مدعى عليه"}]})"));
  EXPECT_EQ(wizard_->model().step(), WizardStep::mandatory);
  EXPECT_EQ(find<QLabel>(QStringLiteral("case-appeal-banner-text"))->text(),
            QStringLiteral("طعن على القضية «ريع أرض» رقم 44 — الدرجة الجديدة تُربط بها بنفس الموكلين والخصوم."));
  auto* clients = find<PartyPicker>(QStringLiteral("case-clients-picker"));
  EXPECT_EQ(clients->findChild<QLineEdit*>(QStringLiteral("party-picker-role-0"))->text(), QStringLiteral("مدعية"));
  auto* opponents = find<PartyPicker>(QStringLiteral("case-opponents-picker"));
  EXPECT_EQ(opponents->findChild<QLineEdit*>(QStringLiteral("party-picker-role-0"))->text(), QStringLiteral("مدعى عليه"));
  EXPECT_EQ(find<QLineEdit>(QStringLiteral("case-field-subject"))->text(), QString());
}

TEST_F(CaseWizardView, APendingClientIsFixedAndTheSlotEmptied) {
  // Must be set before the wizard is built, which takes the client over. The slot has to be empty
  // afterwards, or the next wizard would start with the same client. Id 40 isn't among the host's
  // rows, so the chip can't come from the loaded list.
  case_creation::setPendingClient(Json{{"id", "40"}, {"name", "النور"}, {"type", "شركة"}});
  open(true);
  EXPECT_FALSE(case_creation::takePendingClient());
  click(QStringLiteral("case-type-مدني"));
  click(QStringLiteral("case-degree-first"));
  auto* clients = find<PartyPicker>(QStringLiteral("case-clients-picker"));
  EXPECT_NE(clients->findChild<QWidget*>(QStringLiteral("party-picker-chip-0")), nullptr);
  // A client handed over this way can't be taken out, so its chip has no remove button.
  EXPECT_EQ(clients->findChild<QToolButton*>(QStringLiteral("party-picker-remove-0")), nullptr);
}

TEST(CaseWizardCatalog, TheCaseFormPreviewIsTheWizard) {
  int loads = 0;
  OfficeEntryInputs inputs;
  inputs.screenId = QStringLiteral("caseCreate");
  inputs.loadRows = [&loads](const QString&) {
    ++loads;
    QPromise<QList<Json>> promise;
    promise.start();
    promise.finish();
    return promise.future();
  };
  inputs.pickFiles = [](const QStringList&, bool) { return QFuture<QList<PickedFile>>(); };
  OfficeEntryDesign view(inputs);
  ASSERT_NE(view.caseWizard(), nullptr);
  // No submit callback was given, so the embedded wizard runs as a preview.
  EXPECT_FALSE(view.caseWizard()->model().connected());
  EXPECT_NE(view.findChild<QWidget*>(QStringLiteral("case-type-مدني")), nullptr);
}

// The offline answer's message wraps to two lines in the saved view: it stands the kit's 14 below
// the check mark's tile, whole, at every width.
TEST_F(CaseWizardView, TheSavedViewsMessageStandsClearOfTheCheckMark) {
  installApplicationLook();
  open(true);
  applyTheme(wizard_.get(), workspaceTheme());
  click(QStringLiteral("case-type-أسرة"));
  click(QStringLiteral("case-degree-settlement"));
  toReview();
  click(QStringLiteral("case-wizard-save"));
  host_.answer->addResult(CaseWizardSaved{QStringLiteral("تم حفظ القضية محلياً وسترفع تلقائياً عند عودة الاتصال"), std::nullopt});
  host_.answer->finish();
  // The same view is resized from wide to narrow, so the test covers laying it out again and not
  // just the first layout. The trace names the width at which a check failed.
  for (const QSize size : {QSize(1280, 800), QSize(1024, 640), QSize(800, 600)}) {
    SCOPED_TRACE(size.width());
    wizard_->resize(size);
    settleLayouts();
    const auto* message = find<QLabel>(QStringLiteral("case-saved-message"));
    // Takes the first Glyph in the tree, so the check relies on the check mark coming before any
    // other glyph in the saved view.
    const auto* glyph = wizard_->findChild<Glyph*>();
    ASSERT_TRUE(message && glyph);
    // Guards the test itself: if the message fitted on one line, the spacing checks below would
    // pass without trying the wrapped case.
    ASSERT_GT(message->heightForWidth(message->width()), message->fontMetrics().lineSpacing()) << "one line only";
    // Both positions are mapped to the wizard, because y values are relative to each widget's own
    // parent and can't be compared directly.
    EXPECT_GE(message->mapTo(wizard_.get(), QPoint()).y(), glyph->mapTo(wizard_.get(), QPoint()).y() + glyph->height() + 14);
    // A label lower than its wrapped text needs would cut off the last line.
    EXPECT_GE(message->height(), message->heightForWidth(message->width()));
    const QStringList faults = corvel::testing::cutTexts(wizard_.get()) + corvel::testing::overlappingNeighbours(wizard_.get());
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
  }
}

}  // namespace
