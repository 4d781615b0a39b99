#pragma once
// The base of every state holder: one current state, a signal for each new one, and closing.
// A state published after close() is dropped, so work that finishes after its page went
// away changes nothing.

#include <QObject>
#include <concepts>
#include <utility>

namespace corvel {

class StateHolder : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  bool isClosed() const { return closed_; }
  virtual void close() { closed_ = true; }

 signals:
  void stateChanged();

 private:
  bool closed_ = false;
};

template <typename S>
class SafeCubit : public StateHolder {
 public:
  explicit SafeCubit(S initial, QObject* parent = nullptr) : StateHolder(parent), state_(std::move(initial)) {}

  const S& state() const { return state_; }

 protected:
  // Publishes a new state unless the holder is closed. A state equal to the current one
  // (after the first publication) is not published again.
  void publish(S next) {
    if (isClosed()) return;
    if constexpr (std::equality_comparable<S>) {
      if (published_ && next == state_) return;
    }
    state_ = std::move(next);
    published_ = true;
    emit stateChanged();
  }

 private:
  S state_;
  bool published_ = false;
};

}  // namespace corvel
