#pragma once
// The official portals a lawyer uses: the three most used as large tiles, then the others as rows.
// A tap opens the portal's site through the link opener; the page keeps no state and reads no server.

#include <QWidget>

namespace corvel {

class GovernmentPlatformsPage : public QWidget {
  Q_OBJECT
 public:
  explicit GovernmentPlatformsPage(QWidget* parent = nullptr);

  // From 760 pixels the featured tiles share one row and the other portals stand two to a row.
  bool wide() const { return wide_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void arrange(bool wide);

  bool wide_ = false;
  bool arranged_ = false;
  QWidget* content_ = nullptr;
};

}  // namespace corvel
