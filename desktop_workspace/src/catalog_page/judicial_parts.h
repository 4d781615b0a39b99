#pragma once
// What the judicial agendas and distributions screens share: following the host's rows, the stack
// of pages with the turning bar while rows load and the panel of a load that failed, and their
// labels.

#include <QString>
#include <QWidget>
#include <optional>

#include "desktop_workspace/src/catalog_page/judicial_screen_state.h"
#include "desktop_workspace/src/design/metrics.h"
#include "desktop_workspace/src/office_pages/rows_watch.h"

class QLabel;
class QStackedWidget;

namespace desktop_workspace {

class StatePanel;

// A judicial screen over the host's rows, drawn again whenever they change.
class JudicialScreen : public QWidget {
 public:
  // The page has other rows (its saved rows replaced by the live ones, or a reload): the same state.
  void update(JudicialScreenHost host);
  using QWidget::update;

 protected:
  // The first two pages of the screen's stack: the loading block (its height in design units) and
  // the failed load's panel, whose button asks the host to load again.
  struct WaitingPages {
    int loadingHeight;
    QString loadingName;
    QString failedTitle;
    QString failedName;
  };
  JudicialScreen(JudicialScreenState* state, JudicialScreenHost host, const Metrics& metrics, WaitingPages waiting,
                 QWidget* parent);

  // Follows the host's rows: each list that arrives goes to takeRows, then the screen is drawn again.
  void watchRows();
  virtual void takeRows(RowList rows) = 0;
  virtual void refresh() = 0;

  enum class Waiting { loading, failed };
  // While the rows load, or after their load failed, shows that page and says which; nothing once
  // the rows are there.
  std::optional<Waiting> showWaiting();

  JudicialScreenState* state_;
  JudicialScreenHost host_;
  Metrics metrics_;
  RowsWatch rowsWatch_;
  QStackedWidget* pages_;
  QWidget* loadingPage_;
  StatePanel* failedPage_;
};

namespace judicial_parts {

// A word-wrapped plain-text label in one of the theme's text styles.
QLabel* label(const QString& text, const char* style, const QString& name);

}  // namespace judicial_parts

}  // namespace desktop_workspace
