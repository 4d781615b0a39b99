/*
 * Drives the join chat dialog as a user would, with clicks and typed keys, and compares what it
 * shows with the state of the chat holder behind it. The rig supplies that holder together with
 * scripted loads and submissions, whose gates can hold an answer back while a passing state is
 * examined. The fixture's open() shows the dialog over a page and keeps the pending result, and
 * the helpers then find widgets by object name. Since the holder lives outside the dialog, a
 * conversation can be moved on before opening and can survive closing.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include "corvel/features/delegation_note/presentation/pages/join_chat_dialog.h"
#include "desktop_workspace/src/bidi.h"
#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/design/theme.h"
#include "tests/core/join_chat_fixture.h"
#include "tests/support/snapshot.h"
#include "tests/support/widget_driving.h"

namespace corvel {
namespace join_chat_dialog_test {

using testing::JoinChatRig;
using testing::JoinGate;
using testing::joinFailed;
using testing::launch;
using testing::waitUntil;

// The page the dialog opens over, in the workspace's theme.
class JoinChatDialogTest : public ::testing::Test {
 protected:
  // The page has to be on screen before open(), because a child dialog is found through it and
  // checked with isVisible().
  void SetUp() override {
    desktop_workspace::applyTheme(&page_, desktop_workspace::workspaceTheme());
    page_.resize(900, 800);
    page_.show();
  }

  // Opens the dialog on the rig's holder, as the page does.
  JoinChatDialog* open() {
    // A dialog closed earlier goes first, so that the one found is the new one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // launch() starts the task without waiting for its end, so the test can work on the open
    // dialog while result_ collects the outcome.
    result_ = launch(showJoinChat(&page_, rig_.chat.get()));
    auto* dialog = page_.findChild<JoinChatDialog*>();
    EXPECT_TRUE(dialog && dialog->isVisible());
    testing::settleLayouts();
    return dialog;
  }

  // Returns the message texts in the order of the widget tree, which the tests compare with the
  // order of the conversation. Summary rows have another object name and are not included.
  static QStringList bubbleTexts(QWidget* dialog) {
    QStringList out;
    for (QLabel* label : dialog->findChildren<QLabel*>(QStringLiteral("join-message-text"))) out << label->text();
    return out;
  }

  static QStringList visibleOptions(QWidget* dialog) {
    QStringList out;
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
      // isVisibleTo() asks about the button relative to the dialog, so options left hidden in the
      // tree are skipped.
      if (!button->objectName().startsWith(QStringLiteral("join-option-")) || !button->isVisibleTo(dialog)) continue;
      // The prefix "join-option-" has 12 characters, so "join-option-2" leaves "2" and the entry
      // reads "2 " followed by the label.
      out << button->objectName().mid(12) + QStringLiteral(" ") +
                 button->findChild<QLabel*>(QStringLiteral("join-option-label"))->text();
    }
    return out;
  }

  // Throws when the option is absent or hidden, so a wrong step in a test ends there with the
  // number in the message, and no click goes to a null or hidden button.
  static QPushButton* option(QWidget* dialog, int number) {
    auto* button = dialog->findChild<QPushButton*>(QStringLiteral("join-option-%1").arg(number));
    if (!button || !button->isVisibleTo(dialog)) throw std::logic_error("no option " + std::to_string(number));
    return button;
  }

  static QLineEdit* input(QWidget* dialog) { return dialog->findChild<QLineEdit*>(QStringLiteral("join-input")); }
  static QPushButton* sendButton(QWidget* dialog) { return dialog->findChild<QPushButton*>(QStringLiteral("join-send")); }

  static void click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

  // Clicks an option and lets the holder's steps run (zero typing delay).
  static void choose(QWidget* dialog, int number) {
    click(option(dialog, number));
    testing::settleLayouts();
  }

  // Selects the old text first, so that typing replaces an answer offered in the field:
  // "01000000000" gives way to "01012345678" and is not extended by it.
  static void answer(QWidget* dialog, const QString& text) {
    QLineEdit* field = input(dialog);
    field->selectAll();
    testing::typeText(field, text);
    QTest::keyClick(field, Qt::Key_Return);
    testing::settleLayouts();
  }

  // Gives an empty string when there is no subtitle label, so a comparison fails without a crash.
  QString subtitle(QWidget* dialog) const {
    auto* label = dialog->findChild<QLabel*>(QStringLiteral("sectionHeadingSubtitle"));
    return label ? label->text() : QString();
  }

  QWidget page_;
  JoinChatRig rig_;
  // The value is an optional within an optional: the outer one is filled when the dialog has
  // finished, the inner one stays empty when it was closed without a choice.
  std::shared_ptr<testing::detail::Outcome<std::optional<QString>>> result_;
};

TEST_F(JoinChatDialogTest, ShowsASpinnerWhileLoadingAndAnErrorWithARetry) {
  // The gate keeps the first load pending, otherwise the spinner could be gone before it is looked
  // at.
  rig_.scripts->gate = std::make_shared<JoinGate>();
  rig_.scripts->results.push_front(joinFailed<JoinChatScriptModel>(QStringLiteral("الخادم لا يرد")));
  // Results are taken from the front, so the one pushed last is used first: this failure, then the
  // one above, then the rig's own script on the third call.
  rig_.scripts->results.push_front(joinFailed<JoinChatScriptModel>(QStringLiteral("تعذّر الوصول للخادم")));
  // The load starts before the dialog opens, so the dialog meets a holder that is already loading.
  auto started = launch(rig_.chat->start());
  JoinChatDialog* dialog = open();
  EXPECT_TRUE(dialog->findChild<QWidget*>(QStringLiteral("join-loading"))->isVisible());

  rig_.scripts->gate->open();
  waitUntil([&] { return started->done; });
  testing::settleLayouts();
  EXPECT_FALSE(dialog->findChild<QWidget*>(QStringLiteral("join-loading"))->isVisible());
  EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("statePanelTitle"))->text(), QStringLiteral("تعذّر فتح الشات"));
  EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("statePanelMessage"))->text(), QStringLiteral("تعذّر الوصول للخادم"));
  testing::saveSnapshot(dialog, QStringLiteral("join-chat-error"));

  // A retry that fails again shows the new message.
  click(dialog->findChild<QPushButton*>(QStringLiteral("state-panel-retry")));
  testing::settleLayouts();
  EXPECT_EQ(rig_.scripts->calls, 2);
  // Collecting every message label shows that the first error panel was replaced: a leftover would
  // make the list two long.
  QStringList messages;
  for (QLabel* label : dialog->findChildren<QLabel*>(QStringLiteral("statePanelMessage"))) messages << label->text();
  EXPECT_EQ(messages, QStringList{"الخادم لا يرد"});

  click(dialog->findChild<QPushButton*>(QStringLiteral("state-panel-retry")));
  // The ready state alone is not enough to wait for, since the options may come later than the
  // state; the checks below need the whole opening.
  waitUntil([&] { return std::holds_alternative<JoinChatReady>(rig_.chat->state()) && !rig_.ready().options.isEmpty(); });
  testing::settleLayouts();
  EXPECT_EQ(rig_.scripts->calls, 3);
  EXPECT_EQ(bubbleTexts(dialog), (QStringList{"أهلاً بيك في شبكة التعاون.", "اختار رقم من دول:"}));
  EXPECT_EQ(subtitle(dialog), QStringLiteral("الترحيب"));
}

TEST_F(JoinChatDialogTest, AReopenedChatIsShownAtOnceAndOptionsPickAsTheyAreClicked) {
  rig_.start();
  JoinChatDialog* dialog = open();
  EXPECT_FALSE(dialog->findChild<QWidget*>(QStringLiteral("join-loading"))->isVisible());
  // The one call was made by rig_.start(); opening the dialog on a ready holder adds none.
  EXPECT_EQ(rig_.scripts->calls, 1);
  EXPECT_EQ(bubbleTexts(dialog), (QStringList{"أهلاً بيك في شبكة التعاون.", "اختار رقم من دول:"}));
  EXPECT_EQ(visibleOptions(dialog), (QStringList{"1 اعرف إحنا مين", "2 حضور الجلسات", "3 اشترك معانا"}));
  EXPECT_EQ(static_cast<desktop_workspace::HintedLineEdit*>(input(dialog))->hint(), QStringLiteral("اكتب رقم الاختيار..."));
  EXPECT_EQ(dialog->focusWidget(), input(dialog));

  choose(dialog, 2);
  // The first two bubbles are the greeting and the hint, so mid(2) leaves the clicked label and
  // the reply to it.
  EXPECT_EQ(bubbleTexts(dialog).mid(2), (QStringList{"حضور الجلسات", "بنحضر عنك الجلسات في محافظتك."}));
  EXPECT_EQ(subtitle(dialog), QStringLiteral("حضور الجلسات"));
  EXPECT_EQ(visibleOptions(dialog), (QStringList{"1 إزاي بتشتغل", "2 اطلب حضور جلسة", "0 رجوع"}));

  // The user's bubble stands at the end side (left), the bot's at the start side (right).
  const QList<QWidget*> users = dialog->findChildren<QWidget*>(QStringLiteral("join-bubble-user"));
  const QList<QWidget*> bots = dialog->findChildren<QWidget*>(QStringLiteral("join-bubble-bot"));
  ASSERT_EQ(users.size(), 1);
  // Bubbles sit inside nested containers, so their corners are mapped to the dialog before the
  // sides are compared.
  const QRect user(users[0]->mapTo(dialog, QPoint()), users[0]->size());
  const QRect bot(bots[0]->mapTo(dialog, QPoint()), bots[0]->size());
  EXPECT_LT(user.left(), dialog->width() / 4);
  EXPECT_GT(bot.right(), dialog->width() * 3 / 4);
  // The width limit holds for each bot bubble, however long its text.
  for (QWidget* bubble : bots) EXPECT_LE(bubble->width(), 440);

  // Typing a number picks like a click; the dialog closes with none by its close button.
  answer(dialog, QStringLiteral("1"));
  // Two opening bubbles and two from the first choice come before, so the new pair starts at index
  // 4.
  EXPECT_EQ(bubbleTexts(dialog).mid(4, 2), (QStringList{"إزاي بتشتغل", "بتطلب وإحنا نحضر."}));
  click(dialog->findChild<QToolButton*>(QStringLiteral("join-close")));
  waitUntil([&] { return result_->done; });
  ASSERT_TRUE(result_->value);
  // Finished, but with no value inside: closing is told apart from choosing to order.
  EXPECT_FALSE(result_->value->has_value());
  EXPECT_FALSE(rig_.chat->isClosed());  // the page decides what becomes of the holder
}

TEST_F(JoinChatDialogTest, EscapeClosesWithNoResult) {
  rig_.start();
  JoinChatDialog* dialog = open();
  QTest::keyClick(dialog, Qt::Key_Escape);
  waitUntil([&] { return result_->done; });
  EXPECT_FALSE(result_->value->has_value());
}

TEST_F(JoinChatDialogTest, TheFieldOffersPrefillAndEarlierAnswersAndTheSummaryIsDrawnAsRows) {
  rig_.start();
  JoinChatDialog* dialog = open();
  choose(dialog, 3);
  // The first question has nothing to offer yet; only later fields arrive filled.
  EXPECT_EQ(input(dialog)->text(), QString());
  EXPECT_EQ(static_cast<desktop_workspace::HintedLineEdit*>(input(dialog))->hint(), QStringLiteral("اكتب إجابتك هنا..."));

  // A blank answer is neither sent nor cleared.
  testing::typeText(input(dialog), QStringLiteral("   "));
  click(sendButton(dialog));
  testing::settleLayouts();
  EXPECT_EQ(input(dialog)->text(), QStringLiteral("   "));
  // The last bubble is still the question, so the blank text did not become a message.
  EXPECT_EQ(bubbleTexts(dialog).last(), QStringLiteral("اسمك إيه؟\n(الاسم ثلاثي)"));

  answer(dialog, QStringLiteral("منى سالم"));
  EXPECT_EQ(input(dialog)->text(), QStringLiteral("01000000000"));  // offered in advance
  answer(dialog, QStringLiteral("01012345678"));
  // The third answer completes the form and brings up the summary: name, phone and residence, one
  // row each.
  answer(dialog, QStringLiteral("طنطا"));

  const QList<QLabel*> rows = dialog->findChildren<QLabel*>(QStringLiteral("join-summary-row"));
  ASSERT_EQ(rows.size(), 3);
  QStringList plain;
  for (QLabel* row : rows) {
    // Each row holds HTML, so it goes through a text document to compare what the reader sees. The
    // values are expected wrapped by isolate(), as the dialog must keep them apart from the label
    // in mixed-direction text.
    QTextDocument document;
    document.setHtml(row->text());
    plain << document.toPlainText();
    // Rows take no mouse or keyboard interaction, unlike the ordinary message texts checked below,
    // which can be selected.
    EXPECT_EQ(row->textInteractionFlags(), Qt::NoTextInteraction);
  }
  using desktop_workspace::isolate;
  EXPECT_EQ(plain, (QStringList{"الاسم: " + isolate("منى سالم"), "الموبايل: " + isolate("01012345678"),
                                "الإقامة: " + isolate("طنطا")}));
  EXPECT_TRUE(rows[0]->text().startsWith(QStringLiteral("<b>الاسم: </b>")));
  for (QLabel* label : dialog->findChildren<QLabel*>(QStringLiteral("join-message-text")))
    EXPECT_TRUE(label->textInteractionFlags() & Qt::TextSelectableByMouse);
  EXPECT_EQ(visibleOptions(dialog), (QStringList{"1 تأكيد وإرسال", "2 تعديل البيانات"}));
  testing::saveSnapshot(dialog, QStringLiteral("join-chat-summary"));

  choose(dialog, 2);  // edit: the earlier answer is back in the field
  EXPECT_EQ(input(dialog)->text(), QStringLiteral("منى سالم"));
}

TEST_F(JoinChatDialogTest, WhileTheBotIsBusyOptionsHideAndNothingIsSent) {
  rig_.start();
  // The rig moves the holder to the summary directly, before any dialog exists; the dialog then
  // has to pick up the conversation in the middle.
  rig_.pick(3);
  rig_.send(QStringLiteral("منى"));
  rig_.send(QStringLiteral("01012345678"));
  rig_.send(QStringLiteral("طنطا"));
  // Set before the confirmation, so that the submission stays open and the busy state can be
  // examined.
  rig_.submissions->gate = std::make_shared<JoinGate>();
  JoinChatDialog* dialog = open();

  choose(dialog, 1);  // confirm: the answers are being sent
  EXPECT_TRUE(rig_.ready().typing);
  EXPECT_TRUE(dialog->findChild<QWidget*>(QStringLiteral("join-typing"))->isVisible());
  EXPECT_FALSE(dialog->findChild<QWidget*>(QStringLiteral("join-options"))->isVisible());
  EXPECT_FALSE(sendButton(dialog)->isEnabled());
  testing::typeText(input(dialog), QStringLiteral("3"));
  QTest::keyClick(input(dialog), Qt::Key_Return);
  testing::settleLayouts();
  // Return is ignored while the bot is busy, and the typed text stays in the field for later.
  EXPECT_EQ(input(dialog)->text(), QStringLiteral("3"));
  const qsizetype said = rig_.ready().messages.size();

  rig_.submissions->gate->open();
  waitUntil([&] { return !rig_.ready().typing; });
  testing::settleLayouts();
  EXPECT_TRUE(sendButton(dialog)->isEnabled());
  EXPECT_FALSE(dialog->findChild<QWidget*>(QStringLiteral("join-typing"))->isVisible());
  EXPECT_TRUE(dialog->findChild<QWidget*>(QStringLiteral("join-options"))->isVisible());
  EXPECT_EQ(rig_.ready().messages.size(), said + 2);  // the confirmation and the hint, nothing typed
  EXPECT_EQ(bubbleTexts(dialog).mid(bubbleTexts(dialog).size() - 2), (QStringList{"تم تسجيل طلبك.", "اختار رقم من دول:"}));
  // One bubble marked as success is enough; the other bot bubbles keep their usual look.
  bool greenBubble = false;
  for (QWidget* bubble : dialog->findChildren<QWidget*>(QStringLiteral("join-bubble-bot")))
    greenBubble = greenBubble || bubble->property("success").toBool();
  EXPECT_TRUE(greenBubble);
}

TEST_F(JoinChatDialogTest, OrderingClosesWithOrderAfterTheBodyAndTheListFollowsTheEnd) {
  rig_.start();
  JoinChatDialog* dialog = open();
  // These four choices serve two ends: they lead to the information node with its follow-ups, and
  // they make the conversation long enough to scroll.
  choose(dialog, 2);
  choose(dialog, 1);  // an information node: follow-ups
  choose(dialog, 2);  // ask about something else
  choose(dialog, 1);

  // The list scrolls to its end after the newest message.
  QScrollBar* bar = dialog->messageList()->verticalScrollBar();
  // Without overflow the maximum would be 0 and the check for the end of the list would hold for a
  // list that never moves.
  ASSERT_GT(bar->maximum(), 0);
  // Settled layouts do not prove that the scrolling has finished, so real time is allowed to pass
  // before the position is read.
  QTest::qWait(400);
  EXPECT_EQ(bar->value(), bar->maximum()) << bar->minimum();

  // The texts are copied at the moment the holder asks for the hand-over. Read after closing, they
  // could not show that the closing message was on screen first.
  QStringList shownAtHandOver;
  QObject::connect(rig_.chat.get(), &StateHolder::stateChanged, dialog, [&] {
    if (rig_.ready().handOver) shownAtHandOver = bubbleTexts(dialog);
  });
  click(option(dialog, 1));  // the order node offered after the information
  waitUntil([&] { return result_->done; });
  // The outer optional says the dialog finished, the inner one carries the choice "order".
  EXPECT_EQ(result_->value, std::optional<std::optional<QString>>(QStringLiteral("order")));
  EXPECT_EQ(shownAtHandOver.last(), QStringLiteral("هنفتحلك نموذج الطلب."));

  // Back from the form: the same conversation, reopened without a fetch.
  rig_.chat->resumeAfterOrder();
  // open() first deletes the closed dialog, so this one is built anew from the messages the holder
  // kept.
  JoinChatDialog* again = open();
  EXPECT_EQ(rig_.scripts->calls, 1);
  EXPECT_EQ(bubbleTexts(again).last(), QStringLiteral("هنفتحلك نموذج الطلب."));
  EXPECT_EQ(visibleOptions(again), (QStringList{"1 اطلب حضور جلسة", "2 اسأل عن حاجة تانية", "3 القايمة الرئيسية"}));
  // Closes the dialog and waits, so that the pending task ends before the fixture is taken down.
  again->reject();
  waitUntil([&] { return result_->done; });
}

}  // namespace join_chat_dialog_test
}  // namespace corvel
