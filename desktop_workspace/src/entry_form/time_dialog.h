#pragma once
// How the UI package's forms ask for a time of day: one replaceable object, so that tests answer
// in place of a person. The answer comes back through a callback once the dialog is finished.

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
  // A time starting on initial; nothing when cancelled. No answer when the parent is gone by then.
  virtual void pickTime(QWidget* parent, QTime initial, Answer answer) = 0;
};

// A time editor in a window-modal dialog.
class ClockTimeDialogs final : public TimeDialogs {
 public:
  void pickTime(QWidget* parent, QTime initial, Answer answer) override;
};

// The process-wide instance (the editor unless replaced); nullptr restores the editor.
TimeDialogs& timeDialogs();
std::shared_ptr<TimeDialogs> setTimeDialogs(std::shared_ptr<TimeDialogs> dialogs);

}  // namespace desktop_workspace
