#pragma once
// Small painted parts of the records board: choice chips, the letter buttons, the header's
// statistic tiles, and a layout that wraps its items onto further lines.

#include <QAbstractButton>
#include <QLayout>
#include <QList>
#include <QWidget>

#include "desktop_workspace/src/design/icons.h"
#include "desktop_workspace/src/design/metrics.h"

class QPainter;

namespace desktop_workspace {

struct DesignTokens;

// Lays its items out in rows, wrapping when the width runs out; from the right in a
// right-to-left widget.
class FlowLayout : public QLayout {
 public:
  FlowLayout(int horizontalSpacing, int verticalSpacing, QWidget* parent = nullptr);
  ~FlowLayout() override;

  // Aligns each row to the layout's end instead of its start.
  void setAlignEnd(bool alignEnd) { alignEnd_ = alignEnd; }

  void addItem(QLayoutItem* item) override;
  int count() const override { return int(items_.size()); }
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;
  Qt::Orientations expandingDirections() const override { return {}; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSize() const override;
  void setGeometry(const QRect& rect) override;

 private:
  int arrange(const QRect& rect, bool apply) const;

  QList<QLayoutItem*> items_;
  int hSpacing_;
  int vSpacing_;
  bool alignEnd_ = false;
};

// A choice or filter chip: its label, selected or not, without a check mark.
// The frame every chip of the board draws: tinted when chosen, a faint wash under the mouse.
void paintChipFrame(QPainter& painter, const QAbstractButton& chip, const DesignTokens& theme, qreal radius);

// A label wider than kMaxWidth design points is elided, and whole in the tooltip.
class BoardChip : public QAbstractButton {
  Q_OBJECT
 public:
  static constexpr int kMaxWidth = 320;

  BoardChip(const QString& text, const Metrics& metrics, QWidget* parent = nullptr);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  int textWidth() const;
  QString shownText() const;

  Metrics metrics_;
  mutable QString measured_;
  mutable int textWidth_ = 0;
};

// A round letter of the letter bar (30 by 30); the chosen one is filled with the accent.
class LetterButton : public QAbstractButton {
  Q_OBJECT
 public:
  LetterButton(const QString& letter, const Metrics& metrics, QWidget* parent = nullptr);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Metrics metrics_;
};

// A statistic of the header: its icon, the value over the label.
class HeaderStatTile : public QWidget {
  Q_OBJECT
 public:
  HeaderStatTile(MaterialIcon icon, const QString& label, qint64 value, const Metrics& metrics,
                 QWidget* parent = nullptr);
  void setValue(qint64 value);
  QString label() const { return label_; }
  qint64 value() const { return value_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  MaterialIcon icon_;
  QString label_;
  qint64 value_;
  Metrics metrics_;
};

}  // namespace desktop_workspace
