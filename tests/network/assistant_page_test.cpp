// The assistant's page over the real use cases against a server on 127.0.0.1: the mode it asks
// with, a new thread taking its conversation's id and keeping it, and thread ids that name no
// conversation.

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "corvel/features/ai_chat/domain/usecases/assistant_use_cases.h"
#include "corvel/features/ai_chat/presentation/pages/assistant_page.h"
#include "desktop_workspace/src/contracts/futures.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/screen_catalog/catalog_frame.h"
#include "desktop_workspace/src/screen_catalog/screen_catalog.h"
#include "tests/network/network_fixture.h"
#include "tests/support/snapshot.h"

namespace corvel::testing::assistant_page_tests {

// The listed thread has id 5 and a created conversation gets id 31, so a 31 seen later can only
// come from the create answer and not from the list.
class AssistantPageTest : public NetworkTest {
 protected:
  void SetUp() override {
    NetworkTest::SetUp();
    signIn();
    Json rows = Json::array({Json{{"id", 5}, {"title", "سابقة"}}});
    server_.onJson("GET", "/api/ai/conversations", 200, Json{{"conversations", rows}});
    server_.onJson("POST", "/api/ai/conversations", 200, Json{{"conversation", {{"id", 31}}}});
    server_.onJson("GET", "/api/ai/conversations/31/messages", 200, Json{{"messages", Json::array()}});
    server_.onJson("PUT", "/api/ai/conversations/31/messages", 200, Json::object());
    server_.onJson("PUT", "/api/ai/conversations/31", 200, Json::object());
    server_.onJson("POST", "/api/ai/chat", 200, Json{{"data", {{"message", "جواب"}}}});
  }

  // GoogleTest builds a fresh fixture for each test, so this object lasts for one test; within it,
  // the office and legal pages of the loop below share it.
  std::shared_ptr<AssistantUseCases> useCases_ = std::make_shared<AssistantUseCases>(
      std::make_shared<AssistantRecordsRepository>(std::make_shared<AiConversationRepository>()));
};

TEST_F(AssistantPageTest, EachPageAsksWithItsModeAndANewThreadKeepsItsConversation) {
  for (AssistantMode mode : {AssistantMode::office, AssistantMode::legal}) {
    const std::string wire = mode == AssistantMode::legal ? "legal" : "office";
    SCOPED_TRACE(wire);
    // The checks below index the request log from its start. Without this clearing, entry 0 in the
    // legal round would still be the office round's list request.
    server_.clearRequests();
    // The page is given a file picker, here one that picks nothing, so the attach button must
    // exist; the next test passes no picker and expects pickFiles to be empty.
    AssistantPage page(mode, useCases_, [] { return desktop_workspace::readyFuture(QStringList()); });
    page.resize(1200, 800);
    page.show();
    auto* design = page.design();
    // The list loads asynchronously. One title means the row with id 5 has arrived, so its request
    // is already in the log when the next line reads entry 0.
    waitUntil([&] { return design->threadTitles().size() == 1; });
    EXPECT_EQ(server_.requestsTo("/api/ai/conversations")[0].query.queryItemValue("mode").toStdString(), wire);
    EXPECT_NE(design->attachButton(), nullptr);

    design->startNewThread();
    design->input()->setPlainText(QStringLiteral("سؤال"));
    QTest::mouseClick(design->sendButton(), Qt::LeftButton);
    // Index 0 is now the new thread, not the listed one. Waiting for its id alone would not be
    // enough, since the reply compared below is only certain once the page is no longer busy.
    waitUntil([&] { return design->threadId(0).has_value() && !design->busy(); });
    EXPECT_EQ(design->threadId(0), QStringLiteral("31"));
    EXPECT_EQ(design->shownMessages().last().first, QStringLiteral("جواب"));
    // Listing and creating use the same path with different methods, so the log holds both: the
    // list request was read from the front, the create is read from the back.
    const auto creates = server_.requestsTo("/api/ai/conversations");
    EXPECT_EQ(creates.back().json(), (Json{{"mode", wire}}));

    design->input()->setPlainText(QStringLiteral("تكملة"));
    QTest::mouseClick(design->sendButton(), Qt::LeftButton);
    // The count of two keeps this wait from ending on the idle state left by the first question.
    waitUntil([&] { return !design->busy() && server_.requestsTo("/api/ai/chat").size() == 2u; });
    const auto asked = server_.requestsTo("/api/ai/chat");
    // Whole bodies are compared, so an extra key would fail as well. The 31 in the first shows
    // that the conversation was created before the question went out, the 31 in the second that it
    // was used again.
    EXPECT_EQ(asked[0].json(), (Json{{"message", "سؤال"}, {"mode", wire}, {"conversation_id", 31}}));
    EXPECT_EQ(asked[1].json(), (Json{{"message", "تكملة"}, {"mode", wire}, {"conversation_id", 31}}));
  }
}

TEST_F(AssistantPageTest, AThreadIdThatIsNotANumberStartsANewConversation) {
  const desktop_workspace::ConversationActions actions = assistantActions(useCases_, AssistantMode::office, {});
  EXPECT_FALSE(actions.pickFiles);
  // Thread ids are text here but numbers at the server. "abc" gives no number, so the send creates
  // a conversation first and returns its id as "31", with which the caller can go on.
  QFuture<Json> answer = actions.send(QStringLiteral("abc"), QStringLiteral("سؤال"), {});
  waitUntil([&] { return answer.isFinished(); });
  EXPECT_EQ(answer.result(), (Json{{"thread_id", "31"}, {"reply", "جواب"}}));
  EXPECT_EQ(server_.requestsTo("/api/ai/conversations").size(), 1u);

  QFuture<QList<Json>> rows = actions.messages(QStringLiteral("31"));
  waitUntil([&] { return rows.isFinished(); });
  EXPECT_TRUE(rows.result().isEmpty());

  // Failures reach the screen as the user's sentence.
  server_.handler = [](const RecordedRequest&) -> std::optional<CannedAnswer> {
    // This answer replaces the routes from SetUp for the list request that follows. Its "x" must
    // not reach the user, who reads the fixed sentence checked below.
    return CannedAnswer::json(500, Json{{"message", "x"}});
  };
  QFuture<QList<Json>> threads = actions.threads();
  waitUntil([&] { return threads.isFinished(); });
  try {
    // waitForFinished rethrows the exception kept in the future, while isFinished above only
    // reports the end. Reaching the next line therefore means that nothing was thrown.
    threads.waitForFinished();
    ADD_FAILURE() << "no failure";
  } catch (const desktop_workspace::WorkspaceActionException& e) {
    EXPECT_EQ(e.message(), QStringLiteral("تعذّر الاتصال الآمن بالخادم؛ تحقق من الإنترنت ثم أعد المحاولة"));
  }
}

TEST_F(AssistantPageTest, SnapshotsWideAndNarrow) {
  if (qEnvironmentVariable("CORVEL_SNAPSHOT_DIR").isEmpty()) GTEST_SKIP() << "only for looking at";
  Json messages = Json::array();
  messages.push_back(Json{{"role", "user"}, {"content", "ما مواعيد جلسات الأسبوع القادم؟"},
                          {"attachments", Json::array({Json{{"url", "u"}, {"name", "جدول الجلسات.pdf"}}})}});
  messages.push_back(Json{{"role", "assistant"}, {"content", "لديك ثلاث جلسات: الأحد في محكمة الأسرة، والثلاثاء والخميس في المحكمة الابتدائية."}});
  // Id 5 is the only row of the list, so opening thread 0 asks for these two messages.
  server_.onJson("GET", "/api/ai/conversations/5/messages", 200, Json{{"messages", messages}});
  QWidget window;
  window.setLayoutDirection(Qt::RightToLeft);
  desktop_workspace::applyTheme(&window, desktop_workspace::workspaceTheme());
  auto* column = new QVBoxLayout(&window);
  auto* page = new AssistantPage(AssistantMode::office, useCases_, [] { return desktop_workspace::readyFuture(QStringList()); });
  column->addWidget(new desktop_workspace::CatalogFrame(*desktop_workspace::screenById(u"assistant"), page));
  window.resize(1440, 900);
  window.show();
  // Index 0 names a thread only once the list has loaded, so the opening has to wait for it.
  waitUntil([&] { return page->design()->threadTitles().size() == 1; });
  page->design()->openThread(0);
  waitUntil([&] { return page->design()->shownMessages().size() == 2; });
  saveSnapshot(&window, QStringLiteral("assistant_1440"));
  // The same loaded page is narrowed rather than built again, so both pictures show the same
  // conversation.
  window.resize(700, 900);
  saveSnapshot(&window, QStringLiteral("assistant_700"));
}

}  // namespace corvel::testing::assistant_page_tests
