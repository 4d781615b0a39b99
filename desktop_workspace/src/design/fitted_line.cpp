/*
 * Fits a row of joined parts into a given width, and keeps a label showing that fit. New parts, a
 * resize and a font or style change each end in refit, which computes the line afresh from the
 * stored parts, never from text already cut. A line that was shortened therefore regains its words
 * when room returns.
 */
#include "desktop_workspace/src/design/fitted_line.h"

#include <QEvent>

#include "desktop_workspace/src/bidi.h"
#include "desktop_workspace/src/plain_text.h"

namespace desktop_workspace {

namespace {

// An index outside the list, such as -1, isolates nothing.
QString joined(const QStringList& parts, qsizetype value, const QString& separator) {
  QStringList shown = parts;
  if (value >= 0 && value < shown.size()) shown[value] = isolate(shown[value]);
  return shown.join(separator);
}

}  // namespace

QString fittedLine(const QFontMetrics& metrics, const QStringList& parts, qsizetype value, int width,
                   const QString& separator) {
  const QString whole = joined(parts, value, separator);
  if (metrics.horizontalAdvance(whole) <= width) return whole;
  QStringList shown = parts;
  // Measures the joined line rather than summing the parts, so separators and isolation count too.
  const auto over = [&] { return metrics.horizontalAdvance(joined(shown, value, separator)) - width; };
  if (value >= 0 && value < parts.size()) {
    const int own = metrics.horizontalAdvance(parts[value]);
    // With width 300, a whole line of 400 and a value of 200, keep is 120 and own - over() is 100.
    // The value gets 120, leaving about 20 for the other parts to lose.
    const int keep = qMin(own, qMax(0, width) * 2 / 5);
    shown[value] = elidedLine(metrics, parts[value], qMax(keep, own - over()));
  }
  for (qsizetype i = 0; i < parts.size(); ++i) {
    if (i == value) continue;
    const int excess = over();
    if (excess <= 0) break;
    shown[i] = elidedLine(metrics, parts[i], qMax(0, metrics.horizontalAdvance(parts[i]) - excess));
  }
  // Shaping across the parts may leave a pixel or two over: the line's end gives way then.
  const QString line = joined(shown, value, separator);
  return metrics.horizontalAdvance(line) <= width ? line : elidedLine(metrics, line, qMax(0, width));
}

FittedLine::FittedLine(QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void FittedLine::setParts(const QStringList& parts, qsizetype value) {
  parts_ = parts;
  value_ = value;
  updateGeometry();
  refit();
}

QString FittedLine::wholeText() const { return joined(parts_, value_, QStringLiteral(" • ")); }

// Measured from the whole text: a hint taken from the elided text would hold the label at its cut
// width.
QSize FittedLine::sizeHint() const {
  const QMargins margins = contentsMargins();
  return {fontMetrics().horizontalAdvance(wholeText()) + margins.left() + margins.right() + 2 * margin(),
          QLabel::minimumSizeHint().height()};
}

QSize FittedLine::minimumSizeHint() const { return {0, QLabel::minimumSizeHint().height()}; }

void FittedLine::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  refit();
}

void FittedLine::changeEvent(QEvent* event) {
  QLabel::changeEvent(event);
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
    updateGeometry();
    refit();
  }
}

void FittedLine::refit() {
  const QString whole = wholeText();
  // Uses the default separator, which must match the one in wholeText for the comparison below to
  // detect a cut.
  const QString line = fittedLine(fontMetrics(), parts_, value_, contentsRect().width() - 2 * margin());
  if (line != text()) setText(line);
  setToolTip(line == whole ? QString() : plainToolTip(whole));
}

}  // namespace desktop_workspace
