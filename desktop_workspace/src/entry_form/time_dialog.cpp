/*
 * Keeps one shared TimeDialogs for the process, a ClockTimeDialogs at first use, and lets
 * setTimeDialogs swap it and hand back the previous one for restoring later.
 */
#include "desktop_workspace/src/entry_form/time_dialog.h"

#include "desktop_workspace/src/entry_form/date_time_picker.h"

namespace desktop_workspace {
namespace {

std::shared_ptr<TimeDialogs>& currentTimeDialogs() {
  static std::shared_ptr<TimeDialogs> current = std::make_shared<ClockTimeDialogs>();
  return current;
}

}  // namespace

void ClockTimeDialogs::pickTime(QWidget* field, QTime initial, Answer answer) {
  openTimePicker(field, initial, std::move(answer));
}

// The reference is valid only while that object stays installed or is held elsewhere.
TimeDialogs& timeDialogs() { return *currentTimeDialogs(); }

std::shared_ptr<TimeDialogs> setTimeDialogs(std::shared_ptr<TimeDialogs> dialogs) {
  auto previous = currentTimeDialogs();
  currentTimeDialogs() = dialogs ? std::move(dialogs) : std::make_shared<ClockTimeDialogs>();
  return previous;
}

}  // namespace desktop_workspace
