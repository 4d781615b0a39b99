#pragma once
// The cards that lead from a catalog screen to its related screens: the office mosaic of picture
// tiles, the community picture cards, the generic cards (featured ones painted with line art, or
// the large style), and the two daily service tiles of the "daily" hub. Each opens its screen
// through the page's navigate callback; the frame decides whether the account may open it.

#include <QList>
#include <QPixmap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <span>

#include "desktop_workspace/src/design/metrics.h"
#include "desktop_workspace/src/screen_catalog/screen_catalog.h"

class QBoxLayout;
class QPainter;

namespace desktop_workspace {

class ColumnGridLayout;

using OpenScreen = std::function<void(const QString& screenId)>;

enum class CardSource { generic, office, community };

// The related ids resolved to catalog entries, in order: ids the catalog lacks are dropped, except
// "news" for generic and community cards; generic and office cards keep only allowed ids.
QList<const ScreenSpec*> hubCardSpecs(std::span<const QStringView> relatedIds, const QSet<QString>& allowed,
                                      CardSource source);
// Generic cards per row at a width in design units.
int hubCardColumns(double designWidth, bool featured, bool large);
QString hubDefaultDescription(ScreenLayout layout);

enum class CardArtKind { portfolio, settlement, documents, other };
CardArtKind cardArtKindOf(QStringView id);
// The featured card's line art over `card`: its coordinates from 8 % and 10 % of the card, not mirrored.
void paintCardArt(QPainter& painter, const QRectF& card, CardArtKind kind, const QColor& gold);

struct PictureEntry {
  QString picture;  // resource path
  QString subtitle;
};
// The picture and subtitle of an office tile or community card; empty for an id outside the tables.
PictureEntry officePicture(QStringView id);
PictureEntry communityPicture(QStringView id);
QPixmap hubPicture(const QString& path);

// Whether the office tiles form the mosaic: all six office ids present and 900 design units wide.
bool officeMosaic(double designWidth, const QList<const ScreenSpec*>& specs);

class GenericHubCards : public QWidget {
  Q_OBJECT
 public:
  GenericHubCards(const QList<const ScreenSpec*>& specs, QStringList featured, bool large, OpenScreen open,
                  const Metrics& metrics = {}, QWidget* parent = nullptr);
  int columns() const;

 private:
  ColumnGridLayout* grid_;
};

class OfficeHubTiles : public QWidget {
  Q_OBJECT
 public:
  OfficeHubTiles(const QList<const ScreenSpec*>& specs, OpenScreen open, const Metrics& metrics = {},
                 QWidget* parent = nullptr);
  bool mosaic() const { return mosaic_; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override { return QSize(width(), heightForWidth(width())); }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  // The tiles' boxes at a width, in the order of the specs; the big tile's index, or -1.
  QList<QRect> boxes(int width, int* big) const;

  QList<const ScreenSpec*> specs_;
  Metrics metrics_;
  bool mosaic_ = false;
  QList<QWidget*> tiles_;
  QList<QWidget*> bigTiles_;  // the mosaic's own copy of each tile in the big style
};

class CommunityHubCards : public QWidget {
  Q_OBJECT
 public:
  CommunityHubCards(const QList<const ScreenSpec*>& specs, OpenScreen open, const Metrics& metrics = {},
                    QWidget* parent = nullptr);
  int columns() const;
  // The picture area: 165 beside another card, 210 alone on its line.
  int pictureHeight() const { return pictureHeight_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  Metrics metrics_;
  ColumnGridLayout* grid_;
  QList<QWidget*> cards_;
  int pictureHeight_ = 0;
};

// The "daily" hub's body: the judicial distributions and agendas tiles.
class DailyServiceTiles : public QWidget {
  Q_OBJECT
 public:
  explicit DailyServiceTiles(OpenScreen open, const Metrics& metrics = {}, QWidget* parent = nullptr);
  int columns() const;

 private:
  ColumnGridLayout* grid_;
};

}  // namespace desktop_workspace
