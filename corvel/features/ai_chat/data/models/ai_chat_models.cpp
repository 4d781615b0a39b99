/*
 * Converts the assistant's mode and message attachments between their JSON and application forms.
 * Reading is lenient: an unusable attachment is dropped from its list without failing the rest.
 */
#include "corvel/features/ai_chat/data/models/ai_chat_models.h"

namespace corvel {

QString wireMode(AssistantMode mode) {
  return mode == AssistantMode::legal ? QStringLiteral("legal") : QStringLiteral("office");
}

AssistantMode modeFromWire(const Json& value) {
  return value.is_string() && value.get<std::string>() == "legal" ? AssistantMode::legal : AssistantMode::office;
}

std::optional<ChatAttachment> ChatAttachment::fromWire(const Json& value) {
  if (!value.is_object()) return std::nullopt;
  const Json* url = json::find(value, "url");
  if (!url || url->is_null()) return std::nullopt;
  // The address need not be a JSON string; its text form is what must not be empty.
  const QString address = json::textForm(*url);
  if (address.isEmpty()) return std::nullopt;
  ChatAttachment attachment;
  attachment.url = address;
  const Json* name = json::find(value, "name");
  attachment.name = name && !name->is_null() ? json::textForm(*name) : QString();
  // True or a number equal to 1 marks an image, so 1 and 1.0 count, while 0, 2 and the text "1" do
  // not.
  const Json* image = json::find(value, "is_image");
  attachment.isImage = image && ((image->is_boolean() && image->get<bool>()) ||
                                 (image->is_number() && image->get<double>() == 1.0));
  return attachment;
}

QList<ChatAttachment> ChatAttachment::listFromWire(const Json& value) {
  QList<ChatAttachment> attachments;
  if (!value.is_array()) return attachments;
  for (const Json& item : value) {
    if (auto attachment = fromWire(item)) attachments << *attachment;
  }
  return attachments;
}

Json ChatAttachment::toWire() const {
  Json wire = Json::object();
  // A missing address is written as empty text, which fromWire would turn down.
  wire["url"] = json::toStd(url.value_or(QString()));
  wire["name"] = json::toStd(name);
  wire["is_image"] = isImage;
  return wire;
}

}  // namespace corvel
