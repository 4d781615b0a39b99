#pragma once
// The official portals a lawyer uses: the three most used as large tiles, then the others as rows.
// A tap opens the portal's site through the link opener; the page keeps no state and reads no server.

#include "corvel/shared/widgets/width_switched_page.h"

namespace corvel {

class GovernmentPlatformsPage : public WidthSwitchedPage {
  Q_OBJECT
 public:
  explicit GovernmentPlatformsPage(QWidget* parent = nullptr);

 private:
  // From 760 pixels the featured tiles share one row and the other portals stand two to a row.
  QWidget* build(bool wide) override;
};

}  // namespace corvel
