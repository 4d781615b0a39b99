#pragma once
// Paints the record cards of the board's list and answers taps on them, and the list view that
// shows them: one item height for every card, no item widgets, keyboard steps that select like a
// tap, and an animated scroll that brings a card into view.

#include <QFont>
#include <QListView>
#include <QPointer>
#include <QStyledItemDelegate>

#include "desktop_workspace/src/design/metrics.h"
#include "desktop_workspace/src/office_pages/record_list_model.h"

class QVariantAnimation;

namespace desktop_workspace {

class RecordCardDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  explicit RecordCardDelegate(const Metrics& metrics, QObject* parent = nullptr);

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

  // The width of the case card's first-degree button.
  int firstDegreeWidth() const;
  // The selected look fades in on one card and out on another (filtered indices), at `progress`.
  void setSelectionFade(int fadingIn, int fadingOut, double progress);

  static QString firstDegreeText();

 signals:
  void cardTapped(int filteredIndex);
  void firstDegreePressed(int filteredIndex);

 private:
  double selectedLook(int filteredIndex, bool selected) const;

  Metrics metrics_;
  QFont titleFont_;
  QFont bodyFont_;
  QFont headerFont_;
  QFont buttonFont_;
  QFont letterFont_;
  int fadingIn_ = -1;
  int fadingOut_ = -1;
  double progress_ = 1.0;
};

class RecordListView : public QListView {
  Q_OBJECT

 public:
  explicit RecordListView(QWidget* parent = nullptr);

  // Scrolls so that the row's card stands at 0.3 of the visible height, over 250 ms.
  void revealRow(int row);
  bool revealing() const;

 signals:
  // Up or Down moved to another card (its filtered index).
  void stepped(int filteredIndex);
  void geometryChanged();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  QPointer<QVariantAnimation> reveal_;
};

}  // namespace desktop_workspace
