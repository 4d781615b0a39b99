#pragma once
// The lawyers' community hub: three picture tiles leading to the legal news, the government
// platforms page and an outside page of resources for lawyers.

#include "corvel/shared/widgets/width_switched_page.h"

namespace corvel {

class CommunityPage : public WidthSwitchedPage {
  Q_OBJECT
 public:
  explicit CommunityPage(QWidget* parent = nullptr);

 private:
  // From 900 pixels the news tile stands beside the other two in one 420-pixel row.
  QWidget* build(bool wide) override;
};

}  // namespace corvel
