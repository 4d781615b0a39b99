/*
 * Carries out the assistant's requests over records_, with guardApi around each piece of work. A
 * question goes from send to sendWork, which waits for the conversation's lane, reads its history
 * afresh, asks, then appends question and reply and stores the lot. Coroutines interleave at their
 * awaits and share cache_, lanes_ and cacheGeneration_ without a lock, so calls belong on one
 * thread. The object has to be owned by a shared_ptr, or shared_from_this throws.
 */
#include "corvel/features/ai_chat/domain/usecases/assistant_use_cases.h"

#include <QCoro/QCoroFuture>
#include <QFuture>
#include <QPromise>
#include <deque>

#include "corvel/core/network/api_guard.h"
#include "corvel/core/utils/clock.h"
#include "corvel/core/widgets/entry_fields.h"

namespace corvel {

namespace {

const QString kEmptyQuestion = QStringLiteral("اكتب سؤالك أولاً");

}  // namespace

// The sends of one conversation: the one running and those waiting, first come first served.
class AssistantUseCases::Lane {
 public:
  // Set by the first send and not reset: a lane with nobody waiting is dropped from lanes_, and
  // the next send makes a new one.
  bool busy = false;
  std::deque<std::shared_ptr<QPromise<void>>> waiting;
};

AssistantUseCases::AssistantUseCases(std::shared_ptr<AssistantRecordsRepository> records)
    : records_(std::move(records)) {}

AssistantUseCases::~AssistantUseCases() = default;

QCoro::Task<ApiResult<QList<AiConversation>>> AssistantUseCases::conversations(AssistantMode mode) {
  auto records = records_;
  auto call = [records, mode] { return records->conversations(mode); };
  co_return co_await guardApi(call);
}

QCoro::Task<ApiResult<QList<AssistantTurn>>> AssistantUseCases::messages(qint64 id) {
  auto self = shared_from_this();
  auto call = [self, id]() -> QCoro::Task<QList<AssistantTurn>> {
    // If clearCache runs while the server answers, the number differs and the turns are returned
    // but not cached, so a history read before the clearing can't come back into the cache.
    const quint64 generation = self->cacheGeneration_;
    QList<AssistantTurn> turns = co_await self->records_->messages(id);
    if (generation == self->cacheGeneration_) self->cache_.insert(id, turns);
    co_return turns;
  };
  co_return co_await guardApi(call);
}

QCoro::Task<ApiResult<void>> AssistantUseCases::remove(qint64 id) {
  auto self = shared_from_this();
  auto call = [self, id]() -> QCoro::Task<void> {
    co_await self->records_->remove(id);
    self->cache_.remove(id);
  };
  co_return co_await guardApi(call);
}

QCoro::Task<ApiResult<AssistantReply>> AssistantUseCases::send(AssistantMode mode,
                                                              std::optional<qint64> conversationId, QString text,
                                                              QStringList filePaths) {
  const QString question = text.trimmed();
  if (question.isEmpty() && filePaths.isEmpty()) {
    co_return ApiResult<AssistantReply>(ResultFailure{std::make_shared<ServerFailure>(kEmptyQuestion)});
  }
  auto self = shared_from_this();
  auto call = [self, mode, conversationId, question, filePaths] {
    return self->sendWork(mode, conversationId, question, filePaths);
  };
  co_return co_await guardApi(call);
}

QCoro::Task<AssistantReply> AssistantUseCases::sendWork(AssistantMode mode, std::optional<qint64> givenId,
                                                        QString text, QStringList filePaths) {
  std::optional<qint64> id = givenId;
  if (!id) id = co_await records_->create(mode);
  bool keepHistory = id.has_value();
  // Taken before the history is read: a clearCache from here on keeps this send from writing to
  // cache_ and from storing the history, though the reply is still returned.
  const quint64 generation = cacheGeneration_;

  // A conversation that exists already may have changed on the server since it was read here.
  struct LaneExit {
    AssistantUseCases* owner;
    std::optional<qint64> id;
    ~LaneExit() {
      if (id) owner->leaveLane(*id);
    }
  };
  auto self = shared_from_this();  // keeps the lanes alive while this send holds one
  LaneExit laneExit{this, std::nullopt};
  if (givenId) {
    co_await enterLane(*givenId);
    // Set only once the lane is held, so leaveLane runs just for a send that entered, on return
    // and on exception alike.
    laneExit.id = givenId;
    try {
      QList<AssistantTurn> history = co_await records_->messages(*givenId);
      if (generation == cacheGeneration_) cache_.insert(*givenId, history);
    } catch (...) {
      // saveHistory stores the whole history, so storing without having read the earlier turns
      // would lose them; the question is still asked.
      keepHistory = false;
    }
  }

  const QDateTime askedAt = appClock().now();
  const AssistantAnswer answer = co_await records_->ask(mode, id, text, filePaths);

  if (id && keepHistory && generation == cacheGeneration_) {
    // A conversation made by this send normally has no entry yet, so this starts an empty list:
    // the first exchange stores two turns, and the next send reads those two and stores four.
    QList<AssistantTurn>& history = cache_[*id];
    AssistantTurn question;
    question.at = askedAt;
    question.content = text;
    question.role = QStringLiteral("user");
    // The files that went, paired with the server's stored copies by position.
    for (qsizetype i = 0; i < answer.sentPaths.size(); ++i) {
      const QString& path = answer.sentPaths[i];
      ChatAttachment attachment;
      attachment.name = fileNameOf(path);
      attachment.isImage = !path.toLower().endsWith(QStringLiteral(".pdf"));
      // With three sent paths and two stored copies, the third attachment keeps its name but gets
      // no url.
      if (i < answer.stored.size()) attachment.url = answer.stored[i].url;
      question.attachments << attachment;
    }
    history << question;
    AssistantTurn reply;
    reply.at = appClock().now();
    reply.content = answer.reply;
    reply.role = QStringLiteral("assistant");
    history << reply;
    // history refers into cache_, which other coroutines can change or clear during the await, so
    // a copy is sent.
    const QList<AssistantTurn> toStore = history;
    try {
      co_await records_->saveHistory(*id, toStore);
    } catch (...) {
    }
  }
  AssistantReply result;
  result.conversationId = id;
  result.reply = answer.reply;
  co_return result;
}

QCoro::Task<void> AssistantUseCases::enterLane(qint64 id) {
  std::shared_ptr<Lane>& slot = lanes_[id];
  if (!slot) slot = std::make_shared<Lane>();
  std::shared_ptr<Lane> lane = slot;
  if (!lane->busy) {
    lane->busy = true;
    co_return;
  }
  auto gate = std::make_shared<QPromise<void>>();
  gate->start();
  const QFuture<void> opened = gate->future();
  lane->waiting.push_back(std::move(gate));
  // The lane stays busy: the leaving send hands it over by finishing this gate.
  co_await opened;
}

// With sends A, B and C to one conversation, A runs while B and C queue; A's leaving finishes B's
// gate, B's finishes C's, and C finds nobody waiting and removes the lane.
void AssistantUseCases::leaveLane(qint64 id) {
  auto found = lanes_.find(id);
  if (found == lanes_.end()) return;
  std::shared_ptr<Lane> lane = found.value();
  if (lane->waiting.empty()) {
    lanes_.erase(found);
    return;
  }
  std::shared_ptr<QPromise<void>> next = lane->waiting.front();
  lane->waiting.pop_front();
  next->finish();
}

void AssistantUseCases::clearCache() {
  cache_.clear();
  ++cacheGeneration_;
}

void AssistantUseCases::clearOnSignOut(AuthStateHolder& session) {
  // A weak pointer, so the connection doesn't keep this object alive; once it is gone the handler
  // does nothing.
  std::weak_ptr<AssistantUseCases> weak = weak_from_this();
  AuthStateHolder* holder = &session;
  QObject::connect(holder, &StateHolder::stateChanged, holder, [weak, holder] {
    auto self = weak.lock();
    if (self && std::holds_alternative<AuthSignedOut>(holder->state())) self->clearCache();
  });
}

std::optional<QList<AssistantTurn>> AssistantUseCases::cachedHistory(qint64 id) const {
  auto found = cache_.constFind(id);
  if (found == cache_.constEnd()) return std::nullopt;
  return found.value();
}

}  // namespace corvel
