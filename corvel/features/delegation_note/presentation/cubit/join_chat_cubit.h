#pragma once
// Plays the server's join-chat script: the bot types each message for a while, numbered options
// stand under the last message, the join questions are asked one by one with their checks, the
// answers are reviewed and sent, and ordering a session raises the hand-over flag for the page.
//
// The page may close and delete the holder while a step waits (a typing delay, the server);
// every step looks at the holder again after each wait and stops without effect once it is
// closed or gone.

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <variant>

#include "corvel/core/cubits/safe_cubit.h"
#include "corvel/features/delegation_note/domain/join_chat_flow.h"
#include "corvel/features/delegation_note/domain/usecases/delegation_usecases.h"

namespace corvel {

struct JoinChatMessage {
  QString text;
  bool fromUser = false;
  bool success = false;                       // a join request the server recorded
  QList<std::pair<QString, QString>> rows;  // the summary of the answers; drawn instead of text
};

struct JoinChatLoading {};
struct JoinChatError {
  QString message;
};
struct JoinChatReady {
  QList<JoinChatMessage> messages;
  JoinChatOptions options;
  QString title;
  bool typing = false;
  std::optional<JoinChatQuestionModel> question;
  int questionSerial = 0;
  QString inputText;  // what the input holds when a question is asked
  bool handOver = false;
};
using JoinChatState = std::variant<JoinChatLoading, JoinChatError, JoinChatReady>;

using JoinTypingDelay = std::function<std::chrono::milliseconds(const QString&)>;

class JoinChatCubit : public SafeCubit<JoinChatState> {
 public:
  JoinChatCubit(std::shared_ptr<const GetJoinChatScript> getScript, std::shared_ptr<const SubmitJoinRequest> submit,
                QObject* parent = nullptr);

  // Fetches the script and begins the conversation.
  QCoro::Task<void> start();
  // Runs an option; nothing while an earlier pick or answer runs, or for an option that is not
  // one of the current ones.
  QCoro::Task<void> pick(JoinChatOptionRef option);
  // Answers the open question, or picks the option whose number was typed.
  QCoro::Task<void> send(QString text);
  // Back from the session form without a request: the conversation goes on from where the order
  // was given, with the options that followed the order node's menu.
  void resumeAfterOrder();

  void setTypingDelay(JoinTypingDelay delay) { typingDelay_ = std::move(delay); }
  // 4 ms per UTF-16 unit plus 250 ms, at most 900 ms.
  static std::chrono::milliseconds defaultTypingDelay(const QString& text);

 private:
  // Each step gives false when the holder was closed or deleted during one of its waits; the
  // caller then touches nothing of it.
  QCoro::Task<bool> botSay(QString text);
  QCoro::Task<bool> showMenu(QString key, bool withHint);
  QCoro::Task<bool> run(JoinChatStep step);
  QCoro::Task<bool> runNode(JoinChatNodeModel node, QString menuKey);
  QCoro::Task<bool> startSubscribe();
  QCoro::Task<bool> ask(int index);
  QCoro::Task<bool> answer(JoinChatQuestionModel question, QString text);
  QCoro::Task<bool> review();
  QCoro::Task<bool> submitAnswers();

  void publishReady();
  void addMessage(JoinChatMessage message);
  std::optional<JoinChatQuestionModel> question() const;

  std::shared_ptr<const GetJoinChatScript> getScript_;
  std::shared_ptr<const SubmitJoinRequest> submit_;

  JoinChatScriptModel script_;
  QList<JoinChatMessage> messages_;
  JoinChatOptions options_;
  QString title_;
  bool typing_ = false;
  bool busy_ = false;
  bool hasOpenRequest_ = false;
  bool handOver_ = false;
  JoinAnswers answers_;
  std::optional<int> questionIndex_;
  int questionSerial_ = 0;
  // The menu whose order node handed over: its follow-up options come back on resume.
  QString orderMenu_;
  JoinTypingDelay typingDelay_ = &JoinChatCubit::defaultTypingDelay;
};

}  // namespace corvel
