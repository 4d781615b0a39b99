#pragma once
// How the UI package's forms ask for a day: one replaceable object, so that tests answer in place
// of a person. The answer comes back through a callback once the dialog is finished; nothing runs
// a nested event loop.

#include <QDate>
#include <QTime>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QCalendarWidget;
class QTimeEdit;

namespace desktop_workspace {

// The calendar of every day picker of the application: Arabic month and weekday names with the
// Western digits the application writes days in, weeks from Saturday with the Egyptian weekend
// (Friday and Saturday) marked, laid out right to left so that its arrows point the Arabic way.
QCalendarWidget* arabicCalendar(QWidget* parent = nullptr);

// The clock of every time picker: hours and minutes on a 24-hour clock in Western digits, read
// left to right as a time is written, inside a right-to-left dialog.
QTimeEdit* pickerClock(QTime initial, QWidget* parent = nullptr);

class DateDialogs {
 public:
  using Answer = std::function<void(std::optional<QDate> day)>;
  virtual ~DateDialogs() = default;
  // A day between first and last, starting on initial; nothing when cancelled. The answer is not
  // given when the parent is gone by then.
  virtual void pickDate(QWidget* parent, QDate first, QDate initial, QDate last, Answer answer) = 0;

  using TimeAnswer = std::function<void(std::optional<QTime> time)>;
  // A time of day starting on initial; nothing when cancelled. The same rule for a gone parent.
  virtual void pickTime(QWidget* parent, QTime initial, TimeAnswer answer);
};

// A calendar in a window-modal dialog.
class CalendarDateDialogs final : public DateDialogs {
 public:
  void pickDate(QWidget* parent, QDate first, QDate initial, QDate last, Answer answer) override;
};

// The process-wide instance (the calendar unless replaced). Setting nullptr restores the
// calendar; the previous instance is returned.
DateDialogs& dateDialogs();
std::shared_ptr<DateDialogs> setDateDialogs(std::shared_ptr<DateDialogs> dialogs);

// The package's "today", which the pickers open on: the system's day unless replaced. Setting an
// empty function restores the system's; the previous one is returned.
QDate uiToday();
std::function<QDate()> setUiToday(std::function<QDate()> today);

}  // namespace desktop_workspace
