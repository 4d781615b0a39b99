#pragma once
// Small builders shared by the detail panel's files: labels in a size, weight and colour, icons,
// columns and rows of widgets. Inline, as the panel's files are compiled together.

#include <QBoxLayout>
#include <QColor>
#include <QLabel>
#include <QList>
#include <QWidget>
#include <optional>

#include "desktop_workspace/src/bidi.h"
#include "desktop_workspace/src/design/icons.h"
#include "desktop_workspace/src/design/metrics.h"
#include "desktop_workspace/src/plain_text.h"

namespace desktop_workspace::detail_parts {

inline QString css(const QColor& color) { return color.name(QColor::HexArgb); }

// Shows the text as plain text with its numbers isolated; the text itself stays in the "value"
// property.
inline void setShown(QLabel* label, const QString& text) {
  label->setProperty("value", text);
  setPlainText(label, isolateNumbers(text));
}

// A word-wrapped label of the given type size (design points), weight and colour.
inline QLabel* label(const QString& text, const Metrics& metrics, double size, int weight = 400,
                     std::optional<QColor> color = std::nullopt, const QString& key = {}) {
  auto* label = plainTextLabel();
  setShown(label, text);
  label->setWordWrap(true);
  if (!key.isEmpty()) label->setObjectName(key);
  QString style = QStringLiteral("QLabel { font-size: %1px; font-weight: %2;").arg(metrics.fontPixels(size)).arg(weight);
  if (color) style += QStringLiteral(" color: %1;").arg(css(*color));
  label->setStyleSheet(style + QStringLiteral(" }"));
  return label;
}

// The theme's small body text.
inline QLabel* small(const QString& text, const QString& key = {}) {
  auto* label = plainTextLabel();
  setShown(label, text);
  label->setWordWrap(true);
  label->setProperty("textStyle", QStringLiteral("smallBody"));
  if (!key.isEmpty()) label->setObjectName(key);
  return label;
}

inline QLabel* icon(MaterialIcon glyph, const QColor& color, int side, qreal ratio = 1.0) {
  auto* label = plainTextLabel();
  label->setPixmap(iconPixmap(glyph, color, side, ratio));
  label->setFixedSize(side, side);
  return label;
}

inline QWidget* column(const QList<QWidget*>& parts, int spacing, const QString& key = {}) {
  auto* box = new QWidget;
  if (!key.isEmpty()) box->setObjectName(key);
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(spacing);
  for (QWidget* part : parts)
    if (part) layout->addWidget(part);
  return box;
}

inline QWidget* gap(int height) {
  auto* space = new QWidget;
  space->setFixedHeight(height);
  return space;
}

inline QHBoxLayout* row(int spacing) {
  auto* layout = new QHBoxLayout;
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(spacing);
  return layout;
}

}  // namespace desktop_workspace::detail_parts
