#pragma once
// The agendas of the judicial agendas screen as a Qt model and its painting delegate: a card (a
// gold band, the name, the type and source tags, a footer) or a grid tile per matching agenda. Items
// carry their key ("agenda-" and the position) as a role; the link itself is never drawn.

#include <QAbstractListModel>
#include <QFont>
#include <QStyledItemDelegate>
#include <vector>

#include "desktop_workspace/src/catalog_page/judicial_rules.h"
#include "desktop_workspace/src/design/metrics.h"

namespace desktop_workspace {

enum AgendaItemRole {
  AgendaKeyRole = Qt::UserRole + 1,
  AgendaTypeRole,
  AgendaSourceRole,  // the badge's label, empty without one
};

class AgendaListModel : public QAbstractListModel {
  Q_OBJECT
 public:
  struct Item {
    int row = -1;  // in the rows
    QString name;
    std::optional<QString> type;
    std::optional<AgendaSource> source;
  };

  using QAbstractListModel::QAbstractListModel;
  void setAgendas(const RowList& rows, const QList<int>& shown);
  const Item& item(int position) const { return items_[std::size_t(position)]; }
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  std::vector<Item> items_;
};

class AgendaItemDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  explicit AgendaItemDelegate(const Metrics& metrics, QObject* parent = nullptr);
  void setGrid(bool grid) { grid_ = grid; }
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  void paintCard(QPainter* painter, const QStyleOptionViewItem& option, const AgendaListModel::Item& item) const;
  void paintTile(QPainter* painter, const QStyleOptionViewItem& option, const AgendaListModel::Item& item) const;

  Metrics metrics_;
  bool grid_ = false;
  QFont titleFont_;
  QFont tileFont_;
  QFont smallFont_;
  QFont footerFont_;
};

}  // namespace desktop_workspace
