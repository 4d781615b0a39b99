/*
 * Feeds one records board from state the page keeps: the rows as a future, generation numbers that
 * mark what is new, and the rights. showRows, showFailure and showRefusal change only that state;
 * the board sees it once updateBoard() or updateBoardRows() runs after them. Asynchronous work
 * holds the page weakly and touches it again only if it still stands. Forms share a stack with the
 * board, and closing one ends the add, shows the board and, after a save, reloads.
 */
#include "corvel/shared/widgets/records_board_page.h"

#include <QMetaObject>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "corvel/core/archive/presentation/archive_actions.h"
#include "corvel/core/async/owner_guard.h"
#include "corvel/core/async/signal_wait.h"
#include "corvel/core/cubits/safe_cubit.h"
#include "corvel/core/di/service_registry.h"
#include "corvel/core/navigation/workspace_bridge.h"
#include "corvel/core/navigation/workspace_navigation.h"
#include "corvel/core/services/desktop_file_picker.h"
#include "corvel/core/utils/external_links.h"
#include "corvel/shared/activity/activity_usecases.h"
#include "corvel/shared/activity/entity_activity_tab_builder.h"
#include "desktop_workspace/src/bidi.h"
#include "desktop_workspace/src/office_pages/office_records_design.h"
#include "desktop_workspace/src/screen_catalog/catalog_frame.h"
#include "desktop_workspace/src/screen_catalog/screen_catalog.h"

namespace corvel {

namespace dw = desktop_workspace;

void markIfRefused(Json& row, const QString& tempId, const RefusedCreates& refused) {
  // An empty temporary id never matches. The server's reason is itself the mark, stored as a
  // string, which is what isRefusedCreate tests for.
  if (const auto found = refused.constFind(tempId); found != refused.constEnd() && !tempId.isEmpty())
    row[dw::kRefusedCreateKey] = json::str(*found);
}

bool isRefusedCreate(const Json& row) {
  const Json* mark = json::find(row, dw::kRefusedCreateKey);
  return mark && mark->is_string();
}

QString refusedCreateDeleteQuestion(const QString& name) {
  // The name is the office's own text: isolated, so that a Latin or numbered name keeps its order.
  return QStringLiteral("لم يحفظ الخادم «") + dw::isolate(name) +
         QStringLiteral("»، وحذفه يلغيه من هذا الجهاز. هل تريد حذفه؟");
}

namespace {

// `message` is given only when unwrapDone returns normally; if it throws, `after` is skipped and
// the exception passes to the returned task. A page that went during the wait loses only the
// `after` step, not the message.
QCoro::Task<std::optional<QString>> sendThen(QPointer<RecordsBoardPage> page, QCoro::Task<ApiResult<void>> sent,
                                             QString message, std::function<void(RecordsBoardPage&)> after) {
  const OwnerGuard owner(page.data());
  co_await unwrapDone(std::move(sent));
  if (owner && after) after(*page);
  co_return message;
}

// Here the message is the archive action's own answer, while sendThen is handed its message
// beforehand. `after` is called without a test, so it must be set.
QCoro::Task<std::optional<QString>> archiveThen(QPointer<RecordsBoardPage> page, QCoro::Task<QString> archived,
                                                std::function<void(RecordsBoardPage&)> after) {
  const OwnerGuard owner(page.data());
  const QString message = co_await std::move(archived);
  if (owner) after(*page);
  co_return message;
}

QCoro::Task<void> raiseWhenAllowed(QPointer<RecordsBoardPage> page, QCoro::Task<bool> asked,
                                   std::function<void(RecordsBoardPage&, bool allowed)> answered) {
  const OwnerGuard owner(page.data());
  const bool allowed = co_await std::move(asked);
  if (owner) answered(*page, allowed);
}

// Keeps the use cases alive while they answer.
QCoro::Task<bool> activityAllowed(std::shared_ptr<ActivityUseCases> activity) {
  QCoro::Task<bool> answer = activity->canSee();
  const bool allowed = co_await std::move(answer);
  co_return allowed;
}

}  // namespace

RecordsBoardPage::RecordsBoardPage(QString screenId, std::optional<QString> initialFilter, QWidget* parent)
    : QWidget(parent), screenId_(std::move(screenId)), initialFilter_(std::move(initialFilter)) {
  // A finished empty list stands in until the first load. listShown_ stays false, so hasRows()
  // still tells that nothing has arrived.
  rows_ = dw::readyFuture(dw::RowList(std::make_shared<const QList<Json>>()));
  added_.setRedraw([this] {
    // Raised before the update, so that the configuration built there already carries the new
    // number with the new selection test.
    ++matcherGeneration_;
    updateBoard();
  });
}

RecordsBoardPage::~RecordsBoardPage() = default;

// Without an override the row itself serves as its details, and savedDetails below reports no
// saved copy.
QFuture<Json> RecordsBoardPage::details(const Json& row) { return dw::readyFuture(row); }

QFuture<std::optional<Json>> RecordsBoardPage::savedDetails(const Json&) {
  return dw::readyFuture(std::optional<Json>());
}

QWidget* RecordsBoardPage::inCatalogFrame(QStringView screenId, QWidget* body) {
  const dw::ScreenSpec* screen = dw::screenById(screenId);
  if (!screen) return body;
  return new dw::CatalogFrame(*screen, body);
}

QWidget* RecordsBoardPage::makeBoard(const QString& objectName) {
  // boardConfig() is pure virtual in this class, so the board can only be made once the derived
  // page that implements it is under construction or complete, not from the constructor here.
  board_ = new dw::OfficeRecordsDesign(boardConfig());
  board_->setObjectName(objectName);
  return inCatalogFrame(screenId_, board_);
}

void RecordsBoardPage::placeBoard(const QString& objectName) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(makeBoard(objectName));
}

void RecordsBoardPage::placeBoardWithForms(const QString& objectName) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  stack_ = new QStackedWidget(this);
  layout->addWidget(stack_);
  // Added first, the board has index 0, which closeForm relies on to bring it back.
  stack_->addWidget(makeBoard(objectName));
}

void RecordsBoardPage::updateBoard() {
  // Before the board exists there is nothing to update and nothing is lost: makeBoard reads the
  // current state through boardConfig().
  if (board_) board_->update(boardConfig());
}

void RecordsBoardPage::updateBoardRows() {
  if (board_) board_->updateRows(rows_, rowsGeneration_, preparedRows_);
}

void RecordsBoardPage::showRows(dw::RowList rows, std::shared_ptr<dw::PreparedRows> prepared) {
  listShown_ = true;
  // Replaced together with the rows, even by null, so that preparations made for an earlier list
  // are never handed over with this one.
  preparedRows_ = std::move(prepared);
  rows_ = dw::readyFuture(dw::RowList(std::move(rows)));
  ++rowsGeneration_;
}

void RecordsBoardPage::showFailure(const QString& message) {
  failureShown_ = true;
  preparedRows_.reset();
  rows_ = refusedFuture<dw::RowList>(message);
  ++rowsGeneration_;
}

void RecordsBoardPage::showRefusal() {
  // hasRows() stays true through failureShown_, so a later ordinary failure passed to
  // showLoadFailure leaves the refusal on the board.
  listShown_ = false;
  failureShown_ = true;
  preparedRows_.reset();
  rows_ = dw::failedFuture<dw::RowList>(std::make_exception_ptr(dw::WorkspaceActionException::sectionRefused()));
  ++rowsGeneration_;
}

bool RecordsBoardPage::showLoadFailure(const QString& message, bool refused) {
  if (refused) {
    showRefusal();
    return true;
  }
  // Suppose the first load fails: nothing has been shown, so the message goes up and the result is
  // true. If the next load fails too, hasRows() is already true, the board keeps what it has and
  // the result is false.
  if (hasRows()) return false;
  showFailure(message);
  return true;
}

QList<Json> RecordsBoardPage::shownRows() const {
  QList<Json> current;
  // Never waits: an unfinished future counts as no rows. A failure is held in the future as an
  // exception that result() would throw, so it too ends as an empty list.
  if (rows_.isFinished() && !rows_.isCanceled()) {
    try {
      if (const dw::RowList rows = rows_.result()) current = *rows;
    } catch (...) {
      current.clear();
    }
  }
  return current;
}

dw::OfficeRecordsConfig RecordsBoardPage::baseConfig() {
  dw::OfficeRecordsConfig config;
  // screenId_ must name a catalog screen here: the spec is copied straight from the lookup,
  // without the fallback inCatalogFrame has.
  config.spec = *dw::screenById(screenId_);
  config.rows = rows_;
  config.rowsGeneration = rowsGeneration_;
  config.preparedRows = preparedRows_;
  // The opener is looked up from the page now and captured by value, so navigating later does not
  // go through the page.
  const OpenRoute open = WorkspaceNavigation::of(this);
  config.navigate = [open](const QString& route) {
    if (open) open(route);
  };
  config.initialFilter = initialFilter_;
  if (added_.selectionTest()) config.selectedMatcher = added_.selectionTest();
  config.selectedMatcherGeneration = matcherGeneration_;
  return config;
}

void RecordsBoardPage::withReload(dw::OfficeRecordsConfig& config) {
  const QPointer<RecordsBoardPage> self(this);
  config.reload = [self] {
    if (self) self->reload();
  };
}

void RecordsBoardPage::withDetails(dw::OfficeRecordsConfig& config) {
  const QPointer<RecordsBoardPage> self(this);
  config.details = [self](const QString&, const Json& row) -> QFuture<Json> {
    // With the page gone, the live loader answers with a refusal that has no text, and the saved
    // one with no copy.
    if (!self) return refusedFuture<Json>(QString());
    return self->details(row);
  };
  config.detailsGeneration = 1;
  config.savedDetails = [self](const QString&, const Json& row) -> QFuture<std::optional<Json>> {
    if (!self) return dw::readyFuture(std::optional<Json>());
    return self->savedDetails(row);
  };
}

void RecordsBoardPage::withFilesAndLinks(dw::OfficeRecordsConfig& config) {
  const QPointer<RecordsBoardPage> self(this);
  config.pickFiles = [self](const QStringList& extensions, bool multiple) {
    return async::toFuture(desktop_file_picker::pickDesktopFiles(extensions, multiple, self.data()));
  };
  config.openLink = [](const QString& link) { async::runDetached(openExternalLink(link)); };
}

void RecordsBoardPage::beginAdding() {
  const QList<Json> current = shownRows();
  // The rows are passed as a parameter, not captured: a coroutine copies its parameters into its
  // frame, while captures would die with this temporary lambda.
  async::runDetached(added_.beginAdding([](QList<Json> rows) -> QCoro::Task<QList<Json>> { co_return rows; }(current)));
}

void RecordsBoardPage::beginAddingOnceShown(StateHolder& holder) {
  QCoro::Task<QList<Json>> rows = rowsOnceShown(QPointer<RecordsBoardPage>(this), QPointer<StateHolder>(&holder));
  async::runDetached(added_.beginAdding(std::move(rows)));
}

QCoro::Task<QList<Json>> RecordsBoardPage::rowsOnceShown(QPointer<RecordsBoardPage> page, QPointer<StateHolder> holder) {
  const OwnerGuard owner(page.data());
  // A state change need not bring a list, so the condition is tested again after each signal. A
  // failure also ends the wait, and shownRows() then gives no rows.
  while (owner && !page->hasRows()) {
    if (!co_await async::signalOrGone(holder.data(), &StateHolder::stateChanged, page.data())) co_return {};
  }
  if (!owner) co_return {};
  co_return page->shownRows();
}

void RecordsBoardPage::showForm(QWidget* form, const QString& objectName, QStringView screenId) {
  // Works only after placeBoardWithForms, which makes the stack. formFrame_ remembers just the
  // latest form, so one must be closed before the next is shown.
  if (!form || !stack_) return;
  form_ = form;
  form->setObjectName(objectName);
  formFrame_ = inCatalogFrame(screenId, form);
  stack_->addWidget(formFrame_);
  stack_->setCurrentWidget(formFrame_);
}

void RecordsBoardPage::closeForm(bool saved) {
  // Runs before reload(), so the tracking of the added record knows of the save before new rows
  // are asked for.
  added_.finishAdding(saved);
  if (stack_) stack_->setCurrentIndex(0);
  if (formFrame_) {
    // removeWidget only takes the frame out of the stack; deleteLater destroys it, and the form
    // inside it, once control is back in the event loop.
    if (stack_) stack_->removeWidget(formFrame_);
    formFrame_->deleteLater();
  }
  form_ = nullptr;
  if (saved) reload();
}

std::function<void(bool)> RecordsBoardPage::formDone() {
  const QPointer<RecordsBoardPage> self(this);
  return [self](bool saved) {
    if (self) QMetaObject::invokeMethod(self.data(), [self, saved] { if (self) self->closeForm(saved); }, Qt::QueuedConnection);
  };
}

void RecordsBoardPage::recordsChanged() {
  // A reload skipped here is not remembered: showEvent acts on the first showing only.
  if (reloadsWhileHidden_ || isVisible()) reload();
}

dw::MessageFuture RecordsBoardPage::sendThenReload(QCoro::Task<ApiResult<void>> sent, QString message) {
  std::function<void(RecordsBoardPage&)> after = [](RecordsBoardPage& page) { page.recordsChanged(); };
  return async::toFuture(sendThen(QPointer<RecordsBoardPage>(this), std::move(sent), std::move(message), std::move(after)));
}

dw::MessageFuture RecordsBoardPage::whenSent(QCoro::Task<ApiResult<void>> sent, QString message) {
  // The null page and empty `after` reduce sendThen to sending and giving the message, so no
  // reload follows.
  return async::toFuture(sendThen(QPointer<RecordsBoardPage>(), std::move(sent), std::move(message), {}));
}

dw::MessageFuture RecordsBoardPage::archiveRow(ArchiveKind kind, const Json& row) {
  const Json* id = json::find(row, "id");
  QCoro::Task<QString> archived = ArchiveActions::archive(kind, id ? *id : Json());
  std::function<void(RecordsBoardPage&)> after = [](RecordsBoardPage& page) { page.recordsChanged(); };
  return async::toFuture(archiveThen(QPointer<RecordsBoardPage>(this), std::move(archived), std::move(after)));
}

void RecordsBoardPage::addArchiveActions(dw::OfficeRecordActions& bundle, ArchiveKind kind, const QString& warning) {
  const QPointer<RecordsBoardPage> self(this);
  // Read when the bundle is built, so a right that arrives later shows only after a board update,
  // which setCanArchive and the start request both make.
  if (canArchive_) {
    bundle.archive = [self, kind](const Json& row) {
      return self ? self->archiveRow(kind, row) : dw::readyFuture(std::optional<QString>());
    };
    bundle.showArchived = [self, kind] {
      if (!self) return;
      async::runDetached(ArchiveActions::show(self.data(), kind, [self] {
        if (self) self->recordsChanged();
      }));
    };
  }
  bundle.archiveWarning = [warning](const Json&) -> std::optional<QString> { return warning; };
}

bool RecordsBoardPage::activityRegistered(di::Registry& registry) {
  return registry.isRegistered<ActivityUseCases>() && registry.isRegistered<EntityActivityTabBuilder>();
}

void RecordsBoardPage::addActivityTab(QList<dw::RecordTab>& tabs, di::Registry& registry,
                                      std::function<QString(const Json&)> entityTypeOf) const {
  // An unregistered builder is an ordinary case, not an error, and a builder whose `make` is empty
  // adds no tab either.
  if (!showActivity_ || !registry.isRegistered<EntityActivityTabBuilder>()) return;
  try {
    const std::shared_ptr<EntityActivityTabBuilder> builder = registry.get<EntityActivityTabBuilder>();
    if (builder->make) tabs << builder->make(std::move(entityTypeOf));
  } catch (...) {
    // The board goes on without the tab; the failure is reported like any unawaited error.
    async::reportUncaught(std::current_exception());
  }
}

void RecordsBoardPage::setCanArchive(bool allowed) {
  canArchive_ = allowed;
  updateBoard();
}

void RecordsBoardPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (started_) return;
  // Set before firstShown(), so a show event raised while that runs cannot send the start requests
  // twice.
  started_ = true;
  firstShown();
}

// canArchive_ starts false, so an answer of false only lowers the pending count, while true is
// stored and redraws the board.
void RecordsBoardPage::askArchiveRight() { takeAtStart(ArchiveActions::allowed(), &RecordsBoardPage::canArchive_); }

void RecordsBoardPage::askActivityRight(QCoro::Task<bool> asked, bool counted, bool onlyWhileShown) {
  if (counted) ++startsPending_;
  std::function<void(RecordsBoardPage&, bool)> answered = [counted, onlyWhileShown](RecordsBoardPage& page,
                                                                                    bool allowed) {
    // Lowered before the tests below, so a refused or ignored answer still stops counting as
    // pending. Activity is only ever switched on here: a later no does not take the tab away.
    if (counted) --page.startsPending_;
    if (!allowed || page.showActivity_ || (onlyWhileShown && !page.isVisible())) return;
    page.showActivity_ = true;
    page.updateBoard();
  };
  async::runDetached(raiseWhenAllowed(QPointer<RecordsBoardPage>(this), std::move(asked), std::move(answered)));
}

void RecordsBoardPage::askActivityRight(std::shared_ptr<ActivityUseCases> activity, bool counted, bool onlyWhileShown) {
  askActivityRight(activityAllowed(std::move(activity)), counted, onlyWhileShown);
}

}  // namespace corvel
