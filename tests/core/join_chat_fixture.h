/*
 * Lets tests run the real join-chat holder without a server. Two answer queues stand behind the
 * scripted use cases, and JoinChatRig shares them with the holder, so a test can change answers,
 * close a gate or read the recorded submissions while a conversation is going on. The rig's
 * helpers run one step to its end and turn the resulting state into plain lines. Queue changes and
 * gates must be in place before the step that should meet them.
 */
#pragma once
// A join-chat holder over scripted use cases, for the holder's tests and the dialog's: the script
// and the submission answers are set by the test, may be held back by a gate, and every
// submission is recorded.

#include <QCoro/QCoroSignal>
#include <QObject>
#include <QStringList>
#include <deque>
#include <memory>
#include <optional>
#include <ostream>

#include "corvel/core/network/failures.h"
#include "corvel/features/delegation_note/presentation/cubit/join_chat_cubit.h"
#include "tests/support/async_test.h"

// Arabic texts readable in failure messages.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace corvel::testing {

// Holds an answer back until the test opens it.
class JoinGate : public QObject {
  Q_OBJECT
 public:
  void open() {
    // Set before the signal, so a wait() that begins later returns at once; the signal alone would
    // be missed by a late waiter.
    opened_ = true;
    emit opened();
  }
  QCoro::Task<void> wait() {
    if (!opened_) co_await qCoro(this, &JoinGate::opened);
  }

 signals:
  void opened();

 private:
  bool opened_ = false;
};

template <typename T>
struct JoinAnswerQueue {
  std::deque<ApiResult<T>> results;  // given out in turn; the last one repeats
  // Null means that answers come without waiting.
  std::shared_ptr<JoinGate> gate;
  int calls = 0;

  // Counts the call first, then waits, and reads the results only after the gate opens, so a test
  // may still change them while the call is held. The suspended coroutine uses this queue through
  // its bare this pointer, so the queue must outlive it.
  QCoro::Task<ApiResult<T>> next() {
    ++calls;
    if (gate) co_await gate->wait();
    if (results.empty()) throw std::logic_error("no answer scripted");
    ApiResult<T> result = results.front();
    // Keeps the last answer, so a single queued result serves any number of calls.
    if (results.size() > 1) results.pop_front();
    co_return result;
  }
};

class ScriptedJoinScript : public GetJoinChatScript {
 public:
  // The base gets a null pointer because call() is overridden and takes its answer from the queue.
  explicit ScriptedJoinScript(std::shared_ptr<JoinAnswerQueue<JoinChatScriptModel>> queue)
      : GetJoinChatScript(nullptr), queue_(std::move(queue)) {}
  QCoro::Task<ApiResult<JoinChatScriptModel>> call() const override { return queue_->next(); }

 private:
  std::shared_ptr<JoinAnswerQueue<JoinChatScriptModel>> queue_;
};

class ScriptedJoinSubmit : public SubmitJoinRequest {
 public:
  ScriptedJoinSubmit(std::shared_ptr<JoinAnswerQueue<JoinSubmitResult>> queue, std::shared_ptr<QList<Json>> sent)
      : SubmitJoinRequest(nullptr), queue_(std::move(queue)), sent_(std::move(sent)) {}
  QCoro::Task<ApiResult<JoinSubmitResult>> call(JoinAnswers answers) const override {
    // Recorded before the answer is asked for, so failed and held submissions are in the list as
    // well.
    sent_->append(answers.toJson());
    return queue_->next();
  }

 private:
  std::shared_ptr<JoinAnswerQueue<JoinSubmitResult>> queue_;
  std::shared_ptr<QList<Json>> sent_;
};

// A script with every kind of node: the welcome, the hint, three menus, three questions and a
// value offered in advance for the phone.
inline Json joinScriptJson() {
  // Parsed anew at each call, so a test can change its copy before passing it to joinScript. The
  // actions steer the chat: "menu:" plus a key opens that menu, "subscribe" starts the questions,
  // "order" hands over, and "info" or an empty action says the body and offers follow-ups.
  return Json::parse(R"({
    "texts": {
      "chat.join.welcome": "أهلاً بيك في شبكة التعاون.",
      "chat.join.menu_hint": "اختار رقم من دول:",
      "chat.join.duplicate": "عندك طلب انضمام مفتوح بالفعل."
    },
    "menus": {
      "main": [
        {"number": 1, "title": "اعرف إحنا مين", "body": "", "action": "menu:about"},
        {"number": 2, "title": "حضور الجلسات", "body": "بنحضر عنك الجلسات في محافظتك.", "action": "menu:session"},
        {"number": 3, "title": "اشترك معانا", "body": "هنسألك كام سؤال.", "action": "subscribe"}
      ],
      "about": [
        {"number": 1, "title": "مين إحنا", "body": "شبكة محامين في كل المحافظات.", "action": ""}
      ],
      "session": [
        {"number": 1, "title": "إزاي بتشتغل", "body": "بتطلب وإحنا نحضر.", "action": "info"},
        {"number": 2, "title": "اطلب حضور جلسة", "body": "هنفتحلك نموذج الطلب.", "action": "order"}
      ]
    },
    "questions": [
      {"field": "name", "prompt": "اسمك إيه؟", "hint": "الاسم ثلاثي"},
      {"field": "phone", "prompt": "رقم موبايلك؟", "type": "phone"},
      {"field": "residence", "prompt": "ساكن فين؟"}
    ],
    "prefill": {"phone": "01000000000"}
  })");
}

inline JoinChatScriptModel joinScript(const Json& json = joinScriptJson()) { return JoinChatScriptModel::fromJson(json); }

inline ApiResult<JoinSubmitResult> joinSubmitted(bool ok, const QString& message = QString()) {
  return Success<JoinSubmitResult>{JoinSubmitResult{ok, message}};
}

// T appears only in the result, so callers must name it.
template <typename T>
ApiResult<T> joinFailed(const QString& message) {
  return ResultFailure{makeFailure<ServerFailure>(message)};
}

// The holder under test with its scripted use cases; zero typing delay.
struct JoinChatRig {
  std::shared_ptr<JoinAnswerQueue<JoinChatScriptModel>> scripts = std::make_shared<JoinAnswerQueue<JoinChatScriptModel>>();
  std::shared_ptr<JoinAnswerQueue<JoinSubmitResult>> submissions = std::make_shared<JoinAnswerQueue<JoinSubmitResult>>();
  std::shared_ptr<QList<Json>> sent = std::make_shared<QList<Json>>();
  // Declared last and so destroyed first, while the queues and the list used by its use cases
  // still exist.
  std::unique_ptr<JoinChatCubit> chat;

  explicit JoinChatRig(JoinChatScriptModel script = joinScript()) {
    // One success for each use case, which repeats; a test that wants something else changes the
    // queue before the step.
    scripts->results.push_back(Success<JoinChatScriptModel>{std::move(script)});
    submissions->results.push_back(joinSubmitted(true, QStringLiteral("تم تسجيل طلبك.")));
    chat = std::make_unique<JoinChatCubit>(std::make_shared<ScriptedJoinScript>(scripts),
                                           std::make_shared<ScriptedJoinSubmit>(submissions, sent));
    chat->setTypingDelay([](const QString&) { return std::chrono::milliseconds(0); });
  }

  const JoinChatReady& ready() const {
    // Throws while the chat is loading or shows an error. The result refers to the chat's own
    // state, so read it again after each step.
    const auto* state = std::get_if<JoinChatReady>(&chat->state());
    if (!state) throw std::logic_error("the chat is not ready");
    return *state;
  }

  // Searches only the options on show and throws for a missing number, so a wrong step fails at
  // once and is not silently ignored.
  JoinChatOptionRef option(qint64 number) const {
    for (const JoinChatOptionRef& option : ready().options) {
      if (option->number == number) return option;
    }
    throw std::logic_error("no option " + std::to_string(number));
  }

  void start() { runSync(chat->start()); }
  void pick(qint64 number) { runSync(chat->pick(option(number))); }
  void send(const QString& text) { runSync(chat->send(text)); }

  // The conversation as lines: "bot: …", "me: …", "ok: …" for a recorded request, "rows: a=b; …".
  QStringList lines() const {
    QStringList out;
    for (const JoinChatMessage& message : ready().messages) {
      // An empty bot message counts as a summary too, so a summary without answers is printed as
      // "rows: " and not as an empty "bot: " line.
      if (!message.rows.isEmpty() || (message.text.isEmpty() && !message.fromUser)) {
        QStringList rows;
        for (const auto& [label, value] : message.rows) rows << label + QStringLiteral("=") + value;
        out << QStringLiteral("rows: ") + rows.join(QStringLiteral("; "));
      } else {
        out << (message.fromUser ? QStringLiteral("me: ") : message.success ? QStringLiteral("ok: ") : QStringLiteral("bot: ")) +
                   message.text;
      }
    }
    return out;
  }

  QStringList labels() const {
    QStringList out;
    for (const JoinChatOptionRef& option : ready().options) out << QString::number(option->number) + QStringLiteral(" ") + option->label;
    return out;
  }
};

}  // namespace corvel::testing
