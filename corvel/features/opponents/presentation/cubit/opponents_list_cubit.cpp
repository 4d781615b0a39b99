/*
 * Loads the opponents in two steps, showing the stored list first and then the server's list once
 * it has been stored. Refresh events start the same load, so several can overlap; each takes a
 * number from loadsStarted_, and only the newest may change current_ or publish. A failed load
 * leaves a list that is already held in place, unless the server refused the account.
 */
#include "corvel/features/opponents/presentation/cubit/opponents_list_cubit.h"

#include "corvel/core/async/async_kit.h"
#include "corvel/core/async/owner_guard.h"
#include "corvel/core/services/local_opponents_storage.h"
#include "corvel/core/services/outbox_service.h"
#include "corvel/core/services/refresh_service.h"
#include "corvel/core/text/arabic_alphabet.h"
#include "corvel/core/utils/console.h"
#include "corvel/core/utils/errors.h"
#include "corvel/features/opponents/data/repositories/opponents_list_repository.h"

namespace corvel {

namespace {
// Only the repository's fetch error can carry a refusal; a storage failure, for example, counts as
// not refused.
bool listRefused(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const OpponentsListFetchError& e) {
    return e.refused();
  } catch (...) {
    return false;
  }
}

QString errorText(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const OpponentsListFetchError& e) {
    return e.text();
  } catch (...) {
    return describe(std::current_exception()).message;
  }
}
}  // namespace

OpponentsListCubit::OpponentsListCubit(std::shared_ptr<OpponentsListRepository> repository, QObject* parent)
    : SafeCubit<OpponentsListState>(OpponentsListInitial{}, parent), repository_(std::move(repository)) {
  subscription_ = RefreshService::listen(this, [this](const RefreshEvent& event) {
    if (isClosed()) return;
    if (event.type == RefreshType::opponent || event.type == RefreshType::all) async::runDetached(fetchOpponents());
  });
}

void OpponentsListCubit::close() {
  // Disconnected before the base class closes, so no refresh event can start a load on a closed
  // cubit.
  QObject::disconnect(subscription_);
  SafeCubit<OpponentsListState>::close();
}

void OpponentsListCubit::publishCurrent() {
  if (isClosed()) return;
  OpponentsListLoaded loaded;
  // The state gets its own constant list, so replacing current_ later does not alter what was
  // already published.
  loaded.opponents = std::make_shared<const QList<OpponentDetailsModel>>(
      sortAndFilterByLetter(current_, [](const OpponentDetailsModel& o) { return o.name; }));
  publish(std::move(loaded));
}

QCoro::Task<void> OpponentsListCubit::fetchOpponents() {
  if (isClosed()) co_return;
  // If load 1 is still waiting when a refresh starts load 2, loadsStarted_ becomes 2 and load 1
  // stops at its next number check after the server answers.
  const quint64 number = ++loadsStarted_;
  const OwnerGuard owner(this);
  std::exception_ptr error;
  try {
    QCoro::Task<QList<OpponentDetailsModel>> reading = LocalOpponentsStorage::readOpponents();
    const QList<OpponentDetailsModel> local = co_await std::move(reading);
    if (!owner) co_return;
    if (!local.isEmpty() && number == loadsStarted_) {
      current_ = local;
      publishCurrent();
      consoleLine(QStringLiteral("📱 Opponents: Displayed %1 from local storage.").arg(local.size()));
    } else if (local.isEmpty() && number == loadsStarted_) {
      publish(OpponentsListLoading{});
    }
    std::shared_ptr<OpponentsListRepository> repository = repository_;
    const QList<OpponentDetailsModel> fromServer = co_await repository->getOpponents();
    // Checked before anything is stored, so an outdated answer cannot overwrite what a newer load
    // has written.
    if (!owner || number != loadsStarted_) co_return;

    // A record with a queued update or delete keeps its local state until the outbox has replayed it.
    const QSet<QString> waiting = OutboxService::unsyncedEndpoints(QStringLiteral("opponent"));
    QList<OpponentDetailsModel> kept;
    kept.reserve(fromServer.size());
    // The match is on the endpoint text: opponent 42 is left out of `kept` when "/opponents/42" is
    // waiting.
    for (const OpponentDetailsModel& opponent : fromServer)
      if (!waiting.contains(QStringLiteral("/opponents/%1").arg(opponent.id))) kept << opponent;
    // Checked right before the hand-over: the worker's order puts a newer load's write after this one.
    QCoro::Task<std::optional<QList<OpponentDetailsModel>>> storing = LocalOpponentsStorage::storeFromServer(owner.ticket(), kept);
    std::optional<QList<OpponentDetailsModel>> stored = co_await std::move(storing);
    // Storing returned no list, so the screen takes whatever local storage holds now and not the
    // server's answer.
    if (!stored) {
      QCoro::Task<QList<OpponentDetailsModel>> rereading = LocalOpponentsStorage::readOpponents();
      stored = co_await std::move(rereading);
    }
    // Repeated because the owner or the newest load may have changed while storing.
    if (!owner || number != loadsStarted_) co_return;
    current_ = std::move(*stored);
    publishCurrent();
    consoleLine(QStringLiteral("✅ Opponents: Fetched %1 from server and cached.").arg(fromServer.size()));
    co_return;
  } catch (...) {
    error = std::current_exception();
  }
  // An outdated load fails silently, as the newer one will report its own outcome.
  if (!owner || number != loadsStarted_) co_return;
  consoleLine(QStringLiteral("❌ Opponents Error: ") + errorText(error));
  const bool refused = listRefused(error);
  // Clearing makes the next condition true, so a refused account sees the error and no longer the
  // names. After any other failure, a non-empty current_ means no error state is published and
  // only the log shows it.
  if (refused) current_.clear();
  if (!isClosed() && current_.isEmpty()) publish(OpponentsListError{errorText(error), refused});
}

}  // namespace corvel
