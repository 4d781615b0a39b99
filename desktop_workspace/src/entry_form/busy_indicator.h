#pragma once
// A small turning arc drawn in place of a button's icon while the button's work runs.

class QAbstractButton;

namespace desktop_workspace {

inline constexpr const char* busySpinnerObjectName = "busy-spinner";

// Puts the spinner on the button (its timer is a child named busySpinnerObjectName) or, with
// false, takes it off again and gives the button back its icon.
void showBusySpinner(QAbstractButton* button, bool busy);

}  // namespace desktop_workspace
