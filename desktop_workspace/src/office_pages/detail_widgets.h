#pragma once
// Small painted parts of the detail panel: tinted boxes and tinted buttons (cards that open
// something), the header's gradient panel, the tab chips, and the row that puts the header's
// actions beside the title from 760 wide.

#include <QAbstractButton>
#include <QColor>
#include <QWidget>
#include <optional>

#include "desktop_workspace/src/design/icons.h"
#include "desktop_workspace/src/design/metrics.h"

class QBoxLayout;
class QLabel;

namespace desktop_workspace {

class FlowLayout;

// How a box is painted: a fill, a border (a colour, or the theme's divider), a radius, and an
// optional bar on the start edge.
struct BoxLook {
  QColor fill = Qt::transparent;
  std::optional<QColor> border;
  bool dividerBorder = false;
  qreal borderWidth = 1;
  int radius = 12;  // design units
  std::optional<QColor> startBar;
  int startBarWidth = 3;
  std::optional<QColor> hoverFill;  // buttons only
};

void paintBoxLook(QWidget* widget, const BoxLook& look, const Metrics& metrics, bool hovered);

class TintedBox : public QWidget {
  Q_OBJECT
 public:
  TintedBox(BoxLook look, const Metrics& metrics, QWidget* parent = nullptr);
  const BoxLook& look() const { return look_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  BoxLook look_;
  Metrics metrics_;
};

// A box that runs something when clicked; its children take no mouse input of their own.
class TintedButton : public QAbstractButton {
  Q_OBJECT
 public:
  TintedButton(BoxLook look, const Metrics& metrics, QWidget* parent = nullptr);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void childEvent(QChildEvent* event) override;

 private:
  BoxLook look_;
  Metrics metrics_;
};

// The detail header's rounded panel: a warm light gradient, or a dark blue one in the dark theme.
class HeaderPanel : public QWidget {
  Q_OBJECT
 public:
  explicit HeaderPanel(const Metrics& metrics, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Metrics metrics_;
};

// A detail tab's chip: its icon, its title and, on the client tabs, a count.
class DetailTabChip : public QAbstractButton {
  Q_OBJECT
 public:
  DetailTabChip(MaterialIcon icon, const QString& title, const Metrics& metrics, QWidget* parent = nullptr);
  // The count after the title ("—" when unknown), keyed "client-count-" and the title.
  void setCount(std::optional<qint64> count);
  QLabel* countLabel() const { return count_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  // A chosen tab stays chosen when pressed again.
  void nextCheckState() override { setChecked(true); }

 private:
  void placeCount();

  MaterialIcon icon_;
  Metrics metrics_;
  QLabel* count_ = nullptr;
};

// The title block with the actions beside it (in at most 45 % of the width, aligned to the end)
// when the row is at least 760 wide, or under it otherwise.
class TitleActionsRow : public QWidget {
  Q_OBJECT
 public:
  TitleActionsRow(QWidget* titleBlock, QList<QWidget*> actions, const Metrics& metrics, QWidget* parent = nullptr);
  bool actionsBeside() const { return beside_; }
  QWidget* actionsBox() const { return actions_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void arrange(int width);

  QBoxLayout* row_;
  QWidget* actions_ = nullptr;
  FlowLayout* flow_ = nullptr;
  Metrics metrics_;
  bool beside_ = false;
  bool arranged_ = false;
};

}  // namespace desktop_workspace
