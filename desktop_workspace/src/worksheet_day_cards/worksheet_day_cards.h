#pragma once
// The read-only works of one saved worksheet day, grouped by kind: each card shows the work, who
// carries it out and what is asked of them. It holds no state and loads nothing; tapping a card
// hands its entry to the page. It does not scroll: the page around it does.

#include <QWidget>
#include <functional>
#include <vector>

#include "desktop_workspace/src/contracts/agenda.h"
#include "desktop_workspace/src/design/metrics.h"

namespace desktop_workspace {

class WorksheetDayCards : public QWidget {
  Q_OBJECT
 public:
  using OnOpen = std::function<void(const AgendaEntry& entry)>;
  WorksheetDayCards(std::vector<AgendaEntry> entries, OnOpen onOpen, QWidget* parent = nullptr,
                    const Metrics& metrics = {});

  // The cards in the order shown: by kind, then as the day listed them.
  int cardCount() const { return int(shown_.size()); }
  const AgendaEntry& entry(int index) const { return entries_.at(shown_.at(std::size_t(index))); }
  QWidget* card(int index) const { return cards_.at(std::size_t(index)); }

 private:
  QWidget* heading(TaskKind kind, int count);
  QWidget* makeCard(std::size_t index);

  std::vector<AgendaEntry> entries_;
  std::vector<std::size_t> shown_;
  std::vector<QWidget*> cards_;
  OnOpen onOpen_;
  Metrics metrics_;
};

}  // namespace desktop_workspace
