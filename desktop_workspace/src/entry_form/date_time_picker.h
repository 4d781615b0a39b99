#pragma once
// The day and time pickers of every form of the application: a card in the design kit's look
// that opens next to the field it belongs to (under it, or over it when the window has no room
// below) and stays inside that field's window. Month and weekday names are Arabic, weeks start
// on Saturday, and every number is written in Western digits, as the application writes days
// and times.
//
// A click outside the card or Escape cancels, as does hiding its window. The answer comes once,
// after the card has closed.

#include <QAbstractButton>
#include <QDate>
#include <QPointer>
#include <QTime>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>

#include "desktop_workspace/src/design/metrics.h"

class QPushButton;
class QStackedLayout;
class QToolButton;
class QVBoxLayout;

namespace desktop_workspace {

using DayTest = std::function<bool(const QDate&)>;

// Where a card of `size` stands for a field at `field`, inside `room` (one coordinate system):
// under the field when it fits there, else over it, else on the side with more room; its start
// edge (the right one, right to left) in line with the field's; moved inside room as far as
// room can hold it.
QRect pickerPlacement(const QRect& field, const QSize& size, const QRect& room, Qt::LayoutDirection direction, int gap);

// One choice of a picker's grid (a day, a month, a year, an hour or a minute), painted from the
// theme's tokens: the chosen one filled, the current one ringed in gold.
class PickerCell : public QAbstractButton {
  Q_OBJECT
 public:
  PickerCell(const Metrics& metrics, double designTextSize, QWidget* parent = nullptr);
  void setState(const QString& text, bool chosen, bool current, bool enabled);
  bool isChosen() const { return chosen_; }
  bool isCurrent() const { return current_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Metrics metrics_;
  double textSize_;
  bool chosen_ = false;
  bool current_ = false;
};

// The card both pickers share: a rounded, bordered card with "إلغاء" and "اختيار" at its foot.
// It floats in its field's window on a clear layer that takes every click outside the card (a
// cancel) and keeps the card beside the field when the window is resized.
class PickerCard : public QWidget {
  Q_OBJECT
 public:
  ~PickerCard() override;

  // Shows the card beside its field and takes the keyboard. Without a field there is nothing to
  // pick for: the card cancels at once.
  void open();
  // Ends the picking once: the card closes, says whether the choice was confirmed, gives the
  // keyboard back to where it was, and goes.
  void finish(bool accepted);
  QPushButton* chooseButton() const { return choose_; }
  QPushButton* cancelButton() const { return cancel_; }
  const Metrics& metrics() const { return metrics_; }
  int radius() const { return metrics_.surfaceRadius(); }

 signals:
  void finished(bool accepted);

 protected:
  // The card goes into field's window; it is shown by open().
  PickerCard(QWidget* field, const QString& name);
  QVBoxLayout* body() const { return body_; }
  // Confirms when confirming is allowed.
  void confirm();

  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  // The keyboard stays in the card while it is open.
  bool focusNextPrevChild(bool next) override;

  QToolButton* arrowButton(const QString& name, const QString& tip);
  void setArrowIcon(QToolButton* button, bool towardsStart);

 private:
  Metrics metrics_;
  QWidget* layer_ = nullptr;
  QPointer<QWidget> focusBefore_;
  QVBoxLayout* body_;
  QPushButton* choose_;
  QPushButton* cancel_;
  bool done_ = false;
};

class DatePicker : public PickerCard {
  Q_OBJECT
 public:
  enum class Page { days, months, years };

  // A day between first and last, starting on initial (today when it is not valid; moved inside
  // the range). A day the test rejects cannot be chosen.
  DatePicker(QWidget* field, QDate first, QDate initial, QDate last, DayTest selectable = {});

  QDate selectedDate() const { return selected_; }
  QDate shownMonth() const { return month_; }
  Page page() const { return page_; }
  bool canChoose(const QDate& day) const;
  QString title() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void showPage(Page page);
  void showMonth(const QDate& anyDay);
  void step(int direction);  // the arrows: a month, a year or a page of years
  void moveSelection(int days);
  void refresh();

  QDate first_, last_, selected_, month_;
  int yearsFrom_ = 0;
  DayTest selectable_;
  Page page_ = Page::days;
  QPushButton* title_;
  QToolButton* previous_;
  QToolButton* next_;
  QStackedLayout* pages_;
  std::array<PickerCell*, 42> days_{};
  std::array<PickerCell*, 12> months_{};
  std::array<PickerCell*, 20> years_{};
};

class TimePicker : public PickerCard {
  Q_OBJECT
 public:
  enum class Part { hour, minute };

  // Hours 00 to 23 and minutes, starting on initial (10:00 when it is not valid).
  TimePicker(QWidget* field, QTime initial);

  QTime time() const { return time_; }
  Part part() const { return part_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void showPart(Part part);
  void setTime(const QTime& time);
  void stepPart(Part part, int delta);
  void refresh();

  QTime time_;
  Part part_ = Part::hour;
  PickerCell* hour_;
  PickerCell* minute_;
  QStackedLayout* grids_;
  std::array<PickerCell*, 24> hours_{};
  std::array<PickerCell*, 12> minutes_{};
};

// Opens the day picker next to field. The answer is the chosen day, or nothing when the picking
// was cancelled; none comes when the field's window is gone by then. The card is returned for
// whoever wants to watch it.
DatePicker* openDatePicker(QWidget* field, QDate first, QDate initial, QDate last, DayTest selectable,
                           std::function<void(std::optional<QDate> day)> answer);
TimePicker* openTimePicker(QWidget* field, QTime initial, std::function<void(std::optional<QTime> time)> answer);

}  // namespace desktop_workspace
