#pragma once
// A group of related rows or fields inside a card or a form (the parties of a case, one power of
// attorney, one document of a portfolio): rounded and outlined in the divider colour on the
// surface colour, without a card's shadow, which the card around it already casts. Its colours
// come from the theme it is shown in, so it follows a theme switch.

#include <QFrame>

#include "desktop_workspace/src/design/metrics.h"

namespace desktop_workspace {

class OutlinedGroup : public QFrame {
  Q_OBJECT
 public:
  explicit OutlinedGroup(const Metrics& metrics = {}, QWidget* parent = nullptr);

  int radius() const { return metrics_.surfaceRadius(); }
  const Metrics& metrics() const { return metrics_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Metrics metrics_;
};

}  // namespace desktop_workspace
