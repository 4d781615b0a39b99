#pragma once
// The compact header at the top of the records board: the screen's glyph, title and one-line
// description, the statistic tiles over all loaded records, and the add and archive buttons. From
// 780 wide the three stand in one row, below that one under the other.

#include <QList>
#include <QPixmap>
#include <QPushButton>
#include <QWidget>

#include "desktop_workspace/src/design/icons.h"
#include "desktop_workspace/src/design/metrics.h"
#include "desktop_workspace/src/office_pages/office_records_model.h"

class QBoxLayout;
class QLabel;
class QSpacerItem;

namespace desktop_workspace {

class FlowLayout;
class HeaderStatTile;

class OfficeRecordsHeader : public QWidget {
  Q_OBJECT

 public:
  enum class ButtonKind { filled, outlined, tonal };

  OfficeRecordsHeader(const ScreenSpec& spec, const Metrics& metrics, QWidget* parent = nullptr);

  void setStats(const QList<HeaderStat>& stats);
  QPushButton* addButton(const QString& text, MaterialIcon icon, ButtonKind kind, const QString& key);
  void clearButtons();
  bool wide() const { return wide_; }
  const QList<HeaderStatTile*>& statTiles() const { return tiles_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void arrange();
  void restyle();

  Metrics metrics_;
  QLabel* description_;
  QWidget* statsBox_;
  FlowLayout* statsFlow_;
  QWidget* buttonsBox_;
  FlowLayout* buttonsFlow_;
  QBoxLayout* row_;
  QSpacerItem* firstGap_;
  QSpacerItem* secondGap_;
  QList<HeaderStatTile*> tiles_;
  bool wide_ = true;
  QPixmap cover_;
};

}  // namespace desktop_workspace
