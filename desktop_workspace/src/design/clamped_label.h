#pragma once
// A text of at most a given number of lines, the last one ended with an ellipsis when the text
// runs on. Its height follows its width, so it sits in wrapping layouts like a word-wrapped label.

#include <QColor>
#include <QFont>
#include <QStringList>
#include <QWidget>
#include <optional>

namespace desktop_workspace {

// The lines of `text` wrapped at `width` in `font`, at most `maxLines` of them, the last one ended
// with an ellipsis when the text runs on.
QStringList clampLines(const QString& text, const QFont& font, int width, int maxLines,
                       Qt::LayoutDirection direction);

class ClampedLabel : public QWidget {
  Q_OBJECT
 public:
  ClampedLabel(const QString& text, int maxLines, QWidget* parent = nullptr);

  QString text() const { return text_; }
  void setText(const QString& text);
  // The colour of the text; the palette's text colour when none is given.
  void setColor(std::optional<QColor> color);
  // The lines as drawn at the given width.
  QStringList shownLines(int width) const;

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  QString text_;
  int maxLines_;
  std::optional<QColor> color_;
};

}  // namespace desktop_workspace
