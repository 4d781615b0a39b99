#pragma once
// The base of every state holder: one current state, a signal for each new one, and closing.
// A state published after close() is dropped, so work that finishes after its page went
// away changes nothing.

#include <QObject>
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
  // Publishes a new state unless the holder is closed.
  void publish(S next) {
    if (isClosed()) return;
    state_ = std::move(next);
    emit stateChanged();
  }

 private:
  S state_;
};

}  // namespace corvel
