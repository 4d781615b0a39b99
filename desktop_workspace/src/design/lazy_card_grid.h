#pragma once
// Cards in rows of equal columns (from the right in a right-to-left page), every card of a row as
// tall as the row's tallest, built only for the rows in or near the visible part of the page: the
// grid measures a card without building it, builds the cards of the rows within half a window of
// what shows and frees those beyond twice that. A list of hundreds of records costs what the window
// shows, not what the list holds.

#include <QHash>
#include <QRect>
#include <QSet>
#include <QWidget>
#include <functional>
#include <vector>

namespace desktop_workspace {

class LazyCardGrid : public QWidget {
  Q_OBJECT
 public:
  struct Cards {
    // A card's height at a cell width, without building it.
    std::function<int(int index, int width)> height;
    // The card itself, a child of `parent`.
    std::function<QWidget*(int index, QWidget* parent)> build;
    // The page's font or style changed: what the measures rest on is read again.
    std::function<void()> restyled;
    // The columns for the grid's width; without it, those setCards gives.
    std::function<int(int width)> columns;
    // Measure only the rows within a window's height of the top at once and the rest over the
    // next turns of the event loop, in batches, the rows below taking the measured cards' mean
    // height meanwhile: a list of hundreds of cards then never holds the loop for long.
    bool measureInTurns = false;
  };

  LazyCardGrid(Cards cards, int horizontalGap, int verticalGap, QWidget* parent = nullptr);

  // The cards to show, as indices into the owner's list in their order, in rows of `columns`.
  void setCards(std::vector<int> indices, int columns = 1);
  const std::vector<int>& cards() const { return indices_; }
  int columns() const { return columnsAt(width()); }
  // The cell of the card at a position in cards(), in the grid's coordinates.
  QRect cell(int position) const;
  // The card of an index while it is built, else nullptr.
  QWidget* built(int index) const { return built_.value(index); }
  // Builds the cards of the rows in or near the visible part and frees those far from it.
  void followView();
  // Whether rows are still laid out at a guessed height, waiting to be measured in a later turn.
  bool measuring() const { return measureScheduled_; }

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return {0, 0}; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  struct Rows {
    int width = -1;
    std::vector<int> tops;
    std::vector<int> heights;
    int total = 0;
    bool guessed = false;  // some rows stand at the mean height, not measured yet
  };
  const Rows& rowsAt(int width) const;
  int columnsAt(int width) const;
  int cellWidth(int width) const;
  int naturalHeight(int index, int width) const;
  const int* knownHeight(int index, int width) const;
  void measureMore();

  Cards cards_;
  int horizontalGap_;
  int verticalGap_;
  std::vector<int> indices_;
  QHash<int, int> positions_;  // index -> position in indices_
  int columns_ = 1;
  QHash<int, QWidget*> built_;
  mutable QHash<int, QHash<int, int>> heights_;  // cell width -> index -> natural height
  mutable Rows rows_[2];                         // the last two widths asked for: a layout pass asks for a few
  mutable int nextRows_ = 0;
  mutable bool measureScheduled_ = false;
  mutable QSet<int> guessedWidths_;  // cell widths some rows were guessed at
};

}  // namespace desktop_workspace
