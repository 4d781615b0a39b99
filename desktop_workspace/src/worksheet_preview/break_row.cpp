/*
 * Switches one box layout between a column and a row on resize, by comparing the width in design
 * units with the breakpoint.
 */
#include "desktop_workspace/src/worksheet_preview/break_row.h"

#include <QBoxLayout>
#include <QResizeEvent>

namespace desktop_workspace {

BreakRow::BreakRow(QWidget* first, QWidget* second, double breakpoint, int firstStretch, int secondStretch,
                   const Metrics& metrics, QWidget* parent)
    : QWidget(parent), layout_(new QBoxLayout(QBoxLayout::TopToBottom, this)), breakpoint_(breakpoint), metrics_(metrics) {
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(metrics_.px(12));
  layout_->addWidget(first, firstStretch);
  if (second) layout_->addWidget(second, secondStretch);
}

void BreakRow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  arrange(event->size().width());
}

void BreakRow::arrange(int width) {
  const bool beside = metrics_.designWidth(width) >= breakpoint_;
  // Only a crossing of the breakpoint touches the layout. sideBySide_ starts false to match the
  // constructor's TopToBottom. With a breakpoint of 700, a design width of 700 is already side by
  // side.
  if (beside == sideBySide_) return;
  sideBySide_ = beside;
  // LeftToRight is mirrored by a right-to-left widget, so the first part stands at the start.
  layout_->setDirection(beside ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

}  // namespace desktop_workspace
