#pragma once
// Texts that come from the server or the user (names, notes, titles, addresses) are shown as
// they are: never as markup, so a name written as "<img src=...>" cannot make a label read a
// local file; and a word too long for its line neither widens the page nor freezes it.
//
// Labels wrap only where the text allows a break: a run without one that is longer than
// kLongRun characters gets an invisible break opportunity between every two of its characters
// (U+200B, which keeps Arabic letters joined and is not drawn). Laying text out costs in
// proportion to its length at every width a layout pass asks about, so a run longer than
// kMaxRun characters, which no one reads whole on a screen, is cut there with an ellipsis; the
// label's tooltip then holds the whole text. Texts with blanks are shown whole.

#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QLabel>
#include <QString>

namespace desktop_workspace {

inline constexpr int kLongRun = 30;
inline constexpr int kMaxRun = 300;

// The text as a label shows it: runs longer than kMaxRun cut with an ellipsis, and a zero-width
// break opportunity between the characters of every run longer than kLongRun. `cut` tells
// whether anything was cut.
QString breakAnywhere(const QString& text, bool* cut = nullptr);

// A label that remembers the heights it gave for widths: a wrapped text costs a full layout for
// every width a layout pass asks about, and nested layouts ask about the same few widths again
// and again.
class PlainTextLabel : public QLabel {
  Q_OBJECT
 public:
  using QLabel::QLabel;
  int heightForWidth(int width) const override;

 protected:
  void changeEvent(QEvent* event) override;

 private:
  // What the remembered heights were measured with.
  struct Measured {
    QString text;
    QFont font;
    QMargins margins;
    int margin = 0;
    int indent = -1;
    bool wrap = false;
    Qt::TextFormat format = Qt::AutoText;
    bool operator==(const Measured&) const = default;
  };
  Measured current() const;

  mutable Measured measured_;
  mutable QHash<int, int> heights_;
};

// Shows the text in the label as plain text, as breakAnywhere gives it; a cut text is whole in
// the label's tooltip.
void setPlainText(QLabel* label, const QString& text);
// A new label showing the text so.
QLabel* plainTextLabel(const QString& text = QString(), QWidget* parent = nullptr);
// A tooltip that shows the text as typed: markup is escaped and long runs wrap.
QString plainToolTip(const QString& text);

// The text on one line: its line breaks become blanks.
QString oneLine(const QString& text);

// One line of the text (see oneLine) elided to the width, as QFontMetrics::elidedText gives it.
// Eliding measures all it is given, so only as much of a long text as could fit is handed over.
QString elidedLine(const QFontMetrics& metrics, const QString& text, int width, Qt::TextElideMode mode = Qt::ElideRight);

}  // namespace desktop_workspace
