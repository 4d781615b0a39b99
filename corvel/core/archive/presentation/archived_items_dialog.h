#pragma once
// The dialog that lists the archived records of one kind and restores them.

#include <QAbstractListModel>
#include <QCoro/QCoroTask>
#include <QDialog>
#include <QPointer>
#include <memory>

#include "corvel/core/archive/presentation/archived_items_cubit.h"

class QLabel;
class QListView;
class QPushButton;
class QStackedWidget;

namespace corvel {

class ArchivedItemsModel final : public QAbstractListModel {
  Q_OBJECT
 public:
  enum Role { SubtitleRole = Qt::UserRole + 1, IdRole };

  using QAbstractListModel::QAbstractListModel;

  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(items_.size()); }
  QVariant data(const QModelIndex& index, int role) const override;

  const QList<ArchivedItem>& items() const { return items_; }
  // Takes the new list: a list that lost exactly one item loses that row, anything else resets.
  void show(const QList<ArchivedItem>& items);

 private:
  QList<ArchivedItem> items_;
};

class ArchivedItemsDialog final : public QDialog {
  Q_OBJECT
 public:
  // Takes the holder, loads it at once and closes it with the dialog.
  ArchivedItemsDialog(std::unique_ptr<ArchivedItemsCubit> cubit, QWidget* parent = nullptr);
  ~ArchivedItemsDialog() override;

  // Whether a restore succeeded while the dialog was open.
  bool changed() const { return changed_; }
  ArchivedItemsCubit* cubit() const { return cubit_.get(); }

  void done(int result) override;

 private:
  void render();
  // The restore buttons of the rows in view; rows scrolled to get theirs when they come in view,
  // so a long list costs only what is shown.
  void ensureRowControls();
  void updateRowControls();
  QCoro::Task<void> restorePressed(QString id);

  std::unique_ptr<ArchivedItemsCubit> cubit_;
  ArchivedItemsModel* model_ = nullptr;
  QStackedWidget* content_ = nullptr;
  QWidget* loadingPage_ = nullptr;
  QWidget* errorPage_ = nullptr;
  QWidget* emptyPage_ = nullptr;
  QListView* list_ = nullptr;
  bool changed_ = false;
};

namespace archived_items_dialog {
// Shows the dialog over the context's window with a holder from the registry. True when it was
// closed with "إغلاق" after at least one successful restore; false when dismissed otherwise.
QCoro::Task<bool> showArchivedItems(QPointer<QWidget> context, ArchiveKind kind);
}  // namespace archived_items_dialog

}  // namespace corvel
