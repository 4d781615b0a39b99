#pragma once
// The workspace's main menu: the profile header, the items and groups of the account's screens,
// and a footer line. Full (icons and labels) or compact (icons, labels as tooltips). Entries whose
// screen the account may not open are not drawn, the home and library items excepted.

#include <QWidget>

class QScrollArea;

namespace desktop_workspace {

class DesktopWorkspace;

class WorkspaceSidebar : public QWidget {
  Q_OBJECT
 public:
  static constexpr double fullWidth = 274;
  static constexpr double compactWidth = 78;

  // In the drawer the sidebar is always full.
  WorkspaceSidebar(DesktopWorkspace* frame, bool inDrawer, QWidget* parent = nullptr);

  bool compact() const;
  // Draws the entries again from the frame's state.
  void rebuild();
  // Drops the entries; the old ones may be in the middle of the click that led here, so they go
  // once it has returned.
  void clear();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  DesktopWorkspace* frame_;
  bool inDrawer_;
  QScrollArea* scroll_;
};

}  // namespace desktop_workspace
