/*
 * Lays out the built-in portals as large gradient tiles for the featured ones and outlined rows
 * for the rest, each opening its site on a click. Both kinds share a base widget that holds the
 * portal and handles the mouse; they differ in their child labels and in what they paint behind
 * them. The page builds its whole content in one method that takes the wide or narrow arrangement
 * as an argument.
 */
#include "corvel/features/government_platforms/presentation/pages/government_platforms_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "corvel/core/async/async_kit.h"
#include "corvel/core/utils/external_links.h"
#include "corvel/features/government_platforms/data/models/government_platform_model.h"
#include "desktop_workspace/src/design/column_grid.h"
#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/design/icons.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/design/tokens.h"
#include "desktop_workspace/src/plain_text.h"

namespace corvel {

namespace dw = desktop_workspace;

namespace {

constexpr dw::MaterialIcon kArrowOutward{0xe89e};

// Started and left to run; the click handler does not wait for the link to open or look at the
// outcome.
void openPortal(const QString& url) { async::runDetached(openExternalLink(url)); }

// A portal's tile or row: opens the portal's site on a click anywhere on it.
class PortalTarget : public QWidget {
 public:
  explicit PortalTarget(GovernmentPlatformModel platform) : platform_(std::move(platform)) {
    // Gives names such as "platform-5", so a single tile or row can be found by portal id.
    setObjectName(QStringLiteral("platform-") + platform_.id);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(platform_.name);
  }
  const GovernmentPlatformModel& platform() const { return platform_; }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    // Acts on release, and only while the pointer is still inside, so pressing and then dragging
    // off the tile cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) openPortal(platform_.url);
  }

  // Protected because the featured tile also reads the icon from it when painting.
  GovernmentPlatformModel platform_;
};

class FeaturedPortalTile : public PortalTarget {
 public:
  explicit FeaturedPortalTile(GovernmentPlatformModel platform) : PortalTarget(std::move(platform)) {
    setFixedHeight(170);
    auto* column = new QVBoxLayout(this);
    // The large top margin leaves the upper part to the emoji drawn in paintEvent(), and the
    // stretch pushes the two labels to the bottom.
    column->setContentsMargins(20, 64, 20, 16);
    column->addStretch(1);
    auto* name = desktop_workspace::plainTextLabel(platform_.name);
    name->setObjectName(QStringLiteral("platform-name"));
    name->setWordWrap(true);
    name->setStyleSheet(QStringLiteral("color: white; font-size: 17px; font-weight: bold;"));
    name->setMaximumHeight(QFontMetrics(name->font()).lineSpacing() * 2 + 12);
    column->addWidget(name);
    auto* category = desktop_workspace::plainTextLabel(QStringLiteral("● ") + platform_.category);
    category->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(dw::rgba(dw::tokens::goldLight).name()));
    column->addWidget(category);
  }

 protected:
  // Paints the ground, then a huge faint emoji, then the small clear one on top; the labels are
  // child widgets and are drawn after all of this.
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()), 18, 18);
    QLinearGradient ground(rect().topRight(), rect().bottomLeft());
    ground.setColorAt(0, QColor(0x26, 0x3E, 0x66));
    ground.setColorAt(1, QColor(0x10, 0x1B, 0x30));
    painter.fillPath(card, ground);
    // Keeps the oversized emoji inside the rounded corners, since its rectangle reaches past the
    // card.
    painter.setClipPath(card);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    QFont big = dw::textFont(10);
    big.setPointSizeF(110);
    painter.setFont(big);
    // A font without colour glyphs draws the emoji in the pen's colour.
    painter.setPen(Qt::white);
    painter.setOpacity(0.12);
    // Hangs 20 pixels over the trailing edge and 30 over the top. Right to left it spans x from
    // -20 to 170; left to right it runs from width - 170 to width + 20.
    const QRect faint(rtl ? -20 : width() - 170, -30, 190, 190);
    painter.drawText(faint, Qt::AlignCenter, platform_.icon);
    // Back to full opacity, or the small emoji would come out as faint as the large one.
    painter.setOpacity(1);
    QFont small = dw::textFont(10);
    small.setPointSizeF(30);
    painter.setFont(small);
    // Sits 16 pixels from the leading edge in both directions: right to left it starts at width -
    // 72 and is 56 wide, so it ends at width - 16.
    painter.drawText(QRect(rtl ? width() - 72 : 16, 12, 56, 56), Qt::AlignCenter, platform_.icon);
  }
};

class PortalRow : public PortalTarget {
 public:
  explicit PortalRow(GovernmentPlatformModel platform) : PortalTarget(std::move(platform)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(12);
    auto* emoji = desktop_workspace::plainTextLabel(platform_.icon);
    emoji->setFixedSize(44, 44);
    emoji->setAlignment(Qt::AlignCenter);
    // HexArgb keeps the alpha in the colour text; the default name() would drop it and the
    // background would turn solid gold.
    emoji->setStyleSheet(QStringLiteral("background: %1; border-radius: 12px; font-size: 20px;")
                             .arg(dw::withOpacity(dw::tokens::gold, 0.12).name(QColor::HexArgb)));
    row->addWidget(emoji);
    auto* name = desktop_workspace::plainTextLabel(platform_.name);
    name->setObjectName(QStringLiteral("platform-name"));
    name->setProperty("textStyle", QStringLiteral("strong"));
    name->setWordWrap(true);
    // The name takes all spare width, which pushes the category and the arrow to the trailing end.
    row->addWidget(name, 1);
    auto* category = desktop_workspace::plainTextLabel(platform_.category);
    // One arg() call fills both places, since it replaces each occurrence of the lowest-numbered
    // marker.
    category->setStyleSheet(QStringLiteral("color: %1; border: 1px solid %1; border-radius: 9px; padding: 2px 8px; font-size: 11px;")
                                .arg(dw::rgba(dw::tokens::gold).name()));
    // The badge keeps the size of its text, so a tall row or a long name does not stretch or
    // squeeze its border.
    category->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    row->addWidget(category, 0, Qt::AlignVCenter);
    auto* arrow = desktop_workspace::plainTextLabel();
    arrow->setPixmap(dw::iconPixmap(kArrowOutward, dw::rgba(dw::tokens::neutralIcon), 18));
    row->addWidget(arrow);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const dw::DesignTokens& theme = dw::tokensFor(this);
    painter.setPen(QPen(dw::rgba(theme.divider), 1));
    painter.setBrush(dw::rgba(theme.surface));
    // The half-pixel inset puts the one-pixel outline on pixel centres, which keeps it sharp and
    // inside the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
  }
};

QWidget* headingRow(const QString& text) {
  auto* row = new QWidget;
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 0, 0, 0);
  auto* label = desktop_workspace::plainTextLabel(text);
  label->setProperty("textStyle", QStringLiteral("mediumTitle"));
  line->addWidget(label);
  auto* rule = dw::ruleLine();
  // The line fills the width the heading text leaves free.
  line->addWidget(rule, 1);
  return row;
}

}  // namespace

GovernmentPlatformsPage::GovernmentPlatformsPage(QWidget* parent) : WidthSwitchedPage(760, parent) {
  setObjectName(QStringLiteral("government-platforms"));
  arrange(false);
}

// Makes a fresh widget tree on each call and keeps no pointer to it in this method, so it can be
// called again for the other arrangement. The result has no parent; the caller has to adopt it.
QWidget* GovernmentPlatformsPage::build(bool wide) {
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  const PlatformSplit split = splitPlatforms(governmentPlatforms());
  column->addWidget(headingRow(QStringLiteral("الأكثر استخدامًا")));
  // The cast gives both branches a common type, as the conditional operator cannot join two
  // unrelated layout pointers by itself.
  QBoxLayout* featured = wide ? static_cast<QBoxLayout*>(new QHBoxLayout) : new QVBoxLayout;
  featured->setSpacing(wide ? 16 : 12);
  // Equal stretch gives the tiles equal widths when they stand side by side; stacked, each keeps
  // its fixed height.
  for (const GovernmentPlatformModel& platform : split.featured) featured->addWidget(new FeaturedPortalTile(platform), 1);
  column->addLayout(featured);
  // Added to the column's own spacing of 12, this makes 24 between the tiles and the next heading.
  column->addSpacing(24 - 12);
  column->addWidget(headingRow(QStringLiteral("باقي المنصات")));
  auto* others = new QWidget;
  // The column count follows the arrangement being built, not the width the grid passes in, so
  // tiles and rows always switch together.
  auto* grid = new dw::ColumnGridLayout([wide](int) { return wide ? 2 : 1; }, 12, 12, others);
  grid->setContentsMargins(0, 0, 0, 0);
  for (const GovernmentPlatformModel& platform : split.others) grid->addWidget(new PortalRow(platform));
  column->addWidget(others);
  // Spare height goes below the last row instead of spreading the sections apart.
  column->addStretch(1);
  return content;
}

}  // namespace corvel
