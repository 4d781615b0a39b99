#pragma once
// The account's notifications: office and service notifications, searchable, marked read on a
// tap, opening what a notification is about.

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QWidget>
#include <memory>
#include <optional>

#include "corvel/core/cubits/records_board_cubit.h"
#include "corvel/core/models/notification_entity.h"

class QLabel;
class QListView;
class QPushButton;
class QStackedLayout;
class QVBoxLayout;

namespace desktop_workspace {
class ListSearchField;
}

namespace corvel {

class NotificationsUseCases;

// The shown notifications; every tile two lines high but the expanded one.
class NotificationsListModel : public QAbstractListModel {
  Q_OBJECT
 public:
  enum Role { KeyRole = Qt::UserRole + 1, ReadRole, ExpandedRole, TitleRole, BodyRole, TimeRole };
  using QAbstractListModel::QAbstractListModel;

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

  void show(QList<NotificationEntity> rows, std::optional<qint64> expanded);
  const NotificationEntity& at(int row) const { return rows_.at(row); }
  int rowOf(qint64 id) const;

  // d/M/yyyy HH:mm in local time, Western digits; a text that is not a date-time as it is.
  static QString timeText(const QString& createdAt);

 private:
  QList<NotificationEntity> rows_;
  std::optional<qint64> expanded_;
};

class NotificationTileDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

class NotificationsPage : public QWidget {
  Q_OBJECT
 public:
  explicit NotificationsPage(QWidget* parent = nullptr);
  ~NotificationsPage() override;

  // The filter: none for all, true for the office's, false for the service's own.
  std::optional<bool> filter() const { return filter_; }
  std::optional<qint64> expanded() const { return expanded_; }
  QListView* list() const { return list_; }
  NotificationsListModel* listModel() const { return model_; }
  // The rectangle of a shown tile in the list's viewport; empty when it is not shown.
  QRect tileRect(qint64 id) const;
  // Acts like a tap on the tile.
  void tap(qint64 id);

 private:
  void stateChanged();
  void redrawList();
  void fitList();
  void resizeEvent(QResizeEvent* event) override;
  void buildLoaded();
  void markRead(QList<NotificationEntity> notifications);
  void setFilter(std::optional<bool> filter);
  const QList<NotificationEntity>& rows() const;

  std::unique_ptr<RecordsBoardCubit<NotificationEntity>> cubit_;
  std::shared_ptr<NotificationsUseCases> useCases_;
  std::optional<qint64> expanded_;
  std::optional<bool> filter_;

  QStackedLayout* stack_;
  QWidget* loadingView_;
  QWidget* errorView_ = nullptr;
  QWidget* loadedView_;
  QVBoxLayout* headerHolder_;
  QWidget* header_ = nullptr;
  desktop_workspace::ListSearchField* search_;
  QList<QPushButton*> chips_;
  QListView* list_;
  QWidget* empty_;
  NotificationsListModel* model_;
};

}  // namespace corvel
