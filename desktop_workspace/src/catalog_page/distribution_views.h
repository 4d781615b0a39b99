#pragma once
// The two lists of the judicial distributions screen as Qt models with painting delegates: the court
// cards of the courts grid, and the circuit list (court captions and circuit tiles). Items carry
// their keys ("distribution-court-" and the court, "distribution-" and the position) as a role.

#include <QAbstractListModel>
#include <QFont>
#include <QListView>
#include <QPointer>
#include <QStyledItemDelegate>
#include <vector>

#include "desktop_workspace/src/catalog_page/judicial_rules.h"
#include "desktop_workspace/src/design/metrics.h"

class QVariantAnimation;

namespace desktop_workspace {

enum JudicialItemRole {
  JudicialKeyRole = Qt::UserRole + 1,
  JudicialPositionRole,  // a circuit's position among the matching rows; -1 for a caption
  JudicialCaptionRole,   // true for a court caption of the circuit list
  JudicialSelectedRole,
  JudicialCountRole,     // a court card's number of circuits
};

class CourtGridModel : public QAbstractListModel {
  Q_OBJECT
 public:
  using QAbstractListModel::QAbstractListModel;
  void setGroups(QList<CourtGroup> groups);
  const QList<CourtGroup>& groups() const { return groups_; }
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  QList<CourtGroup> groups_;
};

class CourtCardDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  explicit CourtCardDelegate(const Metrics& metrics, QObject* parent = nullptr);
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  Metrics metrics_;
  QFont nameFont_;
  QFont countFont_;
};

class CircuitListModel : public QAbstractListModel {
  Q_OBJECT
 public:
  struct Item {
    bool caption = false;
    int position = -1;  // among the matching rows
    int row = -1;       // in the index's rows
    QString court;      // of a caption
  };

  explicit CircuitListModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}
  // The items of the list: the given groups' tiles, each group after its caption when captions are on.
  void setItems(const CircuitIndex* index, const CircuitMatch* match, const QList<int>& groups, bool captions,
                int selectedPosition);
  // Marks another tile selected, repainting only the two tiles.
  void setSelectedPosition(int position);
  int selectedPosition() const { return selected_; }
  const Item& item(int listRow) const { return items_[std::size_t(listRow)]; }
  int listRowOf(int position) const;
  const CircuitIndex* circuitIndex() const { return index_; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  const CircuitIndex* index_ = nullptr;
  std::vector<Item> items_;
  int selected_ = -1;
};

class CircuitTileDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  explicit CircuitTileDelegate(const Metrics& metrics, QObject* parent = nullptr);
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
  // The selected look moving from one tile to another (positions), at `progress` (0..1).
  void setSelectionFade(int fadingIn, int fadingOut, double progress);

 signals:
  void tileTapped(int position);

 private:
  double selectedLook(int position, bool selected) const;

  Metrics metrics_;
  QFont titleFont_;
  QFont bodyFont_;
  QFont captionFont_;
  int fadingIn_ = -1;
  int fadingOut_ = -1;
  double progress_ = 1.0;
};

// The circuit list: a scrolling list of variable-height items without item widgets.
class CircuitListView : public QListView {
  Q_OBJECT
 public:
  CircuitListView(const Metrics& metrics, QWidget* parent = nullptr);
  CircuitListModel* listModel() const { return model_; }
  CircuitTileDelegate* tileDelegate() const { return delegate_; }
  // Selects a tile, fading the look from the tile selected before over 180 ms.
  void selectPosition(int position);

 private:
  CircuitListModel* model_;
  CircuitTileDelegate* delegate_;
  QPointer<QVariantAnimation> fade_;
};

}  // namespace desktop_workspace
