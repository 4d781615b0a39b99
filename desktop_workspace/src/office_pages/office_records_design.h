#pragma once
// The records board: one generic list-and-detail screen for clients, opponents, cases, sessions,
// administrative works, officer reports and the record screens of the catalog. It draws the rows
// a host hands over, filters, searches and groups them, and acts only through the host's
// callbacks. Its state and rules live in OfficeRecordsModel; this view shows them and turns the
// user's taps into model changes.

#include <QPointer>
#include <QWidget>
#include <functional>

#include "desktop_workspace/src/office_pages/rows_watch.h"
#include "desktop_workspace/src/design/metrics.h"
#include "desktop_workspace/src/office_pages/office_records_contract.h"
#include "desktop_workspace/src/office_pages/office_records_model.h"

class QBoxLayout;
class QLabel;
class QScrollArea;
class QStackedWidget;
class QVariantAnimation;
class QVBoxLayout;

namespace desktop_workspace {

class StatePanel;

class BoardChip;
class FlowLayout;
class LetterButton;
class ListSearchField;
class OfficeRecordsHeader;
class RecordCardDelegate;
class RecordDetailPanel;
class RecordListModel;
class RecordListView;
class Surface;

class OfficeRecordsDesign : public QWidget {
  Q_OBJECT

 public:
  explicit OfficeRecordsDesign(OfficeRecordsConfig config, const Metrics& metrics = {}, QWidget* parent = nullptr);
  ~OfficeRecordsDesign() override;

  // The host built the board again: new rows, callbacks or another screen.
  void update(OfficeRecordsConfig config);
  // The host has new rows and nothing else new: the rest of the configuration stands, and the
  // detail side is built again only if what it shows changed.
  void updateRows(QFuture<RowList> rows, quint64 generation, std::shared_ptr<PreparedRows> prepared = {});
  // The shown record's details are asked for again, with nothing else new.
  void reloadDetails();
  using QWidget::update;

  const OfficeRecordsConfig& config() const { return config_; }
  const OfficeRecordsModel& model() const { return model_; }

  // The detail side and the selected record's panel in it.
  QWidget* detailSlot() const { return detailSlot_; }
  RecordDetailPanel* detailPanel() const { return detail_; }
  // "Now", for the day headers and what is overdue; the system clock unless given.
  void setClock(OfficeRecordsModel::Clock now);

  RecordListView* listView() const { return listView_; }
  RecordListModel* listModel() const { return listModel_; }
  ListSearchField* searchField() const { return search_; }
  OfficeRecordsHeader* header() const { return header_; }
  // Whether the list and the detail stand side by side.
  bool sideBySide() const { return sideBySide_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  friend class RecordDetailPanel;
  struct ChipRowView;

  OfficeRecordsModel::Settings settingsFor(const OfficeRecordsConfig& config) const;
  void buildScreen();
  void buildHeaderActions();
  void watchRows();
  // `typing`: after a change of the search, which another record's details wait out.
  void refresh(bool typing = false);
  void syncFilterPanel();
  void syncListColumn();
  void syncDetail(bool typing = false);
  void arrange();
  void revealSelected();
  void selectCard(int filteredIndex);
  void startSelectionFade(int from, int to);
  void addRecord(const QString& addId);
  void appealCase(int filteredIndex);
  void searchEdited();

  OfficeRecordsConfig config_;
  Metrics metrics_;
  OfficeRecordsModel model_;
  RowsWatch rowsWatch_;
  bool sideBySide_ = true;
  QString listIdentity_;
  int shownSelection_ = -1;

  QStackedWidget* pages_;
  QWidget* loadingPage_;
  StatePanel* failedPage_;
  QScrollArea* contentPage_;
  QWidget* content_;
  QVBoxLayout* column_;

  // Rebuilt for each screen.
  QWidget* screenPart_ = nullptr;
  OfficeRecordsHeader* header_ = nullptr;
  QWidget* scopeBar_ = nullptr;
  QLabel* scopeText_ = nullptr;
  QWidget* filterPanel_ = nullptr;
  QVBoxLayout* filterRows_ = nullptr;
  std::vector<std::unique_ptr<ChipRowView>> chipRows_;
  QWidget* appealedRow_ = nullptr;
  BoardChip* appealedChip_ = nullptr;
  QLabel* listTitle_ = nullptr;
  QWidget* countTag_ = nullptr;
  QBoxLayout* headingRow_ = nullptr;
  QWidget* kindChips_ = nullptr;
  QList<BoardChip*> kindButtons_;
  QWidget* letterBar_ = nullptr;
  FlowLayout* letterFlow_ = nullptr;
  QStringList letters_;

  QBoxLayout* body_ = nullptr;
  Surface* listColumn_ = nullptr;
  ListSearchField* search_ = nullptr;
  QStackedWidget* listStack_ = nullptr;
  RecordListView* listView_ = nullptr;
  RecordListModel* listModel_ = nullptr;
  RecordCardDelegate* delegate_ = nullptr;
  QWidget* emptyList_ = nullptr;
  Surface* detailSurface_ = nullptr;
  QWidget* detailSlot_ = nullptr;
  QStackedWidget* detailStack_ = nullptr;
  RecordDetailPanel* detail_ = nullptr;
  QPointer<QVariantAnimation> selectionFade_;
};

}  // namespace desktop_workspace
