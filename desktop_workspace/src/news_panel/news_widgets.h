#pragma once
// Pieces shared by the news screens: a story's picture with its loading and failure states, the
// article reader, its header row and the news panel's story card.

#include <QDialog>
#include <QFrame>
#include <QImage>
#include <QWidget>
#include <functional>

#include "desktop_workspace/src/contracts/news.h"
#include "desktop_workspace/src/design/icons.h"

namespace desktop_workspace {

inline const QColor newsGold = QColor(0xA7, 0x7D, 0x3B);

namespace newsIcons {
inline constexpr MaterialIcon image{0xe3f4};
inline constexpr MaterialIcon hideImage{0xf022};
inline constexpr MaterialIcon article{0xef42};
inline constexpr MaterialIcon calendar{0xe935};
inline constexpr MaterialIcon searchOff{0xea76};
inline constexpr MaterialIcon listBulleted{0xe241};
inline constexpr MaterialIcon arrowBack{0xe5c4};
inline constexpr MaterialIcon chevronRight{0xe5cc};
}  // namespace newsIcons

// The picture of a news item. Only an https address with a host and no user information is ever
// handed to the frame's image loader; pictures are kept by address and width, so redraws do not
// fetch again.
class NewsImage : public QWidget {
  Q_OBJECT
 public:
  enum class Style {
    card,   // 16:9, decoded at 720 and covering the area; a box and a fallback text
    large,  // 2:1, decoded at 1400 and fitted inside the area
    story,  // fills its area, decoded at 900 and covering it; the gradient placeholder
  };
  enum class State { waiting, shown, fallback };

  NewsImage(const QString& address, const QString& label, Style style, QWidget* parent = nullptr);

  State state() const { return state_; }
  static int decodeWidth(Style style);
  // Forgets the kept pictures (tests).
  static void clearKept();

  bool hasHeightForWidth() const override { return style_ != Style::story; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Style style_;
  State state_ = State::fallback;
  QImage picture_;
};

// A frame that runs its callback when clicked.
class TapCard : public QFrame {
  Q_OBJECT
 public:
  explicit TapCard(std::function<void()> onTap, QWidget* parent = nullptr);

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  std::function<void()> onTap_;
};

// The reader's header: a gold icon, the title on one line and the close button.
QWidget* newsReaderHeader(QDialog* reader, const QString& title, MaterialIcon icon);
// Shows the article reader over the context's window; it deletes itself when closed.
QDialog* openNewsArticle(QWidget* context, const LegalNewsEntry& item);
// The news panel's card of one story; clicking it opens the reader.
QWidget* newsCard(QWidget* context, const LegalNewsEntry& item);

}  // namespace desktop_workspace
