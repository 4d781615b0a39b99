#pragma once
// What the judicial agendas and distributions screens share: following the host's rows, their
// labels, the turning bar while rows load, and the panel of a load that failed.

#include <QString>
#include <QWidget>
#include <functional>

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
  JudicialScreen(JudicialScreenState* state, JudicialScreenHost host, const Metrics& metrics, QWidget* parent);

  // Follows the host's rows: each list that arrives goes to takeRows, then the screen is drawn again.
  void watchRows();
  virtual void takeRows(RowList rows) = 0;
  virtual void refresh() = 0;

  JudicialScreenState* state_;
  JudicialScreenHost host_;
  Metrics metrics_;
  RowsWatch rowsWatch_;
};

namespace judicial_parts {

// A word-wrapped label in one of the theme's text styles.
QLabel* label(const QString& text, const char* style, const QString& name);

// A box of the given height around a turning progress bar.
QWidget* loadingBlock(int height, const QString& name, const Metrics& m);

// The failed load's panel under `title`; its button runs retry.
StatePanel* failedPanel(const QString& title, const QString& name, std::function<void()> retry, const Metrics& m);

// The screen's stack of pages (loading, failed, content...), filling it from the top.
QStackedWidget* pagesOf(QWidget* screen);

}  // namespace judicial_parts

}  // namespace desktop_workspace
