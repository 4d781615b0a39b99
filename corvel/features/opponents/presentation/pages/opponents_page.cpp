#include "corvel/features/opponents/presentation/pages/opponents_page.h"

#include <QApplication>
#include <QCoro/QCoroFuture>
#include <QCoro/QCoroSignal>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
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
#include "corvel/features/opponents/domain/usecases/opponents_usecases.h"
#include "corvel/features/opponents/presentation/cubit/opponent_form_cubit.h"
#include "corvel/features/opponents/presentation/cubit/opponents_list_cubit.h"
#include "corvel/features/opponents/presentation/pages/opponent_form_page.h"
#include "desktop_workspace/src/contracts/futures.h"
#include "desktop_workspace/src/contracts/readers.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/design/tokens.h"
#include "desktop_workspace/src/office_pages/office_records_design.h"
#include "desktop_workspace/src/screen_catalog/catalog_frame.h"
#include "desktop_workspace/src/screen_catalog/screen_catalog.h"
#include "desktop_workspace/src/workspace/transient_note.h"

namespace corvel {

namespace dw = desktop_workspace;

namespace {

const QString kNotFound = QStringLiteral("الخصم غير موجود");

di::Registry* registryForTesting = nullptr;
di::Registry& registry() { return registryForTesting ? *registryForTesting : di::Registry::instance(); }

// The activity tab joins only once the activity feature and its tab are registered.
bool activityAvailable() {
  return registry().isRegistered<ActivityUseCases>() && registry().isRegistered<EntityActivityTabBuilder>();
}

Json blankToNull(const QString& text) { return text.isEmpty() ? Json() : json::str(text); }

std::optional<qint64> rowId(const Json& row) { return dw::intValue(dw::member(row, "id")); }

// The row with every key of the details over it; the row keeps its id and kind.
Json composed(const Json& row, const Json& details) {
  Json merged = row;
  if (details.is_object()) {
    for (auto it = details.begin(); it != details.end(); ++it) merged[it.key()] = it.value();
  }
  merged["record_type"] = dw::member(row, "record_type");
  merged["id"] = dw::member(row, "id");
  merged["_live_details"] = true;
  return merged;
}

template <typename T>
QFuture<T> failed(const QString& message) {
  return dw::failedFuture<T>(std::make_exception_ptr(dw::WorkspaceActionException(message)));
}

QCoro::Task<void> unwrapDone(QCoro::Task<ApiResult<void>> pending) {
  const ApiResult<void> result = co_await std::move(pending);
  if (result.isFailure()) throw WorkspaceActionException(workspaceMessageFor(result.failure()));
}

QCoro::Task<Json> liveDetails(std::shared_ptr<OpponentsUseCases> useCases, qint64 id, Json row) {
  QCoro::Task<ApiResult<Json>> pending = useCases->details(id);
  const Json details = co_await unwrapResult(std::move(pending));
  co_return composed(row, details);
}

QCoro::Task<std::optional<QString>> impactWarning(qint64 id, QString name) {
  const std::optional<OpponentDeletionImpact> impact = co_await OpponentsUseCases::deletionImpact(id);
  QStringList parts;
  if (impact) {
    const auto add = [&parts, &impact](const char* key, const QString& noun) {
      const qint64 count = impact->value(QString::fromLatin1(key));
      if (count > 0) parts << QString::number(count) + noun;
    };
    add("cases", QStringLiteral(" قضية"));
    add("admin_works", QStringLiteral(" عمل إداري"));
    add("officer_reports", QStringLiteral(" محضر"));
  }
  if (parts.isEmpty())
    co_return QStringLiteral("هل أنت متأكد من حذف الخصم «") + name + QStringLiteral("»؟ سيتم حذف جميع بياناته.");
  co_return QStringLiteral("مرتبط بالخصم: ") + parts.join(QStringLiteral("، ")) +
      QStringLiteral(".\nحذفه قد يؤثّر على هذه السجلات. هل تريد المتابعة والحذف؟");
}

QCoro::Task<std::optional<QString>> sendDeletionRequest(std::shared_ptr<OpponentsUseCases> useCases, qint64 id) {
  QCoro::Task<ApiResult<void>> sent = useCases->requestDeletion(id);
  co_await unwrapDone(std::move(sent));
  co_return QStringLiteral("تم إرسال طلب الحذف للمحامي الأساسي بنجاح");
}

QCoro::Task<std::optional<QString>> removeOpponent(QPointer<OpponentsPage> page,
                                                   std::shared_ptr<OpponentsUseCases> useCases,
                                                   OpponentDetailsModel record) {
  QCoro::Task<ApiResult<void>> removed = useCases->remove(std::move(record));
  co_await unwrapDone(std::move(removed));
  if (page && page->isVisible()) page->reload();
  co_return QStringLiteral("تم حذف الخصم");
}

QCoro::Task<std::optional<QString>> archiveOpponent(QPointer<OpponentsPage> page, Json id) {
  QCoro::Task<QString> archived = ArchiveActions::archive(ArchiveKind::opponents, std::move(id));
  const QString message = co_await std::move(archived);
  if (page && page->isVisible()) page->reload();
  co_return message;
}

// The rows the user saw when adding began. Opened at once (as "opponentEdit"), the form comes
// before the first list: those rows are the first list's, or every row would count as new.
QCoro::Task<QList<Json>> rowsBeforeAdding(QPointer<OpponentsPage> page) {
  while (page && !page->hasRows()) {
    QPointer<OpponentsListCubit> holder(&page->holder());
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

}  // namespace

Json opponentRow(const OpponentDetailsModel& opponent) {
  Json row = Json::object();
  row["id"] = opponent.id;
  row["name"] = json::str(opponent.name);
  row["title"] = blankToNull(opponent.title);
  row["nationalId"] = blankToNull(opponent.nationalId);
  row["nationality"] = json::orNull(opponent.nationality);
  row["passportNumber"] = json::orNull(opponent.passportNumber);
  row["job"] = json::orNull(opponent.job);
  row["company"] = json::orNull(opponent.company);
  row["opponent_type"] = json::str(opponent.opponentType);
  row["record_type"] = opponent.opponentType == QStringLiteral("مؤسسة") ? "company" : "individual";
  return row;
}

// --- Side panel -----------------------------------------------------------------------------------

SidePanelOverlay::SidePanelOverlay(QWidget* window, const QString& panelName, std::function<void(bool)> onClosed)
    : QWidget(window), panel_(new QWidget(this)), onClosed_(std::move(onClosed)) {
  setObjectName(panelName + QStringLiteral("-barrier"));
  setAttribute(Qt::WA_NoMousePropagation);
  setFocusPolicy(Qt::StrongFocus);
  panel_->setObjectName(panelName);
  panel_->setAutoFillBackground(true);
  QPalette palette = panel_->palette();
  palette.setColor(QPalette::Window, dw::rgba(dw::tokensFor(window).pageBackground));
  panel_->setPalette(palette);
  auto* column = new QVBoxLayout(panel_);
  column->setContentsMargins(0, 0, 0, 0);
  window->installEventFilter(this);
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { keepFocusInside(now); });
  place();
  show();
  raise();
}

void SidePanelOverlay::setContent(QWidget* content) {
  panel_->layout()->addWidget(content);
  // Start in the first text field, so the keyboard works inside the panel at once.
  QTimer::singleShot(0, this, [this] { keepFocusInside(nullptr); });
}

void SidePanelOverlay::finish(bool saved) {
  if (finished_) return;
  finished_ = true;
  hide();
  if (parentWidget()) parentWidget()->removeEventFilter(this);
  deleteLater();
  if (onClosed_) onClosed_(saved);
}

void SidePanelOverlay::place() {
  if (!parentWidget()) return;
  const QRect area = parentWidget()->rect();
  setGeometry(area);
  const int width = std::min(kPanelWidth, area.width());
  // The start edge of a right-to-left window is its right side.
  const bool rightToLeft = parentWidget()->layoutDirection() == Qt::RightToLeft;
  panel_->setGeometry(rightToLeft ? area.width() - width : 0, 0, width, area.height());
}

void SidePanelOverlay::keepFocusInside(QWidget* now) {
  if (finished_ || !isVisible()) return;
  if (now && panel_->isAncestorOf(now)) return;
  // A dialog or a drop-down opened from the panel is a window of its own: it keeps its focus.
  if (now && now->window() != window()) return;
  for (QLineEdit* edit : panel_->findChildren<QLineEdit*>()) {
    if (edit->isVisible() && edit->isEnabled()) {
      edit->setFocus(Qt::OtherFocusReason);
      return;
    }
  }
  setFocus(Qt::OtherFocusReason);
}

bool SidePanelOverlay::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) place();
  return QWidget::eventFilter(watched, event);
}

void SidePanelOverlay::mousePressEvent(QMouseEvent* event) {
  event->accept();
  if (panel_->geometry().contains(event->position().toPoint())) return;
  if (!closable_ || closable_()) finish(false);
}

void SidePanelOverlay::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    if (!closable_ || closable_()) finish(false);
    return;
  }
  event->accept();  // nothing reaches the page behind
}

void SidePanelOverlay::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), dw::withOpacity(dw::tokensFor(this).onSurface, 0.35));
}

// --- Page -----------------------------------------------------------------------------------------

OpponentsPage::OpponentsPage(bool openForm, std::optional<QString> target, QWidget* parent)
    : QWidget(parent),
      openFormAtStart_(openForm),
      target_(std::move(target)),
      useCases_(registry().get<OpponentsUseCases>()),
      holder_(registry().create<OpponentsListCubit>()) {
  setObjectName(QStringLiteral("opponents-page"));
  rows_ = dw::readyFuture(dw::RowList(std::make_shared<const QList<Json>>()));
  added_.setRedraw([this] {
    ++matcherGeneration_;
    updateBoard();
  });
  connect(holder_.get(), &StateHolder::stateChanged, this, [this] { holderChanged(); });
  async::runDetached(holder_->fetchOpponents());

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  board_ = new dw::OfficeRecordsDesign(boardConfig());
  board_->setObjectName(QStringLiteral("opponents-board"));
  const dw::ScreenSpec* screen = dw::screenById(u"opponents");
  layout->addWidget(screen ? static_cast<QWidget*>(new dw::CatalogFrame(*screen, board_)) : board_);
}

OpponentsPage::~OpponentsPage() {
  if (panel_) delete panel_.data();
  holder_->close();
}

void OpponentsPage::holderChanged() {
  const auto& state = holder_->state();
  if (!std::holds_alternative<OpponentsListLoaded>(state) && !std::holds_alternative<OpponentsListError>(state)) return;
  rowsForState();
  updateBoard();
}

void OpponentsPage::rowsForState() {
  const auto& state = holder_->state();
  if (const auto* loaded = std::get_if<OpponentsListLoaded>(&state)) {
    if (!loaded->opponents || loaded->opponents == lastList_) return;
    lastList_ = loaded->opponents;
    auto rows = std::make_shared<QList<Json>>();
    rows->reserve(lastList_->size());
    for (const OpponentDetailsModel& opponent : *lastList_) rows->append(opponentRow(opponent));
    rows_ = dw::readyFuture(dw::RowList(std::move(rows)));
    ++rowsGeneration_;
  } else if (const auto* error = std::get_if<OpponentsListError>(&state)) {
    // Only the first error replaces the rows: a list once shown stays, and so does a failure.
    if (lastList_ || errorShown_) return;
    errorShown_ = true;
    rows_ = failed<dw::RowList>(error->message);
    ++rowsGeneration_;
  }
}

QFuture<Json> OpponentsPage::details(const Json& row) {
  const std::optional<qint64> id = rowId(row);
  if (!id || *id <= 0) return dw::readyFuture(row);
  return async::toFuture(liveDetails(useCases_, *id, row));
}

QFuture<std::optional<Json>> OpponentsPage::savedDetails(const Json& row) {
  const std::optional<qint64> id = rowId(row);
  if (!id || *id <= 0) return dw::readyFuture(std::optional<Json>());
  const std::optional<Json> saved = OpponentsUseCases::savedDetails(*id);
  if (!saved) return dw::readyFuture(std::optional<Json>());
  return dw::readyFuture(std::optional<Json>(composed(row, *saved)));
}

QFuture<std::optional<QString>> OpponentsPage::deleteWarning(const Json& row) {
  if (permissions_.deleteMode == ResourcePermissions::kRequest) {
    return dw::readyFuture(
        std::optional<QString>(QStringLiteral("سيتم إرسال طلب حذف هذا الخصم إلى المحامي الأساسي للموافقة عليه.")));
  }
  const std::optional<qint64> id = rowId(row);
  if (!id || *id <= 0) return dw::readyFuture(std::optional<QString>());
  return async::toFuture(impactWarning(*id, dw::textValue(dw::member(row, "name")).value_or(QString())));
}

std::optional<OpponentDetailsModel> OpponentsPage::recordFor(const Json& row) const {
  const std::optional<qint64> id = rowId(row);
  if (!id || !lastList_) return std::nullopt;
  for (const OpponentDetailsModel& opponent : *lastList_)
    if (opponent.id == *id) return opponent;
  return std::nullopt;
}

dw::MessageFuture OpponentsPage::deleteOpponent(const Json& row) {
  const std::optional<OpponentDetailsModel> record = recordFor(row);
  if (!record) return failed<std::optional<QString>>(kNotFound);
  if (permissions_.deleteMode == ResourcePermissions::kRequest) {
    if (record->tempServerId || record->id <= 0)
      return failed<std::optional<QString>>(QString::fromUtf16(kOpponentNotUploaded));
    return async::toFuture(sendDeletionRequest(useCases_, record->id));
  }
  return async::toFuture(removeOpponent(QPointer<OpponentsPage>(this), useCases_, *record));
}

dw::MessageFuture OpponentsPage::archive(const Json& row) {
  return async::toFuture(archiveOpponent(QPointer<OpponentsPage>(this), dw::member(row, "id")));
}

void OpponentsPage::openForm(const Json& record) {
  if (!isVisible() || panel_) return;
  const bool adding = record.is_object() && record.empty();
  if (adding) async::runDetached(added_.beginAdding(rowsBeforeAdding(QPointer<OpponentsPage>(this))));
  const QPointer<OpponentsPage> self(this);
  panel_ = new SidePanelOverlay(window(), QStringLiteral("opponent-form-panel"), [self](bool saved) {
    if (self) self->formClosed(saved);
  });
  const QPointer<SidePanelOverlay> panel = panel_;
  auto* form = new OpponentFormPage(adding ? std::nullopt : std::optional<Json>(record), [panel](bool saved) {
    if (panel) panel->finish(saved);
  });
  const std::optional<qint64> id = rowId(record);
  form->setObjectName(QStringLiteral("opponent-form-") + (id ? QString::number(*id) : QStringLiteral("null")));
  // A save under way finishes in the panel: closing it then would hide whether it was saved.
  const QPointer<OpponentFormPage> shown(form);
  panel_->setClosable([shown] { return !shown || !std::holds_alternative<OpponentFormSaving>(shown->holder().state()); });
  panel_->setContent(form);
}

void OpponentsPage::openEdit(const Json& row) {
  const std::optional<qint64> id = rowId(row);
  if (!id || *id <= 0) {
    dw::showTransientNote(this, QString::fromUtf16(kOpponentNotUploaded), std::chrono::seconds(3));
    return;
  }
  openForm(row);
}

void OpponentsPage::formClosed(bool saved) {
  panel_ = nullptr;
  if (added_.adding()) added_.finishAdding(saved);
  if (saved && isVisible()) reload();
}

void OpponentsPage::reload() { async::runDetached(holder_->fetchOpponents()); }

void OpponentsPage::setPermissions(ResourcePermissions rights) {
  permissions_ = std::move(rights);
  updateBoard();
}

void OpponentsPage::setCanArchive(bool allowed) {
  canArchive_ = allowed;
  updateBoard();
}

std::optional<dw::OfficeRecordActions> OpponentsPage::actions() {
  dw::OfficeRecordActions bundle;
  const QPointer<OpponentsPage> self(this);
  bundle.canAdd = permissions_.canAdd;
  bundle.canEdit = permissions_.canEdit;
  bundle.canDelete = permissions_.deleteMode != ResourcePermissions::kNone;
  bundle.add = [self](const QString&) {
    if (self) self->openForm(Json::object());
  };
  bundle.openEdit = [self](const Json& row) {
    if (self) self->openEdit(row);
  };
  bundle.deleteWarning = [self](const Json& row) {
    return self ? self->deleteWarning(row) : dw::readyFuture(std::optional<QString>());
  };
  bundle.deleteRecord = [self](const Json& row) {
    return self ? self->deleteOpponent(row) : dw::readyFuture(std::optional<QString>());
  };
  if (canArchive_) {
    bundle.archive = [self](const Json& row) {
      return self ? self->archive(row) : dw::readyFuture(std::optional<QString>());
    };
    bundle.showArchived = [self] {
      if (!self) return;
      async::runDetached(ArchiveActions::show(self.data(), ArchiveKind::opponents, [self] {
        if (self && self->isVisible()) self->reload();
      }));
    };
  }
  bundle.archiveWarning = [](const Json&) -> std::optional<QString> {
    return QStringLiteral("يختفي من القوائم والأجندة، ويمكن استرجاعه من «المؤرشفة».");
  };
  if (showActivity_ && activityAvailable()) {
    try {
      const std::shared_ptr<EntityActivityTabBuilder> builder = registry().get<EntityActivityTabBuilder>();
      if (builder->make) bundle.extraTabs << builder->make([](const Json&) { return QStringLiteral("opponent"); });
    } catch (...) {
      // The board goes on without the tab; the failure is reported like any unawaited error.
      async::reportUncaught(std::current_exception());
    }
  }
  return bundle;
}

dw::OfficeRecordsConfig OpponentsPage::boardConfig() {
  dw::OfficeRecordsConfig config;
  config.spec = *dw::screenById(u"opponents");
  config.rows = rows_;
  config.rowsGeneration = rowsGeneration_;
  const OpenRoute open = WorkspaceNavigation::of(this);
  config.navigate = [open](const QString& target) {
    if (open) open(target);
  };
  config.initialFilter = target_;
  const QPointer<OpponentsPage> self(this);
  config.details = [self](const QString&, const Json& row) -> QFuture<Json> {
    if (!self) return failed<Json>(QString());
    return self->details(row);
  };
  // One generation for the page's life: a loaded opponent's details are not asked for again.
  config.detailsGeneration = 1;
  config.savedDetails = [self](const QString&, const Json& row) -> QFuture<std::optional<Json>> {
    if (!self) return dw::readyFuture(std::optional<Json>());
    return self->savedDetails(row);
  };
  if (added_.selectionTest()) config.selectedMatcher = added_.selectionTest();
  config.selectedMatcherGeneration = matcherGeneration_;
  config.actions = actions();
  return config;
}

void OpponentsPage::updateBoard() {
  if (board_) board_->update(boardConfig());
}

void OpponentsPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (started_) return;
  started_ = true;
  startRequests();
  if (openFormAtStart_) {
    QTimer::singleShot(0, this, [this] { openForm(Json::object()); });
  }
}

void OpponentsPage::setRegistryForTesting(di::Registry* registry) { registryForTesting = registry; }

void OpponentsPage::startRequests() {
  const QPointer<OpponentsPage> self(this);
  if (activityAvailable()) {
    std::shared_ptr<ActivityUseCases> activity = registry().get<ActivityUseCases>();
    async::runDetached([](QPointer<OpponentsPage> page, std::shared_ptr<ActivityUseCases> asked) -> QCoro::Task<void> {
      QCoro::Task<bool> answer = asked->canSee();
      const bool allowed = co_await std::move(answer);
      if (!allowed || !page || !page->isVisible() || page->showActivity_) co_return;
      page->showActivity_ = true;
      page->updateBoard();
    }(self, std::move(activity)));
  }
  startsPending_ = 2;
  async::runDetached([](QPointer<OpponentsPage> page) -> QCoro::Task<void> {
    const bool allowed = co_await ArchiveActions::allowed();
    if (!page) co_return;
    --page->startsPending_;
    if (page->canArchive_ == allowed) co_return;
    page->canArchive_ = allowed;
    page->updateBoard();
  }(self));
  async::runDetached([](QPointer<OpponentsPage> page) -> QCoro::Task<void> {
    const ResourcePermissions rights = co_await OpponentsUseCases::permissions();
    if (!page) co_return;
    --page->startsPending_;
    if (page->permissions_ == rights) co_return;
    page->permissions_ = rights;
    page->updateBoard();
  }(self));
}

}  // namespace corvel
