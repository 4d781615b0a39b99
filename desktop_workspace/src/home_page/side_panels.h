#pragma once
// The home page's smaller panels: the overdue-work card with its three counts, the worksheet
// tiles, the government-portal banner and the AI tools tile.

#include <QAbstractButton>
#include <QColor>
#include <QDate>
#include <QHash>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "desktop_workspace/src/contracts/agenda.h"
#include "desktop_workspace/src/design/elements.h"

class QLabel;
class QToolButton;

namespace desktop_workspace {

// A rounded, tappable card painted in one tint with a border; whatever it holds lets the clicks
// through to it.
class TintButton : public QAbstractButton {
  Q_OBJECT
 public:
  // `fill` and `border` are read at paint time, so a theme change shows at once.
  using Colour = std::function<QColor(const QWidget* self)>;
  TintButton(Colour fill, Colour border, int radius, QWidget* parent = nullptr);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void childEvent(QChildEvent* event) override;

 private:
  Colour fill_;
  Colour border_;
  int radius_;
};

class OverdueCard : public QWidget {
  Q_OBJECT
 public:
  // `action` gives the action of an id such as "sessions:overdue", or none.
  OverdueCard(std::function<std::function<void()>(const QString& id)> action, std::function<void()> reload,
              const Metrics& metrics = {}, QWidget* parent = nullptr);
  void present(const ActionRequiredSnapshot& counts, bool failed);

 protected:
  void changeEvent(QEvent* event) override;

 private:
  std::function<std::function<void()>(const QString&)> action_;
  int iconSize_;
  QToolButton* refresh_ = nullptr;
  QHash<TaskKind, QLabel*> counts_;
};

// The two worksheet tiles in one of their three forms.
class WorksheetTiles : public QWidget {
  Q_OBJECT
 public:
  enum class Form {
    small,    // flowing, as tall as their content (the narrow home page)
    big,      // flowing, 156 tall (the agenda)
    stacked,  // large, one column sharing its height (beside the calendar)
  };
  // A tile is shown only for a given `open`; `choose` gets "prepare" or "view".
  WorksheetTiles(bool canPrepare, bool canView, Form form, std::function<void(const QString& sheet)> choose,
                 const Metrics& metrics = {}, QWidget* parent = nullptr);
  // Preparing is closed for a day already over.
  void present(const QDate& selected, const QDate& today);
  int tileCount() const { return int(tiles_.size()); }
  Form form() const { return form_; }
  bool hasHeightForWidth() const override;
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QWidget* content(const QString& title, const QString& description, MaterialIcon icon, QRgb accent);
  // Tiles per row at a width, and each tile's height.
  int perRow(int width) const;
  int tileHeight(int tileWidth) const;
  void arrange();

  Form form_;
  Metrics metrics_;
  std::vector<TintButton*> tiles_;
};

// The banner that opens the tools preparing files for the government portal.
class PortalBanner : public PageHero {
  Q_OBJECT
 public:
  explicit PortalBanner(std::function<void()> open, const Metrics& metrics = {}, QWidget* parent = nullptr);

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  std::function<void()> open_;
};

// The tile that opens the AI analysis and drafting tools.
TintButton* aiToolsTile(std::function<void()> open, const Metrics& metrics = {});

}  // namespace desktop_workspace
