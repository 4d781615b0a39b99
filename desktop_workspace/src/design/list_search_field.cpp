/*
 * A search box made of an icon, a line edit that draws its own hint, and a clear button, inside a
 * rounded outline with a soft shadow. Typing updates the clear button and then calls the owner's
 * change callback. Clearing empties the input, returns the focus to it and calls the cleared
 * callback, or the change callback when there is none. The shadow's margins are shared by the
 * layout and the painting, so the contents stay inside the painted box.
 */
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStyleOptionFrame>
#include <QToolButton>

#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/plain_text.h"

namespace desktop_workspace {
namespace {
// Design values of the two variants.
struct SearchLook {
  int radius;
  qreal border;
  // The vertical inset and the radius scale through px, while the hint is a type size and goes
  // through fontPixels, which also applies the user's text scale.
  int insetV;
  int hint;
};
constexpr SearchLook kOrdinarySearch{12, 1.0, 12, 13};
constexpr SearchLook kProminentSearch{16, 1.4, 20, 16};
constexpr int kSearchInsetH = 14;
constexpr int kSearchIcon = 20;
constexpr int kSearchClear = 17;

const SearchLook& lookOf(bool prominent) { return prominent ? kProminentSearch : kOrdinarySearch; }

SoftShadow searchShadow(const Metrics& m) {
  return SoftShadow{withOpacity(tokens::searchShadow, 0.07), QPointF(0, m.px(3)), qreal(m.px(10))};
}
}  // namespace

// Takes a pixel size that is already scaled. The hint is painted by hand and is not the edit's
// placeholder text, so it is also given to assistive tools as the description, and a repaint is
// requested here.
void HintedLineEdit::setHint(const QString& hint, int pixelSize) {
  hint_ = hint;
  hintPixels_ = pixelSize;
  setAccessibleDescription(hint);
  update();
}

void HintedLineEdit::paintEvent(QPaintEvent* event) {
  QLineEdit::paintEvent(event);
  if (!text().isEmpty() || hint_.isEmpty()) return;
  QStyleOptionFrame option;
  initStyleOption(&option);
  const QMargins margins = textMargins();
  // The style's contents rectangle does not account for the text margins, so they are taken off
  // here.
  const QRect area = style()->subElementRect(QStyle::SE_LineEditContents, &option, this).marginsRemoved(margins);
  QPainter painter(this);
  painter.setFont(textFont(hintPixels_));
  painter.setPen(rgba(tokensFor(this).smallText));
  const bool rtl = layoutDirection() == Qt::RightToLeft;
  // The 4 pixels are the two 2-pixel side insets of the rectangle drawn into below: an area 200
  // wide leaves 196 for the hint.
  const QString shown = elidedLine(painter.fontMetrics(), hint_, area.width() - 4);
  painter.drawText(area.adjusted(2, 0, -2, 0),
                   Qt::AlignVCenter | Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft), shown);
}

ListSearchField::ListSearchField(const QString& text, const QString& hint, std::function<void()> onChanged,
                                 bool prominent, const Metrics& metrics, QWidget* parent)
    : QWidget(parent), onChanged_(std::move(onChanged)), prominent_(prominent), metrics_(metrics) {
  setObjectName(QStringLiteral("listSearchField"));
  const SearchLook& look = lookOf(prominent_);
  auto* row = new QHBoxLayout(this);
  const QMargins shadowRoom = searchShadow(metrics_).margins();
  // The shadow's room comes first, then the inset from the box edge. At scale 1 the contents sit
  // 14 from the sides of the box and 12 from its top and bottom, or 20 when prominent.
  row->setContentsMargins(shadowRoom + QMargins(metrics_.px(kSearchInsetH), metrics_.px(look.insetV),
                                                metrics_.px(kSearchInsetH), metrics_.px(look.insetV)));
  row->setSpacing(metrics_.px(10));

  const int iconSide = metrics_.px(kSearchIcon);
  auto* icon = plainTextLabel();
  icon->setObjectName(QStringLiteral("list-search-icon"));
  icon->setPixmap(iconPixmap(icons::search, rgba(tokens::neutralIcon), iconSide, devicePixelRatioF()));
  icon->setFixedSize(iconSide, iconSide);
  row->addWidget(icon);

  input_ = new HintedLineEdit;
  input_->setObjectName(QStringLiteral("list-search-input"));
  input_->setProperty("bare", true);
  if (prominent_) input_->setProperty("prominent", true);
  // Set explicitly, so the input stays right-to-left whatever direction its parent has; the hint's
  // alignment follows from it.
  input_->setLayoutDirection(Qt::RightToLeft);
  input_->setFrame(false);
  input_->setText(text);
  input_->setHint(hint, metrics_.fontPixels(look.hint));
  // The only stretching item: it also takes over the clear button's space while that is hidden, as
  // a layout skips hidden widgets.
  row->addWidget(input_, 1);

  const int clearSide = metrics_.px(kSearchClear);
  clear_ = new QToolButton;
  clear_->setObjectName(QStringLiteral("list-search-clear"));
  clear_->setToolTip(QStringLiteral("مسح البحث"));
  clear_->setAccessibleName(QStringLiteral("مسح البحث"));
  clear_->setIcon(iconOf(icons::close, rgba(tokens::neutralIcon), clearSide));
  clear_->setIconSize(QSize(clearSide, clearSide));
  clear_->setCursor(Qt::PointingHandCursor);
  clear_->setVisible(!text.isEmpty());
  row->addWidget(clear_);

  // textEdited is emitted for the user's edits only, so setText and clear do not reach edited().
  connect(input_, &QLineEdit::textEdited, this, &ListSearchField::edited);
  connect(clear_, &QToolButton::clicked, this, &ListSearchField::clearText);
}

QString ListSearchField::text() const { return input_->text(); }

int ListSearchField::radius() const { return metrics_.px(lookOf(prominent_).radius); }

QRect ListSearchField::boxRect() const { return rect().marginsRemoved(searchShadow(metrics_).margins()); }

void ListSearchField::edited() {
  clear_->setVisible(!input_->text().isEmpty());
  if (onChanged_) onChanged_();
}

// Since clear() does not lead to edited(), the button is hidden here by hand and the owner gets a
// single callback. It comes last, when text() is already empty.
void ListSearchField::clearText() {
  input_->clear();
  clear_->setVisible(false);
  input_->setFocus();
  if (onCleared_)
    onCleared_();
  else if (onChanged_)
    onChanged_();
}

void ListSearchField::paintEvent(QPaintEvent*) {
  const DesignTokens& theme = tokensFor(this);
  const SearchLook& look = lookOf(prominent_);
  const QRectF box = boxRect();
  const qreal r = radius();
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  paintSoftShadow(painter, box, r, searchShadow(metrics_));
  // Kept fractional: rounded through px at scale 1, the prominent 1.4 would become 1 and match the
  // ordinary border.
  const qreal border = look.border * metrics_.scale;
  painter.setBrush(rgba(theme.surface));
  painter.setPen(QPen(prominent_ ? rgba(tokens::gold) : rgba(theme.divider), border));
  // Inset by half the border so that the whole stroke stays within the box, 0.7 on each side for
  // the prominent variant at scale 1.
  painter.drawRoundedRect(box.adjusted(border / 2, border / 2, -border / 2, -border / 2), r, r);
}

}  // namespace desktop_workspace
