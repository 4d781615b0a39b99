#pragma once
// Two parts that stand side by side from a width (in design units) and one above the other below
// it, a fixed gap apart. Side by side they share the width by the given stretches.

#include <QWidget>

#include "desktop_workspace/src/design/metrics.h"

class QBoxLayout;

namespace desktop_workspace {

class BreakRow : public QWidget {
  Q_OBJECT
 public:
  BreakRow(QWidget* first, QWidget* second, double breakpoint, int firstStretch, int secondStretch,
           const Metrics& metrics, QWidget* parent = nullptr);
  bool sideBySide() const { return sideBySide_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void arrange(int width);
  QBoxLayout* layout_;
  double breakpoint_;
  Metrics metrics_;
  bool sideBySide_ = false;
};

}  // namespace desktop_workspace
