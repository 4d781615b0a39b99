#pragma once
// The mechanics of the join chat that need no state: which options a menu offers, what follows
// an information node, whether the welcome needs the menu hint, how a question is asked and
// whether an answer is accepted.

#include <QList>
#include <QString>
#include <memory>
#include <optional>
#include <variant>

#include "corvel/features/delegation_note/data/models/join_chat_models.h"

namespace corvel {

// What choosing an option does.
struct OpenJoinMenu {
  QString menuKey;
  bool withHint = true;
};
struct RunJoinNode {
  JoinChatNodeModel node;
  QString menuKey;  // the menu the option belongs to
};
struct SubmitJoinAnswers {};
struct EditJoinAnswers {};
using JoinChatStep = std::variant<OpenJoinMenu, RunJoinNode, SubmitJoinAnswers, EditJoinAnswers>;

struct JoinChatOption {
  qint64 number = 0;
  QString label;
  bool secondary = false;  // navigation: drawn muted
  JoinChatStep step;
};

// Options are compared by identity: an option of an older message is not one of the current
// options even when it reads the same.
using JoinChatOptionRef = std::shared_ptr<const JoinChatOption>;
using JoinChatOptions = QList<JoinChatOptionRef>;

inline const QString kJoinMainMenu = QStringLiteral("main");

JoinChatOptions joinMenuOptions(const JoinChatScriptModel& script, const QString& menuKey);
JoinChatOptions joinFollowUpOptions(const JoinChatScriptModel& script, const QString& menuKey);
bool joinWelcomeNeedsHint(const JoinChatScriptModel& script);
QString joinQuestionText(const JoinChatQuestionModel& question);
// An Arabic message, or none when the answer is accepted.
std::optional<QString> validateJoinAnswer(const JoinChatQuestionModel& question, const QString& answer);

}  // namespace corvel
