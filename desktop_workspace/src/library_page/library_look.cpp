/*
 * Builds the marked-up text and the small preset widgets shared by the library views; the widgets
 * are handed to the given parent, or to the caller when there is none.
 */
#include "desktop_workspace/src/library_page/library_look.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include "desktop_workspace/src/library_page/library_rules.h"
#include "desktop_workspace/src/plain_text.h"

namespace desktop_workspace {

QString markedHtml(const QString& text, const QString& query, const QColor& highlight) {
  // The #AARRGGBB form keeps the opacity of a translucent highlight.
  const QString ground = highlight.name(QColor::HexArgb);
  QString html;
  for (const TextSpan& span : highlightSpans(text, query)) {
    // Spans count characters of the raw text, so cutting comes before escaping, which would turn
    // "&" into five characters. Line breaks are replaced last, or their tags would be escaped too.
    QString piece = text.mid(span.start, span.length).toHtmlEscaped();
    piece.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    // Passing both values to one arg() call fills them in together, so a "%1" inside the text
    // stays as it is.
    if (span.marked)
      html += QStringLiteral("<span style=\"font-weight:800; background-color:%1\">%2</span>").arg(ground, piece);
    else
      html += piece;
  }
  return html;
}

QLabel* plainLabel(const QString& text, const QString& textStyle, QWidget* parent) {
  auto* label = plainTextLabel(text, parent);
  label->setWordWrap(true);
  if (!textStyle.isEmpty()) label->setProperty("textStyle", textStyle);
  return label;
}

QToolButton* iconButton(MaterialIcon icon, const QColor& color, const QString& tooltip, int pixelSize,
                        QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setIcon(iconOf(icon, color, pixelSize));
  button->setIconSize(QSize(pixelSize, pixelSize));
  button->setToolTip(tooltip);
  button->setAccessibleName(tooltip);
  button->setAutoRaise(true);
  button->setCursor(Qt::PointingHandCursor);
  return button;
}

QPushButton* kitButton(const QString& text, const QString& variant, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  if (!variant.isEmpty()) button->setProperty("variant", variant);
  button->setCursor(Qt::PointingHandCursor);
  return button;
}

}  // namespace desktop_workspace
