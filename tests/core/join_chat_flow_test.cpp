/*
 * Checks the decisions behind the join chat: which numbered options a menu offers, what is offered
 * after an answer, whether the welcome still needs its hint, how a question is worded and what a
 * typed answer is told. The tests build small scripts in memory with node and scriptWith, pass
 * them to one function and compare the result. shape first flattens an option list to one string
 * per option, so contents and order are compared together. The tests share nothing but constant
 * menus.
 */
#include <gtest/gtest.h>

#include "corvel/features/delegation_note/domain/join_chat_flow.h"

namespace corvel {
namespace join_chat_flow_test {

// The body is one fixed word because shape reads only the title and menu key of a run step; a
// wrong body would go unnoticed here.
JoinChatNodeModel node(qint64 number, const char* title, const char* action) {
  return JoinChatNodeModel{number, QString::fromUtf8(title), QStringLiteral("body"), QString::fromUtf8(action)};
}

// The chat.join.back text is set only when back has a first character. Rows built without it
// therefore show the label used when the script lacks that text, رجوع.
JoinChatScriptModel scriptWith(QList<JoinChatMenu> menus, const char* back = "") {
  JoinChatScriptModel script;
  script.menus = std::move(menus);
  if (*back) script.texts.set(QStringLiteral("chat.join.back"), QString::fromUtf8(back));
  return script;
}

// "3:label:secondary" per option, and what its step does.
QStringList shape(const JoinChatOptions& options) {
  QStringList out;
  for (const JoinChatOptionRef& option : options) {
    QString step;
    // A step of neither type would leave the text blank, and the line would end in a bare colon
    // that matches no expected row.
    if (const auto* open = std::get_if<OpenJoinMenu>(&option->step)) {
      step = QStringLiteral("open ") + open->menuKey + (open->withHint ? QStringLiteral("+hint") : QString());
    } else if (const auto* run = std::get_if<RunJoinNode>(&option->step)) {
      step = QStringLiteral("run ") + run->node.title + QStringLiteral(" of ") + run->menuKey;
    }
    out << QStringLiteral("%1:%2:%3:%4").arg(option->number).arg(option->label).arg(option->secondary ? "s" : "-").arg(step);
  }
  return out;
}

const JoinChatMenu kMain{"main", {node(1, "عن الشبكة", "menu:about"), node(2, "انضم", "subscribe")}};
const JoinChatMenu kAbout{"about", {node(5, "مين إحنا", ""), node(9, "فين", "info")}};
// Two nodes share the order action; the follow-up test expects the earlier one, اطلب.
const JoinChatMenu kSession{"session", {node(1, "إزاي", ""), node(2, "اطلب", "order"), node(3, "اطلب تاني", "order")}};

TEST(JoinChatFlow, MenuOptionsFollowTheNodesAndEveryMenuButMainEndsWithBack) {
  struct Row {
    JoinChatScriptModel script;
    const char* menu;
    QStringList expected;
  };
  // Numbers are the nodes' own, so about shows 5 and 9 rather than 1 and 2, and back takes 0. An
  // unknown menu still gets its way back, while a main that the script lacks yields an empty list.
  const Row rows[] = {
      {scriptWith({kMain, kAbout}), "main", {"1:عن الشبكة:-:run عن الشبكة of main", "2:انضم:-:run انضم of main"}},
      {scriptWith({kMain, kAbout}), "about",
       {"5:مين إحنا:-:run مين إحنا of about", "9:فين:-:run فين of about", "0:رجوع:s:open main+hint"}},
      {scriptWith({kMain, kAbout}, "ارجع"), "about",
       {"5:مين إحنا:-:run مين إحنا of about", "9:فين:-:run فين of about", "0:ارجع:s:open main+hint"}},
      {scriptWith({kMain}), "missing", {"0:رجوع:s:open main+hint"}},
      {scriptWith({}), "main", {}},
  };
  for (const Row& row : rows) EXPECT_EQ(shape(joinMenuOptions(row.script, QString::fromUtf8(row.menu))), row.expected) << row.menu;
}

TEST(JoinChatFlow, FollowUpOffersTheOrderInSessionsElseTheJoinThenAskAgainAndMain) {
  const JoinChatMenu aboutWithJoin{"about", {node(4, "سجّل", "subscribe"), node(6, "اطلب", "order")}};
  struct Row {
    const char* name;
    JoinChatScriptModel script;
    const char* menu;
    QStringList expected;
  };
  // Here numbers count up from 1 whatever the nodes carry: order is node 2 of session yet comes
  // out as 1, and with neither node the two fixed options move up to 1 and 2. A join step is
  // reported under main even when its node came from about, as with سجّل.
  const Row rows[] = {
      {"order node of session", scriptWith({kMain, kSession}), "session",
       {"1:اطلب:-:run اطلب of session", "2:اسأل عن حاجة تانية:-:open session+hint", "3:القايمة الرئيسية:s:open main+hint"}},
      {"join node of main, run as a node of main", scriptWith({kMain, kAbout}), "about",
       {"1:انضم:-:run انضم of main", "2:اسأل عن حاجة تانية:-:open about+hint", "3:القايمة الرئيسية:s:open main+hint"}},
      {"order outside session is not offered; the menu's own join node is",
       scriptWith({JoinChatMenu{"main", {}}, aboutWithJoin}), "about",
       {"1:سجّل:-:run سجّل of main", "2:اسأل عن حاجة تانية:-:open about+hint", "3:القايمة الرئيسية:s:open main+hint"}},
      {"neither", scriptWith({JoinChatMenu{"main", {}}, kAbout}), "about",
       {"1:اسأل عن حاجة تانية:-:open about+hint", "2:القايمة الرئيسية:s:open main+hint"}},
      {"session without an order node falls back to the join node", scriptWith({kMain, JoinChatMenu{"session", {}}}),
       "session",
       {"1:انضم:-:run انضم of main", "2:اسأل عن حاجة تانية:-:open session+hint", "3:القايمة الرئيسية:s:open main+hint"}},
  };
  for (const Row& row : rows)
    EXPECT_EQ(shape(joinFollowUpOptions(row.script, QString::fromUtf8(row.menu))), row.expected) << row.name;
}

TEST(JoinChatFlow, TheWelcomeNeedsTheHintUnlessItEndsWithIt) {
  struct Row {
    const char* welcome;
    const char* hint;
    bool needs;
  };
  // Both texts are compared without their outer whitespace, so the second row needs no hint. A
  // blank hint is not needed either, and a hint at the start of the welcome does not count.
  const Row rows[] = {
      {"أهلاً بيك", "اختار رقم:", true},
      {"أهلاً بيك\nاختار رقم:  ", "  اختار رقم:\n", false},
      {"أهلاً", "", false},
      {"أهلاً", "   ", false},
      {"", "اختار:", true},
      {"اختار: أهلاً", "اختار:", true},
  };
  for (const Row& row : rows) {
    JoinChatScriptModel script;
    script.texts.set(QStringLiteral("chat.join.welcome"), QString::fromUtf8(row.welcome));
    script.texts.set(QStringLiteral("chat.join.menu_hint"), QString::fromUtf8(row.hint));
    EXPECT_EQ(joinWelcomeNeedsHint(script), row.needs) << row.welcome << " / " << row.hint;
  }
}

TEST(JoinChatFlow, AQuestionIsItsPromptWithTheHintInBracketsOnANewLine) {
  EXPECT_EQ(joinQuestionText({"name", "اسمك إيه؟", "ثلاثي", "text", true}), QStringLiteral("اسمك إيه؟\n(ثلاثي)"));
  EXPECT_EQ(joinQuestionText({"name", "اسمك إيه؟", "", "text", true}), QStringLiteral("اسمك إيه؟"));
}

TEST(JoinChatFlow, AnswersAreCheckedForPresenceAndMobileShape) {
  const QString required = QStringLiteral("محتاج الإجابة دي قبل ما نكمّل.");
  const QString mobile = QStringLiteral("الرقم لازم يكون 11 رقم ويبدأ بـ 01.");
  const JoinChatQuestionModel phone{"phone", "رقمك", "", "phone", true};
  const JoinChatQuestionModel optionalPhone{"phone", "رقمك", "", "phone", false};
  const JoinChatQuestionModel text{"name", "اسمك", "", "text", true};
  const JoinChatQuestionModel optionalText{"notes", "ملاحظات", "", "text", false};
  struct Row {
    const JoinChatQuestionModel* question;
    const char* answer;
    std::optional<QString> message;
  };
  // nullopt means accepted. Outer spaces and tabs are ignored, but a line break inside the number
  // fails. Blank is judged before shape: three spaces for a required phone give the required
  // message, not the mobile one. An optional phone may stay empty, yet 123 is still refused.
  const Row rows[] = {
      {&phone, "01012345678", std::nullopt},
      {&phone, "  01012345678\t", std::nullopt},
      {&phone, "0101234567", mobile},     // ten digits
      {&phone, "010123456789", mobile},   // twelve
      {&phone, "+201012345678", mobile},  // country code
      {&phone, "٠١٠١٢٣٤٥٦٧٨", mobile},   // Arabic-Indic digits
      {&phone, "0101234567\n8", mobile},
      {&phone, "02012345678", mobile},
      {&phone, "   ", required},
      {&optionalPhone, "", std::nullopt},
      {&optionalPhone, "123", mobile},
      {&text, "  ", required},
      {&text, "0", std::nullopt},
      {&optionalText, "", std::nullopt},
  };
  for (const Row& row : rows)
    EXPECT_EQ(validateJoinAnswer(*row.question, QString::fromUtf8(row.answer)), row.message) << row.answer;
}

}  // namespace join_chat_flow_test
}  // namespace corvel
