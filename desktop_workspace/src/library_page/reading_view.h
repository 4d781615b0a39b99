#pragma once
// The reading view of one library entry: a dialog with the entry's header, a find box, the text
// size, the metadata strip, the book view (outline and the pane of the selected leaf) and the PDF
// button. It loads the saved copy first and then the live details; late answers change nothing.

#include <QAbstractListModel>
#include <QDialog>
#include <QFuture>
#include <QPointer>
#include <QStyledItemDelegate>
#include <functional>
#include <memory>
#include <optional>

#include "desktop_workspace/src/library_page/library_rules.h"
#include "desktop_workspace/src/repository/desktop_repository.h"

class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace desktop_workspace {

using LinkOpener = std::function<QFuture<void>(const QString& address)>;

// The outline rows as a model: groups, and leaves with their number and indicator.
class OutlineModel : public QAbstractListModel {
  Q_OBJECT
 public:
  static constexpr int depthRole = Qt::UserRole + 1;
  static constexpr int leafRole = Qt::UserRole + 2;     // -1 for a group
  static constexpr int countRole = Qt::UserRole + 3;    // matches, -1 without a query
  static constexpr int linkedRole = Qt::UserRole + 4;   // notes plus commentary
  static constexpr int selectedRole = Qt::UserRole + 5;

  using QAbstractListModel::QAbstractListModel;
  void setRows(const std::vector<OutlineRow>* rows, std::vector<int> counts, bool searching, int selected);
  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  const std::vector<OutlineRow>* rows_ = nullptr;
  std::vector<int> counts_;
  bool searching_ = false;
  int selected_ = 0;
};

class OutlineDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

class ReadingDialog : public QDialog {
  Q_OBJECT
 public:
  ReadingDialog(LibraryEntry entry, std::shared_ptr<DesktopRepository> content, LinkOpener openLink,
                const QString& initialFind, QWidget* parent = nullptr);

  const LibraryEntry& entry() const { return entry_; }
  QLineEdit* findBox() const { return find_; }
  double textScale() const { return scaleTenths_ / 10.0; }
  int selectedLeaf() const { return selected_; }
  int leafCount() const { return int(leaves_.size()); }
  // The leaves' match counts of the current find text.
  const std::vector<int>& matchCounts() const { return counts_; }
  void selectLeaf(int index);

 private:
  void reload();
  void deliver(const DocumentDetails& details);
  void redraw();
  void redrawHeader();
  void buildBook();
  QWidget* buildPane(int leaf);
  QWidget* linkedBlock(const QColor& color, MaterialIcon icon, const QString& heading, const QStringList& texts,
                       const QString& query);
  void changeScale(int step);
  void togglePin();
  void copyCitation();
  void openFile();

  LibraryEntry entry_;
  std::shared_ptr<DesktopRepository> content_;
  LinkOpener openLink_;

  QPointer<QObject> stream_;  // owns the current load; replaced by a retry
  std::optional<DocumentDetails> details_;
  bool failed_ = false;
  std::vector<ReadingPart> parts_;
  std::vector<OutlineRow> outline_;
  std::vector<LeafEntry> leaves_;
  std::vector<QString> leafPlain_;  // each leaf's searchable, reduced once per delivery
  std::vector<int> counts_;
  int selected_ = 0;
  int scaleTenths_ = 10;  // 8..15: whole steps, so the bounds never drift
  bool opening_ = false;

  QLineEdit* find_ = nullptr;
  QToolButton* clearFind_ = nullptr;
  QToolButton* pin_ = nullptr;
  QToolButton* smaller_ = nullptr;
  QToolButton* larger_ = nullptr;
  QPushButton* file_ = nullptr;
  QVBoxLayout* bodyLayout_ = nullptr;
  QWidget* body_ = nullptr;
  OutlineModel* outlineModel_ = nullptr;
};

}  // namespace desktop_workspace
