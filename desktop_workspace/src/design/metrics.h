#pragma once
// Every size of the UI package comes from one metrics value, so that the frame's zoom and the
// user's text scale resize the whole workspace at once: a size is its design value times scale.

#include <QtGlobal>

namespace desktop_workspace {

struct Metrics {
  double scale = 1.0;      // the frame's canvas scale (window size and zoom)
  double textScale = 1.0;  // the user's text size preference

  int px(double designValue) const { return qRound(designValue * scale); }
  double fontPx(double designValue) const { return designValue * scale * textScale; }

  // Catalog page frame: padding on every side, the gap under the breadcrumb, the space under the body.
  int catalogFramePadding() const { return px(26); }
  int catalogFrameBreadcrumbGap() const { return px(15); }
  int catalogFrameBottomGap() const { return px(24); }
};

}  // namespace desktop_workspace
