#pragma once
// The office's month calendar: month and year choosers, a Saturday-first grid of reused day
// cells with their counts, and the selected day's count under it.

#include <QAbstractButton>
#include <QDate>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "desktop_workspace/src/contracts/agenda.h"

class QLabel;
class QVariantAnimation;
class QToolButton;
class QGridLayout;

namespace desktop_workspace {

class ProgressLine;
class StatePanel;

struct MonthCalendarActions {
  std::function<void(const QDate& date)> pick;
  std::function<void(int delta)> changeMonth;
  std::function<void(int year, int month)> jumpTo;
  std::function<void()> today;
  std::function<void()> retry;
  std::function<QDateTime()> now;
};

// One day of the grid; painted, so the selected fill needs no style sheet.
class CalendarCell : public QAbstractButton {
  Q_OBJECT
 public:
  explicit CalendarCell(QWidget* parent = nullptr);
  void setDay(const QDate& date, bool selected, std::optional<qint64> count);
  QDate date() const { return date_; }
  bool isSelectedDay() const { return selected_; }
  // The figure under the day number, empty when none is shown.
  QString countText() const;
  // How far the selected fill has come in (0..1); it follows a change of selection over 200 ms.
  qreal fill() const { return fill_; }
  QSize sizeHint() const override { return {40, 43}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QDate date_;
  bool selected_ = false;
  std::optional<qint64> count_;
  qreal fill_ = 0;
  QVariantAnimation* fillAnimation_ = nullptr;
};

class MonthCalendar : public QWidget {
  Q_OBJECT
 public:
  explicit MonthCalendar(MonthCalendarActions actions, QWidget* parent = nullptr);

  // `counts` is null while the month loads; `day` null while the day loads.
  void present(const QDate& month, const QDate& selected, const MonthSnapshot* counts,
            const std::optional<QString>& error, const DaySnapshot* day);
  QToolButton* monthPicker() const { return monthPicker_; }
  QToolButton* yearPicker() const { return yearPicker_; }
  int rows() const { return rows_; }

 protected:
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void fillYears();
  void updateArrowIcons();

  MonthCalendarActions actions_;
  QDate month_;
  QToolButton* monthPicker_ = nullptr;
  QToolButton* yearPicker_ = nullptr;
  QToolButton* previous_ = nullptr;
  QToolButton* next_ = nullptr;
  ProgressLine* progress_ = nullptr;
  QWidget* grid_ = nullptr;
  QWidget* errorHolder_ = nullptr;
  StatePanel* errorPanel_ = nullptr;
  std::optional<QString> error_;
  std::vector<CalendarCell*> cells_;
  QLabel* count_ = nullptr;
  int rows_ = 0;
};

}  // namespace desktop_workspace
