/*
 * Presents the board's grouped entries as a flat list with one item per record, each carrying the
 * header that stands above it, if any. refresh() copies the order of the cards from the board;
 * what a card shows is read from the board again at each call of card() or data(). setGeometry()
 * must have supplied sizes before rectsFor() gives useful rectangles. Painting, hit tests and the
 * rectangle roles all rest on that one function.
 */
#include "desktop_workspace/src/office_pages/record_list_model.h"

namespace desktop_workspace {

// The board is not owned: it must be non-null and outlive the model.
RecordListModel::RecordListModel(const OfficeRecordsModel* board, QObject* parent)
    : QAbstractListModel(parent), board_(board) {}

// Returns true when the list was rebuilt and false when the cards are the same and were just
// announced as changed.
bool RecordListModel::refresh() {
  const auto& entries = board_->view().entries;
  const void* rows = board_->rows().get();
  // Rows are compared by address alone, so records edited in place count as the same cards and
  // take the lighter path, which leaves the view's scroll position alone.
  if (rows == rows_ && entries == entries_) {
    // The same cards: what they show may still differ (selection, marks made in the board, the day).
    selectedIndex_ = board_->state().selectedIndex;
    // An empty list has no first and last index to announce.
    if (!items_.empty()) emit dataChanged(index(0), index(int(items_.size()) - 1));
    return false;
  }
  beginResetModel();
  rows_ = rows;
  entries_ = entries;
  selectedIndex_ = board_->state().selectedIndex;
  items_.clear();
  items_.reserve(entries.size());
  const auto& filtered = board_->view().filtered;
  // A header waits here for the next record. Entries A, 0, 1, B, 2 give three items, with A on the
  // first and B on the third. Of two headers in a row the later one stays, and one with no record
  // after it is dropped.
  std::optional<DisplayEntry> header;
  for (const DisplayEntry& entry : entries) {
    if (entry.kind != DisplayEntry::Kind::row) {
      header = entry;
      continue;
    }
    // entry.index is a place in the filtered list, and filtered turns it into a place in rows():
    // with filtered 7, 2, 5 the index 1 means record 2.
    items_.push_back({entry.index, filtered[std::size_t(entry.index)], std::move(header)});
    // An optional that was moved from still counts as filled, so without the reset the next record
    // would get a header too.
    header.reset();
  }
  endResetModel();
  return true;
}

// Only stores the values; no signal is sent, so the view has to be made to lay out again
// separately.
void RecordListModel::setGeometry(const RecordCardLayout& layout, int itemWidth, Qt::LayoutDirection direction,
                                  int firstDegreeWidth) {
  layout_ = layout;
  itemWidth_ = itemWidth;
  direction_ = direction;
  firstDegreeWidth_ = firstDegreeWidth;
}

// The row is ignored since all items share one geometry, measured from the item's own corner.
RecordCardRects RecordListModel::rectsFor(int) const {
  return recordCardRects(layout_, QRect(0, 0, itemWidth_, layout_.itemHeight()), direction_, firstDegreeWidth_);
}

int RecordListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(items_.size()); }

// Built anew at each call and not cached, so marks and selection are current without a reset.
RecordCardContent RecordListModel::card(int row) const {
  const Item& it = item(row);
  const Json& data = (*board_->rows())[it.rowIndex];
  const BoardScreen screen = board_->screen();
  RecordCardContent content;
  content.title = board_->titleAt(it.rowIndex);
  content.subtitle = recordSubtitle(data, screen);
  content.infoLines = infoLines(data, screen);
  content.statusDot = statusDot(data, screen, board_->isReceivedAt(it.rowIndex), board_->isOverdueAt(it.rowIndex));
  content.firstDegree = board_->offersFirstDegreeAt(it.rowIndex);
  content.selected = it.filteredIndex == board_->state().selectedIndex;
  if (refusedCreate(data)) {
    // Its state would read as a saved record's: the mark stands in its place.
    content.mark = QString::fromUtf16(outcome_texts::notSaved);
    content.statusDot.reset();
  }
  return content;
}

// Searches the items in turn, and returns -1 when the filtered index has no row, which
// keyPressEvent() relies on.
int RecordListModel::rowOfFiltered(int filteredIndex) const {
  for (std::size_t row = 0; row < items_.size(); ++row)
    if (items_[row].filteredIndex == filteredIndex) return int(row);
  return -1;
}

QVariant RecordListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= int(items_.size())) return {};
  const Item& it = item(index.row());
  const QString suffix = QString::number(it.filteredIndex);
  switch (role) {
    case Qt::DisplayRole:
      return board_->titleAt(it.rowIndex);
    case Qt::AccessibleTextRole: {
      const RecordCardContent content = card(index.row());
      return content.subtitle ? content.title + QStringLiteral("، ") + *content.subtitle : content.title;
    }
    case KeyRole:
      return QStringLiteral("record-") + suffix;
    case FilteredIndexRole:
      return it.filteredIndex;
    case SelectedRole:
      return it.filteredIndex == board_->state().selectedIndex;
    case HeaderRole:
      if (!it.header) return QString();
      return it.header->kind == DisplayEntry::Kind::letter ? it.header->letter : it.header->header.label;
    case StatusDotKeyRole:
      // The dot roles ask card(), not the record, so a refused record, whose dot is removed there,
      // reports none here either.
      return card(index.row()).statusDot ? QVariant(QStringLiteral("report-status-dot-") + suffix) : QVariant();
    case StatusDotRectRole:
      return card(index.row()).statusDot ? QVariant(rectsFor(index.row()).dot) : QVariant();
    case FirstDegreeKeyRole:
      // The same question to the board that card() asks, without building the whole content.
      return board_->offersFirstDegreeAt(it.rowIndex) ? QVariant(QStringLiteral("office-card-first-degree-") + suffix)
                                                      : QVariant();
    case FirstDegreeRectRole:
      return board_->offersFirstDegreeAt(it.rowIndex) ? QVariant(rectsFor(index.row()).firstDegree) : QVariant();
    case MarkRole: {
      const std::optional<QString> mark = card(index.row()).mark;
      return mark ? QVariant(*mark) : QVariant();
    }
    default:
      return {};
  }
}

}  // namespace desktop_workspace
