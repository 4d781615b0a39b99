#pragma once
// The day's agenda on the home page: search, kind and session-group chips, and the entries as
// cards grouped by kind. A kind's cards stand in a grid that builds only the cards in or near view
// (agenda_cards.h), so a loaded day, a keystroke or a chip costs what the window shows.

#include <QDate>
#include <QHash>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "desktop_workspace/src/contracts/agenda.h"
#include "desktop_workspace/src/design/metrics.h"
#include "desktop_workspace/src/home_page/home_rules.h"

class QLabel;
class QPushButton;
class QStackedLayout;
class QVBoxLayout;

namespace desktop_workspace {

class LazyCardGrid;
struct AgendaCardHost;
class ListSearchField;
class StatePanel;

struct DayBlockActions {
  std::function<void(const QString& target)> navigate;
  // Screen actions by id; present only for the screens the account may open.
  std::function<std::function<void()>(const QString& screen)> action;
  std::function<void()> retry;
};

class DayBlock : public QWidget {
  Q_OBJECT
 public:
  // Two columns of cards from 720 design units of width.
  explicit DayBlock(DayBlockActions actions, const Metrics& metrics = {}, QWidget* parent = nullptr);

  void setActions(DayBlockActions actions) { actions_ = std::move(actions); }
  // The day shown; `day` is null while a full load runs. A new `serial` builds new cards.
  void present(const QDate& selected, const DaySnapshot* day, int serial, const std::optional<QString>& error);

  const home::DayFilter& filter() const { return filter_; }
  ListSearchField* search() const { return search_; }
  int columns() const { return columns_; }
  // The cards shown (built or not), in order, with the row and column of each.
  struct Placed {
    QString id;
    int row = 0;
    int column = 0;
  };
  std::vector<Placed> placed() const;
  // Opens the entry's detail dialog (returns at once).
  void showTask(const AgendaEntry& entry);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void chooseKind(std::optional<TaskKind> kind);
  void chooseGroup(const QString& group);
  void refilter();
  void updateChips();
  void reflow();
  void buildCards();
  AgendaCardHost cardHost();

  DayBlockActions actions_;
  Metrics metrics_;
  home::DayFilter filter_;
  QDate selected_;
  std::optional<DaySnapshot> day_;
  bool loaded_ = false;
  int serial_ = -1;
  std::optional<QString> error_;
  int columns_ = 1;

  QLabel* subtitle_ = nullptr;
  ListSearchField* search_ = nullptr;
  QPushButton* allChip_ = nullptr;
  QHash<TaskKind, QPushButton*> kindChips_;
  QHash<QString, QPushButton*> groupChips_;
  QStackedLayout* content_ = nullptr;
  StatePanel* errorPanel_ = nullptr;
  QWidget* errorHolder_ = nullptr;
  QWidget* busy_ = nullptr;
  QWidget* empty_ = nullptr;
  QWidget* cardsHolder_ = nullptr;
  QVBoxLayout* groupsColumn_ = nullptr;
  struct Group {
    TaskKind kind;
    QWidget* box = nullptr;
    QLabel* heading = nullptr;
    LazyCardGrid* grid = nullptr;
    std::vector<int> entries;  // the day's entries of the kind, by index
  };
  std::vector<Group> groups_;
  std::optional<QSize> nextStageButton_;  // measured once under the page's style
};

}  // namespace desktop_workspace
