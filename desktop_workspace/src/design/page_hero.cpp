#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QStyle>

#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/design/images.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/plain_text.h"

namespace desktop_workspace {
namespace {
// Design values of the banner.
constexpr int kHeroRadius = 16;
constexpr int kHeroMinHeight = 152;
constexpr double kHeroLargeTitleAbove = 620;  // the title is large when the width exceeds this
constexpr double kHeroBesideFrom = 720;       // trailing stands beside the texts from this width

QLabel* heroLabel(const QString& text, const char* name, const char* style) {
  auto* label = plainTextLabel(text);
  label->setObjectName(QString::fromLatin1(name));
  label->setProperty("textStyle", QString::fromLatin1(style));
  label->setWordWrap(true);
  return label;
}

void restyle(QWidget* widget) {
  widget->style()->unpolish(widget);
  widget->style()->polish(widget);
  widget->updateGeometry();
}
}  // namespace

PageHero::PageHero(const QString& title, const QString& subtitle, const QString& eyebrow, QWidget* trailing,
                   const Metrics& metrics, QWidget* parent)
    : QWidget(parent), trailing_(trailing), metrics_(metrics) {
  setObjectName(QStringLiteral("pageHero"));
  setMinimumHeight(metrics_.px(kHeroMinHeight));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(metrics_.px(25), metrics_.px(20), metrics_.px(25), metrics_.px(20));

  auto* texts = new QVBoxLayout;
  texts->setSpacing(metrics_.px(6));
  texts->addWidget(heroLabel(eyebrow, "pageHeroEyebrow", "eyebrow"));
  title_ = heroLabel(title, "pageHeroTitle", "heroTitleLarge");
  texts->addWidget(title_);
  texts->addWidget(heroLabel(subtitle, "pageHeroSubtitle", "body"));

  // Narrow until the first resize says otherwise: trailing under the texts, at the right.
  row_ = new QBoxLayout(QBoxLayout::TopToBottom);
  row_->setSpacing(metrics_.px(13));
  row_->addLayout(texts, 1);
  if (trailing_) row_->addWidget(trailing_, 0, Qt::AlignRight | Qt::AlignAbsolute);
  outer->addStretch();
  outer->addLayout(row_);
  outer->addStretch();
  arrange(metrics_.px(kHeroBesideFrom) - 1);
}

void PageHero::arrange(int width) {
  const double design = metrics_.designWidth(width);
  const bool large = design > kHeroLargeTitleAbove;
  if (large != largeTitle_) {
    largeTitle_ = large;
    title_->setProperty("textStyle", large ? QStringLiteral("heroTitleLarge") : QStringLiteral("heroTitleCompact"));
    restyle(title_);
  }
  const bool beside = trailing_ && design >= kHeroBesideFrom;
  if (!trailing_ || beside == beside_) return;
  beside_ = beside;
  if (beside) {
    // In a right-to-left page the row starts at the right: texts there, trailing at the end.
    row_->setDirection(QBoxLayout::LeftToRight);
    row_->setSpacing(metrics_.px(18));
    row_->setAlignment(trailing_, Qt::AlignVCenter);
  } else {
    row_->setDirection(QBoxLayout::TopToBottom);
    row_->setSpacing(metrics_.px(13));
    row_->setAlignment(trailing_, Qt::AlignRight | Qt::AlignAbsolute);
  }
}

void PageHero::resizeEvent(QResizeEvent* event) {
  arrange(event->size().width());
  cover_ = QPixmap();
  QWidget::resizeEvent(event);
}

void PageHero::paintEvent(QPaintEvent*) {
  const DesignTokens& theme = tokensFor(this);
  const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  const qreal r = metrics_.px(kHeroRadius);
  QPainterPath clip;
  clip.addRoundedRect(area, r, r);

  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.setClipPath(clip);

  // The picture covers the banner and is anchored at its left edge.
  if (cover_.isNull()) {
    cover_ = coverPixmap(assetPixmap(kHeroAsset), size());
  }
  if (!cover_.isNull()) painter.drawPixmap(QPointF(0, (height() - cover_.height()) / 2.0), cover_);

  // The wash is dense at the right, under the texts, and lets the picture show at the left.
  QLinearGradient wash(QPointF(width(), 0), QPointF(0, 0));
  for (std::size_t i = 0; i < theme.heroOverlay.size(); ++i)
    wash.setColorAt(tokens::heroOverlayStops[i], rgba(theme.heroOverlay[i]));
  painter.fillRect(rect(), wash);

  painter.setClipping(false);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(rgba(theme.divider), 1));
  painter.drawPath(clip);
}

}  // namespace desktop_workspace
