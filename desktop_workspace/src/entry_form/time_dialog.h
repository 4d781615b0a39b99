#pragma once
// How the UI package's forms ask for a time of day: one replaceable object, so that tests answer
// in place of a person. The answer comes back through a callback once the picker has closed.

#include <QTime>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

namespace desktop_workspace {

class TimeDialogs {
 public:
  using Answer = std::function<void(std::optional<QTime> time)>;
  virtual ~TimeDialogs() = default;
  // A time starting on initial; nothing when cancelled. The picker opens next to field; no answer
  // comes when the field's window is gone by then.
  virtual void pickTime(QWidget* field, QTime initial, Answer answer) = 0;
};

// The design kit's time picker (date_time_picker.h).
class ClockTimeDialogs final : public TimeDialogs {
 public:
  void pickTime(QWidget* field, QTime initial, Answer answer) override;
};

// The process-wide instance (the picker unless replaced); nullptr restores the picker.
TimeDialogs& timeDialogs();
std::shared_ptr<TimeDialogs> setTimeDialogs(std::shared_ptr<TimeDialogs> dialogs);

}  // namespace desktop_workspace
