/*
 * Sorts a document by its extension text and paints the square badge for it. The document_type
 * functions map the text to a kind, and the kind to a label, icon and colour. DocumentTypeBadge
 * fixes its kind and side when it is built and reads them again on each paint, so showing another
 * extension takes a new badge.
 */
#include "desktop_workspace/src/documents_panel/document_type.h"

#include <QPainter>

#include "desktop_workspace/src/design/theme.h"

namespace desktop_workspace {
namespace document_type {

// Only the exact remaining text counts: ".DOCX" becomes "docx" and gives word, while "docm" gives
// other. A missing extension is other as well.
DocumentTypeGroup of(const std::optional<QString>& text) {
  if (!text) return DocumentTypeGroup::other;
  const QString kind = text->toLower().remove(u'.').trimmed();
  if (kind == u"pdf") return DocumentTypeGroup::pdf;
  if (kind == u"doc" || kind == u"docx") return DocumentTypeGroup::word;
  if (kind == u"jpg" || kind == u"jpeg" || kind == u"png") return DocumentTypeGroup::image;
  if (kind == u"xls" || kind == u"xlsx") return DocumentTypeGroup::sheet;
  return DocumentTypeGroup::other;
}

// Each kind returns inside the switch, so the line after it is reached only by a value outside the
// enum.
QString label(DocumentTypeGroup group) {
  switch (group) {
    case DocumentTypeGroup::pdf: return QStringLiteral("PDF");
    case DocumentTypeGroup::word: return QStringLiteral("Word");
    case DocumentTypeGroup::image: return QStringLiteral("صور");
    case DocumentTypeGroup::sheet: return QStringLiteral("Excel");
    case DocumentTypeGroup::other: return QStringLiteral("أخرى");
  }
  return QString();
}

MaterialIcon icon(DocumentTypeGroup group) {
  switch (group) {
    case DocumentTypeGroup::pdf: return icons::pictureAsPdf;
    case DocumentTypeGroup::word: return icons::description;
    case DocumentTypeGroup::image: return MaterialIcon{0xe3f4};  // image
    case DocumentTypeGroup::sheet: return MaterialIcon{0xe265};  // table chart
    case DocumentTypeGroup::other: return MaterialIcon{0xe24d};  // insert drive file
  }
  return MaterialIcon{0xe24d};
}

QColor color(DocumentTypeGroup group) {
  switch (group) {
    case DocumentTypeGroup::pdf: return QColor(0xC0, 0x46, 0x3C);
    case DocumentTypeGroup::word: return QColor(0x2F, 0x6D, 0xB5);
    case DocumentTypeGroup::image: return QColor(0x2E, 0x8B, 0x6A);
    case DocumentTypeGroup::sheet: return QColor(0x1F, 0x7A, 0x6D);
    case DocumentTypeGroup::other: return QColor(0x6E, 0x7A, 0x8A);
  }
  return QColor(0x6E, 0x7A, 0x8A);
}

// The copy is needed because remove works in place and the argument is const. Dots are removed
// before the cut to four.
QString badgeText(const std::optional<QString>& extension) {
  if (!extension) return QString();
  return QString(*extension).remove(u'.').toUpper().left(4);
}

}  // namespace document_type

// group_ is computed from the member extension_, not from the parameter, which has already been
// moved from. This depends on extension_ being declared before group_ in the class, since members
// are initialised in declaration order.
DocumentTypeBadge::DocumentTypeBadge(std::optional<QString> extension, int side, QWidget* parent)
    : QWidget(parent), extension_(std::move(extension)), group_(document_type::of(extension_)), side_(side) {
  setObjectName(QStringLiteral("document-type-badge"));
  setFixedSize(side_, side_);
}

// Below a side of 40 there is no text, and paintEvent then centres the icon alone.
QString DocumentTypeBadge::shownText() const { return side_ >= 40 ? document_type::badgeText(extension_) : QString(); }

void DocumentTypeBadge::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QColor colour = document_type::color(group_);
  QColor fill = colour;
  // Fill and border are the kind's own colour at 12% and 35% opacity, so whatever is behind the
  // badge shows through.
  fill.setAlphaF(0.12);
  QColor border = colour;
  border.setAlphaF(0.35);
  painter.setPen(QPen(border, 1));
  painter.setBrush(fill);
  // The half-pixel inset puts the 1-wide pen on pixel centres and keeps it inside the widget: a
  // side of 40 draws from 0.5 to 39.5. The corner radius of 12 does not grow with the side.
  painter.drawRoundedRect(QRectF(0.5, 0.5, side_ - 1, side_ - 1), 12, 12);
  const QString text = shownText();
  const qreal iconSide = side_ * 0.42;
  qreal top = (side_ - iconSide) / 2;
  QFont font = textFont(9, QFont::ExtraBold);
  const qreal textHeight = text.isEmpty() ? 0 : QFontMetricsF(font).height();
  if (!text.isEmpty()) top = (side_ - iconSide - textHeight) / 2;
  paintIcon(painter, QRectF((side_ - iconSide) / 2, top, iconSide, iconSide), document_type::icon(group_), colour);
  if (text.isEmpty()) return;
  // Must be the font measured above, or the text would not fit the height reserved for it.
  painter.setFont(font);
  painter.setPen(colour);
  painter.drawText(QRectF(0, top + iconSide, side_, textHeight), Qt::AlignCenter, text);
}

}  // namespace desktop_workspace
