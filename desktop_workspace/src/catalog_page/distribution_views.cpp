/*
 * Feeds and paints two lists, a grid of court cards and a scrolling list of circuits, whose items
 * are drawn by delegates and have no widgets of their own. setItems flattens the matched groups
 * into captions and tiles; the tile delegate then gives each item its height in sizeHint and its
 * picture in paint, and the two must agree on a tile's lines. A left click comes back through
 * editorEvent as tileTapped with the circuit's position. The selection itself lives in the model,
 * while the delegate holds only the passing fade between two positions that selectPosition drives.
 */
#include "desktop_workspace/src/catalog_page/distribution_views.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

#include "desktop_workspace/src/catalog_page/judicial_icons.h"
#include "desktop_workspace/src/catalog_page/judicial_painting.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/design/tokens.h"

namespace desktop_workspace {

namespace {

namespace jp = judicial_paint;

// Design sizes of the circuit list's items.
constexpr int kTilePadding = 12;
constexpr int kTileGap = 8;  // between two items
constexpr int kTileFirstLine = 26;
constexpr int kTileLine = 21;
constexpr int kTileGlyph = 40;
constexpr int kCaptionHeight = 34;
constexpr QRgb kQuietBorder = 0xFFE3E7EC;
constexpr QRgb kQuietArrow = 0xFF8A96A5;
constexpr QRgb kDarkMark = 0xFFDDE4EE;  // in place of navy on a dark surface

// Counts a tile's text lines and sets firstLine to 1 when there is a number or a week, which share
// one line. The days line is counted unconditionally. A tile with number, types and place gives 1
// + 1 + 1 + 1 = 4 lines, one with only days gives 1. CircuitTileDelegate::paint must draw the same
// lines, or its text runs past the height sizeHint reserved.
int tileLines(const CircuitTile& tile, int* firstLine) {
  const bool hasFirst = tile.number || tile.week;
  *firstLine = hasFirst ? 1 : 0;
  return (hasFirst ? 1 : 0) + (tile.types ? 1 : 0) + 1 + (tile.place ? 1 : 0);
}

QColor mixedColor(const QColor& from, const QColor& to, double amount) {
  return amount <= 0 ? from : amount >= 1 ? to : mixToward(from, to, amount);
}

}  // namespace

// --- Courts grid ------------------------------------------------------------------------------------

void CourtGridModel::setGroups(QList<CourtGroup> groups) {
  beginResetModel();
  groups_ = std::move(groups);
  endResetModel();
}

int CourtGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(groups_.size()); }

QVariant CourtGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= groups_.size()) return {};
  const CourtGroup& group = groups_[index.row()];
  switch (role) {
    case Qt::DisplayRole:
      return group.court;
    case JudicialKeyRole:
      return QStringLiteral("distribution-court-") + group.court;
    case JudicialCountRole:
      return int(group.positions.size());
    default:
      return {};
  }
}

CourtCardDelegate::CourtCardDelegate(const Metrics& metrics, QObject* parent)
    : QStyledItemDelegate(parent),
      metrics_(metrics),
      nameFont_(textFont(metrics.fontPixels(15), QFont::Bold)),
      countFont_(textFont(metrics.fontPixels(12))) {}

void CourtCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const Metrics& m = metrics_;
  const DesignTokens& theme = tokensFor(option.widget);
  const Qt::LayoutDirection dir = option.direction;
  const QRect card = option.rect.adjusted(1, 1, -1, -1);
  const bool hovered = option.state.testFlag(QStyle::State_MouseOver);
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  painter->setPen(QPen(hovered ? rgba(tokens::gold) : rgba(theme.divider), 1));
  painter->setBrush(rgba(theme.surface));
  painter->drawRoundedRect(QRectF(card), m.px(14), m.px(14));

  // From here inner shrinks from both ends: the icon takes 44 + 12 units at the start, the chevron
  // 22 + 8 at the end, and the texts get what is left. The text direction decides which side is
  // the start.
  QRect inner = card.adjusted(m.px(16), m.px(14), -m.px(16), -m.px(14));
  const int glyph = m.px(44);
  const QRect glyphBox = jp::atStart(inner, glyph, dir);
  jp::iconTile(*painter, QRect(glyphBox.left(), inner.center().y() - glyph / 2, glyph, glyph), judicial_icons::courthouse,
               theme.isDark() ? rgba(kDarkMark) : rgba(tokens::navy));
  inner = jp::withoutStart(inner, glyph + m.px(12), dir);
  const int chevron = m.px(22);
  const QRect chevronBox = jp::atEnd(inner, chevron, dir);
  paintIcon(*painter, QRectF(chevronBox.left(), inner.center().y() - chevron / 2.0, chevron, chevron),
            judicial_icons::chevronLeft, hovered ? rgba(tokens::gold) : rgba(kQuietArrow));
  inner = jp::withoutEnd(inner, chevron + m.px(8), dir);

  const QFontMetrics nameMetrics(nameFont_);
  const QFontMetrics countMetrics(countFont_);
  // Room for two name lines, a gap and the count, centred on the card. Two lines are reserved even
  // for a short name, so names start at the same height on cards of equal size.
  const int textHeight = 2 * nameMetrics.height() + m.px(4) + countMetrics.height();
  const QRect texts(inner.left(), inner.center().y() - textHeight / 2, inner.width(), textHeight);
  painter->setPen(rgba(theme.onSurface));
  const int used = jp::wrappedText(*painter, QRect(texts.left(), texts.top(), texts.width(), 2 * nameMetrics.height()),
                                   index.data(Qt::DisplayRole).toString(), nameFont_, dir, 2);
  painter->setPen(rgba(theme.smallText));
  jp::lineText(*painter,
               QRect(texts.left(), texts.top() + used + m.px(4), texts.width(), countMetrics.height()),
               QString::number(index.data(JudicialCountRole).toInt()) + QStringLiteral(" دائرة"), countFont_, dir);
  painter->restore();
}

// --- Circuit list -----------------------------------------------------------------------------------

void CircuitListModel::setItems(const CircuitIndex* index, const CircuitMatch* match, const QList<int>& groups,
                                bool captions, int selectedPosition) {
  // Only the index pointer is kept, and data, sizeHint and paint read tiles through it later, so
  // the index must outlive the items. The match is needed only during this call, because each tile
  // copies its row out of it.
  beginResetModel();
  index_ = index;
  items_.clear();
  selected_ = selectedPosition;
  for (int group : groups) {
    const CourtGroup& courtGroup = match->groups[group];
    if (captions) items_.push_back(Item{true, -1, -1, courtGroup.court});
    // The position counts among the matching rows, and rows[position] turns it into the index's
    // row, so a tile carries both. A court with two circuits and captions on gives three items:
    // the caption, with -1 for both numbers, then two tiles.
    for (int position : courtGroup.positions) items_.push_back(Item{false, position, match->rows[position], {}});
  }
  endResetModel();
}

// A linear search that skips captions, whose position is -1 as well; without that test, asking for
// -1 (nothing selected) would find the first caption.
int CircuitListModel::listRowOf(int position) const {
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (!items_[i].caption && items_[i].position == position) return int(i);
  return -1;
}

void CircuitListModel::setSelectedPosition(int position) {
  // The old row is looked up before selected_ changes, since its position is lost afterwards.
  // Either row is -1 when nothing is selected or the position is not among the listed groups, and
  // then it gets no signal.
  const int before = listRowOf(selected_);
  selected_ = position;
  const int after = listRowOf(position);
  for (int row : {before, after})
    if (row >= 0) emit dataChanged(this->index(row), this->index(row), {JudicialSelectedRole});
}

int CircuitListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(items_.size()); }

QVariant CircuitListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= int(items_.size())) return {};
  const Item& item = items_[std::size_t(index.row())];
  switch (role) {
    case Qt::DisplayRole:
      return item.caption ? item.court : index_->tile(item.row).number.value_or(QString());
    case JudicialKeyRole:
      return item.caption ? QStringLiteral("distribution-caption-") + item.court
                          : QStringLiteral("distribution-") + QString::number(item.position);
    case JudicialPositionRole:
      return item.position;
    case JudicialCaptionRole:
      return item.caption;
    case JudicialSelectedRole:
      return !item.caption && item.position == selected_;
    default:
      return {};
  }
}

CircuitTileDelegate::CircuitTileDelegate(const Metrics& metrics, QObject* parent)
    : QStyledItemDelegate(parent),
      metrics_(metrics),
      titleFont_(textFont(metrics.fontPixels(14), QFont::Bold)),
      bodyFont_(textFont(metrics.fontPixels(12))),
      captionFont_(textFont(metrics.fontPixels(13), QFont::Bold)) {}

// Only stores the state, so the caller has to repaint. Positions of -1 match no tile, which is how
// a finished fade is switched off.
void CircuitTileDelegate::setSelectionFade(int fadingIn, int fadingOut, double progress) {
  fadingIn_ = fadingIn;
  fadingOut_ = fadingOut;
  progress_ = progress;
}

// How far a tile looks selected, from 0 to 1. During a fade the progress overrides the model's
// flag, which has already moved to the new tile: at 0.25 the incoming tile gets 0.25 and the
// outgoing one 0.75. Tiles outside the fade follow the flag.
double CircuitTileDelegate::selectedLook(int position, bool selected) const {
  if (position == fadingIn_) return progress_;
  if (position == fadingOut_) return 1.0 - progress_;
  return selected ? 1.0 : 0.0;
}

QSize CircuitTileDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const auto* model = qobject_cast<const CircuitListModel*>(index.model());
  const int width = option.rect.width();
  if (!model) return QSize(width, metrics_.px(kCaptionHeight));
  const CircuitListModel::Item& item = model->item(index.row());
  if (item.caption) return QSize(width, metrics_.px(kCaptionHeight));
  int first = 0;
  const int lines = tileLines(model->circuitIndex()->tile(item.row), &first);
  // In design units, scaled once below. A tile with number, types, days and place needs 24 + 26 +
  // 3 * 21 + 8 = 121.
  const int height = 2 * kTilePadding + first * kTileFirstLine + (lines - first) * kTileLine + kTileGap;
  // The icon sets the least height, 24 + 40 + 8 = 72; a tile with only days would come to 24 + 21
  // + 8 = 53, too low for it.
  return QSize(width, metrics_.px(std::max(height, 2 * kTilePadding + kTileGlyph + kTileGap)));
}

void CircuitTileDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const auto* model = qobject_cast<const CircuitListModel*>(index.model());
  if (!model) return;
  const Metrics& m = metrics_;
  const DesignTokens& theme = tokensFor(option.widget);
  const Qt::LayoutDirection dir = option.direction;
  const CircuitListModel::Item& item = model->item(index.row());
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  // A caption has no tile behind it (its row is -1), so it must leave before the tile lookup
  // below, restoring the painter on its way out.
  if (item.caption) {
    painter->setPen(rgba(tokens::gold));
    jp::lineText(*painter, option.rect.adjusted(m.px(4), m.px(6), -m.px(4), 0), item.court, captionFont_, dir);
    painter->restore();
    return;
  }
  const CircuitTile& tile = model->circuitIndex()->tile(item.row);
  const double look = selectedLook(item.position, index.data(JudicialSelectedRole).toBool());
  const QRect card = option.rect.adjusted(1, 0, -1, -m.px(kTileGap));
  const QColor fill = mixedColor(rgba(theme.surface), rgba(tokens::navy), look);
  // Navy marks vanish on a dark surface: the dark theme's quiet border, and light or gold marks.
  const bool dark = theme.isDark();
  const QColor border = mixedColor(rgba(dark ? theme.divider : kQuietBorder), rgba(tokens::gold), look);
  painter->setPen(QPen(border, look > 0.5 ? 1.5 : 1));
  painter->setBrush(fill);
  painter->drawRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), m.px(12), m.px(12));

  QRect inner = card.adjusted(m.px(kTilePadding), m.px(kTilePadding), -m.px(kTilePadding), -m.px(kTilePadding));
  const int glyph = m.px(kTileGlyph);
  const QRect glyphColumn = jp::atStart(inner, glyph, dir);
  const QColor glyphColor = mixedColor(dark ? rgba(kDarkMark) : rgba(tokens::navy), rgba(tokens::gold), look);
  jp::iconTile(*painter, QRect(glyphColumn.left(), inner.top(), glyph, glyph), judicial_icons::courthouse, glyphColor);
  inner = jp::withoutStart(inner, glyph + m.px(12), dir);
  const int arrow = m.px(20);
  const QRect arrowBox = jp::atEnd(inner, arrow, dir);
  paintIcon(*painter, QRectF(arrowBox.left(), inner.center().y() - arrow / 2.0, arrow, arrow), judicial_icons::arrowBack,
            mixedColor(rgba(kQuietArrow), rgba(tokens::gold), look));
  inner = jp::withoutEnd(inner, arrow + m.px(8), dir);

  const QColor strong = mixedColor(rgba(theme.onSurface), QColor(Qt::white), look);
  const QColor quiet = mixedColor(rgba(theme.smallText), QColor(0xDD, 0xE4, 0xEE), look);
  // y moves down by the heights sizeHint adds up, 26 for the first line and 21 for the others. A
  // line added here needs its counterpart in tileLines.
  int y = inner.top();
  if (tile.number || tile.week) {
    QRect line(inner.left(), y, inner.width(), m.px(kTileFirstLine));
    if (tile.number) {
      painter->setPen(strong);
      const int width = std::min(line.width(), QFontMetrics(titleFont_).horizontalAdvance(*tile.number) + 2);
      jp::lineText(*painter, jp::atStart(line, width, dir), *tile.number, titleFont_, dir);
      line = jp::withoutStart(line, width + m.px(10), dir);
    }
    // The condition groups as (look > 0.5 or dark) ? gold : navy, because a navy tag would vanish
    // on the navy fill of a selected tile.
    if (tile.week) jp::tag(*painter, line, *tile.week, look > 0.5 || dark ? rgba(tokens::gold) : rgba(tokens::navy), {}, m, dir);
    y += m.px(kTileFirstLine);
  }
  if (tile.types) {
    painter->setPen(strong);
    jp::lineText(*painter, QRect(inner.left(), y, inner.width(), m.px(kTileLine)), *tile.types,
                 textFont(m.fontPixels(13), QFont::Bold), dir);
    y += m.px(kTileLine);
  }
  painter->setPen(quiet);
  jp::lineText(*painter, QRect(inner.left(), y, inner.width(), m.px(kTileLine)), tile.days, bodyFont_, dir);
  y += m.px(kTileLine);
  if (tile.place) jp::lineText(*painter, QRect(inner.left(), y, inner.width(), m.px(kTileLine)), *tile.place, bodyFont_, dir);
  painter->restore();
}

// Serves as the click handler, although nothing is edited. The rectangle tested is the whole item,
// so a click in the gap under a tile counts for that tile; captions and other buttons fall through
// to the base class.
bool CircuitTileDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) {
  if (event->type() == QEvent::MouseButtonRelease && index.isValid() && !index.data(JudicialCaptionRole).toBool()) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::LeftButton && option.rect.contains(mouse->position().toPoint())) {
      emit tileTapped(index.data(JudicialPositionRole).toInt());
      return true;
    }
  }
  return QStyledItemDelegate::editorEvent(event, model, option, index);
}

CircuitListView::CircuitListView(const Metrics& metrics, QWidget* parent)
    : QListView(parent), model_(new CircuitListModel(this)), delegate_(new CircuitTileDelegate(metrics, this)) {
  setModel(model_);
  setItemDelegate(delegate_);
  setFrameShape(QFrame::NoFrame);
  // The view's own selection is switched off because the selected tile is a position held by the
  // model.
  setSelectionMode(QAbstractItemView::NoSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setUniformItemSizes(false);
  // Thousands of circuits: lay out the first screens at once and the rest between events, so a
  // keystroke in the search box is not held up by the far end of the list.
  setLayoutMode(QListView::Batched);
  setBatchSize(200);
  setMouseTracking(true);
  viewport()->setAutoFillBackground(false);
  setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
}

void CircuitListView::selectPosition(int position) {
  const int before = model_->selectedPosition();
  if (before == position) return;
  // A fade still running is cut short and then deletes itself, as it was started with
  // DeleteWhenStopped; the QPointer turns null once it is gone.
  if (fade_) fade_->stop();
  // The model moves first, so that when the fade ends and the look follows the model's flag again,
  // the new tile is already the selected one.
  model_->setSelectedPosition(position);
  auto* fade = new QVariantAnimation(this);
  fade_ = fade;
  fade->setStartValue(0.0);
  fade->setEndValue(1.0);
  fade->setDuration(180);
  // The earlier position is captured because the model no longer knows it. At -1, with nothing
  // selected before, no tile fades out.
  connect(fade, &QVariantAnimation::valueChanged, this, [this, position, before](const QVariant& value) {
    delegate_->setSelectionFade(position, before, value.toDouble());
    viewport()->update();
  });
  // Clearing both positions hands the look back to the model's flag; left in place, the old pair
  // would keep overriding it in selectedLook.
  connect(fade, &QVariantAnimation::finished, this, [this] {
    delegate_->setSelectionFade(-1, -1, 1.0);
    viewport()->update();
  });
  fade->start(QAbstractAnimation::DeleteWhenStopped);
}

}  // namespace desktop_workspace
