#pragma once
// The one state holder behind the record list pages: the local rows first, the server's rows when
// they arrive, an error only when there was nothing local to show (or the server refuses the list
// to the account), and a reload whenever the refresh bus announces a change of its kinds (or of
// everything).
//
// A list whose store keeps a mark of the answer it holds (list_marks.h) gives its rows with the
// mark: a reload then neither reads nor publishes the stored rows while the table still bears the
// mark of the rows shown, and an answer the server sends again unchanged publishes nothing.

#include <QCoro/QCoroTask>
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>
#include <utility>
#include <variant>

#include "corvel/core/async/async_kit.h"
#include "corvel/core/async/owner_guard.h"
#include "corvel/core/async/still_wanted.h"
#include "corvel/core/cubits/safe_cubit.h"
#include "corvel/core/database/list_marks.h"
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

  // The forms of a marked list: the rows with the table's mark, the server's list stored with its
  // mark or found unchanged (MarkedRows::unchanged, no rows), and the table's mark as it is now.
  using MarkedLocalLoader = std::function<QCoro::Task<MarkedRows<T>>()>;
  using MarkedServerLoader = std::function<QCoro::Task<ApiResult<MarkedRows<T>>>(StillWanted)>;
  using MarkReader = std::function<QCoro::Task<QByteArray>()>;

  // Subscribes to the refresh bus at once; loads only when the page calls load().
  RecordsBoardCubit(LocalLoader localLoader, ServerLoader serverLoader, QSet<RefreshType> refreshKinds,
                    QObject* parent = nullptr)
      : RecordsBoardCubit(marked(std::move(localLoader)), marked(std::move(serverLoader)), MarkReader(),
                          std::move(refreshKinds), parent) {}

  RecordsBoardCubit(MarkedLocalLoader localLoader, MarkedServerLoader serverLoader, MarkReader markReader,
                    QSet<RefreshType> refreshKinds, QObject* parent = nullptr)
      : SafeCubit<RecordsBoardState<T>>(RecordsBoardLoading{}, parent),
        localLoader_(std::move(localLoader)),
        serverLoader_(std::move(serverLoader)),
        markReader_(std::move(markReader)),
        refreshKinds_(std::move(refreshKinds)) {
    subscription_ = RefreshService::listen(this, [this](const RefreshEvent& event) {
      if (event.type == RefreshType::all || refreshKinds_.contains(event.type)) async::runDetached(load());
    });
  }

  // A load has started and not ended yet.
  bool loading() const { return loadsRunning_ > 0; }

  // Publishes the local rows when there are some, then the server's rows (an empty list too), or
  // the failure's message when nothing local was shown or the server refused the list. Never
  // publishes Loading, so a reload keeps what is on screen until something new arrives. Loads may
  // overlap (a refresh during a load): only the newest one started may publish or store, so an
  // older load that finishes last changes nothing, on screen or on disk.
  QCoro::Task<void> load() {
    const quint64 number = ++loadsStarted_;
    const OwnerGuard owner(this);
    ++loadsRunning_;
    const LoadEnd ended{this, this};
    // Copies that live in this frame: the holder may be gone when an await returns.
    const MarkedLocalLoader localLoader = localLoader_;
    const MarkedServerLoader serverLoader = serverLoader_;
    const MarkReader markReader = markReader_;

    // What is shown came from the table as it still is: the stored rows are on screen already.
    bool storedShown = false;
    if (markReader && !shownMark_.isEmpty()) {
      const QByteArray shownMark = shownMark_;
      QCoro::Task<QByteArray> reading = markReader();
      const QByteArray mark = co_await std::move(reading);
      if (!owner) co_return;
      storedShown = mark == shownMark && shownMark_ == shownMark;
    }
    std::optional<MarkedRows<T>> local;
    if (!storedShown) {
      QCoro::Task<MarkedRows<T>> localTask = localLoader();
      local = co_await std::move(localTask);
      if (!owner) co_return;
      if (!local->rows.isEmpty() && number == loadsStarted_) publishRows(local->rows, local->mark);
    }
    const bool localEmpty = storedShown ? shownEmpty_ : local->rows.isEmpty();

    const StillWanted stillWanted([this, owner, number] { return owner && number == loadsStarted_; });
    QCoro::Task<ApiResult<MarkedRows<T>>> serverTask = serverLoader(stillWanted);
    const ApiResult<MarkedRows<T>> result = co_await std::move(serverTask);
    if (!owner || number != loadsStarted_) co_return;
    if (result.isSuccess() && result.data().unchanged) {
      // The table holds the server's list as it was stored: shown already, or to be shown now.
      const QByteArray& mark = result.data().mark;
      if (!mark.isEmpty() && mark == shownMark_ && std::holds_alternative<RecordsBoardLoaded<T>>(this->state()))
        co_return;
      if (local && !mark.isEmpty() && local->mark == mark) {
        publishRows(local->rows, local->mark);
        co_return;
      }
      QCoro::Task<MarkedRows<T>> rereading = localLoader();
      const MarkedRows<T> stored = co_await std::move(rereading);
      if (!owner || number != loadsStarted_) co_return;
      publishRows(stored.rows, stored.mark);
    } else if (result.isSuccess()) {
      publishRows(result.data().rows, result.data().mark);
    } else if (localEmpty || refusedToAccount(result.failure())) {
      const FailureRef failure = result.failure();
      RecordsBoardError error;
      error.message = userMessageFor(failure).value_or(failure ? failure->message() : QString());
      error.refused = refusedToAccount(failure);
      shownMark_.clear();
      this->publish(std::move(error));
    }
  }

  // Leaves the refresh bus, then closes: a load still running completes without effect.
  void close() override {
    QObject::disconnect(subscription_);
    SafeCubit<RecordsBoardState<T>>::close();
  }

 private:
  // Counts a load's end, however it ends, while the holder lives.
  struct LoadEnd {
    RecordsBoardCubit* holder;
    QPointer<QObject> alive;
    ~LoadEnd() {
      if (alive) --holder->loadsRunning_;
    }
  };

  static MarkedLocalLoader marked(LocalLoader loader) {
    return [loader = std::move(loader)]() -> QCoro::Task<MarkedRows<T>> {
      QCoro::Task<QList<T>> reading = loader();
      MarkedRows<T> read;
      read.rows = co_await std::move(reading);
      co_return read;
    };
  }
  static MarkedServerLoader marked(ServerLoader loader) {
    return [loader = std::move(loader)](StillWanted stillWanted) -> QCoro::Task<ApiResult<MarkedRows<T>>> {
      QCoro::Task<ApiResult<QList<T>>> loading = loader(std::move(stillWanted));
      ApiResult<QList<T>> result = co_await std::move(loading);
      if (result.isFailure()) co_return ApiResult<MarkedRows<T>>(ResultFailure{result.failure()});
      MarkedRows<T> rows;
      rows.rows = std::move(result).data();
      co_return ApiResult<MarkedRows<T>>(Success<MarkedRows<T>>{std::move(rows)});
    };
  }

  // `mark`: the table's mark that went with the rows, empty when none.
  void publishRows(const QList<T>& rows, const QByteArray& mark) {
    shownMark_ = mark;
    shownEmpty_ = rows.isEmpty();
    RecordsBoardLoaded<T> loaded;
    loaded.records = rows;
    this->publish(std::move(loaded));
  }

  MarkedLocalLoader localLoader_;
  MarkedServerLoader serverLoader_;
  MarkReader markReader_;
  QSet<RefreshType> refreshKinds_;
  QMetaObject::Connection subscription_;
  quint64 loadsStarted_ = 0;
  int loadsRunning_ = 0;
  // The mark of the rows last published, and whether they were none.
  QByteArray shownMark_;
  bool shownEmpty_ = false;
};

}  // namespace corvel
