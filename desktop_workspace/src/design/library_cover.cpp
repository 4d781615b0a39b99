/*
 * Paints the banner of one library section: a gradient ground, a faint ring and section icon, a
 * tilted book at the right, and a small heading above a title of up to two lines. The constants
 * are unscaled design values that pass through the metrics before use. The book's untilted
 * rectangle also fixes how much width the texts get, and the title is broken to that width on each
 * paint. Painting runs from back to front, so the order of the steps decides what covers what.
 */
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QtMath>

#include "desktop_workspace/src/contracts/library.h"
#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/design/kind_style.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/plain_text.h"

namespace desktop_workspace {
namespace {
// Design values of the cover.
constexpr int kCoverHeight = 112;
constexpr int kCoverRing = 190;
constexpr int kCoverRingWidth = 24;
constexpr int kCoverKindIcon = 78;
constexpr QSizeF kCoverBook(65, 84);
constexpr QSizeF kCoverPlate(45, 66);
constexpr int kCoverSpine = 5;
constexpr int kCoverBookRadius = 5;
constexpr int kCoverPlateIcon = 27;
constexpr int kCoverBookMargin = 24;
constexpr int kCoverTextGap = 19;
constexpr int kCoverEyebrow = 10;
constexpr int kCoverTitle = 14;
constexpr qreal kCoverBookTilt = -0.07;  // radians

QFont coverTitleFont(const Metrics& m) { return textFont(m.fontPixels(kCoverTitle), QFont::Bold); }
QFont coverEyebrowFont(const Metrics& m) { return textFont(m.fontPixels(kCoverEyebrow)); }
}  // namespace

LibraryCover::LibraryCover(LibraryKind kind, const Metrics& metrics, QWidget* parent)
    : QWidget(parent), kind_(kind), metrics_(metrics) {
  setObjectName(QStringLiteral("libraryCover"));
  setFixedHeight(metrics_.px(kCoverHeight));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setFocusPolicy(Qt::NoFocus);
}

QString LibraryCover::title() const { return label(kind_); }

QColor LibraryCover::textColor() const {
  const QColor accent = libraryAccent(kind_);
  // In the dark theme the accent moves 0.45 of the way to white, because the ground behind the
  // text is tinted with that same accent.
  return tokensFor(this).isDark() ? mixToward(accent, rgba(tokens::white), 0.45) : accent;
}

QSize LibraryCover::sizeHint() const { return QSize(metrics_.px(360), metrics_.px(kCoverHeight)); }

QRectF LibraryCover::bookRect() const {
  const QSizeF book(metrics_.px(kCoverBook.width()), metrics_.px(kCoverBook.height()));
  // Measured from the right edge whatever the layout direction. At scale 1 and a width of 360 the
  // left edge is 360 - 24 - 65 = 271, and the top of the 84-high book in the 112-high cover is 14.
  return QRectF(QPointF(width() - metrics_.px(kCoverBookMargin) - book.width(), (height() - book.height()) / 2), book);
}

// Lays the title out at the given width and returns no more than two lines: the first as it was
// wrapped, the second holding all the remaining text. A width of zero or less gives an empty list.
QStringList LibraryCover::titleLines(int width) const {
  const QString text = title();
  if (width <= 0) return {};
  const QFont font = coverTitleFont(metrics_);
  QTextLayout layout(text, font);
  QTextOption option;
  option.setTextDirection(Qt::RightToLeft);
  option.setWrapMode(QTextOption::WordWrap);
  layout.setTextOption(option);
  layout.beginLayout();
  QList<QPair<int, int>> spans;
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    // The width must be set before the length is read, since it decides how many characters the
    // line takes.
    line.setLineWidth(width);
    spans.append({line.textStart(), line.textLength()});
  }
  layout.endLayout();
  QStringList lines;
  if (spans.isEmpty()) return lines;
  lines << text.mid(spans[0].first, spans[0].second).trimmed();
  if (spans.size() > 1) {
    const QString rest = text.mid(spans[1].first).trimmed();
    // With exactly two spans the rest already fits as wrapped. With three or more it is the text
    // of several lines joined, so it is shortened to one.
    lines << (spans.size() > 2 ? elidedLine(QFontMetrics(font), rest, width) : rest);
  }
  return lines;
}

void LibraryCover::paintEvent(QPaintEvent*) {
  const DesignTokens& theme = tokensFor(this);
  const QColor accent = libraryAccent(kind_);
  const QColor text = textColor();
  const Metrics& m = metrics_;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setClipRect(rect());

  QLinearGradient ground(rect().topRight(), rect().bottomLeft());
  ground.setColorAt(0, withOpacity(accent, theme.isDark() ? 0.32 : 0.15));
  ground.setColorAt(1, theme.isDark() ? rgba(theme.surface) : rgba(tokens::coverPaper));
  painter.fillRect(rect(), ground);

  // The ring hangs over the top-left corner; the section's icon sits low at the left.
  const qreal ring = m.px(kCoverRing);
  const qreal ringWidth = m.px(kCoverRingWidth);
  painter.setPen(QPen(withOpacity(accent, 0.08), ringWidth));
  painter.setBrush(Qt::NoBrush);
  // At scale 1 the box starts at (-66.5, -95) and is 190 wide, so the ring reaches x = 123.5 and y
  // = 95. The ellipse is inset by half the pen width because a stroke is centred on its path.
  const QRectF ringBox(-ring * 0.35, -ring * 0.5, ring, ring);
  painter.drawEllipse(ringBox.adjusted(ringWidth / 2, ringWidth / 2, -ringWidth / 2, -ringWidth / 2));
  const qreal kindIcon = m.px(kCoverKindIcon);
  // The icon's lower edge falls px(12) below the cover and is cut off there: at scale 1 it runs
  // from y = 46 to 124 in a height of 112.
  paintIcon(painter, QRectF(m.px(16), height() - kindIcon + m.px(12), kindIcon, kindIcon), libraryIcon(kind_),
            withOpacity(accent, 0.10));

  // The book, tilted, with its spine on the left and a framed plate bearing the balance.
  const QRectF book = bookRect();
  painter.save();
  // The origin moves to the book's centre so that the rotation turns it in place; up to the
  // matching restore, coordinates are relative to that centre. QPainter turns in degrees, so -0.07
  // radians becomes about -4, a counterclockwise lean.
  painter.translate(book.center());
  painter.rotate(qRadiansToDegrees(kCoverBookTilt));
  const QRectF body(-book.width() / 2, -book.height() / 2, book.width(), book.height());
  const qreal radius = m.px(kCoverBookRadius);
  // Painted before the cover, which then lies over it, and inside the rotated coordinates, so the
  // shadow tilts with the book.
  paintSoftShadow(painter, body, radius,
                  SoftShadow{withOpacity(accent, 0.22), QPointF(-m.px(4), m.px(6)), qreal(m.px(12))});
  QPainterPath cover;
  cover.addRoundedRect(body, radius, radius);
  painter.setPen(Qt::NoPen);
  painter.setBrush(accent);
  painter.drawPath(cover);
  painter.save();
  // Clipping to the rounded cover keeps the square-cornered spine strip from showing outside the
  // left corners. The inner save and restore limit this clip to the strip.
  painter.setClipPath(cover);
  painter.fillRect(QRectF(body.left(), body.top(), m.px(kCoverSpine), body.height()), rgba(tokens::bookSpine));
  painter.restore();
  const QSizeF plateSize(m.px(kCoverPlate.width()), m.px(kCoverPlate.height()));
  // Shifted right by half the spine, which centres the plate on the part of the cover the spine
  // leaves free: at scale 1 that part runs from -27.5 to 32.5, with its middle at 2.5.
  const QRectF plate(QPointF(body.center().x() + m.px(kCoverSpine) / 2.0 - plateSize.width() / 2,
                             body.center().y() - plateSize.height() / 2),
                     plateSize);
  painter.setPen(QPen(rgba(tokens::bookPlateBorder), 1));
  painter.setBrush(Qt::NoBrush);
  painter.drawRoundedRect(plate, m.px(2), m.px(2));
  const qreal plateIcon = m.px(kCoverPlateIcon);
  paintIcon(painter,
            QRectF(plate.center().x() - plateIcon / 2, plate.center().y() - plateIcon / 2, plateIcon, plateIcon),
            icons::balance, rgba(tokens::bookPlateIcon));
  painter.restore();

  // The texts stand beside the book, towards the start of the row.
  const int right = qFloor(book.left()) - m.px(kCoverTextGap);
  // At scale 1 and a width of 360, right is 271 - 19 = 252 and width is 236. The tilt pushes the
  // book's corners about 3 pixels past its rectangle, which the gap absorbs. From a cover width of
  // 124 downwards no room is left and the texts are skipped.
  const int left = m.px(16);
  const int width = right - left;
  if (width <= 0) return;
  const QFont eyebrowFont = coverEyebrowFont(m);
  const QFont titleFont = coverTitleFont(m);
  const QStringList lines = titleLines(width);
  const int eyebrowHeight = QFontMetrics(eyebrowFont).height();
  const int lineHeight = QFontMetrics(titleFont).height();
  const int gap = m.px(4);
  int y = (height() - (eyebrowHeight + gap + lineHeight * int(lines.size()))) / 2;
  // AlignAbsolute keeps AlignRight at the physical right; without it the right-to-left direction
  // set below would mirror it to the left.
  const auto align = Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter;
  painter.setLayoutDirection(Qt::RightToLeft);
  painter.setFont(eyebrowFont);
  painter.setPen(withOpacity(text, 0.7));
  painter.drawText(QRect(left, y, width, eyebrowHeight), align, QStringLiteral("المكتبة القانونية"));
  y += eyebrowHeight + gap;
  painter.setFont(titleFont);
  painter.setPen(text);
  for (const QString& line : lines) {
    painter.drawText(QRect(left, y, width, lineHeight), align, line);
    y += lineHeight;
  }
}

}  // namespace desktop_workspace
