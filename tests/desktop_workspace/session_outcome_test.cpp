// The session outcome panel: the form each nature gets, the investigation decisions and modes,
// the experts' and settlement forms, their data maps (byte for byte), the save gating, the
// banners and the preview, against host futures the test answers.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <nlohmann/json.hpp>

#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/session_decision/session_form_parts.h"
#include "desktop_workspace/src/session_outcome/session_outcome_panel.h"
#include "desktop_workspace/src/session_outcome/session_outcome_rules.h"
#include "tests/desktop_workspace/panel_test_kit.h"

namespace session_outcome_test {

using namespace panel_test_kit;
using dw::InvestigationDecision;
using dw::Json;

// As a parse error throws, a broken literal fails its test at once. Expected data maps go through
// it too, which leaves their spacing out of the comparison.
Json J(const char* text) { return Json::parse(text); }

// The nature of a session is free text that selects the form, and within the investigation form
// also the decisions offered and the heading above them.
TEST(SessionOutcomeRules, NaturesChooseFormsAndDecisions) {
  using D = InvestigationDecision;
  const struct {
    const char16_t* nature;
    dw::OutcomeForm form;
    // Compared as a list, so the order of the decisions counts as well as the choice of them. It
    // stays empty for forms that offer none.
    QList<D> decisions;
    const char16_t* heading;
  } cases[] = {
      {u"جلسة تسوية", dw::OutcomeForm::settlement, {}, nullptr},
      {u"جلسة خبراء", dw::OutcomeForm::expert, {}, nullptr},
      {u"جلسة تحقيق", dw::OutcomeForm::investigation, {D::release, D::detention, D::referral}, u"ما تم في جلسة التحقيق والتجديد"},
      {u"جلسة إحالة", dw::OutcomeForm::investigation, {D::release, D::detention, D::referral}, u"ما تم في جلسة التحقيق والتجديد"},
      {u"جلسة متابعة", dw::OutcomeForm::investigation, {D::save, D::followUp}, u"ما تم في جلسة المتابعة"},
      {u"جلسة استئناف حبس", dw::OutcomeForm::investigation, {D::release, D::reject, D::referral}, u"ما تم في جلسة استئناف الحبس"},
      {u"جلسة محكمة", dw::OutcomeForm::ordinary, {}, nullptr},
  };
  for (const auto& c : cases) {
    const std::optional<QString> nature = u(c.nature);
    EXPECT_EQ(dw::outcomeFormFor(nature), c.form) << nature->toStdString();
    // Decisions and heading have a meaning for the investigation form alone. The other cases hold
    // a null heading, so the loop must move on before that is turned into a string.
    if (c.form != dw::OutcomeForm::investigation) continue;
    EXPECT_EQ(dw::investigationDecisionsFor(nature), c.decisions);
    EXPECT_EQ(dw::investigationHeading(nature), u(c.heading));
  }
  // A session without a nature is treated like an ordinary court session.
  EXPECT_EQ(dw::outcomeFormFor(std::nullopt), dw::OutcomeForm::ordinary);
  // The last selectable day falls on a January 1 and not on the same day of a later year: from
  // 2026-12-13 the year becomes 2026 + 3 = 2029.
  EXPECT_EQ(dw::outcomeLastDay(QDate(2026, 12, 13)), QDate(2029, 1, 1));
}

// Release and detention are not complete until their mode is chosen, while follow-up, referral and
// rejection stand alone. A follow-up can be reached in two ways, as a decision or as a mode of
// release, and both must give the same message.
TEST(SessionOutcomeRules, ChoicesModesAndSavedMessages) {
  using D = InvestigationDecision;
  const struct {
    std::optional<D> decision;
    // Each decision reads its own mode: release needs the first of these, detention the second.
    std::optional<QString> release, detention;
    // needsText is false in a single case, detention with the appeal mode, which records a new
    // session and not a decision.
    bool complete, followUp, needsText;
    const char16_t* message;
  } cases[] = {
      {std::nullopt, {}, {}, false, false, true, u"تم حفظ القرار"},
      {D::release, {}, {}, false, false, true, u"تم حفظ القرار"},
      {D::release, QStringLiteral("save"), {}, true, false, true, u"تم حفظ القرار"},
      {D::release, QStringLiteral("followUp"), {}, true, true, true, u"تم حفظ القرار وإضافة عمل المتابعة"},
      {D::followUp, {}, {}, true, true, true, u"تم حفظ القرار وإضافة عمل المتابعة"},
      {D::detention, {}, {}, false, false, true, u"تم حفظ قرار الحبس وإضافة الجلسة التالية"},
      {D::detention, {}, QStringLiteral("detention"), true, false, true, u"تم حفظ قرار الحبس وإضافة الجلسة التالية"},
      {D::detention, {}, QStringLiteral("appeal"), true, false, false, u"تم حفظ الاستئناف وإضافة جلسته"},
      {D::referral, {}, {}, true, false, true, u"تم حفظ قرار الإحالة"},
      {D::reject, {}, {}, true, false, true, u"تم حفظ القرار"},
  };
  for (const auto& c : cases) {
    const dw::InvestigationChoice choice{c.decision, c.release, c.detention};
    EXPECT_EQ(choice.complete(), c.complete);
    EXPECT_EQ(choice.isFollowUp(), c.followUp);
    EXPECT_EQ(choice.needsDecisionText(), c.needsText);
    EXPECT_EQ(dw::investigationSavedMessage(choice), u(c.message));
  }

  // The same choice and texts run through the steps below, so each expectation depends on the
  // calls before it.
  dw::InvestigationChoice choice{D::detention, std::nullopt, std::nullopt};
  dw::OutcomeTexts texts;
  // The mode also edits the texts: an empty title is filled with the appeal's own title.
  dw::chooseDetentionMode(choice, "appeal", texts);
  EXPECT_EQ(texts["nextTitle"], u(u"استئناف حبس"));
  dw::chooseDetentionMode(choice, "detention", texts);
  // Going back to detention removes the title, because it is still the one the appeal mode put in.
  EXPECT_EQ(texts["nextTitle"], QString());
  texts["nextTitle"] = u(u"جلسة تجديد");
  dw::chooseDetentionMode(choice, "appeal", texts);
  // A title the user wrote is not overwritten by the appeal's title.
  EXPECT_EQ(texts["nextTitle"], u(u"جلسة تجديد"));
  dw::chooseInvestigation(choice, D::detention);  // the chosen one: nothing changes
  EXPECT_EQ(choice.detentionMode, QStringLiteral("appeal"));
  dw::chooseInvestigation(choice, D::referral);
  // A different decision drops the old mode; otherwise a referral would carry a detention mode
  // along.
  EXPECT_FALSE(choice.detentionMode);
}

TEST(SessionOutcomeRules, DataMapsKeepTheirKeysAndNulls) {
  // One set of texts feeds all three forms. decisionText belongs to the investigation form and
  // decision to the other two, so a mix-up of the keys would show in the values. The padded texts
  // must come out trimmed.
  const dw::OutcomeTexts texts = {{"decisionText", u(u" إحالة للجنايات ")}, {"nextTime", "10:00"}, {"decision", u(u" تم ")},
                                  {"date", "2027-01-02"}, {"time", u(u"صباحي")}};
  // Unlike the decision payload, which leaves out missing values, these maps keep their full set
  // of keys: a text never entered is sent as an empty string, a mode never chosen as null.
  EXPECT_EQ(dw::investigationData(u(u"جلسة تحقيق"), {InvestigationDecision::referral, std::nullopt, std::nullopt}, texts).dump(),
            J(R"({"kind":"investigation","nature":"جلسة تحقيق","decision":"referral","releaseMode":null,)"
              R"("detentionMode":null,"decisionText":"إحالة للجنايات","adminWorkDate":"","adminRequirements":"",)"
              R"("adminPlace":"","nextTitle":"","nextDate":"","nextTime":"10:00","nextRequirements":"","nextNotes":""})")
                .dump());
  // Takes just its own keys from the shared texts; nextTime and decisionText must not leak in.
  EXPECT_EQ(dw::expertData("refer", texts).dump(),
            J(R"({"kind":"expert","action":"refer","decision":"تم","date":"2027-01-02","time":"صباحي","required":""})").dump());
  EXPECT_EQ(dw::settlementData(texts, true, QStringLiteral("/tmp/c.jpg")).dump(),
            J(R"({"kind":"settlement","decision":"تم","certificateReceived":true,"certificateImage":"/tmp/c.jpg"})").dump());
  // The same path is passed as above, but without a received certificate it must be sent as null.
  EXPECT_EQ(dw::settlementData(texts, false, QStringLiteral("/tmp/c.jpg")).dump(),
            J(R"({"kind":"settlement","decision":"تم","certificateReceived":false,"certificateImage":null})").dump());
  // A date holding one space counts as missing. The line after it has decision and date but no
  // action, which is also not enough.
  EXPECT_FALSE(dw::expertComplete(QStringLiteral("postpone"), {{"decision", "x"}, {"date", " "}}));
  EXPECT_FALSE(dw::expertComplete(std::nullopt, {{"decision", "x"}, {"date", "2027-01-02"}}));
  EXPECT_TRUE(dw::expertComplete(QStringLiteral("postpone"), {{"decision", "x"}, {"date", "2027-01-02"}}));
}

// Builds panels from a nature and records each data map passed to the save callback. Saves and
// image picks return futures that the test answers later, so waiting, failing and cancelling can
// be checked step by step.
class OutcomePanelTest : public ::testing::Test {
 protected:
  FakePickers pickers;
  // The answer is the message to show. An empty one makes the panel use its own wording.
  HostAnswers<QString> host;
  // An empty optional stands for a cancelled pick and a value for the path of the chosen image.
  HostAnswers<std::optional<QString>> images;
  QList<Json> maps;

  // Without a save callback the panel works as a preview; without an image callback the attach
  // button acts at once and yields no path.
  dw::SessionOutcomePanel* panel(const char16_t* nature, bool embedded = false, bool withSave = true,
                                 bool withImages = true) {
    Json row = J(R"({"id": 9})");
    // The Json library holds strings as UTF-8, so the UTF-16 literal is converted before it goes
    // into the row.
    row["session_nature"] = QString::fromUtf16(nature).toStdString();
    dw::SessionOutcomePanel::Save save;
    if (withSave)
      save = [this](const Json& data) {
        // Recorded before the future is returned, so the size of the list gives the number of
        // saves started, answered or not.
        maps << data;
        return host.next();
      };
    dw::SessionOutcomePanel::PickImage pick;
    if (withImages) pick = [this] { return images.next(); };
    auto* made = new dw::SessionOutcomePanel(row, embedded, save, pick);
    // The date limit and the picker's opening day are derived from this clock, so a fixed one
    // keeps the expected days stable.
    made->setClock([] { return QDateTime(QDate(2026, 12, 13), QTime(14, 20)); });
    return made;
  }
  template <typename T = QWidget>
  static T* find(QWidget* root, const QString& key) {
    return root->findChild<T*>(key);
  }
  static void click(QWidget* root, const QString& key) {
    QWidget* target = find(root, key);
    // This stops the helper only; the test that called it continues.
    ASSERT_NE(target, nullptr) << key.toStdString();
    QTest::mouseClick(target, Qt::LeftButton);
  }
  // Takes the full object name, since the fields of this panel do not all share one prefix:
  // compare outcome-field-decisionText with expert-decision.
  static void type(QWidget* root, const QString& key, const QString& text) {
    QWidget* field = find(root, key);
    ASSERT_NE(field, nullptr) << key.toStdString();
    if (auto* line = qobject_cast<QLineEdit*>(field))
      line->setText(text);
    else
      qobject_cast<QPlainTextEdit*>(field)->setPlainText(text);
  }
  static QString lineText(QWidget* root, const QString& key) { return find<QLineEdit>(root, key)->text(); }
  // A widget that was never built and one that is hidden give the same answer, so tests can ask
  // about either without knowing which applies.
  static bool shown(QWidget* root, const QString& key) {
    QWidget* widget = find(root, key);
    return widget != nullptr && widget->isVisible();
  }
  static bool saveEnabled(QWidget* root, const char* key) { return find<QPushButton>(root, key)->isEnabled(); }
  // Returns an empty string while no banner is on show, so a comparison with a message also proves
  // that the banner is visible.
  static QString banner(QWidget* root) {
    return shown(root, "session-outcome-banner") ? find<QLabel>(root, "session-outcome-banner-text")->text() : QString();
  }
};

TEST_F(OutcomePanelTest, AFollowUpSessionOffersSaveAndFollowUp) {
  auto* view = panel(u"جلسة متابعة");
  ShownWindow window(view);
  EXPECT_FALSE(shown(view, "investigation-decision-release"));
  EXPECT_TRUE(shown(view, "investigation-decision-save"));
  // No decision is chosen yet, so there is nothing complete to save.
  EXPECT_FALSE(saveEnabled(view, "investigation-outcome-save"));
  click(view, "investigation-decision-followUp");
  EXPECT_TRUE(shown(view, "outcome-field-decisionText"));
  EXPECT_TRUE(shown(view, "investigation-follow-up-notice"));
  EXPECT_TRUE(shown(view, "investigation-admin-work"));
  // A follow-up leads to administrative work and not to a next session, so only the first of the
  // two groups opens.
  EXPECT_FALSE(shown(view, "investigation-next-session"));
  pickers.dates->answer = QDate(2027, 2, 3);
  click(view, "outcome-field-adminWorkDate");
  // The limit follows from the fixed clock: 2026-12-13 gives 2029-01-01.
  EXPECT_EQ(pickers.dates->asked.back().last, QDate(2029, 1, 1));
  EXPECT_EQ(pickers.dates->asked.back().initial, QDate(2026, 12, 13));
  type(view, "outcome-field-decisionText", u(u"متابعة التحريات"));
  click(view, "investigation-outcome-save");
  ASSERT_EQ(maps.size(), 1);
  EXPECT_EQ(maps[0]["decision"], "followUp");
  // A follow-up chosen directly has no mode of either kind, and both keys must still be there as
  // null.
  EXPECT_TRUE(maps[0]["releaseMode"].is_null());
  EXPECT_TRUE(maps[0]["detentionMode"].is_null());
  // Dates travel here as the plain day shown in the field, without the midnight time that the
  // decision payload adds.
  EXPECT_EQ(maps[0]["adminWorkDate"], "2027-02-03");
  host.answer(0, QString());
  settle();
  // The host sent an empty message, so the banner takes the panel's own text for a follow-up.
  EXPECT_EQ(banner(view), u(u"تم حفظ القرار وإضافة عمل المتابعة"));
  EXPECT_FALSE(shown(view, "session-outcome-form"));
}

TEST_F(OutcomePanelTest, ModesGateTheSaveAndShapeTheNextSession) {
  auto* view = panel(u"جلسة تحقيق");
  ShownWindow window(view);
  click(view, "investigation-decision-release");
  EXPECT_TRUE(shown(view, "investigation-mode-followUp"));
  // Release alone is half a choice: its modes are now on offer, and both the save and the decision
  // text wait for one of them.
  EXPECT_FALSE(saveEnabled(view, "investigation-outcome-save"));
  EXPECT_FALSE(shown(view, "outcome-field-decisionText"));
  click(view, "investigation-mode-followUp");
  click(view, "investigation-mode-followUp");  // never unselected
  // Two presses on the same mode must leave it checked. If the second one cleared it, the choice
  // would become incomplete and the save would close again.
  EXPECT_TRUE(find<QPushButton>(view, "investigation-mode-followUp")->isChecked());
  EXPECT_TRUE(saveEnabled(view, "investigation-outcome-save"));
  EXPECT_TRUE(shown(view, "investigation-admin-work"));

  click(view, "investigation-decision-detention");  // another decision clears the modes
  // The release mode does not count for detention, so the save is closed again until a detention
  // mode is chosen.
  EXPECT_FALSE(saveEnabled(view, "investigation-outcome-save"));
  EXPECT_FALSE(shown(view, "investigation-next-session"));
  click(view, "investigation-mode-appeal");
  // An appeal needs no decision text, so that field is hidden while the group for the next session
  // opens.
  EXPECT_FALSE(shown(view, "outcome-field-decisionText"));
  EXPECT_EQ(lineText(view, "outcome-field-nextTitle"), u(u"استئناف حبس"));
  // Both detention modes use the same group; just its title changes, so the lookup of the title
  // has to start from the group.
  EXPECT_EQ(find<QLabel>(find(view, "investigation-next-session"), "group-title")->text(), u(u"جلسة استئناف الحبس"));
  click(view, "investigation-mode-detention");
  // The title was filled in by the appeal mode and not typed, so it goes when the mode does.
  EXPECT_EQ(lineText(view, "outcome-field-nextTitle"), QString());
  EXPECT_EQ(find<QLabel>(find(view, "investigation-next-session"), "group-title")->text(), u(u"الجلسة التالية (بعد الحبس)"));
  type(view, "outcome-field-nextTitle", u(u"تجديد الحبس"));
  click(view, "investigation-mode-appeal");
  // This time the title was typed, so switching back to appeal must keep it.
  EXPECT_EQ(lineText(view, "outcome-field-nextTitle"), u(u"تجديد الحبس"));
  pickers.times->answer = QTime(13, 30);
  click(view, "outcome-field-nextTime");
  EXPECT_EQ(lineText(view, "outcome-field-nextTime"), "13:30");
  // This picker opens on 10:00 and not on the clock's 14:20, unlike the time field of the decision
  // panel.
  EXPECT_EQ(pickers.times->asked.back(), QTime(10, 0));

  // Hidden fields still travel.
  click(view, "investigation-decision-referral");
  EXPECT_FALSE(shown(view, "investigation-next-session"));
  // A referral needs no mode, so the save opens at once although the change of decision has just
  // cleared the detention mode.
  EXPECT_TRUE(saveEnabled(view, "investigation-outcome-save"));
  const Json data = view->data();
  EXPECT_EQ(data["decision"], "referral");
  EXPECT_EQ(data["nextTitle"], "تجديد الحبس");
  EXPECT_EQ(data["nextTime"], "13:30");
}

// The embedded form starts with detention and its appeal mode already chosen and offers no way to
// change them, so the save is open from the start and the title is already filled.
TEST_F(OutcomePanelTest, TheEmbeddedPanelIsTheAppealSessionAlone) {
  auto* view = panel(u"جلسة تحقيق", true);
  ShownWindow window(view);
  // The heading is looked up by type: it must not exist at all here, hidden or not.
  EXPECT_EQ(view->findChild<dw::SectionHeading*>(), nullptr);
  EXPECT_FALSE(shown(view, "investigation-decision-detention"));
  EXPECT_FALSE(shown(view, "investigation-mode-appeal"));
  EXPECT_FALSE(shown(view, "outcome-field-decisionText"));
  EXPECT_TRUE(shown(view, "investigation-next-session"));
  EXPECT_EQ(lineText(view, "outcome-field-nextTitle"), u(u"استئناف حبس"));
  EXPECT_TRUE(saveEnabled(view, "investigation-outcome-save"));
  click(view, "investigation-outcome-save");
  ASSERT_EQ(maps.size(), 1);
  // The choice the user never saw must still be sent in full, or the host could not tell which
  // kind of session to add.
  EXPECT_EQ(maps[0]["decision"], "detention");
  EXPECT_EQ(maps[0]["detentionMode"], "appeal");
  host.answer(0, u(u"أضيفت جلسة الاستئناف"));
  settle();
  // The host sent a message of its own, so it replaces the panel's default wording.
  EXPECT_EQ(banner(view), u(u"أضيفت جلسة الاستئناف"));
}

TEST_F(OutcomePanelTest, AHostFailureKeepsEveryInputAndSavingRunsOnce) {
  auto* view = panel(u"جلسة تحقيق");
  ShownWindow window(view);
  click(view, "investigation-decision-referral");
  type(view, "outcome-field-decisionText", u(u"إحالة"));
  click(view, "investigation-outcome-save");
  EXPECT_FALSE(saveEnabled(view, "investigation-outcome-save"));
  // Raising the signal by hand gets past the disabled button and checks that the handler itself
  // refuses a second save while the first is pending.
  emit find<QPushButton>(view, "investigation-outcome-save")->clicked();
  EXPECT_EQ(maps.size(), 1);
  host.fail(0, u(u"تاريخ الجلسة مطلوب"));
  settle();
  // The host's reason is shown as it is, without the prefix the decision panel puts before it.
  EXPECT_EQ(window.notes(), QStringList{u(u"تاريخ الجلسة مطلوب")});
  EXPECT_EQ(window.lastNoteGround(), 0xFFC63333u);
  EXPECT_TRUE(saveEnabled(view, "investigation-outcome-save"));
  EXPECT_EQ(find<QPlainTextEdit>(view, "outcome-field-decisionText")->toPlainText(), u(u"إحالة"));
  // A failure must not mark the panel as saved, and it leaves the button open so that the same
  // input can be sent again below.
  EXPECT_FALSE(view->saved());

  click(view, "investigation-outcome-save");
  // The panel is deleted with its second save still open, so the answer that follows arrives for a
  // widget that no longer exists and must be ignored.
  delete view;
  host.answer(1, u(u"تم"));
  settle();  // nothing left to update
}

TEST_F(OutcomePanelTest, PreviewAndOrdinarySessions) {
  auto* view = panel(u"جلسة تحقيق", false, false);
  ShownWindow window(view);
  click(view, "investigation-decision-referral");
  // No decision text was typed, and the preview opens all the same: this panel leaves the check of
  // the texts to the host, where the decision panel checks before its preview.
  click(view, "investigation-outcome-save");
  auto* dialog = find<QDialog>(view, "session-outcome-preview");
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(find<QLabel>(dialog, "session-outcome-preview-text")->text(),
            u(u"معاينة فقط: لم يُتحقق من البيانات. لا يتم حفظ أو إرسال أي بيانات من هذه المعاينة — حفظ نتيجة الجلسة الفعلي يتم "
              u"من التطبيق المضيف."));
  click(dialog, "session-outcome-preview-ok");
  settle();
  // Confirming the preview shows the banner as after a real save, so the whole course can be seen
  // without a host.
  EXPECT_EQ(banner(view), u(u"تم حفظ قرار الإحالة"));

  auto* ordinary = panel(u"جلسة محكمة");
  ShownWindow second(ordinary);
  // An ordinary session has no outcome form in this panel; a state panel takes its place and no
  // save button is built.
  EXPECT_NE(ordinary->findChild<dw::StatePanel*>(), nullptr);
  EXPECT_EQ(find(ordinary, "investigation-outcome-save"), nullptr);
}

TEST_F(OutcomePanelTest, TheExpertsFormSwitchesActionsAndGatesItsSave) {
  auto* view = panel(u"جلسة خبراء");
  ShownWindow window(view);
  // The fields stay hidden until postpone or refer is chosen, because the two actions ask for
  // different things.
  EXPECT_FALSE(shown(view, "expert-decision"));
  EXPECT_FALSE(saveEnabled(view, "expert-outcome-save"));
  click(view, "expert-action-postpone");
  type(view, "expert-decision", u(u"أودع الخبير تقريره"));
  // An action and a text are not enough; the date is the third condition, and picking it opens the
  // save.
  EXPECT_FALSE(saveEnabled(view, "expert-outcome-save"));
  pickers.dates->answer = QDate(2027, 1, 2);
  click(view, "outcome-field-date");
  EXPECT_TRUE(saveEnabled(view, "expert-outcome-save"));
  pickers.times->answer = QTime(9, 0);
  click(view, "outcome-field-time");
  // The time is optional: the save was already open before it was set.
  EXPECT_EQ(lineText(view, "outcome-field-time"), "09:00");

  click(view, "expert-action-refer");
  // Postponing takes a clock time and referring takes a morning or evening period, but both are
  // sent under the same key. The old 09:00 must therefore be cleared, or it would be sent as a
  // period.
  EXPECT_EQ(lineText(view, "outcome-field-time"), QString());
  EXPECT_FALSE(shown(view, "outcome-field-time"));
  // After the switch neither period may be checked, since none has been chosen yet.
  EXPECT_FALSE(find<QPushButton>(view, u(u"expert-period-صباحي"))->isChecked());
  EXPECT_FALSE(find<QPushButton>(view, u(u"expert-period-مسائي"))->isChecked());
  EXPECT_EQ(find<QLabel>(find(view, "expert-next-session"), "group-title")->text(), u(u"جلسة المحكمة"));
  click(view, u(u"expert-period-مسائي"));
  EXPECT_TRUE(find<QPushButton>(view, u(u"expert-period-مسائي"))->isChecked());
  click(view, "expert-outcome-save");
  ASSERT_EQ(maps.size(), 1);
  // The decision and the date were entered under the postpone action and survive the switch; of
  // the shared inputs, the time alone is reset.
  EXPECT_EQ(maps[0].dump(),
            J(R"({"kind":"expert","action":"refer","decision":"أودع الخبير تقريره","date":"2027-01-02","time":"مسائي","required":""})")
                .dump());
  host.answer(0, QString());
  settle();
  EXPECT_EQ(banner(view), u(u"تم حفظ ما تم في جلسة الخبراء"));
}

TEST_F(OutcomePanelTest, TheSettlementFormAttachesAndDropsTheCertificate) {
  auto* view = panel(u"جلسة تسوية");
  ShownWindow window(view);
  EXPECT_TRUE(saveEnabled(view, "settlement-outcome-save"));  // the host checks the decision
  EXPECT_FALSE(shown(view, "settlement-attach"));
  EXPECT_EQ(find<QLabel>(view, "settlement-certificate-subtitle")->text(), u(u"لم تُستلم الشهادة بعد"));
  // The box is set through setChecked and not by a mouse click, so the form has to react to the
  // change of state itself.
  auto* certificate = find<QCheckBox>(view, "settlement-certificate");
  certificate->setChecked(true);
  EXPECT_EQ(find<QLabel>(view, "settlement-certificate-subtitle")->text(), u(u"يمكنك إرفاق صورة الشهادة (اختياري)"));
  click(view, "settlement-attach");
  // A cancelled pick must leave the attach button in place, ready for the second try.
  images.answer(0, std::optional<QString>());  // cancelled
  settle();
  EXPECT_TRUE(shown(view, "settlement-attach"));
  click(view, "settlement-attach");
  // The second press made a second request, so its answer has index 1.
  images.answer(1, std::optional<QString>(QStringLiteral("/tmp/certificate.jpg")));
  settle();
  EXPECT_TRUE(shown(view, "settlement-attached"));
  EXPECT_EQ(view->data()["certificateImage"], "/tmp/certificate.jpg");
  // Unchecking drops the attached image for good: checking again must bring back the attach button
  // and not the earlier path.
  certificate->setChecked(false);
  certificate->setChecked(true);
  EXPECT_TRUE(shown(view, "settlement-attach"));
  EXPECT_TRUE(view->data()["certificateImage"].is_null());
  // Left unchecked for the save, so the map must carry false together with a null image.
  certificate->setChecked(false);
  click(view, "settlement-outcome-save");
  ASSERT_EQ(maps.size(), 1);
  EXPECT_EQ(maps[0].dump(),
            J(R"({"kind":"settlement","decision":"","certificateReceived":false,"certificateImage":null})").dump());
  // The save went out with an empty decision, so the refusal comes from the host and is shown as a
  // note.
  host.fail(0, u(u"اكتب القرار"));
  settle();
  EXPECT_EQ(window.notes(), QStringList{u(u"اكتب القرار")});
}

TEST_F(OutcomePanelTest, TheSettlementPreviewAttachesWithoutAPath) {
  // The last argument leaves out the image callback, which makes attaching a matter of state
  // within the panel.
  auto* view = panel(u"جلسة تسوية", false, false, false);
  ShownWindow window(view);
  find<QCheckBox>(view, "settlement-certificate")->setChecked(true);
  click(view, "settlement-attach");
  // There is no future to wait for, so the attached state must show right after the click, without
  // settling.
  EXPECT_TRUE(shown(view, "settlement-attached"));
  // The preview looks attached but has no file behind it, so the image stays null while the
  // certificate counts as received.
  EXPECT_EQ(view->data().dump(),
            J(R"({"kind":"settlement","decision":"","certificateReceived":true,"certificateImage":null})").dump());
  click(view, "settlement-remove-image");
  // Removing the image brings back the attach button while the certificate box stays checked.
  EXPECT_TRUE(shown(view, "settlement-attach"));
  click(view, "settlement-outcome-save");
  click(find(view, "session-outcome-preview"), "session-outcome-preview-ok");
  settle();
  EXPECT_EQ(banner(view), u(u"تم حفظ ما تم في جلسة التسوية"));
}

}  // namespace session_outcome_test
