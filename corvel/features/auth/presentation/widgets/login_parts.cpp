/*
 * Builds and paints the pieces of the sign-in screen: the brand panel, the divider between the
 * sign-in ways, the round initial and the clickable account tile. Sizes go through the metrics
 * object, so the parts scale together. Child widgets and layouts are made once in the
 * constructors, while the paint events draw only backgrounds, shapes and the initial, with colours
 * looked up at each paint. AccountTile puts an InitialAvatar beside its text lines and is itself
 * the button.
 */
#include "corvel/features/auth/presentation/widgets/login_parts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/design/fitted_line.h"
#include "desktop_workspace/src/design/icons.h"
#include "desktop_workspace/src/design/images.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/design/tokens.h"
#include "desktop_workspace/src/plain_text.h"

namespace corvel {

namespace dw = desktop_workspace;

namespace {

QLabel* brandLabel(const QString& text, const char* role, QWidget* parent) {
  auto* label = desktop_workspace::plainTextLabel(text, parent);
  label->setProperty("role", QString::fromLatin1(role));
  label->setWordWrap(true);
  return label;
}

QWidget* brandFeature(dw::MaterialIcon icon, const QString& text, const dw::Metrics& metrics, QWidget* parent) {
  auto* chip = new QFrame(parent);
  chip->setProperty("role", QStringLiteral("brandFeature"));
  auto* row = new QHBoxLayout(chip);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(metrics.px(6));
  auto* glyph = desktop_workspace::plainTextLabel(QString(), chip);
  // The icon is made for the device pixel ratio at construction, so it is sharp on that screen.
  glyph->setPixmap(dw::iconPixmap(icon, dw::rgba(dw::tokens::brandGold), metrics.px(16), chip->devicePixelRatioF()));
  row->addWidget(glyph);
  row->addWidget(desktop_workspace::plainTextLabel(text, chip));
  return chip;
}

}  // namespace

QString nameInitial(const QString& name) {
  // Leading spaces are skipped, and a blank name gives the Arabic question mark. A character
  // outside the basic plane, such as an emoji, takes two QChars, so both are kept; one alone would
  // be half a character.
  const QString trimmed = name.trimmed();
  if (trimmed.isEmpty()) return QStringLiteral("؟");
  return trimmed.left(trimmed.at(0).isHighSurrogate() ? 2 : 1);
}

BrandPanel::BrandPanel(const dw::Metrics& metrics, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("login-brand"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(metrics.px(48), metrics.px(40), metrics.px(48), metrics.px(44));
  layout->setSpacing(metrics.px(14));

  auto* top = new QHBoxLayout;
  top->setSpacing(metrics.px(12));
  auto* logo = desktop_workspace::plainTextLabel(QString(), this);
  logo->setObjectName(QStringLiteral("login-brand-logo"));
  logo->setProperty("role", QStringLiteral("brandLogo"));
  const QPixmap& picture = dw::assetPixmap(dw::kLogoAsset);
  if (!picture.isNull()) {
    const int side = metrics.px(34);
    // Scaled in device pixels and then tagged with the ratio: a side of 34 at ratio 2 gives a 68
    // pixel picture that is shown at 34. Without the tag it would appear twice as large.
    QPixmap scaled = picture.scaled(QSize(side, side) * devicePixelRatioF(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(devicePixelRatioF());
    logo->setPixmap(scaled);
  }
  top->addWidget(logo);
  top->addWidget(brandLabel(QStringLiteral("كورفيل"), "brandName", this));
  top->addStretch();
  layout->addLayout(top);
  // This stretch takes the spare height, so the logo row stays at the top and the rest sits at the
  // bottom.
  layout->addStretch();

  auto* bar = new QFrame(this);
  bar->setProperty("role", QStringLiteral("brandBar"));
  bar->setFixedSize(metrics.px(56), metrics.px(4));
  // Qt mirrors AlignLeft in a right-to-left layout, so the bar follows the edge where reading
  // starts.
  layout->addWidget(bar, 0, Qt::AlignLeft);
  layout->addWidget(brandLabel(QStringLiteral("مكتبك كله\nفي مكان واحد"), "brandHeadline", this));
  layout->addWidget(brandLabel(
      QStringLiteral("القضايا والجلسات والموكلون والمهام، متزامنة مع تطبيق الهاتف وتعمل حتى بلا إنترنت."), "brandLine",
      this));

  auto* features = new QGridLayout;
  features->setHorizontalSpacing(metrics.px(10));
  features->setVerticalSpacing(metrics.px(10));
  const std::pair<dw::MaterialIcon, QString> chips[] = {
      {dw::icons::gavel, QStringLiteral("القضايا والجلسات")},
      {dw::icons::group, QStringLiteral("فريق المكتب")},
      {dw::icons::cloudOff, QStringLiteral("يعمل دون اتصال")},
      {dw::icons::lock, QStringLiteral("بيانات محمية")},
  };
  // Fills two columns row by row: chips 0 and 1 go to row 0, chips 2 and 3 to row 1. The bound
  // must match the array above.
  for (int i = 0; i < 4; ++i)
    features->addWidget(brandFeature(chips[i].first, chips[i].second, metrics, this), i / 2, i % 2, Qt::AlignLeft);
  // Column 2 holds nothing and takes the spare width, which keeps the chips close together.
  features->setColumnStretch(2, 1);
  layout->addSpacing(metrics.px(6));
  layout->addLayout(features);
}

void BrandPanel::resizeEvent(QResizeEvent* event) {
  // Only drops the cached picture; the next paint makes one for the new size.
  cover_ = QPixmap();
  QWidget::resizeEvent(event);
}

void BrandPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  // A solid ground first, so the panel is filled even when there is no hero picture.
  painter.fillRect(rect(), dw::rgba(dw::tokens::brandNavyBottom));
  // Scaling is done once per size and the result reused on later paints. If no picture results,
  // the next paint tries again.
  if (cover_.isNull()) {
    cover_ = dw::coverPixmap(dw::assetPixmap(dw::kHeroAsset), size());
  }
  // Centres the picture. One larger than the panel gets a negative offset and is cropped on both
  // sides: a width of 800 on a panel of 600 starts at -100.
  if (!cover_.isNull())
    painter.drawPixmap(QPointF((width() - cover_.width()) / 2.0, (height() - cover_.height()) / 2.0), cover_);
  // The gradient lies over the picture, which shows through only as far as the wash colours are
  // transparent.
  QLinearGradient wash(QPointF(0, 0), QPointF(0, height()));
  wash.setColorAt(0.0, dw::rgba(dw::tokens::brandNavyTop));
  wash.setColorAt(1.0, dw::rgba(dw::tokens::brandNavyBottom));
  painter.fillRect(rect(), wash);
}

QWidget* orDivider(const dw::Metrics& metrics, QWidget* parent) {
  auto* divider = new QWidget(parent);
  divider->setObjectName(QStringLiteral("login-or-divider"));
  auto* row = new QHBoxLayout(divider);
  row->setContentsMargins(0, metrics.px(4), 0, metrics.px(4));
  row->setSpacing(metrics.px(12));
  // Each call makes a new line, because one widget can take only one place in the layout. Equal
  // stretch on both keeps the text in the middle.
  auto rule = [&] { return dw::ruleLine(Qt::Horizontal, divider); };
  row->addWidget(rule(), 1);
  auto* text = desktop_workspace::plainTextLabel(QStringLiteral("أو بالبريد وكلمة المرور"), divider);
  text->setProperty("textStyle", QStringLiteral("smallBody"));
  row->addWidget(text);
  row->addWidget(rule(), 1);
  return divider;
}

InitialAvatar::InitialAvatar(const QString& name, int size, const dw::Metrics& metrics, QWidget* parent)
    : QWidget(parent), initial_(nameInitial(name)) {
  setFixedSize(metrics.px(size), metrics.px(size));
  // Clicks pass through to the widget beneath, so pressing the avatar presses the account tile
  // around it.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void InitialAvatar::paintEvent(QPaintEvent*) {
  const dw::DesignTokens& theme = dw::tokensFor(this);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(dw::withOpacity(theme.primary, isEnabled() ? 0.12 : 0.06));
  // Drawn half a pixel inside the widget, so the smoothed edge is not cut off at the border.
  painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
  // The letter follows the widget's height: 38 gives 15.96, rounded to 16.
  painter.setFont(dw::textFont(qRound(height() * 0.42), QFont::Bold));
  painter.setPen(isEnabled() ? dw::rgba(theme.primary) : dw::rgba(theme.smallText));
  painter.drawText(rect(), Qt::AlignCenter, initial_);
}

// An empty subtitle becomes an empty list rather than a list with one empty text, so the main
// constructor hides the line.
AccountTile::AccountTile(const QString& name, const QString& subtitle, QWidget* trailing, const dw::Metrics& metrics,
                         QWidget* parent)
    : AccountTile(name, subtitle.isEmpty() ? QStringList() : QStringList{subtitle}, -1, trailing, metrics, parent) {}

AccountTile::AccountTile(const QString& name, const QStringList& subtitleParts, qsizetype subtitleValue,
                         QWidget* trailing, const dw::Metrics& metrics, QWidget* parent)
    : QAbstractButton(parent), metrics_(metrics) {
  setCursor(Qt::PointingHandCursor);
  // The button's own text is not drawn by paintEvent; the visible name is the line added below. It
  // still gives the button a name for assistive tools.
  setText(name);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(metrics.px(12), metrics.px(10), metrics.px(12), metrics.px(10));
  row->setSpacing(metrics.px(12));
  avatar_ = new InitialAvatar(name, 38, metrics, this);
  row->addWidget(avatar_);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(metrics.px(2));
  auto* title = new dw::FittedLine(this);
  title->setParts({name});
  title->setProperty("textStyle", QStringLiteral("strong"));
  title_ = title;
  texts->addWidget(title_);
  auto* subtitle = new dw::FittedLine(this);
  subtitle->setParts(subtitleParts, subtitleValue);
  subtitle->setProperty("textStyle", QStringLiteral("smallBody"));
  subtitle_ = subtitle;
  // A hidden line takes no room in the layout, so the name alone is centred beside the avatar.
  subtitle_->setVisible(!subtitleParts.isEmpty());
  texts->addWidget(subtitle_);
  row->addLayout(texts, 1);
  if (trailing) {
    // From here the tile owns the trailing widget and deletes it with itself; null means there is
    // none.
    trailing->setParent(this);
    row->addWidget(trailing);
  }
}

// The size comes from the row of children, since the tile draws no label of its own.
QSize AccountTile::sizeHint() const { return layout() ? layout()->sizeHint() : QAbstractButton::sizeHint(); }

QSize AccountTile::minimumSizeHint() const {
  return layout() ? layout()->minimumSize() : QAbstractButton::minimumSizeHint();
}

// The hover flag only matters to paintEvent, so each change asks for a repaint.
void AccountTile::enterEvent(QEnterEvent* event) {
  hovered_ = true;
  update();
  QAbstractButton::enterEvent(event);
}

void AccountTile::leaveEvent(QEvent* event) {
  hovered_ = false;
  update();
  QAbstractButton::leaveEvent(event);
}

void AccountTile::paintEvent(QPaintEvent*) {
  const dw::DesignTokens& theme = dw::tokensFor(this);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const qreal radius = metrics_.inputRadius();
  QColor fill = dw::rgba(theme.surface);
  // Pressing wins over hovering: the fill moves 0.10 toward the primary colour when down and 0.05
  // when only hovered. A disabled tile keeps the plain surface.
  if (isEnabled() && (hovered_ || isDown())) fill = dw::mixToward(fill, dw::rgba(theme.primary), isDown() ? 0.10 : 0.05);
  painter.setBrush(fill);
  painter.setPen(QPen(hasFocus() ? dw::rgba(theme.inputFocus) : dw::rgba(theme.divider), 1));
  // The half pixel inset centres the one pixel border on the outermost pixels: a line at 0.5
  // covers 0 to 1. On whole coordinates it would blur and lose its outer half.
  painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

}  // namespace corvel
