#pragma once
// The detail side of the records board: the selected record's panel. It loads the record's
// details from the host (the stored copy first, then the live answer), draws the header with the
// record's actions, the tab chips and the shown tab's content (field cards, link cards, relation
// rows, the client and account views, the documents panel and the case file), and runs the
// actions and their confirmations through the host's callbacks.
//
// The panel is built again only when what it shows changed: the record, its details, the tab,
// the open outcome panel, the reports marked arrived, the works done in the board, the rows, the
// host's configuration or the actions that are running. A change of the list alone (a search, a
// chip) leaves it as it is. A newly selected record's panel is built on the next pass of the
// event loop, after the list is painted.

#include <QFuture>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "desktop_workspace/src/design/metrics.h"
#include "desktop_workspace/src/office_pages/detail_rules.h"
#include "desktop_workspace/src/office_pages/office_records_contract.h"

class QAbstractButton;
class QTimer;
class QVBoxLayout;

namespace desktop_workspace {

class OfficeRecordsDesign;
struct CaseRecordCardContent;

class RecordDetailPanel : public QWidget {
  Q_OBJECT

 public:
  RecordDetailPanel(OfficeRecordsDesign* board, const Metrics& metrics, QWidget* parent = nullptr);
  ~RecordDetailPanel() override;

  // Follows the board: called after every change of its model or configuration.
  void sync();
  // Follows a change of the search: another record waits for a pause in the typing, so that a
  // keystroke repaints the list without building (or asking the host for) the details of every
  // record the search selects on the way.
  void syncAfterTyping();
  // The host handed over another configuration (callbacks, rights, bundle).
  void configurationChanged() { ++configGeneration_; }

  // What is shown: the details page, the spinner or the error panel; nullptr before a record.
  QWidget* current() const { return current_; }
  // The detail map the shown panel was built from, or none while a spinner or an error shows.
  const std::optional<Json>& shownDetail() const { return shownDetail_; }
  // How many times the panel was built, and how many of those faded the content in.
  int builds() const { return builds_; }
  int fades() const { return fades_; }

 protected:
  // Another theme: the panel is drawn again in its colours.
  void changeEvent(QEvent* event) override;
  bool event(QEvent* event) override;

 private:
  enum class Source { row, saved, live, spinner, failed };
  struct Shown {
    QString recordKey;
    RowList rows;  // held, so that a later answer can never take the address of the one shown
    Source source = Source::row;
    const void* map = nullptr;
    int tab = 0;
    std::optional<QString> openOutcome;
    QSet<QString> arrived;
    QSet<QString> locallyDone;
    quint64 configGeneration = 0;
    friend bool operator==(const Shown&, const Shown&) = default;
  };
  // Whether two builds differ at most in the copy of the values they read (where it came from).
  static bool sameButTheCopy(const Shown& a, const Shown& b) {
    return a.recordKey == b.recordKey && a.rows == b.rows && a.tab == b.tab && a.openOutcome == b.openOutcome &&
           a.arrived == b.arrived && a.locallyDone == b.locallyDone && a.configGeneration == b.configGeneration &&
           a.source != Source::spinner && a.source != Source::failed && b.source != Source::spinner &&
           b.source != Source::failed;
  }
  struct Loads;

  // --- Loading and building (detail_panel.cpp)
  QString recordKey(const Json& row) const;
  void startLoads(const Json& row, const QString& key);
  void syncNow();
  void buildLater();
  void show(QWidget* page, bool fade);
  QWidget* spinnerPage();
  QWidget* failedPage();
  QWidget* detailsPage(const Json& detail, const QList<OfficeTab>& tabs, int shownTab, bool fadeContent);
  void revealOutcomeWhenBuilt();
  void scrollPageTo(QWidget* anchor, int durationMs);

  // --- Pieces used everywhere (detail_tabs.cpp)
  QWidget* tabChips(const Json& detail, const QList<OfficeTab>& tabs, int shownTab);
  QWidget* tabContent(const Json& detail, const OfficeTab& tab);
  QWidget* fieldCards(const Json& row, const QList<FieldSpec>& fields);
  QWidget* sectionTitle(const QString& text);
  QWidget* textCard(const QString& key, const QString& title, MaterialIcon icon, const QString& text);
  QWidget* linkCards(const Json& row, const QString& heading, std::span<const LinkEntry> entries);
  QWidget* relationRows(const std::vector<Json>& rows);
  QWidget* emptyTab(const OfficeTab& tab, const QString& title, const QString& message);
  QWidget* partiesTab(const Json& detail);
  QWidget* clientContactTab(const Json& detail);
  QWidget* clientRelatedTab(const Json& detail, const QString& title);
  QWidget* accountCard(const Json& detail);
  QWidget* documentsTab(const Json& detail);
  QWidget* opponentInfoTab(const Json& detail, const OfficeTab& tab);
  QWidget* judicialDistributionTab(const Json& detail, const OfficeTab& tab);
  QWidget* sessionOutcomeBlock(const Json& session);
  QWidget* column(QList<QWidget*> parts, int spacing = 0);

  // --- The header (detail_header.cpp)
  QWidget* header(const Json& detail);
  QWidget* caseKeyFactsView(const Json& detail);
  QWidget* degreePillsView(const Json& detail);
  QWidget* workChainStrip(const Json& detail);
  QWidget* sessionSequenceView(const Json& detail);
  QList<QWidget*> headerActions(const Json& detail);

  // --- The case file (case_file_views.cpp)
  QWidget* caseInfoTab(const Json& detail, const OfficeTab& tab);
  QWidget* caseNextSteps(const Json& detail);
  QWidget* caseJourney(const Json& detail);
  QWidget* caseSessionsTab(const Json& detail, SessionTabKind kind);
  QWidget* recordGrid(const QList<QWidget*>& cards);
  QWidget* caseFinance(const Json& finance);
  QWidget* caseTasks(const Json& detail);
  QWidget* caseReports(const Json& detail);
  QWidget* withCaseAdd(const Json& detail, const QString& tabTitle, const QString& label, QWidget* content);

  // --- Buttons and actions (detail_actions.cpp)
  QAbstractButton* button(const ActionButton& spec, std::function<void()> onPress, const QString& busyKey = {});
  void setBusy(const QString& key, bool busy);
  void applyBusy();
  QString busyKeyFor(const QString& action) const;
  void runDetailAction(const QString& key, const Json& row);
  void editRecord(const Json& row);
  void confirmDelete(const Json& row, const QString& busyKey);
  void askDelete(const Json& row, const std::optional<QString>& warning, const QString& busyKey);
  void deleteConfirmed(const Json& row, const QString& busyKey);
  void confirmArchive(const Json& row, const QString& busyKey);
  void updateTaskStatus(const Json& work, const QString& busyKey);
  void markReportReceived(const Json& report, const QString& busyKey);
  void addSessionFlow(const Json& caseRow, const QString& busyKey);
  void reactivateFlow(const Json& caseRow, const QString& busyKey);
  void appealFlow(const Json& caseRow, const QString& busyKey);
  void editRelated(const QString& kind, const Json& row, const QString& busyKey);
  void confirmDeleteRelated(const QString& kind, const Json& row, const QString& title, const QString& busyKey);
  void addPartyFlow(const Json& caseRow, bool client, const QString& busyKey);
  void detentionAppealFlow(const Json& caseRow, const Json& session);
  QFuture<std::optional<QString>> postponeFor(const Json& session, const QString& date, const QString& title);
  void openRecordOf(const Json& row);
  void revealSessionOutcome();
  void reload();
  void preview(const QString& action);
  const std::optional<OfficeRecordActions>& actions() const;
  QString titleOf(const Json& row) const;
  QDate today() const;

  OfficeRecordsDesign* board_;
  Metrics metrics_;
  QVBoxLayout* layout_;
  QWidget* current_ = nullptr;
  std::unique_ptr<Loads> loads_;
  std::optional<Shown> shown_;
  const void* lastMap_ = nullptr;  // what the content was last built from, for the fade
  Source lastSource_ = Source::row;
  std::optional<Json> shownDetail_;
  QString shownContentKey_;
  // The later build is posted and has not run yet.
  bool buildPosted_ = false;
  QTimer* typingPause_ = nullptr;
  int builds_ = 0;
  int fades_ = 0;
  quint64 configGeneration_ = 0;
  QSet<QString> busy_;
  QPointer<QWidget> outcomeAnchor_;
};

}  // namespace desktop_workspace
