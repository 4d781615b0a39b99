// The chat screen, offscreen, preview-only and bound to a fake host whose futures the test settles:
// threads, opening, sending, replies that find their own thread, deleting with a question, files
// waiting to go, and the layout's breakpoint.

#include <gtest/gtest.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "desktop_workspace/src/catalog_page/conversation_design.h"
#include "tests/desktop_workspace/panel_test_kit.h"

namespace conversation_design_tests {

using namespace panel_test_kit;
using dw::ConversationActions;
using dw::ConversationDesign;

// Expected in the reply bubble when the host's reply holds nothing but spaces.
const QString kEmptyReply = u(u"فشل في استلام رد من الخادم، حاول مرة أخرى لاحقاً");

// One recorded send. threadId is empty while the conversation has no server id, as with a thread
// started on the page.
struct SendCall {
  std::optional<QString> threadId;
  QString text;
  QStringList paths;
};

class ConversationDesignTest : public ::testing::Test {
 protected:
  // Builds actions that record their arguments and return a future the test settles later. Leaving
  // out deleting or picking keeps that member unset, which is how a host without the feature looks
  // to the page.
  ConversationActions bundle(bool withDelete = true, bool withPicker = true) {
    ConversationActions actions;
    actions.threads = [this] { return threads.next(); };
    actions.messages = [this](const QString& id) {
      opened << id;
      return messages.next();
    };
    actions.send = [this](const std::optional<QString>& id, const QString& text, const QStringList& paths) {
      sends.push_back({id, text, paths});
      return replies.next();
    };
    if (withDelete) {
      actions.deleteThread = [this](const QString& id) {
        deleted << id;
        return deletes.next();
      };
    }
    if (withPicker) actions.pickFiles = [this] { return picks.next(); };
    return actions;
  }

  // The page shown in a window of the given width.
  ConversationDesign* show(std::optional<ConversationActions> actions, int width = 1000) {
    page = new ConversationDesign(u(u"المساعد"), dw::icons::autoAwesome, std::move(actions), u(u"مقدمة المساعد"));
    shown = std::make_unique<ShownWindow>(page, width, 900);
    return page;
  }

  static Json thread(const char* id, const char* title) { return Json{{"id", id}, {"title", title}}; }

  void type(const QString& text) {
    page->input()->setPlainText(text);
    settle();
  }
  void send(const QString& text) {
    type(text);
    QTest::mouseClick(page->sendButton(), Qt::LeftButton);
    settle();
  }
  // Null means that no widget of this name is shown, which is how the tests check that a control
  // is hidden. Visibility is judged relative to the test window.
  QWidget* visible(const QString& key) const {
    for (QWidget* found : shown->window->findChildren<QWidget*>(key))
      if (found->isVisibleTo(shown->window.get())) return found;
    return nullptr;
  }
  // A dialog opens as its own top-level window, so it is looked up in the application. The
  // QPointer turns null once the dialog is destroyed, so a test can hold it across a close.
  QPointer<QWidget> dialog(const QString& key) const {
    for (QWidget* found : QApplication::topLevelWidgets())
      if (found->objectName() == key && found->isVisible()) return found;
    return nullptr;
  }
  // Centre of the row's delete control in viewport coordinates, which is what clickList needs.
  QPoint deletePoint(int row) const {
    const QModelIndex index = page->threadList()->model()->index(row, 0);
    return page->threadList()->deleteArea(page->threadList()->visualRect(index)).center();
  }
  QPoint titlePoint(int row) const {
    const QModelIndex index = page->threadList()->model()->index(row, 0);
    return page->threadList()->visualRect(index).center();
  }
  void clickList(QPoint at) {
    QTest::mouseClick(page->threadList()->viewport(), Qt::LeftButton, {}, at);
    settle();
  }
  QString emptyTitle() const { return page->findChild<QLabel*>(QStringLiteral("chat-empty-title"))->text(); }

  // The index given to answer() or fail() is the number of the call to that action, counted from
  // 0: messages.answer(1) settles the second read.
  HostAnswers<QList<Json>> threads;
  HostAnswers<QList<Json>> messages;
  HostAnswers<Json> replies;
  HostAnswers<void> deletes;
  HostAnswers<QStringList> picks;
  QStringList opened;
  QStringList deleted;
  std::vector<SendCall> sends;
  ConversationDesign* page = nullptr;
  std::unique_ptr<ShownWindow> shown;
};

TEST(ChatTitles, CutAfterTwentyEightCharactersWithoutSplittingAPair) {
  const QString emoji = QString::fromUcs4(U"\U0001F4C4");
  struct Case {
    QString text;
    QString title;
  };
  // The limit counts characters, not UTF-16 units. The emoji takes two units, so 27 letters and
  // one emoji are 29 units but 28 characters and stay whole. A second emoji makes 29 characters,
  // and the cut keeps the first 28 and adds the ellipsis.
  const Case cases[] = {
      {QString(40, u'س'), QString(28, u'س') + u'…'},
      {QString(28, u'س'), QString(28, u'س')},
      {QString(27, u'a') + emoji, QString(27, u'a') + emoji},
      {QString(27, u'a') + emoji + emoji, QString(27, u'a') + emoji + u'…'},
  };
  for (const Case& c : cases) EXPECT_EQ(dw::chatTitleFrom(c.text), c.title) << c.text.toStdString();
  // Both kinds of slash end a folder, even mixed in one path; the name is what follows the last of
  // them.
  EXPECT_EQ(dw::chatFileName(QStringLiteral("C:\\docs/sub\\عقد.pdf")), u(u"عقد.pdf"));
}

// Without actions the page runs as a preview: it makes up its own reply, so no host future has to
// be settled.
TEST_F(ConversationDesignTest, PreviewAnswersAtOnceAndOffersNoServerControls) {
  show(std::nullopt);
  EXPECT_EQ(page->objectName(), QStringLiteral("conversation-design"));
  EXPECT_NE(visible(QStringLiteral("chat-no-threads")), nullptr);
  EXPECT_NE(visible(QStringLiteral("chat-preview-note")), nullptr);
  EXPECT_EQ(page->attachButton(), nullptr);
  EXPECT_FALSE(page->threadList()->deletable());
  EXPECT_EQ(page->input()->placeholderText(), u(u"اكتب هنا لتجربة شكل المحادثة..."));
  EXPECT_EQ(emptyTitle(), u(u"ابدأ محادثة جديدة"));

  send(QString(40, u'ق'));
  // The title comes from the first message: 40 letters are cut to 28 plus the ellipsis.
  EXPECT_EQ(page->threadTitles(), QStringList{QString(28, u'ق') + u'…'});
  ASSERT_EQ(page->shownMessages().size(), 2);
  // The second member of the pair is true for the user's own message and false for a reply.
  EXPECT_TRUE(page->shownMessages()[0].second);
  EXPECT_TRUE(page->shownMessages()[1].first.startsWith(u(u"هذا رد تجريبي")));
  EXPECT_TRUE(page->sendButton()->isEnabled());
  EXPECT_TRUE(page->input()->toPlainText().isEmpty());
  // An empty area leaves nothing for a click to hit, so a row offers no deletion here.
  EXPECT_TRUE(page->threadList()->deleteArea(QRect(0, 0, 100, 40)).isEmpty());
}

TEST_F(ConversationDesignTest, ThreadsAreReadOnceWhenShownWithTitlesAndIdsTrimmed) {
  show(bundle());
  ASSERT_EQ(threads.count(), 1);
  // The padded id becomes 9, and the text "null" counts as no title, so the default one is shown.
  // The third row has no id but is still listed, without a server id.
  Json nullTitle = Json{{"id", " 9 "}, {"title", "null"}};
  threads.answer(0, QList<Json>{thread("3", "  عقد  "), nullTitle, Json{{"title", "بلا رقم"}}});
  settle();
  EXPECT_EQ(page->threadTitles(), (QStringList{u(u"عقد"), u(u"محادثة"), u(u"بلا رقم")}));
  EXPECT_EQ(page->threadId(1), QStringLiteral("9"));
  EXPECT_EQ(page->threadId(2), std::nullopt);
  EXPECT_EQ(page->input()->placeholderText(), u(u"اكتب سؤالك..."));
  // Showing the page again must not ask the host a second time.
  shown->window->hide();
  shown->window->show();
  settle();
  EXPECT_EQ(threads.count(), 1);
}

// A failed list is not told to the user: the sidebar looks as it does without threads. A failed
// opening, by contrast, leaves a note.
TEST_F(ConversationDesignTest, AFailedThreadListLeavesTheSidebarEmptyAndSilent) {
  show(bundle());
  threads.fail(0, u(u"تعذر"));
  settle();
  EXPECT_NE(visible(QStringLiteral("chat-no-threads")), nullptr);
  EXPECT_TRUE(shown->notes().isEmpty());
}

TEST_F(ConversationDesignTest, OpeningReadsOnceAndAFailureKeepsTheThreadUnread) {
  show(bundle());
  threads.answer(0, QList<Json>{thread("3", "أولى"), thread("4", "ثانية")});
  settle();
  clickList(titlePoint(1));
  EXPECT_EQ(page->selectedRow(), 1);
  EXPECT_EQ(opened, QStringList{QStringLiteral("4")});
  EXPECT_EQ(page->messageAreaState(), QStringLiteral("loading"));
  messages.fail(0, u(u"انقطع الاتصال"));
  settle();
  // The area stays in its loading state after the failure, and only the note gives the reason. The
  // thread still counts as unread, so opening it again sends a second request.
  EXPECT_EQ(page->messageAreaState(), QStringLiteral("loading"));
  EXPECT_EQ(shown->notes(), QStringList{u(u"تعذّر تحميل المحادثة — انقطع الاتصال")});

  page->openThread(1);
  settle();
  ASSERT_EQ(messages.count(), 2);
  // The message text is trimmed, and the number 5 among the files is shown as the label "5". Only
  // the boolean true makes a message the user's own: the text "true" in the next one leaves it a
  // reply.
  Json mine = Json{{"text", " سؤال "}, {"mine", true}, {"files", Json::array({"a.pdf", 5})}};
  Json notMine = Json{{"text", "جواب"}, {"mine", "true"}};
  messages.answer(1, QList<Json>{mine, notMine});
  settle();
  ASSERT_EQ(page->shownMessages().size(), 2);
  EXPECT_EQ(page->shownMessages()[0], std::make_pair(u(u"سؤال"), true));
  EXPECT_EQ(page->shownMessages()[1], std::make_pair(u(u"جواب"), false));
  QStringList files;
  for (QLabel* file : page->findChildren<QLabel*>(QStringLiteral("chat-bubble-file"))) files << file->text();
  EXPECT_EQ(files, (QStringList{QStringLiteral("a.pdf"), QStringLiteral("5")}));

  // The failed read, the retry and this first look at row 0 make three requests in all.
  page->openThread(0);
  page->openThread(1);
  settle();
  EXPECT_EQ(messages.count(), 3);  // the first thread read once, the second not again
}

// A reply belongs to the thread that was open when the message was sent, not to the one selected
// when it arrives.
TEST_F(ConversationDesignTest, AReplyLandsInTheThreadItsSendStartedIn) {
  show(bundle());
  threads.answer(0, QList<Json>{});
  settle();
  send(u(u"سؤال أول"));
  ASSERT_EQ(sends.size(), 1u);
  // The first message goes out without an id; the server's id comes back with the reply.
  EXPECT_EQ(sends[0].threadId, std::nullopt);
  EXPECT_EQ(sends[0].text, u(u"سؤال أول"));
  // While a reply is awaited the button is disabled and a placeholder bubble stands where the
  // reply will go.
  EXPECT_FALSE(page->sendButton()->isEnabled());
  EXPECT_EQ(page->shownMessages().last().first, u(u"جارٍ كتابة الرد…"));

  // The waiting thread moves from row 0 to row 1, so a reply placed by its old row would land in
  // the wrong thread.
  page->startNewThread();  // a new thread above, selected
  settle();
  // The id arrives as a number but is kept as the text "41", the form in which the next send
  // passes it on.
  replies.answer(0, Json{{"thread_id", 41}, {"reply", "الرد"}});
  settle();
  EXPECT_EQ(page->selectedRow(), 0);
  EXPECT_TRUE(page->shownMessages().isEmpty());
  EXPECT_EQ(page->threadId(1), QStringLiteral("41"));
  EXPECT_TRUE(page->sendButton()->isEnabled());
  page->openThread(1);
  settle();
  EXPECT_EQ(opened, QStringList());  // made here: nothing to read
  ASSERT_EQ(page->shownMessages().size(), 2);
  EXPECT_EQ(page->shownMessages()[1].first, u(u"الرد"));

  // The next message continues the same server conversation.
  send(u(u"تكملة"));
  EXPECT_EQ(sends.back().threadId, QStringLiteral("41"));
  // A later message does not rename the thread: the title still comes from the first one.
  EXPECT_EQ(page->threadTitles()[1], u(u"سؤال أول"));
}

TEST_F(ConversationDesignTest, BlankRepliesAndFailuresAreToldInTheReplyBubble) {
  show(bundle());
  threads.answer(0, QList<Json>{});
  send(QStringLiteral("a"));
  replies.answer(0, Json{{"reply", "   "}});
  settle();
  EXPECT_EQ(page->shownMessages().last().first, kEmptyReply);
  send(QStringLiteral("b"));
  replies.fail(1, u(u"الخادم مشغول"));
  settle();
  EXPECT_EQ(page->shownMessages().last().first, u(u"تعذّر الإرسال — الخادم مشغول"));
  // Each send adds a question and one reply bubble, and the failure text takes the place of a
  // reply: 2 + 2 = 4.
  EXPECT_EQ(page->shownMessages().size(), 4);
}

TEST_F(ConversationDesignTest, TextsAreShownAsTypedNotAsMarkup) {
  show(std::nullopt);
  send(QStringLiteral("<b>x</b>"));
  auto* text = page->findChild<QLabel*>(QStringLiteral("chat-bubble-text"));
  ASSERT_NE(text, nullptr);
  // By default a QLabel detects rich text on its own, so without the plain format the tags would
  // disappear and the x would turn bold.
  EXPECT_EQ(text->textFormat(), Qt::PlainText);
  EXPECT_EQ(text->text(), QStringLiteral("<b>x</b>"));
  EXPECT_TRUE(text->textInteractionFlags() & Qt::TextSelectableByMouse);
}

// Only a thread without messages takes its title from what is sent. This one already holds an old
// message when the send starts.
TEST_F(ConversationDesignTest, SendingIntoAServerThreadWithMessagesKeepsItsTitle) {
  show(bundle());
  threads.answer(0, QList<Json>{thread("3", "عنوان الخادم")});
  settle();
  page->openThread(0);
  messages.answer(0, QList<Json>{Json{{"text", "قديم"}, {"mine", true}}});
  settle();
  send(u(u"رسالة جديدة"));
  EXPECT_EQ(page->threadTitles(), QStringList{u(u"عنوان الخادم")});
  EXPECT_EQ(sends[0].threadId, QStringLiteral("3"));
}

TEST_F(ConversationDesignTest, PickedFilesWaitAsChipsAndGoWithTheNextMessage) {
  show(bundle());
  threads.answer(0, QList<Json>{});
  ASSERT_NE(page->attachButton(), nullptr);
  EXPECT_EQ(page->attachButton()->objectName(), QStringLiteral("chat-attach"));
  EXPECT_EQ(page->attachButton()->toolTip(), u(u"إرفاق ملف"));
  QTest::mouseClick(page->attachButton(), Qt::LeftButton);
  // One path with each kind of slash, since picked files may come in either form.
  picks.answer(0, QStringList{QStringLiteral("/tmp/a/عقد.pdf"), QStringLiteral("C:\\scan.png")});
  settle();
  EXPECT_EQ(page->findChildren<QWidget*>(QStringLiteral("chat-pending-chip")).size(), 2);
  // A waiting file is identified by its full path, not by the short name.
  page->removePending(QStringLiteral("C:\\scan.png"));
  settle();
  EXPECT_EQ(page->pendingFiles(), QStringList{QStringLiteral("/tmp/a/عقد.pdf")});

  // A file alone: the new thread takes the file's name.
  QTest::mouseClick(page->sendButton(), Qt::LeftButton);
  settle();
  ASSERT_EQ(sends.size(), 1u);
  EXPECT_EQ(sends[0].paths, QStringList{QStringLiteral("/tmp/a/عقد.pdf")});
  // A file is enough to send a message; the text then goes out empty.
  EXPECT_TRUE(sends[0].text.isEmpty());
  EXPECT_EQ(page->threadTitles(), QStringList{u(u"عقد.pdf")});
  // No reply has been given yet, so the waiting files are cleared when the send starts, not when
  // it succeeds.
  EXPECT_TRUE(page->pendingFiles().isEmpty());
  EXPECT_EQ(visible(QStringLiteral("chat-pending")), nullptr);

  // Without a picker action the button is not created at all, as the lookup by name confirms, so
  // it is not merely hidden.
  ConversationDesign withoutPicker(u(u"المساعد"), dw::icons::autoAwesome, bundle(true, false));
  EXPECT_EQ(withoutPicker.attachButton(), nullptr);
  EXPECT_EQ(withoutPicker.findChild<QToolButton*>(QStringLiteral("chat-attach")), nullptr);
}

// The selection follows the thread and not the row number, so it has to move when a row above it
// goes.
TEST_F(ConversationDesignTest, DeletingAThreadKeepsTheSelectionOnItsThread) {
  show(bundle());
  threads.answer(0, QList<Json>{});
  settle();
  // Each new thread goes on top and is selected. With three of them and row 1 opened, one row lies
  // above the selection and one below.
  page->startNewThread();
  page->startNewThread();
  page->startNewThread();
  page->openThread(1);
  settle();
  // Removing row 0 shifts the open thread from row 1 to row 0.
  clickList(deletePoint(0));  // no server id: goes at once
  EXPECT_EQ(page->threadTitles().size(), 2);
  EXPECT_EQ(page->selectedRow(), 0);
  // This time the open thread itself goes. The page selects nothing instead of moving on to the
  // thread that remains.
  clickList(deletePoint(0));
  EXPECT_EQ(page->selectedRow(), -1);
  EXPECT_EQ(emptyTitle(), u(u"ابدأ محادثة جديدة"));
  // These threads never had a server id, so the host is not asked to delete anything.
  EXPECT_TRUE(deleted.isEmpty());
}

TEST_F(ConversationDesignTest, AServerThreadIsDeletedOnlyAfterTheQuestionIsConfirmed) {
  show(bundle());
  threads.answer(0, QList<Json>{thread("3", "أولى"), thread("4", "ثانية")});
  settle();
  // The cancel button and the Escape key must both count as a refusal.
  for (const char* close : {"cancel", "escape"}) {
    clickList(deletePoint(0));
    QPointer<QWidget> ask = dialog(QStringLiteral("confirm-action-dialog"));
    ASSERT_NE(ask, nullptr) << close;
    EXPECT_EQ(ask->windowTitle(), u(u"حذف المحادثة"));
    EXPECT_EQ(ask->findChild<QLabel*>(QStringLiteral("confirm-action-text"))->text(), u(u"ستُحذف هذه المحادثة نهائيًا."));
    EXPECT_EQ(ask->findChild<QPushButton*>(QStringLiteral("confirm-action"))->text(), u(u"حذف"));
    if (std::string(close) == "escape")
      QTest::keyClick(ask, Qt::Key_Escape);
    else
      QTest::mouseClick(ask->findChild<QPushButton*>(QStringLiteral("confirm-action-cancel")), Qt::LeftButton);
    // Lets the dialog close before the next round looks for one with the same name.
    settle();
    EXPECT_TRUE(deleted.isEmpty());
    EXPECT_EQ(page->threadTitles().size(), 2);
  }

  // The confirmed deletion sends the server id 4 and not the row number 1.
  clickList(deletePoint(1));
  QTest::mouseClick(dialog(QStringLiteral("confirm-action-dialog"))->findChild<QPushButton*>(QStringLiteral("confirm-action")),
                    Qt::LeftButton);
  settle();
  EXPECT_EQ(deleted, QStringList{QStringLiteral("4")});
  EXPECT_EQ(page->threadTitles().size(), 2);  // until the host confirms
  // After a refusal the row stays and the reason is shown in a note, so the user can try again.
  deletes.fail(0, u(u"مرفوض"));
  settle();
  EXPECT_EQ(shown->notes(), QStringList{u(u"تعذّر حذف المحادثة — مرفوض")});
  EXPECT_EQ(page->threadTitles().size(), 2);

  clickList(deletePoint(1));
  QTest::mouseClick(dialog(QStringLiteral("confirm-action-dialog"))->findChild<QPushButton*>(QStringLiteral("confirm-action")),
                    Qt::LeftButton);
  // Index 1, because the refused attempt was the first call. The row goes only once this answer
  // arrives.
  deletes.answer(1);
  settle();
  EXPECT_EQ(page->threadTitles(), QStringList{u(u"أولى")});
}

// The page is destroyed while a send is still waiting, so the late answer must not reach it.
TEST_F(ConversationDesignTest, AnswersAfterThePageIsGoneChangeNothing) {
  show(bundle());
  threads.answer(0, QList<Json>{});
  send(QStringLiteral("a"));
  delete page;
  page = nullptr;
  replies.answer(0, Json{{"reply", "late"}});
  // Runs what the late answer may have queued, which is where a use of the deleted page would show
  // up.
  EXPECT_NO_FATAL_FAILURE(settle());
}

// The breakpoint is 760: at 759 the picker replaces the sidebar, and one unit more brings the
// sidebar back.
TEST_F(ConversationDesignTest, TheSidebarNeedsSevenHundredSixtyUnits) {
  show(bundle(), 759);
  threads.answer(0, QList<Json>{});
  settle();
  EXPECT_FALSE(page->wide());
  EXPECT_NE(visible(QStringLiteral("chat-thread-picker")), nullptr);
  EXPECT_EQ(visible(QStringLiteral("chat-threads")), nullptr);
  auto* picker = qobject_cast<QPushButton*>(visible(QStringLiteral("chat-thread-picker")));
  // Without a selected thread the picker shows a general caption; later it shows the title of the
  // open one.
  EXPECT_EQ(picker->text(), u(u"محادثاتي السابقة"));
  // No threads yet: the picker starts one.
  QTest::mouseClick(picker, Qt::LeftButton);
  settle();
  EXPECT_EQ(page->threadTitles(), QStringList{u(u"محادثة جديدة")});

  // With threads, the picker lists them in a dialog and opens the one chosen.
  page->input()->setPlainText(u(u"سؤال"));
  QTest::mouseClick(page->sendButton(), Qt::LeftButton);
  // Puts an untitled thread on row 0 and moves the question to row 1, so the choice made below is
  // a real change of selection.
  page->startNewThread();
  settle();
  EXPECT_EQ(picker->text(), u(u"محادثة جديدة"));
  QTest::mouseClick(picker, Qt::LeftButton);
  settle();
  QPointer<QWidget> choices = dialog(QStringLiteral("chat-thread-dialog"));
  ASSERT_NE(choices, nullptr);
  EXPECT_EQ(choices->windowTitle(), u(u"محادثاتي"));
  auto* list = choices->findChild<QListView*>(QStringLiteral("chat-thread-choices"));
  ASSERT_EQ(list->model()->rowCount(), 2);
  // The dialog lists threads in the order of the sidebar, so index 1 is the thread named after the
  // question.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(1, 0)).center());
  settle();
  EXPECT_EQ(page->selectedRow(), 1);
  EXPECT_EQ(picker->text(), u(u"سؤال"));
  // Choosing a thread closes the dialog without a further step.
  EXPECT_EQ(dialog(QStringLiteral("chat-thread-dialog")), nullptr);

  // Crosses the breakpoint in the open window, so the layout has to react to a resize and not just
  // to its first width.
  shown->window->resize(760, 900);
  settle();
  EXPECT_TRUE(page->wide());
  EXPECT_EQ(visible(QStringLiteral("chat-thread-picker")), nullptr);
}

}  // namespace conversation_design_tests
