#pragma once
// The UI package's root view for a signed-in account: the application title, the Arabic locale and
// the Qt texts of the standard controls, the light or dark theme, the text scale, and the frame
// inside the host's wrapper. darkMode and textScale are read from the host once; changes made on the
// preferences page flow the other way, through the root to the host's setters.

#include <QWidget>

#include "desktop_workspace/src/design/metrics.h"
#include "desktop_workspace/src/workspace/workspace_host.h"

namespace desktop_workspace {

class DesktopWorkspace;

class DesktopWorkspaceApp : public QWidget {
  Q_OBJECT

 public:
  static constexpr double minTextScale = 0.85;
  static constexpr double maxTextScale = 1.25;

  explicit DesktopWorkspaceApp(WorkspaceAppConfig config, QWidget* parent = nullptr);

  // A rebuilt configuration from the host: history, zoom, page memory and the root's own values
  // stay. Another account builds a new root instead.
  using QWidget::update;
  void update(WorkspaceAppConfig config);

  bool darkMode() const { return darkMode_; }
  double textScale() const { return textScale_; }
  // Apply the change, then tell the host.
  void setDarkMode(bool dark);
  void setTextScale(double scale);

  DesktopWorkspace* frame() const { return frame_; }

  // Loads the Qt texts of the standard controls in Arabic, once per process.
  static void installArabicTexts();

 private:
  void restyle();
  void restyle(const Metrics& metrics);

  WorkspaceAppConfig config_;
  bool darkMode_;
  double textScale_;
  DesktopWorkspace* frame_;
};

}  // namespace desktop_workspace
