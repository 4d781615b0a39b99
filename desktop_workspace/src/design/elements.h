#pragma once
// The common elements every page is built from. Each takes its sizes from a Metrics value and its
// colours from the theme it is shown in (tokensFor); shadows and gradients are painted here, with
// no graphics effect.

#include <QColor>
#include <QLineEdit>
#include <QMargins>
#include <QPixmap>
#include <QWidget>
#include <functional>
#include <optional>

#include "desktop_workspace/src/design/icons.h"
#include "desktop_workspace/src/design/metrics.h"
#include "desktop_workspace/src/design/painting.h"

class QBoxLayout;
class QFrame;
class QLabel;
class QPushButton;
class QToolButton;

namespace desktop_workspace {

enum class LibraryKind;

// A card: rounded, bordered, lit from its top corner, with a faint navy shadow. The shadow needs
// room, so the card keeps a margin around itself; cardRect() is the card proper.
class Surface : public QWidget {
  Q_OBJECT
 public:
  // `inset` is the space around `child` (design units); ordinary cards use 20 on every side.
  // `tint` replaces the theme's surface as the card's base colour.
  explicit Surface(QWidget* child, std::optional<QMargins> inset = std::nullopt,
                   std::optional<QColor> tint = std::nullopt, const Metrics& metrics = {}, QWidget* parent = nullptr);

  QWidget* child() const { return child_; }
  QRect cardRect() const;
  QColor baseColor() const;
  SoftShadow shadow() const;
  int radius() const { return metrics_.px(14); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QWidget* child_;
  std::optional<QColor> tint_;
  Metrics metrics_;
};

// A square icon tile: white at its top corner fading into the colour, with a soft coloured shadow.
class Glyph : public QWidget {
  Q_OBJECT
 public:
  Glyph(MaterialIcon icon, const QColor& color, int size, const Metrics& metrics = {}, QWidget* parent = nullptr);

  MaterialIcon icon() const { return icon_; }
  QColor color() const { return color_; }
  int side() const { return metrics_.px(size_); }
  int iconSize() const { return metrics_.px(size_ * 0.48); }
  QRect tileRect() const;
  SoftShadow shadow() const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  MaterialIcon icon_;
  QColor color_;
  int size_;
  Metrics metrics_;
};

// A small coloured label with an optional leading icon.
class Tag : public QWidget {
  Q_OBJECT
 public:
  Tag(const QString& text, const QColor& color, std::optional<MaterialIcon> icon = std::nullopt,
      const Metrics& metrics = {}, QWidget* parent = nullptr);

  QString text() const { return text_; }
  // A text of the same width changes no layout: a count that follows every keystroke stays cheap.
  void setText(const QString& text);
  QColor color() const { return color_; }
  std::optional<MaterialIcon> icon() const { return icon_; }
  QFont textFont() const;
  // As wide as its text; narrower when its row has less room, the text then elided (and whole in
  // the tooltip).
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  int chromeWidth() const;
  int textWidth() const;
  void updateCutTip();

  QString text_;
  QColor color_;
  std::optional<MaterialIcon> icon_;
  Metrics metrics_;
  mutable int textWidth_ = -1;
  bool cutTip_ = false;
};

// The empty-state and error-state message of a page, with a retry button when a retry is given.
class StatePanel : public QWidget {
  Q_OBJECT
 public:
  StatePanel(const QString& title, const QString& message, std::function<void()> onRetry = {},
             MaterialIcon icon = icons::inbox, const Metrics& metrics = {}, QWidget* parent = nullptr);

  QPushButton* retryButton() const { return retry_; }
  // Says that the server refuses the section to the signed-in account, in place of the panel's own
  // title and message (a retry would meet the same refusal); false gives them back.
  void setRefused(bool refused);

 protected:
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void updateRetryIcon();

  QPushButton* retry_ = nullptr;
  QLabel* title_ = nullptr;
  QLabel* message_ = nullptr;
  QString ownTitle_;
  QString ownMessage_;
  Metrics metrics_;
};

// A one-pixel rule in the divider colour (the style sheet's role "rule"): across a column, or
// upright between two columns.
QFrame* ruleLine(Qt::Orientation orientation = Qt::Horizontal, QWidget* parent = nullptr);

// The panel a page shows in place of data the server refuses to the signed-in account.
StatePanel* sectionRefusedPanel(const Metrics& metrics = {}, QWidget* parent = nullptr);

// A section's title, an optional subtitle under it and an optional element at the end of the row.
class SectionHeading : public QWidget {
  Q_OBJECT
 public:
  SectionHeading(const QString& title, const QString& subtitle = {}, QWidget* trailing = nullptr,
                 const Metrics& metrics = {}, QWidget* parent = nullptr);
};

// A page's banner over the legal picture, with the texts on a wash at the right.
class PageHero : public QWidget {
  Q_OBJECT
 public:
  PageHero(const QString& title, const QString& subtitle, const QString& eyebrow, QWidget* trailing = nullptr,
           const Metrics& metrics = {}, QWidget* parent = nullptr);

  // Whether `trailing` stands beside the texts (a wide banner) rather than under them.
  bool trailingBeside() const { return beside_; }
  bool largeTitle() const { return largeTitle_; }
  QLabel* titleLabel() const { return title_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void arrange(int width);

  QLabel* title_;
  QWidget* trailing_;
  QBoxLayout* row_;
  Metrics metrics_;
  bool beside_ = false;
  bool largeTitle_ = true;
  QPixmap cover_;  // the picture scaled for the current size
};

// A line edit whose hint is drawn in its own, smaller type.
class HintedLineEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit HintedLineEdit(QWidget* parent = nullptr) : QLineEdit(parent) {}
  void setHint(const QString& hint, int pixelSize);
  QString hint() const { return hint_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString hint_;
  int hintPixels_ = 13;
};

// The search box above a list: a search icon, the text, and a clear button while there is text.
// Every edit calls onChanged; the owner reads text().
class ListSearchField : public QWidget {
  Q_OBJECT
 public:
  ListSearchField(const QString& text, const QString& hint, std::function<void()> onChanged, bool prominent = false,
                  const Metrics& metrics = {}, QWidget* parent = nullptr);

  QString text() const;
  HintedLineEdit* input() const { return input_; }
  QToolButton* clearButton() const { return clear_; }
  // Run by a full click of the clear button after the text is emptied, in place of onChanged.
  void setOnCleared(std::function<void()> onCleared) { onCleared_ = std::move(onCleared); }
  bool prominent() const { return prominent_; }
  QRect boxRect() const;
  int radius() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void edited();
  void clearText();

  HintedLineEdit* input_;
  QToolButton* clear_;
  std::function<void()> onChanged_;
  std::function<void()> onCleared_;
  bool prominent_;
  Metrics metrics_;
};

// The banner at the top of a library section: the section's accent, a ring, its icon, a small book
// and the section's title. Purely decorative, so it offers nothing to screen readers.
class LibraryCover : public QWidget {
  Q_OBJECT
 public:
  explicit LibraryCover(LibraryKind kind, const Metrics& metrics = {}, QWidget* parent = nullptr);

  LibraryKind kind() const { return kind_; }
  QString title() const;
  // The colour of the texts in the theme the cover is shown in.
  QColor textColor() const;
  // The title as drawn in the given width: at most two lines, the second ended with an ellipsis.
  QStringList titleLines(int width) const;
  QRectF bookRect() const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  LibraryKind kind_;
  Metrics metrics_;
};

}  // namespace desktop_workspace
