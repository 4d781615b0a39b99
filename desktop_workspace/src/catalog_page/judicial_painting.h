#pragma once
// Painting helpers shared by the delegates of the judicial screens: texts cut to their lines, boxes
// placed from the start side of the reading direction, icon tiles and small tags.

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

#include "desktop_workspace/src/design/icons.h"
#include "desktop_workspace/src/design/metrics.h"

class QPainter;

namespace desktop_workspace::judicial_paint {

// The text in at most `lines` lines of `box`, the last one cut with an ellipsis, top-aligned from
// the start side. Answers the height used.
int wrappedText(QPainter& painter, const QRect& box, const QString& text, const QFont& font,
                Qt::LayoutDirection direction, int lines);
// One line, cut with an ellipsis, vertically centred in `box`.
void lineText(QPainter& painter, const QRect& box, const QString& text, const QFont& font,
              Qt::LayoutDirection direction);

// A box of the given width at the start (or end) side of `area`, full height.
QRect atStart(const QRect& area, int width, Qt::LayoutDirection direction);
QRect atEnd(const QRect& area, int width, Qt::LayoutDirection direction);
// `area` without `width` at its start (or end) side.
QRect withoutStart(const QRect& area, int width, Qt::LayoutDirection direction);
QRect withoutEnd(const QRect& area, int width, Qt::LayoutDirection direction);

// A rounded tile in a light tint of `color` with the icon in `color`; `solid` fills it with the colour
// and draws the icon in white.
void iconTile(QPainter& painter, const QRect& tile, MaterialIcon icon, const QColor& color, bool solid = false);

// A small tag at the start of `area`: the text (and icon) in `color` on a light tint of it. Answers
// the tag's width.
int tag(QPainter& painter, const QRect& area, const QString& text, const QColor& color,
        std::optional<MaterialIcon> icon, const Metrics& metrics, Qt::LayoutDirection direction);
int tagWidth(const QString& text, bool withIcon, const Metrics& metrics);

}  // namespace desktop_workspace::judicial_paint
