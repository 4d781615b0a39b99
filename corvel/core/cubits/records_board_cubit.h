#pragma once
// The one state holder behind the record list pages: the local rows first, the server's rows when
// they arrive, an error only when there was nothing local to show (or the server refuses the list
// to the account), and a reload whenever the refresh bus announces a change of its kinds (or of
// everything).

#include <QCoro/QCoroTask>
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <functional>
#include <utility>
#include <variant>

#include "corvel/core/async/async_kit.h"
#include "corvel/core/async/still_wanted.h"
#include "corvel/core/cubits/safe_cubit.h"
#include "corvel/core/network/api_result.h"
#include "corvel/core/network/failure_messages.h"
#include "corvel/core/services/refresh_service.h"

namespace corvel {

// Nothing to show yet: the first state.
struct RecordsBoardLoading {};

template <typename T>
struct RecordsBoardLoaded {
  QList<T> records;
};

// Nothing could be shown: the Arabic message of the failure. A refusal (the server refuses the
// list to the account) is published even over local rows, which must not stay on screen.
struct RecordsBoardError {
  QString message;
  bool refused = false;
};

template <typename T>
using RecordsBoardState = std::variant<RecordsBoardLoading, RecordsBoardLoaded<T>, RecordsBoardError>;

template <typename T>
class RecordsBoardCubit : public SafeCubit<RecordsBoardState<T>> {
 public:
  using LocalLoader = std::function<QCoro::Task<QList<T>>()>;
  // The server's rows; the loader stores them only while its StillWanted says so.
  using ServerLoader = std::function<QCoro::Task<ApiResult<QList<T>>>(StillWanted)>;

  // Subscribes to the refresh bus at once; loads only when the page calls load().
  RecordsBoardCubit(LocalLoader localLoader, ServerLoader serverLoader, QSet<RefreshType> refreshKinds,
                    QObject* parent = nullptr)
      : SafeCubit<RecordsBoardState<T>>(RecordsBoardLoading{}, parent),
        localLoader_(std::move(localLoader)),
        serverLoader_(std::move(serverLoader)),
        refreshKinds_(std::move(refreshKinds)) {
    subscription_ = RefreshService::listen(this, [this](const RefreshEvent& event) {
      if (event.type == RefreshType::all || refreshKinds_.contains(event.type)) async::runDetached(load());
    });
  }

  // Publishes the local rows when there are some, then the server's rows (an empty list too), or
  // the failure's message when nothing local was shown or the server refused the list. Never
  // publishes Loading, so a reload keeps what is on screen until something new arrives. Loads may
  // overlap (a refresh during a load): only the newest one started may publish or store, so an
  // older load that finishes last changes nothing, on screen or on disk.
  QCoro::Task<void> load() {
    const quint64 number = ++loadsStarted_;
    const QPointer<QObject> alive(this);
    // Copies that live in this frame: the holder may be gone when an await returns.
    const LocalLoader localLoader = localLoader_;
    const ServerLoader serverLoader = serverLoader_;

    QCoro::Task<QList<T>> localTask = localLoader();
    const QList<T> localRows = co_await std::move(localTask);
    if (!alive) co_return;
    if (!localRows.isEmpty() && number == loadsStarted_) publishRows(localRows);

    const StillWanted stillWanted([this, alive, number] { return alive && number == loadsStarted_; });
    QCoro::Task<ApiResult<QList<T>>> serverTask = serverLoader(stillWanted);
    const ApiResult<QList<T>> result = co_await std::move(serverTask);
    if (!alive || number != loadsStarted_) co_return;
    if (result.isSuccess()) {
      publishRows(result.data());
    } else if (localRows.isEmpty() || refusedToAccount(result.failure())) {
      const FailureRef failure = result.failure();
      RecordsBoardError error;
      error.message = userMessageFor(failure).value_or(failure ? failure->message() : QString());
      error.refused = refusedToAccount(failure);
      this->publish(std::move(error));
    }
  }

  // Leaves the refresh bus, then closes: a load still running completes without effect.
  void close() override {
    QObject::disconnect(subscription_);
    SafeCubit<RecordsBoardState<T>>::close();
  }

 private:
  void publishRows(const QList<T>& rows) {
    RecordsBoardLoaded<T> loaded;
    loaded.records = rows;
    this->publish(std::move(loaded));
  }

  LocalLoader localLoader_;
  ServerLoader serverLoader_;
  QSet<RefreshType> refreshKinds_;
  QMetaObject::Connection subscription_;
  quint64 loadsStarted_ = 0;
};

}  // namespace corvel
