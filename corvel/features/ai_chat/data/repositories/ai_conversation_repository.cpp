/*
 * Sends the conversation requests and converts between JSON and the chat records. Paths, bodies
 * and answers are all handled inside each method's try block, so an id that gives no path, a
 * failed request and a malformed answer end alike as nothing or false. The exception is list,
 * which passes on a refusal of the account. Reading goes through listMember and the small row
 * readers, and writing through wireMessage, which fixes the role, file and time forms.
 */
#include "corvel/features/ai_chat/data/repositories/ai_conversation_repository.h"

#include "corvel/core/network/failure_messages.h"
#include "corvel/core/utils/api_helper.h"
#include "corvel/core/utils/clock.h"
#include "corvel/core/utils/path_segment.h"

namespace corvel {

namespace {

// Both raise for an id that names no server conversation; every caller turns that into its failure.
QString conversationPath(qint64 id) { return ApiPath(u"/ai/conversations").id(id).orRefuse(); }
QString messagesPath(qint64 id) { return ApiPath(u"/ai/conversations").id(id).then(u"messages").orRefuse(); }

// A member that must be a list: absent or null reads as empty, another kind fails the reading.
Json listMember(const Json& answer, std::string_view key) {
  // What is thrown here is caught in list and messages, where it makes the whole result nothing.
  if (!answer.is_object()) throw JsonFormatError("the answer is not an object");
  const Json* value = json::find(answer, key);
  if (!value || value->is_null()) return Json::array();
  if (!value->is_array()) throw JsonFormatError("the member is not a list");
  return *value;
}

QString conversationTitle(const Json& row) {
  const Json* title = json::find(row, "title");
  if (!title || title->is_null()) return kUntitledConversation;
  // Only a blank title is replaced; any other is kept untrimmed.
  const QString text = json::textForm(*title);
  return text.trimmed().isEmpty() ? kUntitledConversation : text;
}

// The moment a message was sent: a zone moves it to local time, no zone is local as written,
// and an unreadable moment is now.
QDateTime sentAt(const Json& row) {
  const Json* value = json::find(row, "sent_at");
  if (value) {
    // A message sent at 10:00 UTC is shown as 13:00 where local time is UTC+3.
    if (std::optional<QDateTime> parsed = iso::parse(json::textForm(*value))) return parsed->toLocalTime();
  }
  return appClock().now();
}

Json bodyWith(std::string_view key, Json value) {
  Json body = Json::object();
  body[std::string(key)] = std::move(value);
  return body;
}

}  // namespace

QString AiConversationRepository::wireRole(const Json& role) {
  // The comparison is exact: "User" and a null role both become "assistant".
  return !role.is_null() && json::textForm(role) == QStringLiteral("user") ? QStringLiteral("user")
                                                                          : QStringLiteral("assistant");
}

Json AiConversationRepository::wireTimestamp(const QDateTime& moment) {
  if (!moment.isValid()) return Json();
  // The pattern writes no zone, so the moment must be moved to UTC first: 13:05:09 at UTC+3 goes
  // out as 10:05:09. Fractions of a second are dropped.
  return json::toStd(moment.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
}

Json AiConversationRepository::wireMessage(const AiMessageRecord& message) {
  Json record = Json::object();
  record["role"] = json::toStd(wireRole(message.role));
  record["content"] = json::toStd(message.content);
  if (!message.type.is_null()) record["type"] = json::toStd(json::textForm(message.type));
  // An absent list leaves the key out, but an empty one is sent as an empty array. Files without
  // an address are left out, so a list holding only such files is also sent empty.
  if (message.attachments) {
    Json files = Json::array();
    for (const ChatAttachment& attachment : *message.attachments) {
      if (attachment.url && !attachment.url->isEmpty()) files.push_back(attachment.toWire());
    }
    record["attachments"] = std::move(files);
  }
  record["sent_at"] = wireTimestamp(message.timestamp);
  return record;
}

QCoro::Task<std::optional<QList<AiConversation>>> AiConversationRepository::list(AssistantMode mode) {
  std::optional<QList<AiConversation>> result;
  try {
    Json query = Json::object();
    query["mode"] = json::toStd(wireMode(mode));
    const Json answer = co_await ApiHelper::get(QStringLiteral("/ai/conversations"), ApiOptions().withQuery(query));
    // Rows gather in a local list that is handed over only after the last one is read, so a
    // failure midway never yields a partial listing.
    QList<AiConversation> conversations;
    for (const Json& row : listMember(answer, "conversations")) {
      // An element that is not an object is passed over, while an object with an unusable id fails
      // the whole listing.
      if (!row.is_object()) continue;
      const Json* id = json::find(row, "id");
      // Only a JSON integer names a conversation: a text or a real number fails the listing.
      if (!id || !id->is_number_integer()) throw JsonFormatError("a conversation id is not an integer");
      conversations << AiConversation{id->get<qint64>(), conversationTitle(row)};
    }
    result = std::move(conversations);
  } catch (...) {
    // Conversations the server refuses to the account are no empty answer: the page says so.
    if (refusedToAccount(std::current_exception())) throw;
    result.reset();
  }
  co_return result;
}

QCoro::Task<std::optional<qint64>> AiConversationRepository::create(AssistantMode mode) {
  std::optional<qint64> id;
  try {
    const Json body = bodyWith("mode", json::toStd(wireMode(mode)));
    const Json answer = co_await ApiHelper::post(QStringLiteral("/ai/conversations"), body);
    const Json* conversation = answer.is_object() ? json::find(answer, "conversation") : nullptr;
    if (conversation && conversation->is_object()) {
      const Json* value = json::find(*conversation, "id");
      // More lenient than list: an id that is not an integer, such as the text "42", is parsed
      // from its text form. A missing or null id gives nothing.
      if (value && value->is_number_integer()) id = value->get<qint64>();
      else if (value && !value->is_null()) id = json::parseDecimal(json::textForm(*value));
    }
  } catch (...) {
    id.reset();
  }
  co_return id;
}

QCoro::Task<std::optional<QList<AiMessageRecord>>> AiConversationRepository::messages(qint64 id) {
  std::optional<QList<AiMessageRecord>> result;
  try {
    const Json answer = co_await ApiHelper::get(messagesPath(id));
    QList<AiMessageRecord> records;
    for (const Json& row : listMember(answer, "messages")) {
      if (!row.is_object()) continue;
      AiMessageRecord record;
      const Json* role = json::find(row, "role");
      // Kept as sent, with a missing role as null; wireRole or the caller narrows it later.
      record.role = role ? *role : Json();
      const Json* content = json::find(row, "content");
      record.content = content && !content->is_null() ? json::textForm(*content) : QString();
      const Json* type = json::find(row, "type");
      record.type = type ? *type : Json();
      const Json* files = json::find(row, "attachments");
      // A missing list reads as an empty one, so records read here always have attachments set,
      // and wireMessage would write the key for them.
      record.attachments = ChatAttachment::listFromWire(files ? *files : Json());
      record.timestamp = sentAt(row);
      records << std::move(record);
    }
    result = std::move(records);
  } catch (...) {
    // A refusal of the account is not told apart here, unlike in list.
    result.reset();
  }
  co_return result;
}

QCoro::Task<bool> AiConversationRepository::saveMessages(qint64 id, QList<AiMessageRecord> messages) {
  try {
    Json records = Json::array();
    for (const AiMessageRecord& message : messages) records.push_back(wireMessage(message));
    // All the messages travel in one request, in the given order.
    const Json body = bodyWith("messages", std::move(records));
    co_await ApiHelper::put(messagesPath(id), body);
    // True means the request raised nothing; the answer's body is not looked at.
    co_return true;
  } catch (...) {
  }
  co_return false;
}

QCoro::Task<bool> AiConversationRepository::renameFromFirstMessage(qint64 id, QString text) {
  try {
    const Json body = bodyWith("first_message", json::toStd(text));
    co_await ApiHelper::put(conversationPath(id), body);
    co_return true;
  } catch (...) {
  }
  co_return false;
}

QCoro::Task<bool> AiConversationRepository::remove(qint64 id) {
  try {
    // An id that gives no path raises before any request is made, and ends as false too.
    co_await ApiHelper::del(conversationPath(id));
    co_return true;
  } catch (...) {
  }
  co_return false;
}

}  // namespace corvel
