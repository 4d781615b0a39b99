#pragma once
// A coroutine's wait for a signal that also ends when the object that sends it, or the object the
// coroutine works for, is destroyed first. A plain wait for a signal that never comes is never
// resumed, so its frame, and the frames of every coroutine awaiting it, are never freed.
//
//   const bool emitted = co_await async::signalOrGone(holder, &StateHolder::stateChanged, page);
//   if (!emitted) co_return;   // the holder or the page went first
//
// The signal's arguments are not read, so a private signal may be awaited too. The wait goes on
// inside the signal's (or the destruction's) call; ask an OwnerGuard before touching the owner.

#include <QObject>
#include <QPointer>
#include <coroutine>
#include <memory>
#include <utility>

namespace corvel::async {

template <typename Emitter, typename Signal>
class SignalOrGone {
 public:
  SignalOrGone(const Emitter* emitter, Signal signal, const QObject* owner)
      : emitter_(emitter), signal_(signal), owner_(owner), ownerGiven_(owner != nullptr) {}
  // Moved only before the wait begins: the connections point at where it then stands.
  SignalOrGone(SignalOrGone&&) noexcept = default;
  SignalOrGone& operator=(SignalOrGone&&) = delete;
  ~SignalOrGone() { disconnectAll(); }

  bool await_ready() const noexcept { return gone(); }

  void await_suspend(std::coroutine_handle<> waiting) {
    waiting_ = waiting;
    // Queued to this thread when the emitter lives on another; the context ends the connections
    // when the wait itself goes.
    context_ = std::make_unique<QObject>();
    connections_[0] = QObject::connect(emitter_.data(), signal_, context_.get(), [this] { end(true); });
    connections_[1] = QObject::connect(emitter_.data(), &QObject::destroyed, context_.get(), [this] { end(false); });
    if (ownerGiven_)
      connections_[2] = QObject::connect(owner_.data(), &QObject::destroyed, context_.get(), [this] { end(false); });
  }

  // Whether the signal came (false: the emitter or the owner was destroyed first).
  bool await_resume() const noexcept { return emitted_; }

 private:
  bool gone() const { return !emitter_ || (ownerGiven_ && !owner_); }

  void end(bool emitted) {
    if (!waiting_) return;
    emitted_ = emitted;
    disconnectAll();
    const std::coroutine_handle<> waiting = std::exchange(waiting_, nullptr);
    waiting.resume();  // may free this wait with the frame: nothing of it is touched after
  }

  void disconnectAll() {
    for (QMetaObject::Connection& connection : connections_) QObject::disconnect(connection);
  }

  QPointer<const Emitter> emitter_;
  Signal signal_;
  QPointer<const QObject> owner_;
  bool ownerGiven_;
  bool emitted_ = false;
  std::coroutine_handle<> waiting_;
  QMetaObject::Connection connections_[3];
  std::unique_ptr<QObject> context_;
};

// Waits for `signal` of `emitter`; the wait ends (as false) once `emitter` or, when given (not null),
// `owner` is destroyed, or at once for a null emitter.
template <typename Emitter, typename Signal>
SignalOrGone<Emitter, Signal> signalOrGone(const Emitter* emitter, Signal signal, const QObject* owner = nullptr) {
  return SignalOrGone<Emitter, Signal>(emitter, signal, owner);
}

}  // namespace corvel::async
