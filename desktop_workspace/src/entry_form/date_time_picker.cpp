/*
 * Shows a day picker and a time picker as cards inside the field's own window, each giving one
 * answer. The opening functions build the card on a clear layer over the window, connect the
 * answer, then place and show it. Clicks and keys change the picker's own state, and refresh()
 * writes that state into cells that are reused from page to page. Both pickers end in
 * PickerCard::finish(), which hides the layer, returns the focus, emits finished and only then
 * schedules the deletion, so the listener can still read the chosen value from the card.
 */
#include "desktop_workspace/src/entry_form/date_time_picker.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStackedLayout>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <functional>

#include "desktop_workspace/src/bidi.h"
#include "desktop_workspace/src/contracts/readers.h"
#include "desktop_workspace/src/design/dates.h"
#include "desktop_workspace/src/design/icons.h"
#include "desktop_workspace/src/design/painting.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/design/tokens.h"
#include "desktop_workspace/src/entry_form/date_dialog.h"
#include "desktop_workspace/src/plain_text.h"
#include "desktop_workspace/src/workspace/desktop_workspace.h"

namespace desktop_workspace {
namespace {

// Within [low, high]; low when the range is empty, so a card larger than its room keeps its start.
int within(int value, int low, int high) { return std::max(low, std::min(value, high)); }

QString twoDigits(int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }

QDate monthOf(const QDate& day) { return QDate(day.year(), day.month(), 1); }

// Saturday first: the blanks before the first of the month.
int leadingBlanks(const QDate& firstOfMonth) { return (firstOfMonth.dayOfWeek() + 1) % 7; }

// The weekday letters of the office's agenda, Saturday first.
constexpr const char* kWeekdayLetters[] = {"س", "أ", "ن", "ث", "ر", "خ", "ج"};
constexpr int kSaturday = 6;

// Length of one block on the years page. DatePicker::refresh() fills this many entries of years_,
// so the array must not be shorter.
constexpr int kYearsShown = 20;

QPushButton* footButton(const QString& text, const QString& name, const char* variant) {
  auto* button = new QPushButton(text);
  button->setObjectName(name);
  button->setCursor(Qt::PointingHandCursor);
  button->setFocusPolicy(Qt::NoFocus);
  if (variant) button->setProperty("variant", QString::fromLatin1(variant));
  return button;
}

}  // namespace

// Prefers the place under the field, then the one over it, then the roomier of the two. With a
// field at top 100 and height 30, a gap of 6, a card 200 high and a room from 0 to 300, there are
// 164 pixels under and 94 over. Neither is enough, so the card starts at 136 and is then pulled up
// to 100 to stay in the room, covering the field.
QRect pickerPlacement(const QRect& field, const QSize& size, const QRect& room, Qt::LayoutDirection direction, int gap) {
  // QRect::bottom() is the last row inside the rectangle, hence the + 1 here and in the other edge
  // sums.
  const int underTop = field.bottom() + 1 + gap;
  const int overTop = field.top() - gap - size.height();
  const int roomUnder = room.bottom() + 1 - underTop;
  const int roomOver = field.top() - gap - room.top();
  int top;
  if (size.height() <= roomUnder) top = underTop;
  else if (size.height() <= roomOver) top = overTop;
  else top = roomUnder >= roomOver ? underTop : overTop;
  // Right to left, the card's right edge lines up with the field's; otherwise the left edges meet.
  int left = direction == Qt::RightToLeft ? field.right() + 1 - size.width() : field.left();
  left = within(left, room.left(), room.right() + 1 - size.width());
  top = within(top, room.top(), room.bottom() + 1 - size.height());
  return QRect(QPoint(left, top), size);
}

// --- PickerCell ------------------------------------------------------------------------------

PickerCell::PickerCell(const Metrics& metrics, double designTextSize, QWidget* parent)
    : QAbstractButton(parent), metrics_(metrics), textSize_(designTextSize) {
  setCursor(Qt::PointingHandCursor);
  // Clicking a cell must leave the keyboard with the card, which handles the arrow keys, Enter and
  // Escape.
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_Hover);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// The tooltip has to be set before this call, because the accessible name is taken from it here
// and would otherwise describe the cell's previous content.
void PickerCell::setState(const QString& text, bool chosen, bool current, bool enabled) {
  setText(text);
  chosen_ = chosen;
  current_ = current;
  setEnabled(enabled);
  // A day is read out whole ("الاثنين، 14 ديسمبر 2026"), not as its number.
  setAccessibleName(toolTip().isEmpty() ? text : toolTip());
  update();
}

// Measured in one fixed weight, so choosing a cell, which changes the weight it is painted in,
// does not change its size hint.
QSize PickerCell::sizeHint() const {
  const QFontMetrics fm(textFont(metrics_.fontPixels(textSize_), QFont::DemiBold));
  return {std::max(metrics_.px(38), fm.horizontalAdvance(text()) + metrics_.px(14)),
          std::max(metrics_.px(34), fm.height() + metrics_.px(12))};
}

// A cell without text paints nothing, which is how the blanks around a month stay empty. The
// chosen fill wins over the hover tint, the ring of the current day or month shows only when the
// cell is not chosen, and the disabled ink overrides the others.
void PickerCell::paintEvent(QPaintEvent*) {
  if (text().isEmpty()) return;
  const DesignTokens& theme = tokensFor(this);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const qreal inset = metrics_.px(2);
  const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
  const qreal radius = metrics_.px(8);
  if (chosen_) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(rgba(theme.primary));
    painter.drawRoundedRect(box, radius, radius);
  } else if (isEnabled() && underMouse()) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(theme.primary, isDown() ? 0.16 : 0.08));
    painter.drawRoundedRect(box, radius, radius);
  }
  if (current_ && !chosen_) {
    const qreal pen = std::max(1.0, metrics_.scale * 1.5);
    painter.setPen(QPen(rgba(tokens::gold), pen));
    painter.setBrush(Qt::NoBrush);
    // Moved in by half the pen's width, so the stroke stays inside the box.
    painter.drawRoundedRect(box.adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2), radius, radius);
  }
  QColor ink = chosen_ ? rgba(theme.onPrimary) : rgba(theme.bodyText);
  if (!isEnabled()) ink = withOpacity(theme.smallText, 0.45);
  painter.setFont(textFont(metrics_.fontPixels(textSize_), chosen_ ? QFont::Bold : QFont::Medium));
  painter.setPen(ink);
  painter.drawText(box, Qt::AlignCenter, text());
}

// --- PickerCard ------------------------------------------------------------------------------

namespace {

// The clear layer over the field's window while a card is open.
class PickerLayer : public QWidget {
 public:
  PickerLayer(QWidget* field, QWidget* window) : QWidget(window), field_(field) {
    setObjectName(QStringLiteral("picker-layer"));
    // The layer has to follow the window's size and notice when the window is hidden;
    // eventFilter() does both.
    window->installEventFilter(this);
    hide();
  }

  void setCard(PickerCard* card) { card_ = card; }

  // Where the field stands in the window; the window's middle once the field is gone.
  QRect fieldRect() const {
    QWidget* window = parentWidget();
    if (field_ && field_->isVisible()) return QRect(field_->mapTo(window, QPoint(0, 0)), field_->size());
    return QRect(window->rect().center(), QSize(0, 0));
  }

  // Lays the layer over the whole window and the card beside the field. As the layer starts at the
  // window's origin, the field's position in the window serves as a position in the layer too.
  // Runs on opening and again on every resize of the window while the card is set.
  void place() {
    QWidget* window = parentWidget();
    setGeometry(window->rect());
    if (!card_) return;
    const QSize size = card_->sizeHint().expandedTo(card_->minimumSizeHint());
    card_->setGeometry(pickerPlacement(fieldRect(), size, rect(), window->layoutDirection(), card_->metrics().px(6)));
    // The shadow is painted by the layer, not by the card, so the layer must repaint when the card
    // moves.
    update();
  }

  SoftShadow shadow() const {
    const Metrics& m = card_->metrics();
    return SoftShadow{withOpacity(tokens::navy, tokensFor(this).isDark() ? 0.5 : 0.18), QPointF(0, m.px(8)),
                      qreal(m.px(24))};
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == parentWidget() && card_) {
      if (event->type() == QEvent::Resize) {
        place();
      } else if (event->type() == QEvent::Hide) {
        // A window that is hidden takes its picker with it, a cancel. A window that is being
        // destroyed is hidden too: the cancel waits a turn, and by then the card is gone with
        // the window and nobody hears an answer from a half-destroyed page.
        QTimer::singleShot(0, card_, [card = card_] { card->finish(false); });
      }
    }
    // The events are only watched; the window still handles them itself.
    return false;
  }

  void mousePressEvent(QMouseEvent* event) override {
    // A click outside the card cancels; one on the card's own ground is nothing.
    if (card_ && !card_->geometry().contains(event->position().toPoint())) card_->finish(false);
    event->accept();
  }

  // The page under the card stays where it is, and its field with it.
  void wheelEvent(QWheelEvent* event) override { event->accept(); }

  void paintEvent(QPaintEvent*) override {
    if (!card_) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintSoftShadow(painter, QRectF(card_->geometry()), card_->radius(), shadow());
  }

 private:
  QPointer<QWidget> field_;
  PickerCard* card_ = nullptr;
};

// A page of cells in rows of `columns`, each kept in `cells`, named by `name` (when given) and
// answering `chosen` with its place.
template <std::size_t N>
QWidget* cellPage(const Metrics& m, std::array<PickerCell*, N>& cells, int columns, int spacing,
                  const std::function<QString(int)>& name, const std::function<void(int)>& chosen) {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(m.px(spacing));
  for (int i = 0; i < int(N); ++i) {
    auto* cell = new PickerCell(m, 14);
    if (name) cell->setObjectName(name(i));
    // The callback is captured by copy, because the parameter is a reference that may be gone long
    // before a click. The place i is fixed per cell, and the callback works out what it means at
    // the time of the click.
    QObject::connect(cell, &PickerCell::clicked, page, [chosen, i] { chosen(i); });
    grid->addWidget(cell, i / columns, i % columns);
    cells[std::size_t(i)] = cell;
  }
  return page;
}

}  // namespace

// With a field, the card becomes a child of a new layer over the field's window, so deleting the
// layer deletes the card. Without one there is no layer, and open() answers with a cancel. The
// derived pickers add their own content to body_, above the two buttons built here.
PickerCard::PickerCard(QWidget* field, const QString& name) : metrics_(DesktopWorkspace::metricsOf(field)) {
  if (field) {
    auto* layer = new PickerLayer(field, themedTopOf(field));
    setParent(layer);
    layer->setCard(this);
    layer_ = layer;
  }
  setObjectName(name);
  setLayoutDirection(Qt::RightToLeft);
  setFocusPolicy(Qt::StrongFocus);

  auto* column = new QVBoxLayout(this);
  const int inset = metrics_.px(14);
  column->setContentsMargins(inset, inset, inset, inset);
  column->setSpacing(metrics_.px(10));
  body_ = new QVBoxLayout;
  body_->setSpacing(metrics_.px(8));
  column->addLayout(body_);
  auto* foot = new QHBoxLayout;
  foot->setSpacing(metrics_.px(8));
  foot->addStretch(1);
  cancel_ = footButton(QStringLiteral("إلغاء"), name + QStringLiteral("-cancel"), "text");
  choose_ = footButton(QStringLiteral("اختيار"), name + QStringLiteral("-choose"), nullptr);
  // The kit's buttons, at the height of a text button: a page's own buttons are taller than a
  // small card can carry.
  const QString compact = QStringLiteral("padding: %1px %2px;").arg(metrics_.px(8)).arg(metrics_.px(18));
  cancel_->setStyleSheet(compact);
  choose_->setStyleSheet(compact);
  foot->addWidget(cancel_);
  foot->addWidget(choose_);
  column->addLayout(foot);
  connect(cancel_, &QPushButton::clicked, this, [this] { finish(false); });
  connect(choose_, &QPushButton::clicked, this, &PickerCard::confirm);
}

// Turns finish() off for whatever still runs while the card is being taken apart, so no answer is
// sent from a half-destroyed picker.
PickerCard::~PickerCard() { done_ = true; }

void PickerCard::open() {
  auto* layer = static_cast<PickerLayer*>(layer_);
  if (!layer) {
    // The cancel waits for the event loop, so the caller has the picker's pointer before the
    // answer comes. With the card as context, the call is dropped if the card is deleted first.
    QTimer::singleShot(0, this, [this] { finish(false); });
    return;
  }
  QWidget* window = layer->parentWidget();
  // Style sheet and fonts must be applied before the size is measured below.
  ensurePolished();
  // A dialog with no room for the card beside the field grows down until the card fits under
  // it: a card cut by its window, or lying over its own field, is of no use.
  const QSize size = sizeHint().expandedTo(minimumSizeHint());
  const int room = metrics_.px(8);
  const QRect field = layer->fieldRect();
  const int gap = metrics_.px(6);
  const bool fitsUnder = field.bottom() + 1 + gap + size.height() <= window->height();
  const bool fitsOver = field.top() - gap - size.height() >= 0;
  QSize wanted = window->size().expandedTo(QSize(size.width() + room, 0));
  // With a field ending at 200, a gap of 6, a card 300 high and a margin of 8, the window grows to
  // a height of 514. It grows only when the card fits neither under nor over the field; the width
  // above is widened whenever the card needs it.
  if (!fitsUnder && !fitsOver) wanted.setHeight(std::max(wanted.height(), field.bottom() + 1 + gap + size.height() + room));
  if (wanted != window->size()) window->resize(wanted);
  // Must be read before the card takes the focus below, or finish() would have nothing useful to
  // go back to.
  focusBefore_ = window->focusWidget();
  // Placed before it is shown, so the card does not appear first in the wrong spot. The focus
  // comes last, once the card is visible.
  layer->place();
  layer->show();
  layer->raise();
  setFocus(Qt::PopupFocusReason);
}

// The single way out for buttons, keys, outside clicks and a hidden window. The flag is set before
// anything else, so a second call, for example when the listener closes the window, does not
// answer again.
void PickerCard::finish(bool accepted) {
  if (done_) return;
  done_ = true;
  // Guards the layer, or the card itself when there is no layer, because the listener may destroy
  // it during the signal.
  const QPointer<QWidget> gone(layer_ ? layer_ : this);
  gone->hide();
  if (focusBefore_) focusBefore_->setFocus(Qt::PopupFocusReason);
  // Whoever hears the answer may close the window, and the card with it.
  emit finished(accepted);
  // Deferred, since this often runs inside the click of a button or cell that belongs to the card.
  if (gone) gone->deleteLater();
}

// Enter arrives here without passing through the button, so the button's enabled state is checked
// again: a day that cannot be chosen is not confirmed by key either.
void PickerCard::confirm() {
  if (choose_->isEnabled()) finish(true);
}

void PickerCard::paintEvent(QPaintEvent*) {
  const DesignTokens& theme = tokensFor(this);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  // The kit's card: lit from its top corner, with the divider's border.
  const QColor base = rgba(theme.surface);
  QLinearGradient light(card.topRight(), card.bottomLeft());
  light.setColorAt(0, blendOver(rgba(tokens::white), theme.surfaceSheen, base));
  light.setColorAt(1, base);
  painter.setBrush(light);
  painter.setPen(QPen(rgba(theme.divider), 1));
  painter.drawRoundedRect(card, radius(), radius());
}

void PickerCard::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Escape:
      finish(false);
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      confirm();
      return;
    default:
      QWidget::keyPressEvent(event);
  }
}

// Returning true tells Qt that the focus move is dealt with, so Tab does not carry the keyboard to
// the page under the card.
bool PickerCard::focusNextPrevChild(bool) { return true; }

QToolButton* PickerCard::arrowButton(const QString& name, const QString& tip) {
  auto* button = new QToolButton;
  button->setObjectName(name);
  button->setToolTip(tip);
  button->setAccessibleName(tip);
  button->setCursor(Qt::PointingHandCursor);
  button->setFocusPolicy(Qt::NoFocus);
  button->setIconSize(QSize(metrics_.px(20), metrics_.px(20)));
  return button;
}

// One comparison serves both directions: right to left, the way back gets the right chevron and
// the way on the left one; left to right, they swap.
void PickerCard::setArrowIcon(QToolButton* button, bool towardsStart) {
  // Right to left, the start is the right: the way back points right.
  const bool right = towardsStart == (layoutDirection() == Qt::RightToLeft);
  button->setIcon(iconOf(right ? icons::chevronRight : icons::chevronLeft, rgba(tokensFor(this).onSurface), metrics_.px(20)));
}

// --- DatePicker ------------------------------------------------------------------------------

DatePicker::DatePicker(QWidget* field, QDate first, QDate initial, QDate last, DayTest selectable)
    : PickerCard(field, QStringLiteral("date-picker")),
      first_(first.isValid() ? first : QDate(1900, 1, 1)),
      last_(last.isValid() ? last : QDate(2100, 1, 1)),
      selectable_(std::move(selectable)) {
  // std::clamp needs its bounds in order, so a reversed range shrinks to the single day first_.
  if (last_ < first_) last_ = first_;
  // The card opens on a day of its range, also for a field that holds a day outside it.
  selected_ = std::clamp(initial.isValid() ? initial : uiToday(), first_, last_);
  // month_ holds the first day of the shown month throughout; the cell arithmetic and the month
  // comparisons depend on it.
  month_ = monthOf(selected_);
  const Metrics& m = metrics();

  auto* head = new QHBoxLayout;
  head->setSpacing(metrics().px(4));
  previous_ = arrowButton(QStringLiteral("date-picker-previous"), QStringLiteral("السابق"));
  next_ = arrowButton(QStringLiteral("date-picker-next"), QStringLiteral("التالي"));
  setArrowIcon(previous_, true);
  setArrowIcon(next_, false);
  title_ = footButton(QString(), QStringLiteral("date-picker-title"), "text");
  title_->setToolTip(QStringLiteral("اختيار الشهر والسنة"));
  title_->setIcon(iconOf(icons::expandMore, rgba(tokensFor(this).outlinedButtonText), m.px(18)));
  head->addWidget(previous_);
  head->addStretch(1);
  head->addWidget(title_);
  head->addStretch(1);
  head->addWidget(next_);
  body()->addLayout(head);
  connect(previous_, &QToolButton::clicked, this, [this] { step(-1); });
  connect(next_, &QToolButton::clicked, this, [this] { step(1); });
  // The title leads from days or months to the years, and from the years straight back to the
  // days. Picking a year goes on to the months, and picking a month to the days.
  connect(title_, &QPushButton::clicked, this, [this] { showPage(page_ == Page::years ? Page::days : Page::years); });

  pages_ = new QStackedLayout;
  auto* days = new QWidget;
  auto* dayGrid = new QGridLayout(days);
  dayGrid->setContentsMargins(0, 0, 0, 0);
  dayGrid->setSpacing(0);
  for (int column = 0; column < 7; ++column) {
    // Qt numbers the weekdays from Monday as 1 to Sunday as 7. Column 0 gives 6, Saturday; column
    // 1 gives 7, Sunday; column 2 wraps to 1, Monday.
    const int dayOfWeek = (kSaturday - 1 + column) % 7 + 1;
    auto* letter = plainTextLabel(QString::fromUtf8(kWeekdayLetters[column]));
    letter->setObjectName(QStringLiteral("date-picker-weekday"));
    letter->setProperty("textStyle", QStringLiteral("smallBody"));
    letter->setAlignment(Qt::AlignCenter);
    letter->setToolTip(weekdayNameOf(dayOfWeek));
    letter->setAccessibleName(weekdayNameOf(dayOfWeek));
    letter->setMinimumHeight(m.px(24));
    dayGrid->addWidget(letter, 0, column);
  }
  // Six weeks are always enough: at most 6 blanks and 31 days take 37 of the 42 cells.
  for (int i = 0; i < 42; ++i) {
    auto* cell = new PickerCell(m, 14);
    connect(cell, &PickerCell::clicked, this, [this, i] {
      // Worked out from the month shown when the click comes. December 2026 starts on a Tuesday,
      // so it has (2 + 1) % 7 = 3 blanks, and cell 16 is the 14th, in the Monday column.
      const QDate day = month_.addDays(i - leadingBlanks(month_));
      if (!canChoose(day)) return;
      // Stored before finish(), whose listener reads the selected date. A click on a day is the
      // whole answer and needs no button.
      selected_ = day;
      finish(true);
    });
    dayGrid->addWidget(cell, 1 + i / 7, i % 7);
    days_[std::size_t(i)] = cell;
  }
  pages_->addWidget(days);

  pages_->addWidget(cellPage(
      m, months_, 3, 4, [](int i) { return QStringLiteral("date-picker-month-%1").arg(i + 1); },
      [this](int i) {
        month_ = QDate(month_.year(), i + 1, 1);
        showPage(Page::days);
      }));
  pages_->addWidget(cellPage(m, years_, 4, 4, {}, [this](int i) {
    const int year = yearsFrom_ + i;
    // Keeps the month's number where the range allows it. If the range starts in March 2020 and
    // January 2021 is shown, choosing 2020 gives March 2020, not January.
    month_ = std::clamp(QDate(year, month_.month(), 1), monthOf(first_), monthOf(last_));
    showPage(Page::months);
  }));
  body()->addLayout(pages_);
  // Has to come last, as it writes to the title, the arrows, the cells and the choose button.
  refresh();
}

// Both ends of the range count as choosable, and an empty selectable_ lets through each day
// between them.
bool DatePicker::canChoose(const QDate& day) const {
  return day.isValid() && day >= first_ && day <= last_ && (!selectable_ || selectable_(day));
}

QString DatePicker::title() const { return title_->text(); }

void DatePicker::showPage(Page page) {
  page_ = page;
  // Rounds down to the start of a block: 2026 gives 2020, so the page shows 2020 to 2039. Adding
  // the block length before the second remainder keeps this right for negative years, where %
  // gives a negative result.
  if (page == Page::years) yearsFrom_ = month_.year() - ((month_.year() % kYearsShown) + kYearsShown) % kYearsShown;
  // The pages were added as days, months, years, so the values of Page have to follow that order.
  pages_->setCurrentIndex(int(page));
  refresh();
}

void DatePicker::showMonth(const QDate& anyDay) {
  month_ = std::clamp(monthOf(anyDay), monthOf(first_), monthOf(last_));
  refresh();
}

void DatePicker::step(int direction) {
  switch (page_) {
    case Page::days:
      showMonth(month_.addMonths(direction));
      break;
    case Page::months:
      showMonth(month_.addYears(direction));
      break;
    case Page::years:
      // Not clamped here, unlike the months; refresh() disables the arrow once the block reaches
      // the end of the range.
      yearsFrom_ += direction * kYearsShown;
      refresh();
      break;
  }
}

// Moves the selection without answering and brings its month into view. It stops at the ends of
// the range but may land on a day that selectable_ refuses; refresh() then disables the choose
// button, and Enter does nothing.
void DatePicker::moveSelection(int days) {
  const QDate day = std::clamp(selected_.addDays(days), first_, last_);
  selected_ = day;
  showMonth(day);
}

void DatePicker::keyPressEvent(QKeyEvent* event) {
  // The arrow keys move days only where days are shown; the other pages leave Enter, Escape and
  // the rest to the card.
  if (page_ != Page::days) {
    PickerCard::keyPressEvent(event);
    return;
  }
  // Left and right follow the rows as they are drawn: right to left, the next day is to the left.
  const int forward = layoutDirection() == Qt::RightToLeft ? -1 : 1;
  switch (event->key()) {
    case Qt::Key_Right:
      moveSelection(forward);
      return;
    case Qt::Key_Left:
      moveSelection(-forward);
      return;
    case Qt::Key_Up:
      moveSelection(-7);
      return;
    case Qt::Key_Down:
      moveSelection(7);
      return;
    case Qt::Key_PageUp:
      // A month's jump is turned into days so that it shares the clamping. From 31 March 2026,
      // addMonths(-1) gives 28 February, a move of -31 days.
      moveSelection(int(selected_.daysTo(selected_.addMonths(-1))));
      return;
    case Qt::Key_PageDown:
      moveSelection(int(selected_.daysTo(selected_.addMonths(1))));
      return;
    default:
      PickerCard::keyPressEvent(event);
  }
}

// Writes the state of the shown page into its widgets. It must run after each change of page_,
// month_, yearsFrom_ or selected_, since the cells keep nothing up to date themselves.
void DatePicker::refresh() {
  const QDate today = uiToday();
  switch (page_) {
    case Page::days: {
      title_->setText(monthLabel(month_));
      previous_->setEnabled(month_ > monthOf(first_));
      next_->setEnabled(month_ < monthOf(last_));
      const int blanks = leadingBlanks(month_);
      for (int i = 0; i < 42; ++i) {
        PickerCell* cell = days_[std::size_t(i)];
        const QDate day = month_.addDays(i - blanks);
        if (day.month() != month_.month()) {
          // The cell may have stood for a day in the month shown before, so its old name and
          // tooltip are cleared along with its text.
          cell->setObjectName(QString());
          cell->setToolTip(QString());
          cell->setState(QString(), false, false, false);
          continue;
        }
        cell->setObjectName(QStringLiteral("date-picker-day-") + dateKey(day));
        cell->setToolTip(fullDate(day));
        cell->setState(QString::number(day.day()), day == selected_, day == today, canChoose(day));
      }
      break;
    }
    case Page::months: {
      title_->setText(QString::number(month_.year()));
      previous_->setEnabled(month_.year() > first_.year());
      next_->setEnabled(month_.year() < last_.year());
      for (int i = 0; i < 12; ++i) {
        const QDate month(month_.year(), i + 1, 1);
        // Compared by whole months, so a range that starts on 15 March still offers March.
        const bool inRange = month >= monthOf(first_) && month <= monthOf(last_);
        months_[std::size_t(i)]->setState(monthName(i + 1), month == monthOf(selected_), month == monthOf(today), inRange);
      }
      break;
    }
    case Page::years: {
      const int lastShown = yearsFrom_ + kYearsShown - 1;
      title_->setText(isolate(QStringLiteral("%1 – %2").arg(yearsFrom_).arg(lastShown)));
      previous_->setEnabled(yearsFrom_ > first_.year());
      next_->setEnabled(lastShown < last_.year());
      for (int i = 0; i < kYearsShown; ++i) {
        const int year = yearsFrom_ + i;
        PickerCell* cell = years_[std::size_t(i)];
        cell->setObjectName(QStringLiteral("date-picker-year-%1").arg(year));
        cell->setState(QString::number(year), year == selected_.year(), year == today.year(),
                       year >= first_.year() && year <= last_.year());
      }
      break;
    }
  }
  // Done for each page, because Enter and the choose button confirm selected_ whichever page is
  // open.
  chooseButton()->setEnabled(canChoose(selected_));
}

// --- TimePicker ------------------------------------------------------------------------------

TimePicker::TimePicker(QWidget* field, QTime initial)
    : PickerCard(field, QStringLiteral("time-picker")),
      time_(initial.isValid() ? QTime(initial.hour(), initial.minute()) : QTime(10, 0)) {
  const Metrics& m = metrics();
  // A time reads hours first, left to right, also inside a right-to-left card.
  auto* head = new QWidget;
  head->setLayoutDirection(Qt::LeftToRight);
  auto* row = new QHBoxLayout(head);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(m.px(6));
  // Builds one column, an arrow above and below the large number, and returns the number's cell
  // for refresh() to fill. The lambda captures by reference, which is fine only because it runs
  // within this constructor; the connections inside copy part.
  auto segment = [&](Part part, const QString& name, const QString& upTip, const QString& downTip) {
    auto* column = new QVBoxLayout;
    column->setSpacing(m.px(2));
    auto* up = arrowButton(name + QStringLiteral("-up"), upTip);
    auto* down = arrowButton(name + QStringLiteral("-down"), downTip);
    // Holding an arrow down keeps stepping.
    up->setAutoRepeat(true);
    down->setAutoRepeat(true);
    const QColor ink = rgba(tokensFor(this).onSurface);
    up->setIcon(iconOf(icons::keyboardArrowUp, ink, m.px(20)));
    down->setIcon(iconOf(icons::keyboardArrowDown, ink, m.px(20)));
    auto* shown = new PickerCell(m, 28);
    shown->setObjectName(name);
    shown->setMinimumSize(m.px(76), m.px(54));
    shown->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    column->addWidget(up, 0, Qt::AlignHCenter);
    column->addWidget(shown);
    column->addWidget(down, 0, Qt::AlignHCenter);
    connect(up, &QToolButton::clicked, this, [this, part] { stepPart(part, 1); });
    connect(down, &QToolButton::clicked, this, [this, part] { stepPart(part, -1); });
    connect(shown, &PickerCell::clicked, this, [this, part] { showPart(part); });
    row->addLayout(column);
    return shown;
  };
  row->addStretch(1);
  hour_ = segment(Part::hour, QStringLiteral("time-picker-hour"), QStringLiteral("الساعة التالية"),
                  QStringLiteral("الساعة السابقة"));
  auto* colon = plainTextLabel(QStringLiteral(":"));
  colon->setProperty("textStyle", QStringLiteral("largeTitle"));
  row->addWidget(colon);
  minute_ = segment(Part::minute, QStringLiteral("time-picker-minute"), QStringLiteral("الدقيقة التالية"),
                    QStringLiteral("الدقيقة السابقة"));
  row->addStretch(1);
  body()->addWidget(head);

  // Hours are added first and minutes second, and showPart() uses the value of Part as the index.
  grids_ = new QStackedLayout;
  grids_->addWidget(cellPage(
      m, hours_, 6, 2, [](int h) { return QStringLiteral("time-picker-hour-") + twoDigits(h); },
      [this](int h) {
        // Picking an hour keeps the minute and moves on to the minutes. Unlike a click on a day,
        // it does not close the card; the time is answered only by the choose button or Enter.
        setTime(QTime(h, time_.minute()));
        showPart(Part::minute);
      }));
  // Twelve cells cover the minutes in fives; those between are reached with the arrows.
  grids_->addWidget(cellPage(
      m, minutes_, 6, 2, [](int i) { return QStringLiteral("time-picker-minute-") + twoDigits(i * 5); },
      [this](int i) { setTime(QTime(time_.hour(), i * 5)); }));
  body()->addLayout(grids_);
  refresh();
}

void TimePicker::showPart(Part part) {
  part_ = part;
  grids_->setCurrentIndex(int(part));
  refresh();
}

void TimePicker::setTime(const QTime& time) {
  time_ = time;
  refresh();
}

// Each part wraps within itself and leaves the other alone: a step up from 10:59 in the minutes
// gives 10:00, and a step down from hour 0 gives 23. The added 24 or 60 keeps the remainder from
// going negative.
void TimePicker::stepPart(Part part, int delta) {
  if (part == Part::hour) setTime(QTime((time_.hour() + delta + 24) % 24, time_.minute()));
  else setTime(QTime(time_.hour(), (time_.minute() + delta + 60) % 60));
  showPart(part);
}

void TimePicker::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Up:
      // Up and Down change the part last shown, which stepPart() keeps selected.
      stepPart(part_, 1);
      return;
    case Qt::Key_Down:
      stepPart(part_, -1);
      return;
    // The hours stand at the left of the minutes.
    case Qt::Key_Left:
      showPart(Part::hour);
      return;
    case Qt::Key_Right:
      showPart(Part::minute);
      return;
    default:
      PickerCard::keyPressEvent(event);
  }
}

void TimePicker::refresh() {
  hour_->setState(twoDigits(time_.hour()), part_ == Part::hour, false, true);
  minute_->setState(twoDigits(time_.minute()), part_ == Part::minute, false, true);
  for (int h = 0; h < 24; ++h) hours_[std::size_t(h)]->setState(twoDigits(h), h == time_.hour(), false, true);
  // A minute such as 07 matches none of the cells, so the grid then marks nothing and only the
  // large number shows it.
  for (int i = 0; i < 12; ++i)
    minutes_[std::size_t(i)]->setState(twoDigits(i * 5), i * 5 == time_.minute(), false, true);
}

// --- Opening ---------------------------------------------------------------------------------

DatePicker* openDatePicker(QWidget* field, QDate first, QDate initial, QDate last, DayTest selectable,
                           std::function<void(std::optional<QDate> day)> answer) {
  auto* picker = new DatePicker(field, first, initial, last, std::move(selectable));
  // Connected before open(), so that no answer is missed. The picker is still alive during the
  // signal, which lets the lambda read its date.
  QObject::connect(picker, &PickerCard::finished, picker, [picker, answer = std::move(answer)](bool accepted) {
    if (answer) answer(accepted ? std::optional<QDate>(picker->selectedDate()) : std::nullopt);
  });
  picker->open();
  // The pointer is good only until the picker has answered, as finish() then schedules its
  // deletion.
  return picker;
}

TimePicker* openTimePicker(QWidget* field, QTime initial, std::function<void(std::optional<QTime> time)> answer) {
  auto* picker = new TimePicker(field, initial);
  // As with days, a cancel arrives as an empty optional, and an empty answer function is allowed.
  QObject::connect(picker, &PickerCard::finished, picker, [picker, answer = std::move(answer)](bool accepted) {
    if (answer) answer(accepted ? std::optional<QTime>(picker->time()) : std::nullopt);
  });
  picker->open();
  return picker;
}

}  // namespace desktop_workspace
