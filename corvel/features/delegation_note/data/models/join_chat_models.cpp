/*
 * Reads the scripted join chat into ordered lists and provides the ordered text map that also
 * carries the answers. The script reader fills texts and prefill through one helper, then builds
 * menus and questions with their element readers. Array elements that are not objects are skipped,
 * but a menu or question list of the wrong kind raises JsonFormatError.
 */
#include "corvel/features/delegation_note/data/models/join_chat_models.h"

#include <string>

#include "corvel/features/delegation_note/data/delegation_frame.h"

namespace corvel {

namespace read = delegation::read;

namespace {

// "texts" and "prefill": anything but an object reads empty; a null value reads "".
OrderedTexts joinTextMap(const Json& json, std::string_view key) {
  OrderedTexts out;
  const Json* map = json::find(json, key);
  if (!map || !map->is_object()) return out;
  for (const auto& [name, value] : map->items())
    out.set(json::toQString(name), value.is_null() ? QString() : json::textForm(value));
  return out;
}

}  // namespace

std::optional<QString> OrderedTexts::find(const QString& key) const {
  for (const Entry& entry : entries_) {
    if (entry.first == key) return entry.second;
  }
  return std::nullopt;
}

void OrderedTexts::set(const QString& key, const QString& value) {
  // Overwriting in place keeps the keys unique and their order stable: setting a=1, b=2, a=3
  // leaves a=3, b=2.
  for (Entry& entry : entries_) {
    if (entry.first == key) {
      entry.second = value;
      return;
    }
  }
  entries_.append({key, value});
}

Json OrderedTexts::toJson() const {
  // Starting from an object makes an empty map serialise as {} and not as null.
  Json out = Json::object();
  for (const Entry& entry : entries_) out[json::toStd(entry.first)] = json::toStd(entry.second);
  return out;
}

JoinChatNodeModel JoinChatNodeModel::fromJson(const Json& json) {
  JoinChatNodeModel node;
  node.number = read::wholeNumber(json, "number");
  node.title = read::text(json, "title");
  node.body = read::text(json, "body");
  node.action = read::text(json, "action");
  return node;
}

JoinChatQuestionModel JoinChatQuestionModel::fromJson(const Json& json) {
  JoinChatQuestionModel question;
  question.field = read::text(json, "field");
  question.prompt = read::text(json, "prompt");
  question.hint = read::text(json, "hint");
  question.type = read::text(json, "type", QStringLiteral("text"));
  const Json* required = json::find(json, "required");
  // Only an explicit JSON false makes a question optional; a missing key, null, 0 or the text
  // "false" leaves it required.
  question.required = !(required && required->is_boolean() && !required->get<bool>());
  return question;
}

const QList<JoinChatNodeModel>* JoinChatScriptModel::menu(const QString& key) const {
  for (const JoinChatMenu& menu : menus) {
    // The pointer refers into this script, so it is valid only while the script lives and its
    // menus are unchanged. A menu without nodes gives a pointer to an empty list, not nullptr.
    if (menu.key == key) return &menu.nodes;
  }
  return nullptr;
}

JoinChatScriptModel JoinChatScriptModel::fromJson(const Json& json) {
  JoinChatScriptModel script;
  script.texts = joinTextMap(json, "texts");
  script.prefill = joinTextMap(json, "prefill");
  script.hasOpenRequest = read::flag(json, "has_open_request");

  // A "menus" value that is not an object leaves the script without menus and raises nothing,
  // unlike "questions" below.
  if (const Json* menus = json::find(json, "menus"); menus && menus->is_object()) {
    for (const auto& [key, value] : menus->items()) {
      if (!value.is_null() && !value.is_array())
        throw JsonFormatError("menu '" + key + "' is not a list");
      JoinChatMenu menu{json::toQString(key), {}};
      // A null menu skips this step but is still appended, so menu() finds its key with no nodes.
      if (value.is_array()) {
        for (const Json& element : value) {
          if (element.is_object()) menu.nodes.append(JoinChatNodeModel::fromJson(element));
        }
      }
      script.menus.append(std::move(menu));
    }
  }

  if (const Json* questions = read::listAt(json, "questions")) {
    for (const Json& element : *questions) {
      if (element.is_object()) script.questions.append(JoinChatQuestionModel::fromJson(element));
    }
  }
  return script;
}

}  // namespace corvel
