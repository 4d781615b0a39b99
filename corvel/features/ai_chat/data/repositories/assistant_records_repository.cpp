/*
 * Gives the assistant's callers history turns and answers, on top of the conversation repository.
 * Where that repository reports nothing or false for a listing, a reading or a removal, an
 * ApiException with a readable sentence is raised instead; create hands the empty id on, and
 * saveHistory does not look at the results. Questions do not pass through that repository: ask
 * posts them itself, as JSON or as a multipart form when files are chosen, and its failures reach
 * the caller.
 */
#include "corvel/features/ai_chat/data/repositories/assistant_records_repository.h"

#include <QFile>
#include <QMimeDatabase>
#include <stdexcept>

#include "corvel/core/network/api_exception.h"
#include "corvel/core/utils/api_helper.h"
#include "corvel/core/widgets/entry_fields.h"
#include "corvel/core/utils/clock.h"

namespace corvel {

namespace {

QByteArray partTypeOf(const QString& fileName) {
  static const QMimeDatabase types;
  // Only the extension of the name counts; the file's content is not examined. "note.pdf" gives
  // application/pdf, and an unknown extension falls back to the general binary type.
  const QMimeType type = types.mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
  return type.isValid() && !type.isDefault() ? type.name().toUtf8() : QByteArrayLiteral("application/octet-stream");
}

QString replyOf(const Json& answer) {
  if (!answer.is_object()) return {};
  const Json* data = json::find(answer, "data");
  // Once "data" is an object, only its own message counts: {"data": {}, "message": "x"} gives an
  // empty reply. The outer message is read only when "data" is missing or of another kind.
  const Json* message = data && data->is_object() ? json::find(*data, "message") : json::find(answer, "message");
  return message && !message->is_null() ? json::textForm(*message) : QString();
}

}  // namespace

AssistantRecordsRepository::AssistantRecordsRepository(std::shared_ptr<AiConversationRepository> conversations,
                                                       int chatReceiveTimeoutMs)
    : conversations_(std::move(conversations)), chatReceiveTimeoutMs_(chatReceiveTimeoutMs) {}

QCoro::Task<QList<AiConversation>> AssistantRecordsRepository::conversations(AssistantMode mode) {
  std::optional<QList<AiConversation>> listed = co_await conversations_->list(mode);
  if (!listed) throw ApiException(QStringLiteral("تعذّر تحميل المحادثات"));
  co_return std::move(*listed);
}

QCoro::Task<std::optional<qint64>> AssistantRecordsRepository::create(AssistantMode mode) {
  return conversations_->create(mode);
}

QCoro::Task<QList<AssistantTurn>> AssistantRecordsRepository::messages(qint64 id) {
  std::optional<QList<AiMessageRecord>> records = co_await conversations_->messages(id);
  if (!records) throw ApiException(QStringLiteral("تعذّر تحميل المحادثة"));
  QList<AssistantTurn> turns;
  for (const AiMessageRecord& record : *records) {
    AssistantTurn turn;
    // Exactly two roles leave here, since any text other than "user" counts as the assistant's.
    turn.role = !record.role.is_null() && json::textForm(record.role) == QStringLiteral("user")
                    ? QStringLiteral("user")
                    : QStringLiteral("assistant");
    turn.content = record.content;
    turn.attachments = record.attachments.value_or(QList<ChatAttachment>());
    turn.at = record.timestamp.isValid() ? record.timestamp : appClock().now();
    turns << std::move(turn);
  }
  co_return turns;
}

QCoro::Task<void> AssistantRecordsRepository::remove(qint64 id) {
  const bool removed = co_await conversations_->remove(id);
  if (!removed) throw ApiException(QStringLiteral("تعذّر حذف المحادثة"));
}

QCoro::Task<void> AssistantRecordsRepository::saveHistory(qint64 id, QList<AssistantTurn> turns) {
  QList<AiMessageRecord> records;
  std::optional<QString> firstQuestion;
  for (const AssistantTurn& turn : turns) {
    AiMessageRecord record;
    record.role = json::toStd(turn.role);
    record.content = turn.content;
    record.type = "text";
    record.attachments = turn.attachments;
    record.timestamp = turn.at;
    records << std::move(record);
    // The first user turn with visible text is taken. If the first question held only files and
    // the second says "B", the conversation is renamed from "B".
    if (!firstQuestion && turn.role == QStringLiteral("user") && !turn.content.trimmed().isEmpty())
      firstQuestion = turn.content;
  }
  // Both calls report failure as false, and neither result is read, so the rename is sent whatever
  // became of the save. Without a question that has text, no rename is sent.
  co_await conversations_->saveMessages(id, std::move(records));
  if (firstQuestion) co_await conversations_->renameFromFirstMessage(id, *firstQuestion);
}

QCoro::Task<AssistantAnswer> AssistantRecordsRepository::ask(AssistantMode mode, std::optional<qint64> conversationId,
                                                             QString message, QStringList filePaths) {
  AssistantAnswer answer;
  ApiBody body;
  if (filePaths.isEmpty()) {
    Json json = Json::object();
    json["message"] = json::toStd(message);
    json["mode"] = json::toStd(wireMode(mode));
    if (conversationId) json["conversation_id"] = *conversationId;
    body = std::move(json);
  } else {
    MultipartForm form;
    form.setField(QStringLiteral("mode"), wireMode(mode));
    // Unlike the JSON body, which always has the key, the form leaves an empty message out, as
    // when only files are sent.
    if (!message.isEmpty()) form.setField(QStringLiteral("message"), message);
    if (conversationId) form.setField(QStringLiteral("conversation_id"), QString::number(*conversationId));
    for (const QString& path : filePaths) {
      QFile file(path);
      // A file that has since disappeared is skipped, but one that exists and cannot be opened
      // stops the question before anything is sent.
      if (!file.exists()) continue;
      if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("a chosen file cannot be read");
      const QString name = fileNameOf(path);
      // Every file goes under the same field name, so parts are added, never replaced.
      form.parts.append(MultipartForm::Part{QStringLiteral("documents[]"), file.readAll(), name, partTypeOf(name)});
      // Recorded only once the file is in the form. Of three paths whose second no longer exists,
      // the first and third are listed.
      answer.sentPaths << path;
    }
    body = std::move(form);
  }
  // The receive timeout given at construction applies to this request alone.
  const Json reply = co_await ApiHelper::post(QStringLiteral("/ai/chat"), std::move(body),
                                              ApiOptions().withReceiveTimeoutMs(chatReceiveTimeoutMs_));
  answer.reply = replyOf(reply);
  // An answer without a "data" object leaves the stored list empty, even when files were sent.
  const Json* data = reply.is_object() ? json::find(reply, "data") : nullptr;
  if (data && data->is_object()) {
    const Json* stored = json::find(*data, "attachments");
    answer.stored = ChatAttachment::listFromWire(stored ? *stored : Json());
  }
  co_return answer;
}

}  // namespace corvel
