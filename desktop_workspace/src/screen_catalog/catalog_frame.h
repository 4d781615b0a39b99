#pragma once
// The page frame of a catalog screen: its breadcrumb ("section  /  title") over the page body,
// in one column that takes the full width and scrolls vertically.

#include <QScrollArea>

#include "desktop_workspace/src/design/metrics.h"
#include "desktop_workspace/src/screen_catalog/screen_catalog.h"

class QLabel;

namespace desktop_workspace {

class CatalogFrame : public QScrollArea {
  Q_OBJECT

 public:
  // Takes ownership of body.
  CatalogFrame(const ScreenSpec& screen, QWidget* body, const Metrics& metrics = {}, QWidget* parent = nullptr);

  static QString breadcrumbText(const ScreenSpec& screen);

  QLabel* breadcrumb() const { return breadcrumb_; }
  QWidget* body() const { return body_; }

 private:
  QLabel* breadcrumb_;
  QWidget* body_;
};

}  // namespace desktop_workspace
