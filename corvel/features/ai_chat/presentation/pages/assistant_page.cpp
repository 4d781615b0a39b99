/*
 * Turns the assistant's use cases into the callbacks a ConversationDesign screen works with. Apart
 * from file picking, each callback starts a coroutine that calls the use cases, reshapes any
 * result into Json and is handed on as a QFuture. Thread ids are text on the screen's side and
 * 64-bit integers on the other, so they are converted both ways here. The coroutines take their
 * arguments by value, because they can go on after the call that started them has returned.
 */
#include "corvel/features/ai_chat/presentation/pages/assistant_page.h"

#include <QVBoxLayout>

#include "corvel/core/async/async_kit.h"
#include "corvel/core/di/service_registry.h"
#include "corvel/core/navigation/workspace_bridge.h"
#include "corvel/core/services/desktop_file_picker.h"
#include "corvel/features/ai_chat/domain/usecases/assistant_use_cases.h"
#include "desktop_workspace/src/design/icons.h"

namespace corvel {

namespace {

constexpr desktop_workspace::MaterialIcon kOpenBook{0xea19};  // menu_book

// A thread id as the use cases take it: a decimal integer, or none.
std::optional<qint64> conversationIdOf(const QString& threadId) { return json::parseDecimal(threadId); }

QCoro::Task<QList<Json>> threadRows(std::shared_ptr<AssistantUseCases> useCases, AssistantMode mode) {
  const QList<AiConversation> conversations = co_await unwrapRead(useCases->conversations(mode));
  QList<Json> rows;
  for (const AiConversation& conversation : conversations) {
    Json row = Json::object();
    // Written as decimal text, the form conversationIdOf reads back when a thread is named: 42
    // becomes "42" and returns as 42.
    row["id"] = std::to_string(conversation.id);
    row["title"] = json::toStd(conversation.title);
    rows << row;
  }
  co_return rows;
}

// The conversation a thread id names; a thread id that is not a number names none.
qint64 requiredId(const QString& threadId) {
  const std::optional<qint64> id = conversationIdOf(threadId);
  if (!id) throw WorkspaceActionException(QStringLiteral("حدث خطأ غير متوقع؛ أعد المحاولة"));
  return *id;
}

QCoro::Task<QList<Json>> messageRows(std::shared_ptr<AssistantUseCases> useCases, QString threadId) {
  // The id is checked before anything is asked of the use cases, so text like "abc" raises without
  // a request.
  const qint64 id = requiredId(threadId);
  const QList<AssistantTurn> turns = co_await unwrapResult(useCases->messages(id));
  QList<Json> rows;
  for (const AssistantTurn& turn : turns) {
    Json files = Json::array();
    for (const ChatAttachment& attachment : turn.attachments) files.push_back(json::toStd(attachment.name));
    Json row = Json::object();
    row["text"] = json::toStd(turn.content);
    // Only the role "user" gives true; "assistant" and every other role give false.
    row["mine"] = turn.role == QStringLiteral("user");
    row["files"] = std::move(files);
    rows << row;
  }
  co_return rows;
}

QCoro::Task<Json> sendRow(std::shared_ptr<AssistantUseCases> useCases, AssistantMode mode,
                          std::optional<QString> threadId, QString text, QStringList paths) {
  // Unlike requiredId, this raises nothing: no thread id, or one that isn't a number, is sent as
  // none, and the use cases then try to create a conversation.
  const std::optional<qint64> id = threadId ? conversationIdOf(*threadId) : std::nullopt;
  const AssistantReply reply = co_await unwrapResult(useCases->send(mode, id, text, paths));
  Json answer = Json::object();
  // The key is missing when no conversation could be made; otherwise it names the one used,
  // including one just created for this question.
  if (reply.conversationId) answer["thread_id"] = std::to_string(*reply.conversationId);
  answer["reply"] = json::toStd(reply.reply);
  co_return answer;
}

QCoro::Task<void> deleteThread(std::shared_ptr<AssistantUseCases> useCases, QString threadId) {
  const qint64 id = requiredId(threadId);
  // unwrapResult has no form for a result without a value.
  const ApiResult<void> result = co_await useCases->remove(id);
  if (result.isFailure()) throw WorkspaceActionException(workspaceMessageFor(result.failure()));
}

QCoro::Task<QStringList> pickChatFiles(QPointer<QWidget> parent) {
  // AssistantUseCases::sendWork marks a sent file as an image unless its name ends in .pdf, so a
  // further document type added here would be marked as an image there.
  const QStringList extensions{QStringLiteral("pdf"), QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png")};
  const QList<PickedFile> picked = co_await desktop_file_picker::pickDesktopFiles(extensions, true, parent);
  QStringList paths;
  for (const PickedFile& file : picked) paths << file.path;
  co_return paths;
}

}  // namespace

// The callbacks share ownership of the use cases, which therefore live at least as long as the
// bundle or any copy of it. The mode is bound into listing and sending; reading and deleting go by
// id alone.
desktop_workspace::ConversationActions assistantActions(std::shared_ptr<AssistantUseCases> useCases,
                                                        AssistantMode mode, AssistantFilePicker pickFiles) {
  desktop_workspace::ConversationActions actions;
  actions.threads = [useCases, mode] { return async::toFuture(threadRows(useCases, mode)); };
  actions.messages = [useCases](const QString& threadId) { return async::toFuture(messageRows(useCases, threadId)); };
  actions.send = [useCases, mode](const std::optional<QString>& threadId, const QString& text, const QStringList& paths) {
    return async::toFuture(sendRow(useCases, mode, threadId, text, paths));
  };
  actions.deleteThread = [useCases](const QString& threadId) { return async::toFuture(deleteThread(useCases, threadId)); };
  actions.pickFiles = std::move(pickFiles);
  return actions;
}

AssistantPage::AssistantPage(AssistantMode mode, std::shared_ptr<AssistantUseCases> useCases,
                             AssistantFilePicker pickFiles, QWidget* parent)
    : QWidget(parent), mode_(mode) {
  setObjectName(QStringLiteral("assistant-page"));
  if (!useCases) useCases = di::Registry::instance().get<AssistantUseCases>();
  if (!pickFiles) {
    // The picker may be called when the page is already gone; the QPointer is then null instead of
    // dangling.
    pickFiles = [page = QPointer<QWidget>(this)] { return async::toFuture(pickChatFiles(page)); };
  }
  // Every mode but legal gets the general title, icon and introduction.
  const bool legal = mode == AssistantMode::legal;
  const QString title = legal ? QStringLiteral("المساعد القانوني") : QStringLiteral("المساعد الذكي");
  const desktop_workspace::MaterialIcon icon = legal ? kOpenBook : desktop_workspace::icons::autoAwesome;
  const QString introduction =
      legal ? QStringLiteral("استشارات قانونية نظرية من قاعدة معرفة تضم 15,000 سؤال وجواب في القانون المصري.")
            : QStringLiteral("مساعدك الرقمي للاستعلام عن جلساتك وقضاياك وموكليك وإحصائيات مكتبك — كل ذلك بلغة طبيعية.");
  design_ = new desktop_workspace::ConversationDesign(title, icon, assistantActions(std::move(useCases), mode, std::move(pickFiles)),
                                                      introduction);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  // Adding it to the layout makes the page its parent, which then deletes it.
  column->addWidget(design_);
}

}  // namespace corvel
