#pragma once
// The join chat as the server scripts it: texts, numbered menus, the join questions and the
// values offered for them in advance; and the outcome of a submitted join request. Every map
// keeps the server's order.

#include <QList>
#include <QString>
#include <optional>
#include <utility>

#include "corvel/core/utils/json_kit.h"

namespace corvel {

// A small map of text to text that keeps its keys in the order they were first set: a key set
// again keeps its place. The answers are sent in this order.
class OrderedTexts {
 public:
  using Entry = std::pair<QString, QString>;

  // The value under the key, or none.
  std::optional<QString> find(const QString& key) const;
  // The value under the key, or "".
  QString value(const QString& key) const { return find(key).value_or(QString()); }
  void set(const QString& key, const QString& value);

  const QList<Entry>& entries() const { return entries_; }
  bool isEmpty() const { return entries_.isEmpty(); }
  qsizetype size() const { return entries_.size(); }
  // A JSON object of texts, in order.
  Json toJson() const;

  friend bool operator==(const OrderedTexts&, const OrderedTexts&) = default;

 private:
  QList<Entry> entries_;
};

using JoinAnswers = OrderedTexts;

struct JoinChatNodeModel {
  qint64 number = 0;
  QString title;
  QString body;
  QString action;

  static JoinChatNodeModel fromJson(const Json& json);
  friend bool operator==(const JoinChatNodeModel&, const JoinChatNodeModel&) = default;
};

struct JoinChatQuestionModel {
  QString field;
  QString prompt;
  QString hint;
  QString type = QStringLiteral("text");
  bool required = true;

  static JoinChatQuestionModel fromJson(const Json& json);
  friend bool operator==(const JoinChatQuestionModel&, const JoinChatQuestionModel&) = default;
};

struct JoinChatMenu {
  QString key;
  QList<JoinChatNodeModel> nodes;
  friend bool operator==(const JoinChatMenu&, const JoinChatMenu&) = default;
};

struct JoinChatScriptModel {
  OrderedTexts texts;
  QList<JoinChatMenu> menus;
  QList<JoinChatQuestionModel> questions;
  OrderedTexts prefill;
  bool hasOpenRequest = false;

  // The script text under the key, or "".
  QString text(const QString& key) const { return texts.value(key); }
  // The nodes of a menu; none when the script has no such menu.
  const QList<JoinChatNodeModel>* menu(const QString& key) const;

  // Raises JsonFormatError when a menu is neither a list nor null, or "questions" is not a list.
  static JoinChatScriptModel fromJson(const Json& json);
};

struct JoinSubmitResult {
  bool ok = false;
  QString message;
};

}  // namespace corvel
