#include "corvel/features/administrative_works/presentation/pages/tasks_page.h"

#include <QCoro/QCoroSignal>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <chrono>

#include "corvel/core/archive/domain/archive_kind.h"
#include "corvel/core/archive/presentation/archive_actions.h"
#include "corvel/core/async/async_kit.h"
#include "corvel/core/di/service_registry.h"
#include "corvel/core/navigation/workspace_bridge.h"
#include "corvel/core/navigation/workspace_navigation.h"
#include "corvel/features/activity_logs/domain/usecases/activity_usecases.h"
#include "corvel/features/activity_logs/presentation/entity_activity_tab_builder.h"
#include "corvel/features/administrative_works/domain/usecases/administrative_works_usecases.h"
#include "corvel/features/administrative_works/presentation/pages/task_form_page.h"
#include "desktop_workspace/src/contracts/futures.h"
#include "desktop_workspace/src/contracts/readers.h"
#include "desktop_workspace/src/office_pages/office_records_design.h"
#include "desktop_workspace/src/screen_catalog/catalog_frame.h"
#include "desktop_workspace/src/screen_catalog/screen_catalog.h"
#include "desktop_workspace/src/workspace/transient_note.h"

namespace corvel {

namespace dw = desktop_workspace;

namespace tasks_view {

di::Registry& registry() { return di::Registry::instance(); }

bool activityAvailable() {
  return registry().isRegistered<ActivityUseCases>() && registry().isRegistered<EntityActivityTabBuilder>();
}

Json blankToNull(const QString& text) { return text.trimmed().isEmpty() ? Json() : json::str(text); }
Json blankToNull(const std::optional<QString>& text) { return text ? blankToNull(*text) : Json(); }

template <typename T>
QFuture<T> failed(const QString& message) {
  return dw::failedFuture<T>(std::make_exception_ptr(dw::WorkspaceActionException(message)));
}

QCoro::Task<void> unwrapDone(QCoro::Task<ApiResult<void>> pending) {
  const ApiResult<void> result = co_await std::move(pending);
  if (result.isFailure()) throw dw::WorkspaceActionException(workspaceMessageFor(result.failure()));
}

// A work waiting in the outbox has no server id to act on.
std::optional<qint64> serverId(const Json& row) {
  const std::optional<qint64> id = dw::intValue(dw::member(row, "id"));
  if (!id || *id <= 0) return std::nullopt;
  return id;
}

QCoro::Task<std::optional<QString>> completeWork(std::shared_ptr<AdministrativeWorksUseCases> works, qint64 id,
                                                 Json completion) {
  const QString message = tasks_page::completionMessage(completion);
  QCoro::Task<ApiResult<void>> sent = works->complete(id, std::move(completion));
  co_await unwrapDone(std::move(sent));
  co_return message;
}

QCoro::Task<std::optional<QString>> removeWork(QPointer<TasksPage> page, std::shared_ptr<AdministrativeWorksUseCases> works,
                                               qint64 id) {
  QCoro::Task<ApiResult<void>> sent = works->remove(id);
  co_await unwrapDone(std::move(sent));
  if (page) page->reload();
  co_return QStringLiteral("تم حذف العمل الإداري");
}

QCoro::Task<std::optional<QString>> archiveWork(QPointer<TasksPage> page, Json id) {
  QCoro::Task<QString> archived = ArchiveActions::archive(ArchiveKind::administrativeWorks, std::move(id));
  const QString message = co_await std::move(archived);
  if (page) page->reload();
  co_return message;
}

// The rows the user saw when adding began; opened at once, the form waits for the first list.
QCoro::Task<QList<Json>> rowsBeforeAdding(QPointer<TasksPage> page) {
  while (page && !page->hasRows()) {
    QPointer<StateHolder> holder(&page->holder());
    co_await qCoro(holder.data(), &StateHolder::stateChanged);
    if (!holder) co_return {};
  }
  if (!page) co_return {};
  QList<Json> rows;
  try {
    if (const dw::RowList shown = page->currentRows().result()) rows = *shown;
  } catch (...) {
    rows.clear();
  }
  co_return rows;
}

}  // namespace tasks_view

using namespace tasks_view;

Json tasks_page::workRow(const AdministrativeWorkModel& work) {
  Json row = Json::object();
  row["id"] = work.id;
  row["administrative_work_name"] = blankToNull(work.administrativeWorkName);
  const std::optional<QString> type =
      work.workType && !work.workType->trimmed().isEmpty() ? dw::workTypeLabel(work.workType) : std::nullopt;
  row["work_type"] = json::orNull(type);
  row["client_id"] = work.clientId;
  row["client_name"] = blankToNull(work.clientName);
  row["case_id"] = work.caseId ? Json(*work.caseId) : Json();
  row["case_title"] = blankToNull(work.caseTitle);
  row["case_number"] = blankToNull(work.caseNumber);
  row["case_year"] = blankToNull(work.caseYear);
  row["work_date"] = blankToNull(work.workDate);
  row["execution_place"] = blankToNull(work.executionPlace);
  row["requirements"] = blankToNull(work.requirements);
  row["notes"] = blankToNull(work.notes);
  // Always present: the agenda reader counts a work as open only when the key holds null.
  row["is_dane"] = work.isDane && !work.isDane->isEmpty() && *work.isDane != QStringLiteral("0") ? json::str(*work.isDane) : Json();
  row["follow_up_kind"] = blankToNull(work.followUpKind);
  row["previous_id"] = work.previousId ? Json(*work.previousId) : Json();
  return row;
}

QString tasks_page::completionMessage(const Json& completion) {
  const Json& decision = dw::member(completion, "investigation_decision");
  if (decision == "save") return QStringLiteral("تم الحفظ، وانتهت القضية");
  if (decision == "follow") return QStringLiteral("تم التسجيل وإضافة المتابعة التالية");
  if (dw::hasMember(completion, "next_work_date")) return QStringLiteral("تم إتمام العمل وإضافة المرحلة التالية");
  return QStringLiteral("تم إتمام العمل");
}

TasksPage::TasksPage(std::optional<QString> target, bool openAddForm, QWidget* parent)
    : QWidget(parent),
      target_(std::move(target)),
      openAddAtStart_(openAddForm),
      useCases_(registry().get<AdministrativeWorksUseCases>()),
      holder_(registry().create<WorksBoardCubit>()),
      stack_(new QStackedWidget(this)) {
  setObjectName(QStringLiteral("tasks-page"));
  rows_ = dw::readyFuture(dw::RowList(std::make_shared<const QList<Json>>()));
  added_.setRedraw([this] {
    ++matcherGeneration_;
    updateBoard();
  });
  connect(holder_.get(), &StateHolder::stateChanged, this, [this] { holderChanged(); });
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(stack_);
  board_ = new dw::OfficeRecordsDesign(boardConfig());
  board_->setObjectName(QStringLiteral("tasks-board"));
  const dw::ScreenSpec* screen = dw::screenById(u"tasks");
  stack_->addWidget(screen ? static_cast<QWidget*>(new dw::CatalogFrame(*screen, board_)) : board_);
  async::runDetached(holder_->load());
}

TasksPage::~TasksPage() { holder_->close(); }

void TasksPage::holderChanged() {
  const auto& state = holder_->state();
  if (const auto* loaded = std::get_if<RecordsBoardLoaded<AdministrativeWorkModel>>(&state)) {
    ++lastReceived_;
    auto rows = std::make_shared<QList<Json>>();
    rows->reserve(loaded->records.size());
    for (const AdministrativeWorkModel& work : loaded->records)
      if (work.canOpen) rows->append(tasks_page::workRow(work));
    rows_ = dw::readyFuture(dw::RowList(std::move(rows)));
    ++rowsGeneration_;
  } else if (const auto* error = std::get_if<RecordsBoardError>(&state)) {
    // A list once shown stays; only the first failure before any list replaces the rows.
    if (lastReceived_ || errorShown_) return;
    errorShown_ = true;
    rows_ = failed<dw::RowList>(error->message);
    ++rowsGeneration_;
  } else {
    return;
  }
  updateBoard();
}

void TasksPage::reload() { async::runDetached(holder_->load()); }

void TasksPage::openAdd() {
  if (form_) return;
  async::runDetached(added_.beginAdding(rowsBeforeAdding(QPointer<TasksPage>(this))));
  openForm(std::nullopt);
}

void TasksPage::openAddAtStart() {
  // Opened at once, the form comes before the first list: the rows the user knew of are that
  // list's, or every row would count as added.
  openAdd();
}

void TasksPage::openEdit(const Json& row) {
  if (!serverId(row)) {
    dw::showTransientNote(this, QString::fromUtf16(kWorkNotOnServer), std::chrono::seconds(3));
    return;
  }
  openForm(row);
}

void TasksPage::openForm(std::optional<Json> row) {
  if (form_) return;
  const QPointer<TasksPage> self(this);
  form_ = new TaskFormPage(row, [self](bool saved) {
    if (self) QMetaObject::invokeMethod(self.data(), [self, saved] { if (self) self->closeForm(saved); }, Qt::QueuedConnection);
  });
  const std::optional<qint64> id = row ? dw::intValue(dw::member(*row, "id")) : std::nullopt;
  form_->setObjectName(QStringLiteral("task-form-") + (id ? QString::number(*id) : QStringLiteral("null")));
  const dw::ScreenSpec* screen = dw::screenById(u"taskEdit");
  formFrame_ = screen ? static_cast<QWidget*>(new dw::CatalogFrame(*screen, form_)) : form_.data();
  stack_->addWidget(formFrame_);
  stack_->setCurrentWidget(formFrame_);
}

void TasksPage::closeForm(bool saved) {
  if (added_.adding()) added_.finishAdding(saved);
  stack_->setCurrentIndex(0);
  if (formFrame_) {
    stack_->removeWidget(formFrame_);
    formFrame_->deleteLater();
  }
  form_ = nullptr;
  if (saved) reload();
}

dw::MessageFuture TasksPage::complete(const Json& row, const Json& completion) {
  const std::optional<qint64> id = serverId(row);
  if (!id) return failed<std::optional<QString>>(QString::fromUtf16(kWorkNotOnServer));
  return async::toFuture(completeWork(useCases_, *id, completion));
}

dw::MessageFuture TasksPage::deleteWork(const Json& row) {
  const std::optional<qint64> id = serverId(row);
  if (!id) return failed<std::optional<QString>>(QString::fromUtf16(kWorkNotOnServer));
  return async::toFuture(removeWork(QPointer<TasksPage>(this), useCases_, *id));
}

dw::MessageFuture TasksPage::archive(const Json& row) {
  return async::toFuture(archiveWork(QPointer<TasksPage>(this), dw::member(row, "id")));
}

void TasksPage::setPermissions(RecordPermissions rights) {
  permissions_ = rights;
  updateBoard();
}

void TasksPage::setCanArchive(bool allowed) {
  canArchive_ = allowed;
  updateBoard();
}

std::optional<dw::OfficeRecordActions> TasksPage::actions() {
  dw::OfficeRecordActions bundle;
  const QPointer<TasksPage> self(this);
  bundle.canAdd = permissions_.canAdd;
  bundle.canEdit = permissions_.canEdit;
  bundle.canDelete = permissions_.canDelete;
  bundle.add = [self](const QString&) {
    if (self) self->openAdd();
  };
  bundle.openEdit = [self](const Json& row) {
    if (self) self->openEdit(row);
  };
  bundle.deleteWarning = [](const Json& row) {
    const QString name = dw::textValue(dw::member(row, "administrative_work_name")).value_or(QString());
    return dw::readyFuture(std::optional<QString>(QStringLiteral("هل تريد حذف العمل «") + name + QStringLiteral("»؟")));
  };
  bundle.deleteRecord = [self](const Json& row) {
    return self ? self->deleteWork(row) : dw::readyFuture(std::optional<QString>());
  };
  bundle.taskStatus = [self](const Json& row, const Json& completion) {
    return self ? self->complete(row, completion) : dw::readyFuture(std::optional<QString>());
  };
  if (canArchive_) {
    bundle.archive = [self](const Json& row) {
      return self ? self->archive(row) : dw::readyFuture(std::optional<QString>());
    };
    bundle.showArchived = [self] {
      if (!self) return;
      async::runDetached(ArchiveActions::show(self.data(), ArchiveKind::administrativeWorks, [self] {
        if (self) self->reload();
      }));
    };
  }
  bundle.archiveWarning = [](const Json&) -> std::optional<QString> {
    return QStringLiteral("يختفي من القوائم والأجندة، ويمكن استرجاعه من «المؤرشفة».");
  };
  if (showActivity_ && activityAvailable()) {
    try {
      const std::shared_ptr<EntityActivityTabBuilder> builder = registry().get<EntityActivityTabBuilder>();
      if (builder->make) bundle.extraTabs << builder->make([](const Json&) { return QStringLiteral("administrative_work"); });
    } catch (...) {
      async::reportUncaught(std::current_exception());
    }
  }
  return bundle;
}

dw::OfficeRecordsConfig TasksPage::boardConfig() {
  dw::OfficeRecordsConfig config;
  config.spec = *dw::screenById(u"tasks");
  config.rows = rows_;
  config.rowsGeneration = rowsGeneration_;
  const OpenRoute open = WorkspaceNavigation::of(this);
  config.navigate = [open](const QString& route) {
    if (open) open(route);
  };
  config.initialFilter = target_;
  const QPointer<TasksPage> self(this);
  config.reload = [self] {
    if (self) self->reload();
  };
  if (added_.selectionTest()) config.selectedMatcher = added_.selectionTest();
  config.selectedMatcherGeneration = matcherGeneration_;
  config.actions = actions();
  return config;
}

void TasksPage::updateBoard() {
  if (board_) board_->update(boardConfig());
}

void TasksPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (started_) return;
  started_ = true;
  startRequests();
  if (openAddAtStart_) openAddAtStart();
}

void TasksPage::startRequests() {
  const QPointer<TasksPage> self(this);
  if (activityAvailable()) {
    std::shared_ptr<ActivityUseCases> activity = registry().get<ActivityUseCases>();
    async::runDetached([](QPointer<TasksPage> page, std::shared_ptr<ActivityUseCases> asked) -> QCoro::Task<void> {
      QCoro::Task<bool> answer = asked->canSee();
      const bool allowed = co_await std::move(answer);
      if (!allowed || !page || page->showActivity_) co_return;
      page->showActivity_ = true;
      page->updateBoard();
    }(self, std::move(activity)));
  }
  startsPending_ = 2;
  async::runDetached([](QPointer<TasksPage> page) -> QCoro::Task<void> {
    const bool allowed = co_await ArchiveActions::allowed();
    if (!page) co_return;
    --page->startsPending_;
    if (page->canArchive_ == allowed) co_return;
    page->canArchive_ = allowed;
    page->updateBoard();
  }(self));
  std::shared_ptr<AdministrativeWorksUseCases> works = useCases_;
  async::runDetached([](QPointer<TasksPage> page, std::shared_ptr<AdministrativeWorksUseCases> asked) -> QCoro::Task<void> {
    QCoro::Task<RecordPermissions> answer = asked->permissions();
    const RecordPermissions rights = co_await std::move(answer);
    if (!page) co_return;
    --page->startsPending_;
    if (page->permissions_ == rights) co_return;
    page->permissions_ = rights;
    page->updateBoard();
  }(self, std::move(works)));
}

}  // namespace corvel
