#pragma once
// The bar across the top of the working area: the drawer's menu button on narrow windows; on the
// home page today's counts and the notifications and activity actions, shortened to fit rather
// than scrolled, elsewhere the page's title; the back and refresh buttons; and the product logo on
// wide windows.

#include <QWidget>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QToolButton;

namespace desktop_workspace {

class DesktopWorkspace;
class ElidedTitle;
class HeaderChips;
class TodayCountChip;
class StatusAction;

class WorkspaceHeader : public QWidget {
  Q_OBJECT
 public:
  static constexpr double designHeight = 78;

  explicit WorkspaceHeader(DesktopWorkspace* frame, QWidget* parent = nullptr);

  // Shows the frame's current state.
  void refresh();
  // The page title shown off the home page.
  static QString titleFor(const QString& screenId);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  DesktopWorkspace* frame_;
  QHBoxLayout* row_;
  QToolButton* menu_;
  HeaderChips* chipsArea_;
  QList<TodayCountChip*> chips_;
  QList<StatusAction*> statuses_;
  ElidedTitle* title_;
  QPushButton* back_;
  QPushButton* refresh_;
  QWidget* logoDivider_;
  QLabel* logo_;
};

}  // namespace desktop_workspace
