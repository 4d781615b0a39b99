#pragma once
// What both client lists share: the local table at once, then the table refreshed from the server,
// reloads on client changes, and only the newest load started publishing or storing.

#include <QCoro/QCoroTask>
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <memory>
#include <variant>

#include "corvel/core/async/async_kit.h"
#include "corvel/core/async/still_wanted.h"
#include "corvel/core/cubits/safe_cubit.h"
#include "corvel/core/network/failure_messages.h"
#include "corvel/core/services/refresh_service.h"
#include "corvel/core/text/arabic_alphabet.h"
#include "corvel/core/utils/console.h"
#include "corvel/core/utils/errors.h"
#include "desktop_workspace/src/contracts/workspace_action_exception.h"

namespace corvel {

template <typename T>
struct ClientListInitial {
  bool operator==(const ClientListInitial&) const = default;
};
template <typename T>
struct ClientListLoading {
  bool operator==(const ClientListLoading&) const = default;
};
// One immutable list per publication: a screen tells a new list from the one it shows by pointer.
template <typename T>
struct ClientListLoaded {
  std::shared_ptr<const QList<T>> records;
};
// refused: the server refuses the list to the account; published over the stored rows too.
template <typename T>
struct ClientListError {
  QString message;
  bool refused = false;
  bool operator==(const ClientListError&) const = default;
};

template <typename T>
using ClientListState = std::variant<ClientListInitial<T>, ClientListLoading<T>, ClientListLoaded<T>, ClientListError<T>>;

template <typename T>
class ClientListCubit : public SafeCubit<ClientListState<T>> {
 public:
  explicit ClientListCubit(QObject* parent = nullptr) : SafeCubit<ClientListState<T>>(ClientListInitial<T>{}, parent) {}

  void close() override {
    QObject::disconnect(subscription_);
    SafeCubit<ClientListState<T>>::close();
  }

 protected:
  // Subscribes to the bus and starts the first load on the next pass of the event loop, so the
  // screen that created the holder sees every state.
  void start(std::function<void()> reload, std::function<void()> firstLoad) {
    QObject::disconnect(subscription_);
    subscription_ = RefreshService::listen(this, [this, reload](const RefreshEvent& event) {
      if (this->isClosed()) return;
      if (event.type == RefreshType::client || event.type == RefreshType::all) reload();
    });
    QMetaObject::invokeMethod(this, [this, firstLoad] {
      if (!this->isClosed()) firstLoad();
    }, Qt::QueuedConnection);
  }

  // One load: `readLocal` is the table (a task that reads it on the account's worker), `refresh(stillWanted)` reads the server and replaces the
  // synced rows only while `stillWanted()` holds. With `loadingWhenEmpty` an empty table shows
  // Loading first.
  template <typename ReadLocal, typename Refresh>
  QCoro::Task<void> load(ReadLocal readLocal, Refresh refresh, bool loadingWhenEmpty, QString logName) {
    const quint64 number = ++loadsStarted_;
    const QPointer<QObject> alive(this);
    QList<T> local;
    try {
      local = co_await readLocal();
    } catch (...) {
      if (alive) publishError(describe(std::current_exception()).message);
      co_return;
    }
    if (!alive) co_return;
    if (!local.isEmpty())
      publishList(local);
    else if (loadingWhenEmpty)
      this->publish(ClientListLoading<T>{});
    bool refreshed = false;
    bool refused = false;
    const StillWanted stillWanted([this, alive, number] { return alive && number == loadsStarted_; });
    try {
      co_await refresh(stillWanted);
      refreshed = true;
    } catch (...) {
      refused = refusedToAccount(std::current_exception());
      consoleLine(QStringLiteral("❌ خطأ في جلب البيانات من الخادم: ") + describe(std::current_exception()).message);
    }
    if (!alive || number != loadsStarted_) co_return;
    if (refused) {
      if (this->isClosed()) co_return;
      ClientListError<T> refusal;
      refusal.message = desktop_workspace::sectionRefusedText();
      refusal.refused = true;
      this->publish(std::move(refusal));
      co_return;
    }
    if (!refreshed) {
      if (local.isEmpty()) publishList({});
      co_return;
    }
    try {
      QList<T> stored = co_await readLocal();
      if (!alive) co_return;
      publishList(stored);
      consoleLine(logName + QStringLiteral(": the list was refreshed from the server"));
    } catch (...) {
      // The read fails when the account closed under it, which may also have taken the holder.
      if (alive) publishError(describe(std::current_exception()).message);
    }
  }

 private:
  void publishList(const QList<T>& rows) {
    if (this->isClosed()) return;
    ClientListLoaded<T> loaded;
    loaded.records = std::make_shared<const QList<T>>(sortAndFilterByLetter(rows, [](const T& row) { return row.name; }));
    this->publish(std::move(loaded));
  }
  void publishError(const QString& text) {
    ClientListError<T> error;
    error.message = QStringLiteral("حدث خطأ غير متوقع: ") + text;
    this->publish(std::move(error));
  }

  QMetaObject::Connection subscription_;
  quint64 loadsStarted_ = 0;
};

}  // namespace corvel
