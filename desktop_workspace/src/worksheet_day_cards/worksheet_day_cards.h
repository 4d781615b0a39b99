#pragma once
// The read-only works of one saved worksheet day: each work, who carries it out and what is asked
// of them. Until the day's cards are drawn in full, each work is one row of a list. It holds no state
// and loads nothing; tapping a row hands its entry to the page.

#include <QAbstractListModel>
#include <QListView>
#include <functional>
#include <vector>

#include "desktop_workspace/src/contracts/agenda.h"

namespace desktop_workspace {

class WorksheetDayCardsModel : public QAbstractListModel {
  Q_OBJECT
 public:
  explicit WorksheetDayCardsModel(std::vector<AgendaEntry> entries, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  const AgendaEntry& entry(int row) const { return entries_.at(std::size_t(row)); }

  // What a row says: the title, then the assignee ("—" when none) and the requirements (the notes
  // of a report).
  static QString rowText(const AgendaEntry& entry);

 private:
  std::vector<AgendaEntry> entries_;
};

class WorksheetDayCards : public QListView {
  Q_OBJECT
 public:
  using OnOpen = std::function<void(const AgendaEntry& entry)>;
  WorksheetDayCards(std::vector<AgendaEntry> entries, OnOpen onOpen, QWidget* parent = nullptr);

  WorksheetDayCardsModel* cards() const { return model_; }
  // Tall enough for every row: the page around it scrolls, the list does not.
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 private:
  WorksheetDayCardsModel* model_;
  OnOpen onOpen_;
};

}  // namespace desktop_workspace
