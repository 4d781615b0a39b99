/*
 * Shows one month as a grid of day buttons, with month and year choosers above it and the selected
 * day's count below. The constructor builds every lasting widget once, and present() then rewrites
 * them from the values it is handed, so the same cells serve month after month. Clicks go out
 * through the MonthCalendarActions callbacks, and the month shown moves only when present() is
 * called again. month_ links the two directions: present() stores it, and a chooser's entry reads
 * it at the click for the half of the date it does not set itself.
 */
#include "desktop_workspace/src/home_page/month_calendar.h"

#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>
#include <QVariantAnimation>
#include <QVBoxLayout>

#include "desktop_workspace/src/contracts/readers.h"
#include "desktop_workspace/src/design/clamped_label.h"
#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/design/progress_line.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/design/tokens.h"
#include "desktop_workspace/src/home_page/home_rules.h"
#include "desktop_workspace/src/plain_text.h"

namespace desktop_workspace {

CalendarCell::CalendarCell(QWidget* parent) : QAbstractButton(parent) {
  setCursor(Qt::PointingHandCursor);
  setMinimumHeight(43);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // The animation is a child of the cell and is its only clock: each step stores the new fill and
  // asks for a repaint.
  fillAnimation_ = new QVariantAnimation(this);
  fillAnimation_->setDuration(200);
  connect(fillAnimation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    fill_ = value.toReal();
    update();
  });
}

void CalendarCell::setDay(const QDate& date, bool selected, std::optional<qint64> count) {
  // A reused cell that now shows another date takes its fill at once; the same date fades.
  const bool sameDate = date == date_;
  if (selected != selected_ || !sameDate) {
    // Stopped before fill_ is set directly, or the next step of an old fade would write over it.
    fillAnimation_->stop();
    const qreal target = selected ? 1.0 : 0.0;
    if (sameDate && isVisible()) {
      fillAnimation_->setStartValue(fill_);
      fillAnimation_->setEndValue(target);
      fillAnimation_->start();
    } else {
      fill_ = target;
    }
  }
  // Stored only now, because the comparison above needs the date the cell showed before.
  date_ = date;
  selected_ = selected;
  count_ = count;
  setObjectName(QStringLiteral("calendar-") + dateKey(date));
  setText(QString::number(date.day()));
  setToolTip(home::cellTooltip(date, count));
  update();
}

// A missing count and a count of 0 both give the empty string, which paintEvent() takes as leave
// to centre the day number.
QString CalendarCell::countText() const { return count_ && *count_ >= 1 ? QString::number(*count_) : QString(); }

// The fill fades through its opacity, while the text colour and weight follow selected_ at once.
void CalendarCell::paintEvent(QPaintEvent*) {
  const DesignTokens& theme = tokensFor(this);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The grid has no spacing, so this inset of 2 on each side is what keeps neighbouring fills 4
  // apart.
  const QRectF box = QRectF(rect()).adjusted(2, 2, -2, -2);
  if (fill_ > 0) {
    QPainterPath path;
    path.addRoundedRect(box, 10, 10);
    painter.fillPath(path, withOpacity(tokens::navy, fill_));
  }
  QFont number = font();
  number.setBold(selected_);
  if (!selected_) number.setWeight(QFont::Medium);
  const QString figure = countText();
  // With a figure the box is split: a cell 43 high has a box of 39, so the day number gets the
  // upper 23.4 and the figure the 15.6 below.
  const QRectF upper = figure.isEmpty() ? box : QRectF(box.left(), box.top(), box.width(), box.height() * 0.6);
  painter.setFont(number);
  painter.setPen(selected_ ? rgba(tokens::white) : rgba(theme.bodyText));
  painter.drawText(upper, Qt::AlignHCenter | (figure.isEmpty() ? Qt::AlignVCenter : Qt::AlignBottom), text());
  if (!figure.isEmpty()) {
    QFont small = font();
    small.setBold(true);
    // pixelSize() is -1 for a font set in points, hence the fallback of 10. Otherwise 13 gives 10,
    // and 10 gives 8, the floor.
    small.setPixelSize(qMax(8, font().pixelSize() > 0 ? font().pixelSize() - 3 : 10));
    painter.setFont(small);
    painter.setPen(rgba(selected_ ? tokens::goldPale : tokens::gold));
    painter.drawText(QRectF(box.left(), upper.bottom(), box.width(), box.bottom() - upper.bottom()),
                     Qt::AlignHCenter | Qt::AlignTop, figure);
  }
}

namespace {
QToolButton* chooser(const QString& name, const QString& tooltip) {
  auto* button = new QToolButton;
  button->setObjectName(name);
  button->setToolTip(tooltip);
  button->setPopupMode(QToolButton::InstantPopup);
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  QFont bold = button->font();
  bold.setBold(true);
  button->setFont(bold);
  // QToolButton does not take ownership of its menu, so the menu is made a child of the button.
  button->setMenu(new QMenu(button));
  button->menu()->setStyleSheet(QStringLiteral("QMenu::item { min-height: 48px; }"));
  return button;
}
}  // namespace

MonthCalendar::MonthCalendar(MonthCalendarActions actions, QWidget* parent)
    : QWidget(parent), actions_(std::move(actions)) {
  setObjectName(QStringLiteral("home-calendar"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(10);
  auto* today = new QPushButton(QStringLiteral("اليوم"));
  today->setObjectName(QStringLiteral("calendar-today"));
  today->setProperty("variant", QStringLiteral("text"));
  // Any callback may be left empty, and calling an empty std::function throws, so each is tested
  // first.
  connect(today, &QPushButton::clicked, this, [this] {
    if (actions_.today) actions_.today();
  });
  column->addWidget(new SectionHeading(QStringLiteral("أجندة المكتب"), QString(), today));

  auto* nav = new QHBoxLayout;
  auto arrow = [&](const QString& name, const QString& tip, MaterialIcon icon, int delta) {
    auto* button = new QToolButton;
    button->setObjectName(name);
    button->setToolTip(tip);
    // The codepoint stays on the button so that updateArrowIcons() can redraw either arrow in a
    // new colour.
    button->setProperty("arrowIcon", uint(icon.codepoint));
    connect(button, &QToolButton::clicked, this, [this, delta] {
      if (actions_.changeMonth) actions_.changeMonth(delta);
    });
    return button;
  };
  // Right to left: the previous month sits at the start (right), pointing right.
  previous_ = arrow(QStringLiteral("calendar-previous"), QStringLiteral("الشهر السابق"), icons::arrowForward, -1);
  nav->addWidget(previous_);
  nav->addStretch(1);
  monthPicker_ = chooser(QStringLiteral("calendar-month-picker"), QStringLiteral("اختيار الشهر"));
  // Added in order from 1 to 12, since present() takes the action at index i for month i + 1.
  for (int m = 1; m <= 12; ++m)
    monthPicker_->menu()->addAction(home::monthName(m), this, [this, m] {
      if (actions_.jumpTo) actions_.jumpTo(month_.year(), m);
    })->setCheckable(true);
  yearPicker_ = chooser(QStringLiteral("calendar-year-picker"), QStringLiteral("اختيار السنة"));
  nav->addWidget(monthPicker_);
  nav->addWidget(yearPicker_);
  nav->addStretch(1);
  next_ = arrow(QStringLiteral("calendar-next"), QStringLiteral("الشهر التالي"), icons::chevronLeft, 1);
  nav->addWidget(next_);
  // Needs both arrows to exist, as it sets an icon on each.
  updateArrowIcons();
  column->addLayout(nav);

  auto* weekdays = new QGridLayout;
  // Saturday comes first, in step with the blank cells that home::cellDay() counts before day 1.
  const char* const names[] = {"س", "أ", "ن", "ث", "ر", "خ", "ج"};
  for (int i = 0; i < 7; ++i) {
    auto* label = plainTextLabel(QString::fromUtf8(names[i]));
    label->setAlignment(Qt::AlignCenter);
    label->setObjectName(QStringLiteral("calendar-weekday"));
    label->setProperty("textStyle", QStringLiteral("smallBody"));
    weekdays->addWidget(label, 0, i);
    weekdays->setColumnStretch(i, 1);
  }
  column->addLayout(weekdays);

  progress_ = new ProgressLine(2);
  column->addWidget(progress_);
  grid_ = new QWidget;
  auto* cells = new QGridLayout(grid_);
  cells->setContentsMargins(0, 0, 0, 0);
  cells->setSpacing(0);
  // Six weeks of seven hold the longest case: six blanks and 31 days make 37 cells. Cell 9 stands
  // in row 1, column 2.
  for (int i = 0; i < 42; ++i) {
    auto* cell = new CalendarCell;
    // Captures the cell and not a date, because the cell's date changes with the month.
    connect(cell, &CalendarCell::clicked, this, [this, cell] {
      if (actions_.pick) actions_.pick(cell->date());
    });
    cells->addWidget(cell, i / 7, i % 7);
    cells_.push_back(cell);
  }
  for (int c = 0; c < 7; ++c) cells->setColumnStretch(c, 1);
  column->addWidget(grid_);
  errorHolder_ = new QWidget;
  new QVBoxLayout(errorHolder_);
  errorHolder_->layout()->setContentsMargins(0, 0, 0, 0);
  errorHolder_->hide();
  column->addWidget(errorHolder_);

  auto* rule = ruleLine();
  column->addWidget(rule);
  auto* footer = new QHBoxLayout;
  footer->addStretch(1);
  count_ = plainTextLabel();
  count_->setObjectName(QStringLiteral("calendar-day-count"));
  QFont bold = count_->font();
  bold.setBold(true);
  count_->setFont(bold);
  // The page's style sheet sets every label's colour, so a palette alone would not show.
  count_->setStyleSheet(QStringLiteral("color: %1; font-weight: 700;").arg(rgba(tokens::gold).name()));
  footer->addWidget(count_);
  auto* caption = new ClampedLabel(QStringLiteral("عدد الأعمال المسجلة في اليوم"), 1);
  footer->addWidget(caption);
  footer->addStretch(1);
  column->addLayout(footer);
}

// Offers eleven years: in 2025, from 2019 to 2029. A shown year outside that range still appears
// on the button, but no entry is checked.
void MonthCalendar::fillYears() {
  // The range follows the clock at each build; the label keeps the shown month's year.
  QMenu* menu = yearPicker_->menu();
  menu->clear();
  const int current = (actions_.now ? actions_.now() : QDateTime::currentDateTime()).date().year();
  for (int y = current - 6; y <= current + 4; ++y)
    menu->addAction(QString::number(y), this, [this, y] {
      if (actions_.jumpTo) actions_.jumpTo(y, month_.month());
    })->setCheckable(true);
}

// An error wins over everything: the grid and progress line give way to the error panel. Without
// an error, null counts keep the days usable under the progress line, only without figures.
void MonthCalendar::present(const QDate& month, const QDate& selected, const MonthSnapshot* counts,
                         const std::optional<QString>& error, const DaySnapshot* day) {
  month_ = month;
  monthPicker_->setText(home::monthName(month.month()));
  yearPicker_->setText(QString::number(month.year()));
  fillYears();
  // The shown month and year stand checked in their menus.
  const QList<QAction*> months = monthPicker_->menu()->actions();
  // Every entry is set, not just the new one, because a click on a checkable action has already
  // toggled its mark.
  for (int i = 0; i < months.size(); ++i) months[i]->setChecked(i + 1 == month.month());
  for (QAction* year : yearPicker_->menu()->actions()) year->setChecked(year->text() == QString::number(month.year()));
  rows_ = home::calendarRows(month);
  for (int i = 0; i < 42; ++i) {
    CalendarCell* cell = cells_[std::size_t(i)];
    const int d = home::cellDay(month, i);
    // Five rows show cells 0 to 34 and hide the last seven. Blank cells inside the shown rows stay
    // visible but disabled, so they hold their columns.
    cell->setVisible(i < rows_ * 7);
    cell->setEnabled(d > 0);
    if (d == 0) {
      // The null date makes the next real date count as a change, so its fill is set without a
      // fade. setDay() also writes a name and the text "0" for it, which the next lines clear.
      cell->setDay(QDate(), false, std::nullopt);
      cell->setObjectName(QString());
      cell->setText(QString());
      cell->setToolTip(QString());
      continue;
    }
    const QDate date(month.year(), month.month(), d);
    std::optional<qint64> count;
    if (counts) {
      auto found = counts->counts.constFind(dateKey(date));
      if (found != counts->counts.constEnd()) count = *found;
    }
    cell->setDay(date, date == selected, count);
  }
  // The panel is rebuilt only when the message changes; repeated calls with the same error keep
  // it. Deleting it also takes it out of the layout.
  if (error != error_) {
    error_ = error;
    delete errorPanel_;
    errorPanel_ = nullptr;
    if (error_) {
      errorPanel_ = new StatePanel(*error_, QStringLiteral("يمكنك إعادة تحميل المواعيد"),
                                   [this] {
                                     if (actions_.retry) actions_.retry();
                                   },
                                   icons::searchOff);
      errorPanel_->setObjectName(QStringLiteral("calendar-error"));
      errorHolder_->layout()->addWidget(errorPanel_);
    }
  }
  errorHolder_->setVisible(error_.has_value());
  grid_->setVisible(!error_);
  progress_->setVisible(!error_ && !counts);
  count_->setText(home::selectedCount(day));
}

// The arrows take the title colour of whatever theme the calendar ends up in: navy would vanish
// on the dark one.
void MonthCalendar::updateArrowIcons() {
  const QColor color = rgba(tokensFor(this).onSurface);
  for (QToolButton* button : {previous_, next_})
    button->setIcon(iconOf(MaterialIcon{char32_t(button->property("arrowIcon").toUInt())}, color, 20));
}

// A new parent or style can bring another theme, and an icon already drawn keeps its old colour
// until it is made again.
void MonthCalendar::changeEvent(QEvent* event) {
  if (event->type() == QEvent::ParentChange || event->type() == QEvent::StyleChange) updateArrowIcons();
  QWidget::changeEvent(event);
}

void MonthCalendar::showEvent(QShowEvent* event) {
  updateArrowIcons();
  QWidget::showEvent(event);
}

}  // namespace desktop_workspace
