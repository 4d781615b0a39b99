#pragma once
// The library's results as a model in a list view: each model row holds the cards of one row of
// the grid, painted by a delegate at one height per view and width, so thousands of rulings cost
// only the visible cards. Copy, pin and open are hit-tested in the delegate.

#include <QAbstractListModel>
#include <QCache>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <functional>
#include <vector>

#include "desktop_workspace/src/design/metrics.h"
#include "desktop_workspace/src/library_page/library_rules.h"

namespace desktop_workspace {

class EntryCardModel : public QAbstractListModel {
  Q_OBJECT
 public:
  // The "cover-…" keys of a row's cards, then their "pin-…" keys, as a QStringList.
  static constexpr int keysRole = Qt::UserRole + 1;

  using QAbstractListModel::QAbstractListModel;

  void setResults(std::vector<const LibraryEntry*> results, int perRow, bool cardsView, SearchScope scope,
                  const QString& query);
  const std::vector<const LibraryEntry*>& results() const { return results_; }
  int perRow() const { return perRow_; }
  bool cardsView() const { return cardsView_; }
  SearchScope scope() const { return scope_; }
  const QString& query() const { return query_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  std::vector<const LibraryEntry*> results_;
  int perRow_ = 1;
  bool cardsView_ = true;
  SearchScope scope_ = SearchScope::all;
  QString query_;
};

// Where the parts of one card stand, for painting and for hit-testing alike.
struct EntryCardGeometry {
  QRect card;
  QRect copy;  // empty without a citation
  QRect pin;
};

class EntryCardDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  struct Actions {
    std::function<void(const LibraryEntry&)> open;
    std::function<void(const LibraryEntry&)> togglePin;
    std::function<void(const LibraryEntry&)> copyCitation;
  };

  EntryCardDelegate(Actions actions, const Metrics& metrics, QObject* parent = nullptr);

  static int cardHeight(bool cardsView, const Metrics& metrics);
  static int gap(const Metrics& metrics) { return metrics.px(16); }
  // The card at `column` of a model row drawn in `row`.
  static EntryCardGeometry geometry(const QRect& row, int column, int perRow, const LibraryEntry& entry,
                                    const Metrics& metrics);

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

 private:
  void paintCard(QPainter& painter, const EntryCardGeometry& at, const LibraryEntry& entry,
                 const EntryCardModel& model, const QWidget* view) const;
  QPixmap cover(LibraryKind kind, const QSize& size, const QWidget* view) const;

  Actions actions_;
  Metrics metrics_;
  mutable QCache<QString, QPixmap> covers_{24};
};

}  // namespace desktop_workspace
