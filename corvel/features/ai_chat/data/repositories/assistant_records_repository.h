#pragma once
// The assistant's records over the conversation client: listing, reading and deleting raise
// ApiException (without a status, so they read as network failures) where the client gives
// nothing; questions go to "/ai/chat"; history turns go to the server and come back from it.

#include <QCoro/QCoroTask>
#include <QList>
#include <QStringList>
#include <memory>
#include <optional>

#include "corvel/features/ai_chat/data/models/ai_chat_models.h"
#include "corvel/features/ai_chat/data/repositories/ai_conversation_repository.h"

namespace corvel {

class AssistantRecordsRepository {
 public:
  static constexpr int kChatReceiveTimeoutMs = 180 * 1000;

  explicit AssistantRecordsRepository(std::shared_ptr<AiConversationRepository> conversations,
                                      int chatReceiveTimeoutMs = kChatReceiveTimeoutMs);
  virtual ~AssistantRecordsRepository() = default;

  QCoro::Task<QList<AiConversation>> conversations(AssistantMode mode);
  QCoro::Task<std::optional<qint64>> create(AssistantMode mode);
  QCoro::Task<QList<AssistantTurn>> messages(qint64 id);
  QCoro::Task<void> remove(qint64 id);
  // Stores the whole history and renames the conversation after its first user message; never
  // raises.
  QCoro::Task<void> saveHistory(qint64 id, QList<AssistantTurn> turns);
  // Files that do not exist when the question is sent are left out; the answer lists the ones
  // that went. Raises what the server client raises.
  QCoro::Task<AssistantAnswer> ask(AssistantMode mode, std::optional<qint64> conversationId, QString message,
                                   QStringList filePaths);

 private:
  std::shared_ptr<AiConversationRepository> conversations_;
  int chatReceiveTimeoutMs_;
};

}  // namespace corvel
