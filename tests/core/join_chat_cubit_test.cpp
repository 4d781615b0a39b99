/*
 * Drives the join-chat holder through whole conversations and compares what it says, offers and
 * sends. Each test builds a JoinChatRig, starts the chat, then picks options or sends text; the
 * rig's steps wait for the holder to finish, while launch leaves a step running so that another
 * call can arrive in the middle. The results are read back as short lines and labels, and the
 * order of published states is recorded where it matters. The conversation grows through a test,
 * so the expected slices depend on all earlier steps; the first two lines are normally the welcome
 * and the hint.
 */
#include <gtest/gtest.h>

#include <QPointer>

#include "tests/core/join_chat_fixture.h"

namespace corvel {
namespace join_chat_cubit_test {

using testing::JoinChatRig;
using testing::JoinGate;
using testing::joinFailed;
using testing::joinScript;
using testing::joinScriptJson;
using testing::joinSubmitted;
using testing::launch;
using testing::runSync;
using testing::waitUntil;

const QString kWelcome = QStringLiteral("bot: أهلاً بيك في شبكة التعاون.");
const QString kHint = QStringLiteral("bot: اختار رقم من دول:");
const QStringList kMainOptions{"1 اعرف إحنا مين", "2 حضور الجلسات", "3 اشترك معانا"};

// Each publication in short: "loading", "error: …", or "ready n" (n messages), "+typing",
// "+handOver".
QStringList recordPublications(JoinChatCubit& chat, QStringList* out) {
  // The chat is also the context object, so the connection ends with it. The lambda keeps the bare
  // out pointer, so the list must still exist whenever the chat publishes.
  QObject::connect(&chat, &StateHolder::stateChanged, &chat, [&chat, out] {
    const JoinChatState& state = chat.state();
    if (std::holds_alternative<JoinChatLoading>(state)) {
      out->append(QStringLiteral("loading"));
    } else if (const auto* error = std::get_if<JoinChatError>(&state)) {
      out->append(QStringLiteral("error: ") + error->message);
    } else {
      const auto& ready = std::get<JoinChatReady>(state);
      out->append(QStringLiteral("ready %1%2%3")
                      .arg(ready.messages.size())
                      .arg(ready.typing ? QStringLiteral("+typing") : QString())
                      .arg(ready.handOver ? QStringLiteral("+handOver") : QString()));
    }
  });
  return *out;
}

TEST(JoinChatHolder, StartTypesTheWelcomeAndTheHintThenShowsTheMainMenu) {
  JoinChatRig rig;
  QStringList published;
  recordPublications(*rig.chat, &published);
  rig.start();

  // Each bubble takes two publications: typing with the old count, then the new count without
  // typing. The second "ready 2" adds no bubble; the title and the options, which the recorder
  // does not write down, are checked below.
  EXPECT_EQ(published, (QStringList{"loading", "ready 0+typing", "ready 1", "ready 1+typing", "ready 2", "ready 2"}));
  EXPECT_EQ(rig.lines(), (QStringList{kWelcome, kHint}));
  EXPECT_EQ(rig.ready().title, QStringLiteral("الترحيب"));
  EXPECT_EQ(rig.labels(), kMainOptions);
  EXPECT_FALSE(rig.ready().question);
  EXPECT_FALSE(rig.ready().typing);
}

TEST(JoinChatHolder, TheWelcomeAndHintAreSaidOnlyWhenThereIsSomethingToSay) {
  struct Row {
    const char* welcome;
    const char* hint;
    QStringList lines;
  };
  // In the last row the hint has spaces around it and the welcome's last line has none, so the
  // hint is trimmed before the two are compared. The menu must appear in all three rows, whatever
  // is said.
  const Row rows[] = {
      {"", "", {}},                                          // nothing at all: no default hint at start
      {"", "اختار:", {"bot: اختار:"}},                      // no welcome bubble
      {"أهلاً\nاختار:", " اختار: ", {"bot: أهلاً\nاختار:"}},  // the welcome already ends with it
  };
  for (const Row& row : rows) {
    Json json = joinScriptJson();
    json["texts"]["chat.join.welcome"] = row.welcome;
    json["texts"]["chat.join.menu_hint"] = row.hint;
    JoinChatRig rig(joinScript(json));
    rig.start();
    EXPECT_EQ(rig.lines(), row.lines) << row.welcome;
    EXPECT_EQ(rig.ready().title, QStringLiteral("الترحيب"));
    EXPECT_EQ(rig.labels(), kMainOptions);
  }
}

TEST(JoinChatHolder, AScriptThatCannotBeFetchedIsAnErrorUntilStartedAgain) {
  JoinChatRig rig;
  // Put in front of the success that the rig has already queued: the first start takes the
  // failure, the second takes the script.
  rig.scripts->results.push_front(joinFailed<JoinChatScriptModel>(QStringLiteral("تعذر الاتصال")));
  rig.start();
  ASSERT_TRUE(std::holds_alternative<JoinChatError>(rig.chat->state()));
  EXPECT_EQ(std::get<JoinChatError>(rig.chat->state()).message, QStringLiteral("تعذر الاتصال"));
  rig.send(QStringLiteral("1"));  // not ready: ignored
  EXPECT_TRUE(std::holds_alternative<JoinChatError>(rig.chat->state()));

  rig.start();
  EXPECT_EQ(rig.lines(), (QStringList{kWelcome, kHint}));
  // Two starts, two fetches: the ignored text in between did not ask for the script.
  EXPECT_EQ(rig.scripts->calls, 2);
}

TEST(JoinChatHolder, MenuNodesSayTheirBodyOrElseTheHint) {
  JoinChatRig rig;
  rig.start();
  rig.pick(2);  // "menu:session" with a body: no hint after it
  // mid(2) skips the welcome and the hint said at the start.
  EXPECT_EQ(rig.lines().mid(2), (QStringList{"me: حضور الجلسات", "bot: بنحضر عنك الجلسات في محافظتك."}));
  EXPECT_EQ(rig.ready().title, QStringLiteral("حضور الجلسات"));
  // The script's session menu holds only 1 and 2. The chat adds 0, the way back, which the main
  // menu does not have.
  EXPECT_EQ(rig.labels(), (QStringList{"1 إزاي بتشتغل", "2 اطلب حضور جلسة", "0 رجوع"}));

  rig.pick(0);  // back: the hint, then the main menu
  rig.pick(1);  // "menu:about" without a body: the hint is said
  EXPECT_EQ(rig.lines().mid(4), (QStringList{"me: رجوع", kHint, "me: اعرف إحنا مين", kHint}));
  EXPECT_EQ(rig.ready().title, QStringLiteral("اعرف إحنا مين"));
}

TEST(JoinChatHolder, AnInformationNodeSaysItsBodyAndOffersTheFollowUps) {
  JoinChatRig rig;
  rig.start();
  rig.pick(1);
  rig.pick(1);
  EXPECT_EQ(rig.lines().last(), QStringLiteral("bot: شبكة محامين في كل المحافظات."));
  // These follow-ups are not entries of the "about" menu; the chat numbers them afresh. The join
  // node is number 3 in "main" but number 1 here, so a number has meaning only within the options
  // on show.
  EXPECT_EQ(rig.labels(), (QStringList{"1 اشترك معانا", "2 اسأل عن حاجة تانية", "3 القايمة الرئيسية"}));

  rig.pick(1);  // the join node of "main", offered from "about"
  // The node's body comes first, then the question, with its hint in brackets on a second line.
  EXPECT_EQ(rig.lines().mid(rig.lines().size() - 3),
            (QStringList{"me: اشترك معانا", "bot: هنسألك كام سؤال.", "bot: اسمك إيه؟\n(الاسم ثلاثي)"}));
  EXPECT_EQ(rig.ready().title, QStringLiteral("اشترك معانا"));
}

TEST(JoinChatHolder, TheJoinQuestionsAreCheckedReviewedAndSent) {
  JoinChatRig rig;
  rig.start();
  rig.pick(3);
  ASSERT_TRUE(rig.ready().question);
  EXPECT_EQ(rig.ready().question->field, QStringLiteral("name"));
  EXPECT_TRUE(rig.ready().options.isEmpty());
  EXPECT_EQ(rig.ready().inputText, QString());
  // The serial tells one asking from the next: it stays the same after a refused answer and is one
  // higher when the phone question opens.
  const int serial = rig.ready().questionSerial;

  rig.send(QStringLiteral("   "));  // refused: the bot says why, the question stays, no user bubble
  EXPECT_EQ(rig.lines().last(), QStringLiteral("bot: محتاج الإجابة دي قبل ما نكمّل."));
  EXPECT_EQ(rig.ready().question->field, QStringLiteral("name"));
  EXPECT_EQ(rig.ready().questionSerial, serial);

  rig.send(QStringLiteral("  منى عادل سالم  "));
  EXPECT_EQ(rig.ready().question->field, QStringLiteral("phone"));
  EXPECT_EQ(rig.ready().inputText, QStringLiteral("01000000000"));  // offered in advance
  EXPECT_EQ(rig.ready().questionSerial, serial + 1);
  // Eleven digits starting with 01, but in Arabic-Indic form: they are refused, not converted.
  rig.send(QStringLiteral("٠١٠١٢٣٤٥٦٧٨"));
  EXPECT_EQ(rig.lines().last(), QStringLiteral("bot: الرقم لازم يكون 11 رقم ويبدأ بـ 01."));
  rig.send(QStringLiteral("01012345678 "));
  rig.send(QStringLiteral("الجيزة"));

  EXPECT_FALSE(rig.ready().question);
  const QStringList lines = rig.lines();
  // The last ten lines without the final one, which is the summary checked below. Refused answers
  // leave only the bot's reply, and accepted ones appear trimmed.
  EXPECT_EQ(lines.mid(lines.size() - 10, 9),
            (QStringList{"bot: اسمك إيه؟\n(الاسم ثلاثي)", "bot: محتاج الإجابة دي قبل ما نكمّل.", "me: منى عادل سالم",
                         "bot: رقم موبايلك؟", "bot: الرقم لازم يكون 11 رقم ويبدأ بـ 01.", "me: 01012345678",
                         "bot: ساكن فين؟", "me: الجيزة", "bot: راجع بياناتك:"}));
  EXPECT_EQ(lines.last(), QStringLiteral("rows: الاسم=منى عادل سالم; الموبايل=01012345678; الإقامة=الجيزة"));
  EXPECT_EQ(rig.labels(), (QStringList{"1 تأكيد وإرسال", "2 تعديل البيانات"}));
  EXPECT_FALSE(rig.ready().options[0]->secondary);
  EXPECT_TRUE(rig.ready().options[1]->secondary);

  rig.pick(1);
  ASSERT_EQ(rig.sent->size(), 1);
  EXPECT_EQ(rig.sent->at(0).dump(), R"({"name":"منى عادل سالم","phone":"01012345678","residence":"الجيزة"})");
  EXPECT_EQ(rig.lines().mid(rig.lines().size() - 3), (QStringList{"me: تأكيد وإرسال", "ok: تم تسجيل طلبك.", kHint}));
  EXPECT_EQ(rig.labels(), kMainOptions);

  // The script did not report an open request; the holder remembers it from the submission that
  // was just accepted.
  rig.pick(3);  // a second join attempt: the duplicate text, back to the main menu
  EXPECT_EQ(rig.lines().mid(rig.lines().size() - 4),
            (QStringList{"me: اشترك معانا", "bot: هنسألك كام سؤال.", "bot: عندك طلب انضمام مفتوح بالفعل.", kHint}));
  EXPECT_FALSE(rig.ready().question);
  EXPECT_EQ(rig.labels(), kMainOptions);
}

TEST(JoinChatHolder, EditingAsksAgainWithTheEarlierAnswersAndKeepsTheirOrder) {
  JoinChatRig rig;
  rig.start();
  rig.pick(3);
  rig.send(QStringLiteral("منى"));
  rig.send(QStringLiteral("01012345678"));
  rig.send(QStringLiteral("طنطا"));
  rig.pick(2);

  ASSERT_TRUE(rig.ready().question);
  EXPECT_EQ(rig.ready().question->field, QStringLiteral("name"));
  EXPECT_EQ(rig.ready().inputText, QStringLiteral("منى"));
  rig.send(QStringLiteral("منى سالم"));
  // The script offers 01000000000 for this field, so this value shows that a given answer wins
  // over the prefill.
  EXPECT_EQ(rig.ready().inputText, QStringLiteral("01012345678"));  // the earlier answer, not the prefill
  rig.send(QStringLiteral("01012345678"));
  rig.send(QStringLiteral("طنطا"));
  // The new name replaces the old one in its place; a second entry or a changed order would show
  // in this line.
  EXPECT_EQ(rig.lines().last(), QStringLiteral("rows: الاسم=منى سالم; الموبايل=01012345678; الإقامة=طنطا"));
}

TEST(JoinChatHolder, ASubmissionNotRecordedOrFailedIsSaidPlainly) {
  JoinChatRig rig;
  // Replaces the success queued by the rig. The first submission fails; the second is answered
  // with ok false and an empty message, which makes the chat use its own sentence.
  rig.submissions->results = {joinFailed<JoinSubmitResult>(QStringLiteral("الخادم مشغول")), joinSubmitted(false)};
  rig.start();
  rig.pick(3);
  rig.send(QStringLiteral("منى"));
  rig.send(QStringLiteral("01012345678"));
  rig.send(QStringLiteral("طنطا"));

  rig.pick(1);  // fails: the message, then the review again with the answers kept
  QStringList lines = rig.lines();
  EXPECT_EQ(lines.mid(lines.size() - 4),
            (QStringList{"me: تأكيد وإرسال", "bot: الخادم مشغول", "bot: راجع بياناتك:",
                         "rows: الاسم=منى; الموبايل=01012345678; الإقامة=طنطا"}));
  EXPECT_EQ(rig.labels(), (QStringList{"1 تأكيد وإرسال", "2 تعديل البيانات"}));

  rig.pick(1);  // answered success without "status" "ok": the default sentence, not in the success colour
  lines = rig.lines();
  EXPECT_EQ(lines.mid(lines.size() - 2), (QStringList{"bot: وصلنا طلبك.", kHint}));
  // Both attempts count, because the scripted use case records the answers before it gives its
  // result.
  EXPECT_EQ(rig.sent->size(), 2);
  rig.pick(3);  // still counts as an open request
  EXPECT_EQ(rig.lines().mid(rig.lines().size() - 2), (QStringList{"bot: عندك طلب انضمام مفتوح بالفعل.", kHint}));
}

TEST(JoinChatHolder, AnOpenRequestInTheScriptAsksNoQuestion) {
  Json json = joinScriptJson();
  json["has_open_request"] = true;
  JoinChatRig rig(joinScript(json));
  rig.start();
  rig.pick(3);
  // The node's body is still said before the duplicate text; only the questions are left out.
  EXPECT_EQ(rig.lines().mid(2), (QStringList{"me: اشترك معانا", "bot: هنسألك كام سؤال.",
                                             "bot: عندك طلب انضمام مفتوح بالفعل.", kHint}));
  EXPECT_FALSE(rig.ready().question);
}

TEST(JoinChatHolder, AScriptWithoutQuestionsGoesStraightToAnEmptySummary) {
  Json json = joinScriptJson();
  json.erase("questions");
  // The basic script has no such text, so the other tests see the holder's default sentence above
  // the summary.
  json["texts"]["chat.join.summary"] = "دي بياناتك:";
  JoinChatRig rig(joinScript(json));
  rig.start();
  rig.pick(3);
  // "rows: " with nothing after it is how the rig prints a bot message with neither text nor rows.
  EXPECT_EQ(rig.lines().mid(rig.lines().size() - 2), (QStringList{"bot: دي بياناتك:", "rows: "}));
  rig.pick(1);
  ASSERT_EQ(rig.sent->size(), 1);
  EXPECT_EQ(rig.sent->at(0).dump(), "{}");
}

TEST(JoinChatHolder, SummaryLabelsAndMenuTitlesComeFromTheirTables) {
  Json json = joinScriptJson();
  // "courts_text" and "residence" have labels in the holder's table. "email" has none, so the
  // summary shows the field name itself.
  json["questions"] = Json::parse(R"([{"field": "courts_text", "prompt": "محاكمك؟"}, {"field": "email", "prompt": "بريدك؟"},
                                      {"field": "residence", "prompt": "ساكن فين؟"}])");
  // Each inner pair starts with a string, so the JSON library builds one object from the list, not
  // an array of arrays.
  json["menus"]["main"].push_back({{"number", 4}, {"title", "أخرى"}, {"action", "menu:extra"}});
  json["menus"]["extra"] = Json::array();
  JoinChatRig rig(joinScript(json));
  rig.start();
  rig.pick(4);
  EXPECT_EQ(rig.ready().title, QString());  // a menu the table does not name
  EXPECT_EQ(rig.labels(), QStringList{"0 رجوع"});
  rig.pick(0);
  rig.pick(3);
  rig.send(QStringLiteral("طنطا الكلية"));
  rig.send(QStringLiteral("mona@office.test"));
  rig.send(QStringLiteral("طنطا"));
  EXPECT_EQ(rig.lines().last(), QStringLiteral("rows: المحاكم=طنطا الكلية; email=mona@office.test; الإقامة=طنطا"));
}

TEST(JoinChatHolder, TypedTextPicksByNumberOrAsksForOne) {
  JoinChatRig rig;
  rig.start();
  rig.send(QStringLiteral(" 2 "));
  EXPECT_EQ(rig.lines().mid(2, 1), QStringList{"me: حضور الجلسات"});  // the label, not the digit

  const QString askForNumber = QStringLiteral("bot: اكتب رقم من الاختيارات اللي تحت آخر رسالة.");
  // At this point the session menu offers 1, 2 and 0. The inputs are an Arabic-Indic digit, part
  // of a label, a number not on offer, a negative number and a digit followed by a letter.
  for (const char* typed : {"٢", "حضور", "7", "-1", "2x"}) {
    const qsizetype before = rig.lines().size();
    const JoinChatOptions options = rig.ready().options;
    rig.send(QString::fromUtf8(typed));
    // Exactly one line is added, so the text that was not understood gets no user bubble.
    EXPECT_EQ(rig.lines().mid(before), QStringList{askForNumber}) << typed;
    EXPECT_EQ(rig.ready().options, options) << typed;
  }

  // 0 goes back to the main menu and 3 opens the join questions there.
  rig.send(QStringLiteral("0"));
  rig.send(QStringLiteral("3"));
  rig.send(QStringLiteral("2"));  // a question is open: "2" is a name, not option 2
  EXPECT_EQ(rig.lines().mid(rig.lines().size() - 2), (QStringList{"me: 2", "bot: رقم موبايلك؟"}));
}

TEST(JoinChatHolder, OnlyACurrentOptionCanBePickedAndOneAtATime) {
  JoinChatRig rig;
  rig.start();
  // Kept from the main menu on purpose: rig.pick looks a number up in the current options, so it
  // could not pass on an outdated one.
  const JoinChatOptionRef about = rig.option(1);
  const JoinChatOptionRef session = rig.option(2);
  // Set after the start so that the pick below is still waiting when the next two calls arrive.
  rig.chat->setTypingDelay([](const QString&) { return std::chrono::milliseconds(20); });

  auto first = launch(rig.chat->pick(session));  // waits while the body is typed
  runSync(rig.chat->pick(about));                // the first still runs: ignored
  runSync(rig.chat->send(QStringLiteral("1")));  // no options meanwhile: ignored
  waitUntil([&] { return first->done; });
  EXPECT_EQ(rig.lines().mid(2), (QStringList{"me: حضور الجلسات", "bot: بنحضر عنك الجلسات في محافظتك."}));

  // The session menu on show has a number 1 too, yet nothing happens: a pick is matched by the
  // option itself, not by its number.
  runSync(rig.chat->pick(about));  // an option of an older message
  EXPECT_EQ(rig.lines().size(), 4);
  EXPECT_EQ(rig.labels(), (QStringList{"1 إزاي بتشتغل", "2 اطلب حضور جلسة", "0 رجوع"}));
}

TEST(JoinChatHolder, OrderingHandsOverAndResumingOffersTheSessionChoicesAgain) {
  JoinChatRig rig;
  QStringList published;
  rig.start();
  rig.pick(2);
  // Attached after the first pick, so the list holds only what the order and the resume publish.
  recordPublications(*rig.chat, &published);
  rig.pick(2);
  EXPECT_TRUE(rig.ready().handOver);
  // Six messages: two from the start, two from opening the session menu and two from the order.
  EXPECT_EQ(published.last(), QStringLiteral("ready 6+handOver"));
  EXPECT_EQ(rig.lines().mid(4), (QStringList{"me: اطلب حضور جلسة", "bot: هنفتحلك نموذج الطلب."}));
  EXPECT_TRUE(rig.ready().options.isEmpty());

  rig.chat->resumeAfterOrder();
  EXPECT_FALSE(rig.ready().handOver);
  EXPECT_EQ(rig.lines().size(), 6);  // nothing said
  // The order node, number 2 in the script's session menu, now leads the follow-ups as number 1,
  // where the "about" menu offered joining.
  EXPECT_EQ(rig.labels(), (QStringList{"1 اطلب حضور جلسة", "2 اسأل عن حاجة تانية", "3 القايمة الرئيسية"}));
  const qsizetype count = published.size();
  rig.chat->resumeAfterOrder();  // not handed over: nothing happens
  EXPECT_EQ(published.size(), count);

  rig.pick(2);
  // Returning to the session menu says the hint; its body was said only on the way in from the
  // main menu.
  EXPECT_EQ(rig.lines().mid(6), (QStringList{"me: اسأل عن حاجة تانية", kHint}));
  EXPECT_EQ(rig.labels(), (QStringList{"1 إزاي بتشتغل", "2 اطلب حضور جلسة", "0 رجوع"}));
  rig.pick(2);
  EXPECT_TRUE(rig.ready().handOver);
}

TEST(JoinChatHolder, TheDefaultTypingDelayGrowsWithTheTextUpToitsCap) {
  // The delay is 250 ms plus 4 ms for each unit, at most 900 ms: 162 units give 250 + 648 = 898,
  // and 163 would give 902, so the cap applies.
  const std::pair<int, int> rows[] = {{0, 250}, {1, 254}, {162, 898}, {163, 900}, {5000, 900}};
  for (const auto& [length, ms] : rows)
    EXPECT_EQ(JoinChatCubit::defaultTypingDelay(QString(length, QLatin1Char('x'))).count(), ms) << length;
  // UTF-16 units: a character outside the basic plane counts twice.
  EXPECT_EQ(JoinChatCubit::defaultTypingDelay(QString::fromUcs4(U"\U0001F91D")).count(), 258);
}

// Closes the chat at three points where a step is suspended. In each case the step must still run
// to its end, or waitUntil would not see it done, but without publishing or sending anything more.
TEST(JoinChatHolder, ClosingWhileTheBotTypesOrSendsStopsEverything) {
  {
    JoinChatRig rig;
    QStringList published;
    recordPublications(*rig.chat, &published);
    auto started = launch(rig.chat->start());  // the welcome is being typed
    // Even with the rig's zero delay the typing gives up control once, so close() below comes
    // before the welcome is said.
    EXPECT_EQ(published, (QStringList{"loading", "ready 0+typing"}));
    rig.chat->close();
    waitUntil([&] { return started->done; });
    EXPECT_EQ(published.size(), 2);
    EXPECT_TRUE(rig.ready().messages.isEmpty());
  }
  {
    // Closed while the last answer's summary is typed: no summary, nothing sent.
    JoinChatRig rig;
    rig.start();
    rig.pick(3);
    rig.send(QStringLiteral("منى"));
    rig.send(QStringLiteral("01012345678"));
    auto answered = launch(rig.chat->send(QStringLiteral("طنطا")));
    rig.chat->close();
    waitUntil([&] { return answered->done; });
    EXPECT_EQ(rig.sent->size(), 0);
    EXPECT_TRUE(rig.ready().typing);  // the last state published before closing
  }
  {
    // Closed, then deleted, while the server holds the submission.
    JoinChatRig rig;
    rig.start();
    rig.pick(3);
    rig.send(QStringLiteral("منى"));
    rig.send(QStringLiteral("01012345678"));
    rig.send(QStringLiteral("طنطا"));
    // Set only now, so that just the submission is held; the script comes from another queue.
    rig.submissions->gate = std::make_shared<JoinGate>();
    QStringList published;
    recordPublications(*rig.chat, &published);
    auto confirmed = launch(rig.chat->pick(rig.option(1)));
    EXPECT_EQ(published.size(), 2);  // the user's bubble, then typing while sending
    rig.chat->close();
    // The step is still suspended when its holder is deleted. After the gate opens it must finish
    // without using the holder and without an error.
    rig.chat.reset();
    rig.submissions->gate->open();
    waitUntil([&] { return confirmed->done; });
    EXPECT_FALSE(confirmed->error);
    // Recorded when the call was made, before the gate held back the answer.
    EXPECT_EQ(rig.sent->size(), 1);
  }
}

}  // namespace join_chat_cubit_test
}  // namespace corvel
