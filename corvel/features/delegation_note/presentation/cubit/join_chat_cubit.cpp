/*
 * Plays a fetched script as a chain of coroutine steps that change one shared conversation
 * (messages, options, open question, answers) and publish whole copies of it. start fetches the
 * script and opens the main menu. User input then comes in through pick and send, and run turns
 * the chosen option into a menu, a script node, the questions or the submission. ask and answer
 * alternate until no question is left, then review offers to send or edit the answers. busy_
 * admits one pick or answer at a time.
 */
#include "corvel/features/delegation_note/presentation/cubit/join_chat_cubit.h"

#include <QCoro/QCoroTimer>
#include <QPointer>
#include <algorithm>

#include "corvel/core/async/owner_guard.h"

namespace corvel {

namespace {

const QString kWelcomeTitle = QStringLiteral("الترحيب");
const QString kSubscribeTitle = QStringLiteral("اشترك معانا");
const QString kDefaultHint = QStringLiteral("اختار رقم:");
const QString kDefaultSummary = QStringLiteral("راجع بياناتك:");
const QString kReceived = QStringLiteral("وصلنا طلبك.");
const QString kPickANumber = QStringLiteral("اكتب رقم من الاختيارات اللي تحت آخر رسالة.");

// A key outside these three gives an empty title.
QString menuTitle(const QString& key) {
  if (key == QLatin1String("main")) return kWelcomeTitle;
  if (key == QLatin1String("about")) return QStringLiteral("اعرف إحنا مين");
  if (key == QLatin1String("session")) return QStringLiteral("حضور الجلسات");
  return QString();
}

QString answerLabel(const QString& field) {
  if (field == QLatin1String("name")) return QStringLiteral("الاسم");
  if (field == QLatin1String("residence")) return QStringLiteral("الإقامة");
  if (field == QLatin1String("courts_text")) return QStringLiteral("المحاكم");
  if (field == QLatin1String("phone")) return QStringLiteral("الموبايل");
  // An unlisted field shows its raw name in the summary, so its row still has a label.
  return field;
}

// A typed option number: ASCII digits only, so "٢" or "2 x" picks nothing.
std::optional<qint64> typedNumber(const QString& text) {
  const QString trimmed = text.trimmed();
  // Any 18 digits fit a qint64, whose limit is about 9.2e18, while 19 nines would not, so the
  // conversion below cannot overflow. " 02 " gives 2.
  if (trimmed.isEmpty() || trimmed.size() > 18) return std::nullopt;
  for (const QChar c : trimmed) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
  }
  return trimmed.toLongLong();
}

// Lets the holder take new input again when a pick or an answer ends, also by an error, unless
// the holder is gone by then.
struct BusyRelease {
  QPointer<JoinChatCubit> self;
  bool* busy;
  ~BusyRelease() {
    // busy points into the holder, so self has to be checked before the write.
    if (self) *busy = false;
  }
};

}  // namespace

JoinChatCubit::JoinChatCubit(std::shared_ptr<const GetJoinChatScript> getScript,
                             std::shared_ptr<const SubmitJoinRequest> submit, QObject* parent)
    : SafeCubit(JoinChatLoading{}, parent), getScript_(std::move(getScript)), submit_(std::move(submit)) {}

std::chrono::milliseconds JoinChatCubit::defaultTypingDelay(const QString& text) {
  // 10 units give 4 * 10 + 250 = 290 ms; from 163 units on (902 ms) the cap of 900 applies.
  const qint64 ms = std::clamp<qint64>(4 * qint64(text.size()) + 250, 0, 900);
  return std::chrono::milliseconds(ms);
}

// Gives a copy of the open question, or nothing when none is open or the index lies outside the
// script.
std::optional<JoinChatQuestionModel> JoinChatCubit::question() const {
  if (!questionIndex_ || *questionIndex_ < 0 || *questionIndex_ >= script_.questions.size()) return std::nullopt;
  return script_.questions.at(*questionIndex_);
}

void JoinChatCubit::addMessage(JoinChatMessage message) { messages_.append(std::move(message)); }

void JoinChatCubit::publishReady() {
  JoinChatReady ready;
  ready.messages = messages_;
  ready.options = options_;
  ready.title = title_;
  ready.typing = typing_;
  ready.question = question();
  ready.questionSerial = questionSerial_;
  if (ready.question) {
    const QString& field = ready.question->field;
    // An answer already given wins over the script's prefill, so editing starts from what the user
    // typed before.
    ready.inputText = answers_.find(field).value_or(script_.prefill.value(field));
  }
  ready.handOver = handOver_;
  publish(std::move(ready));
}

// Every step asks its guard after each wait, also after a nested step: a step that ends early (its
// holder closed or gone) answers false, but the guard is what says the holder may be touched.

QCoro::Task<void> JoinChatCubit::start() {
  const OwnerGuard owner(this);
  publish(JoinChatLoading{});
  // The local copy keeps the use case alive during the wait, even if the holder is deleted
  // meanwhile.
  auto useCase = getScript_;
  const ApiResult<JoinChatScriptModel> result = co_await useCase->call();
  if (!owner) co_return;
  if (result.isFailure()) {
    publish(JoinChatError{result.failure()->message()});
    co_return;
  }
  script_ = result.data();
  // Kept apart from the script because a successful submission sets it later.
  hasOpenRequest_ = script_.hasOpenRequest;
  messages_.clear();
  options_.clear();
  questionIndex_.reset();
  title_ = kWelcomeTitle;
  const bool said = co_await botSay(script_.text(QStringLiteral("chat.join.welcome")));
  if (!said || !owner) co_return;
  co_await showMenu(kJoinMainMenu, joinWelcomeNeedsHint(script_));
}

QCoro::Task<bool> JoinChatCubit::botSay(QString text) {
  const OwnerGuard owner(this);
  // An empty text counts as said: no delay, no message and no publish, so callers need not check
  // for missing script texts.
  if (text.isEmpty()) co_return true;
  // Publishes twice: first the typing sign alone, then, after the delay, the message with the sign
  // gone.
  typing_ = true;
  publishReady();
  const std::chrono::milliseconds delay = typingDelay_(text);
  co_await QCoro::sleepFor(delay);
  if (!owner) co_return false;
  typing_ = false;
  JoinChatMessage message;
  message.text = text;
  addMessage(std::move(message));
  publishReady();
  co_return true;
}

QCoro::Task<bool> JoinChatCubit::showMenu(QString key, bool withHint) {
  const OwnerGuard owner(this);
  // Closing the question first makes typed text count as an option number again.
  questionIndex_.reset();
  title_ = menuTitle(key);
  if (withHint) {
    QString hint = script_.text(QStringLiteral("chat.join.menu_hint"));
    if (hint.isEmpty()) hint = kDefaultHint;
    const bool said = co_await botSay(hint);
    if (!said || !owner) co_return false;
  }
  // Set only after the hint has been said, so the new options appear below it.
  options_ = joinMenuOptions(script_, key);
  publishReady();
  co_return true;
}

QCoro::Task<void> JoinChatCubit::pick(JoinChatOptionRef option) {
  const OwnerGuard owner(this);  // nothing of the holder is touched after the step
  // Options are compared as references, so one kept from an earlier list is refused even if its
  // number and label match a current one.
  if (busy_ || !option || !options_.contains(option)) co_return;
  busy_ = true;
  BusyRelease release{QPointer<JoinChatCubit>(this), &busy_};
  // Cleared before the step runs, so the old choices are gone while the bot types.
  options_.clear();
  JoinChatMessage message;
  message.text = option->label;
  message.fromUser = true;
  addMessage(std::move(message));
  publishReady();
  co_await run(option->step);
}

QCoro::Task<bool> JoinChatCubit::run(JoinChatStep step) {
  const OwnerGuard owner(this);  // nothing of the holder is touched after the step
  bool done = false;
  if (const auto* open = std::get_if<OpenJoinMenu>(&step)) {
    done = co_await showMenu(open->menuKey, open->withHint);
  } else if (const auto* node = std::get_if<RunJoinNode>(&step)) {
    done = co_await runNode(node->node, node->menuKey);
  } else if (std::holds_alternative<SubmitJoinAnswers>(step)) {
    done = co_await submitAnswers();
  } else {
    // Editing lands here. answers_ is not cleared, so each question comes back with its earlier
    // answer in the input.
    done = co_await ask(0);
  }
  co_return done;
}

QCoro::Task<bool> JoinChatCubit::runNode(JoinChatNodeModel node, QString menuKey) {
  const OwnerGuard owner(this);
  const QString menuPrefix = QStringLiteral("menu:");
  const bool said = co_await botSay(node.body);
  if (!said || !owner) co_return false;
  if (node.action.startsWith(menuPrefix)) {
    // "menu:about" opens "about". The hint is asked for only when the node said nothing itself, so
    // the menu does not appear without a text above it.
    const bool shown = co_await showMenu(node.action.mid(menuPrefix.size()), node.body.isEmpty());
    co_return shown;
  }
  if (node.action == QLatin1String("subscribe")) {
    const bool started = co_await startSubscribe();
    co_return started;
  }
  if (node.action == QLatin1String("order")) {
    // The conversation stops here without options; resumeAfterOrder needs the remembered menu to
    // rebuild them.
    handOver_ = true;
    orderMenu_ = menuKey;
    publishReady();
    co_return true;
  }
  // Any other action, also an empty one, ends with the follow-up options of the menu the node came
  // from.
  options_ = joinFollowUpOptions(script_, menuKey);
  publishReady();
  co_return true;
}

QCoro::Task<bool> JoinChatCubit::startSubscribe() {
  const OwnerGuard owner(this);
  // True from the script or after a submission in this chat; the user is then told so and led back
  // to the main menu instead of being asked again.
  if (hasOpenRequest_) {
    const bool said = co_await botSay(script_.text(QStringLiteral("chat.join.duplicate")));
    if (!said || !owner) co_return false;
    const bool shown = co_await showMenu(kJoinMainMenu, true);
    co_return shown;
  }
  title_ = kSubscribeTitle;
  // A new subscription starts without old answers, unlike an edit.
  answers_ = JoinAnswers();
  const bool asked = co_await ask(0);
  co_return asked;
}

QCoro::Task<bool> JoinChatCubit::ask(int index) {
  const OwnerGuard owner(this);
  options_.clear();
  // Past the last question comes the review: with 4 questions, the answer to index 3 calls ask(4).
  // A script without questions gets here at once.
  if (index >= script_.questions.size()) {
    const bool reviewed = co_await review();
    co_return reviewed;
  }
  questionIndex_ = index;
  const bool said = co_await botSay(joinQuestionText(script_.questions.at(index)));
  if (!said || !owner) co_return false;
  // Raised once per asked question, after its text is shown. A refused answer leaves it alone,
  // while asking the same question again in an edit raises it.
  ++questionSerial_;
  publishReady();
  co_return true;
}

QCoro::Task<void> JoinChatCubit::send(QString text) {
  const OwnerGuard owner(this);  // nothing of the holder is touched after a step
  if (busy_ || !std::holds_alternative<JoinChatReady>(state())) co_return;
  // The open question goes first, so "1" typed there is an answer and not a pick.
  if (const std::optional<JoinChatQuestionModel> open = question()) {
    busy_ = true;
    BusyRelease release{QPointer<JoinChatCubit>(this), &busy_};
    co_await answer(*open, std::move(text));
    co_return;
  }
  // busy_ is left unset on this path because pick sets it itself and would return at once if it
  // were already true.
  if (const std::optional<qint64> number = typedNumber(text)) {
    const auto match = std::find_if(options_.cbegin(), options_.cend(),
                                    [&](const JoinChatOptionRef& option) { return option->number == *number; });
    if (match != options_.cend()) {
      // A reference of its own, since pick empties options_ and the iterator dies with its
      // contents.
      const JoinChatOptionRef chosen = *match;
      co_await pick(chosen);
      co_return;
    }
  }
  if (!options_.isEmpty()) co_await botSay(kPickANumber);
}

QCoro::Task<bool> JoinChatCubit::answer(JoinChatQuestionModel question, QString text) {
  const OwnerGuard owner(this);  // nothing of the holder is touched after a step
  const int index = questionIndex_.value_or(0);
  // On a refusal questionIndex_ stays as it is, so the same question remains open, and the refused
  // text enters neither the messages nor the answers.
  if (const std::optional<QString> refusal = validateJoinAnswer(question, text)) {
    const bool said = co_await botSay(*refusal);
    co_return said;
  }
  const QString value = text.trimmed();
  JoinChatMessage message;
  message.text = value;
  message.fromUser = true;
  addMessage(std::move(message));
  answers_.set(question.field, value);
  const bool asked = co_await ask(index + 1);
  co_return asked;
}

QCoro::Task<bool> JoinChatCubit::review() {
  const OwnerGuard owner(this);
  // With no question open, typing 1 sends the answers and typing 2 edits them.
  questionIndex_.reset();
  QString summary = script_.text(QStringLiteral("chat.join.summary"));
  if (summary.isEmpty()) summary = kDefaultSummary;
  const bool said = co_await botSay(summary);
  if (!said || !owner) co_return false;
  JoinChatMessage rows;
  for (const auto& [field, value] : answers_.entries()) rows.rows.append({answerLabel(field), value});
  addMessage(std::move(rows));
  options_ = {std::make_shared<const JoinChatOption>(JoinChatOption{1, QStringLiteral("تأكيد وإرسال"), false, SubmitJoinAnswers{}}),
              std::make_shared<const JoinChatOption>(JoinChatOption{2, QStringLiteral("تعديل البيانات"), true, EditJoinAnswers{}})};
  publishReady();
  co_return true;
}

QCoro::Task<bool> JoinChatCubit::submitAnswers() {
  const OwnerGuard owner(this);
  typing_ = true;
  publishReady();
  auto useCase = submit_;
  // A copy is sent; answers_ must survive for the review that follows a failure.
  JoinAnswers answers = answers_;
  const ApiResult<JoinSubmitResult> result = co_await useCase->call(std::move(answers));
  if (!owner) co_return false;
  typing_ = false;
  if (result.isSuccess()) {
    JoinChatMessage message;
    message.text = result.data().message.isEmpty() ? kReceived : result.data().message;
    message.success = result.data().ok;
    addMessage(std::move(message));
    // From now on startSubscribe replies with the duplicate text instead of the questions.
    hasOpenRequest_ = true;
    const bool shown = co_await showMenu(kJoinMainMenu, true);
    co_return shown;
  }
  // After a failure the error is said and the review comes back with the same answers, so the user
  // can send again or edit.
  const bool said = co_await botSay(result.failure()->message());
  if (!said || !owner) co_return false;
  const bool reviewed = co_await review();
  co_return reviewed;
}

void JoinChatCubit::resumeAfterOrder() {
  // Without a pending hand-over this does nothing, so an extra call cannot replace the current
  // options.
  if (!handOver_) return;
  handOver_ = false;
  options_ = joinFollowUpOptions(script_, orderMenu_);
  publishReady();
}

}  // namespace corvel
