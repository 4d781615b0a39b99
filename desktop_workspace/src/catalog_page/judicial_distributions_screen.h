#pragma once
// The judicial distributions screen ("judicial" of the catalog): the courts grid, then a court's
// circuits beside (or above) the details of the chosen circuit, with a search over the circuits. It
// is drawn from the host's circuit rows and the catalog page's state only; it keeps nothing of its
// own beyond what it shows.

#include <QPointer>
#include <QWidget>
#include <optional>

#include "desktop_workspace/src/catalog_page/judicial_parts.h"
#include "desktop_workspace/src/catalog_page/judicial_rules.h"
#include "desktop_workspace/src/catalog_page/judicial_screen_state.h"
#include "desktop_workspace/src/design/metrics.h"

class QBoxLayout;
class QLabel;
class QPushButton;
class QStackedWidget;

namespace desktop_workspace {

class StatePanel;

class CircuitListView;
class CourtGridModel;
class FlowGridView;
class ListSearchField;
class Surface;

class JudicialDistributionsScreen : public JudicialScreen {
  Q_OBJECT

 public:
  enum class View { loading, failed, empty, courtsGrid, listAndDetails, listAlone };

  JudicialDistributionsScreen(JudicialScreenState* state, JudicialScreenHost host, const Metrics& metrics = {},
                              QWidget* parent = nullptr);

  View view() const { return view_; }
  const CircuitMatch& match() const { return match_; }
  bool sideBySide() const { return sideBySide_; }
  ListSearchField* searchField() const { return search_; }
  FlowGridView* courtsGrid() const { return courtsGrid_; }
  CourtGridModel* courtsModel() const { return courtsModel_; }
  CircuitListView* circuitList() const { return circuitList_; }
  // The court whose circuits the list shows alone, if any.
  std::optional<QString> focusCourt() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void buildContent();
  void takeRows(RowList rows) override;
  void refresh() override;
  void fillList();
  void syncDetail();
  void arrange();
  bool searching() const;
  int boundedPosition() const;
  QString gridSubtitle() const;

  void searchEdited();
  void chooseCourt(int group);
  void chooseCircuit(int position);
  void backToCourts();

  CircuitIndex index_;
  CircuitMatch match_;
  View view_ = View::loading;
  bool sideBySide_ = true;
  QString listIdentity_;
  QString detailIdentity_;

  QWidget* emptyPage_;
  QWidget* contentPage_;
  ListSearchField* search_ = nullptr;
  Surface* gridCard_ = nullptr;
  QLabel* gridSubtitle_ = nullptr;
  FlowGridView* courtsGrid_ = nullptr;
  CourtGridModel* courtsModel_ = nullptr;
  QWidget* split_ = nullptr;
  QBoxLayout* splitLayout_ = nullptr;
  Surface* listPane_ = nullptr;
  QWidget* listHeading_ = nullptr;
  QLabel* listTitle_ = nullptr;
  QLabel* listSubtitle_ = nullptr;
  QWidget* backLine_ = nullptr;
  QLabel* backText_ = nullptr;
  QStackedWidget* listStack_ = nullptr;
  CircuitListView* circuitList_ = nullptr;
  QWidget* noResults_ = nullptr;
  QLabel* noResultsMessage_ = nullptr;
  Surface* detailSurface_ = nullptr;
  QWidget* detailHolder_ = nullptr;
  QPointer<QWidget> detail_;
};

}  // namespace desktop_workspace
