#pragma once
// "Now" for every rule that depends on it, so tests can set the time.

#include <QDate>
#include <QDateTime>

namespace corvel {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual QDateTime now() const = 0;
  QDate today() const { return now().date(); }
};

class SystemClock final : public Clock {
 public:
  QDateTime now() const override { return QDateTime::currentDateTime(); }
};

// A clock that stands still until it is told to move.
class FixedClock final : public Clock {
 public:
  explicit FixedClock(QDateTime start = QDateTime::currentDateTime()) : now_(std::move(start)) {}
  QDateTime now() const override { return now_; }
  void set(const QDateTime& time) { now_ = time; }
  void advanceMs(qint64 ms) { now_ = now_.addMSecs(ms); }
  void advanceDays(int days) { now_ = now_.addDays(days); }

 private:
  QDateTime now_;
};

// The process clock: the system clock unless a test replaced it.
Clock& appClock();
void setAppClock(Clock* clock);  // nullptr restores the system clock

}  // namespace corvel
