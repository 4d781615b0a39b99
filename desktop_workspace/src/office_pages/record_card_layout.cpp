/*
 * Turns a screen's fixed sizes into a card height and into the rectangles of one item. forScreen()
 * picks how many info lines and whether a button must fit, cardHeight() adds these up, and
 * recordCardRects() stacks the parts in the same order with the same spacings. The sum and the
 * stacking are written separately, so a part added to one must be added to the other.
 */
#include "desktop_workspace/src/office_pages/record_card_layout.h"

#include <QStyle>

namespace desktop_workspace {

// The counts are upper limits for a screen, not what a given record shows; a card with fewer lines
// leaves the rest empty.
RecordCardLayout RecordCardLayout::forScreen(BoardScreen screen, const Metrics& metrics) {
  RecordCardLayout layout;
  layout.metrics = metrics;
  switch (screen) {
    case BoardScreen::cases:
      layout.infoLines = 4;
      layout.firstDegree = true;
      break;
    case BoardScreen::sessions:
      layout.infoLines = 5;
      break;
    case BoardScreen::clients:
    case BoardScreen::tasks:
      layout.infoLines = 4;
      break;
    case BoardScreen::reports:
      layout.infoLines = 3;
      break;
    case BoardScreen::opponents:
    case BoardScreen::other:
      layout.infoLines = 0;
      break;
  }
  return layout;
}

// Where px() leaves numbers unchanged, a cases card is 24 + 21 + 3 + 34 = 82 for padding, title
// and subtitle, 161 with four info lines and 195 with the button.
int RecordCardLayout::cardHeight() const {
  const int spacing = metrics.px(3);
  int height = padding() * 2 + titleHeight() + spacing + subtitleLineHeight() * 2;
  if (infoLines > 0) height += spacing + infoLineHeight() * infoLines;
  if (firstDegree) height += metrics.px(6) + buttonHeight();
  return height;
}

RecordCardRects recordCardRects(const RecordCardLayout& layout, const QRect& item, Qt::LayoutDirection direction,
                                int firstDegreeWidth) {
  const Metrics& m = layout.metrics;
  RecordCardRects r;
  r.band = QRect(item.left(), item.top(), item.width(), layout.bandHeight());
  r.card = QRect(item.left() + layout.sideMargin(), r.band.bottom() + 1, item.width() - 2 * layout.sideMargin(),
                 layout.cardHeight());
  const QRect inner = r.card.adjusted(layout.padding(), layout.padding(), -layout.padding(), -layout.padding());

  // Laid out from the reading side of a right-to-left list (the tile on the right, the arrow on
  // the left), and mirrored for a left-to-right one.
  const int gap = m.px(12);
  // For an item 400 wide without scaling, the card covers 4 to 395, the tile 344 to 383 and the
  // text 61 to 331. textRight is 332, one past the last text pixel, so the button can subtract its
  // width from it directly.
  const QRect tile(inner.right() - layout.tileSide() + 1, inner.top(), layout.tileSide(), layout.tileSide());
  const QRect arrow(inner.left(), inner.top() + (layout.tileSide() - layout.arrowSide()) / 2, layout.arrowSide(),
                    layout.arrowSide());
  const QRect dot(arrow.right() + 1 + m.px(8), inner.top() + (layout.tileSide() - layout.dotSide()) / 2,
                  layout.dotSide(), layout.dotSide());
  const int textLeft = dot.right() + 1 + gap;
  const int textRight = tile.left() - gap;
  // A very narrow item would make this negative; zero keeps the text boxes and the button empty
  // instead of inverted.
  const int textWidth = qMax(0, textRight - textLeft);
  const int spacing = m.px(3);
  const QRect title(textLeft, inner.top(), textWidth, layout.titleHeight());
  const QRect subtitle(textLeft, title.bottom() + 1 + spacing, textWidth, layout.subtitleLineHeight() * 2);
  const QRect firstLine(textLeft, subtitle.bottom() + 1 + spacing, textWidth, layout.infoLineHeight());
  const int buttonTop = firstLine.top() + layout.infoLineHeight() * layout.infoLines + m.px(6);
  const int buttonWidth = qMin(firstDegreeWidth, textWidth);
  const QRect button(textRight - buttonWidth, buttonTop, buttonWidth, layout.buttonHeight());

  auto place = [&](const QRect& rect) {
    // Mirrors inside the card, not the item: the tile at 344 to 383 lands on 16 to 39 + 16. The
    // band spans the full width and needs no mirroring.
    return direction == Qt::RightToLeft ? rect : QStyle::visualRect(Qt::RightToLeft, r.card, rect);
  };
  r.tile = place(tile);
  r.arrow = place(arrow);
  r.dot = place(dot);
  r.title = place(title);
  r.subtitle = place(subtitle);
  r.firstInfoLine = place(firstLine);
  r.firstDegree = place(button);
  return r;
}

}  // namespace desktop_workspace
