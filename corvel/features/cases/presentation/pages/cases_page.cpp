#include "corvel/features/cases/presentation/pages/cases_page.h"

#include <QCoro/QCoroFuture>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <chrono>

#include "corvel/core/archive/presentation/archive_actions.h"
#include "corvel/core/async/async_kit.h"
#include "corvel/core/cubits/records_board_cubit.h"
#include "corvel/core/di/service_registry.h"
#include "corvel/core/navigation/workspace_bridge.h"
#include "corvel/core/navigation/workspace_navigation.h"
#include "corvel/core/services/desktop_file_picker.h"
#include "corvel/core/utils/external_links.h"
#include "corvel/features/cases/domain/usecases/cases_usecases.h"
#include "desktop_workspace/src/contracts/futures.h"
#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/office_pages/office_records_design.h"
#include "desktop_workspace/src/screen_catalog/catalog_frame.h"
#include "desktop_workspace/src/screen_catalog/screen_catalog.h"
#include "desktop_workspace/src/workspace/transient_note.h"

namespace corvel {

namespace dw = desktop_workspace;

namespace {

const QString kTempPrefix = QStringLiteral("tmp_");

Json blankToNull(const QString& text) { return text.trimmed().isEmpty() ? Json() : json::str(text); }
Json blankToNull(const std::optional<QString>& text) { return text ? blankToNull(*text) : Json(); }

// A row's id as text: a number as its digits, a text as it stands, anything else empty.
QString idText(const Json& row) {
  const Json* id = json::find(row, "id");
  if (!id || id->is_null()) return {};
  if (id->is_string()) return QString::fromStdString(id->get<std::string>());
  if (id->is_number_integer()) return QString::number(id->get<qint64>());
  return QString::fromStdString(id->dump());
}

bool isTemporary(const QString& id) { return id.startsWith(kTempPrefix); }

// The row with the details' keys added over it; the row keeps its own id.
Json mergedDetails(const Json& row, const Json& details) {
  Json merged = row;
  if (details.is_object()) {
    for (auto it = details.begin(); it != details.end(); ++it) merged[it.key()] = it.value();
  }
  if (const Json* id = json::find(row, "id")) merged["id"] = *id;
  merged["_live_details"] = true;
  return merged;
}

QWidget* inFrame(const QString& screenId, QWidget* body) {
  const dw::ScreenSpec* screen = dw::screenById(screenId);
  if (!screen) return body;
  return new dw::CatalogFrame(*screen, body);
}

// A section whose page is not part of this build: it says so and leads back to the board.
void addUnconnectedSection(QWidget* page, std::function<void()> back) {
  auto* layout = new QVBoxLayout(page);
  auto* backButton = new QPushButton(QStringLiteral("رجوع إلى القضايا"), page);
  backButton->setObjectName(QStringLiteral("cases-back"));
  auto* top = new QHBoxLayout;
  top->addWidget(backButton);
  top->addStretch();
  layout->addLayout(top);
  layout->addWidget(new dw::StatePanel(QStringLiteral("هذا القسم لم يُربط بعد"), QString(), {}, dw::icons::inbox, {}, page),
                    1);
  QObject::connect(backButton, &QPushButton::clicked, page, std::move(back));
}

QCoro::Task<Json> liveDetails(std::shared_ptr<CasesUseCases> useCases, QString id, Json row) {
  QCoro::Task<ApiResult<Json>> pending = useCases->details(id);
  const Json details = co_await unwrapResult(std::move(pending));
  co_return mergedDetails(row, details);
}

}  // namespace

Json caseRow(const CaseModel& model) {
  Json row = Json::object();
  row["id"] = json::str(model.id);
  row["case_title"] = blankToNull(model.caseTitle);
  row["case_number"] = blankToNull(model.caseNumber);
  row["year"] = blankToNull(model.year);
  row["prev_date"] = blankToNull(model.prevDate);
  row["next_date"] = blankToNull(model.nextDate);
  row["judge"] = blankToNull(model.judge);
  row["chamber"] = blankToNull(model.chamber);
  row["court"] = blankToNull(model.court);
  row["opponent"] = blankToNull(model.opponent);
  row["client"] = blankToNull(model.client);
  row["opponent_subject"] = blankToNull(model.opponentSubject);
  row["client_subject"] = blankToNull(model.clientSubject);
  row["outcome"] = blankToNull(model.outcome);
  row["client_type"] = blankToNull(model.clientType);
  row["client_id"] = blankToNull(model.clientId);
  row["opponent_id"] = blankToNull(model.opponentId);
  row["court_degree_type"] = blankToNull(model.courtDegreeType);
  row["parent_degree_id"] = blankToNull(model.parentDegreeId);
  row["status"] = blankToNull(model.status);
  row["lawyer"] = blankToNull(model.lawyer);
  return row;
}

// --- Wizard place ---------------------------------------------------------------------------------

CaseWizardPage::CaseWizardPage(std::optional<Json> appealFrom, bool showFees, std::function<void(bool saved)> onClose,
                               QWidget* parent)
    : QWidget(parent), appealFrom_(std::move(appealFrom)), showFees_(showFees), onClose_(std::move(onClose)) {
  addUnconnectedSection(this, [this] {
    if (onClose_) onClose_(savedHere_);
  });
}

// --- Page -----------------------------------------------------------------------------------------

CasesPage::CasesPage(bool openWizard, std::optional<QString> target, QWidget* parent)
    : QWidget(parent),
      target_(std::move(target)),
      useCases_(di::Registry::instance().get<CasesUseCases>()),
      stack_(new QStackedWidget(this)) {
  setObjectName(QStringLiteral("cases-page"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(stack_);
  rows_ = dw::readyFuture(std::make_shared<const QList<Json>>());
  added_.setRedraw([this] {
    ++matcherGeneration_;
    updateBoard();
  });
  // A plain read of the stored profile: known before the first page is built.
  isOwner_ = CasesUseCases::isOwner();
  wizardOpen_ = openWizard;
  showMode();
}

CasesPage::~CasesPage() {
  if (holder_) holder_->close();
}

RecordsBoardCubit<CaseModel>& CasesPage::holder() {
  if (!holder_) {
    holder_ = di::Registry::instance().create<RecordsBoardCubit<CaseModel>>();
    connect(holder_.get(), &StateHolder::stateChanged, this, [this] { holderChanged(); });
    async::runDetached(holder_->load());
  }
  return *holder_;
}

CasesPage::Mode CasesPage::mode() const {
  if (editCaseId_) return Mode::edit;
  if (wizardOpen_) return Mode::wizard;
  return Mode::board;
}

QWidget* CasesPage::currentPage() const { return stack_->currentWidget(); }

void CasesPage::holderChanged() {
  if (std::holds_alternative<RecordsBoardLoading>(holder_->state())) return;
  rowsForState();
  updateBoard();
}

void CasesPage::rowsForState() {
  if (!holder_) return;
  const auto& state = holder_->state();
  if (const auto* loaded = std::get_if<RecordsBoardLoaded<CaseModel>>(&state)) {
    if (lastCases_ && lastCases_->isSharedWith(loaded->records)) return;
    lastCases_ = loaded->records;
    auto rows = std::make_shared<QList<Json>>();
    rows->reserve(loaded->records.size());
    for (const CaseModel& model : loaded->records) rows->append(caseRow(model));
    rows_ = dw::readyFuture(dw::RowList(std::move(rows)));
    ++rowsGeneration_;
  } else if (const auto* error = std::get_if<RecordsBoardError>(&state)) {
    if (lastCases_) return;
    rows_ = dw::failedFuture<dw::RowList>(std::make_exception_ptr(dw::WorkspaceActionException(error->message)));
    ++rowsGeneration_;
  }
}

QFuture<Json> CasesPage::details(const Json& row) {
  const QString id = idText(row);
  if (isTemporary(id)) return dw::readyFuture(pendingDetails(id, row));
  return async::toFuture(liveDetails(useCases_, id, row));
}

QFuture<std::optional<Json>> CasesPage::savedDetails(const Json& row) {
  const QString id = idText(row);
  if (isTemporary(id)) return dw::readyFuture(std::optional<Json>());
  std::optional<Json> saved;
  try {
    saved = useCases_->savedDetails(id);
  } catch (...) {
    saved.reset();
  }
  if (!saved) return dw::readyFuture(std::optional<Json>());
  return dw::readyFuture(std::optional<Json>(mergedDetails(row, *saved)));
}

Json CasesPage::pendingDetails(const QString& tempId, const Json& row) const {
  std::optional<PendingCase> pending;
  try {
    pending = useCases_->pendingCase(tempId);
  } catch (...) {
    pending.reset();
  }
  if (!pending) return row;
  Json merged = row;
  merged["pending_status"] = json::str(pending->rejection ? QString::fromUtf16(kPendingCaseRejected) + *pending->rejection
                                                          : QString::fromUtf16(kPendingCaseWaiting));
  for (const char* key : {"subject", "details", "notes"}) {
    if (const std::optional<QString> text = pending->text(key)) merged[key] = json::str(*text);
  }
  if (const std::optional<QString> date = pendingField(pending->session())) merged["next_date"] = json::str(*date);
  if (!pending->documents.isEmpty()) merged["pending_documents"] = json::str(pending->documents.join(u'\n'));
  return merged;
}

std::optional<dw::OfficeRecordActions> CasesPage::actions() {
  dw::OfficeRecordActions bundle;
  bundle.canAdd = permissions_.canAdd;
  bundle.canEdit = permissions_.canEdit;
  bundle.canDelete = permissions_.deleteMode != ResourcePermissions::kNone;
  const QPointer<CasesPage> self(this);
  bundle.add = [self](const QString&) {
    if (self) self->openWizard(std::nullopt);
  };
  return bundle;
}

dw::OfficeRecordsConfig CasesPage::boardConfig() {
  dw::OfficeRecordsConfig config;
  config.spec = *dw::screenById(u"cases");
  config.rows = rows_;
  config.rowsGeneration = rowsGeneration_;
  const OpenRoute open = WorkspaceNavigation::of(this);
  config.navigate = [open](const QString& target) { open(target); };
  config.initialFilter = target_;
  const QPointer<CasesPage> self(this);
  config.details = [self](const QString&, const Json& row) -> QFuture<Json> {
    if (!self) return dw::failedFuture<Json>(std::make_exception_ptr(dw::WorkspaceActionException(QString())));
    return self->details(row);
  };
  // One generation for the page's life: the loaders stay the same, so a loaded case's details
  // are not asked for again.
  config.detailsGeneration = 1;
  config.savedDetails = [self](const QString&, const Json& row) -> QFuture<std::optional<Json>> {
    if (!self) return dw::readyFuture(std::optional<Json>());
    return self->savedDetails(row);
  };
  if (added_.selectionTest()) config.selectedMatcher = added_.selectionTest();
  config.selectedMatcherGeneration = matcherGeneration_;
  config.pickFiles = [self](const QStringList& extensions, bool multiple) {
    return async::toFuture(desktop_file_picker::pickDesktopFiles(extensions, multiple, self.data()));
  };
  config.openLink = [](const QString& link) { async::runDetached(openExternalLink(link)); };
  config.reload = [self] {
    if (self) self->reload();
  };
  config.actions = actions();
  return config;
}

void CasesPage::showMode() {
  if (formPage_) {
    stack_->removeWidget(formPage_);
    formPage_->deleteLater();
    formPage_ = nullptr;
  }
  const QPointer<CasesPage> self(this);
  switch (mode()) {
    case Mode::edit: {
      auto* page = new QWidget;
      addUnconnectedSection(page, [self] {
        if (self) self->closeEdit(false);
      });
      page->setObjectName(QStringLiteral("case-edit-") + *editCaseId_);
      formPage_ = inFrame(QStringLiteral("cases"), page);
      break;
    }
    case Mode::wizard: {
      auto* page = new CaseWizardPage(wizardSource_, isOwner_, [self](bool saved) {
        if (self) self->closeWizard(saved);
      });
      page->setObjectName(QStringLiteral("case-wizard-") +
                          (wizardSource_ ? idText(*wizardSource_) : QStringLiteral("null")));
      formPage_ = inFrame(QStringLiteral("caseCreate"), page);
      break;
    }
    case Mode::board:
      if (!board_) {
        holder();
        rowsForState();
        board_ = new dw::OfficeRecordsDesign(boardConfig());
        board_->setObjectName(QStringLiteral("cases-board"));
        boardFrame_ = inFrame(QStringLiteral("cases"), board_);
        stack_->addWidget(boardFrame_);
      }
      stack_->setCurrentWidget(boardFrame_);
      return;
  }
  stack_->addWidget(formPage_);
  stack_->setCurrentWidget(formPage_);
}

void CasesPage::updateBoard() {
  if (board_) board_->update(boardConfig());
}

void CasesPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (started_) return;
  started_ = true;
  startRequests();
}

void CasesPage::startRequests() {
  const QPointer<CasesPage> self(this);
  async::runDetached([](QPointer<CasesPage> page) -> QCoro::Task<void> {
    const bool allowed = co_await ArchiveActions::allowed();
    if (!page || page->canArchive_ == allowed) co_return;
    page->canArchive_ = allowed;
    page->updateBoard();
  }(self));
  async::runDetached([](QPointer<CasesPage> page, std::shared_ptr<CasesUseCases> useCases) -> QCoro::Task<void> {
    const ResourcePermissions rights = co_await useCases->permissions();
    if (!page || page->permissions_ == rights) co_return;
    page->permissions_ = rights;
    page->updateBoard();
  }(self, useCases_));
}

void CasesPage::openWizard(std::optional<Json> source) {
  QList<Json> current;
  if (rows_.isFinished() && !rows_.isCanceled()) {
    try {
      if (const dw::RowList rows = rows_.result()) current = *rows;
    } catch (...) {
      current.clear();
    }
  }
  async::runDetached(added_.beginAdding([](QList<Json> rows) -> QCoro::Task<QList<Json>> { co_return rows; }(current)));
  wizardOpen_ = true;
  wizardSource_ = std::move(source);
  showMode();
}

void CasesPage::closeWizard(bool saved) {
  wizardOpen_ = false;
  wizardSource_.reset();
  showMode();
  added_.finishAdding(saved);
  if (saved) reload();
}

void CasesPage::openEdit(const Json& row) {
  const QString id = idText(row);
  if (id.isEmpty() || isTemporary(id)) {
    dw::showTransientNote(this, QString::fromUtf16(kCaseNotUploaded), std::chrono::seconds(3));
    return;
  }
  editCaseId_ = id;
  showMode();
}

void CasesPage::closeEdit(bool saved) {
  editCaseId_.reset();
  showMode();
  if (saved) reload();
}

void CasesPage::reload() { async::runDetached(holder().load()); }

}  // namespace corvel
