/*
 * Draws a screen's heading as a rounded, shadowed panel and lays out a title block, statistic
 * tiles and action buttons inside it. The title and description are fixed at construction, while
 * tiles and buttons are filled in later and may be replaced at any time. Adding or clearing
 * buttons and every resize lead to the same layout step, which picks a row or a stack and sizes
 * the gaps. Colours in style sheets are set separately, again on each style or parent change,
 * while the background is painted by hand from the current theme.
 */
#include "desktop_workspace/src/office_pages/office_records_header.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QSpacerItem>

#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/design/images.h"
#include "desktop_workspace/src/design/painting.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/design/tokens.h"
#include "desktop_workspace/src/office_pages/board_icons.h"
#include "desktop_workspace/src/office_pages/board_widgets.h"
#include "desktop_workspace/src/plain_text.h"

namespace desktop_workspace {
namespace {

// The header's own ground: a diagonal gradient under the legal picture and a wash.
constexpr QRgb kHeaderLightFrom = 0xFFF0F2F6;
constexpr QRgb kHeaderLightTo = 0xFFF7F2E9;
constexpr QRgb kHeaderDarkFrom = 0xFF1C2D43;
constexpr QRgb kHeaderDarkTo = 0xFF24374E;
// The washes are the only translucent colours here: alpha B8 is 184 of 255, about 72 percent, so
// the picture below still shows through faintly.
constexpr QRgb kHeaderWashLight = 0xB8F8F3EA;
constexpr QRgb kHeaderWashDark = 0xB51A2B41;
constexpr QRgb kDescriptionLight = 0xFF677587;
constexpr QRgb kDescriptionDark = 0xFFC7D0DC;

// Layout margins, the width test and painting all take their insets from this one shadow, so the
// contents stay inside the painted box when it changes.
SoftShadow headerShadow(const Metrics& m) {
  return SoftShadow{withOpacity(tokens::searchShadow, 0.14), QPointF(0, m.px(8)), qreal(m.px(22))};
}

// Alpha is written as 0 to 255, which Qt style sheets accept, not as the 0 to 1 fraction of web
// CSS.
QString cssColor(const QColor& c) {
  return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

}  // namespace

OfficeRecordsHeader::OfficeRecordsHeader(const ScreenSpec& spec, const Metrics& metrics, QWidget* parent)
    : QWidget(parent), metrics_(metrics) {
  setObjectName(QStringLiteral("office-header-") + spec.id.toString());
  const Metrics& m = metrics_;
  const int pad = m.px(22);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(headerShadow(m).margins() + QMargins(pad, pad, pad, pad));

  // Title block: the glyph, then the title over the description.
  auto* titleBlock = new QWidget;
  auto* titleRow = new QHBoxLayout(titleBlock);
  titleRow->setContentsMargins(0, 0, 0, 0);
  titleRow->setSpacing(m.px(15));
  titleRow->addWidget(new Glyph(screenIcon(spec.icon), rgba(tokens::gold), 58, m), 0, Qt::AlignVCenter);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(m.px(4));
  auto* title = plainTextLabel(spec.title.toString());
  title->setObjectName(QStringLiteral("office-header-title"));
  title->setProperty("textStyle", QStringLiteral("largeTitle"));
  title->setStyleSheet(QStringLiteral("QLabel { font-size: %1px; font-weight: 800; }").arg(m.fontPixels(24)));
  description_ = plainTextLabel(screenDescription(spec));
  description_->setObjectName(QStringLiteral("office-header-description"));
  description_->setWordWrap(true);
  // Equal stretches above and below keep the two texts centred against the glyph.
  texts->addStretch();
  texts->addWidget(title);
  texts->addWidget(description_);
  texts->addStretch();
  titleRow->addLayout(texts, 1);

  statsBox_ = new QWidget;
  statsFlow_ = new FlowLayout(m.px(8), m.px(8), statsBox_);

  buttonsBox_ = new QWidget;
  buttonsBox_->setObjectName(QStringLiteral("office-header-actions"));
  buttonsFlow_ = new FlowLayout(m.px(10), m.px(10), buttonsBox_);
  buttonsFlow_->setAlignEnd(true);
  // Hidden until the first button arrives, so an empty box takes no share of the row.
  buttonsBox_->hide();

  row_ = new QBoxLayout(QBoxLayout::LeftToRight);
  row_->setSpacing(0);
  firstGap_ = new QSpacerItem(0, 0);
  secondGap_ = new QSpacerItem(0, 0);
  // The order fixes the indexes arrange() relies on: title 0, first gap 1, tiles 2, second gap 3,
  // buttons 4.
  row_->addWidget(titleBlock, 5);
  row_->addSpacerItem(firstGap_);
  row_->addWidget(statsBox_, 4);
  row_->addSpacerItem(secondGap_);
  row_->addWidget(buttonsBox_, 6);
  outer->addLayout(row_);
  // Both calls use the row, gaps, description and button box, so they must stay after all of these
  // exist.
  arrange();
  restyle();
}

void OfficeRecordsHeader::setStats(const QList<HeaderStat>& stats) {
  // Tiles are kept when the labels match in number and order; [A, B] becoming [A, C] rebuilds them
  // all. The size test comes first and keeps the index into tiles_ in range.
  bool same = stats.size() == tiles_.size();
  for (int i = 0; same && i < stats.size(); ++i) same = tiles_[i]->label() == stats[i].label;
  if (same) {
    for (int i = 0; i < stats.size(); ++i) tiles_[i]->setValue(stats[i].value);
    // A new value can be wider or narrower than the old one, so the flow must measure its tiles
    // again.
    statsFlow_->invalidate();
    return;
  }
  qDeleteAll(tiles_);
  tiles_.clear();
  for (const HeaderStat& stat : stats) {
    auto* tile = new HeaderStatTile(boardIcon(stat.icon), stat.label, stat.value, metrics_);
    tile->setObjectName(QStringLiteral("office-stat"));
    statsFlow_->addWidget(tile);
    tiles_ << tile;
  }
}

// The button belongs to the button box; the caller gets the pointer to connect it. The key becomes
// its object name.
QPushButton* OfficeRecordsHeader::addButton(const QString& text, MaterialIcon icon, ButtonKind kind, const QString& key) {
  const DesignTokens& theme = tokensFor(this);
  const Metrics& m = metrics_;
  auto* button = new QPushButton(text);
  button->setObjectName(key);
  button->setCursor(Qt::PointingHandCursor);
  QColor iconColor = rgba(theme.onPrimary);
  if (kind == ButtonKind::outlined) {
    // Set before the button enters the styled box, because Qt does not reapply property selectors
    // by itself when a property changes later.
    button->setProperty("variant", QStringLiteral("outlined"));
    iconColor = rgba(tokens::gold);
  } else if (kind == ButtonKind::tonal) {
    button->setProperty("variant", QStringLiteral("tonal"));
    iconColor = rgba(theme.primary);
  }
  button->setIcon(iconOf(icon, iconColor, m.px(21)));
  button->setIconSize(QSize(m.px(21), m.px(21)));
  buttonsFlow_->addWidget(button);
  buttonsBox_->show();
  arrange();
  return button;
}

void OfficeRecordsHeader::clearButtons() {
  // Deletion is immediate, not deferred, so the flow is already empty when arrange() counts it and
  // closes the gap. Pointers handed out by addButton() are dead after this.
  qDeleteAll(buttonsBox_->findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly));
  buttonsBox_->hide();
  arrange();
}

void OfficeRecordsHeader::restyle() {
  const DesignTokens& theme = tokensFor(this);
  const Metrics& m = metrics_;
  description_->setStyleSheet(QStringLiteral("QLabel { font-size: %1px; color: %2; }")
                                  .arg(m.fontPixels(12))
                                  .arg(cssColor(rgba(theme.isDark() ? kDescriptionDark : kDescriptionLight))));
  // The big buttons of the header: at least 50 high, bold 15-point text; outlined ones in gold.
  const QColor gold = rgba(tokens::gold);
  const QColor primary = rgba(theme.primary);
  // The sheet sits on the box and reaches every button in it, including ones added later. The
  // outline is 1.4 scaled and rounded but never under 1: scale 1 gives 1 pixel, scale 1.5 gives 2.
  buttonsBox_->setStyleSheet(
      QStringLiteral("QPushButton { min-height: %1px; padding: 0px %2px; font-size: %3px; font-weight: 800; }"
                     "QPushButton[variant=\"outlined\"] { color: %4; border: %5px solid %4; background-color: %6; }"
                     "QPushButton[variant=\"tonal\"] { color: %7; border: none; background-color: %8; }")
          .arg(m.px(50))
          .arg(m.px(20))
          .arg(m.fontPixels(15))
          .arg(cssColor(gold))
          .arg(qMax(1, qRound(1.4 * m.scale)))
          .arg(cssColor(withOpacity(gold, 0.08)))
          .arg(cssColor(primary))
          .arg(cssColor(withOpacity(primary, theme.isDark() ? 0.22 : 0.12))));
}

void OfficeRecordsHeader::changeEvent(QEvent* event) {
  // The sheets are set on child widgets, not on this one, so restyling does not trigger itself
  // again.
  if (event->type() == QEvent::ParentChange || event->type() == QEvent::StyleChange) restyle();
  QWidget::changeEvent(event);
}

void OfficeRecordsHeader::arrange() {
  const Metrics& m = metrics_;
  // Only the room between shadow and padding counts towards the 780 limit, not the full widget
  // width.
  const int inner = width() - headerShadow(m).margins().left() - headerShadow(m).margins().right() - 2 * m.px(22);
  wide_ = m.designWidth(inner) >= 780;
  const bool buttons = buttonsFlow_->count() > 0;
  row_->setDirection(wide_ ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
  if (wide_) {
    firstGap_->changeSize(m.px(20), 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    // Without buttons the second gap shrinks to nothing, so the tiles reach the edge.
    secondGap_->changeSize(buttons ? m.px(18) : 0, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    row_->setStretch(0, 5);
    row_->setStretch(2, 4);
    row_->setStretch(4, 6);
  } else {
    firstGap_->changeSize(0, m.px(16), QSizePolicy::Minimum, QSizePolicy::Fixed);
    secondGap_->changeSize(0, buttons ? m.px(14) : 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
    // In a stack these factors would divide height instead of width, so they are cleared.
    for (int i = 0; i < row_->count(); ++i) row_->setStretch(i, 0);
  }
  buttonsFlow_->setAlignEnd(wide_);
  // Qt does not notice a spacer's changeSize() until its layout is invalidated.
  row_->invalidate();
}

void OfficeRecordsHeader::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const bool before = wide_;
  arrange();
  // Switching between row and stack changes the height needed, so the parent layout is told only
  // then.
  if (before != wide_) updateGeometry();
  cover_ = {};
}

void OfficeRecordsHeader::paintEvent(QPaintEvent*) {
  const DesignTokens& theme = tokensFor(this);
  const Metrics& m = metrics_;
  const SoftShadow shadow = headerShadow(m);
  const QRectF box = QRectF(rect().marginsRemoved(shadow.margins()));
  const qreal radius = m.px(18);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  paintSoftShadow(painter, box, radius, shadow);

  QPainterPath shape;
  shape.addRoundedRect(box, radius, radius);
  // Saved so that the rounded clip ends before the border is drawn.
  painter.save();
  painter.setClipPath(shape);
  QLinearGradient ground(box.topRight(), box.bottomLeft());
  ground.setColorAt(0, rgba(theme.isDark() ? kHeaderDarkFrom : kHeaderLightFrom));
  ground.setColorAt(1, rgba(theme.isDark() ? kHeaderDarkTo : kHeaderLightTo));
  painter.fillRect(box, ground);
  // Made again after a resize, which forgets it.
  if (cover_.isNull()) cover_ = coverPixmap(assetPixmap(kHeroAsset), box.size().toSize());
  // With no picture the gradient and wash stand alone.
  if (!cover_.isNull()) {
    // Covering the box, anchored at the centre of its left edge.
    const QPointF at(box.left(), box.center().y() - cover_.height() / 2.0);
    // A cover 300 high in a box 200 high starts 50 above it; the clip cuts off whatever overhangs.
    painter.drawPixmap(at, cover_);
  }
  painter.fillRect(box, rgba(theme.isDark() ? kHeaderWashDark : kHeaderWashLight));
  painter.restore();
  painter.setPen(QPen(rgba(theme.divider), 1));
  painter.setBrush(Qt::NoBrush);
  // A one-pixel pen is centred on its path, so the half-pixel inset puts the line on whole pixels
  // just inside the box.
  painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

}  // namespace desktop_workspace
