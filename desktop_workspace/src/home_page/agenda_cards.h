#pragma once
// The cards of the day's agenda. A card is painted: its only child widgets are its status tag, its
// follow-up button and the kit's rule line above its requirements. A kind's cards stand in a lazy grid, which measures every card without
// building it and builds only the cards of the rows in or near the visible part of the page, so a
// day of hundreds of works costs what the window shows, not what the day holds.

#include <QColor>
#include <QFont>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "desktop_workspace/src/contracts/agenda.h"
#include "desktop_workspace/src/design/icons.h"

namespace desktop_workspace {

struct DesignTokens;
class LazyCardGrid;

// What one card shows, top to bottom.
struct AgendaCardContent {
  QString id;
  QColor color;  // the kind's
  MaterialIcon kindIcon;
  QString kindLabel;
  std::optional<bool> completed;  // a status tag when known
  std::optional<QString> time;
  QString title;
  struct Line {
    MaterialIcon icon;
    QColor iconColor;
    QString text;
    int maxLines = 1;
    bool ruleBefore = false;
  };
  std::vector<Line> lines;
  std::optional<QString> nextStage;  // the follow-up stage's target: a button under the lines

  // `nextStage`: the follow-up target when the account may open it.
  static AgendaCardContent of(const AgendaEntry& entry, const DesignTokens& theme,
                              const std::optional<QString>& nextStage);
};

// The sizes a card is measured with, read from the widget the cards are shown in: its style sheet
// gives the text font and the follow-up button's padding.
struct AgendaCardMetrics {
  QFont font;
  QFont bold;
  int lineHeight = 0;  // a line of text in `font`
  int tagHeight = 0;
  QSize button;
  static AgendaCardMetrics of(QWidget* host, QSize button);
};
// The follow-up button's size under the host's style sheet (a button is built and polished).
QSize agendaNextStageButtonSize(QWidget* host);

// A card's parts placed in a card of `size`; a height under the natural one places them at their
// natural heights. A taller card shares the rest among the parts that may grow, as a box layout does.
struct AgendaCardGeometry {
  enum class Part { top, title, rule, line, button, chevron };
  struct Slot {
    Part part;
    int line = -1;  // into the content's lines
    QRect rect;
  };
  std::vector<Slot> places;
  int natural = 0;
};
AgendaCardGeometry layoutAgendaCard(const AgendaCardContent& content, const AgendaCardMetrics& metrics, QSize size);

// What the grid asks of the day block it stands in.
struct AgendaCardHost {
  const std::vector<AgendaEntry>* entries = nullptr;
  std::function<std::optional<QString>(const AgendaEntry&)> nextStage;
  std::function<void(int index)> open;
  std::function<void(const QString& target)> navigate;
  std::function<QSize()> buttonSize;  // agendaNextStageButtonSize, kept by the host
};

// The grid of one kind's cards (lazy_card_grid.h): cards measured by layoutAgendaCard, painted, and
// built only around what the page shows.
LazyCardGrid* agendaCardGrid(AgendaCardHost host, QWidget* parent = nullptr);

}  // namespace desktop_workspace
