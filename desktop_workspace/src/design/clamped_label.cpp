/*
 * Wraps a text into a bounded number of lines and paints them one under another. Measuring and
 * painting both go through shownLines to clampLines, so the height reported for a width matches
 * the lines drawn at it. No line is cached: each call lays the text out again with the current
 * font, width and direction.
 */
#include "desktop_workspace/src/design/clamped_label.h"

#include "desktop_workspace/src/bidi.h"
#include "desktop_workspace/src/plain_text.h"

#include <QEvent>
#include <QPainter>
#include <QTextLayout>

namespace desktop_workspace {

ClampedLabel::ClampedLabel(const QString& text, int maxLines, QWidget* parent)
    : QWidget(parent), text_(text), maxLines_(qMax(1, maxLines)) {
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

void ClampedLabel::setText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  // A new text may wrap to another number of lines, so the parent layout has to ask for the height
  // again; a new colour only needs a repaint.
  updateGeometry();
  update();
}

void ClampedLabel::setColor(std::optional<QColor> color) {
  color_ = std::move(color);
  update();
}

QStringList clampLines(const QString& text, const QFont& font, int width, int maxLines,
                       Qt::LayoutDirection direction) {
  QStringList lines;
  if (text.isEmpty() || width <= 0) return lines;
  maxLines = qMax(1, maxLines);
  const QFontMetrics metrics(font);
  // No line holds more than a few hundred characters: the rest of a long text is never laid out.
  const QString laid = text.left(qsizetype(maxLines) * 400);
  QTextLayout layout(laid, font);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  option.setTextDirection(direction);
  layout.setTextOption(option);
  layout.beginLayout();
  while (true) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(width);
    const int end = line.textStart() + line.textLength();
    // The end is compared with the full text, not the shortened copy, so a cut text still gets its
    // ellipsis: with 2 lines and 1000 characters, 800 are laid out and the second line ends at 800
    // at most. A text that ends exactly on the last allowed line is left whole.
    if (int(lines.size()) == maxLines - 1 && end < text.size()) {
      lines << elidedLine(metrics, laid.mid(line.textStart()).simplified(), width);
      break;
    }
    lines << laid.mid(line.textStart(), line.textLength()).trimmed();
  }
  layout.endLayout();
  return lines;
}

QStringList ClampedLabel::shownLines(int width) const {
  return clampLines(text_, font(), width, maxLines_, layoutDirection());
}

int ClampedLabel::heightForWidth(int width) const {
  // An empty text or a zero width gives no lines, yet one line's height is kept.
  const int lines = qMax(1, int(shownLines(width).size()));
  return QFontMetrics(font()).lineSpacing() * lines;
}

QSize ClampedLabel::sizeHint() const {
  const QFontMetrics metrics(font());
  // Only the first 80 characters are measured, and the width is capped at about 40 average ones.
  // The height is an estimate for 200 pixels.
  return {qMin(metrics.horizontalAdvance(text_.left(80)), metrics.averageCharWidth() * 40) + 2, heightForWidth(200)};
}

QSize ClampedLabel::minimumSizeHint() const { return {0, QFontMetrics(font()).lineSpacing()}; }

void ClampedLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(color_ ? *color_ : palette().color(QPalette::WindowText));
  painter.setFont(font());
  // AlignLeading follows the painter's direction, not the widget's, so without this right-to-left
  // lines would not start at the right.
  painter.setLayoutDirection(layoutDirection());
  const int spacing = QFontMetrics(font()).lineSpacing();
  int y = 0;
  for (const QString& line : shownLines(width())) {
    painter.drawText(QRect(0, y, width(), spacing), Qt::AlignVCenter | Qt::AlignLeading | Qt::TextSingleLine,
                     isolateNumbers(line));
    y += spacing;
  }
}

void ClampedLabel::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange || event->type() == QEvent::LayoutDirectionChange) updateGeometry();
  QWidget::changeEvent(event);
}

}  // namespace desktop_workspace
