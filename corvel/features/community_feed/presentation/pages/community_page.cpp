/*
 * Builds the hub from three tiles that paint themselves, side by side on a wide page and stacked
 * on a narrow one. build() makes a fresh set of tiles for the arrangement the base class asks for,
 * starting with the narrow one. A click hands the tile to its action: two actions use it to find
 * the workspace navigation, while the third opens an outside address and ignores it.
 */
#include "corvel/features/community_feed/presentation/pages/community_page.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <functional>

#include "corvel/core/async/async_kit.h"
#include "corvel/core/navigation/workspace_navigation.h"
#include "corvel/core/utils/external_links.h"
#include "corvel/features/government_platforms/data/models/government_platform_model.h"
#include "desktop_workspace/src/catalog_page/hub_cards.h"
#include "desktop_workspace/src/design/icons.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/design/tokens.h"
#include "desktop_workspace/src/plain_text.h"
#include "desktop_workspace/src/screen_catalog/screen_catalog.h"

namespace corvel {

namespace dw = desktop_workspace;

namespace {

constexpr dw::MaterialIcon kNewsIcon{0xeb81};
constexpr dw::MaterialIcon kInstitutionIcon{0xe84f};
constexpr dw::MaterialIcon kLinkIcon{0xe157};
constexpr dw::MaterialIcon kArrowBack{0xe5c4};

class PhotoTile : public QWidget {
 public:
  PhotoTile(const QString& key, const QString& picture, dw::MaterialIcon icon, QString title, QString subtitle,
            std::function<void(QWidget*)> action)
      : picture_(dw::hubPicture(picture)),
        icon_(icon),
        title_(std::move(title)),
        subtitle_(std::move(subtitle)),
        action_(std::move(action)) {
    setObjectName(key);
    setCursor(Qt::PointingHandCursor);
    // The texts are painted rather than held in labels, so assistive tools learn them from here.
    // The members are read because the parameters have already been moved from.
    setAccessibleName(title_);
    setAccessibleDescription(subtitle_);
  }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    // Acts on release and only inside the tile, so dragging off before letting go cancels the
    // click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && action_) action_(this);
  }

  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()), 20, 20);
    // Set before anything is drawn, so the picture and the shade both get the rounded corners.
    painter.setClipPath(card);
    if (!picture_.isNull()) {
      // Scales the picture to cover the tile and centres it, cutting off what sticks out. A
      // 400x300 picture in a 600x210 tile becomes 600x450 and is drawn from y = -120, losing 120
      // pixels above and below.
      const QSize cover = picture_.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
      painter.drawPixmap(QRect((width() - cover.width()) / 2, (height() - cover.height()) / 2, cover.width(), cover.height()),
                         picture_);
    } else {
      // Without a picture, a dark fill keeps the white texts readable.
      painter.fillRect(rect(), QColor(0x14, 0x21, 0x3A));
    }
    // Darkens the lower half from clear at the middle to nearly opaque at the bottom, behind the
    // texts. The extra pixel of height makes the fill reach past the edge when the half is
    // rounded.
    QLinearGradient shade(QPointF(0, height() * 0.5), QPointF(0, height()));
    shade.setColorAt(0, QColor(10, 16, 30, 0));
    shade.setColorAt(1, QColor(10, 16, 30, 225));
    painter.fillRect(QRectF(0, height() * 0.5, width(), height() * 0.5 + 1), shade);

    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // The icon box stands at the reading start: in a tile 600 wide its left edge is 532 from right
    // to left and 18 from left to right.
    const QRectF box(rtl ? width() - 18 - 50 : 18, 18, 50, 50);
    painter.setPen(QPen(QColor(255, 255, 255, 90), 1));
    painter.setBrush(QColor(255, 255, 255, 36));
    painter.drawRoundedRect(box, 14, 14);
    dw::paintIcon(painter, box.adjusted(12, 12, -12, -12), icon_, Qt::white);

    // The texts lay out in the tile's reading direction, so a leading number stays at the start.
    painter.setLayoutDirection(layoutDirection());
    const QFont titleFont = dw::textFont(22, QFont::Bold);
    const QFont subtitleFont = dw::textFont(13);
    const int titleHeight = QFontMetrics(titleFont).height();
    const int subtitleHeight = QFontMetrics(subtitleFont).height();
    // The texts and the arrow are measured upwards from this line, so they keep their place at the
    // bottom whatever the tile's height.
    const int bottom = height() - 18;
    const int arrow = 32;
    // Leaves room for the arrow and a gap of 12 at the reading end. In a tile 600 wide the text is
    // 520 wide; from right to left it runs from 62 to 582, past an arrow that covers 18 to 50.
    const int textLeft = rtl ? 18 + arrow + 12 : 18;
    const int textWidth = width() - 36 - arrow - 12;
    painter.setPen(Qt::white);
    painter.setFont(titleFont);
    const Qt::Alignment side = (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    // The title sits 4 pixels above the subtitle, and each is shortened to one line that fits
    // textWidth.
    painter.drawText(QRect(textLeft, bottom - subtitleHeight - titleHeight - 4, textWidth, titleHeight), side,
                     desktop_workspace::elidedLine(QFontMetrics(titleFont), title_, textWidth));
    painter.setFont(subtitleFont);
    painter.setPen(QColor(255, 255, 255, 215));
    painter.drawText(QRect(textLeft, bottom - subtitleHeight, textWidth, subtitleHeight), side,
                     desktop_workspace::elidedLine(QFontMetrics(subtitleFont), subtitle_, textWidth));
    // Uses the same 18 pixel margin as the texts, on the opposite side from where they start.
    const QRectF arrowBox(rtl ? 18 : width() - 18 - arrow, bottom - arrow, arrow, arrow);
    painter.setPen(Qt::NoPen);
    painter.setBrush(dw::rgba(dw::tokens::gold));
    painter.drawEllipse(arrowBox);
    dw::paintIcon(painter, arrowBox.adjusted(7, 7, -7, -7), kArrowBack, Qt::white);
  }

 private:
  QPixmap picture_;
  dw::MaterialIcon icon_;
  QString title_;
  QString subtitle_;
  std::function<void(QWidget*)> action_;
};

// Gives an empty text when the catalogue lacks the screen or the screen has no outside address.
QString resourcesAddress() {
  const dw::ScreenSpec* spec = dw::screenById(u"lawyerResources");
  return spec && spec->externalUrl ? spec->externalUrl->toString() : QString();
}

}  // namespace

CommunityPage::CommunityPage(QWidget* parent) : WidthSwitchedPage(900, parent) {
  setObjectName(QStringLiteral("community-page"));
  arrange(false);
}

QWidget* CommunityPage::build(bool wide) {
  // Navigation is asked for at the tap: the page is built before the workspace wraps it.
  auto* news = new PhotoTile(QStringLiteral("community-news"), QStringLiteral(":/desktop_workspace/assets/community-news.png"),
                             kNewsIcon, QStringLiteral("الأخبار القانونية"),
                             QStringLiteral("آخر الأخبار والتطورات والتشريعات القانونية أول بأول"),
                             [](QWidget* tile) { WorkspaceNavigation::of(tile)(QStringLiteral("news")); });
  auto* platforms = new PhotoTile(
      QStringLiteral("community-platforms"), QStringLiteral(":/desktop_workspace/assets/community-platforms.png"),
      kInstitutionIcon, QStringLiteral("المنصات الحكومية"),
      QString::number(governmentPlatforms().size()) + QStringLiteral(" منصات رسمية في مكان واحد"),
      [](QWidget* tile) { WorkspaceNavigation::of(tile)(QStringLiteral("platforms")); });
  auto* resources = new PhotoTile(QStringLiteral("community-lawyerResources"),
                                  QStringLiteral(":/desktop_workspace/assets/community-resources.png"), kLinkIcon,
                                  QStringLiteral("كل ما يهم المحامي"), QStringLiteral("مصادر وملفات منظمة تهم المحامي"),
                                  [](QWidget*) { async::runDetached(openExternalLink(resourcesAddress())); });
  auto* content = new QWidget;
  if (wide) {
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    // The height is shared by the two side tiles: 420 less the gap of 16 leaves 202 for each. The
    // widths split 5 to 4, so 916 pixels give 500 to the news and 400 to the side column.
    content->setFixedHeight(420);
    row->addWidget(news, 5);
    auto* side = new QVBoxLayout;
    side->setSpacing(16);
    side->addWidget(platforms, 1);
    side->addWidget(resources, 1);
    row->addLayout(side, 4);
  } else {
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    for (QWidget* tile : {static_cast<QWidget*>(news), static_cast<QWidget*>(platforms), static_cast<QWidget*>(resources)}) {
      // Painted tiles have no layout to give them a height, so it is fixed here. The three with
      // their two gaps take 662 pixels.
      tile->setFixedHeight(210);
      column->addWidget(tile);
    }
    column->addSpacing(0);
  }
  return content;
}

}  // namespace corvel
