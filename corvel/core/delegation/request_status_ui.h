#pragma once
// Colours of the cooperation requests' status badges; the server picks the colour key.

#include <QColor>
#include <QString>

namespace corvel {

struct RequestStatusUi {
  // Keys are matched exactly; an unknown key gives a neutral grey.
  static QColor color(const QString& colorKey);
};

}  // namespace corvel
