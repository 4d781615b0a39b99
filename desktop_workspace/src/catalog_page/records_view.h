#pragma once
// The generic records view of a catalog screen without a design of its own: a header with the
// cards and list switches (and add, for a screen with a creation screen), a search over the spec's
// fields, and the rows as cards in a model view; a card opens the record's details dialog, whose
// edit and delete lead to a review form and a confirmation that say nothing was saved.

#include <QAbstractListModel>
#include <QDialog>
#include <QFont>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QWidget>
#include <functional>
#include <vector>

#include "desktop_workspace/src/design/metrics.h"
#include "desktop_workspace/src/office_pages/rows_watch.h"
#include "desktop_workspace/src/screen_catalog/screen_catalog.h"

class QLabel;
class QPushButton;
class QStackedWidget;

namespace desktop_workspace {

class StatePanel;

class FlowGridView;
class ListSearchField;

enum CatalogRecordRole {
  CatalogRecordKeyRole = Qt::UserRole + 1,  // "record-" + position
  CatalogRecordRowRole,                     // the row's index in the rows
};

class CatalogRecordsModel : public QAbstractListModel {
  Q_OBJECT
 public:
  struct Item {
    int row = -1;
    QString title;        // the first present field's value, empty without one
    QStringList lines;    // "label: value" of the next present fields (at most 4)
  };

  using QAbstractListModel::QAbstractListModel;
  void setRecords(const ScreenSpec& spec, const RowList& rows, const QList<int>& shown);
  const Item& item(int position) const { return items_[std::size_t(position)]; }
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  std::vector<Item> items_;
};

class CatalogRecordDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  CatalogRecordDelegate(MaterialIcon icon, const Metrics& metrics, QObject* parent = nullptr);
  void setCompact(bool compact) { compact_ = compact; }
  bool compact() const { return compact_; }
  // Label lines drawn under the title: 3 on a compact card, 4 otherwise.
  int lineLimit() const { return compact_ ? 3 : 4; }
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  MaterialIcon icon_;
  Metrics metrics_;
  bool compact_ = false;
  QFont titleFont_;
  QFont lineFont_;
  QFont footerFont_;
};

struct RecordsViewInputs {
  ScreenSpec spec;
  QFuture<RowList> rows;
  bool* cardsMode = nullptr;     // the page's, kept while the page lives
  QString* searchText = nullptr;  // the page's
  std::function<void()> reload;
  std::function<void(const QString& target)> navigate;
};

class GenericRecordsView : public QWidget {
  Q_OBJECT
 public:
  enum class View { loading, failed, empty, records };

  explicit GenericRecordsView(RecordsViewInputs inputs, const Metrics& metrics = {}, QWidget* parent = nullptr);

  // The page's rows changed (saved rows replaced by live ones, or a reload).
  void setRows(QFuture<RowList> rows);

  View view() const { return view_; }
  FlowGridView* recordsView() const { return records_; }
  CatalogRecordsModel* recordsModel() const { return model_; }
  CatalogRecordDelegate* recordDelegate() const { return delegate_; }
  ListSearchField* searchField() const { return search_; }
  QPushButton* gridButton() const { return grid_; }
  QPushButton* listButton() const { return list_; }
  QPushButton* addButton() const { return add_; }  // nullptr without management
  // The record's details dialog for the record at a position of the shown cards.
  void openDetails(int position);
  QDialog* openDialog() const { return dialog_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void refresh();
  void applyColumns();
  void setCardsMode(bool cards);
  void showDetails(const Json& row);
  void showEdit(const Json& row);
  void confirmDelete(const Json& row);
  void track(QDialog* dialog);

  RecordsViewInputs inputs_;
  Metrics metrics_;
  RowsWatch watch_;
  RowList rows_;
  View view_ = View::loading;
  QStackedWidget* stack_;
  QWidget* loading_;
  StatePanel* failed_;
  QWidget* empty_;
  FlowGridView* records_;
  CatalogRecordsModel* model_;
  CatalogRecordDelegate* delegate_;
  ListSearchField* search_;
  QPushButton* grid_;
  QPushButton* list_;
  QPushButton* add_ = nullptr;
  QPointer<QDialog> dialog_;
};

}  // namespace desktop_workspace
