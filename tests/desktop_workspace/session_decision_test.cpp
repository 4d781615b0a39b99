// The session decision panel: its payload per decision (byte for byte), the pre-fills, the
// required fields, the recorded view, the preview, and the save flow against host futures the
// test answers.

#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <nlohmann/json.hpp>

#include "desktop_workspace/src/entry_form/entry_field_decoration.h"
#include "desktop_workspace/src/session_decision/session_decision_panel.h"
#include "desktop_workspace/src/session_decision/session_decision_rules.h"
#include "desktop_workspace/src/session_decision/session_form_parts.h"
#include "tests/desktop_workspace/panel_test_kit.h"

namespace session_decision_test {

using namespace panel_test_kit;
using dw::Json;
using dw::SessionDecision;

// Json::parse throws on malformed text, so a typo in a literal ends the test with an exception
// instead of passing a null value on to the code under test.
Json J(const char* text) { return Json::parse(text); }

// Expected texts are parsed and dumped again before they are compared, so spacing in the literals
// does not count, while a missing key, an extra key or a number in place of a string fails the
// case.
TEST(SessionDecisionPayload, EachDecisionSendsItsKeysInOrder) {
  // Texts for all the groups are filled at once, including ones the decision under test must leave
  // out, so an absent key in a payload shows a choice by decision and not merely an empty field.
  // The padded " نص " must arrive as "نص", and the outgoing number, a single space, trims to
  // nothing and must be left out.
  const dw::DecisionTexts everything = {
      {"decision", u(u" نص ")},           {"requirements", u(u"مذكرة")},  {"nextTitle", u(u"عنوان")},
      {"notes", u(u"ملاحظة")},            {"workRequirements", "w"},      {"workPlace", "p"},
      {"expert_title", u(u"إحالة")},      {"expert_date", "2025-05-01"}, {"expert_time", "09:30"},
      {"expert_outgoing_number", " "},
  };
  const QDate day(2025, 4, 25);
  // The id is a number here and must travel as the string "17". The case number must lose its
  // outer spaces.
  const Json row = J(R"({"id": 17, "case_number": " 12/2024 "})");
  const struct {
    SessionDecision decision;
    // Null takes the shared row above. The strike-off case brings its own archived row without a
    // case number: its payload has no case_number, and it also drops next_session_date and
    // requirements although both were filled in.
    const char* row;
    const char* payload;
  } cases[] = {
      {SessionDecision::tajil, nullptr,
       R"({"session_id":"17","case_number":"12/2024","outcome_type":"tajil","outcome":"تأجيل","decision":"نص",)"
       R"("next_session_date":"2025-04-25T00:00:00.000","next_session_title":"عنوان","requirements":"مذكرة",)"
       R"("notes":"ملاحظة","administrative_work_date":"2025-04-25T00:00:00.000",)"
       R"("administrative_work_requirements":"w","administrative_work_execution_place":"p"})"},
      {SessionDecision::shatb, R"({"id": "s1", "archive": true})",
       R"({"session_id":"s1","outcome_type":"shatb","outcome":"شطب","decision":"نص","next_session_title":"عنوان",)"
       R"("notes":"ملاحظة","administrative_work_date":"2025-04-25T00:00:00.000",)"
       R"("administrative_work_requirements":"w","administrative_work_execution_place":"p"})"},
      // The reminder title and the notes belong to the postponement group: a judgment leaves them.
      {SessionDecision::hgz, nullptr,
       R"({"session_id":"17","case_number":"12/2024","outcome_type":"hgz","outcome":"الحكم","decision":"نص",)"
       R"("judgment_type":"same_day","administrative_work_date":"2025-04-25T00:00:00.000",)"
       R"("administrative_work_requirements":"w","administrative_work_execution_place":"p"})"},
      {SessionDecision::expert, nullptr,
       R"({"session_id":"17","case_number":"12/2024","outcome_type":"expert_session","outcome":"إحالة للخبراء",)"
       R"("decision":"نص","expert_title":"إحالة","expert_date":"2025-05-01","expert_time":"09:30"})"},
  };
  for (const auto& c : cases) {
    // Both dates get the same day, so next_session_date and administrative_work_date must carry
    // the same text where a decision sends them. The expert case sends neither, though both are
    // set.
    dw::DecisionForm form{c.decision, day, day, everything};
    EXPECT_EQ(dw::decisionPayload(c.row ? J(c.row) : row, form).dump(), J(c.payload).dump());
  }
  // Nothing picked, nothing typed.
  dw::DecisionForm bare{SessionDecision::tajil, std::nullopt, std::nullopt, {}};
  // Missing values are left out, not sent as null or as an empty string: with no dates, no texts
  // and no case number, the id and the three outcome keys' two constants are all that remain.
  EXPECT_EQ(dw::decisionPayload(J(R"({"id": 3})"), bare).dump(),
            J(R"({"session_id":"3","outcome_type":"tajil","outcome":"تأجيل"})").dump());
}

TEST(SessionDecisionPayload, DaysAreWrittenFromTheCalendarDay) {
  // Cairo's clocks jumped at this midnight; the day must still travel whole.
  EXPECT_EQ(dw::midnightIso(QDate(2025, 4, 25)), "2025-04-25T00:00:00.000");
  // Single-digit months, days, hours and minutes are padded to two digits: January 5 becomes
  // 01-05, and 7:05 becomes 07:05 below.
  EXPECT_EQ(dw::writtenDay(QDate(2031, 1, 5)), "2031-01-05");
  EXPECT_EQ(dw::writtenTime(QTime(7, 5)), "07:05");
  EXPECT_EQ(dw::writtenTime(QTime(22, 40)), "22:40");
}

// The second argument is the decision just saved, empty when the panel opens on an old row, and
// the third is the text saved with it. Without a saved decision, the outcome and the text come
// from the row.
TEST(SessionDecisionRecorded, TitlesColoursAndTexts) {
  const auto unknown = dw::recordedDecision(J(R"({"outcome": "شهادة تسوية"})"), std::nullopt, {});
  // An outcome that fits none of the known labels gives no match, yet its own wording still goes
  // into the title.
  EXPECT_FALSE(unknown.match);
  EXPECT_EQ(unknown.title, u(u"قرار الجلسة: شهادة تسوية"));
  const auto bare = dw::recordedDecision(J(R"({"decision": "حجز للحكم"})"), std::nullopt, {});
  // A row with a decision text but no outcome counts as recorded, so the title falls back to a
  // general word and the text is shown beneath.
  EXPECT_EQ(bare.title, u(u"قرار الجلسة: مسجّل"));
  EXPECT_EQ(bare.text, u(u"حجز للحكم"));
  const auto known = dw::recordedDecision(J(R"({"outcome": "شطب"})"), std::nullopt, {});
  EXPECT_EQ(known.match, SessionDecision::shatb);
  // The row says struck off but a judgment was just saved: the saved decision must win over the
  // stale row. The title also changes its opening words, and the saved text is trimmed.
  const auto saved = dw::recordedDecision(J(R"({"outcome": "شطب"})"), SessionDecision::hgz, u(u" الحكم بالطلبات "));
  EXPECT_EQ(saved.match, SessionDecision::hgz);
  EXPECT_EQ(saved.title, u(u"تم حفظ قرار الجلسة: الحكم"));
  EXPECT_EQ(saved.text, u(u"الحكم بالطلبات"));
  EXPECT_TRUE(dw::sessionHasDecision(J(R"({"decision": "x"})")));
  // Blank text and the literal word "null" both count as no decision, so such a row must still
  // open on the form.
  EXPECT_FALSE(dw::sessionHasDecision(J(R"({"outcome": "null", "decision": " "})")));
}

// Builds panels around a save callback that records the payload and hands back a future that stays
// open until the test answers it. That lets a test look at the panel while the save is pending.
// Dates, times and the clock are faked too, so nothing depends on the real day or on a dialog.
class DecisionPanelTest : public ::testing::Test {
 protected:
  // A test sets the answer before it clicks a picker field and reads what the panel asked for
  // afterwards.
  FakePickers pickers;
  // Futures are answered by index, in the order the saves were made: 0 is the first save, 1 the
  // retry after it.
  HostAnswers<void> host;
  QList<Json> payloads;
  // Counts runs of the panel's third constructor argument, the callback that tells the owner a
  // save succeeded.
  int savedCalls = 0;

  // With withSave false the function stays empty, and an empty save function is what turns the
  // panel into a preview.
  dw::SessionDecisionPanel* panel(const Json& row, bool withSave = true) {
    dw::SessionDecisionPanel::Save save;
    if (withSave)
      save = [this](const Json&, const Json& payload) {
        // Recorded before the future is handed out, so the number of payloads equals the number of
        // host calls even while none has been answered.
        payloads << payload;
        return host.next();
      };
    auto* made = new dw::SessionDecisionPanel(row, save, [this] { ++savedCalls; });
    // A fixed now of 2026-12-13 14:20 lets the tests name the exact day and time on which the
    // pickers open.
    made->setClock([] { return QDateTime(QDate(2026, 12, 13), QTime(14, 20)); });
    return made;
  }
  template <typename T = QWidget>
  static T* find(QWidget* root, const QString& key) {
    // The search goes through the whole subtree and also filters by T, so a widget with the right
    // name but another type comes back as null.
    return root->findChild<T*>(key);
  }
  static void click(QWidget* root, const QString& key) {
    QWidget* target = find(root, key);
    // A fatal assertion in a helper leaves the helper alone; the calling test goes on to its next
    // line.
    ASSERT_NE(target, nullptr) << key.toStdString();
    QTest::mouseClick(target, Qt::LeftButton);
  }
  static void type(QWidget* root, const QString& key, const QString& text) {
    QWidget* field = find(root, QStringLiteral("decision-field-") + key);
    ASSERT_NE(field, nullptr) << key.toStdString();
    // Single-line and multi-line fields share one naming scheme, so the kind of widget decides
    // which setter applies. Both setters replace the whole text, including any pre-fill.
    if (auto* line = qobject_cast<QLineEdit*>(field))
      line->setText(text);
    else
      qobject_cast<QPlainTextEdit*>(field)->setPlainText(text);
  }
  // The field must exist: gtest's fatal assertions need a void function, so a value-returning
  // helper cannot make that check.
  static QString fieldText(QWidget* root, const QString& key) {
    QWidget* field = find(root, QStringLiteral("decision-field-") + key);
    if (auto* line = qobject_cast<QLineEdit*>(field)) return line->text();
    return qobject_cast<QPlainTextEdit*>(field)->toPlainText();
  }
  static QString error(QWidget* root, const QString& key) {
    // The error belongs to the decoration that wraps the field, which is the field's direct
    // parent. Putting another widget between them would break this lookup. An empty text means no
    // error is shown.
    auto* decorated = qobject_cast<dw::DecoratedField*>(find(root, QStringLiteral("decision-field-") + key)->parentWidget());
    return decorated->errorText();
  }
};

TEST_F(DecisionPanelTest, ChoosingADecisionPrefillsAndShowsItsGroups) {
  // The archive flag is a string here and a boolean in the payload test; both forms must count as
  // archived.
  auto* view = panel(J(R"({"id": 5, "archive": "true"})"));
  // isVisible is true only when the ancestors are shown as well, so the panel needs a shown window
  // before visibility can be checked.
  ShownWindow shown(view);
  EXPECT_EQ(view->objectName(), "session-decision-5");
  // The group is already built and merely hidden, which is why the lookup is used without a null
  // check.
  EXPECT_FALSE(find(view, "decision-group-next")->isVisible());
  EXPECT_FALSE(find(view, "session-decision-save")->isVisible());
  click(view, "session-decision-tajil");
  type(view, "notes", u(u"ملاحظة"));
  // This text is typed so that the next choice has something to overwrite: the decision text is
  // replaced by the new pre-fill, while the notes survive.
  type(view, "decision", u(u"مؤجلة"));
  click(view, "session-decision-shatb");
  EXPECT_EQ(fieldText(view, "decision"), u(u"كأنه لم يكن"));
  EXPECT_EQ(fieldText(view, "nextTitle"), u(u"تذكير بتجديد الدعوى من الشطب"));
  EXPECT_EQ(fieldText(view, "notes"), u(u"ملاحظة"));  // kept across decisions
  EXPECT_FALSE(find(view, "decision-field-nextDate")->isVisible());  // archived: no next session
  EXPECT_FALSE(find(view, "decision-field-requirements")->isVisible());
  EXPECT_TRUE(find(view, "decision-group-work")->isVisible());

  click(view, "session-decision-expert_session");
  // This decision has no pre-fill for the decision text, so the strike-off wording must be cleared
  // and not carried over.
  EXPECT_EQ(fieldText(view, "decision"), QString());
  EXPECT_EQ(fieldText(view, "expert_title"), u(u"إحالة للخبراء"));
  EXPECT_FALSE(find(view, "decision-group-work")->isVisible());
  type(view, "expert_title", u(u"خبير الأراضي"));
  click(view, "session-decision-expert_session");  // again: the title is kept
  EXPECT_EQ(fieldText(view, "expert_title"), u(u"خبير الأراضي"));

  click(view, "session-decision-hgz");
  EXPECT_TRUE(find(view, "decision-group-judgment")->isVisible());
  EXPECT_FALSE(find(view, "decision-group-next")->isVisible());
  // Struck off, then judged: the reminder title stays in its hidden field and is not sent.
  type(view, "decision", u(u"ألزمت المدعى عليه"));
  // payload() reads the form as it stands, without validation and without a save.
  const Json payload = view->payload();
  EXPECT_EQ(payload["outcome_type"], "hgz");
  EXPECT_EQ(payload["decision"], "ألزمت المدعى عليه");
  EXPECT_FALSE(payload.contains("next_session_title"));
  EXPECT_FALSE(payload.contains("notes"));
}

TEST_F(DecisionPanelTest, RequiredFieldsAreCheckedOnlyOnSave) {
  auto* view = panel(J(R"({"id": 5})"));
  ShownWindow shown(view);
  // Hidden until a decision is chosen; pressed anyway, it asks for one.
  view->findChild<QPushButton*>("session-decision-save")->click();
  // With nothing chosen, the press ends in a note to the user and not in field errors, since no
  // group is on show yet.
  EXPECT_EQ(shown.notes(), QStringList{u(u"الرجاء اختيار القرار")});
  click(view, "session-decision-tajil");
  // Choosing a decision must not mark its empty fields; errors wait for the first save.
  EXPECT_EQ(error(view, "decision"), QString());
  // Three spaces must be treated like an empty field.
  type(view, "requirements", "   ");
  click(view, "session-decision-save");
  EXPECT_EQ(error(view, "decision"), u(u"هذا الحقل مطلوب"));
  // Both errors appear after a single press, so the check does not stop at the first bad field.
  EXPECT_EQ(error(view, "requirements"), u(u"هذا الحقل مطلوب"));
  // A rejected form must never reach the host.
  EXPECT_TRUE(payloads.isEmpty());
  EXPECT_EQ(find<QLabel>(view, "session-decision-online")->text(), u(u"يحتاج اتصالًا بالإنترنت."));

  click(view, "session-decision-expert_session");
  click(view, "session-decision-save");
  // Required fields follow the decision: the date is now demanded, while the title passes because
  // choosing this decision filled it.
  EXPECT_EQ(error(view, "expert_date"), u(u"هذا الحقل مطلوب"));
  EXPECT_EQ(error(view, "expert_title"), QString());  // pre-filled
  EXPECT_TRUE(payloads.isEmpty());
}

TEST_F(DecisionPanelTest, PickersWriteDaysAndTimes) {
  auto* view = panel(J(R"({"id": 5, "case_number": "7"})"));
  ShownWindow shown(view);
  click(view, "session-decision-tajil");
  // An unpicked date field holds its prompt as its text, so the prompt is what a cancelled picker
  // must leave in place.
  EXPECT_EQ(fieldText(view, "nextDate"), u(u"اختر التاريخ"));
  pickers.dates->answer = std::nullopt;  // cancelled
  click(view, "decision-field-nextDate");
  EXPECT_EQ(fieldText(view, "nextDate"), u(u"اختر التاريخ"));
  pickers.dates->answer = QDate(2025, 4, 25);
  click(view, "decision-field-nextDate");
  EXPECT_EQ(fieldText(view, "nextDate"), "2025-04-25");
  // The cancelled attempt is counted as well, so index 1 is the one that was answered.
  ASSERT_EQ(pickers.dates->asked.size(), 2u);
  EXPECT_EQ(pickers.dates->asked[1].first, QDate(2000, 1, 1));
  // With no day picked before, the picker opens on the fixed clock's day.
  EXPECT_EQ(pickers.dates->asked[1].initial, QDate(2026, 12, 13));
  EXPECT_EQ(pickers.dates->asked[1].last, QDate(2100, 1, 1));
  type(view, "decision", u(u"للإعلان"));
  type(view, "requirements", u(u"إعلان الخصم"));
  click(view, "session-decision-save");
  ASSERT_EQ(payloads.size(), 1);
  // The field shows the plain day, 2025-04-25, while the payload carries the same day as a
  // midnight timestamp.
  EXPECT_EQ(payloads[0]["next_session_date"], "2025-04-25T00:00:00.000");
  EXPECT_EQ(payloads[0]["case_number"], "7");

  auto* expert = panel(J(R"({"id": 6})"));
  ShownWindow second(expert);
  click(expert, "session-decision-expert_session");
  pickers.times->answer = QTime(9, 5);
  click(expert, "decision-field-expert_time");
  EXPECT_EQ(fieldText(expert, "expert_time"), "09:05");
  EXPECT_EQ(pickers.times->asked.back(), QTime(14, 20));  // opens on now
  // No new date answer is set: the fake still holds 2025-04-25 from the first panel, and that is
  // the day expected here.
  click(expert, "decision-field-expert_outgoing_date");
  EXPECT_EQ(fieldText(expert, "expert_outgoing_date"), "2025-04-25");
}

TEST_F(DecisionPanelTest, ASaveRunsOnceThenShowsTheRecordedDecision) {
  auto* view = panel(J(R"({"id": 5})"));
  ShownWindow shown(view);
  click(view, "session-decision-hgz");
  // The outer spaces are there to be trimmed; the recorded text below must appear without them.
  type(view, "decision", u(u" رفض الدعوى "));
  click(view, "session-decision-save");
  auto* save = find<QPushButton>(view, "session-decision-save");
  EXPECT_FALSE(save->isEnabled());
  // The host has not answered yet, so the panel has to stay in its saving state with the button
  // disabled.
  EXPECT_TRUE(view->saving());
  save->click();  // a second press sends nothing
  // click() does nothing on a disabled button, so the signal is raised directly. This reaches the
  // handler itself, which must refuse a second save on its own.
  view->findChild<QPushButton*>("session-decision-save")->clicked();
  EXPECT_EQ(payloads.size(), 1);
  EXPECT_EQ(payloads[0]["judgment_type"], "same_day");
  host.answer(0);
  // The result is applied after the future is answered, so the test has to let pending work run
  // before it looks at the panel.
  settle();
  EXPECT_TRUE(view->showsRecorded());
  EXPECT_EQ(savedCalls, 1);
  EXPECT_EQ(find<QLabel>(view, "session-decision-recorded-title")->text(), u(u"تم حفظ قرار الجلسة: الحكم"));
  EXPECT_EQ(find<QLabel>(view, "session-decision-recorded-text")->text(), u(u"رفض الدعوى"));
  EXPECT_NE(find(view, "session-decision-recorded-description"), nullptr);
  // The form is hidden and not destroyed, so it can still be found after the switch to the
  // recorded view.
  EXPECT_FALSE(find(view, "session-decision-form")->isVisible());
}

TEST_F(DecisionPanelTest, AFailureKeepsTheFormAndALateAnswerIsDropped) {
  auto* view = panel(J(R"({"id": 5})"));
  ShownWindow shown(view);
  click(view, "session-decision-tajil");
  type(view, "decision", u(u"للمستندات"));
  type(view, "requirements", u(u"حافظة"));
  click(view, "session-decision-save");
  host.fail(0, u(u"الخادم غير متاح"));
  settle();
  // The host's reason is appended to the panel's own wording after a dash, so the user sees both.
  EXPECT_EQ(shown.notes().last(), u(u"فشل في حفظ نتيجة الجلسة — الخادم غير متاح"));
  EXPECT_EQ(shown.lastNoteGround(), 0xFFC63333u);
  EXPECT_FALSE(view->showsRecorded());
  EXPECT_EQ(fieldText(view, "decision"), u(u"للمستندات"));
  // The button must come back after a failure, or the kept input could not be sent again.
  EXPECT_TRUE(find<QPushButton>(view, "session-decision-save")->isEnabled());

  click(view, "session-decision-save");
  ASSERT_EQ(host.count(), 2);
  // The panel goes away while its second save is pending. Its continuation must then do nothing:
  // it must not touch the deleted panel, nor report a save, hence the count of 0 below.
  delete view;  // the board moved on
  host.answer(1);
  settle();
  EXPECT_EQ(savedCalls, 0);
}

TEST_F(DecisionPanelTest, WithoutAHostTheSaveIsAPreview) {
  auto* view = panel(J(R"({"id": 5})"), false);
  ShownWindow shown(view);
  // The notice about needing a connection belongs to real saves, so it is not built for a preview.
  EXPECT_EQ(find(view, "session-decision-online"), nullptr);
  click(view, "session-decision-hgz");
  click(view, "session-decision-save");
  // The preview checks required fields just like a real save: the judgment text is still empty, so
  // no dialog may open.
  EXPECT_EQ(find(view, "session-decision-preview"), nullptr);  // not valid yet
  type(view, "decision", u(u"حكم"));
  click(view, "session-decision-save");
  auto* dialog = find<QDialog>(view, "session-decision-preview");
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->windowTitle(), u(u"تمت مراجعة القرار"));
  EXPECT_EQ(find<QLabel>(dialog, "session-decision-preview-text")->text(),
            u(u"البيانات مكتملة. هذه نسخة المعاينة، فلا يُرسل شيء للخادم."));
  click(dialog, "session-decision-preview-ok");
  settle();
  // Confirming the preview returns to the form with its text intact. Nothing was stored, so
  // neither the recorded view nor the saved callback may follow.
  EXPECT_FALSE(view->showsRecorded());
  EXPECT_EQ(fieldText(view, "decision"), u(u"حكم"));
  EXPECT_EQ(savedCalls, 0);
}

TEST_F(DecisionPanelTest, ARowWithADecisionOpensOnTheRecordedView) {
  const struct {
    const char* row;
    const char16_t* title;
    // True only for the row whose outcome matches a known decision; that match also brings its own
    // accent colour. The other two rows share the general accent.
    bool description;
    QRgb accent;
  } cases[] = {
      {R"({"id": 1, "decision": "حجز للحكم"})", u"قرار الجلسة: مسجّل", false, 0xFF2F8F5B},
      {R"({"id": 2, "outcome": "شهادة تسوية"})", u"قرار الجلسة: شهادة تسوية", false, 0xFF2F8F5B},
      {R"({"id": 3, "outcome": "تأجيل", "decision": "للاطلاع"})", u"قرار الجلسة: تأجيل", true, 0xFF4A82B0},
  };
  for (const auto& c : cases) {
    auto* view = panel(J(c.row));
    ShownWindow shown(view);
    EXPECT_TRUE(view->showsRecorded()) << c.row;
    EXPECT_EQ(find<QLabel>(view, "session-decision-recorded-title")->text(), u(c.title));
    EXPECT_EQ(find(view, "session-decision-recorded-description") != nullptr, c.description) << c.row;
    EXPECT_EQ(find(view, "session-decision-recorded")->property("accent").value<QColor>(), QColor::fromRgba(c.accent));
    // A panel that opens as recorded does not build the save button at all, unlike the form, where
    // it exists but is hidden.
    EXPECT_EQ(find(view, "session-decision-save"), nullptr);
  }
}

TEST_F(DecisionPanelTest, TilesStandTwoAbreastFrom560) {
  // One pixel on each side of the limit: 559 must stack the tiles and 560 must pair them.
  for (int width : {559, 560}) {
    auto* view = panel(J(R"({"id": 5})"));
    ShownWindow shown(view, width, 900);
    const QWidget* first = find(view, "session-decision-tajil");
    const QWidget* second = find(view, "session-decision-shatb");
    // Equal y values mean that the two tiles share a row, so the comparison must be true at 560
    // and false at 559.
    EXPECT_EQ(first->y() == second->y(), width >= 560) << width;
    if (width >= 560) EXPECT_GT(first->x(), second->x());  // from the right
  }
}

}  // namespace session_decision_test
