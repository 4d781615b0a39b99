#pragma once
// Where the parts of a record card stand. Every card of a list has the same height, made for the
// most its screen can show (title, two subtitle lines, the screen's info lines, the case card's
// button) and a band on top that holds a letter or day header on the first card of a group; so
// the list never measures a row, and the painter and the hit tests read the same rectangles.

#include <QRect>

#include "desktop_workspace/src/design/metrics.h"
#include "desktop_workspace/src/office_pages/record_rules.h"

namespace desktop_workspace {

struct RecordCardLayout {
  Metrics metrics;
  int infoLines = 0;        // the most info lines a card of the screen shows
  bool firstDegree = false;  // the screen's cards can carry the first-degree button

  static RecordCardLayout forScreen(BoardScreen screen, const Metrics& metrics);

  int bandHeight() const { return metrics.px(34); }
  int gap() const { return metrics.px(8); }  // under each card
  int padding() const { return metrics.px(12); }
  int titleHeight() const { return metrics.px(21); }
  int subtitleLineHeight() const { return metrics.px(17); }
  int infoLineHeight() const { return metrics.px(19); }
  int buttonHeight() const { return metrics.px(28); }
  int tileSide() const { return metrics.px(40); }
  int dotSide() const { return metrics.px(9); }
  int arrowSide() const { return metrics.px(16); }
  int sideMargin() const { return metrics.px(4); }  // room for the card's shadow
  double titleFont() const { return metrics.fontPx(15); }
  double bodyFont() const { return metrics.fontPx(12); }

  int cardHeight() const;
  int itemHeight() const { return bandHeight() + cardHeight() + gap(); }
};

// The rectangles of one item, in the item's coordinates; right to left puts the tile on the right.
struct RecordCardRects {
  QRect band;
  QRect card;
  QRect tile;
  QRect title;
  QRect subtitle;  // two lines
  QRect firstInfoLine;  // the next ones follow infoLineHeight() lower
  QRect dot;
  QRect arrow;
  QRect firstDegree;  // the button, at the reading start under the text
};

RecordCardRects recordCardRects(const RecordCardLayout& layout, const QRect& item, Qt::LayoutDirection direction,
                                int firstDegreeWidth);

}  // namespace desktop_workspace
