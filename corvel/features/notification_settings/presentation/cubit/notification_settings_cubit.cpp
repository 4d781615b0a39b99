/*
 * Loads the notification settings and saves changes to them, showing each change before the server
 * has answered. A save publishes the changed model, queues its request on a shared chain and waits
 * on a ticket; one drain sends the queue in order and passes each answer back. The last settings
 * the server confirmed are kept apart from those on screen, so a failed save has something to
 * return to. Work that can outlast the cubit checks an owner guard before it touches members.
 */
#include "corvel/features/notification_settings/presentation/cubit/notification_settings_cubit.h"

#include <QCoro/QCoroSignal>

#include "corvel/core/async/async_kit.h"
#include "corvel/core/async/owner_guard.h"
#include "corvel/core/network/cached_first.h"
#include "corvel/core/network/failure_mapper.h"
#include "corvel/core/network/failure_messages.h"

namespace corvel {

namespace settings_chain {

// Tells the save that queued an entry that its answer was handled.
class Ticket : public QObject {
  Q_OBJECT
 public:
  // Remembers the finish for a save that starts waiting after it, since a signal already emitted
  // can't be awaited.
  bool done = false;
  void finish() {
    done = true;
    emit finished();
  }
 signals:
  void finished();
};

}  // namespace settings_chain

using settings_chain::Ticket;

// The saves waiting to be sent, drained by one coroutine at a time in the order they were made.
// It outlives the holder, so a drain under way ends cleanly when the page goes.
struct NotificationSettingsCubit::Chain {
  struct Entry {
    // The settings on screen just before this change, used after a failure if no confirmed
    // settings exist.
    NotificationSettingsModel before;
    Request request;
    std::shared_ptr<Ticket> ticket;
  };
  std::deque<Entry> waiting;
  // True while a drain runs; a save then only adds its entry and leaves the sending to that drain.
  bool draining = false;
};

namespace settings_chain {

const QString kNoConnection = QStringLiteral("لا يوجد اتصال بالإنترنت");
const QString kSaveFailed = QStringLiteral("تعذّر حفظ الإعداد، حاول مرة أخرى");

using Answered = std::function<void(const NotificationSettingsModel& before,
                                    const ApiResult<NotificationSettingsModel>& result)>;

QCoro::Task<void> drain(std::shared_ptr<NotificationSettingsCubit::Chain> chain, Answered answered) {
  // Set before the first await, so a save made while a request is in flight doesn't start a second
  // drain and break the order.
  chain->draining = true;
  while (!chain->waiting.empty()) {
    // Copied out before the pop, because the entry, with the closure that makes the request, has
    // to live across the await while new saves change the queue.
    NotificationSettingsCubit::Chain::Entry entry = chain->waiting.front();
    chain->waiting.pop_front();
    QCoro::Task<ApiResult<NotificationSettingsModel>> sent = entry.request();
    const ApiResult<NotificationSettingsModel> result = co_await std::move(sent);
    // The answer is handled before the ticket finishes, so whoever awaited the save resumes with
    // the state already updated.
    answered(entry.before, result);
    entry.ticket->finish();
  }
  chain->draining = false;
}

}  // namespace settings_chain

NotificationSettingsCubit::NotificationSettingsCubit(std::shared_ptr<NotificationSettingsUseCases> useCases,
                                                     QObject* parent)
    : SafeCubit<NotificationSettingsState>(NotificationSettingsLoading{}, parent),
      useCases_(std::move(useCases)),
      chain_(std::make_shared<Chain>()) {}

NotificationSettingsCubit::~NotificationSettingsCubit() = default;

bool NotificationSettingsCubit::allEnabled(const NotificationSettingsModel& model) {
  if (!model.enabled) return false;
  for (const NotificationCategorySetting& category : model.categories) {
    if (!category.enabled) return false;
  }
  return true;
}

QString NotificationSettingsCubit::messageFor(const FailureRef& failure) {
  if (failure && failure->is<NetworkFailure>()) return settings_chain::kNoConnection;
  // A server failure with a blank message falls through to the general sentence.
  if (failure && failure->is<ServerFailure>() && !failure->message().trimmed().isEmpty()) return failure->message();
  return settings_chain::kSaveFailed;
}

QCoro::Task<void> NotificationSettingsCubit::load() {
  // Each load takes a new number. When a second load starts, the first one's number no longer
  // matches and its later answers are dropped.
  const quint64 number = ++loadsStarted_;
  const OwnerGuard owner(this);
  publish(NotificationSettingsLoading{});
  const std::shared_ptr<NotificationSettingsUseCases> useCases = useCases_;
  auto loader = [useCases](ApiMode mode) { return useCases->get(mode); };
  auto take = [owner, this, number](const ApiResult<NotificationSettingsModel>& result) {
    // The owner is checked first, because reading loadsStarted_ through a destroyed cubit would be
    // invalid.
    if (!owner || number != loadsStarted_) return;
    if (result.isSuccess()) {
      confirmed_ = result.data();
      NotificationSettingsLoaded loaded;
      loaded.model = result.data();
      publish(std::move(loaded));
      return;
    }
    NotificationSettingsError error;
    error.message = messageFor(result.failure());
    error.refused = refusedToAccount(result.failure());
    publish(std::move(error));
  };
  std::exception_ptr error;
  try {
    auto stream = cachedFirstResult(std::move(loader));
    auto it = co_await stream.begin();
    // The stream can give more than one result for a load; each goes through take, so a later one
    // replaces what an earlier one showed.
    while (it != stream.end()) {
      take(*it);
      co_await ++it;
    }
  } catch (...) {
    error = std::current_exception();
  }
  if (error) {
    ResultFailure failure;
    // An exception becomes an ordinary failed result and takes the same route, so a stale load or
    // a destroyed cubit ignores it too.
    failure.failure = mapExceptionToFailure(error);
    take(ApiResult<NotificationSettingsModel>(std::move(failure)));
  }
}

QCoro::Task<void> NotificationSettingsCubit::save(Change change, Request request) {
  const auto* loaded = std::get_if<NotificationSettingsLoaded>(&state());
  // Changes are accepted only while settings are on screen; during loading or after a load error
  // there is no model to change.
  if (!loaded) co_return;
  const OwnerGuard owner(this);
  // A copy, since loaded points into the state that the publish below replaces.
  const NotificationSettingsModel before = loaded->model;
  NotificationSettingsLoaded shown;
  shown.model = change(before);
  publish(std::move(shown));
  // Counts saves not yet answered; answered lowers it again.
  ++unfinished_;

  auto ticket = std::make_shared<Ticket>();
  chain_->waiting.push_back(Chain::Entry{before, std::move(request), ticket});
  // The drain gets its own share of the chain, and the callback does nothing once the cubit is
  // gone.
  if (!chain_->draining) {
    settings_chain::Answered answered = [owner, this](const NotificationSettingsModel& was,
                                                      const ApiResult<NotificationSettingsModel>& result) {
      if (owner) this->answered(was, result);
    };
    async::runDetached(settings_chain::drain(chain_, std::move(answered)));
  }
  // The request may already have been answered by now; waiting for the signal then would never
  // end.
  if (!ticket->done) co_await qCoro(ticket.get(), &Ticket::finished);
}

void NotificationSettingsCubit::answered(const NotificationSettingsModel& before,
                                         const ApiResult<NotificationSettingsModel>& result) {
  --unfinished_;
  if (result.isSuccess()) {
    confirmed_ = result.data();
    // With later saves still open, this answer lacks their changes. If the day and then the time
    // are changed quickly, publishing the day's answer would briefly put the old time back on
    // screen, so only the last answer is published.
    if (unfinished_ > 0) return;
    NotificationSettingsLoaded loaded;
    loaded.model = result.data();
    publish(std::move(loaded));
    return;
  }
  NotificationSettingsLoaded restored;
  // Goes back to what the server last confirmed, which can be newer than before when earlier saves
  // in the queue succeeded.
  restored.model = confirmed_.value_or(before);
  restored.message = messageFor(result.failure());
  publish(std::move(restored));
}

QCoro::Task<void> NotificationSettingsCubit::setEnabled(bool enabled) {
  // The request may run later from the queue, so it captures the use cases themselves and not the
  // cubit. The agenda setters below follow the same pattern.
  const std::shared_ptr<NotificationSettingsUseCases> useCases = useCases_;
  Change change = [enabled](const NotificationSettingsModel& model) {
    return model.copyWith(enabled, std::nullopt, std::nullopt);
  };
  Request request = [useCases, enabled] { return useCases->setEnabled(enabled); };
  return save(std::move(change), std::move(request));
}

QCoro::Task<void> NotificationSettingsCubit::setAgendaDay(QString day) {
  const std::shared_ptr<NotificationSettingsUseCases> useCases = useCases_;
  Change change = [day](const NotificationSettingsModel& model) {
    return model.copyWith(std::nullopt, std::nullopt, model.agenda.copyWith(day, std::nullopt));
  };
  Request request = [useCases, day] { return useCases->setAgendaDay(day); };
  return save(std::move(change), std::move(request));
}

QCoro::Task<void> NotificationSettingsCubit::setAgendaTime(QString time) {
  const std::shared_ptr<NotificationSettingsUseCases> useCases = useCases_;
  Change change = [time](const NotificationSettingsModel& model) {
    return model.copyWith(std::nullopt, std::nullopt, model.agenda.copyWith(std::nullopt, time));
  };
  Request request = [useCases, time] { return useCases->setAgendaTime(time); };
  return save(std::move(change), std::move(request));
}

QCoro::Task<void> NotificationSettingsCubit::enableAll() {
  const auto* loaded = std::get_if<NotificationSettingsLoaded>(&state());
  if (!loaded) co_return;
  // A copy taken at the start: every save below replaces the state, which would leave loaded
  // pointing at old data in the middle of the loop.
  const NotificationSettingsModel model = loaded->model;
  const OwnerGuard owner(this);
  const std::shared_ptr<NotificationSettingsUseCases> useCases = useCases_;
  // The master switch goes first, then each category that was off, every save awaited before the
  // next begins. A save reports its failure through the state and not to this loop, so one refused
  // category doesn't stop those after it.
  if (!model.enabled) {
    co_await setEnabled(true);
    // The cubit may be destroyed during the await, and going on would then use its members.
    if (!owner) co_return;
  }
  for (const NotificationCategorySetting& category : model.categories) {
    if (category.enabled) continue;
    const QString key = category.key;
    Change change = [key](const NotificationSettingsModel& shown) { return shown.withCategory(key); };
    Request request = [useCases, key] { return useCases->setCategory(key); };
    co_await save(std::move(change), std::move(request));
    if (!owner) co_return;
  }
}

}  // namespace corvel

#include "notification_settings_cubit.moc"
