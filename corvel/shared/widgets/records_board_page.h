#pragma once
// What the office's records-board pages do alike: the rows they hand the board and the
// generation that marks a new list, the selection of a record just added, the board (and the
// forms that take its place) in the catalog frame, the rights asked for once the page is first
// shown, and the archive, activity and details parts of what the board is handed.

#include <QCoro/QCoroTask>
#include <QFuture>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "corvel/core/archive/domain/archive_kind.h"
#include "corvel/core/async/async_kit.h"
#include "corvel/core/async/owner_guard.h"
#include "corvel/core/network/api_result.h"
#include "corvel/core/utils/json_kit.h"
#include "corvel/core/widgets/select_added_record.h"
#include "desktop_workspace/src/contracts/futures.h"
#include "desktop_workspace/src/contracts/workspace_action_exception.h"
#include "desktop_workspace/src/office_pages/office_records_contract.h"

class QStackedWidget;

namespace desktop_workspace {
class OfficeRecordsDesign;
}

namespace corvel {

class ActivityUseCases;
class StateHolder;
namespace di {
class Registry;
}

// A finished future that holds the refusal `message`, as the board shows a host's refusal.
template <typename T>
QFuture<T> refusedFuture(const QString& message);

// The creates of one kind made here that the server refused, by temporary id, with its reason
// (OutboxService::refusedCreates): a page reads them once for each list it builds.
using RefusedCreates = QHash<QString, QString>;
// Marks the row as such a create (desktop_workspace::kRefusedCreateKey) when `tempId` is one.
void markIfRefused(Json& row, const QString& tempId, const RefusedCreates& refused);
// Whether the row was so marked. Its delete only takes back what this device kept: it asks the
// server nothing, and needs no owner's approval.
bool isRefusedCreate(const Json& row);
// The question before such a delete, naming the record.
QString refusedCreateDeleteQuestion(const QString& name);

// The refused creates among `records` of a list that reads a record made here with no id of its
// own (0 until the server numbers it), by index, with their temporary ids: found by all the values
// the list read, which `stored` reads for a temporary id from the same row the same way. Only the
// records `unnumbered` names are compared.
template <typename Model, typename Stored, typename Unnumbered>
QHash<qsizetype, QString> refusedByValues(const QList<Model>& records, const RefusedCreates& refused, Stored stored,
                                          Unnumbered unnumbered) {
  QHash<qsizetype, QString> found;
  QList<std::pair<QString, Json>> wanted;
  for (auto it = refused.constBegin(); it != refused.constEnd(); ++it)
    if (const std::optional<Model> model = stored(it.key())) wanted.append({it.key(), model->toJson()});
  for (qsizetype i = 0; i < records.size() && !wanted.isEmpty(); ++i) {
    if (!unnumbered(records[i])) continue;
    const Json values = records[i].toJson();
    for (qsizetype w = 0; w < wanted.size(); ++w) {
      if (wanted[w].second != values) continue;
      found.insert(i, wanted[w].first);
      wanted.removeAt(w);
      break;
    }
  }
  return found;
}

class RecordsBoardPage : public QWidget {
  Q_OBJECT
 public:
  ~RecordsBoardPage() override;

  // The board, once it was made.
  desktop_workspace::OfficeRecordsDesign* board() const { return board_; }
  // What the board is handed; built again for every board update.
  virtual desktop_workspace::OfficeRecordsConfig boardConfig() = 0;
  virtual void reload() = 0;

  QFuture<desktop_workspace::RowList> currentRows() const { return rows_; }
  quint64 rowsGeneration() const { return rowsGeneration_; }
  // A list or a failure has reached the board.
  bool hasRows() const { return listShown_ || failureShown_; }

  void setCanArchive(bool allowed);
  bool canArchive() const { return canArchive_; }
  bool showsActivity() const { return showActivity_; }

  // A record's details for the open card: its live answer, and the copy saved on this device.
  // Only pages that hand the board details loaders (withDetails) answer them.
  virtual QFuture<Json> details(const Json& row);
  virtual QFuture<std::optional<Json>> savedDetails(const Json& row);

 protected:
  // screenId: the catalog screen the board is drawn in. initialFilter: the board's first filter.
  RecordsBoardPage(QString screenId, std::optional<QString> initialFilter, QWidget* parent);

  const QString& boardScreenId() const { return screenId_; }
  // body inside the frame of the catalog screen screenId (body alone when there is none).
  static QWidget* inCatalogFrame(QStringView screenId, QWidget* body);
  // Makes the board and gives it in its catalog frame, for the page to lay out.
  QWidget* makeBoard(const QString& objectName);
  // The board fills the page.
  void placeBoard(const QString& objectName);
  // The board fills the page as the first of a stack, in which one form at a time takes its place.
  void placeBoardWithForms(const QString& objectName);
  void updateBoard();
  // Only the rows changed since the board was last updated: they alone are handed over.
  void updateBoardRows();

  // A new list for the board, with what the board reads of it made ahead off the GUI thread
  // (desktop_workspace::OfficeRecordsModel::prepare) when there is that.
  void showRows(desktop_workspace::RowList rows, std::shared_ptr<desktop_workspace::PreparedRows> prepared = {});
  // A failure in the list's place.
  void showFailure(const QString& message);
  // The server refuses the list to the account: the board says so in place of any rows.
  void showRefusal();
  // A load's failure: a refusal replaces whatever the board shows, another failure only a board that
  // shows nothing yet. Whether the board changed.
  bool showLoadFailure(const QString& message, bool refused);
  // The rows on the board now; none while a failure shows.
  QList<Json> shownRows() const;

  // The part of the board's configuration every page fills alike: screen, rows, navigation, first
  // filter, and the selection of a record just added.
  desktop_workspace::OfficeRecordsConfig baseConfig();
  // The board's detail panel may load the records again (after its own saves).
  void withReload(desktop_workspace::OfficeRecordsConfig& config);
  // The details loaders; one generation for the page's life, so a loaded record's details are not
  // asked for again.
  void withDetails(desktop_workspace::OfficeRecordsConfig& config);
  // The desktop file picker and the external link opener.
  void withFilesAndLinks(desktop_workspace::OfficeRecordsConfig& config);

  // An add form opens: the rows the user knows of now are the ones that do not count as added.
  void beginAdding();
  // An add form opens, maybe before the first list: the rows the user knew of are that list's
  // (once `holder` brought it), or every row would count as added.
  void beginAddingOnceShown(StateHolder& holder);
  // The rows shown once `holder` brought a list or a failure; none when the page or the holder goes first.
  static QCoro::Task<QList<Json>> rowsOnceShown(QPointer<RecordsBoardPage> page, QPointer<StateHolder> holder);
  // The add form closed; after a save the record that was not there before is selected.
  void finishAdding(bool saved) { added_.finishAdding(saved); }

  // form in the board's place (placeBoardWithForms), framed as the catalog screen screenId.
  void showForm(QWidget* form, const QString& objectName, QStringView screenId);
  // The board again; the form goes, and after a save the rows are loaded again.
  void closeForm(bool saved);
  QWidget* shownForm() const { return form_; }
  // What a form calls when it is done: closes it once the form's own call has returned.
  std::function<void(bool saved)> formDone();

  // The records changed: loads them again, only while shown when reloadsWhileHidden_ is off.
  void recordsChanged();
  // Sends a change and gives `message` once it is done, then loads the records again.
  desktop_workspace::MessageFuture sendThenReload(QCoro::Task<ApiResult<void>> sent, QString message);
  // Sends a change and gives `message` once it is done.
  static desktop_workspace::MessageFuture whenSent(QCoro::Task<ApiResult<void>> sent, QString message);
  // Archives the record of the row's id, then loads the records again.
  desktop_workspace::MessageFuture archiveRow(ArchiveKind kind, const Json& row);
  // archive and the archived records of kind, when the user may archive; the warning always.
  void addArchiveActions(desktop_workspace::OfficeRecordActions& bundle, ArchiveKind kind, const QString& warning);
  // The activity feature and its tab builder are both in the registry.
  static bool activityRegistered(di::Registry& registry);
  // The activity tab, once activity is shown and the registry holds its builder; entityTypeOf names
  // the kind the server files a row's activity under.
  void addActivityTab(QList<desktop_workspace::RecordTab>& tabs, di::Registry& registry,
                      std::function<QString(const Json& row)> entityTypeOf) const;

  // Runs once, when the page is first shown: the start requests go out from here.
  virtual void firstShown() = 0;
  void showEvent(QShowEvent* event) override;
  bool started() const { return started_; }
  // The start requests have not all answered yet.
  int startsPending() const { return startsPending_; }
  // A start request: once it answers, `field` takes the answer and the board is drawn again if that
  // changed anything. Counted in startsPending() until then.
  template <typename Page, typename Value>
  void takeAtStart(QCoro::Task<Value> asked, Value Page::*field);
  // Whether the archive may be used, as a start request.
  void askArchiveRight();
  // Whether activity is shown: once `asked` answers yes. counted: held in startsPending() until
  // then; onlyWhileShown: a page hidden by then ignores the answer.
  void askActivityRight(QCoro::Task<bool> asked, bool counted, bool onlyWhileShown);
  void askActivityRight(std::shared_ptr<ActivityUseCases> activity, bool counted, bool onlyWhileShown);

  SelectAddedRecord added_;
  // Whether a change reloads the records while the page is not shown.
  bool reloadsWhileHidden_ = true;
  bool canArchive_ = false;
  bool showActivity_ = false;

 private:
  template <typename Page, typename Value>
  static QCoro::Task<void> takeAnswer(QPointer<Page> page, QCoro::Task<Value> asked, Value Page::*field);

  QString screenId_;
  std::optional<QString> initialFilter_;
  desktop_workspace::OfficeRecordsDesign* board_ = nullptr;
  QStackedWidget* stack_ = nullptr;
  QPointer<QWidget> formFrame_;
  QPointer<QWidget> form_;
  QFuture<desktop_workspace::RowList> rows_;
  quint64 rowsGeneration_ = 1;
  std::shared_ptr<desktop_workspace::PreparedRows> preparedRows_;
  quint64 matcherGeneration_ = 1;
  bool listShown_ = false;
  bool failureShown_ = false;
  bool started_ = false;
  int startsPending_ = 0;
};

template <typename T>
QFuture<T> refusedFuture(const QString& message) {
  return desktop_workspace::failedFuture<T>(
      std::make_exception_ptr(desktop_workspace::WorkspaceActionException(message)));
}

template <typename Page, typename Value>
void RecordsBoardPage::takeAtStart(QCoro::Task<Value> asked, Value Page::*field) {
  ++startsPending_;
  QCoro::Task<void> taking = takeAnswer(QPointer<Page>(static_cast<Page*>(this)), std::move(asked), field);
  async::runDetached(std::move(taking));
}

template <typename Page, typename Value>
QCoro::Task<void> RecordsBoardPage::takeAnswer(QPointer<Page> page, QCoro::Task<Value> asked, Value Page::*field) {
  const OwnerGuard owner(page.data());
  const Value value = co_await std::move(asked);
  if (!owner) co_return;
  RecordsBoardPage* base = page.data();
  --base->startsPending_;
  if ((*page).*field == value) co_return;
  (*page).*field = value;
  base->updateBoard();
}

}  // namespace corvel
