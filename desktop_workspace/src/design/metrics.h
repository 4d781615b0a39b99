#pragma once
// Every size of the UI package comes from one metrics value, so that the frame's zoom and the
// user's text scale resize the whole workspace at once: a size is its design value times scale,
// and a type size is its design value times scale times text scale.

#include <QtGlobal>

namespace desktop_workspace {

struct Metrics {
  double scale = 1.0;      // the frame's canvas scale (window size and zoom)
  double textScale = 1.0;  // the user's text size preference

  int px(double designValue) const { return qRound(designValue * scale); }
  double fontPx(double designValue) const { return designValue * scale * textScale; }
  // Style sheets and QFont::setPixelSize take whole pixels.
  int fontPixels(double designValue) const { return qMax(1, qRound(fontPx(designValue))); }
  // A width measured back on the design canvas, for the breakpoints the elements choose by.
  double designWidth(int pixels) const { return scale > 0 ? pixels / scale : pixels; }

  // Type.
  int largeTitle() const { return fontPixels(22); }
  int mediumTitle() const { return fontPixels(16); }
  int body() const { return fontPixels(14); }
  int smallBody() const { return fontPixels(12); }
  int hint() const { return fontPixels(13); }

  // Inputs.
  int inputInsetH() const { return px(14); }
  int inputInsetV() const { return px(12); }
  int inputRadius() const { return px(10); }

  // Buttons.
  int buttonRadius() const { return px(9); }
  int buttonInsetH() const { return px(20); }
  int buttonInsetV() const { return px(16); }

  // Cards.
  int surfaceRadius() const { return px(14); }
  int surfaceInset() const { return px(20); }

  // Catalog page frame: padding on every side, the gap under the breadcrumb, the space under the body.
  int catalogFramePadding() const { return px(26); }
  int catalogFrameBreadcrumbGap() const { return px(15); }
  int catalogFrameBottomGap() const { return px(24); }
};

}  // namespace desktop_workspace
