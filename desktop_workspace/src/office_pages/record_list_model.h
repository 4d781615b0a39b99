#pragma once
// The record list of the board as a Qt model: one item per shown record, in display order, each
// carrying the letter or day header that opens its group (if it is the group's first record).
// Items are read from the board model when they are painted, so only the visible cards cost
// anything. Keys and rectangles of what a card paints are item data, for tests and tools.

#include <QAbstractListModel>
#include <QColor>
#include <optional>
#include <vector>

#include "desktop_workspace/src/office_pages/office_records_model.h"
#include "desktop_workspace/src/office_pages/record_card_layout.h"

namespace desktop_workspace {

// What one card shows.
struct RecordCardContent {
  QString title;
  std::optional<QString> subtitle;
  QList<InfoLine> infoLines;
  std::optional<QRgb> statusDot;
  bool firstDegree = false;
  bool selected = false;
  std::optional<QString> mark;  // a create the server refused: the tag that says it was not saved
};

class RecordListModel : public QAbstractListModel {
  Q_OBJECT

 public:
  enum Role {
    KeyRole = Qt::UserRole + 1,  // "record-" and the record's index in the filtered list
    FilteredIndexRole,
    SelectedRole,
    HeaderRole,  // the header's label or letter, empty without one
    StatusDotKeyRole,
    StatusDotRectRole,  // in the item's coordinates
    FirstDegreeKeyRole,
    FirstDegreeRectRole,
    MarkRole,  // the card's mark, none without one
  };

  struct Item {
    int filteredIndex = -1;
    int rowIndex = -1;
    std::optional<DisplayEntry> header;
  };

  explicit RecordListModel(const OfficeRecordsModel* board, QObject* parent = nullptr);

  // Reads the board again: a reset when the list changed, else only the cards whose selection did.
  // Answers whether the list was reset.
  bool refresh();

  // The geometry the view paints with (its item width and the screen's card layout).
  void setGeometry(const RecordCardLayout& layout, int itemWidth, Qt::LayoutDirection direction, int firstDegreeWidth);
  const RecordCardLayout& layout() const { return layout_; }
  RecordCardRects rectsFor(int row) const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;

  const Item& item(int row) const { return items_[std::size_t(row)]; }
  RecordCardContent card(int row) const;
  // The list row of a record given by its index in the filtered list, or -1.
  int rowOfFiltered(int filteredIndex) const;
  BoardScreen screen() const { return board_->screen(); }
  QStringView iconName() const { return board_->settings().spec.icon; }
  int selectedIndex() const { return board_->state().selectedIndex; }

 private:
  const OfficeRecordsModel* board_;
  std::vector<Item> items_;
  std::vector<DisplayEntry> entries_;  // as last read, to tell a new list from a new selection
  const void* rows_ = nullptr;
  int selectedIndex_ = -1;
  RecordCardLayout layout_;
  int itemWidth_ = 0;
  Qt::LayoutDirection direction_ = Qt::RightToLeft;
  int firstDegreeWidth_ = 0;
};

}  // namespace desktop_workspace
