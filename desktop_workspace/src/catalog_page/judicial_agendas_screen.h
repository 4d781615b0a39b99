#pragma once
// The judicial agendas screen ("judicialAgendas" of the catalog): the named links to court schedules
// and decisions as cards or grid tiles, a search by name or type, opening an agenda's link in the
// browser, and adding one through the host. The link is never shown as text.

#include <QPointer>
#include <QWidget>

#include "desktop_workspace/src/catalog_page/judicial_parts.h"
#include "desktop_workspace/src/catalog_page/judicial_screen_state.h"
#include "desktop_workspace/src/design/metrics.h"

class QPushButton;
class QStackedWidget;

namespace desktop_workspace {

class StatePanel;

class AddAgendaDialog;
class AgendaItemDelegate;
class AgendaListModel;
class FlowGridView;
class ListSearchField;

class JudicialAgendasScreen : public JudicialScreen {
  Q_OBJECT

 public:
  enum class View { loading, failed, list, none };

  JudicialAgendasScreen(JudicialScreenState* state, JudicialScreenHost host, const Metrics& metrics = {},
                        QWidget* parent = nullptr);

  View view() const { return view_; }
  ListSearchField* searchField() const { return search_; }
  FlowGridView* itemsView() const { return items_; }
  AgendaListModel* itemsModel() const { return model_; }
  // The add dialog while it is open.
  AddAgendaDialog* addDialog() const;

 private:
  void takeRows(RowList rows) override;
  void refresh() override;
  void applyLayout();
  void openAgenda(int position);
  void showLinkNotice();
  void addAgenda();

  RowList rows_;
  QList<int> shown_;
  View view_ = View::loading;

  QWidget* contentPage_;
  ListSearchField* search_;
  QPushButton* cardsButton_;
  QPushButton* gridButton_;
  QStackedWidget* itemsStack_;
  FlowGridView* items_;
  AgendaListModel* model_;
  AgendaItemDelegate* delegate_;
  QWidget* none_;
  QPointer<AddAgendaDialog> dialog_;
};

}  // namespace desktop_workspace
