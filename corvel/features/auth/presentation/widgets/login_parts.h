#pragma once
// The pieces the sign-in screen is built from: the brand panel beside a wide form, the rule with a
// word in its middle, and the clickable tiles of remembered accounts and account choices.

#include <QAbstractButton>
#include <QPixmap>
#include <QWidget>

#include "desktop_workspace/src/design/metrics.h"

class QLabel;
class QToolButton;

namespace corvel {

// The cover picture under a navy wash, the logo and product name at the top, the headline, a line
// and four feature chips at the bottom. Purely decorative: nothing in it can be used.
class BrandPanel : public QWidget {
  Q_OBJECT
 public:
  explicit BrandPanel(const desktop_workspace::Metrics& metrics = {}, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QPixmap cover_;  // the picture scaled for the current size
};

// A horizontal rule on both sides of a short text.
QWidget* orDivider(const desktop_workspace::Metrics& metrics, QWidget* parent);

// A round badge with the first character of a name ("؟" for a blank name).
class InitialAvatar : public QWidget {
  Q_OBJECT
 public:
  InitialAvatar(const QString& name, int size, const desktop_workspace::Metrics& metrics = {},
                QWidget* parent = nullptr);
  QString initial() const { return initial_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString initial_;
};

// A bordered row that acts as one button: an avatar, a title over a subtitle, and an optional
// control at its end. The labels pass their clicks through to the tile; a control keeps its own.
// Title and subtitle keep to one line each, fitted to the tile's width (the whole in a tooltip);
// the subtitle may be made of parts, one of them a value read in its own direction (an e-mail),
// which gives way first (desktop_workspace::FittedLine).
class AccountTile : public QAbstractButton {
  Q_OBJECT
 public:
  AccountTile(const QString& name, const QString& subtitle, QWidget* trailing,
              const desktop_workspace::Metrics& metrics = {}, QWidget* parent = nullptr);
  AccountTile(const QString& name, const QStringList& subtitleParts, qsizetype subtitleValue, QWidget* trailing,
              const desktop_workspace::Metrics& metrics = {}, QWidget* parent = nullptr);

  QLabel* titleLabel() const { return title_; }
  QLabel* subtitleLabel() const { return subtitle_; }
  InitialAvatar* avatar() const { return avatar_; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  QLabel* title_;
  QLabel* subtitle_;
  InitialAvatar* avatar_;
  desktop_workspace::Metrics metrics_;
  bool hovered_ = false;
};

// The first character of the trimmed name, "؟" when it is blank.
QString nameInitial(const QString& name);

}  // namespace corvel
