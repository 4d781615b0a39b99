#pragma once
// A page with two layouts, narrow and wide: its content is built again only when the width crosses
// the page's breakpoint, so a resize inside one side costs nothing.

#include <QWidget>

namespace corvel {

class WidthSwitchedPage : public QWidget {
  Q_OBJECT
 public:
  bool wide() const { return wide_; }

 protected:
  WidthSwitchedPage(int breakpoint, QWidget* parent);

  // Derived constructors call arrange(false) once they can build: a base constructor cannot reach build().
  void arrange(bool wide);
  virtual QWidget* build(bool wide) = 0;
  void resizeEvent(QResizeEvent* event) override;

 private:
  int breakpoint_;
  bool wide_ = false;
  bool arranged_ = false;
  QWidget* content_ = nullptr;
};

}  // namespace corvel
