/*
 * Draws wrapped and single-line text, icon tiles and tags for the judicial delegates, mirrored by
 * an explicit layout direction. The box functions cut a start or end strip from a rectangle, and
 * the tag painter uses them to place itself and its icon. Tiles and tags save and restore the
 * painter, whereas the two text functions set its font and leave it set, and draw with whatever
 * pen the caller chose.
 */
#include "desktop_workspace/src/catalog_page/judicial_painting.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>
#include <optional>

#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/design/tokens.h"
#include "desktop_workspace/src/plain_text.h"

namespace desktop_workspace::judicial_paint {

namespace {
// AlignAbsolute stops Qt from swapping left and right again when the painter itself has a
// right-to-left layout direction; the side is already decided here.
Qt::Alignment startAlignment(Qt::LayoutDirection direction) {
  return Qt::AlignAbsolute | (direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
}
// These sizes are in design units and pass through Metrics wherever they are used.
constexpr int kTagFont = 11;
constexpr int kTagIconSide = 13;
constexpr int kTagPadding = 8;
}  // namespace

// Works in two passes: QTextLayout finds where the lines break, then each shown line is drawn
// separately at a fixed line height. The height of the box is never consulted, so a caller must
// allow room for the number of lines it asks for.
int wrappedText(QPainter& painter, const QRect& box, const QString& text, const QFont& font,
                Qt::LayoutDirection direction, int lines) {
  const QFontMetrics metrics(font);
  const int lineHeight = metrics.height();
  QTextLayout layout(text, font);
  QTextOption option;
  // A word wider than the box is broken inside the word rather than running past the edge.
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  option.setTextDirection(direction);
  layout.setTextOption(option);
  QList<QPair<int, int>> pieces;  // start and length of each laid-out line
  layout.beginLayout();
  for (;;) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(box.width());
    pieces.append({line.textStart(), line.textLength()});
  }
  layout.endLayout();
  // Lines that fit are drawn as laid out; only a text longer than the lines allowed is cut, its rest
  // joining the last line with an ellipsis (a piece measured alone can come out a pixel wider).
  QStringList shown;
  for (int i = 0; i < std::min<int>(lines, int(pieces.size())); ++i) {
    // With lines = 2 and three pieces, the piece at index 1 is cut: it takes all the text from its
    // start to the end and is elided. With exactly two pieces neither is cut.
    const bool cut = i == lines - 1 && pieces.size() > lines;
    const QString piece = (cut ? text.mid(pieces[i].first) : text.mid(pieces[i].first, pieces[i].second)).trimmed();
    shown << (cut ? elidedLine(metrics, piece, box.width()) : piece);
  }
  painter.setFont(font);
  int y = box.top();
  for (const QString& piece : shown) {
    painter.drawText(QRect(box.left(), y, box.width(), lineHeight), startAlignment(direction) | Qt::AlignVCenter, piece);
    y += lineHeight;
  }
  // Counts the lines drawn, not the lines allowed, so a short text lets the caller place what
  // follows directly under it.
  return int(shown.size()) * lineHeight;
}

void lineText(QPainter& painter, const QRect& box, const QString& text, const QFont& font,
              Qt::LayoutDirection direction) {
  painter.setFont(font);
  painter.drawText(box, startAlignment(direction) | Qt::AlignVCenter,
                   elidedLine(QFontMetrics(font), text, box.width()));
}

// QRect::right() is left + width - 1, hence the + 1. For an area from 0 of width 100, a 30 wide
// box lands at 99 - 30 + 1 = 70 right to left, and at 0 left to right.
QRect atStart(const QRect& area, int width, Qt::LayoutDirection direction) {
  return direction == Qt::RightToLeft ? QRect(area.right() - width + 1, area.top(), width, area.height())
                                      : QRect(area.left(), area.top(), width, area.height());
}

// The end side is the start side of the opposite direction, so the edge arithmetic stays in one
// function.
QRect atEnd(const QRect& area, int width, Qt::LayoutDirection direction) {
  return atStart(area, width, direction == Qt::RightToLeft ? Qt::LeftToRight : Qt::RightToLeft);
}

QRect withoutStart(const QRect& area, int width, Qt::LayoutDirection direction) {
  return direction == Qt::RightToLeft ? area.adjusted(0, 0, -width, 0) : area.adjusted(width, 0, 0, 0);
}

QRect withoutEnd(const QRect& area, int width, Qt::LayoutDirection direction) {
  return withoutStart(area, width, direction == Qt::RightToLeft ? Qt::LeftToRight : Qt::RightToLeft);
}

void iconTile(QPainter& painter, const QRect& tile, MaterialIcon icon, const QColor& color, bool solid) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(solid ? color : withOpacity(color, 0.12));
  const qreal radius = tile.width() * 0.28;
  painter.drawRoundedRect(QRectF(tile), radius, radius);
  // For a tile 40 wide at 0 the icon side is 22 (22.4 rounded). QRect::center() rounds down to 19,
  // so the + 1 brings it to the true middle, 20, and the icon starts at 20 - 11 = 9.
  const int side = qRound(tile.width() * 0.56);
  paintIcon(painter, QRectF(tile.center().x() + 1 - side / 2.0, tile.center().y() + 1 - side / 2.0, side, side), icon,
            solid ? QColor(Qt::white) : color);
  painter.restore();
}

// Must use the same font, padding and icon gap as tag, which takes its width from here; a change
// to one alone would crowd or cut the text.
int tagWidth(const QString& text, bool withIcon, const Metrics& metrics) {
  const QFont font = textFont(metrics.fontPixels(kTagFont), QFont::DemiBold);
  // A little room beyond the measured advance: shaped Arabic can measure a pixel short of what it draws.
  int width = QFontMetrics(font).horizontalAdvance(text) + 2 * metrics.px(kTagPadding) + metrics.px(4);
  if (withIcon) width += metrics.px(kTagIconSide) + metrics.px(4);
  return width;
}

int tag(QPainter& painter, const QRect& area, const QString& text, const QColor& color,
        std::optional<MaterialIcon> icon, const Metrics& metrics, Qt::LayoutDirection direction) {
  const QFont font = textFont(metrics.fontPixels(kTagFont), QFont::DemiBold);
  // A tag never grows beyond its area, so in a narrow one the returned width is the area's, not
  // the text's.
  const int width = std::min(area.width(), tagWidth(text, icon.has_value(), metrics));
  const int height = QFontMetrics(font).height() + metrics.px(6);
  QRect box = atStart(area, width, direction);
  box = QRect(box.left(), area.center().y() - height / 2, width, height);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(withOpacity(color, 0.12));
  const qreal radius = metrics.px(6);
  painter.drawRoundedRect(QRectF(box), radius, radius);
  QRect inner = box.adjusted(metrics.px(kTagPadding), 0, -metrics.px(kTagPadding), 0);
  if (icon) {
    const int side = metrics.px(kTagIconSide);
    const QRect iconBox = atStart(inner, side, direction);
    paintIcon(painter, QRectF(iconBox.left(), inner.center().y() + 1 - side / 2.0, side, side), *icon, color);
    // The text gets what is left after the icon and its gap, the same amount that tagWidth added
    // for them.
    inner = withoutStart(inner, side + metrics.px(4), direction);
  }
  painter.setPen(color);
  painter.setFont(font);
  painter.drawText(inner, startAlignment(direction) | Qt::AlignVCenter, text);
  painter.restore();
  return width;
}

}  // namespace desktop_workspace::judicial_paint
