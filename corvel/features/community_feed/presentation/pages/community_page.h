#pragma once
// The lawyers' community hub: three picture tiles leading to the legal news, the government
// platforms page and an outside page of resources for lawyers.

#include <QWidget>

namespace corvel {

class CommunityPage : public QWidget {
  Q_OBJECT
 public:
  explicit CommunityPage(QWidget* parent = nullptr);

  // From 900 pixels the news tile stands beside the other two in one 420-pixel row.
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
