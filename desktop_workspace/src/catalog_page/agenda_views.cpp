/*
 * Turns the matching agenda rows into items and paints each one as a card or a grid tile.
 * setAgendas copies the texts out of the JSON once; the delegate then reads the finished items
 * straight from the model with item() and does not go through the data() roles. Both drawings work
 * from the option's rectangle, layout direction and hover state, and take sizes and fonts from the
 * Metrics given at construction. Inside them the order matters: each piece drawn narrows the room
 * left for the next.
 */
#include "desktop_workspace/src/catalog_page/agenda_views.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <nlohmann/json.hpp>

#include "desktop_workspace/src/catalog_page/judicial_icons.h"
#include "desktop_workspace/src/catalog_page/judicial_painting.h"
#include "desktop_workspace/src/contracts/readers.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/design/tokens.h"

namespace desktop_workspace {

namespace {

namespace ap = judicial_paint;

// Opaque ARGB ends of the light theme's band; the dark theme uses gold at two opacities instead.
constexpr QRgb kAgendaBandBeige = 0xFFF4EBDA;
constexpr QRgb kAgendaBandGold = 0xFFE2C28C;
// Unscaled height. It passes through m.px both for the band and for the top of the text below it,
// so the two move together.
constexpr int kAgendaBand = 62;

}  // namespace

// `shown` holds positions in `rows`, used as indexes without a check, so each must be in range and
// `rows` must not be null. With shown {4, 1} item 0 has row 4 and item 1 has row 1, in that order.
void AgendaListModel::setAgendas(const RowList& rows, const QList<int>& shown) {
  beginResetModel();
  items_.clear();
  items_.reserve(std::size_t(shown.size()));
  for (int row : shown) {
    const Json& agenda = (*rows)[row];
    // A name without a text becomes an empty string, but a missing type stays empty as an optional
    // so the painting can leave its tag out.
    items_.push_back(Item{row, textValue(member(agenda, "name")).value_or(QString()), textValue(member(agenda, "type")),
                          agendaSource(agenda)});
  }
  endResetModel();
}

// The list is flat, so a valid parent has no children.
int AgendaListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(items_.size()); }

// Invalid indexes, rows past the end and roles not listed here give an empty QVariant.
QVariant AgendaListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= int(items_.size())) return {};
  const Item& item = items_[std::size_t(index.row())];
  switch (role) {
    case Qt::DisplayRole:
      return item.name;
    case AgendaKeyRole:
      // The number is the position in the list, not Item::row, so the same agenda gets another key
      // when the filter moves it.
      return QStringLiteral("agenda-") + QString::number(index.row());
    case AgendaTypeRole:
      return item.type.value_or(QString());
    case AgendaSourceRole:
      return item.source ? item.source->label : QString();
    default:
      return {};
  }
}

// The fonts are sized once here and there is no setter for the metrics, so a new zoom or text size
// needs a new delegate.
AgendaItemDelegate::AgendaItemDelegate(const Metrics& metrics, QObject* parent)
    : QStyledItemDelegate(parent),
      metrics_(metrics),
      titleFont_(textFont(metrics.fontPixels(16), QFont::Bold)),
      tileFont_(textFont(metrics.fontPixels(14), QFont::Bold)),
      smallFont_(textFont(metrics.fontPixels(12))),
      footerFont_(textFont(metrics.fontPixels(12), QFont::DemiBold)) {}

void AgendaItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  // The view must use AgendaListModel directly: with a proxy model between them the cast fails and
  // nothing is drawn.
  const auto* model = qobject_cast<const AgendaListModel*>(index.model());
  if (!model) return;
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  if (grid_)
    paintTile(painter, option, model->item(index.row()));
  else
    paintCard(painter, option, model->item(index.row()));
  painter->restore();
}

void AgendaItemDelegate::paintCard(QPainter* painter, const QStyleOptionViewItem& option,
                                   const AgendaListModel::Item& item) const {
  const Metrics& m = metrics_;
  const DesignTokens& theme = tokensFor(option.widget);
  const Qt::LayoutDirection dir = option.direction;
  const bool hovered = option.state.testFlag(QStyle::State_MouseOver);
  // Half a pixel inwards puts the one pixel border on whole pixels: for a rectangle from 0 to 100
  // the line runs at 0.5 and 99.5 and covers 0 to 1 and 99 to 100.
  const QRectF card = QRectF(option.rect).adjusted(0.5, 0.5, -0.5, -0.5);
  const qreal radius = m.px(16);
  QPainterPath outline;
  outline.addRoundedRect(card, radius, radius);
  painter->setPen(QPen(hovered ? rgba(tokens::gold) : rgba(theme.divider), 1));
  painter->setBrush(rgba(theme.surface));
  painter->drawPath(outline);

  // The band: beige into gold, clipped to the card's rounded top.
  const QRect band(option.rect.left(), option.rect.top(), option.rect.width(), m.px(kAgendaBand));
  // The inner save confines the clip to the band; without it the icons and texts below would be
  // clipped too.
  painter->save();
  painter->setClipPath(outline);
  QLinearGradient fill(band.topRight(), band.bottomLeft());
  fill.setColorAt(0, theme.isDark() ? withOpacity(tokens::gold, 0.25) : rgba(kAgendaBandBeige));
  fill.setColorAt(1, theme.isDark() ? withOpacity(tokens::gold, 0.45) : rgba(kAgendaBandGold));
  painter->setPen(Qt::NoPen);
  painter->setBrush(fill);
  painter->drawRect(band);
  painter->restore();
  const QRect bandInner = band.adjusted(m.px(16), 0, -m.px(16), 0);
  const int glyph = m.px(38);
  const QRect glyphBox = ap::atStart(bandInner, glyph, dir);
  ap::iconTile(*painter, QRect(glyphBox.left(), band.center().y() - glyph / 2, glyph, glyph), judicial_icons::gavel,
               rgba(tokens::gold), true);
  const int faint = m.px(34);
  const QRect faintBox = ap::atEnd(bandInner, faint, dir);
  paintIcon(*painter, QRectF(faintBox.left(), band.center().y() - faint / 2.0, faint, faint), judicial_icons::courthouse,
            theme.isDark() ? QColor(255, 255, 255, 28) : withOpacity(tokens::navy, 0.14));

  const QRect body = option.rect.adjusted(m.px(16), m.px(kAgendaBand) + m.px(12), -m.px(16), -m.px(12));
  painter->setPen(rgba(theme.onSurface));
  // Room for two lines is set aside even for a short name, and the tags and footer are placed from
  // the bottom, so they line up across cards of one height.
  const int nameHeight = 2 * QFontMetrics(titleFont_).height();
  ap::wrappedText(*painter, QRect(body.left(), body.top(), body.width(), nameHeight), item.name, titleFont_, dir, 2);

  const int footerHeight = m.px(26);
  // QRect::bottom() is the last row inside, hence the + 1: with a bottom of 199 and a height of 26
  // the footer starts at 174 and ends at 199.
  const QRect footer(body.left(), body.bottom() - footerHeight + 1, body.width(), footerHeight);
  QRect tags(body.left(), footer.top() - m.px(10) - m.px(24), body.width(), m.px(24));
  if (item.type) {
    const int used = ap::tag(*painter, tags, *item.type, theme.isDark() ? QColor(0xDD, 0xE4, 0xEE) : rgba(tokens::navy),
                               std::nullopt, m, dir);
    // The source tag starts after the width the type tag used; without a type it takes the start
    // itself.
    tags = ap::withoutStart(tags, used + m.px(6), dir);
  }
  if (item.source) ap::tag(*painter, tags, item.source->label, rgba(tokens::gold), item.source->icon, m, dir);

  painter->setPen(QPen(rgba(theme.divider), 1));
  painter->drawLine(QPointF(body.left(), footer.top() - m.px(4)), QPointF(body.right(), footer.top() - m.px(4)));
  const int arrow = m.px(18);
  const QRect arrowBox = ap::atEnd(footer, arrow, dir);
  paintIcon(*painter, QRectF(arrowBox.left(), footer.center().y() - arrow / 2.0, arrow, arrow), judicial_icons::arrowBack,
            rgba(tokens::gold));
  painter->setPen(rgba(tokens::gold));
  ap::lineText(*painter, ap::withoutEnd(footer, arrow + m.px(6), dir), QStringLiteral("فتح التفاصيل"), footerFont_, dir);
}

void AgendaItemDelegate::paintTile(QPainter* painter, const QStyleOptionViewItem& option,
                                   const AgendaListModel::Item& item) const {
  const Metrics& m = metrics_;
  const DesignTokens& theme = tokensFor(option.widget);
  const Qt::LayoutDirection dir = option.direction;
  const bool hovered = option.state.testFlag(QStyle::State_MouseOver);
  painter->setPen(QPen(hovered ? rgba(tokens::gold) : rgba(theme.divider), 1));
  painter->setBrush(rgba(theme.surface));
  painter->drawRoundedRect(QRectF(option.rect).adjusted(0.5, 0.5, -0.5, -0.5), m.px(12), m.px(12));

  QRect inner = option.rect.adjusted(m.px(14), m.px(12), -m.px(14), -m.px(12));
  const int glyph = m.px(38);
  const QRect glyphBox = ap::atStart(inner, glyph, dir);
  ap::iconTile(*painter, QRect(glyphBox.left(), inner.center().y() - glyph / 2, glyph, glyph), judicial_icons::gavel,
               rgba(tokens::gold));
  inner = ap::withoutStart(inner, glyph + m.px(12), dir);

  // Collected first so that the separator appears only between two texts, not beside a missing
  // one.
  QStringList under;
  if (item.type) under << *item.type;
  if (item.source) under << item.source->label;
  const int nameLine = QFontMetrics(tileFont_).height();
  const int underLine = under.isEmpty() ? 0 : QFontMetrics(smallFont_).height() + m.px(4);
  // The name gets two lines or what the second line leaves. With 50 high inside, a 20 line and 19
  // below, that is min(40, 31) = 31, and 31 / 20 allows one line; the max below keeps one line
  // even when less than that remains.
  const int nameBlock = std::min(2 * nameLine, inner.height() - underLine);
  const int total = nameBlock + underLine;
  int y = inner.center().y() - total / 2;
  painter->setPen(rgba(theme.onSurface));
  const int used = ap::wrappedText(*painter, QRect(inner.left(), y, inner.width(), nameBlock), item.name, tileFont_, dir,
                                   std::max(1, nameBlock / nameLine));
  if (!under.isEmpty()) {
    painter->setPen(rgba(theme.smallText));
    // Placed by the height the name really used, so it follows a one-line name closely instead of
    // leaving a gap.
    ap::lineText(*painter, QRect(inner.left(), y + used + m.px(4), inner.width(), underLine - m.px(4)),
                 under.join(QStringLiteral(" • ")), smallFont_, dir);
  }
}

}  // namespace desktop_workspace
