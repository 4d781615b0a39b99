// The designs the catalog page draws, driven offscreen: the draft form with its checks and review,
// the display preferences, the activity timeline (words, colours, links, search) and the bare
// activity list, and the settings hub with its sections, back step, sharing and sign-out.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <nlohmann/json.hpp>

#include "desktop_workspace/src/catalog_page/activity_page.h"
#include "desktop_workspace/src/catalog_page/catalog_icons.h"
#include "desktop_workspace/src/catalog_page/catalog_page.h"
#include "desktop_workspace/src/catalog_page/draft_form.h"
#include "desktop_workspace/src/catalog_page/preferences_design.h"
#include "desktop_workspace/src/catalog_page/settings_design.h"
#include "desktop_workspace/src/contracts/futures.h"
#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/workspace/page_back.h"
#include "desktop_workspace/src/design/theme.h"
#include "tests/desktop_workspace/panel_test_kit.h"
#include "tests/support/layout_faults.h"

namespace catalog_designs_test {

namespace dw = desktop_workspace;
using dw::FieldKind;
using dw::Json;
using panel_test_kit::FakePickers;
using panel_test_kit::HostAnswers;
using panel_test_kit::settle;
using panel_test_kit::ShownWindow;
using panel_test_kit::u;

// Asks isVisibleTo(root) and not isVisible(), so a label counts when nothing between it and root
// hides it. That also works for a design that was never put in a window, such as the one in the
// preferences test.
QStringList shownLabels(const QWidget* root) {
  QStringList texts;
  for (const QLabel* label : root->findChildren<QLabel*>())
    if (label->isVisibleTo(root) && !label->text().isEmpty()) texts << label->text();
  return texts;
}

// Replaces whatever the field held, so searches can follow one another. Each character is sent as
// the text of an unknown key, because Arabic letters have no Qt::Key that would carry them.
void typeSearch(dw::ListSearchField* field, const QString& text) {
  field->input()->selectAll();
  QTest::keyClick(field->input(), Qt::Key_Backspace);
  for (const QChar c : text) QTest::sendKeyEvent(QTest::Click, field->input(), Qt::Key_unknown, QString(c), Qt::NoModifier);
  settle();
}

// Matches by name and visibility together, since a closed dialog can still be a child of root.
// Null when none is open.
QDialog* visibleDialog(const QWidget* root, const QString& name) {
  for (QDialog* dialog : root->findChildren<QDialog*>(name))
    if (dialog->isVisible()) return dialog;
  return nullptr;
}

// --- Draft form ----------------------------------------------------------------------------------

constexpr QStringView kKinds[] = {u"أ", u"ب"};
// Each entry gives key, label, kind, options and whether it is required. The first and the last
// share one label on purpose: the review merges entries by label, and only such a pair can show
// it.
constexpr dw::FieldSpec kDraftFields[] = {
    {"name", u"الاسم", FieldKind::text, {}, true},
    {"email", u"البريد", FieldKind::email},
    {"amount", u"المبلغ", FieldKind::number},
    {"pin", u"الرمز", FieldKind::secret},
    {"kind", u"النوع", FieldKind::choice, kKinds, true},
    {"day", u"التاريخ", FieldKind::date},
    {"notes", u"ملاحظات", FieldKind::multiline},
    {"alias", u"الاسم", FieldKind::text},
};

// The fields refer to the constant table above and not to a local list, so a spec returned from
// here or copied stays valid.
dw::ScreenSpec draftSpec() {
  dw::ScreenSpec spec;
  spec.id = u"draft";
  spec.title = u"نموذج";
  spec.layout = dw::ScreenLayout::form;
  spec.fields = kDraftFields;
  return spec;
}

// One row of the check table: an entry as typed and the message it should give.
struct FieldCheck {
  FieldKind kind;
  bool required;
  const char* text;
  const char16_t* problem;  // nullptr: passes
};

class DraftFieldChecks : public ::testing::TestWithParam<FieldCheck> {};

TEST_P(DraftFieldChecks, FirstFailingRuleGivesTheMessage) {
  const FieldCheck& c = GetParam();
  const dw::FieldSpec field{"f", u"حقل", c.kind, {}, c.required};
  // The text goes in untrimmed, so the rows with spaces test how each kind treats them.
  const auto problem = dw::draftFieldProblem(field, QString::fromUtf8(c.text));
  if (c.problem)
    EXPECT_EQ(problem.value_or(QString()), QString::fromUtf16(c.problem)) << c.text;
  else
    EXPECT_FALSE(problem.has_value()) << c.text;
}

// The required check comes first, so an empty required email gets the required message and not the
// email one; spaces alone count as empty. An optional empty entry passes whatever its kind. The
// email is checked as typed and fails on a leading space, while a number may have spaces around
// it. 1e999 is beyond what a double can hold and nan is no number, so both are refused.
INSTANTIATE_TEST_SUITE_P(
    Table, DraftFieldChecks,
    ::testing::Values(FieldCheck{FieldKind::text, true, "  ", u"هذا الحقل مطلوب"},
                      FieldCheck{FieldKind::email, true, "", u"هذا الحقل مطلوب"},
                      FieldCheck{FieldKind::email, false, "", nullptr},
                      FieldCheck{FieldKind::email, false, "a@b", u"راجع البريد الإلكتروني"},
                      FieldCheck{FieldKind::email, false, " a@b.co", u"راجع البريد الإلكتروني"},
                      FieldCheck{FieldKind::email, false, "a@b.co", nullptr},
                      FieldCheck{FieldKind::number, false, "12.5", nullptr},
                      FieldCheck{FieldKind::number, false, " -3 ", nullptr},
                      FieldCheck{FieldKind::number, false, "12,5", u"أدخل رقمًا صالحًا"},
                      FieldCheck{FieldKind::number, false, "1e999", u"أدخل رقمًا صالحًا"},
                      FieldCheck{FieldKind::number, false, "nan", u"أدخل رقمًا صالحًا"}));

TEST(DraftFormTest, InitialValuesNeverFillASecretAndKeepOnlyKnownOptions) {
  const dw::ScreenSpec spec = draftSpec();
  // One value for each rule: spaces are trimmed, a secret is ignored, a choice outside the options
  // selects nothing, the text "null" counts as no value, and a number is written as text.
  dw::DraftForm form(spec, Json{{"name", " سعيد "}, {"pin", "1234"}, {"kind", "ج"}, {"email", "null"}, {"amount", 12}});
  EXPECT_EQ(form.lineField(u"name")->text(), u(u"سعيد"));
  EXPECT_TRUE(form.lineField(u"pin")->text().isEmpty());
  EXPECT_EQ(form.lineField(u"pin")->echoMode(), QLineEdit::Password);
  // These hints ask input methods not to store or predict the text, which the password echo alone
  // does not do.
  EXPECT_TRUE(form.lineField(u"pin")->inputMethodHints().testFlag(Qt::ImhSensitiveData));
  EXPECT_TRUE(form.lineField(u"pin")->inputMethodHints().testFlag(Qt::ImhNoPredictiveText));
  // Index -1 is a combo box with nothing selected. Falling back to 0 would show an option that the
  // data never held.
  EXPECT_EQ(form.choiceField(u"kind")->currentIndex(), -1);
  EXPECT_TRUE(form.lineField(u"email")->text().isEmpty());
  EXPECT_EQ(form.lineField(u"amount")->text(), QStringLiteral("12"));
}

TEST(DraftFormTest, ReviewChecksFieldsThenShowsMaskedEntriesAndClearRemovesEverything) {
  const dw::ScreenSpec spec = draftSpec();
  auto* form = new dw::DraftForm(spec);
  ShownWindow window{form, 900, 1200};
  form->lineField(u"amount")->setText(QStringLiteral("12,5"));
  // Two fields fail for different reasons, and both messages appear in one pass. A failure keeps
  // the dialog from opening.
  form->review();
  EXPECT_EQ(form->messageOf(u"name"), u(u"هذا الحقل مطلوب"));
  EXPECT_EQ(form->messageOf(u"amount"), u(u"أدخل رقمًا صالحًا"));
  EXPECT_TRUE(form->messageOf(u"kind").isEmpty()) << "a choice has no check, even when required";
  EXPECT_EQ(form->reviewDialog(), nullptr);

  // Clears the messages together with the entries, so the second half starts from an untouched
  // form.
  form->clear();
  EXPECT_TRUE(form->messageOf(u"name").isEmpty());
  EXPECT_TRUE(form->lineField(u"amount")->text().isEmpty());

  // Both fields carry the same label. The review lists that label once with the value of the later
  // field, so "ثان" replaces "أول".
  form->lineField(u"name")->setText(QStringLiteral("أول"));
  form->lineField(u"alias")->setText(QStringLiteral("ثان"));
  form->lineField(u"pin")->setText(QStringLiteral("s3cret"));
  // Goes through the button this time, while the first half called review() directly.
  form->findChild<QPushButton*>(QStringLiteral("review-draft"))->click();
  settle();
  for (const char16_t* key : {u"name", u"email", u"amount", u"pin", u"day", u"notes", u"alias"})
    EXPECT_TRUE(form->messageOf(key).isEmpty()) << QString::fromUtf16(key).toStdString();
  ASSERT_NE(form->reviewDialog(), nullptr);
  QStringList entries;
  // Just the filled fields are listed. The choice was left unselected and, though required,
  // neither stops the review nor appears in it.
  for (QLabel* line : form->reviewDialog()->findChildren<QLabel*>(QStringLiteral("review-entry"))) entries << line->text();
  // The mask has eight dots for a secret of six characters, so its length does not give away the
  // length of the entry.
  EXPECT_EQ(entries, (QStringList{u(u"الاسم: ثان"), u(u"الرمز: ••••••••")})) << "one entry per label, the later value";
  // Looks through all the visible labels of the dialog, not only the entries, so the secret cannot
  // turn up in a title or a note either.
  EXPECT_FALSE(shownLabels(form->reviewDialog()).join('|').contains(QStringLiteral("s3cret")));
  form->reviewDialog()->findChild<QPushButton*>(QStringLiteral("review-back"))->click();
  settle();
  EXPECT_EQ(form->lineField(u"pin")->text(), QStringLiteral("s3cret")) << "the form is left as it was";
}

TEST(DraftFormTest, AnEmptyReviewSaysNothingWasEntered) {
  dw::ScreenSpec spec = draftSpec();
  // Takes the email and the amount, neither of them required. An empty form therefore passes its
  // checks and the dialog opens with nothing to list.
  spec.fields = std::span(kDraftFields).subspan(1, 2);
  auto* form = new dw::DraftForm(spec);
  ShownWindow window{form};
  form->review();
  settle();
  ASSERT_NE(form->reviewDialog(), nullptr);
  EXPECT_TRUE(shownLabels(form->reviewDialog()).contains(u(u"لم تُدخل بيانات بعد.")));
}

TEST(DraftFormTest, DatesOpenOnTheFieldsDayWithinTheCenturyAndWriteTheirKey) {
  FakePickers pickers;
  const dw::ScreenSpec spec = draftSpec();
  auto* form = new dw::DraftForm(spec, Json{{"day", "2024-05-01"}});
  ShownWindow window{form};
  // The answer has to be in place before pickDate is called, because the field is read straight
  // after it.
  pickers.dates->answer = QDate(2025, 3, 3);
  form->pickDate(u"day");
  // Guards the reads of asked[0] below; the fake keeps one record per opening, with the day and
  // the range it was given.
  ASSERT_EQ(pickers.dates->asked.size(), 1u);
  // The picker opens on the day the field already holds, and the chosen day is written back in the
  // same year-month-day form.
  EXPECT_EQ(pickers.dates->asked[0].initial, QDate(2024, 5, 1));
  EXPECT_EQ(pickers.dates->asked[0].first, QDate(1900, 1, 1));
  EXPECT_EQ(pickers.dates->asked[0].last, QDate(2100, 1, 1));
  EXPECT_EQ(form->lineField(u"day")->text(), QStringLiteral("2025-03-03"));

  // A date before the allowed range. It is clamped for the picker only: the picker opens on 1
  // January 1900 while the field keeps 1800-01-01.
  form->lineField(u"day")->setText(QStringLiteral("1800-01-01"));
  // No answer stands for a cancelled picker.
  pickers.dates->answer.reset();
  form->pickDate(u"day");
  EXPECT_EQ(pickers.dates->asked[1].initial, QDate(1900, 1, 1)) << "clamped into the range";
  EXPECT_EQ(form->lineField(u"day")->text(), QStringLiteral("1800-01-01")) << "a cancel changes nothing";
}

TEST(DraftFormTest, TwoFieldsShareALineFrom620ButAMultilineTakesItAll) {
  // The limit is inclusive: 619 stays in one column and 620 already gives two.
  EXPECT_FALSE(dw::draftTwoColumns(619));
  EXPECT_TRUE(dw::draftTwoColumns(620));
  const dw::ScreenSpec spec = draftSpec();
  auto* form = new dw::DraftForm(spec);
  ShownWindow window{form, 1100, 1400};
  // The comparisons below make sense only in two columns, so the test stops here if the form did
  // not get enough width.
  ASSERT_TRUE(form->twoColumns());
  // The parents are compared instead of the inputs, so the whole cells are measured.
  const QWidget* name = form->lineField(u"name")->parentWidget();
  const QWidget* email = form->lineField(u"email")->parentWidget();
  EXPECT_EQ(name->geometry().top(), email->geometry().top());
  // A full line is at least twice as wide as a column. Asking for more than one and a half times
  // leaves room for spacing yet still rules out a single column: a name cell of 400 needs notes
  // above 600.
  EXPECT_GT(form->multilineField(u"notes")->parentWidget()->width(), name->width() * 3 / 2);
}

// --- Preferences -------------------------------------------------------------------------------------

TEST(PreferencesDesignTest, StopsPercentagesAndSettersOnlyOnChange) {
  EXPECT_EQ(dw::textScalePercent(1.0), QStringLiteral("100٪"));
  EXPECT_EQ(dw::textScalePercent(0.95), QStringLiteral("95٪"));
  // None of the five stops is the plain size, so 1.0 can be the current scale without matching a
  // slider position.
  for (int stop = 0; stop <= 4; ++stop) EXPECT_NE(dw::textScalePercent(dw::textScaleAt(stop)), QStringLiteral("100٪"));
  EXPECT_EQ(dw::textScaleStop(1.25), 4);

  // Declared before the design, whose callbacks write into these lists, so they outlive it.
  QList<bool> darks;
  QList<double> scales;
  dw::PreferencesDesign design(false, 0.95, [&](bool on) { darks << on; }, [&](double s) { scales << s; });
  EXPECT_EQ(design.percentLabel()->text(), QStringLiteral("95٪"));
  EXPECT_TRUE(shownLabels(&design).contains(u(u"الوضع الفاتح مفعّل")));
  // 0.95 is stop 1, so this value is already set and the callback stays silent. Without that,
  // merely showing the page could report a change.
  design.textScaleSlider()->setValue(1);  // the stop already shown
  EXPECT_TRUE(scales.isEmpty());
  design.textScaleSlider()->setValue(3);
  ASSERT_EQ(scales.size(), 1);
  // Compared with a tolerance, because 1.15 has no exact binary form.
  EXPECT_NEAR(scales[0], 1.15, 1e-9);
  EXPECT_EQ(design.percentLabel()->text(), QStringLiteral("115٪"));
  // The design was built in light mode, so a single click has to report true, and report it once.
  design.darkModeSwitch()->click();
  EXPECT_EQ(darks, QList<bool>{true});
}

// --- Activity ----------------------------------------------------------------------------------------

struct ActivityCase {
  const char* row;  // JSON
  // Written as alpha, red, green, blue; the leading FF makes the colour opaque.
  QRgb color;
  const char* target;  // "" for none
};

class ActivityRows : public ::testing::TestWithParam<ActivityCase> {};

// Links use the page's name and the id. Some kinds put a prefix before the id: a company client
// with id 5 gives clients#company-5 and an expert session with id 9 gives sessions#expert-9. The
// id may be a number or text and is trimmed, so " 12 " gives 12, while 0, negative ids and ids
// with other characters give none.
TEST_P(ActivityRows, ColourAndLink) {
  const Json row = Json::parse(GetParam().row);
  // An absent action_type reaches activityColor as no value, which the empty row at the end of the
  // table relies on.
  const auto action = dw::textValue(dw::member(row, "action_type"));
  EXPECT_EQ(dw::activityColor(action), GetParam().color) << GetParam().row;
  EXPECT_EQ(dw::activityTarget(row).value_or(QString()), QString::fromUtf8(GetParam().target)) << GetParam().row;
}

// Four colours cover all the codes here: one for creating, one for updates including
// update_result, one for deletions including delete_request, and a last one for the rest, such as
// complete, archive or no code. Upper-case CREATE counts as create. A deletion gives no link even
// when its id is good, as the first row shows.
INSTANTIATE_TEST_SUITE_P(
    Table, ActivityRows,
    ::testing::Values(ActivityCase{R"({"action_type":"delete","entity_type":"case","entity_id":"12"})", 0xFFB35A5A, ""},
                      ActivityCase{R"({"action_type":"update_result","entity_type":"session","entity_id":7})", 0xFF4D718D,
                                   "sessions#7"},
                      ActivityCase{R"({"action_type":"complete","entity_type":"administrative_work","entity_id":3})",
                                   0xFFA77D3B, "tasks#3"},
                      ActivityCase{R"({"action_type":"create","entity_type":"client_corporate","entity_id":5})", 0xFF4E7867,
                                   "clients#company-5"},
                      ActivityCase{R"({"action_type":"CREATE","entity_type":"expert_session","entity_id":9})", 0xFF4E7867,
                                   "sessions#expert-9"},
                      ActivityCase{R"({"action_type":"create","entity_type":"case","entity_id":" 12 "})", 0xFF4E7867,
                                   "cases#12"},
                      ActivityCase{R"({"action_type":"create","entity_type":"case","entity_id":"0"})", 0xFF4E7867, ""},
                      ActivityCase{R"({"action_type":"create","entity_type":"poa","entity_id":4})", 0xFF4E7867, ""},
                      ActivityCase{R"({"action_type":"delete_request","entity_type":"opponent","entity_id":4})", 0xFFB35A5A, ""},
                      ActivityCase{R"({"action_type":"archive","entity_type":"report","entity_id":4})", 0xFFA77D3B, ""},
                      // Ids that would address another tab or record give no link.
                      ActivityCase{R"({"action_type":"update","entity_type":"case","entity_id":"12@tab:notes"})", 0xFF4D718D,
                                   ""},
                      ActivityCase{R"({"action_type":"update","entity_type":"case","entity_id":"12#x"})", 0xFF4D718D, ""},
                      ActivityCase{R"({"action_type":"update","entity_type":"case","entity_id":"-3"})", 0xFF4D718D, ""},
                      ActivityCase{R"({})", 0xFFA77D3B, ""}));

TEST(ActivityWords, KnownCodesReadInArabicAndOthersAsTheyAre) {
  EXPECT_EQ(dw::activityActionText(QStringLiteral("delete_approved")), u(u"موافقة على حذف"));
  // A code without a translation is shown as it stands, so a new kind of activity still reads as
  // something.
  EXPECT_EQ(dw::activityActionText(QStringLiteral("archive")), QStringLiteral("archive"));
  EXPECT_EQ(dw::activityEntityText(QStringLiteral("case_document")), u(u"مستند"));
  EXPECT_EQ(dw::activityEntityText(QStringLiteral("employee_financial")), u(u"معاملة مالية للموظف"));
  EXPECT_EQ(dw::activityIcon(QStringLiteral("complete")), dw::catalog_icons::history);
  // The text "null" counts as no description, and the fixed title takes its place. The unknown
  // action keeps its code, while the absent entity stays unset and is not turned into an empty
  // word.
  const auto item = dw::ActivityRowsModel::itemOf(Json{{"description", "null"}, {"action_type", "archive"}});
  EXPECT_EQ(item.title, u(u"نشاط مسجل"));
  EXPECT_EQ(item.action.value_or(QString()), QStringLiteral("archive"));
  EXPECT_FALSE(item.entity.has_value());
}

class ActivityTimelineTest : public ::testing::Test {
 protected:
  // Members are set up in this order for a reason: the callback writes to opened, the design's
  // initialiser reads rows, and the window takes the design.
  QStringList opened;
  // The three rows differ in what they test: one that opens a case, one deletion that must not
  // open, and one with a performer whose name can be searched.
  QList<Json> rows{Json{{"id", 1}, {"description", "قضية جديدة"}, {"action_type", "create"}, {"entity_type", "case"}, {"entity_id", 12}},
                   Json{{"id", 2}, {"description", "حذف جلسة"}, {"action_type", "delete"}, {"entity_type", "session"}, {"entity_id", 4}},
                   Json{{"id", 3}, {"description", "تعديل"}, {"action_type", "update"}, {"entity_type", "client"},
                        {"entity_id", 8}, {"performer_name", "Mona"}}};
  // The rows are handed over in a future that is already complete, so the tests start with the
  // content view and need not wait for loading.
  dw::ActivityTimelineDesign* design = new dw::ActivityTimelineDesign(
      dw::readyFuture(dw::RowList(std::make_shared<const QList<Json>>(rows))), [this](const QString& r) { opened << r; });
  ShownWindow window{design, 900, 1000};

  void search(const QString& text) { typeSearch(design->searchField(), text); }
  // Reads the keys through the model, in the order of its rows. A row that opens nothing has an
  // empty key, so its place still shows in the list.
  QStringList keys() const {
    QStringList found;
    for (int i = 0; i < design->model()->rowCount(); ++i) found << design->model()->index(i).data(dw::ActivityKeyRole).toString();
    return found;
  }
};

TEST_F(ActivityTimelineTest, RowsOpenTheirRecordsAndDeletionsStayPut) {
  ASSERT_EQ(design->view(), dw::ActivityTimelineDesign::View::content);
  EXPECT_EQ(design->subtitle(), u(u"3 عملية مرتبة من الأحدث إلى الأقدم"));
  EXPECT_EQ(keys(), (QStringList{"activity-open-1", "", "activity-open-3"}));
  QListView* list = design->list();
  // The deletion is clicked first. Had it opened anything, the list would hold an entry ahead of
  // cases#12.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(design->model()->index(1)).center());
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(design->model()->index(0)).center());
  EXPECT_EQ(opened, QStringList{"cases#12"});
}

TEST_F(ActivityTimelineTest, SearchFindsWordsCodesAndPeopleAndSaysWhenNothingMatches) {
  search(u(u"قضية"));
  EXPECT_EQ(design->model()->rowCount(), 1) << "through the entity word";
  // Finds the raw code create although the row shows an Arabic word for it, and ignores upper and
  // lower case.
  search(QStringLiteral("CREATE"));
  EXPECT_EQ(design->model()->rowCount(), 1);
  // The name is stored as Mona, so people are found regardless of case as well.
  search(QStringLiteral("mona"));
  EXPECT_EQ(keys(), QStringList{"activity-open-3"});
  // Matches no row. The count in the subtitle follows the search and drops to 0, and the page says
  // that nothing was found.
  search(QStringLiteral("لا شيء"));
  EXPECT_TRUE(design->showsNoMatch());
  EXPECT_EQ(design->subtitle(), u(u"0 عملية مرتبة من الأحدث إلى الأقدم"));
}

TEST(ActivityTimelineStates, LoadingThenFailureWithoutRetry) {
  HostAnswers<dw::RowList> answers;
  // Built on an answer that has not come yet, which is the loading state; the empty callback means
  // no row could open anything.
  dw::ActivityTimelineDesign design(answers.next(), {});
  EXPECT_EQ(design.view(), dw::ActivityTimelineDesign::View::loading);
  // Fails the first request, the one handed to the design above.
  answers.fail(0, u(u"خطأ"));
  settle();
  EXPECT_EQ(design.view(), dw::ActivityTimelineDesign::View::failed);
  auto* panel = design.findChild<dw::StatePanel*>(QStringLiteral("activity-failed"));
  ASSERT_NE(panel, nullptr);
  // The design was given a future and no means to ask again, so its failure panel offers no retry.
  EXPECT_EQ(panel->retryButton(), nullptr);
}

TEST(ActivityEntriesTest, NoRowIsEverTappable) {
  // The same kind of row has a key in the timeline, so its empty key here shows that this list
  // withholds the link and not that the row lacks one.
  dw::ActivityEntries entries(QList<Json>{Json{{"id", 1}, {"action_type", "create"}, {"entity_type", "case"}, {"entity_id", 12}}});
  // Adds to the rows already there; both must then be in one model, the first kept at index 0.
  entries.append(QList<Json>{Json{{"id", 2}, {"description", "x"}}});
  ASSERT_EQ(entries.model()->rowCount(), 2);
  for (int i = 0; i < 2; ++i) EXPECT_TRUE(entries.model()->index(i, 0).data(dw::ActivityKeyRole).toString().isEmpty());
  EXPECT_TRUE(entries.model()->index(1, 0).data().toString().startsWith(QStringLiteral("x")));
}

// --- Settings ------------------------------------------------------------------------------------------

TEST(SettingsRules, VisibleItemsBadgesInitialsAndAccountLine) {
  // Builds a predicate that permits everything except one id. The id is captured by value, since
  // the predicate is used after this call has returned.
  const auto allowAllBut = [](QString hidden) { return [hidden](const QString& id) { return id != hidden; }; };
  auto sections = dw::visibleSettingsSections(allowAllBut(QStringLiteral("myFinance")));
  ASSERT_EQ(sections.size(), 3u);
  // Hiding one item shortens its section to two, and the badge counts what is left, not what the
  // section could hold.
  EXPECT_EQ(sections[0].items.size(), 2u);
  EXPECT_EQ(dw::settingsBadge(sections[0]), u(u"2 عناصر"));
  sections = dw::visibleSettingsSections(allowAllBut(QStringLiteral("officeProfile")));
  // With the first item hidden the others move up in their order.
  EXPECT_EQ(sections[0].items[0].title, u(u"تغيير كلمة المرور"));
  EXPECT_EQ(sections[0].items[1].title, u(u"عهدتي"));
  sections = dw::visibleSettingsSections(allowAllBut(QStringLiteral("privacy")));
  EXPECT_EQ(dw::settingsBadge(sections[2]), u(u"3 عناصر"));
  EXPECT_EQ(sections[2].items.back().target, QStringLiteral("terms")) << "the terms of use beside the privacy policy";
  // The appearance badge names its setting instead of giving a count.
  EXPECT_EQ(dw::settingsBadge(sections[1]), u(u"الوضع الليلي"));
  EXPECT_TRUE(dw::visibleSettingsSections({})[1].items.empty()) << "a section stays without items";

  // The first letter after trimming. A blank name gives a fixed letter, so the circle is not left
  // empty.
  EXPECT_EQ(dw::settingsInitial(QStringLiteral("  سمير")), u(u"س"));
  EXPECT_EQ(dw::settingsInitial(QStringLiteral("   ")), u(u"م"));
  // The letter and its combining accent are two code units but one visible character; cutting
  // after the first unit would lose the accent.
  EXPECT_EQ(dw::settingsInitial(QStringLiteral("e\u0301va")), QStringLiteral("e\u0301")) << "a whole grapheme";
  dw::WorkspaceIdentity identity;
  // The three steps show the order of preference: the degree of restriction wins over the office's
  // name, and a fixed sentence stands in when neither is set.
  EXPECT_EQ(dw::settingsAccountLine(identity), u(u"بيانات القيد غير مضافة"));
  identity.teamName = QStringLiteral("مكتب");
  EXPECT_EQ(dw::settingsAccountLine(identity), u(u"مكتب"));
  identity.degreeOfRestriction = QStringLiteral("نقض");
  EXPECT_EQ(dw::settingsAccountLine(identity), u(u"نقض"));

  const QStringList lines = dw::settingsInvitation().split('\n');
  // Stops here on a wrong count, because the lines are then read by index.
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(lines[0], u(u"حمّل تطبيق كورفيل الآن لإدارة مكتبك القانوني باحترافية:"));
  EXPECT_TRUE(lines[1].startsWith(u(u"أندرويد: https://")));
  EXPECT_TRUE(lines[2].startsWith(u(u"آيفون: https://")));
  ASSERT_EQ(dw::socialAccounts().size(), 6u);
  for (const auto& account : dw::socialAccounts()) EXPECT_TRUE(account.link.startsWith(QStringLiteral("https://")));
}

class SettingsTest : public ::testing::Test {
 protected:
  QStringList opened;
  QStringList links;
  QSet<QString> allowed{QStringLiteral("officeProfile"), QStringLiteral("password"), QStringLiteral("preferences")};
  int logouts = 0;
  bool failLinks = false;
  // Declared ahead of the window, which is therefore destroyed first, so the page can still
  // withdraw its back step from a living handler.
  dw::PageBackHandler handler;
  QWidget* carrier = new QWidget;
  dw::SettingsDesign* design = nullptr;
  std::unique_ptr<ShownWindow> window;

  // Builds fresh inputs on each call, but the callbacks read the fixture's members when they run.
  // A test can thus change failLinks after the page is shown.
  dw::SettingsInputs inputs() {
    dw::SettingsInputs in;
    in.identity.displayName = QStringLiteral("سمير");
    in.open = [this](const QString& id) { opened << id; };
    in.canOpen = [this](const QString& id) { return allowed.contains(id); };
    // Records the link before failing, so a test can see that opening was tried even when it did
    // not work.
    in.openLink = [this](const QString& link) {
      links << link;
      return failLinks ? dw::failedFuture<void>(std::make_exception_ptr(std::runtime_error("no browser"))) : dw::readyFuture();
    };
    in.logout = [this] {
      ++logouts;
      return dw::readyFuture();
    };
    return in;
  }
  // Has to run before anything uses design, which is null until then. The back scope is placed on
  // the carrier around the design, and the step of an open section reaches the handler through it.
  void show(int width = 1100) {
    new dw::PageBackScope(&handler, carrier);
    auto* column = new QVBoxLayout(carrier);
    design = new dw::SettingsDesign(inputs());
    column->addWidget(design);
    window = std::make_unique<ShownWindow>(carrier, width, 900);
  }
  void tapCard(const QString& name) {
    auto* card = design->findChild<QWidget*>(name);
    // A fatal check inside a helper leaves only the helper, so a test goes on after a card was not
    // found; the name in the message says which one.
    ASSERT_NE(card, nullptr) << name.toStdString();
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(10, 10));
    settle();
  }
};

TEST_F(SettingsTest, ASingleTargetOpensAtOnceOtherwiseThePaneAndBackClosesItFirst) {
  show();
  // Preferences is the one target allowed in this section, so the tap opens it at once and no pane
  // appears.
  tapCard(QStringLiteral("settings-section-appearance"));
  EXPECT_EQ(opened, QStringList{"preferences"});
  EXPECT_FALSE(design->openSection());

  tapCard(QStringLiteral("settings-section-about"));
  EXPECT_EQ(design->openSection().value_or(QString()), QStringLiteral("about"));
  // The account card belongs to the hub, so its absence shows that the pane has replaced the hub.
  EXPECT_EQ(design->findChild<QWidget*>(QStringLiteral("settings-account-card")), nullptr);
  EXPECT_TRUE(handler.consume()) << "Back closes the section";
  EXPECT_FALSE(design->openSection());
  EXPECT_FALSE(handler.consume()) << "then passes on to the shell";

  // Two of this section's items are allowed, the office profile and the password, so here a pane
  // opens and the item is tapped inside it.
  tapCard(QStringLiteral("settings-section-account"));
  tapCard(u(u"settings-item-تغيير كلمة المرور"));
  EXPECT_EQ(opened.last(), QStringLiteral("password"));
  // The pane's own button does the same as Back.
  design->findChild<QPushButton*>(QStringLiteral("settings-back"))->click();
  settle();
  EXPECT_FALSE(design->openSection());

  window.reset();  // the page goes: its step goes with it
  // A step left behind would make Back call into a page that no longer exists.
  EXPECT_FALSE(handler.hasStep());
}

TEST_F(SettingsTest, WithoutPreferencesTheAppearancePaneHoldsOnlyTheSwitch) {
  // Done before show(), so the section has no target left to open directly and falls back to its
  // pane.
  allowed.remove(QStringLiteral("preferences"));
  QList<bool> darks;
  show();
  tapCard(QStringLiteral("settings-section-appearance"));
  ASSERT_EQ(design->openSection().value_or(QString()), QStringLiteral("appearance"));
  auto* toggle = design->findChild<QCheckBox*>(QStringLiteral("settings-dark-mode"));
  ASSERT_NE(toggle, nullptr);
  EXPECT_TRUE(design->findChildren<QWidget*>(QRegularExpression(QStringLiteral("^settings-item-"))).isEmpty());
  dw::SettingsInputs in = inputs();
  in.setDarkMode = [&](bool on) { darks << on; };
  // The switch is looked up by name again after this call, so the test does not depend on whether
  // the pane kept its widgets or built new ones.
  design->setInputs(in);
  design->findChild<QCheckBox*>(QStringLiteral("settings-dark-mode"))->click();
  EXPECT_EQ(darks, QList<bool>{true});
  // The click only reports the wish. The state changes when the caller passes it back in, and then
  // the label reads as enabled.
  in.darkMode = true;
  design->setInputs(in);
  settle();
  EXPECT_EQ(design->openSection().value_or(QString()), QStringLiteral("appearance")) << "the section survives new inputs";
  EXPECT_TRUE(shownLabels(design).contains(u(u"مفعّل")));
}

TEST_F(SettingsTest, ShareAndSocialLinksFallBackToTheClipboard) {
  show();
  // Emptied first, so a text left from an earlier test cannot make the check pass.
  QGuiApplication::clipboard()->clear();
  // The inputs hold no way to share, so the invitation goes straight to the clipboard and a note
  // tells the user.
  design->shareApp();
  settle();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), dw::settingsInvitation());
  EXPECT_TRUE(window->notes().contains(u(u"تم نسخ رسالة المشاركة — الصقها لزملائك")));

  // Takes effect although the page is already shown, because openLink reads the flag at each call.
  failLinks = true;
  design->showSocialDialog();
  settle();
  QDialog* social = visibleDialog(window->window.get(), QStringLiteral("settings-social"));
  ASSERT_NE(social, nullptr);
  QWidget* whatsapp = social->findChild<QWidget*>(u(u"settings-social-واتساب"));
  ASSERT_NE(whatsapp, nullptr);
  QTest::mouseClick(whatsapp, Qt::LeftButton, {}, QPoint(10, 10));
  settle();
  // The link is tried first and copied only once opening has failed, so it appears both here and
  // on the clipboard.
  EXPECT_EQ(links, QStringList{dw::socialAccounts()[1].link});
  EXPECT_EQ(QGuiApplication::clipboard()->text(), dw::socialAccounts()[1].link);
  EXPECT_TRUE(social->isVisible()) << "the dialog stays open";
}

TEST_F(SettingsTest, SignOutOnlyOnConfirmationInBothForms) {
  show();
  design->findChild<QPushButton*>(QStringLiteral("settings-logout"))->click();
  settle();
  ASSERT_NE(design->openDialog(), nullptr);
  design->openDialog()->findChild<QPushButton*>(QStringLiteral("settings-logout-cancel"))->click();
  settle();
  EXPECT_EQ(logouts, 0);
  // Switching accounts asks through the same dialog under another title, with the same confirm and
  // cancel buttons.
  design->findChild<QPushButton*>(QStringLiteral("settings-switch-account"))->click();
  settle();
  EXPECT_TRUE(shownLabels(design->openDialog()).contains(u(u"تبديل الحساب")));
  design->openDialog()->findChild<QPushButton*>(QStringLiteral("settings-logout-confirm"))->click();
  settle();
  // One in total: the cancelled dialog added nothing and the confirmed one signed out a single
  // time.
  EXPECT_EQ(logouts, 1);
  // Goes straight to its page without a dialog. It opens even though deleteAccount is not among
  // the allowed targets of this fixture.
  design->findChild<QPushButton*>(QStringLiteral("settings-delete-account"))->click();
  EXPECT_EQ(opened.last(), QStringLiteral("deleteAccount"));
}

TEST(SettingsInCatalogPage, TheShareReadsTheConnectionAndItsFailureCopies) {
  QStringList shared;
  dw::CatalogPageConfig config;
  config.spec = dw::screenById(u"settings");
  // Fails on purpose after noting the text, which shows both that the page uses the connection's
  // share and what happens when that does not work.
  config.connection.shareText = [&](const QString& text) {
    shared << text;
    return dw::failedFuture<void>(std::make_exception_ptr(dw::WorkspaceActionException(QStringLiteral("المشاركة غير متاحة"))));
  };
  auto* page = new dw::CatalogPage(config);
  ShownWindow window{page, 1100, 900};
  auto* settings = page->findChild<dw::SettingsDesign*>();
  ASSERT_NE(settings, nullptr);
  QGuiApplication::clipboard()->clear();
  settings->shareApp();
  settle();
  // One attempt with the full invitation, after which the same text lands on the clipboard.
  EXPECT_EQ(shared, QStringList{dw::settingsInvitation()});
  EXPECT_EQ(QGuiApplication::clipboard()->text(), dw::settingsInvitation());
}

}  // namespace catalog_designs_test

namespace catalog_designs_test {

TEST(SettingsLayout, TilesShareOneRowFrom1000AndTheFooterStandsSideBySideFrom560) {
  // The positions are mapped to the design, since each tile's own y counts from its parent and
  // could not be compared across rows.
  const auto tileTops = [](const dw::SettingsDesign* design) {
    QList<int> tops;
    for (const char* id : {"account", "appearance", "about"})
      tops << design->findChild<QWidget*>(QStringLiteral("settings-section-") + QLatin1String(id))->mapTo(design, QPoint()).y();
    return tops;
  };
  // Equal tops mean one line; once stacked, the two buttons have different ones.
  const auto footerSideBySide = [](const dw::SettingsDesign* design) {
    const auto* logout = design->findChild<QPushButton*>(QStringLiteral("settings-logout"));
    const auto* remove = design->findChild<QPushButton*>(QStringLiteral("settings-delete-account"));
    return logout->mapTo(design, QPoint()).y() == remove->mapTo(design, QPoint()).y();
  };
  auto* design = new dw::SettingsDesign(dw::SettingsInputs{});
  ShownWindow window{design, 1000, 1400};
  // The limits concern the design's width and not the window's, so the test first makes sure that
  // the two agree.
  ASSERT_EQ(design->width(), 1000);
  QList<int> tops = tileTops(design);
  EXPECT_TRUE(tops[0] == tops[1] && tops[1] == tops[2]);
  // One pixel below the limit: the first two tiles keep sharing a row and the third drops to the
  // next.
  window.window->resize(999, 1400);
  settle();
  tops = tileTops(design);
  EXPECT_EQ(tops[0], tops[1]);
  EXPECT_GT(tops[2], tops[0]) << "two to a row below 1000";
  // 560 still belongs to the wide form and 559 is the first width that stacks the buttons.
  window.window->resize(560, 1400);
  settle();
  EXPECT_TRUE(footerSideBySide(design));
  window.window->resize(559, 1400);
  settle();
  EXPECT_FALSE(footerSideBySide(design));
}

// The footer's buttons are wider than their labels: in a right-to-left application each shows its
// text beside its icon, the two in its middle.
TEST(SettingsLayout, TheFooterButtonsShowTheirTextBesideTheirIcons) {
  dw::installApplicationLook();
  // The direction belongs to the whole application, so the present one is kept in order to put it
  // back at the end.
  const Qt::LayoutDirection direction = QGuiApplication::layoutDirection();
  QGuiApplication::setLayoutDirection(Qt::RightToLeft);
  auto* design = new dw::SettingsDesign(dw::SettingsInputs{});
  ShownWindow window{design, 1000, 1400};
  for (const char* name : {"settings-logout", "settings-delete-account"}) {
    // Adds the button's name to a failure, as both turns of the loop report the same lines.
    SCOPED_TRACE(name);
    auto* button = design->findChild<QPushButton*>(QLatin1String(name));
    const auto runs = corvel::testing::walk_detail::runsDrawnBy(button);
    // Exactly one drawn run means that the label was painted, and painted in one piece; the run is
    // then measured below.
    ASSERT_EQ(runs.size(), 1);
    const qreal icon = button->iconSize().width();
    // Text and icon are treated as one block centred in the button. With a button of 300, an icon
    // of 20 and a text of 80 the block is 100 wide and ends at 200, so the text should end at 180.
    // The tolerance of 8 covers the gap between them.
    const qreal label = runs.first().line.width() + icon;
    // The text's right edge stands a few pixels left of the icon, the two centred together.
    EXPECT_NEAR(runs.first().line.right(), (button->width() + label) / 2 - icon, 8);
  }
  QGuiApplication::setLayoutDirection(direction);
}

}  // namespace catalog_designs_test
