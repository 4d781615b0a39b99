/*
 * Runs the employees workspace page: a stack that shows either the staff list or the add/edit
 * form, chosen by the form source. The records holder publishes states, which become JSON rows
 * and, with the selection matcher, are handed to the screen as a fresh config. Screen actions turn
 * JSON into typed arguments, start coroutines over the shared use cases and answer with futures. A
 * successful save sets the matcher if an employee was added, closes the form, shows a note and
 * reloads the list. Generation counters tell the screen which of its inputs were replaced, so they
 * must move together with the values they describe.
 */
#include "corvel/features/employees/presentation/pages/employees_page.h"

#include <QStackedWidget>
#include <QVBoxLayout>
#include <chrono>
#include <utility>

#include "corvel/core/async/async_kit.h"
#include "corvel/core/async/owner_guard.h"
#include "corvel/core/cubits/records_board_cubit.h"
#include "corvel/core/di/service_registry.h"
#include "corvel/core/navigation/workspace_bridge.h"
#include "corvel/core/navigation/workspace_navigation.h"
#include "corvel/core/network/cached_first.h"
#include "corvel/core/network/failures.h"
#include "corvel/core/utils/whatsapp_helper.h"
#include "corvel/core/widgets/credentials_dialog.h"
#include "corvel/core/widgets/entry_fields.h"
#include "corvel/features/employees/domain/permission_rules.h"
#include "corvel/features/employees/domain/usecases/employees_usecases.h"
#include "corvel/features/employees/presentation/employee_rows.h"
#include "desktop_workspace/src/contracts/futures.h"
#include "desktop_workspace/src/contracts/readers.h"
#include "desktop_workspace/src/employees_page/employee_form_design.h"
#include "desktop_workspace/src/screen_catalog/catalog_frame.h"
#include "desktop_workspace/src/screen_catalog/screen_catalog.h"
#include "desktop_workspace/src/workspace/transient_note.h"

namespace corvel {

namespace dw = desktop_workspace;

namespace {

constexpr std::chrono::seconds kNoteTime{3};
const QString kNoAccount = QStringLiteral("لا يوجد حساب لهذا الموظف");

// With no catalog entry for the id, the body itself is returned, so a caller's frame pointer and
// body pointer may be the same widget.
QWidget* inFrame(const QString& screenId, QWidget* body) {
  const dw::ScreenSpec* screen = dw::screenById(screenId);
  if (!screen) return body;
  return new dw::CatalogFrame(*screen, body);
}

// Gives a future that has already failed, so a refused action reaches the screen the same way as a
// failed request. It serves where no coroutine is started: the page is gone or the category is
// unknown.
template <typename T>
QFuture<T> refused(const QString& message) {
  return dw::failedFuture<T>(std::make_exception_ptr(WorkspaceActionException(message)));
}

// The text form of a member; empty when it is missing or null.
QString textFormOf(const Json& object, std::string_view key) {
  const Json& value = dw::member(object, key);
  return value.is_null() ? QString() : json::textForm(value);
}

// Strict on purpose of type: null, the number 1 or the text "true" all count as false, and
// get<bool>() is reached for a real boolean alone.
bool isTrue(const Json& object, std::string_view key) {
  const Json& value = dw::member(object, key);
  return value.is_boolean() && value.get<bool>();
}

// A category id the screens never send has no operation: nothing is sent for it.
QString unknownCategoryMessage() { return userMessageFor(UnknownFailure(QString())).value_or(QString()); }

// The parameters are taken by value because the coroutine outlives its caller: its frame then
// keeps the use cases alive until the answer arrives, even if the page is destroyed. A failed
// result leaves as an exception from unwrapResult, so the mapping below it sees real details.
QCoro::Task<Json> detailRow(std::shared_ptr<EmployeesUseCases> useCases, qint64 id, ApiMode mode) {
  QCoro::Task<ApiResult<EmployeeDetailsData>> asked = useCases->details(id, mode);
  const EmployeeDetailsData details = co_await unwrapResult(std::move(asked));
  co_return employeeDetailsRow(details);
}

QCoro::Task<std::optional<Json>> savedRow(std::shared_ptr<EmployeesUseCases> useCases, qint64 id) {
  // This lambda is not a coroutine itself. It calls detailRow, whose own frame holds copies of the
  // arguments, so a running request does not depend on the lambda's captures. The mode is left
  // open for savedCopyOf to choose.
  auto loader = [useCases, id](ApiMode mode) { return detailRow(useCases, id, mode); };
  QCoro::Task<std::optional<Json>> stored = savedCopyOf(loader);
  std::optional<Json> row = co_await std::move(stored);
  co_return row;
}

// The key is text, not a number, because an employee whose create is still queued is named by a
// temporary id. The returned sentence is the success message; a failure throws before it.
QCoro::Task<std::optional<QString>> removeEmployee(std::shared_ptr<EmployeesUseCases> useCases, QString key) {
  QCoro::Task<ApiResult<void>> removed = useCases->remove(std::move(key));
  co_await unwrapDone(std::move(removed));
  co_return QStringLiteral("تم حذف الموظف");
}

QCoro::Task<QList<Json>> assignableRows(std::shared_ptr<EmployeesUseCases> useCases, PermissionCategory category) {
  QCoro::Task<ApiResult<QList<AssignableItem>>> asked = useCases->assignable(category);
  const QList<AssignableItem> items = co_await unwrapResult(std::move(asked));
  QList<Json> rows;
  rows.reserve(items.size());
  for (const AssignableItem& item : items) rows << assignedItem(item);
  co_return rows;
}

// Assignments the employee holds in the category, as the detail row lists them.
QList<AssignableItem> heldAssignments(const Json& row, const QString& categoryId) {
  QList<AssignableItem> held;
  const Json& permissions = dw::member(row, "permissions");
  const Json& assigned = dw::member(permissions, "assigned");
  // A row without permissions, such as a plain list row, ends here with an empty list instead of
  // an error.
  if (!assigned.is_object()) return held;
  const Json& list = dw::member(assigned, categoryId.toStdString());
  if (!list.is_array()) return held;
  for (const Json& item : list) {
    // Entries that are not objects are skipped, so one malformed entry does not lose the rest.
    if (item.is_object()) held << assignableFrom(item);
  }
  return held;
}

// Turns the panel's switches into the stored choice; a missing switch counts as off. For clients,
// {"add": true, "assigned_only": true} gives add on, edit and documents off, scope "assigned" and
// delete mode "NONE". With the same values, a category other than cases and clients gets scope
// "none".
CategoryPermissions permissionsFrom(PermissionCategory category, const Json& values) {
  CategoryPermissions choice;
  choice.add = isTrue(values, "add");
  choice.edit = isTrue(values, "edit");
  choice.documents = isTrue(values, "documents");
  if (isTrue(values, "assigned_only")) {
    // Only cases and clients can be handed out one by one; the other kinds are then closed.
    const bool byRecord = category == PermissionCategory::cases || category == PermissionCategory::clients;
    choice.scope = byRecord ? QStringLiteral("assigned") : QStringLiteral("none");
  } else {
    choice.scope = QStringLiteral("all");
  }
  choice.deleteMode = dw::textValue(dw::member(values, "delete_mode")).value_or(QStringLiteral("NONE"));
  return choice;
}

// The login account of one card: from the row, then from a create made in that card.
struct AccountMemory {
  // Shared by the closures of one card, so an id learned by a create is seen by a later reset.
  // Empty means no account is known yet.
  std::optional<qint64> userId;
};

QCoro::Task<dw::AccountCredentials> createAccount(std::shared_ptr<EmployeesUseCases> useCases,
                                                  std::shared_ptr<AccountMemory> memory, qint64 id, QString phone,
                                                  QString userType) {
  QCoro::Task<ApiResult<EmployeeAccountResult>> sent = useCases->createAccount(id, std::move(phone), std::move(userType));
  const EmployeeAccountResult created = co_await unwrapResult(std::move(sent));
  // Stored before the login check below, since the account exists even when its credentials did
  // not arrive. If the answer holds user id 41 and no login, the call fails with the message, yet
  // the card can still reset account 41.
  if (created.userId) memory->userId = created.userId;
  if (!created.login) throw WorkspaceActionException(QStringLiteral("أُنشئ الحساب ولم تصل بيانات الدخول؛ اعرضها بعد التحديث"));
  dw::AccountCredentials credentials;
  credentials.login = created.login->login;
  credentials.password = created.login->password;
  co_return credentials;
}

QCoro::Task<std::optional<dw::AccountCredentials>> revealAccount(std::shared_ptr<EmployeesUseCases> useCases,
                                                                 std::shared_ptr<AccountMemory> memory) {
  // Inside a coroutine the throw is kept in the task and surfaces when the task is awaited, so the
  // caller gets a failed future and not an exception at the call. The check also guards the
  // dereference below.
  if (!memory->userId) throw WorkspaceActionException(kNoAccount);
  QCoro::Task<std::optional<ManagedLogin>> asked = useCases->revealAccount(*memory->userId);
  const std::optional<ManagedLogin> login = co_await std::move(asked);
  // No login is a normal answer here, passed on as an empty optional; it is not turned into a
  // failure.
  if (!login) co_return std::nullopt;
  dw::AccountCredentials credentials;
  credentials.login = login->login;
  credentials.password = login->password;
  co_return credentials;
}

QCoro::Task<std::optional<dw::AccountCredentials>> resetAccount(std::shared_ptr<EmployeesUseCases> useCases,
                                                                std::shared_ptr<AccountMemory> memory) {
  // Read when the reset runs, not when the card was made, so an account created in the same card a
  // moment ago is accepted.
  if (!memory->userId) throw WorkspaceActionException(kNoAccount);
  QCoro::Task<ApiResult<std::optional<ManagedLogin>>> sent = useCases->resetAccount(*memory->userId);
  const std::optional<ManagedLogin> login = co_await unwrapResult(std::move(sent));
  if (!login) co_return std::nullopt;
  dw::AccountCredentials credentials;
  credentials.login = login->login;
  credentials.password = login->password;
  co_return credentials;
}

// The context is a guarded pointer because the page may be destroyed while the share is under way;
// it then reads as null.
QCoro::Task<void> shareAccount(QPointer<QWidget> context, QString text) {
  co_await WhatsAppHelper::shareText(context, std::move(text));
}

QCoro::Task<std::optional<QString>> pickPhoto(QPointer<QWidget> parent) {
  QStringList kinds{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png")};
  QCoro::Task<std::optional<QString>> picking = pickOneFile(kinds, parent);
  std::optional<QString> path = co_await std::move(picking);
  co_return path;
}

}  // namespace

// --- Identity -------------------------------------------------------------------------------------

qint64 EmployeesPage::idOf(const Json& row) { return dw::intValue(dw::member(row, "id")).value_or(0); }

bool EmployeesPage::isPending(const Json& row) {
  return dw::textValue(dw::member(row, "pending_temp_id")).has_value();
}

// The temporary id wins over the numeric one. A row with id 12 and a null "pending_temp_id" gives
// "12"; with "pending_temp_id" set to "t5" it gives "t5" whatever its id says.
QString EmployeesPage::keyOf(const Json& row) {
  if (const std::optional<QString> temp = dw::textValue(dw::member(row, "pending_temp_id"))) return *temp;
  return QString::number(idOf(row));
}

// --- Page -----------------------------------------------------------------------------------------

EmployeesPage::EmployeesPage(bool openAddForm, QWidget* parent)
    : QWidget(parent), useCases_(di::Registry::instance().get<EmployeesUseCases>()), stack_(new QStackedWidget(this)) {
  setObjectName(QStringLiteral("employees-page"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(stack_);
  // Marks the future as running and unfinished. rowsForState relies on that: isFinished() being
  // false is how it recognises that nothing has been shown yet.
  firstRows_.reportStarted();
  rows_ = firstRows_.future();
  // Must be set before showView, which picks the view from it. With the form open first, the list
  // screen and its load wait until the form is closed.
  if (openAddForm) formSource_ = Json::object();
  showView();
}

EmployeesPage::~EmployeesPage() {
  // Closed first, while the page's other members are still whole, since its state signal runs code
  // that uses them.
  if (holder_) holder_->close();
  // Ends the placeholder future, so whoever still waits on it is released instead of waiting for
  // an answer that cannot come. It is harmless to the rows when they were already replaced by
  // another future.
  firstRows_.reportCanceled();
  firstRows_.reportFinished();
}

// Creates the holder and starts the first load on first use, so a page opened on the add form
// loads no list until one is needed.
RecordsBoardCubit<EmployeeModel>& EmployeesPage::holder() {
  if (!holder_) {
    holder_ = di::Registry::instance().create<RecordsBoardCubit<EmployeeModel>>();
    // Connected before load() starts, so a state published during the call itself is not missed.
    // holder_ is already assigned by then, which holderChanged needs.
    connect(holder_.get(), &StateHolder::stateChanged, this, [this] { holderChanged(); });
    async::runDetached(holder_->load());
  }
  return *holder_;
}

QWidget* EmployeesPage::currentView() const { return stack_->currentWidget(); }

void EmployeesPage::holderChanged() {
  // Loading is ignored so that a refresh keeps the current rows on screen until a new list or an
  // error replaces them.
  if (std::holds_alternative<RecordsBoardLoading>(holder_->state())) return;
  rowsForState();
  updateScreen();
}

// Translates the holder's state into the rows future and raises the generation whenever that
// future is replaced. Loading matches neither branch and changes nothing.
void EmployeesPage::rowsForState() {
  if (!holder_) return;
  const auto& state = holder_->state();
  if (const auto* loaded = std::get_if<RecordsBoardLoaded<EmployeeModel>>(&state)) {
    // Compares the shared buffer, not the contents, so a state that carries the very same list
    // costs no remapping and no new generation. lastList_ holds a reference to that buffer, so its
    // address cannot be reused by a different list meanwhile.
    if (lastList_ && lastList_->isSharedWith(loaded->records)) return;
    lastList_ = loaded->records;
    auto rows = std::make_shared<QList<Json>>();
    rows->reserve(loaded->records.size());
    for (const EmployeeModel& employee : loaded->records) rows->append(employeeRow(employee));
    rows_ = dw::readyFuture(dw::RowList(std::move(rows)));
    ++rowsGeneration_;
  } else if (const auto* error = std::get_if<RecordsBoardError>(&state)) {
    // A failed refresh after a list was shown leaves that list on screen; a refusal of the list
    // takes it away.
    if (error->refused) {
      // Forgetting the list matters for recovery: if the same list is published again after the
      // refusal, the sharing test above no longer stops it and the rows return.
      lastList_.reset();
      rows_ = dw::failedFuture<dw::RowList>(std::make_exception_ptr(WorkspaceActionException::sectionRefused()));
      ++rowsGeneration_;
      return;
    }
    // Past this line the error belongs to a first load. A finished future means something is
    // already displayed, a list or an earlier failure, and it stays; after a first failure, a
    // second one therefore keeps the first message until a list loads.
    if (lastList_ || rows_.isFinished()) return;
    rows_ = dw::failedFuture<dw::RowList>(std::make_exception_ptr(WorkspaceActionException(error->message)));
    ++rowsGeneration_;
  }
}

dw::EmployeesConfig EmployeesPage::screenConfig() {
  dw::EmployeesConfig config;
  config.selectedMatcher = matcher_;
  config.matcherGeneration = matcherGeneration_;
  config.rows = rows_;
  config.rowsGeneration = rowsGeneration_;
  // The callbacks are kept by the screen and can be called late, so they hold a guarded pointer
  // and test it, not a bare this.
  const QPointer<EmployeesPage> self(this);
  // Looked up when used: the page may be built before the workspace takes it in.
  config.navigate = [self](const QString& screenId) {
    if (!self) return;
    if (const OpenRoute open = WorkspaceNavigation::of(self.data())) open(screenId);
  };
  config.actions = actions();
  config.reload = [self] {
    if (self) self->reload();
  };
  return config;
}

// Does nothing until the list screen exists, which is the case while the page has shown just the
// add form.
void EmployeesPage::updateScreen() {
  if (screen_) screen_->setConfig(screenConfig());
}

// Makes the stack match formSource_, so callers set or reset that first. An open form is dropped
// each time and built anew if one is wanted, while the list screen is built once and then reused.
void EmployeesPage::showView() {
  if (formFrame_) {
    stack_->removeWidget(formFrame_);
    // Deletion is deferred because this can run from a callback of the form itself, as its close
    // and navigate do. Removing a widget from the stack does not delete it, so both calls are
    // needed.
    formFrame_->deleteLater();
    formFrame_ = nullptr;
    // The guarded pointer would stay set until the deferred deletion happens; clearing it makes
    // form() answer null at once.
    form_ = nullptr;
  }
  if (!formSource_) {
    if (!screen_) {
      // Order matters: the holder must exist before its state is read, and the rows must be
      // current before screenConfig copies them. A state published while the screen was still null
      // is picked up this way.
      holder();
      rowsForState();
      screen_ = new dw::EmployeesDesign(screenConfig());
      // The list and the detail scroll by themselves: in the frame the screen takes the window's
      // height, whatever its open tab asks for.
      screen_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
      screenFrame_ = inFrame(QStringLiteral("employees"), screen_);
      stack_->addWidget(screenFrame_);
    }
    stack_->setCurrentWidget(screenFrame_);
    return;
  }
  const QPointer<EmployeesPage> self(this);
  dw::EmployeeFormConfig config;
  config.navigate = [self](const QString&) {
    if (self) self->closeForm();
  };
  // An empty map means adding, so the form keeps its own initial values; a row being edited
  // supplies them.
  if (!formSource_->empty()) config.initial = employeeFormValues(*formSource_);
  config.save = [self](const Json& values) {
    return self ? self->saveForm(values) : refused<void>(QString());
  };
  config.close = [self] {
    if (self) self->closeForm();
  };
  config.pickImage = [self] { return async::toFuture(pickPhoto(QPointer<QWidget>(self.data()))); };
  form_ = new dw::EmployeeFormDesign(std::move(config));
  form_->setObjectName(QStringLiteral("employee-form-") +
                       json::textForm(formSource_->is_object() && formSource_->contains("id") ? (*formSource_)["id"]
                                                                                                : Json()));
  // The form scrolls by itself: in the frame it takes the window's height, its action bar at the end.
  form_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
  formFrame_ = inFrame(QStringLiteral("employeeEdit"), form_);
  stack_->addWidget(formFrame_);
  stack_->setCurrentWidget(formFrame_);
}

// --- Bundle ---------------------------------------------------------------------------------------

const dw::EmployeeActions& EmployeesPage::actions() {
  // The callbacks look the page up or share the use cases, so the kept bundle does not go stale
  // when rows or views change.
  if (actions_) return *actions_;
  const QPointer<EmployeesPage> self(this);
  dw::EmployeeActions bundle;
  bundle.details = [self](const Json& row) { return self ? self->details(row) : refused<Json>(QString()); };
  bundle.savedDetails = [self](const Json& row) {
    return self ? self->savedDetails(row) : dw::readyFuture(std::optional<Json>());
  };
  bundle.openAdd = [self] {
    if (self) self->openAdd();
  };
  bundle.openEdit = [self](const Json& row) {
    if (self) self->openEdit(row);
  };
  bundle.deleteEmployee = [self](const Json& row) {
    return self ? self->deleteEmployee(row) : refused<std::optional<QString>>(QString());
  };
  bundle.permissions = permissionActions();
  bundle.finance = financeActions();
  bundle.account = [self](const Json& row) { return self ? self->account(row) : dw::AccountActions(); };
  actions_ = std::move(bundle);
  return *actions_;
}

QFuture<Json> EmployeesPage::details(const Json& row) {
  // A queued create has no server record to ask for, so the list row itself is the answer, at once
  // and without a request.
  if (isPending(row)) return dw::readyFuture(Json(row));
  return async::toFuture(detailRow(useCases_, idOf(row), ApiMode::live));
}

QFuture<std::optional<Json>> EmployeesPage::savedDetails(const Json& row) {
  // Nothing can have been saved for a create that has not been uploaded, so the answer is an
  // immediate empty one.
  if (isPending(row)) return dw::readyFuture(std::optional<Json>());
  return async::toFuture(savedRow(useCases_, idOf(row)));
}

void EmployeesPage::openAdd() {
  formSource_ = Json::object();
  showView();
}

void EmployeesPage::openEdit(const Json& row) {
  if (isPending(row)) {
    // Its form would open with only the list's fields, and the edit, replayed after the create,
    // would blank everything else the create set.
    dw::showTransientError(this, QString::fromUtf16(kEmployeeNotUploaded), kNoteTime);
    return;
  }
  formSource_ = row.is_object() ? row : Json::object();
  showView();
}

QFuture<std::optional<QString>> EmployeesPage::deleteEmployee(const Json& row) {
  return async::toFuture(removeEmployee(useCases_, keyOf(row)));
}

// These callbacks hold the use cases and not the page, so a write started from the panel does not
// depend on the page still being there. Ids that match no category are refused before a use case
// is called.
dw::EmployeePermissionActions EmployeesPage::permissionActions() {
  dw::EmployeePermissionActions bundle;
  const std::shared_ptr<EmployeesUseCases> useCases = useCases_;
  bundle.applyLevel = [useCases](const Json& row, bool officeManager) {
    return async::toFuture(unwrapDone(useCases->applyAccessLevel(idOf(row), officeManager)));
  };
  bundle.saveCategory = [useCases](const Json& row, const QString& categoryId, const Json& values) {
    const std::optional<PermissionCategory> category = permissionCategoryById(categoryId);
    if (!category) return refused<void>(unknownCategoryMessage());
    // The held assignments come from the row the panel passes in, so they are as fresh as that
    // row. They travel with the choice because the switches alone do not list the assigned
    // records.
    return async::toFuture(unwrapDone(useCases->saveCategory(idOf(row), *category, permissionsFrom(*category, values),
                                                             heldAssignments(row, categoryId))));
  };
  bundle.assignable = [useCases](const QString& categoryId) {
    const std::optional<PermissionCategory> category = permissionCategoryById(categoryId);
    if (!category) return refused<QList<Json>>(unknownCategoryMessage());
    return async::toFuture(assignableRows(useCases, *category));
  };
  bundle.assign = [useCases](const Json& row, const QString& categoryId, const Json& item) {
    const std::optional<PermissionCategory> category = permissionCategoryById(categoryId);
    if (!category) return refused<void>(unknownCategoryMessage());
    return async::toFuture(unwrapDone(useCases->assign(idOf(row), *category, assignableFrom(item))));
  };
  bundle.unassign = [useCases](const Json& row, const QString& categoryId, const Json& item) {
    const std::optional<PermissionCategory> category = permissionCategoryById(categoryId);
    if (!category) return refused<void>(unknownCategoryMessage());
    return async::toFuture(unwrapDone(useCases->unassign(idOf(row), *category, assignableFrom(item))));
  };
  return bundle;
}

dw::EmployeeFinanceActions EmployeesPage::financeActions() {
  dw::EmployeeFinanceActions bundle;
  const std::shared_ptr<EmployeesUseCases> useCases = useCases_;
  bundle.saveTransaction = [useCases](const Json& row, const Json& values) {
    // Left empty when the values carry no integer id, and passed on so; it is not replaced by 0 as
    // in the deletion below.
    const std::optional<qint64> transactionId = dw::intValue(dw::member(values, "id"));
    // Amount, notes and type are all text here, so a swapped argument would still compile; keep
    // this order. The amount is passed as typed, with no conversion at this point.
    return async::toFuture(unwrapDone(useCases->saveTransaction(idOf(row), textFormOf(values, "amount"), transactionId,
                                                                textFormOf(values, "notes"), textFormOf(values, "type"))));
  };
  bundle.deleteTransaction = [useCases](const Json& row, const Json& transaction) {
    const qint64 id = dw::intValue(dw::member(transaction, "id")).value_or(0);
    // The transaction id goes first and the employee id second, the reverse of the save. Both are
    // plain integers, so the compiler does not catch a swap.
    return async::toFuture(unwrapDone(useCases->deleteTransaction(id, idOf(row))));
  };
  return bundle;
}

dw::AccountActions EmployeesPage::account(const Json& row) {
  dw::AccountActions actions;
  actions.created = isTrue(row, "has_account");
  // One memory per call: cards made by separate calls do not see each other's new accounts, while
  // the closures of one card share it.
  auto memory = std::make_shared<AccountMemory>();
  memory->userId = dw::intValue(dw::member(row, "user_id"));
  const qint64 id = idOf(row);
  const QString userType = textFormOf(row, "user_type");
  const std::shared_ptr<EmployeesUseCases> useCases = useCases_;
  actions.create = [useCases, memory, id, userType](const QString& phone) {
    return async::toFuture(createAccount(useCases, memory, id, phone, userType));
  };
  // Decided when the card is made. Without a known account there is nothing to reveal, so the
  // action is left unset; the reset below is offered regardless and checks the account when it
  // runs.
  if (memory->userId) {
    actions.load = [useCases, memory] { return async::toFuture(revealAccount(useCases, memory)); };
  }
  actions.regenerate = [useCases, memory] { return async::toFuture(resetAccount(useCases, memory)); };
  const QPointer<QWidget> context(this);
  actions.share = [context](const QString& text) { return async::toFuture(shareAccount(context, text)); };
  return actions;
}

// --- Form -----------------------------------------------------------------------------------------

namespace {

// The write goes whatever becomes of the page; only a page that lives in the open session hears of it.
QCoro::Task<void> saveEmployee(EmployeesPage* page, std::shared_ptr<EmployeesUseCases> useCases, Json source,
                               Json values) {
  // Made before the first await, while the page is certainly alive. After each await the page may
  // be touched only once this guard has been tested.
  const OwnerGuard owner(page);
  const EmployeeDraft draft = employeeDraftFrom(values);
  // An empty source means adding. The source is the coroutine's own copy, so closing the form
  // while the request runs cannot turn an edit into an add.
  if (source.is_object() && !source.empty()) {
    QCoro::Task<ApiResult<bool>> sent = useCases->edit(EmployeesPage::keyOf(source), draft);
    // A failure throws here, before closeForm, so the form stays open with what was typed. False
    // means the edit was stored locally and awaits upload, which is still a success but gets a
    // different sentence.
    const bool reached = co_await unwrapResult(std::move(sent));
    if (!owner) co_return;
    page->closeForm(reached ? QStringLiteral("تم تعديل بيانات الموظف")
                            : QStringLiteral("تم حفظ التعديل محلياً وسيُرفع عند عودة الاتصال"));
    co_return;
  }
  QCoro::Task<ApiResult<EmployeeAddResult>> sent = useCases->add(draft);
  const EmployeeAddResult added = co_await unwrapResult(std::move(sent));
  if (!owner) co_return;
  // Must come before closeForm, which hands the screen its new config and starts the reload; the
  // matcher is then in place when the new row arrives.
  page->selectAddedFor(added.userId, draft.name.trimmed());
  page->closeForm(added.queued ? QStringLiteral("تم حفظ الموظف محلياً؛ بيانات دخوله تظهر بعد الرفع")
                               : QStringLiteral("تم إضافة الموظف بنجاح"));
  // Without credentials, as when the answer brought none, there is nothing to show and the save
  // ends here.
  if (!added.login) co_return;
  // Shown after the form has closed, so it stands over the list. No await lies between the last
  // guard test and this call, so the page pointer is still valid.
  QCoro::Task<void> shown = credentials_dialog::showCredentialsDialog(
      QPointer<QWidget>(page), added.login->login, added.login->password,
      QStringLiteral("بيانات دخول ") + draft.name.trimmed());
  co_await std::move(shown);
}

}  // namespace

// Stores a test, not a row, because the new employee is not listed yet. With user id 41 it accepts
// the row whose "user_id" reads "41"; rows with a null value are passed over. The name must arrive
// trimmed, since the row's side is trimmed before comparing.
void EmployeesPage::selectAddedFor(std::optional<qint64> userId, const QString& name) {
  if (userId) {
    const QString wanted = QString::number(*userId);
    matcher_ = [wanted](const Json& row) {
      const Json& value = dw::member(row, "user_id");
      return !value.is_null() && json::textForm(value) == wanted;
    };
  } else {
    matcher_ = [name](const Json& row) {
      const Json& value = dw::member(row, "name");
      return !value.is_null() && json::textForm(value).trimmed() == name;
    };
  }
  // Function objects cannot be compared with each other, so this counter is what shows that the
  // matcher is a new one.
  ++matcherGeneration_;
}

QFuture<void> EmployeesPage::saveForm(const Json& values) {
  // Copies the form source at the moment of saving; a missing one counts as an empty map, which
  // means adding.
  return async::toFuture(saveEmployee(this, useCases_, formSource_.value_or(Json::object()), values));
}

void EmployeesPage::closeForm(const std::optional<QString>& message) {
  // Reset before showView, which would otherwise build the form again.
  formSource_.reset();
  showView();
  // The list screen may have been alive behind the form with its old config; this hands it the
  // current rows and matcher.
  updateScreen();
  // Without a message nothing was saved, so a cancelled form returns to the list without a new
  // load.
  if (!message) return;
  dw::showTransientNote(this, *message, kNoteTime, QColor::fromRgba(dw::employee_colors::success));
  reload();
}

void EmployeesPage::reload() { async::runDetached(holder().load()); }

}  // namespace corvel
