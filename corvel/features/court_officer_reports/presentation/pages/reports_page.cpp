#include "corvel/features/court_officer_reports/presentation/pages/reports_page.h"

#include <QCoro/QCoroSignal>
#include <QStackedWidget>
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
#include "corvel/features/court_officer_reports/domain/usecases/court_officer_reports_usecases.h"
#include "desktop_workspace/src/contracts/futures.h"
#include "desktop_workspace/src/contracts/readers.h"
#include "desktop_workspace/src/office_pages/office_records_design.h"
#include "desktop_workspace/src/screen_catalog/catalog_frame.h"
#include "desktop_workspace/src/screen_catalog/screen_catalog.h"
#include "desktop_workspace/src/workspace/transient_note.h"

namespace corvel {

namespace dw = desktop_workspace;

namespace reports_view {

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

QCoro::Task<std::optional<QString>> markReceived(std::shared_ptr<CourtOfficerReportsUseCases> reports,
                                                 CourtOfficerReportModel report) {
  QCoro::Task<ApiResult<void>> sent = reports->markReceived(std::move(report));
  co_await unwrapDone(std::move(sent));
  co_return QStringLiteral("تم تسجيل استلام المحضر");
}

QCoro::Task<std::optional<QString>> removeReport(QPointer<ReportsPage> page,
                                                 std::shared_ptr<CourtOfficerReportsUseCases> reports, qint64 id) {
  QCoro::Task<ApiResult<void>> sent = reports->remove(id);
  co_await unwrapDone(std::move(sent));
  if (page) page->reload();
  co_return QStringLiteral("تم حذف المحضر");
}

QCoro::Task<std::optional<QString>> archiveReport(QPointer<ReportsPage> page, Json id) {
  QCoro::Task<QString> archived = ArchiveActions::archive(ArchiveKind::courtOfficerReports, std::move(id));
  const QString message = co_await std::move(archived);
  if (page) page->reload();
  co_return message;
}

// The rows the user saw when adding began; opened at once, the form waits for the first list.
QCoro::Task<QList<Json>> shownRows(QPointer<ReportsPage> page) {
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

}  // namespace reports_view

using namespace reports_view;

Json reports_page::reportRow(const CourtOfficerReportModel& report) {
  Json row = Json::object();
  row["id"] = report.id;
  row["notice_type"] = blankToNull(report.noticeType);
  row["notice_number"] = blankToNull(report.noticeNumber);
  row["court_department"] = blankToNull(report.courtDepartment);
  row["officer_pen"] = blankToNull(report.officerPen);
  row["delivery_date"] = blankToNull(report.deliveryDate);
  row["receiving_date"] = blankToNull(report.receivingDate);
  row["session_date"] = blankToNull(report.sessionDate);
  row["notes"] = blankToNull(report.notes);
  row["client_id"] = report.clientId;
  row["client_name"] = blankToNull(report.clientName);
  row["case_id"] = report.caseId ? Json(*report.caseId) : Json();
  row["case_title"] = blankToNull(report.caseTitle);
  row["case_number"] = blankToNull(report.caseNumber);
  row["case_year"] = blankToNull(report.caseYear);
  row["is_dane"] = blankToNull(report.isDane);
  return row;
}

ReportsPage::ReportsPage(std::optional<QString> initialFilter, bool openForm, QWidget* parent)
    : QWidget(parent),
      initialFilter_(std::move(initialFilter)),
      openFormAtStart_(openForm),
      useCases_(registry().get<CourtOfficerReportsUseCases>()),
      holder_(registry().create<ReportsBoardCubit>()),
      stack_(new QStackedWidget(this)) {
  setObjectName(QStringLiteral("reports-page"));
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
  board_->setObjectName(QStringLiteral("reports-board"));
  const dw::ScreenSpec* screen = dw::screenById(u"reports");
  stack_->addWidget(screen ? static_cast<QWidget*>(new dw::CatalogFrame(*screen, board_)) : board_);
  async::runDetached(holder_->load());
}

ReportsPage::~ReportsPage() { holder_->close(); }

void ReportsPage::holderChanged() {
  const auto& state = holder_->state();
  if (const auto* loaded = std::get_if<RecordsBoardLoaded<CourtOfficerReportModel>>(&state)) {
    ++received_;
    lastList_ = loaded->records;
    auto rows = std::make_shared<QList<Json>>();
    rows->reserve(lastList_.size());
    for (const CourtOfficerReportModel& report : lastList_)
      if (report.canOpen) rows->append(reports_page::reportRow(report));
    rows_ = dw::readyFuture(dw::RowList(std::move(rows)));
    ++rowsGeneration_;
  } else if (const auto* error = std::get_if<RecordsBoardError>(&state)) {
    if (received_ || errorShown_) return;
    errorShown_ = true;
    rows_ = failed<dw::RowList>(error->message);
    ++rowsGeneration_;
  } else {
    return;
  }
  updateBoard();
}

void ReportsPage::reload() { async::runDetached(holder_->load()); }

std::optional<CourtOfficerReportModel> ReportsPage::modelOf(const Json& row) const {
  const std::optional<qint64> id = dw::intValue(dw::member(row, "id"));
  if (!id || *id <= 0) return std::nullopt;
  for (const CourtOfficerReportModel& report : lastList_)
    if (report.id == *id) return report;
  return std::nullopt;
}

void ReportsPage::openAdd() {
  if (form_) return;
  async::runDetached(added_.beginAdding(shownRows(QPointer<ReportsPage>(this))));
  openForm(std::nullopt);
}

void ReportsPage::openAddAtStart() {
  // Opened at once, the form comes before the first list: the rows the user knew of are that
  // list's, or every row would count as added.
  openAdd();
}

void ReportsPage::openEdit(const Json& row) {
  const std::optional<CourtOfficerReportModel> report = modelOf(row);
  if (!report) {
    dw::showTransientNote(this, QString::fromUtf16(kReportNotOnServer), std::chrono::seconds(3));
    return;
  }
  openForm(report);
}

void ReportsPage::openForm(std::optional<CourtOfficerReportModel> report) {
  if (form_) return;
  const QPointer<ReportsPage> self(this);
  form_ = new ReportFormPage(report, [self](bool saved) {
    if (self) QMetaObject::invokeMethod(self.data(), [self, saved] { if (self) self->closeForm(saved); }, Qt::QueuedConnection);
  });
  form_->setObjectName(QStringLiteral("report-form-") + (report ? QString::number(report->id) : QStringLiteral("null")));
  const dw::ScreenSpec* screen = dw::screenById(u"reportEdit");
  formFrame_ = screen ? static_cast<QWidget*>(new dw::CatalogFrame(*screen, form_)) : form_.data();
  stack_->addWidget(formFrame_);
  stack_->setCurrentWidget(formFrame_);
}

void ReportsPage::closeForm(bool saved) {
  if (added_.adding()) added_.finishAdding(saved);
  stack_->setCurrentIndex(0);
  if (formFrame_) {
    stack_->removeWidget(formFrame_);
    formFrame_->deleteLater();
  }
  form_ = nullptr;
  if (saved) reload();
}

dw::MessageFuture ReportsPage::received(const Json& row) {
  const std::optional<CourtOfficerReportModel> report = modelOf(row);
  if (!report) return failed<std::optional<QString>>(QString::fromUtf16(kReportNotOnServer));
  return async::toFuture(markReceived(useCases_, *report));
}

dw::MessageFuture ReportsPage::deleteReport(const Json& row) {
  const std::optional<CourtOfficerReportModel> report = modelOf(row);
  if (!report) return failed<std::optional<QString>>(QString::fromUtf16(kReportNotOnServer));
  return async::toFuture(removeReport(QPointer<ReportsPage>(this), useCases_, report->id));
}

dw::MessageFuture ReportsPage::archive(const Json& row) {
  return async::toFuture(archiveReport(QPointer<ReportsPage>(this), dw::member(row, "id")));
}

void ReportsPage::setPermissions(RecordPermissions rights) {
  permissions_ = rights;
  updateBoard();
}

void ReportsPage::setCanArchive(bool allowed) {
  canArchive_ = allowed;
  updateBoard();
}

std::optional<dw::OfficeRecordActions> ReportsPage::actions() {
  dw::OfficeRecordActions bundle;
  const QPointer<ReportsPage> self(this);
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
    const QString number = dw::textValue(dw::member(row, "notice_number")).value_or(QString());
    return dw::readyFuture(std::optional<QString>(QStringLiteral("هل تريد حذف المحضر رقم «") + number + QStringLiteral("»؟")));
  };
  bundle.deleteRecord = [self](const Json& row) {
    return self ? self->deleteReport(row) : dw::readyFuture(std::optional<QString>());
  };
  bundle.reportReceived = [self](const Json& row) {
    return self ? self->received(row) : dw::readyFuture(std::optional<QString>());
  };
  if (canArchive_) {
    bundle.archive = [self](const Json& row) {
      return self ? self->archive(row) : dw::readyFuture(std::optional<QString>());
    };
    bundle.showArchived = [self] {
      if (!self) return;
      async::runDetached(ArchiveActions::show(self.data(), ArchiveKind::courtOfficerReports, [self] {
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
      if (builder->make) bundle.extraTabs << builder->make([](const Json&) { return QStringLiteral("court_officer_report"); });
    } catch (...) {
      async::reportUncaught(std::current_exception());
    }
  }
  return bundle;
}

dw::OfficeRecordsConfig ReportsPage::boardConfig() {
  dw::OfficeRecordsConfig config;
  config.spec = *dw::screenById(u"reports");
  config.rows = rows_;
  config.rowsGeneration = rowsGeneration_;
  const OpenRoute open = WorkspaceNavigation::of(this);
  config.navigate = [open](const QString& route) {
    if (open) open(route);
  };
  config.initialFilter = initialFilter_;
  const QPointer<ReportsPage> self(this);
  config.reload = [self] {
    if (self) self->reload();
  };
  if (added_.selectionTest()) config.selectedMatcher = added_.selectionTest();
  config.selectedMatcherGeneration = matcherGeneration_;
  config.actions = actions();
  return config;
}

void ReportsPage::updateBoard() {
  if (board_) board_->update(boardConfig());
}

void ReportsPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (started_) return;
  started_ = true;
  startRequests();
  if (openFormAtStart_) openAddAtStart();
}

void ReportsPage::startRequests() {
  const QPointer<ReportsPage> self(this);
  if (activityAvailable()) {
    std::shared_ptr<ActivityUseCases> activity = registry().get<ActivityUseCases>();
    async::runDetached([](QPointer<ReportsPage> page, std::shared_ptr<ActivityUseCases> asked) -> QCoro::Task<void> {
      QCoro::Task<bool> answer = asked->canSee();
      const bool allowed = co_await std::move(answer);
      if (!allowed || !page || page->showActivity_) co_return;
      page->showActivity_ = true;
      page->updateBoard();
    }(self, std::move(activity)));
  }
  startsPending_ = 2;
  async::runDetached([](QPointer<ReportsPage> page) -> QCoro::Task<void> {
    const bool allowed = co_await ArchiveActions::allowed();
    if (!page) co_return;
    --page->startsPending_;
    if (page->canArchive_ == allowed) co_return;
    page->canArchive_ = allowed;
    page->updateBoard();
  }(self));
  std::shared_ptr<CourtOfficerReportsUseCases> reports = useCases_;
  async::runDetached([](QPointer<ReportsPage> page, std::shared_ptr<CourtOfficerReportsUseCases> asked) -> QCoro::Task<void> {
    QCoro::Task<RecordPermissions> answer = asked->permissions();
    const RecordPermissions rights = co_await std::move(answer);
    if (!page) co_return;
    --page->startsPending_;
    if (page->permissions_ == rights) co_return;
    page->permissions_ = rights;
    page->updateBoard();
  }(self, std::move(reports)));
}

}  // namespace corvel
