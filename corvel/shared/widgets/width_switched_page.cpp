/*
 * Swaps a page's single content widget between a narrow and a wide build whenever a resize crosses
 * the breakpoint.
 */
#include "corvel/shared/widgets/width_switched_page.h"

#include <QVBoxLayout>

namespace corvel {

WidthSwitchedPage::WidthSwitchedPage(int breakpoint, QWidget* parent) : QWidget(parent), breakpoint_(breakpoint) {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
}

void WidthSwitchedPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  arrange(width() >= breakpoint_);
}

void WidthSwitchedPage::arrange(bool wide) {
  if (arranged_ && wide == wide_) return;
  arranged_ = true;
  wide_ = wide;
  if (content_) {
    layout()->removeWidget(content_);
    content_->hide();
    // Freed later, since a child of the old content may still be handling the event that led here.
    content_->deleteLater();
  }
  content_ = build(wide);
  layout()->addWidget(content_);
}

}  // namespace corvel
