#pragma once
// The reminders list as a model for one QListView: every row painted by its delegate, which also
// finds the button under a click. The row's colour, texts, button keys and button rectangles are
// model data, so views and tests read the same geometry.

#include <QAbstractListModel>
#include <QColor>
#include <QDateTime>
#include <QList>
#include <QRect>
#include <QStyledItemDelegate>
#include <array>

#include "corvel/shared/models/reminder_model.h"

namespace corvel {

inline constexpr int kReminderRowHeight = 76;

// The deadline as "d/M/yyyy HH:mm" in Western digits.
QString reminderDeadlineText(const QDateTime& deadline);
QString reminderStatusLabel(ReminderStatus status);
// Completed navy; past red; in progress navy; otherwise amber.
QColor reminderRowColor(const ReminderModel& reminder, const QDateTime& now);

// Where a row's parts stand inside a row of the given size, start side at the right.
struct ReminderRowGeometry {
  QRect icon;
  QRect title;
  QRect description;
  QRect deadline;
  QRect tag;
  std::array<QRect, 3> buttons;  // complete or reopen, edit, delete
};
ReminderRowGeometry reminderRowGeometry(const QRect& row, Qt::LayoutDirection direction);

enum class ReminderRowButton { primary = 0, edit = 1, remove = 2 };

class RemindersListModel final : public QAbstractListModel {
  Q_OBJECT
 public:
  enum Role {
    ReminderIdRole = Qt::UserRole + 1,
    DescriptionRole,
    DeadlineTextRole,
    StatusLabelRole,
    RowColorRole,
    CompletedRole,
    // The keys of the three buttons: "reminder-complete-" or "reminder-reopen-", "reminder-edit-"
    // and "reminder-delete-", each followed by the id.
    ButtonKeysRole,
    // Their rectangles inside the row (QRect values, origin at the row's top left).
    ButtonRectsRole,
  };

  explicit RemindersListModel(QObject* parent = nullptr);

  // The rows to show and the instant their colours are judged against.
  void setRows(QList<ReminderModel> rows, const QDateTime& now);
  void setRowWidth(int width);
  void setLayoutDirection(Qt::LayoutDirection direction);
  const ReminderModel& reminderAt(int row) const { return rows_.at(row); }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

 private:
  QList<ReminderModel> rows_;
  QDateTime now_;
  int rowWidth_ = 800;
  Qt::LayoutDirection direction_ = Qt::RightToLeft;
};

class ReminderRowDelegate final : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
  bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                 const QModelIndex& index) override;

 signals:
  void buttonPressed(int row, corvel::ReminderRowButton button);
};

}  // namespace corvel
