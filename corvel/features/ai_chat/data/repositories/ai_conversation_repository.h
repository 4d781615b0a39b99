#pragma once
// The thin client of the assistant's conversation endpoints. It never raises: every failure,
// whatever its kind, is its "nothing" or false result, and its callers decide what that means.

#include <QCoro/QCoroTask>
#include <QList>
#include <optional>

#include "corvel/features/ai_chat/data/models/ai_chat_models.h"

namespace corvel {

class AiConversationRepository {
 public:
  virtual ~AiConversationRepository() = default;

  QCoro::Task<std::optional<QList<AiConversation>>> list(AssistantMode mode);
  QCoro::Task<std::optional<qint64>> create(AssistantMode mode);
  QCoro::Task<std::optional<QList<AiMessageRecord>>> messages(qint64 id);
  QCoro::Task<bool> saveMessages(qint64 id, QList<AiMessageRecord> messages);
  QCoro::Task<bool> renameFromFirstMessage(qint64 id, QString text);
  QCoro::Task<bool> remove(qint64 id);

  // "user" when the role's text form is "user", else "assistant".
  static QString wireRole(const Json& role);
  // The moment in UTC as "yyyy-MM-ddTHH:mm:ss"; an invalid moment is null.
  static Json wireTimestamp(const QDateTime& moment);
  // The message record sent for one message.
  static Json wireMessage(const AiMessageRecord& message);
};

}  // namespace corvel
