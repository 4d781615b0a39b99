#pragma once
// Every element of the design kit on one themed page, for the gallery test and for screenshots.

#include <QWidget>

#include "desktop_workspace/src/design/theme.h"

namespace design_gallery {

// The page, right to left, with the theme applied at its top. The caller owns it.
QWidget* build(const desktop_workspace::WorkspaceTheme& theme);

}  // namespace design_gallery
