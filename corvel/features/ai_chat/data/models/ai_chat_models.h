#pragma once
// The assistant's records as they travel between the server and the application: the
// conversations of a mode, the files stored with a message, the history turns and the answer of
// a question. Nothing of them is kept in the local databases.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "corvel/core/navigation/page_arguments.h"
#include "corvel/core/utils/json_kit.h"

namespace corvel {

// "legal" or "office".
QString wireMode(AssistantMode mode);
// "legal" reads as the legal mode, every other value as the office mode.
AssistantMode modeFromWire(const Json& value);

inline const QString kUntitledConversation = QStringLiteral("محادثة جديدة");

struct AiConversation {
  qint64 id = 0;
  QString title;
  bool operator==(const AiConversation&) const = default;
};

struct ChatAttachment {
  std::optional<QString> url;  // absent when the server did not report the stored copy
  QString name;
  bool isImage = false;

  // A map with a non-empty "url"; anything else gives nothing.
  static std::optional<ChatAttachment> fromWire(const Json& value);
  // The readable elements of a list, in order; a value that is not a list gives none.
  static QList<ChatAttachment> listFromWire(const Json& value);
  Json toWire() const;
  Json toJson() const { return toWire(); }
  bool operator==(const ChatAttachment&) const = default;
};

// One message of a conversation's history as the use cases hold it.
struct AssistantTurn {
  QDateTime at;
  QList<ChatAttachment> attachments;  // empty for the assistant's turns
  QString content;
  QString role;  // "user" or "assistant"
};

// A message as the conversation endpoints carry it, before it becomes a history turn.
struct AiMessageRecord {
  Json role;                                        // as the server sent it
  QString content;
  Json type;                                        // null leaves the key out
  std::optional<QList<ChatAttachment>> attachments;  // absent leaves the key out
  QDateTime timestamp;                              // invalid: sent as null
};

// The assistant's answer to a question.
struct AssistantAnswer {
  QString reply;
  QList<ChatAttachment> stored;  // the server's copies of the uploaded files, in its order
  QStringList sentPaths;         // the files that went with the question, in the given order
};

}  // namespace corvel
