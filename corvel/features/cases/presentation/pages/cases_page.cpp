/*
 * Shows the cases board and swaps the wizard or the edit form in over it. showMode() picks the
 * page from editCaseId_ and wizardOpen_, so the open and close methods set those fields first and
 * call it afterwards. The list goes from the records holder through a worker conversion in
 * rowsForState() to the board. The board's actions are lambdas that hold the page weakly and lead
 * to its methods or to CaseRelatedActions. Cases whose id is still temporary take separate paths,
 * because they have not been uploaded.
 */
#include "corvel/features/cases/presentation/pages/cases_page.h"

#include <QCoro/QCoroFuture>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <chrono>

#include "corvel/core/archive/presentation/archive_actions.h"
#include "corvel/core/async/async_kit.h"
#include "corvel/core/async/off_thread.h"
#include "corvel/core/async/owner_guard.h"
#include "corvel/core/cubits/records_board_cubit.h"
#include "corvel/core/di/service_registry.h"
#include "corvel/core/navigation/workspace_bridge.h"
#include "corvel/core/navigation/workspace_navigation.h"
#include "corvel/core/services/desktop_file_picker.h"
#include "corvel/core/services/outbox_service.h"
#include "corvel/core/utils/path_segment.h"
#include "corvel/features/cases/domain/usecases/cases_usecases.h"
#include "corvel/features/cases/presentation/case_related_actions.h"
#include "corvel/features/cases/presentation/widgets/add_case_party_dialog.h"
#include "corvel/features/cases/presentation/widgets/case_delete_dialog.h"
#include "corvel/core/archive/domain/archive_kind.h"
#include "corvel/core/navigation/pending_client.h"
#include "desktop_workspace/src/contracts/readers.h"
#include "desktop_workspace/src/contracts/futures.h"
#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/office_pages/office_records_design.h"
#include "desktop_workspace/src/workspace/transient_note.h"

namespace corvel {

namespace dw = desktop_workspace;

namespace {

// An id with this prefix belongs to a case made here and not yet uploaded. Its details come from
// the pending data, and editing and documents are withheld.
const QString kTempPrefix = QStringLiteral("tmp_");

// Only the test trims, the stored text does not: "  " becomes null, while " a " stays " a ".
Json blankToNull(const QString& text) { return text.trimmed().isEmpty() ? Json() : json::str(text); }
Json blankToNull(const std::optional<QString>& text) { return text ? blankToNull(*text) : Json(); }

// A row's id as text: a number as its digits, a text as it stands, anything else empty.
QString idText(const Json& row) {
  const Json* id = json::find(row, "id");
  if (!id || id->is_null()) return {};
  if (id->is_string()) return QString::fromStdString(id->get<std::string>());
  if (id->is_number_integer()) return QString::number(id->get<qint64>());
  // Null and missing are the empty cases; a value of another kind gives its JSON text, so 1.5
  // reads as "1.5".
  return QString::fromStdString(id->dump());
}

bool isTemporary(const QString& id) { return id.startsWith(kTempPrefix); }

// The value, freed on a worker by whoever lets it go last: a list of ten thousand cases and its
// rows, freed on the GUI thread when the next list replaces them, would hold the window for tens
// of milliseconds.
template <typename T>
std::shared_ptr<T> freedOnWorker(std::shared_ptr<T> value) {
  // The raw address is read first because the capture moves the pointer away. The new pointer's
  // deleter frees nothing itself: it holds the inner pointer and hands it to the worker when the
  // last copy goes. This works only if the caller keeps no copy of the inner pointer, so callers
  // move theirs in.
  T* const raw = value.get();
  return std::shared_ptr<T>(raw, [held = std::move(value)](T*) mutable { async::freeOnWorker(std::move(held)); });
}

// The row with the details' keys added over it; the row keeps its own id.
Json mergedDetails(const Json& row, const Json& details) {
  Json merged = row;
  // Details that are not an object add nothing; the row then only gets the mark below.
  if (details.is_object()) {
    for (auto it = details.begin(); it != details.end(); ++it) merged[it.key()] = it.value();
  }
  // Written after the loop, so an "id" among the details cannot replace the row's.
  if (const Json* id = json::find(row, "id")) merged["id"] = *id;
  merged["_live_details"] = true;
  return merged;
}

// The row is a copy held in the coroutine, so the board may replace its list during the wait.
QCoro::Task<Json> liveDetails(std::shared_ptr<CasesUseCases> useCases, QString id, Json row) {
  QCoro::Task<ApiResult<Json>> pending = useCases->details(id);
  const Json details = co_await unwrapResult(std::move(pending));
  co_return mergedDetails(row, details);
}

QString textOf(const Json& value, std::string_view key) {
  const Json* found = json::find(value, key);
  if (!found || found->is_null()) return {};
  if (found->is_string()) return QString::fromStdString(found->get<std::string>());
  if (found->is_number_integer()) return QString::number(found->get<qint64>());
  return QString::fromStdString(found->dump());
}

// Looks up the case's degrees, lets the user choose how much to delete, and answers whether a
// choice was made. The page is checked again after each wait because it may have been closed
// meanwhile; false then means that nothing is deleted.
QCoro::Task<bool> askDeleteScope(QPointer<CasesPage> page, QPointer<QWidget> context,
                                 std::shared_ptr<CasesUseCases> useCases, QString id, std::optional<QString> title,
                                 std::function<void(std::optional<CaseDeleteScope>)> store) {
  const OwnerGuard owner(page.data());
  QCoro::Task<QList<CaseDegreeModel>> lookup = useCases->degrees(id);
  const QList<CaseDegreeModel> degrees = co_await std::move(lookup);
  // If the widget that asked was hidden or destroyed during the lookup, no dialog is opened over
  // it.
  if (!owner || !context || !context->isVisible()) co_return false;
  const std::optional<CaseDeleteScope> scope = co_await showCaseDeleteDialog(context, title, degrees);
  if (!owner) co_return false;
  // Stored even when the dialog was dismissed: the empty value then replaces any scope left from
  // an earlier question.
  store(scope);
  co_return scope.has_value();
}

QCoro::Task<std::optional<QString>> addPartyTo(QPointer<CasesPage> page, QPointer<QWidget> context,
                                               std::shared_ptr<CasesUseCases> useCases, Json row, bool client,
                                               bool showFees) {
  const OwnerGuard owner(page.data());
  const QString id = textOf(row, "id");
  // Not awaited here: the pending task goes to the dialog together with the keys of the parties
  // already on the case.
  QCoro::Task<QList<Json>> options = useCases->partyOptions(client);
  const std::optional<AddedParty> added =
      co_await showAddCasePartyDialog(context, client, CasesPage::partyKeysOf(row, client), std::move(options), showFees);
  // A dismissed dialog and a closed page both end here, before anything is sent.
  if (!added || !owner) co_return std::nullopt;
  QCoro::Task<ApiResult<void>> sent = useCases->addParty(id, client, added->fees, added->party, added->role);
  co_await unwrapDone(std::move(sent));
  co_return client ? QStringLiteral("تمت إضافة الموكل للقضية") : QStringLiteral("تمت إضافة الخصم للقضية");
}

QCoro::Task<void> reactivateCase(std::shared_ptr<CasesUseCases> useCases, QString id) {
  QCoro::Task<ApiResult<void>> done = useCases->reactivate(id);
  co_await unwrapDone(std::move(done));
}

// Opens the wizard with a copy of the row as its source. The parties are looked up first; if that
// lookup fails, the wizard still opens, with the row alone.
QCoro::Task<void> appealCase(QPointer<CasesPage> page, std::shared_ptr<CasesUseCases> useCases, Json row) {
  const OwnerGuard owner(page.data());
  QCoro::Task<ApiResult<CaseDetails>> lookup = useCases->forEdit(textOf(row, "id"));
  const ApiResult<CaseDetails> details = co_await std::move(lookup);
  if (!owner) co_return;
  Json source = row;
  if (details.isSuccess()) {
    Json clients = Json::array();
    for (const case_details::Client& client : details.data().clients) {
      clients.push_back(Json{{"id", client.id.toStdString()},
                             {"name", client.name.toStdString()},
                             {"type", client.type.toStdString()},
                             {"role", client.role.toStdString()}});
    }
    Json opponents = Json::array();
    for (const case_details::Opponent& opponent : details.data().opponents) {
      opponents.push_back(Json{{"id", opponent.id.toStdString()},
                               {"name", opponent.name.toStdString()},
                               {"role", opponent.role.toStdString()}});
    }
    // Kept under their own keys, so the row's "clients" and "opponents" stay as they were.
    source["_clients"] = std::move(clients);
    source["_opponents"] = std::move(opponents);
  }
  page->openWizard(std::move(source));
}

QCoro::Task<QList<Json>> uploadTo(std::shared_ptr<CasesUseCases> useCases, QString id, QString name, QString path) {
  QCoro::Task<ApiResult<QList<Json>>> sent = useCases->uploadDocument(id, name, path);
  QList<Json> rows = co_await unwrapResult(std::move(sent));
  co_return rows;
}

QCoro::Task<QList<Json>> deleteFrom(std::shared_ptr<CasesUseCases> useCases, QString id, QString documentId) {
  QCoro::Task<ApiResult<QList<Json>>> sent = useCases->deleteDocument(id, documentId);
  QList<Json> rows = co_await unwrapResult(std::move(sent));
  co_return rows;
}

// The false below asks for a single file. An empty pick gives nullopt.
QCoro::Task<std::optional<QString>> pickOneImage(QPointer<QWidget> parent) {
  QStringList kinds;
  kinds << QStringLiteral("jpg") << QStringLiteral("jpeg") << QStringLiteral("png");
  QCoro::Task<QList<dw::PickedFile>> picking = desktop_file_picker::pickDesktopFiles(kinds, false, parent);
  const QList<dw::PickedFile> files = co_await std::move(picking);
  if (files.isEmpty()) co_return std::nullopt;
  co_return files.front().path;
}

}  // namespace

Json caseRow(const CaseModel& model) {
  Json row = Json::object();
  // Sized once: the object is a vector of pairs with a constant key, which a growth copies whole.
  // The keys differ from each other, so each is appended without looking for it among those
  // before it (which operator[] would do for every key of every row).
  Json::object_t& fields = row.get_ref<Json::object_t&>();
  // Equals the number of appends below; raise it with each new field. A new key must differ from
  // the others, because emplace_back does not look for duplicates.
  fields.reserve(21);
  fields.emplace_back("id", json::str(model.id));
  fields.emplace_back("case_title", blankToNull(model.caseTitle));
  fields.emplace_back("case_number", blankToNull(model.caseNumber));
  fields.emplace_back("year", blankToNull(model.year));
  fields.emplace_back("prev_date", blankToNull(model.prevDate));
  fields.emplace_back("next_date", blankToNull(model.nextDate));
  fields.emplace_back("judge", blankToNull(model.judge));
  fields.emplace_back("chamber", blankToNull(model.chamber));
  fields.emplace_back("court", blankToNull(model.court));
  fields.emplace_back("opponent", blankToNull(model.opponent));
  fields.emplace_back("client", blankToNull(model.client));
  fields.emplace_back("opponent_subject", blankToNull(model.opponentSubject));
  fields.emplace_back("client_subject", blankToNull(model.clientSubject));
  fields.emplace_back("outcome", blankToNull(model.outcome));
  fields.emplace_back("client_type", blankToNull(model.clientType));
  fields.emplace_back("client_id", blankToNull(model.clientId));
  fields.emplace_back("opponent_id", blankToNull(model.opponentId));
  fields.emplace_back("court_degree_type", blankToNull(model.courtDegreeType));
  fields.emplace_back("parent_degree_id", blankToNull(model.parentDegreeId));
  fields.emplace_back("status", blankToNull(model.status));
  fields.emplace_back("lawyer", blankToNull(model.lawyer));
  return row;
}

// --- Page -----------------------------------------------------------------------------------------

CasesPage::CasesPage(bool openWizard, std::optional<QString> target, QWidget* parent)
    : RecordsBoardPage(QStringLiteral("cases"), std::move(target), parent),
      useCases_(di::Registry::instance().get<CasesUseCases>()),
      stack_(new QStackedWidget(this)) {
  setObjectName(QStringLiteral("cases-page"));
  reloadsWhileHidden_ = false;
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(stack_);
  // A plain read of the stored profile: known before the first page is built.
  isOwner_ = CasesUseCases::isOwner();
  const QPointer<CasesPage> self(this);
  // Made before showMode(), so that it is in place when the board's actions are put together. Its
  // callback reloads the list after a change to a related record.
  related_ = std::make_unique<CaseRelatedActions>(QPointer<QWidget>(this), [self] {
    if (self) self->reload();
  });
  wizardOpen_ = openWizard;
  showMode();
}

CasesPage::~CasesPage() {
  // The holder is made on first use, so it is null if neither the board nor a reload asked for it.
  if (holder_) holder_->close();
}

// The first call creates the holder and starts the first load. The signal is connected before
// that, so the states of this load reach holderChanged().
RecordsBoardCubit<CaseModel>& CasesPage::holder() {
  if (!holder_) {
    holder_ = di::Registry::instance().create<RecordsBoardCubit<CaseModel>>();
    connect(holder_.get(), &StateHolder::stateChanged, this, [this] { holderChanged(); });
    async::runDetached(holder_->load());
  }
  return *holder_;
}

// Editing wins if both fields are set, so an open edit form is not replaced by the wizard.
CasesPage::Mode CasesPage::mode() const {
  if (editCaseId_) return Mode::edit;
  if (wizardOpen_) return Mode::wizard;
  return Mode::board;
}

QWidget* CasesPage::currentPage() const { return stack_->currentWidget(); }

void CasesPage::holderChanged() {
  // Loading changes nothing on screen: the rows already shown stay during a reload.
  if (std::holds_alternative<RecordsBoardLoading>(holder_->state())) return;
  // A list reaches the board once converted; a failure at once.
  if (rowsForState()) updateBoard();
}

// Takes in the holder's state and answers whether the caller must update the board. A loaded list
// answers false because the conversion's callback updates the board later; only a failure can
// answer true.
bool CasesPage::rowsForState() {
  if (!holder_) return false;
  const auto& state = holder_->state();
  if (const auto* loaded = std::get_if<RecordsBoardLoaded<CaseModel>>(&state)) {
    // A cheap test for the same list storage, without comparing cases: the conversion of this list
    // has already been started. lastCases_ keeps that storage alive, so another list cannot turn
    // up at the same address.
    if (lastCases_ && lastCases_->isSharedWith(loaded->records)) return false;
    lastCases_ = loaded->records;
    // Converted on a worker; the list on the board stays until its successor is ready. Which of
    // the cases made here the server refused is read here, once per list, where the outbox is.
    std::shared_ptr<const ShownCases> previous = shownCases_;
    const dw::ScreenSpec* spec = dw::screenById(boardScreenId());
    conversion_.start(
        this,
        [cases = loaded->records, refused = OutboxService::refusedCreates(QStringLiteral("case")), previous,
         spec = *spec]() -> std::shared_ptr<const ShownCases> {
          // The same cases again (a reload that brought nothing new): the same rows, which the
          // board recognises and does not derive again.
          if (previous && previous->cases == cases && previous->refused == refused) return previous;
          auto rows = std::make_shared<QList<Json>>();
          rows->reserve(cases.size());
          for (const CaseModel& model : cases) {
            rows->append(caseRow(model));
            if (!refused.isEmpty()) markIfRefused(rows->back(), model.id, refused);
          }
          auto converted = std::make_shared<ShownCases>();
          // The cases and the refused set are kept beside the rows because the next conversion
          // compares both with its own to decide whether these rows can be reused.
          converted->cases = cases;
          converted->refused = refused;
          converted->rows = freedOnWorker(std::shared_ptr<const QList<Json>>(std::move(rows)));
          // What the board reads once per list is read here too, so that the GUI thread only
          // takes it.
          converted->prepared = freedOnWorker(dw::OfficeRecordsModel::prepare(converted->rows, spec));
          // The outer object is wrapped as well, since it holds the case list besides the rows.
          return freedOnWorker(std::shared_ptr<const ShownCases>(std::move(converted)));
        },
        [this](std::shared_ptr<const ShownCases> converted) {
          // Stored first because the calls below read from it. It also becomes the "previous" of
          // the next conversion.
          shownCases_ = std::move(converted);
          showRows(shownCases_->rows, shownCases_->prepared);
          updateBoardRows();
        });
    return false;
  } else if (const auto* error = std::get_if<RecordsBoardError>(&state)) {
    // After a list has been taken in, an ordinary failure leaves it on the board, and only a
    // refusal replaces it. With no list yet, every failure is shown.
    if (lastCases_ && !error->refused) return false;
    // With this cleared, the same list is converted again if it comes back after the refusal.
    lastCases_.reset();
    // A conversion still running belongs to a list this failure replaces.
    conversion_.dropPending();
    return showLoadFailure(error->message, error->refused);
  }
  return false;
}

// A temporary case is answered at once from what is stored here; any other id goes through
// liveDetails().
QFuture<Json> CasesPage::details(const Json& row) {
  const QString id = idText(row);
  if (isTemporary(id)) return dw::readyFuture(pendingDetails(id, row));
  return async::toFuture(liveDetails(useCases_, id, row));
}

// Answers at once from the copy kept here, without waiting for a request. A temporary case, a
// missing copy and a failed read all give nullopt.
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
  // With nothing pending under this id, or after a failed read, the row is shown as it is.
  if (!pending) return row;
  Json merged = row;
  // A rejected case shows the rejected prefix followed by the reason, any other pending case the
  // waiting text.
  merged["pending_status"] = json::str(pending->rejection ? QString::fromUtf16(kPendingCaseRejected) + *pending->rejection
                                                          : QString::fromUtf16(kPendingCaseWaiting));
  // Only fields that the pending case has a text for replace the row's; the others keep their
  // value.
  for (const char* key : {"subject", "details", "notes"}) {
    if (const std::optional<QString> text = pending->text(key)) merged[key] = json::str(*text);
  }
  if (const std::optional<QString> date = pendingField(pending->session())) merged["next_date"] = json::str(*date);
  // One document per line: "a" and "b" become "a\nb".
  if (!pending->documents.isEmpty()) merged["pending_documents"] = json::str(pending->documents.join(u'\n'));
  return merged;
}

// The keys let the add dialog leave out parties already on the case. A key is type, "-" and id:
// type "x" with id 7 gives "x-7". An opponent of that kind also gets "-7". A row without the list
// gives an empty set, so nothing is left out.
QSet<QString> CasesPage::partyKeysOf(const Json& row, bool clients) {
  QSet<QString> keys;
  const Json* parties = json::find(row, clients ? "clients" : "opponents");
  if (!parties || !parties->is_array()) return keys;
  for (const Json& party : *parties) {
    if (!party.is_object()) {
      keys.insert(QString());
      continue;
    }
    keys.insert(textOf(party, "type") + u'-' + textOf(party, "id"));
    // Opponent choices carry no type: the typed entry must still exclude its choice.
    if (!clients) keys.insert(u'-' + textOf(party, "id"));
  }
  return keys;
}

void CasesPage::setPermissions(ResourcePermissions rights) {
  permissions_ = std::move(rights);
  // actions() and boardConfig() read the rights while they build, so a change must be carried to
  // the board.
  updateBoard();
}

QFuture<bool> CasesPage::confirmDelete(QWidget* context, const Json& row) {
  const QPointer<CasesPage> self(this);
  const std::optional<QString> title = dw::textValue(row.contains("case_title") ? row.at("case_title") : Json());
  // The future only says yes or no, so the chosen scope goes through deleteScope_, where
  // deleteCase() picks it up.
  return async::toFuture(askDeleteScope(self, context, useCases_, idText(row), title,
                                        [self](std::optional<CaseDeleteScope> scope) {
                                          if (self) self->deleteScope_ = scope;
                                        }));
}

// Sends either a deletion request or the deletion itself. Under request rights a case asks for
// approval, unless its creation was refused: such a case is deleted directly, as it is under full
// rights.
dw::MessageFuture CasesPage::deleteCase(const Json& row) {
  const QString id = idText(row);
  if (permissions_.deleteMode == ResourcePermissions::kRequest && !isRefusedCreate(row)) {
    // Checked before the conversion, because toLongLong() gives 0 for text that is not a number.
    if (!isServerId(id)) return refusedFuture<std::optional<QString>>(QString::fromUtf16(kCaseNotUploaded));
    const qint64 number = id.toLongLong();
    return whenSent(useCases_->requestDeletion(number), QStringLiteral("تم إرسال طلب الحذف للمحامي الأساسي بنجاح"));
  }
  // Falls back to a single degree when nobody was asked, as under request rights, where actions()
  // offers no confirmation dialog.
  const CaseDeleteScope scope = deleteScope_.value_or(CaseDeleteScope::single);
  // Used up here, so that a choice made for one case cannot carry over to the next deletion.
  deleteScope_.reset();
  return sendThenReload(useCases_->remove(id, scope), scope == CaseDeleteScope::all
                                                           ? QStringLiteral("تم حذف درجات القضية كلها")
                                                           : QStringLiteral("تم حذف القضية بنجاح"));
}

std::optional<QString> CasesPage::deleteWarning() const {
  if (permissions_.deleteMode != ResourcePermissions::kRequest) return std::nullopt;
  return QStringLiteral("سيتم إرسال طلب حذف هذه القضية إلى المحامي الأساسي للموافقة عليه.");
}

dw::MessageFuture CasesPage::addParty(QWidget* context, const Json& row, bool client) {
  return async::toFuture(addPartyTo(QPointer<CasesPage>(this), context, useCases_, row, client, isOwner_));
}

dw::MessageFuture CasesPage::archive(const Json& row) { return archiveRow(ArchiveKind::cases, row); }

QFuture<void> CasesPage::reactivate(const Json& row) { return async::toFuture(reactivateCase(useCases_, idText(row))); }

QFuture<void> CasesPage::appeal(const Json& row) {
  return async::toFuture(appealCase(QPointer<CasesPage>(this), useCases_, row));
}

std::optional<dw::DocumentActions> CasesPage::documents(const Json& row) {
  const QString id = idText(row);
  // Without this bundle neither upload nor deletion of documents is offered.
  if (isTemporary(id) || !permissions_.canEdit) return std::nullopt;
  dw::DocumentActions actions;
  // Holds the use cases and the id but not the page, so an upload that has started does not depend
  // on the page staying open.
  actions.upload = [useCases = useCases_, id](const QString& name, const dw::PickedFile& file) {
    return async::toFuture(uploadTo(useCases, id, name, file.path));
  };
  actions.deleteDocument = [useCases = useCases_, id](const Json& document) {
    return async::toFuture(deleteFrom(useCases, id, textOf(document, "id")));
  };
  return actions;
}

// Collects what the board may do under the current rights. Entries without the matching right are
// left unset. Each lambda checks the page first and, once it is gone, gives an empty or ready
// answer, so a late call does no harm.
std::optional<dw::OfficeRecordActions> CasesPage::actions() {
  dw::OfficeRecordActions bundle;
  const bool edit = permissions_.canEdit;
  const bool deletes = permissions_.deleteMode != ResourcePermissions::kNone;
  bundle.canAdd = permissions_.canAdd;
  bundle.canEdit = edit;
  bundle.canDelete = deletes;
  const QPointer<CasesPage> self(this);
  bundle.add = [self](const QString&) {
    if (self) self->openWizard(std::nullopt);
  };
  bundle.openEdit = [self](const Json& row) {
    if (self) self->openEdit(row);
  };
  // A case whose creation was refused gets its own question, before the rights are looked at, in
  // line with the direct path in deleteCase().
  bundle.deleteWarning = [self](const Json& row) {
    if (isRefusedCreate(row))
      return dw::readyFuture(std::optional<QString>(refusedCreateDeleteQuestion(textOf(row, "case_title"))));
    return dw::readyFuture(self ? self->deleteWarning() : std::optional<QString>());
  };
  // Under request rights there is no scope to choose; deleteWarning() tells the user that a
  // request will be sent.
  if (permissions_.deleteMode != ResourcePermissions::kRequest) {
    bundle.confirmDelete = [self](QWidget* context, const Json& row) {
      return self ? self->confirmDelete(context, row) : dw::readyFuture(false);
    };
  }
  bundle.deleteRecord = [self](const Json& row) {
    return self ? self->deleteCase(row) : dw::readyFuture(std::optional<QString>());
  };
  bundle.documents = [self](const Json& row) {
    return self ? self->documents(row) : std::nullopt;
  };
  // An appeal opens the wizard and ends in a new case, so it follows the right to add.
  if (permissions_.canAdd) {
    bundle.appeal = [self](const Json& row) { return self ? self->appeal(row) : dw::readyFuture(); };
  }
  if (edit) {
    bundle.addParty = [self](QWidget* context, const Json& row, bool client) {
      return self ? self->addParty(context, row, client) : dw::readyFuture(std::optional<QString>());
    };
    // A case's sessions, works and reports follow the cases rights.
    bundle.addSession = [self](const Json& row, const Json& entry) {
      return self ? self->related_->addSession(row, entry) : dw::readyFuture(std::optional<QString>());
    };
    bundle.saveSessionOutcome = [self](const Json& session, const Json& outcome) {
      return self ? self->related_->saveSessionOutcome(session, outcome) : dw::readyFuture(QString());
    };
    bundle.taskStatus = [self](const Json& work, const Json& completion) {
      return self ? self->related_->taskStatus(work, completion) : dw::readyFuture(std::optional<QString>());
    };
    bundle.reportReceived = [self](const Json& report) {
      return self ? self->related_->reportReceived(report) : dw::readyFuture(std::optional<QString>());
    };
    bundle.postponeReport = [self](const Json& session, const QString& date, const QString& title) {
      return self ? self->related_->postponeReport(session, date, title) : dw::readyFuture(QString());
    };
    bundle.editRelated = [self](QWidget* context, const QString& kind, const Json& row) {
      return self ? self->related_->edit(context, kind, row) : dw::readyFuture(false);
    };
  }
  // Also true under request rights, since only kNone turns deletes off.
  if (deletes) {
    bundle.deleteRelated = [self](const QString& kind, const Json& row) {
      return self ? self->related_->remove(kind, row) : dw::readyFuture(std::optional<QString>());
    };
  }
  if (showActivity_) {
    if (std::optional<dw::RecordTab> tab = related_->activityTab()) bundle.extraTabs << *tab;
  }
  bundle.pickImage = [self]() -> QFuture<std::optional<QString>> {
    return async::toFuture(pickOneImage(QPointer<QWidget>(self.data())));
  };
  addArchiveActions(
      bundle, ArchiveKind::cases,
      QStringLiteral(
          "تُؤرشف درجاتها كلها، وتختفي جلساتها وأعمالها ومحاضرها من القوائم والأجندة. يمكن استرجاعها من «المؤرشفة»."));
  // Answers with the function that opens the form for a new related record, or with an empty one
  // where that is not possible. Two sections are known, administrative works and bailiff reports;
  // each has its own edit screen and the tab to come back to.
  bundle.addRelated = [self](const Json& row, const QString& section) -> std::function<void()> {
    if (!self) return {};
    QString screen;
    QString tab;
    if (section == QStringLiteral("الأعمال الإدارية")) {
      screen = QStringLiteral("taskEdit");
      tab = QStringLiteral("tasks");
    } else if (section == QStringLiteral("المحضرين")) {
      screen = QStringLiteral("reportEdit");
      tab = QStringLiteral("reports");
    } else {
      return {};
    }
    const QString id = idText(row);
    // Only a case the server knows by its number can be linked back to.
    bool digits = !id.isEmpty();
    // Only the digits 0 to 9 pass: "12" does, while "12a" and "tmp_5" do not, and neither do
    // digits of other scripts.
    for (const QChar c : id) digits = digits && c >= u'0' && c <= u'9';
    if (!digits) return {};
    const Json* clients = json::find(row, "clients");
    // Points into the row and is used only within this call; the link below takes copies of its
    // texts. The first entry that is an object is chosen.
    const Json* client = nullptr;
    if (clients && clients->is_array()) {
      for (const Json& entry : *clients) {
        if (entry.is_object()) {
          client = &entry;
          break;
        }
      }
    }
    if (!client || !WorkspaceNavigation::canOpenOf(self.data(), screen)) return {};
    PendingClient link;
    link.caseId = id;
    link.isCompany = textOf(*client, "type") == QStringLiteral("شركة");
    link.clientId = textOf(*client, "id");
    // For case 12 and the works section this gives "cases#12@tab:tasks", which names the case and
    // the tab to return to.
    link.returnRoute = QStringLiteral("cases#") + id + QStringLiteral("@tab:") + tab;
    return [self, link, screen] {
      // Stored before navigating, so that the link is already there when the screen opens.
      PendingClient::put(link);
      if (self) WorkspaceNavigation::of(self.data())(screen);
    };
  };
  return bundle;
}

dw::OfficeRecordsConfig CasesPage::boardConfig() {
  dw::OfficeRecordsConfig config = baseConfig();
  withDetails(config);
  withFilesAndLinks(config);
  withReload(config);
  const QPointer<CasesPage> self(this);
  config.actions = actions();
  // Both entries change a case, so without the right to edit they stay unset.
  if (permissions_.canEdit) {
    config.reactivate = [self](const Json& row) { return self ? self->reactivate(row) : dw::readyFuture(); };
    config.saveDecision = [self](const Json& session, const Json& decision) {
      return self ? self->related_->saveDecision(session, decision) : dw::readyFuture();
    };
  }
  return config;
}

void CasesPage::showMode() {
  // Any former form goes first, whatever comes next, so at most one form is in the stack. The
  // board is not removed and waits behind the form.
  if (formPage_) {
    stack_->removeWidget(formPage_);
    // Often closed from inside its own callback: it leaves the page now and is freed later.
    formPage_->setParent(nullptr);
    formPage_->deleteLater();
    formPage_ = nullptr;
  }
  const QPointer<CasesPage> self(this);
  switch (mode()) {
    case Mode::edit: {
      auto* page = new CaseEditPage(*editCaseId_, isOwner_, [self](bool saved) {
        if (self) self->closeEdit(saved);
      });
      formPage_ = inCatalogFrame(u"cases", page);
      break;
    }
    case Mode::wizard: {
      auto* page = new CaseWizardPage(wizardSource_, isOwner_, [self](bool saved) {
        if (self) self->closeWizard(saved);
      });
      page->setObjectName(QStringLiteral("case-wizard-") +
                          (wizardSource_ ? idText(*wizardSource_) : QStringLiteral("null")));
      formPage_ = inCatalogFrame(u"caseCreate", page);
      break;
    }
    case Mode::board:
      // The board is built once, the first time it is needed, and later only brought to the front,
      // so it keeps its state while a form is open.
      if (!board()) {
        // Must come before rowsForState(), which does nothing without a holder. That call then
        // takes in a state the holder may already have.
        holder();
        rowsForState();
        boardFrame_ = makeBoard(QStringLiteral("cases-board"));
        stack_->addWidget(boardFrame_);
      }
      stack_->setCurrentWidget(boardFrame_);
      // Leaves before the lines below, which are for forms: formPage_ is null in this mode.
      return;
  }
  stack_->addWidget(formPage_);
  stack_->setCurrentWidget(formPage_);
}

void CasesPage::firstShown() {
  askArchiveRight();
  if (related_->activityAvailable()) askActivityRight(related_->canSeeActivity(), true, false);
  takeAtStart(useCases_->permissions(), &CasesPage::permissions_);
}

// Without a source the wizard starts a new case; with one it starts an appeal of that row.
// beginAdding() is paired with finishAdding() in closeWizard().
void CasesPage::openWizard(std::optional<Json> source) {
  beginAdding();
  wizardOpen_ = true;
  wizardSource_ = std::move(source);
  showMode();
}

void CasesPage::closeWizard(bool saved) {
  wizardOpen_ = false;
  wizardSource_.reset();
  // Comes before the reload because it builds the board if the page was opened straight into the
  // wizard.
  showMode();
  finishAdding(saved);
  if (saved) reload();
}

void CasesPage::openEdit(const Json& row) {
  const QString id = idText(row);
  // A case that is not uploaded cannot be loaded for editing, so the page stays on the board and
  // shows a short note.
  if (id.isEmpty() || isTemporary(id)) {
    dw::showTransientNote(this, QString::fromUtf16(kCaseNotUploaded), std::chrono::seconds(3));
    return;
  }
  editCaseId_ = id;
  showMode();
}

void CasesPage::closeEdit(bool saved) {
  // Cleared before showMode(), which would otherwise open the form again.
  editCaseId_.reset();
  showMode();
  if (saved) reload();
}

void CasesPage::reload() {
  // A reload follows a change made to a case or its records: the open case's details are read
  // again even when the list comes back unchanged and brings no new rows.
  if (holder_ && board()) board()->reloadDetails();
  async::runDetached(holder().load());
}

// True only when no load is running and no conversion is pending: a list that has arrived but is
// still being converted does not count as settled. A page without a holder has no load to wait
// for.
bool CasesPage::listSettled() const { return !(holder_ && holder_->loading()) && !conversion_.pending(); }

}  // namespace corvel
