#pragma once
// The read-only works of one saved worksheet day, grouped by kind: each card shows the work, who
// carries it out and what is asked of them. It holds no state and loads nothing; tapping a card
// hands its entry to the page. It does not scroll: the page around it does, and a kind's cards are
// built only in or near the part of the page that shows (lazy_card_grid.h).

#include <QFont>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "desktop_workspace/src/contracts/agenda.h"
#include "desktop_workspace/src/design/metrics.h"

namespace desktop_workspace {

class LazyCardGrid;

class WorksheetDayCards : public QWidget {
  Q_OBJECT
 public:
  using OnOpen = std::function<void(const AgendaEntry& entry)>;
  WorksheetDayCards(std::vector<AgendaEntry> entries, OnOpen onOpen, QWidget* parent = nullptr,
                    const Metrics& metrics = {});

  // The cards in the order shown: by kind, then as the day listed them.
  int cardCount() const { return int(shown_.size()); }
  const AgendaEntry& entry(int index) const { return entries_.at(shown_.at(std::size_t(index))); }
  // The card while it is built (in or near the visible part of the page), else nullptr.
  QWidget* card(int index) const;

 private:
  struct Fonts {
    QFont strong;
    QFont small;
  };
  QWidget* heading(TaskKind kind, int count);
  QWidget* makeCard(std::size_t index, QWidget* parent);
  int cardHeight(std::size_t index, int width);
  const Fonts& fonts();

  std::vector<AgendaEntry> entries_;
  std::vector<std::size_t> shown_;
  std::vector<LazyCardGrid*> gridOfShown_;
  OnOpen onOpen_;
  Metrics metrics_;
  std::optional<Fonts> fonts_;
};

}  // namespace desktop_workspace
