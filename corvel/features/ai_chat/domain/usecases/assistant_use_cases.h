#pragma once
// The application's one entry into the AI assistant: lists, reads and deletes conversations and
// sends questions, keeping each conversation's history in memory and storing it whole on the
// server after every answered question. No operation throws.

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QStringList>
#include <memory>
#include <optional>

#include "corvel/core/network/api_result.h"
#include "corvel/features/ai_chat/data/repositories/assistant_records_repository.h"
#include "corvel/features/auth/presentation/auth_state.h"

namespace corvel {

struct AssistantReply {
  std::optional<qint64> conversationId;  // the conversation used; none when none could be made
  QString reply;
};

class AssistantUseCases : public std::enable_shared_from_this<AssistantUseCases> {
 public:
  explicit AssistantUseCases(std::shared_ptr<AssistantRecordsRepository> records);
  ~AssistantUseCases();

  QCoro::Task<ApiResult<QList<AiConversation>>> conversations(AssistantMode mode);
  QCoro::Task<ApiResult<QList<AssistantTurn>>> messages(qint64 id);
  QCoro::Task<ApiResult<void>> remove(qint64 id);
  // Sends to one conversation run one after another: each reads the server's history first, so
  // what it stores holds every earlier exchange, also those made on another computer.
  QCoro::Task<ApiResult<AssistantReply>> send(AssistantMode mode, std::optional<qint64> conversationId,
                                             QString text, QStringList filePaths);

  // Forgets every cached history: another account may reuse the same conversation ids.
  void clearCache();
  // Clears the cache whenever the session holder publishes a signed-out state.
  void clearOnSignOut(AuthStateHolder& session);

  // The cached history of a conversation (for checks); none when it has no entry.
  std::optional<QList<AssistantTurn>> cachedHistory(qint64 id) const;

 private:
  class Lane;
  QCoro::Task<void> enterLane(qint64 id);
  void leaveLane(qint64 id);
  QCoro::Task<AssistantReply> sendWork(AssistantMode mode, std::optional<qint64> givenId, QString text,
                                       QStringList filePaths);

  std::shared_ptr<AssistantRecordsRepository> records_;
  QHash<qint64, QList<AssistantTurn>> cache_;
  QHash<qint64, std::shared_ptr<Lane>> lanes_;
  quint64 cacheGeneration_ = 0;
};

}  // namespace corvel
