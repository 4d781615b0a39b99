#pragma once
// How the UI package's forms ask for a day: one replaceable object, so that tests answer in place
// of a person. The answer comes back through a callback once the picker has closed; nothing runs
// a nested event loop.

#include <QDate>
#include <QTime>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

namespace desktop_workspace {

class DateDialogs {
 public:
  using Answer = std::function<void(std::optional<QDate> day)>;
  virtual ~DateDialogs() = default;
  // A day between first and last, starting on initial; nothing when cancelled. field is the
  // field (or button) the day is for: the picker opens next to it. No answer comes when the
  // field's window is gone by then; a caller whose view may close meanwhile checks it itself.
  virtual void pickDate(QWidget* field, QDate first, QDate initial, QDate last, Answer answer) = 0;

  using TimeAnswer = std::function<void(std::optional<QTime> time)>;
  // A time of day starting on initial; nothing when cancelled. The same rules for field.
  virtual void pickTime(QWidget* field, QTime initial, TimeAnswer answer);
};

// The design kit's day picker (date_time_picker.h).
class CalendarDateDialogs final : public DateDialogs {
 public:
  void pickDate(QWidget* field, QDate first, QDate initial, QDate last, Answer answer) override;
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
