/*
 * Works out the join chat's menus, follow-up choices, question texts and answer checks from the
 * script it is given. Each option carries its step as data, so these functions change nothing
 * themselves: the caller shows the options and carries out the chosen step.
 */
#include "corvel/features/delegation_note/domain/join_chat_flow.h"

#include <QRegularExpression>

namespace corvel {

namespace {

// ASCII digits only: an answer in Arabic-Indic digits is refused, and the message says what to
// type. Built once, on first use.
const QRegularExpression& egyptianMobile() {
  // 01 and nine more digits make eleven: "01012345678" matches, "010 1234 5678" does not. The
  // caller trims first, which matters because $ would also accept a trailing newline.
  static const QRegularExpression pattern(QStringLiteral("^01[0-9]{9}$"));
  return pattern;
}

// The first node with the action wins, and it is returned as a copy; an unknown menu gives the
// same empty result as a missing action.
std::optional<JoinChatNodeModel> findAction(const JoinChatScriptModel& script, const QString& menuKey,
                                            const QString& action) {
  const QList<JoinChatNodeModel>* nodes = script.menu(menuKey);
  if (!nodes) return std::nullopt;
  for (const JoinChatNodeModel& node : *nodes) {
    if (node.action == action) return node;
  }
  return std::nullopt;
}

JoinChatOptionRef makeOption(qint64 number, const QString& label, bool secondary, JoinChatStep step) {
  return std::make_shared<const JoinChatOption>(JoinChatOption{number, label, secondary, std::move(step)});
}

}  // namespace

JoinChatOptions joinMenuOptions(const JoinChatScriptModel& script, const QString& menuKey) {
  JoinChatOptions options;
  // A menu the script lacks adds no nodes, so a submenu then offers only the way back and the main
  // menu offers nothing.
  if (const QList<JoinChatNodeModel>* nodes = script.menu(menuKey)) {
    for (const JoinChatNodeModel& node : *nodes)
      options.append(makeOption(node.number, node.title, false, RunJoinNode{node, menuKey}));
  }
  if (menuKey != kJoinMainMenu) {
    QString back = script.text(QStringLiteral("chat.join.back"));
    if (back.isEmpty()) back = QStringLiteral("رجوع");
    // The way back is numbered 0 and comes last, apart from the numbers the script gives its
    // nodes.
    options.append(makeOption(0, back, true, OpenJoinMenu{kJoinMainMenu, true}));
  }
  return options;
}

JoinChatOptions joinFollowUpOptions(const JoinChatScriptModel& script, const QString& menuKey) {
  const QString subscribe = QStringLiteral("subscribe");
  // The main menu's subscribe node is preferred; the current menu is searched only when that one
  // is missing.
  std::optional<JoinChatNodeModel> join = findAction(script, kJoinMainMenu, subscribe);
  if (!join) join = findAction(script, menuKey, subscribe);
  const std::optional<JoinChatNodeModel> order = findAction(script, menuKey, QStringLiteral("order"));

  struct Candidate {
    QString label;
    JoinChatStep step;
  };
  QList<Candidate> candidates;
  // In the "session" menu ordering takes the place of joining; without an order node it falls back
  // to joining like other menus.
  if (menuKey == QLatin1String("session") && order) {
    candidates.append({order->title, RunJoinNode{*order, menuKey}});
  } else if (join) {
    candidates.append({join->title, RunJoinNode{*join, kJoinMainMenu}});
  }
  candidates.append({QStringLiteral("اسأل عن حاجة تانية"), OpenJoinMenu{menuKey, true}});
  candidates.append({QStringLiteral("القايمة الرئيسية"), OpenJoinMenu{kJoinMainMenu, true}});

  JoinChatOptions options;
  // Numbers follow the final positions, so they have no gaps: with a first action the list runs 1
  // to 3, without one 1 to 2. The main menu is last either way and is the only muted option.
  for (qsizetype i = 0; i < candidates.size(); ++i)
    options.append(makeOption(i + 1, candidates[i].label, i == candidates.size() - 1, candidates[i].step));
  return options;
}

bool joinWelcomeNeedsHint(const JoinChatScriptModel& script) {
  const QString hint = script.text(QStringLiteral("chat.join.menu_hint")).trimmed();
  // This test is needed because every text ends with an empty string.
  if (hint.isEmpty()) return false;
  return !script.text(QStringLiteral("chat.join.welcome")).trimmed().endsWith(hint);
}

QString joinQuestionText(const JoinChatQuestionModel& question) {
  if (question.hint.isEmpty()) return question.prompt;
  return question.prompt + QStringLiteral("\n(") + question.hint + QStringLiteral(")");
}

std::optional<QString> validateJoinAnswer(const JoinChatQuestionModel& question, const QString& answer) {
  const QString value = answer.trimmed();
  // An optional question may be left blank, even one of type phone, since the pattern is applied
  // only to a non-empty value.
  if (question.required && value.isEmpty()) return QStringLiteral("محتاج الإجابة دي قبل ما نكمّل.");
  if (question.type == QLatin1String("phone") && !value.isEmpty() && !egyptianMobile().match(value).hasMatch())
    return QStringLiteral("الرقم لازم يكون 11 رقم ويبدأ بـ 01.");
  return std::nullopt;
}

}  // namespace corvel
