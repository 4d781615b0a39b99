/*
 * Draws a record card and its group header straight onto a list view, turns left clicks into
 * signals, and gives the view keyboard steps and an animated scroll. The delegate reads a row's
 * content and rectangles from RecordListModel both for painting and for hit tests, so what is
 * drawn and what can be clicked agree as long as the two use the same rectangles. Signals carry
 * filtered indices, not row numbers. Selection is not stored here: the delegate holds just the
 * state of a running fade, and whoever receives the signals has to change the selection.
 */
#include "desktop_workspace/src/office_pages/record_card_delegate.h"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextLayout>
#include <QVariantAnimation>

#include "desktop_workspace/src/bidi.h"
#include "desktop_workspace/src/design/painting.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/design/tokens.h"
#include "desktop_workspace/src/office_pages/board_icons.h"
#include "desktop_workspace/src/plain_text.h"

namespace desktop_workspace {
namespace {

constexpr QRgb kSelectedTop = 0xFF344D70;
constexpr QRgb kSelectedBottom = 0xFF243B58;
constexpr QRgb kSelectedText = 0xFFD3DCE8;
constexpr QRgb kQuietArrow = 0xFF677587;

// Dates, times and numbers keep their own left-to-right order inside the Arabic text.
QString shownText(const QString& text) { return isolateNumbers(text); }

QColor mixed(const QColor& from, const QColor& to, double amount) {
  // The ends return their colour unchanged, so mixToward sees only amounts strictly between 0 and
  // 1.
  return amount <= 0 ? from : amount >= 1 ? to : mixToward(from, to, amount);
}

// AlignAbsolute is needed because paint() sets the painter's layout direction: without it Qt would
// swap left and right once more in a right-to-left card and undo the choice made here.
Qt::Alignment readingStart(Qt::LayoutDirection direction) {
  return Qt::AlignAbsolute | (direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
}

// The text in at most two lines, the second cut with an ellipsis.
void drawTwoLines(QPainter& painter, const QRect& box, const QString& whole, const QFont& font,
                  Qt::LayoutDirection direction) {
  // Only the first line is broken by QTextLayout; all that follows it becomes the second line and
  // is elided there. A 200 pixel box takes at most 402 characters of the text into the layout,
  // which bounds the work for a very long subtitle.
  const QFontMetrics metrics(font);
  const int lineHeight = box.height() / 2;
  // Two lines never hold more characters than twice their width in pixels.
  const QString text = whole.left(2 * qMax(0, box.width()) + 2);
  QTextLayout layout(text, font);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  option.setTextDirection(direction);
  layout.setTextOption(option);
  layout.beginLayout();
  QTextLine first = layout.createLine();
  // Starts at the whole length, so if no line can be made, rest is empty and nothing goes on the
  // second line.
  int firstLength = text.size();
  if (first.isValid()) {
    first.setLineWidth(box.width());
    firstLength = first.textLength();
  }
  layout.endLayout();
  const Qt::Alignment align = readingStart(direction) | Qt::AlignVCenter;
  const QString head = text.left(firstLength).trimmed();
  const QString rest = text.mid(firstLength).trimmed();
  // A text that fits on one line is drawn as it is, in the upper half of the box; it is not
  // centred over both lines.
  painter.drawText(QRect(box.left(), box.top(), box.width(), lineHeight), align,
                   rest.isEmpty() ? head : elidedLine(metrics, head, box.width()));
  if (!rest.isEmpty())
    painter.drawText(QRect(box.left(), box.top() + lineHeight, box.width(), lineHeight), align,
                     elidedLine(metrics, rest, box.width()));
}

// Places the circle or the icon with its label at the reading start first, then runs the divider
// from there to the far edge, so the line's length follows from the width of lead.
void paintBandHeader(QPainter& painter, const QRect& band, const DisplayEntry& header, const Metrics& m,
                     const QFont& headerFont, const QFont& letterFont, const DesignTokens& theme,
                     Qt::LayoutDirection direction) {
  const bool rtl = direction == Qt::RightToLeft;
  const QRect inner = band.adjusted(m.px(6), 0, -m.px(6), 0);
  QRect lead;  // the circle, or the icon and the label
  QColor lineColor = rgba(theme.divider);
  if (header.kind == DisplayEntry::Kind::letter) {
    const int side = m.px(25);
    // QRect::right() is the last pixel inside, hence the + 1: with a right edge at 99 and a side
    // of 25, the circle starts at 75 and covers 75 to 99.
    lead = QRect(rtl ? inner.right() - side + 1 : inner.left(), inner.center().y() - side / 2, side, side);
    painter.setPen(Qt::NoPen);
    painter.setBrush(rgba(tokens::gold));
    painter.drawEllipse(QRectF(lead));
    painter.setFont(letterFont);
    painter.setPen(rgba(tokens::white));
    painter.drawText(lead, Qt::AlignCenter, header.letter);
  } else {
    const DateHeader& day = header.header;
    // The order of the tests matters: today wins over past, so a day flagged as both is shown in
    // amber.
    const QColor color = rgba(day.today ? board_colors::amber : day.past ? board_colors::mutedRed : board_colors::navy);
    const MaterialIcon icon = day.today ? board_icons::today : icons::event;
    const int iconSide = m.px(18);
    const int labelWidth = QFontMetrics(headerFont).horizontalAdvance(day.label);
    const int width = iconSide + m.px(8) + labelWidth;
    // Icon, space and label are measured as one block, which is then set against the reading edge;
    // the two boxes below divide that block, with the icon on the reading side.
    lead = QRect(rtl ? inner.right() - width + 1 : inner.left(), inner.top(), width, inner.height());
    QRect iconBox(rtl ? lead.right() - iconSide + 1 : lead.left(), lead.center().y() - iconSide / 2, iconSide, iconSide);
    QRect labelBox(rtl ? lead.left() : iconBox.right() + 1 + m.px(8), lead.top(), labelWidth, lead.height());
    paintIcon(painter, iconBox, icon, color);
    painter.setFont(headerFont);
    painter.setPen(color);
    painter.drawText(labelBox, Qt::AlignCenter, day.label);
  }
  const int y = inner.center().y();
  const int gap = m.px(10);
  painter.setPen(QPen(lineColor, 1));
  if (rtl)
    painter.drawLine(QPoint(inner.left(), y), QPoint(lead.left() - gap, y));
  else
    painter.drawLine(QPoint(lead.right() + gap, y), QPoint(inner.right(), y));
}

}  // namespace

// Metrics and fonts are fixed here and have no setter, so a change of scale needs a new delegate.
RecordCardDelegate::RecordCardDelegate(const Metrics& metrics, QObject* parent)
    : QStyledItemDelegate(parent),
      metrics_(metrics),
      titleFont_(textFont(metrics.fontPixels(15), QFont::Bold)),
      bodyFont_(textFont(metrics.fontPixels(12))),
      headerFont_(textFont(metrics.fontPixels(13), QFont::Bold)),
      buttonFont_(textFont(metrics.fontPixels(12), QFont::DemiBold)),
      letterFont_(textFont(metrics.fontPixels(13), QFont::Bold)) {}

QString RecordCardDelegate::firstDegreeText() { return QStringLiteral("تحديد أول درجة"); }

// Adds up what paint() puts in the button: the label, a 16 icon, a 6 space and 12 of padding at
// each end, which is 46 plus the label where px() leaves numbers unchanged. Change these sizes in
// both places together, or the label loses its room.
int RecordCardDelegate::firstDegreeWidth() const {
  return QFontMetrics(buttonFont_).horizontalAdvance(firstDegreeText()) + metrics_.px(16) + metrics_.px(6) +
         metrics_.px(12) * 2;
}

// Stores the fade and asks for no repaint, so the caller must update the view after each step. A
// progress of 1.0 or more ends the fade.
void RecordCardDelegate::setSelectionFade(int fadingIn, int fadingOut, double progress) {
  fadingIn_ = fadingIn;
  fadingOut_ = fadingOut;
  progress_ = progress;
}

// Gives 0 for a plain card, 1 for a selected one and a value between while fading. The fade takes
// precedence over the selected flag: at progress 0.25 the incoming card gets 0.25 and the outgoing
// one 0.75, whatever the model says. The initial -1 matches no card.
double RecordCardDelegate::selectedLook(int filteredIndex, bool selected) const {
  if (progress_ < 1.0) {
    if (filteredIndex == fadingIn_) return progress_;
    if (filteredIndex == fadingOut_) return 1.0 - progress_;
  }
  return selected ? 1.0 : 0.0;
}

QSize RecordCardDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const {
  const auto* model = qobject_cast<const RecordListModel*>(index.model());
  // A width of 1 is enough because a vertical list stretches its rows across the viewport. The
  // height must be the one rectsFor() works with, or cards and clicks would drift apart.
  return {1, model ? model->layout().itemHeight() : metrics_.px(100)};
}

void RecordCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const auto* model = qobject_cast<const RecordListModel*>(index.model());
  if (!model) return;
  const int row = index.row();
  const DesignTokens& theme = tokensFor(option.widget);
  const Qt::LayoutDirection direction = option.direction;
  const bool rtl = direction == Qt::RightToLeft;
  const RecordCardContent content = model->card(row);
  const RecordListModel::Item& item = model->item(row);
  RecordCardRects r = model->rectsFor(row);
  const QPoint origin = option.rect.topLeft();
  // The model's rectangles start at the item's own corner and are moved to the item's place in the
  // view here. A rectangle added to RecordCardRects must join this list, or it will be painted
  // near the top of the viewport for each row.
  for (QRect* rect : {&r.band, &r.card, &r.tile, &r.title, &r.subtitle, &r.firstInfoLine, &r.dot, &r.arrow,
                      &r.firstDegree})
    rect->translate(origin);
  const Metrics& m = metrics_;
  // From here on look drives each blended colour, the shadow and the border, so a half-faded card
  // is painted by the same code as a selected one.
  const double look = selectedLook(item.filteredIndex, content.selected);

  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  painter->setLayoutDirection(direction);

  if (item.header) paintBandHeader(*painter, r.band, *item.header, m, headerFont_, letterFont_, theme, direction);

  // The card.
  const qreal radius = m.px(14);
  // The shadow grows with the selection: its opacity goes from 0.055 to 0.215, its offset from 6
  // to 8 and its last size from 18 to 24. Halfway these are 0.135, 7 and 21, before scaling.
  const SoftShadow shadow{withOpacity(tokens::navy, 0.055 + 0.16 * look), QPointF(0, m.px(6 + 2 * look)),
                          qreal(m.px(18 + 6 * look))};
  paintSoftShadow(*painter, r.card, radius, shadow);
  painter->setPen(Qt::NoPen);
  painter->setBrush(rgba(theme.surface));
  painter->drawRoundedRect(QRectF(r.card), radius, radius);
  // Laid over the plain surface with look as its opacity, so the surface shows through during a
  // fade and is covered at 1.
  if (look > 0) {
    QLinearGradient gradient(r.card.topRight(), r.card.bottomLeft());
    gradient.setColorAt(0, withOpacity(kSelectedTop, look));
    gradient.setColorAt(1, withOpacity(kSelectedBottom, look));
    painter->setBrush(gradient);
    painter->drawRoundedRect(QRectF(r.card), radius, radius);
  }
  const qreal border = 1.0 + 0.3 * look;
  painter->setBrush(Qt::NoBrush);
  painter->setPen(QPen(mixed(rgba(theme.divider), rgba(tokens::gold), look), border));
  // The stroke is centred on its path, so the path is moved in by half the pen's width to keep the
  // border inside the card: 0.5 for a plain card, 0.65 for a selected one.
  painter->drawRoundedRect(QRectF(r.card).adjusted(border / 2, border / 2, -border / 2, -border / 2), radius, radius);

  // The screen's icon in its tile.
  const QColor accent = rgba(tokens::gold);
  painter->setPen(Qt::NoPen);
  painter->setBrush(mixed(rgba(tokens::navy), accent, look));
  painter->drawRoundedRect(QRectF(r.tile), m.px(10), m.px(10));
  // Taking a quarter off each side leaves the icon the middle half of the tile, 20 of 40 pixels.
  paintIcon(*painter, QRectF(r.tile).adjusted(r.tile.width() * 0.25, r.tile.height() * 0.25, -r.tile.width() * 0.25,
                                              -r.tile.height() * 0.25),
            screenIcon(model->iconName()), rgba(tokens::white));

  const Qt::Alignment start = readingStart(direction) | Qt::AlignVCenter;
  painter->setFont(titleFont_);
  painter->setPen(mixed(rgba(theme.onSurface), rgba(tokens::white), look));
  painter->drawText(r.title, start,
                    elidedLine(QFontMetrics(titleFont_), shownText(content.title), r.title.width()));

  const QColor quiet = mixed(rgba(theme.smallText), rgba(kSelectedText), look);
  QRect subtitleBox = r.subtitle;
  if (content.mark) {
    // The mark takes the subtitle's first line, whole, at the reading start, on its own ground so
    // that it reads on a selected card too; the subtitle keeps the second line.
    const QFontMetrics markMetrics(buttonFont_);
    const int lineHeight = r.subtitle.height() / 2;
    const int padding = m.px(8);
    const int textWidth = markMetrics.horizontalAdvance(*content.mark);
    // The pill is as wide as its text plus padding, but no wider than the subtitle. With 100
    // pixels, a text of 90 and a padding of 8 it would need 106, so it gets 100 and the text is
    // elided to 84.
    const int width = qMin(r.subtitle.width(), textWidth + 2 * padding);
    const int height = qMin(lineHeight, markMetrics.height() + m.px(2));
    const QRect pill(rtl ? r.subtitle.right() - width + 1 : r.subtitle.left(),
                     r.subtitle.top() + (lineHeight - height) / 2, width, height);
    painter->setPen(Qt::NoPen);
    painter->setBrush(rgba(theme.errorTint));
    painter->drawRoundedRect(QRectF(pill), height / 2.0, height / 2.0);
    painter->setFont(buttonFont_);
    painter->setPen(rgba(theme.error));
    const bool fits = width >= textWidth + 2 * padding;
    painter->drawText(pill, Qt::AlignCenter,
                      fits ? *content.mark : elidedLine(markMetrics, *content.mark, width - 2 * padding));
    // Moving the top edge leaves the bottom where it was, so the box shrinks to the second line
    // alone.
    subtitleBox.setTop(subtitleBox.top() + lineHeight);
  }
  painter->setFont(bodyFont_);
  if (content.subtitle) {
    painter->setPen(quiet);
    // Below a mark a single line is left, so the subtitle is elided at once instead of being
    // wrapped.
    if (content.mark)
      painter->drawText(subtitleBox, start,
                        elidedLine(QFontMetrics(bodyFont_), shownText(*content.subtitle), subtitleBox.width()));
    else
      drawTwoLines(*painter, subtitleBox, shownText(*content.subtitle), bodyFont_, direction);
  }

  const int lineHeight = model->layout().infoLineHeight();
  const int iconSide = m.px(14);
  const QFontMetrics bodyMetrics(bodyFont_);
  // Lines step down from firstInfoLine by a fixed height. The count is not compared with the
  // layout's infoLines here, though the card has room for just that many; a screen that gains a
  // line must raise its number in RecordCardLayout::forScreen().
  for (int i = 0; i < content.infoLines.size(); ++i) {
    const InfoLine& line = content.infoLines[i];
    const QRect box = r.firstInfoLine.translated(0, i * lineHeight);
    const MaterialIcon icon = boardIcon(line.icon);
    const QColor dataColour = fieldIconColor(theme, icon);
    QRect iconBox(rtl ? box.right() - iconSide + 1 : box.left(), box.center().y() - iconSide / 2, iconSide, iconSide);
    QRect textBox = rtl ? box.adjusted(0, 0, -(iconSide + m.px(6)), 0) : box.adjusted(iconSide + m.px(6), 0, 0, 0);
    paintIcon(*painter, iconBox, icon, mixed(dataColour, accent, look));
    painter->setPen(mixed(dataColour, rgba(kSelectedText), look));
    painter->drawText(textBox, start, elidedLine(bodyMetrics, shownText(line.text), textBox.width()));
  }

  // The place for the dot is kept whether or not there is one, so titles line up from card to
  // card.
  if (content.statusDot) {
    painter->setPen(Qt::NoPen);
    painter->setBrush(rgba(*content.statusDot));
    painter->drawEllipse(QRectF(r.dot));
  }
  // A small back arrow; the icon font turns it round in a right-to-left application.
  paintIcon(*painter, r.arrow, MaterialIcon{0xe5e0}, mixed(rgba(kQuietArrow), accent, look));

  // The button keeps its own colours on a selected card. editorEvent() tests the same flag and the
  // same rectangle, so both must change together.
  if (content.firstDegree) {
    painter->setPen(Qt::NoPen);
    painter->setBrush(rgba(theme.primary));
    painter->drawRoundedRect(QRectF(r.firstDegree), m.px(8), m.px(8));
    const QRect inner = r.firstDegree.adjusted(m.px(12), 0, -m.px(12), 0);
    const int side = m.px(16);
    QRect iconBox(rtl ? inner.right() - side + 1 : inner.left(), inner.center().y() - side / 2, side, side);
    QRect textBox = rtl ? inner.adjusted(0, 0, -(side + m.px(6)), 0) : inner.adjusted(side + m.px(6), 0, 0, 0);
    paintIcon(*painter, iconBox, icons::accountBalance, rgba(theme.onPrimary));
    painter->setFont(buttonFont_);
    painter->setPen(rgba(theme.onPrimary));
    painter->drawText(textBox, Qt::AlignCenter, firstDegreeText());
  }
  painter->restore();
}

bool RecordCardDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) {
  // Events other than presses, releases and double clicks go to the base class.
  if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease &&
      event->type() != QEvent::MouseButtonDblClick)
    return QStyledItemDelegate::editorEvent(event, model, option, index);
  const auto* list = qobject_cast<const RecordListModel*>(model);
  auto* mouse = static_cast<QMouseEvent*>(event);
  if (!list || mouse->button() != Qt::LeftButton) return false;
  // Brings the click into the item's coordinates, the reverse of the translation in paint(), since
  // rectsFor() knows nothing of scrolling.
  const QPoint at = mouse->position().toPoint() - option.rect.topLeft();
  const RecordCardRects rects = list->rectsFor(index.row());
  if (!rects.card.contains(at)) return true;  // the header band and the gap are not the card
  // A press or double click on the card is taken without effect; the release is what sends a
  // signal.
  if (event->type() != QEvent::MouseButtonRelease) return true;
  const int filteredIndex = list->item(index.row()).filteredIndex;
  // The flag has to be tested as well, because rectsFor() returns a button rectangle even for a
  // card that shows no button. The button lies within the card, so it is asked first and the
  // card's own signal is the fallback.
  if (list->card(index.row()).firstDegree && rects.firstDegree.contains(at))
    emit firstDegreePressed(filteredIndex);
  else
    emit cardTapped(filteredIndex);
  return true;
}

// --- RecordListView --------------------------------------------------------------------------------

RecordListView::RecordListView(QWidget* parent) : QListView(parent) {
  // The view measures one row and uses that size for all, which holds because sizeHint() depends
  // on the layout and not on the row.
  setUniformItemSizes(true);
  // The selected look comes from the model's content, so Qt's own selection is switched off and
  // cannot disagree with it.
  setSelectionMode(QAbstractItemView::NoSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  // revealRow() computes in pixels, so the scroll bar's value has to count pixels and not rows.
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setFrameShape(QFrame::NoFrame);
  setMouseTracking(false);
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setAutoFillBackground(false);
  setAttribute(Qt::WA_TranslucentBackground, false);
  setStyleSheet(QStringLiteral("QListView { background: transparent; border: none; }"));
  verticalScrollBar()->setSingleStep(24);
}

// Works out the neighbour of the selected card, scrolls it into view and emits its filtered index.
// The selection itself is left alone, so the next key starts from the same card unless the
// receiver has changed it.
void RecordListView::keyPressEvent(QKeyEvent* event) {
  const auto* list = qobject_cast<const RecordListModel*>(model());
  if (list && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) && list->rowCount() > 0) {
    int row = list->rowOfFiltered(list->selectedIndex());
    // With no selected card in the list, either key goes to the first row. At the ends the row is
    // held: Down on row 9 of 10 gives 10, bound to 9, and stepped is emitted again for that same
    // card.
    row = row < 0 ? 0 : qBound(0, row + (event->key() == Qt::Key_Down ? 1 : -1), list->rowCount() - 1);
    scrollTo(list->index(row), QAbstractItemView::EnsureVisible);
    emit stepped(list->item(row).filteredIndex);
    event->accept();
    return;
  }
  QListView::keyPressEvent(event);
}

void RecordListView::resizeEvent(QResizeEvent* event) {
  // The base class goes first, so that receivers of geometryChanged find the view already resized.
  // The model's rectangles depend on the width and direction given to setGeometry(), which can be
  // out of date after this signal.
  QListView::resizeEvent(event);
  emit geometryChanged();
}

// The cards follow the direction of the frame they end up in.
void RecordListView::changeEvent(QEvent* event) {
  QListView::changeEvent(event);
  if (event->type() == QEvent::LayoutDirectionChange) emit geometryChanged();
}

// The pointer clears itself when a finished animation is deleted; the state is checked too because
// a stopped animation may exist a little longer.
bool RecordListView::revealing() const { return reveal_ && reveal_->state() == QAbstractAnimation::Running; }

void RecordListView::revealRow(int row) {
  if (!model() || row < 0 || row >= model()->rowCount()) return;
  QScrollBar* bar = verticalScrollBar();
  // visualRect() is relative to the viewport, so the bar's value is added to get a position in the
  // whole list. A row 900 below the viewport's top with the bar at 400 stands at 1300; in a
  // viewport 500 high the target is 1300 - 150 = 1150. Near either end of the list the bounds win
  // and the row stands higher or lower.
  const int top = visualRect(model()->index(row, 0)).top() + bar->value();
  const int target = qBound(bar->minimum(), top - int(viewport()->height() * 0.3), bar->maximum());
  // The earlier animation must stop first, or two of them would set the scroll bar in turn.
  if (reveal_) reveal_->stop();
  auto* animation = new QVariantAnimation(this);
  animation->setStartValue(bar->value());
  animation->setEndValue(target);
  animation->setDuration(250);
  animation->setEasingCurve(QEasingCurve::InOutCubic);
  connect(animation, &QVariantAnimation::valueChanged, bar, [bar](const QVariant& value) { bar->setValue(value.toInt()); });
  reveal_ = animation;
  // The animation deletes itself at its end or when stopped, which is why reveal_ is a QPointer
  // and not a plain pointer.
  animation->start(QAbstractAnimation::DeleteWhenStopped);
}

}  // namespace desktop_workspace
