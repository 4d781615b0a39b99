/*
 * Connects the shared records board to the opponents list: it turns the cubit's states into JSON
 * rows and supplies the board's details, delete, archive and edit actions. A finished load arrives
 * in holderChanged; a new list is converted once and kept in lastList_, where a delete later finds
 * the full model by the row's id. Adding and editing run in a SidePanelOverlay around an
 * OpponentFormPage. The form's result goes to the panel's finish and from there to formClosed,
 * which reports a save through recordsChanged. panel_ tracks the open panel, so there is one form
 * at a time.
 */
#include "corvel/features/opponents/presentation/pages/opponents_page.h"

#include <QApplication>
#include <QCoro/QCoroFuture>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>
#include <chrono>

#include "corvel/core/archive/domain/archive_kind.h"
#include "corvel/core/async/async_kit.h"
#include "corvel/core/di/service_registry.h"
#include "corvel/core/navigation/workspace_bridge.h"
#include "corvel/core/services/outbox_service.h"
#include "corvel/shared/activity/activity_usecases.h"
#include "corvel/features/opponents/domain/usecases/opponents_usecases.h"
#include "corvel/features/opponents/presentation/cubit/opponent_form_cubit.h"
#include "corvel/features/opponents/presentation/cubit/opponents_list_cubit.h"
#include "corvel/features/opponents/presentation/pages/opponent_form_page.h"
#include "desktop_workspace/src/contracts/futures.h"
#include "desktop_workspace/src/contracts/readers.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/design/tokens.h"
#include "desktop_workspace/src/workspace/transient_note.h"

namespace corvel {

namespace dw = desktop_workspace;

namespace {

const QString kNotFound = QStringLiteral("الخصم غير موجود");

di::Registry* registryForTesting = nullptr;
// Chosen again on each call, so a registry set by a test counts for whatever is resolved after
// that, and setting null returns to the shared one.
di::Registry& registry() { return registryForTesting ? *registryForTesting : di::Registry::instance(); }

Json blankToNull(const QString& text) { return text.isEmpty() ? Json() : json::str(text); }

std::optional<qint64> rowId(const Json& row) { return dw::intValue(dw::member(row, "id")); }

// The row with every key of the details over it; the row keeps its id and kind.
Json composed(const Json& row, const Json& details) {
  Json merged = row;
  if (details.is_object()) {
    // Details win over the row, and keys found only in the row stay: a row with title A and job B
    // under details with title C gives title C and job B.
    for (auto it = details.begin(); it != details.end(); ++it) merged[it.key()] = it.value();
  }
  // Put back after the copy because the details may carry these keys too, and the page finds its
  // records by the row's id.
  merged["record_type"] = dw::member(row, "record_type");
  merged["id"] = dw::member(row, "id");
  merged["_live_details"] = true;
  return merged;
}

// The parameters are taken by value because the coroutine is suspended during the request and the
// caller's row may be gone when it resumes.
QCoro::Task<Json> liveDetails(std::shared_ptr<OpponentsUseCases> useCases, qint64 id, Json row) {
  QCoro::Task<ApiResult<Json>> pending = useCases->details(id);
  const Json details = co_await unwrapResult(std::move(pending));
  co_return composed(row, details);
}

// Words the delete question from the records linked to the opponent. An impact that could not be
// had reads the same as one with zero counts: the plain question without a list.
QCoro::Task<std::optional<QString>> impactWarning(qint64 id, QString name) {
  const std::optional<OpponentDeletionImpact> impact = co_await OpponentsUseCases::deletionImpact(id);
  QStringList parts;
  if (impact) {
    const auto add = [&parts, &impact](const char* key, const QString& noun) {
      const qint64 count = impact->value(QString::fromLatin1(key));
      // Only counts above zero are named: 2 cases, 0 admin works and 1 officer report give "2
      // قضية، 1 محضر".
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

}  // namespace

// The key names are shared with OpponentFormPage::fill, which reads them when the row is opened
// for editing, so a key renamed here would leave its form field blank.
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
  // Any kind other than مؤسسة, an empty one included, is listed as an individual.
  row["record_type"] = opponent.opponentType == QStringLiteral("مؤسسة") ? "company" : "individual";
  return row;
}

// --- Side panel -----------------------------------------------------------------------------------

SidePanelOverlay::SidePanelOverlay(QWidget* window, const QString& panelName, std::function<void(bool)> onClosed)
    : QWidget(window), panel_(new QWidget(this)), onClosed_(std::move(onClosed)) {
  setObjectName(panelName + QStringLiteral("-barrier"));
  // Keeps mouse events on the barrier from passing up to the window behind.
  setAttribute(Qt::WA_NoMousePropagation);
  setFocusPolicy(Qt::StrongFocus);
  panel_->setObjectName(panelName);
  panel_->setAutoFillBackground(true);
  QPalette palette = panel_->palette();
  palette.setColor(QPalette::Window, dw::rgba(dw::tokensFor(window).pageBackground));
  panel_->setPalette(palette);
  auto* column = new QVBoxLayout(panel_);
  column->setContentsMargins(0, 0, 0, 0);
  // No layout manages the overlay, so it follows the window's resizes itself to go on covering it.
  window->installEventFilter(this);
  // The whole application is watched because Tab can carry the focus from the panel to a widget of
  // the page behind. The connection is kept so that the destructor can cut it.
  focusWatch_ =
      connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { keepFocusInside(now); });
  place();
  show();
  raise();
}

SidePanelOverlay::~SidePanelOverlay() {
  // Deleting the form moves the focus away, and the overlay's own parts are half gone by then.
  disconnect(focusWatch_);
}

void SidePanelOverlay::setContent(QWidget* content) {
  panel_->layout()->addWidget(content);
  // Start in the first text field, so the keyboard works inside the panel at once.
  QTimer::singleShot(0, this, [this] { keepFocusInside(nullptr); });
}

// The one way out for a save, a close, a click outside and Escape; only the first call counts.
// finished_ also stops keepFocusInside from pulling the focus back while the overlay hides.
// deleteLater is needed because the call comes from the overlay's own event handlers or from the
// form inside it.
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
  // A window narrower than kPanelWidth is filled completely, with x at 0 in either direction. In a
  // wider right-to-left window the panel starts at area.width() - kPanelWidth.
  const int width = std::min(kPanelWidth, area.width());
  // The start edge of a right-to-left window is its right side.
  const bool rightToLeft = parentWidget()->layoutDirection() == Qt::RightToLeft;
  panel_->setGeometry(rightToLeft ? area.width() - width : 0, 0, width, area.height());
}

// Leaves the focus alone when it is already in the panel or in another window, and otherwise moves
// it to the first field that is visible and enabled. Its own setFocus triggers focusChanged again,
// and that second call ends at the ancestor check.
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
  // With no usable field the overlay takes the focus itself, so Escape still reaches
  // keyPressEvent. Setting a focus it already has changes nothing, so this does not loop.
  setFocus(Qt::OtherFocusReason);
}

// Only reacts to the resize and does not consume it, so the window still handles its own event.
bool SidePanelOverlay::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) place();
  return QWidget::eventFilter(watched, event);
}

// A press on an empty part of the panel also arrives here, passed up by the panel, and must not
// close it. Without a closable_ function a press outside closes at once.
void SidePanelOverlay::mousePressEvent(QMouseEvent* event) {
  event->accept();
  if (panel_->geometry().contains(event->position().toPoint())) return;
  if (!closable_ || closable_()) finish(false);
}

void SidePanelOverlay::keyPressEvent(QKeyEvent* event) {
  // Escape stops here even when closable_ refuses, so it does not act on the page behind.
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
    : RecordsBoardPage(QStringLiteral("opponents"), std::move(target), parent),
      openFormAtStart_(openForm),
      useCases_(registry().get<OpponentsUseCases>()),
      holder_(registry().create<OpponentsListCubit>()) {
  setObjectName(QStringLiteral("opponents-page"));
  reloadsWhileHidden_ = false;
  // Connected before the first load starts, so that a state published right away is not missed.
  connect(holder_.get(), &StateHolder::stateChanged, this, [this] { holderChanged(); });
  async::runDetached(holder_->fetchOpponents());
  placeBoard(QStringLiteral("opponents-board"));
}

OpponentsPage::~OpponentsPage() {
  // The panel is parented to what themedTopOf returns, so the page's own destruction cannot be
  // relied on to remove it. Deleting it directly goes around finish, so formClosed is not called
  // during the destructor.
  if (panel_) delete panel_.data();
  holder_->close();
}

// The initial and loading states are ignored, so the rows on screen stay while a refresh runs.
void OpponentsPage::holderChanged() {
  const auto& state = holder_->state();
  if (!std::holds_alternative<OpponentsListLoaded>(state) && !std::holds_alternative<OpponentsListError>(state)) return;
  rowsForState();
  updateBoard();
}

void OpponentsPage::rowsForState() {
  const auto& state = holder_->state();
  if (const auto* loaded = std::get_if<OpponentsListLoaded>(&state)) {
    // Comparing pointers is enough to spot a repeated state. lastList_ keeps the old list alive,
    // so a new list cannot turn up at the same address.
    if (!loaded->opponents || loaded->opponents == lastList_) return;
    lastList_ = loaded->opponents;
    // Read once per list: the opponents made here whose create the server refused are listed as not saved.
    const RefusedCreates refused = OutboxService::refusedCreates(QStringLiteral("opponent"));
    auto rows = std::make_shared<QList<Json>>();
    rows->reserve(lastList_->size());
    for (const OpponentDetailsModel& opponent : *lastList_) {
      Json row = opponentRow(opponent);
      // Only an opponent with a tempServerId can be matched to a refused create, and the empty
      // check spares the lookup when nothing was refused.
      if (!refused.isEmpty() && opponent.tempServerId) markIfRefused(row, *opponent.tempServerId, refused);
      rows->append(std::move(row));
    }
    showRows(std::move(rows));
  } else if (const auto* error = std::get_if<OpponentsListError>(&state)) {
    // Only the first error replaces the rows: a list once shown stays, and so does a failure; a
    // refusal of the list replaces whatever shows.
    if (error->refused) lastList_.reset();
    // After a refusal lastList_ is already empty, so recordFor finds no model and a delete from a
    // leftover row is turned down.
    showLoadFailure(error->message, error->refused);
  }
}

// A row without a positive id has nothing on the server to ask for, so the row itself is the
// answer, ready at once.
QFuture<Json> OpponentsPage::details(const Json& row) {
  const std::optional<qint64> id = rowId(row);
  if (!id || *id <= 0) return dw::readyFuture(row);
  return async::toFuture(liveDetails(useCases_, *id, row));
}

// Follows the same id rule as details but does not wait. Where details falls back to the row, this
// gives nothing, so the caller can tell that no details are saved.
QFuture<std::optional<Json>> OpponentsPage::savedDetails(const Json& row) {
  const std::optional<qint64> id = rowId(row);
  if (!id || *id <= 0) return dw::readyFuture(std::optional<Json>());
  const std::optional<Json> saved = OpponentsUseCases::savedDetails(*id);
  if (!saved) return dw::readyFuture(std::optional<Json>());
  return dw::readyFuture(std::optional<Json>(composed(row, *saved)));
}

// The order of the cases mirrors deleteOpponent: a refused create is removed directly even by an
// account that may only request deletions, so it is tested before the request mode. A row without
// a positive id has no links to look up and gets no warning text.
QFuture<std::optional<QString>> OpponentsPage::deleteWarning(const Json& row) {
  if (isRefusedCreate(row)) {
    const QString name = dw::textValue(dw::member(row, "name")).value_or(QString());
    return dw::readyFuture(std::optional<QString>(refusedCreateDeleteQuestion(name)));
  }
  if (permissions_.deleteMode == ResourcePermissions::kRequest) {
    return dw::readyFuture(
        std::optional<QString>(QStringLiteral("سيتم إرسال طلب حذف هذا الخصم إلى المحامي الأساسي للموافقة عليه.")));
  }
  const std::optional<qint64> id = rowId(row);
  if (!id || *id <= 0) return dw::readyFuture(std::optional<QString>());
  return async::toFuture(impactWarning(*id, dw::textValue(dw::member(row, "name")).value_or(QString())));
}

// Finds the full model behind a row, which holds fields the row lacks, such as tempServerId. Gives
// nothing before the first list or after the server has refused it.
std::optional<OpponentDetailsModel> OpponentsPage::recordFor(const Json& row) const {
  const std::optional<qint64> id = rowId(row);
  if (!id || !lastList_) return std::nullopt;
  for (const OpponentDetailsModel& opponent : *lastList_)
    if (opponent.id == *id) return opponent;
  return std::nullopt;
}

dw::MessageFuture OpponentsPage::deleteOpponent(const Json& row) {
  const std::optional<OpponentDetailsModel> record = recordFor(row);
  // The list may have been replaced since the row was drawn; a row no longer in it is turned down
  // here and nothing is sent.
  if (!record) return refusedFuture<std::optional<QString>>(kNotFound);
  if (permissions_.deleteMode == ResourcePermissions::kRequest && !isRefusedCreate(row)) {
    // A deletion request names the opponent by its server id, so one that still has a tempServerId
    // or an id of 0 or below is turned down.
    if (record->tempServerId || record->id <= 0)
      return refusedFuture<std::optional<QString>>(QString::fromUtf16(kOpponentNotUploaded));
    return whenSent(useCases_->requestDeletion(record->id),
                    QStringLiteral("تم إرسال طلب الحذف للمحامي الأساسي بنجاح"));
  }
  // Takes the whole model, not just the id, because refused creates and records without a positive
  // id come this way too.
  return sendThenReload(useCases_->remove(*record), QStringLiteral("تم حذف الخصم"));
}

dw::MessageFuture OpponentsPage::archive(const Json& row) { return archiveRow(ArchiveKind::opponents, row); }

// An empty object means an add, and any other record is opened for editing. The call has no effect
// while the page is hidden or a panel is already open.
void OpponentsPage::openForm(const Json& record) {
  if (!isVisible() || panel_) return;
  const bool adding = record.is_object() && record.empty();
  if (adding) beginAddingOnceShown(*holder_);
  const QPointer<OpponentsPage> self(this);
  panel_ = new SidePanelOverlay(dw::themedTopOf(this), QStringLiteral("opponent-form-panel"), [self](bool saved) {
    if (self) self->formClosed(saved);
  });
  const QPointer<SidePanelOverlay> panel = panel_;
  // Created without a parent: the layout in setContent hands it to the panel, which then owns it.
  // The callback holds its own pointer to the panel, so it does not depend on the page or on
  // panel_.
  auto* form = new OpponentFormPage(adding ? std::nullopt : std::optional<Json>(record), [panel](bool saved) {
    if (panel) panel->finish(saved);
  });
  const std::optional<qint64> id = rowId(record);
  // An edit of id 42 is named opponent-form-42; an add has no id and ends in null.
  form->setObjectName(QStringLiteral("opponent-form-") + (id ? QString::number(*id) : QStringLiteral("null")));
  // A save under way finishes in the panel: closing it then would hide whether it was saved.
  const QPointer<OpponentFormPage> shown(form);
  // The state is read at each attempt to close, so the panel can be closed again as soon as the
  // save has ended.
  panel_->setClosable([shown] { return !shown || !std::holds_alternative<OpponentFormSaving>(shown->holder().state()); });
  panel_->setContent(form);
}

void OpponentsPage::openEdit(const Json& row) {
  const std::optional<qint64> id = rowId(row);
  // The form treats a record without a positive id as an add, so saving it would create another
  // opponent; a note is shown instead.
  if (!id || *id <= 0) {
    dw::showTransientNote(this, QString::fromUtf16(kOpponentNotUploaded), std::chrono::seconds(3));
    return;
  }
  openForm(row);
}

void OpponentsPage::formClosed(bool saved) {
  // Cleared at once, although the overlay lives until the event loop deletes it, so that another
  // form can be opened straight away.
  panel_ = nullptr;
  finishAdding(saved);
  if (saved) recordsChanged();
}

void OpponentsPage::reload() { async::runDetached(holder_->fetchOpponents()); }

void OpponentsPage::setPermissions(ResourcePermissions rights) {
  permissions_ = std::move(rights);
  // actions copies the rights into the bundle it builds, so a board already shown needs an update
  // to follow new ones.
  updateBoard();
}

std::optional<dw::OfficeRecordActions> OpponentsPage::actions() {
  dw::OfficeRecordActions bundle;
  // The callbacks can be called after the page is gone, so each tests self; those that owe a
  // future then give an empty one that is already finished.
  const QPointer<OpponentsPage> self(this);
  bundle.canAdd = permissions_.canAdd;
  bundle.canEdit = permissions_.canEdit;
  // An account that may only request deletions gets the delete action too; deleteOpponent decides
  // between a request and a removal.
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
  addArchiveActions(bundle, ArchiveKind::opponents,
                    QStringLiteral("يختفي من القوائم والأجندة، ويمكن استرجاعه من «المؤرشفة»."));
  // The same check stands before the ActivityUseCases lookup in firstShown, so a registry without
  // the activity feature gets neither the tab nor the question about its right.
  if (activityRegistered(registry()))
    addActivityTab(bundle.extraTabs, registry(), [](const Json&) { return QStringLiteral("opponent"); });
  return bundle;
}

dw::OfficeRecordsConfig OpponentsPage::boardConfig() {
  dw::OfficeRecordsConfig config = baseConfig();
  withDetails(config);
  config.actions = actions();
  return config;
}

// Has to be set before a page is built, since the constructor resolves useCases_ and holder_ at
// once. Only the pointer is kept, so the registry must outlive its use.
void OpponentsPage::setRegistryForTesting(di::Registry* registry) { registryForTesting = registry; }

void OpponentsPage::firstShown() {
  if (activityRegistered(registry())) askActivityRight(registry().get<ActivityUseCases>(), false, true);
  askArchiveRight();
  takeAtStart(OpponentsUseCases::permissions(), &OpponentsPage::permissions_);
  if (openFormAtStart_) {
    // openForm does nothing while the page is not visible, so the form asked for at the start
    // waits for the event loop, when the showing is over.
    QTimer::singleShot(0, this, [this] { openForm(Json::object()); });
  }
}

}  // namespace corvel
