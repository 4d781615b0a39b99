/*
 * Runs the clients screen: a board of people and companies, or one of the two client forms,
 * switched inside a stack. Two list cubits publish records, rowsFor turns them into JSON rows for
 * the board, and the board calls back through the bundle built by actions. Those callbacks work on
 * a row's id and kind, and hold the page weakly where they need it, since they may finish after it
 * has gone. A row is either bare or composed with its details; an edit needs the composed kind.
 */
#include "corvel/features/clients/presentation/pages/clients_page.h"

#include <QCoro/QCoroFuture>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <chrono>

#include "corvel/core/archive/domain/archive_kind.h"
#include "corvel/core/archive/presentation/archive_actions.h"
#include "corvel/core/async/async_kit.h"
#include "corvel/core/async/owner_guard.h"
#include "corvel/core/chains/latest_in_chain.h"
#include "corvel/core/di/service_registry.h"
#include "corvel/core/navigation/pending_client.h"
#include "corvel/core/navigation/workspace_bridge.h"
#include "corvel/core/navigation/workspace_navigation.h"
#include "corvel/core/services/outbox_service.h"
#include "corvel/core/utils/path_segment.h"
#include "corvel/core/utils/whatsapp_helper.h"
#include "corvel/core/widgets/entry_dialogs.h"
#include "corvel/core/widgets/entry_fields.h"
#include "corvel/shared/activity/activity_usecases.h"
#include "corvel/shared/activity/entity_activity_tab_builder.h"
#include "corvel/features/clients/domain/usecases/clients_usecases.h"
#include "corvel/features/clients/presentation/cubit/corporate_client_list_cubit.h"
#include "corvel/features/clients/presentation/cubit/natural_clients_list_cubit.h"
#include "corvel/features/clients/presentation/pages/company_client_form_page.h"
#include "corvel/features/clients/presentation/pages/individual_client_form_page.h"
#include "corvel/features/clients/presentation/widgets/add_contact_dialog.h"
#include "corvel/features/clients/presentation/widgets/add_poa_dialog.h"
#include "corvel/features/clients/presentation/widgets/client_forms_tab.h"
#include "corvel/features/clients/presentation/widgets/client_studio_tab.h"
#include "desktop_workspace/src/case_wizard/case_creation_contract.h"
#include "desktop_workspace/src/contracts/futures.h"
#include "desktop_workspace/src/plain_text.h"
#include "desktop_workspace/src/workspace/transient_note.h"

namespace corvel {

namespace dw = desktop_workspace;

namespace {

// Marks the id of a record created here that the server has not numbered yet; isTemporary tests
// for it.
const QString kTempPrefix = QStringLiteral("tmp_");

// A row without an id gives the text "null", not an empty one. isServerId turns that text down, as
// it is not made of digits.
QString idOf(const Json& row) {
  const Json* id = json::find(row, "id");
  if (!id) return QStringLiteral("null");
  return json::textForm(*id);
}

// Unlike idOf, a missing or null value gives empty text here.
QString textOf(const Json& value, std::string_view key) {
  const Json* found = json::find(value, key);
  if (!found || found->is_null()) return {};
  return json::textForm(*found);
}

bool isCompanyRow(const Json& row) { return clientKindOfRow(row) == ClientKind::company; }

// Only a whole number above 0 names a record on the server; a route must not carry "#" or "@".
bool isServerId(const QString& id) {
  if (id.isEmpty()) return false;
  for (const QChar c : id) {
    // Checked digit by digit because toLongLong alone would also accept surrounding spaces, as in
    // " 5".
    if (c < u'0' || c > u'9') return false;
  }
  bool ok = false;
  // Digits can still be too many for 64 bits, which clears ok, and "0" fails the comparison.
  return id.toLongLong(&ok) > 0 && ok;
}

// The row and id are held by value, since the request outlives the call that started it.
QCoro::Task<Json> liveDetails(std::shared_ptr<ClientsUseCases> useCases, ClientKind kind, QString id, Json row) {
  QCoro::Task<ApiResult<Json>> pending = useCases->details(kind, id);
  const Json details = co_await unwrapResult(std::move(pending));
  co_return ClientsPage::compose(row, details);
}

// Fetches the details a bare row lacks and returns to the page through editLoaded. While the page
// lives, success and a failed result both end there, because editLoaded clears the flag that
// blocks further edits.
QCoro::Task<void> loadForEdit(QPointer<ClientsPage> page, std::shared_ptr<ClientsUseCases> useCases, Json row) {
  const OwnerGuard owner(page.data());
  const ClientKind kind = clientKindOfRow(row);
  QCoro::Task<ApiResult<Json>> pending = useCases->details(kind, idOf(row));
  const ApiResult<Json> result = co_await std::move(pending);
  if (!owner) co_return;
  if (result.isFailure()) {
    dw::showTransientError(page, QStringLiteral("تعذّر تحميل التفاصيل — ") + workspaceMessageFor(result.failure()),
                           std::chrono::seconds(4));
    page->editLoaded(std::nullopt);
    co_return;
  }
  page->editLoaded(ClientsPage::compose(row, result.data()));
}

// Lists just the linked records whose count is above zero: 2 cases, 0 administrative works and 1
// report give "2 قضية، 1 محضر". With no impact known, or with all counts at zero, the plain
// question with the client's name is asked instead.
QCoro::Task<std::optional<QString>> impactWarning(std::shared_ptr<ClientsUseCases> useCases, ClientKind kind, QString id,
                                                  QString name) {
  QCoro::Task<std::optional<ClientDeletionImpact>> asked = useCases->deletionImpact(kind, id);
  const std::optional<ClientDeletionImpact> impact = co_await std::move(asked);
  QStringList parts;
  if (impact) {
    if (impact->cases > 0) parts << QString::number(impact->cases) + QStringLiteral(" قضية");
    if (impact->adminWorks > 0) parts << QString::number(impact->adminWorks) + QStringLiteral(" عمل إداري");
    if (impact->officerReports > 0) parts << QString::number(impact->officerReports) + QStringLiteral(" محضر");
  }
  if (!parts.isEmpty()) {
    co_return QStringLiteral("مرتبط بالموكل: ") + parts.join(QStringLiteral("، ")) +
        QStringLiteral(".\nحذفه قد يؤثّر على هذه السجلات. هل تريد المتابعة والحذف؟");
  }
  co_return QStringLiteral("هل أنت متأكد من حذف الموكل «") + name + QStringLiteral("»؟ سيتم حذف جميع بياناته.");
}

QCoro::Task<QList<Json>> uploadTo(std::shared_ptr<ClientsUseCases> useCases, ClientKind kind, QString id, QString name,
                                  QString path) {
  QCoro::Task<ApiResult<QList<Json>>> sent = useCases->uploadDocument(kind, id, name, path);
  QList<Json> rows = co_await unwrapResult(std::move(sent));
  co_return rows;
}

QCoro::Task<QList<Json>> deleteFrom(std::shared_ptr<ClientsUseCases> useCases, ClientKind kind, QString id,
                                    QString documentId) {
  QCoro::Task<ApiResult<QList<Json>>> sent = useCases->deleteDocument(kind, id, documentId);
  QList<Json> rows = co_await unwrapResult(std::move(sent));
  co_return rows;
}

// The archived kinds to choose from; none when dismissed.
QCoro::Task<std::optional<ArchiveKind>> chooseArchivedKind(QPointer<QWidget> context) {
  // Held weakly because the dialog is a child of the page and may be deleted with it during the
  // wait.
  QPointer<QDialog> dialog = new QDialog(context.data());
  dialog->setObjectName(QStringLiteral("clients-archived-dialog"));
  dialog->setWindowTitle(QStringLiteral("الموكلون المؤرشفون"));
  auto* layout = new QVBoxLayout(dialog);
  auto* title = desktop_workspace::plainTextLabel(QStringLiteral("الموكلون المؤرشفون"), dialog);
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  layout->addWidget(title);
  // Shared between the buttons and this coroutine, so the choice can still be read once the dialog
  // is gone.
  auto chosen = std::make_shared<std::optional<ArchiveKind>>();
  const QList<std::pair<ArchiveKind, QString>> options{{ArchiveKind::clients, QStringLiteral("الموكلون المؤرشفون")},
                                                       {ArchiveKind::corporates, QStringLiteral("الشركات المؤرشفة")}};
  for (const auto& [kind, label] : options) {
    auto* option = new QPushButton(label, dialog);
    option->setObjectName(QStringLiteral("archived-option-") + (kind == ArchiveKind::clients ? QStringLiteral("clients")
                                                                                            : QStringLiteral("corporates")));
    option->setFlat(true);
    QDialog* raw = dialog.data();
    const ArchiveKind value = kind;
    QObject::connect(option, &QPushButton::clicked, raw, [raw, chosen, value] {
      *chosen = value;
      // Accepting comes after the choice is stored, because an accepted result is what makes the
      // coroutine return that choice.
      raw->accept();
    });
    layout->addWidget(option);
  }
  const int result = co_await awaitDialog(dialog.data());
  if (dialog) dialog->deleteLater();
  if (result != QDialog::Accepted) co_return std::nullopt;
  co_return *chosen;
}

// The account id remembered by one card: from the row, then from a create in that card.
struct AccountMemory {
  // Empty while no account is known. The create and regenerate actions of one card share this
  // object, so an account made in the card can be reset without building the card again.
  std::optional<qint64> userId;
};

QCoro::Task<dw::AccountCredentials> createAccount(std::shared_ptr<ClientsUseCases> useCases,
                                                  std::shared_ptr<AccountMemory> memory, ClientKind kind, QString id,
                                                  QString phone) {
  QCoro::Task<ApiResult<ClientCredentials>> sent = useCases->createAccount(kind, id, phone);
  const ClientCredentials created = co_await unwrapResult(std::move(sent));
  // A reply without an id leaves the remembered one as it was.
  if (created.userId) memory->userId = created.userId;
  co_return dw::AccountCredentials{created.login, created.password};
}

QCoro::Task<std::optional<dw::AccountCredentials>> revealAccount(std::shared_ptr<ClientsUseCases> useCases, qint64 id) {
  QCoro::Task<std::optional<ManagedLogin>> asked = useCases->revealAccount(id);
  const std::optional<ManagedLogin> login = co_await std::move(asked);
  if (!login) co_return std::nullopt;
  co_return dw::AccountCredentials{login->login, login->password};
}

QCoro::Task<std::optional<dw::AccountCredentials>> resetAccount(std::shared_ptr<ClientsUseCases> useCases,
                                                                std::shared_ptr<AccountMemory> memory) {
  // Thrown inside a coroutine, this reaches the caller through the task when it is awaited, not at
  // the call itself.
  if (!memory->userId) throw WorkspaceActionException(QStringLiteral("لا يوجد حساب لهذا الموكل"));
  QCoro::Task<ApiResult<std::optional<ManagedLogin>>> sent = useCases->resetAccount(*memory->userId);
  const std::optional<ManagedLogin> login = co_await unwrapResult(std::move(sent));
  if (!login) co_return std::nullopt;
  co_return dw::AccountCredentials{login->login, login->password};
}

QCoro::Task<void> shareAccount(QPointer<QWidget> context, QString text) {
  co_await WhatsAppHelper::shareText(context, std::move(text));
}

QCoro::Task<void> addContact(QPointer<ClientsPage> page, std::shared_ptr<ClientsUseCases> useCases, ClientKind kind,
                             QString id, bool phone) {
  const OwnerGuard owner(page.data());
  // A plain function that returns the use case's task, not a coroutine, so nothing reads its
  // captures after it has returned. With a co_await inside, the captures would have to outlive the
  // wait.
  ContactSave save = [useCases, kind, id, phone](QString value, QString type) -> QCoro::Task<ApiResult<void>> {
    return phone ? useCases->addPhone(kind, id, std::move(value), std::move(type))
                 : useCases->addAddress(kind, id, std::move(value), std::move(type));
  };
  // The phone types offered here include "واتساب", which the client form's own list lacks; the
  // form adds it when it opens a record that holds it.
  const QStringList types = phone ? QStringList{QStringLiteral("موبايل"), QStringLiteral("منزل"), QStringLiteral("عمل"),
                                                QStringLiteral("فاكس"), QStringLiteral("واتساب")}
                                  : QStringList{QStringLiteral("منزل"), QStringLiteral("عمل"), QStringLiteral("آخر")};
  QPointer<QWidget> context(page.data());
  QCoro::Task<bool> dialog =
      showAddContactDialog(context, phone, std::move(save),
                           phone ? QStringLiteral("إضافة رقم هاتف") : QStringLiteral("إضافة عنوان"), types,
                           phone ? QStringLiteral("رقم الهاتف") : QStringLiteral("العنوان"));
  const bool saved = co_await std::move(dialog);
  // The owner check comes before the page is used. A page hidden in the meantime gets neither the
  // note nor the reload, although the contact has been saved.
  if (!saved || !owner || !page->isVisible()) co_return;
  dw::showTransientNote(page, phone ? QStringLiteral("تم إضافة رقم الهاتف") : QStringLiteral("تم إضافة العنوان"),
                        std::chrono::seconds(3), QColor(dw::kSuccessGround));
  page->reload();
}

QCoro::Task<std::optional<QString>> pickPoaImage(QPointer<QWidget> parent) {
  QStringList kinds{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png")};
  QCoro::Task<std::optional<QString>> picking = pickOneFile(kinds, parent);
  std::optional<QString> path = co_await std::move(picking);
  co_return path;
}

QCoro::Task<void> addPoa(QPointer<ClientsPage> page, ClientKind kind, QString id) {
  const OwnerGuard owner(page.data());
  QPointer<QWidget> context(page.data());
  // The picker captures the weak pointer, not the page, so it can be held by the dialog without
  // keeping or assuming a live page.
  ImagePicker picker = [context]() { return pickPoaImage(context); };
  QCoro::Task<bool> dialog = showAddPoaDialog(context, id, kind, std::move(picker));
  const bool saved = co_await std::move(dialog);
  // The same three conditions as after adding a contact: something saved, the page alive, and the
  // page visible.
  if (!saved || !owner || !page->isVisible()) co_return;
  dw::showTransientNote(page, QStringLiteral("تم إضافة التوكيل"), std::chrono::seconds(3), QColor(dw::kSuccessGround));
  page->reload();
}

// The activity right; a check that fails shows no activity.
QCoro::Task<bool> activityShown(std::shared_ptr<ActivityUseCases> activity) {
  bool allowed = false;
  try {
    QCoro::Task<bool> asked = activity->canSee();
    allowed = co_await std::move(asked);
  } catch (...) {
    allowed = false;
  }
  co_return allowed;
}

}  // namespace

// --- Rows -----------------------------------------------------------------------------------------

namespace {
// A board row's keys are the builder's own and distinct: appended in order, without the object's
// key search for each of them, which for a list of thousands costs more than the values.
class RowBuilder {
 public:
  // The cast holds only while the JSON object type is built on a vector of pairs. Appending skips
  // the object's check for an existing key, so a key put twice would stay in the row twice. Eight
  // is the member count of an individual row; a company row has seven.
  RowBuilder() : members_(static_cast<Members&>(row_.get_ref<Json::object_t&>())) { members_.reserve(8); }
  RowBuilder& put(const char* key, Json value) {
    members_.emplace_back(key, std::move(value));
    return *this;
  }
  // Must be the last call: it gives the row away, and members_ refers into that row. The result is
  // returned by value, so it outlives the temporary builder.
  Json take() { return std::move(row_); }

 private:
  using Members = std::vector<std::pair<const std::string, Json>>;
  Json row_ = Json::object();  // before members_, which refers to it
  Members& members_;
};
}  // namespace

// Empty phone and national id texts become null. The record_type written here stays with the row,
// as compose puts it back after merging the details.
Json individualRow(const ClientModel& model) {
  return RowBuilder()
      .put("id", json::str(model.id))
      .put("name", json::str(model.name))
      .put("phone", model.phone.isEmpty() ? Json() : json::str(model.phone))
      .put("nationalId", model.nationalId.isEmpty() ? Json() : json::str(model.nationalId))
      .put("totalCases", model.totalCases)
      .put("activeCases", model.activeCases)
      .put("user_id", json::orNull(model.userId))
      .put("record_type", "individual")
      .take();
}

// With model.id at -3 and a temporary id "tmp_7" the row's id is "tmp_7", so isTemporary holds and
// isServerId does not. A company numbered 42 without a temporary id gets "42".
Json companyRow(const ClientCorporate& model) {
  // A company made offline reads back with a negative id: its temporary id names it instead, so
  // every rule for records not yet on the server holds for it.
  return RowBuilder()
      .put("id", model.tempServerId && !model.tempServerId->isEmpty() ? json::str(*model.tempServerId)
                                                                       : json::str(QString::number(model.id)))
      .put("name", json::str(model.name))
      .put("phone", json::orNull(model.phone))
      .put("commercial_registration_number", json::orNull(model.commercialRegistrationNumber))
      .put("totalCases", model.totalCases)
      .put("user_id", json::orNull(model.userId))
      .put("record_type", "company")
      .take();
}

// People and companies are stored separately and may share a number, so the kind is part of the
// key: id 5 gives "individual-5" for a person and "company-5" for a company.
QString ClientsPage::recordKey(const Json& row) {
  return (isCompanyRow(row) ? QStringLiteral("company-") : QStringLiteral("individual-")) + idOf(row);
}

bool ClientsPage::isTemporary(const Json& row) { return idOf(row).startsWith(kTempPrefix); }

// Merges details over a board row: the row is the base, details overwrite equal keys, the chained
// works are cut down, and the row's own type and id are put back at the end. Neither input is
// changed.
Json ClientsPage::compose(const Json& row, const Json& details) {
  Json merged = row.is_object() ? row : Json::object();
  if (details.is_object()) {
    for (auto it = details.begin(); it != details.end(); ++it) merged[it.key()] = it.value();
    // The details may carry the works under either spelling, and each one present is handled by
    // itself. A value that is not an array stays as it was copied.
    for (const char* key : {"administrative_orders", "administrativeOrders"}) {
      const Json* works = json::find(details, key);
      if (!works || !works->is_array()) continue;
      const QList<Json> items(works->begin(), works->end());
      // Links are followed from each item's previous_id to another item's id, and only what
      // latestInChains returns is kept. Items that are not objects, or whose id is missing or
      // null, are passed on as having none.
      const QList<Json> latest = latestInChains(
          items,
          [](const Json& item) -> std::optional<QString> {
            if (!item.is_object()) return std::nullopt;
            const Json* id = json::find(item, "id");
            if (!id || id->is_null()) return std::nullopt;
            return json::textForm(*id);
          },
          [](const Json& item) -> std::optional<QString> {
            if (!item.is_object()) return std::nullopt;
            const Json* previous = json::find(item, "previous_id");
            if (!previous || previous->is_null()) return std::nullopt;
            return json::textForm(*previous);
          });
      Json kept = Json::array();
      for (const Json& item : latest) kept.push_back(item);
      merged[key] = std::move(kept);
    }
  }
  // The row's type and id win over the details, because the record key and later requests are
  // built from them: a row with id 5 stays 5 even if the details carry another id.
  if (const Json* type = json::find(row, "record_type")) merged["record_type"] = *type;
  if (const Json* id = json::find(row, "id")) merged["id"] = *id;
  // openEdit opens the form at once for a row with this mark and first loads the details for a row
  // without it.
  merged["_live_details"] = true;
  return merged;
}

// --- Page -----------------------------------------------------------------------------------------

ClientsPage::ClientsPage(std::optional<ClientForm> form, std::optional<QString> target, QWidget* parent)
    : RecordsBoardPage(QStringLiteral("clients"), std::move(target), parent),
      useCases_(di::Registry::instance().get<ClientsUseCases>()),
      stack_(new QStackedWidget(this)),
      form_(form),
      activityRegistry_(&di::Registry::instance()) {
  setObjectName(QStringLiteral("clients-page"));
  reloadsWhileHidden_ = false;
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(stack_);
  // Builds just what the starting mode needs: a page opened on a form creates no list cubits or
  // board until it first switches to the board or reloads.
  showMode();
}

ClientsPage::~ClientsPage() {
  // A page that showed nothing but a form may have no list cubits to close.
  if (natural_) natural_->close();
  if (corporate_) corporate_->close();
}

bool ClientsPage::activityAvailable() const { return activityRegistered(*activityRegistry_); }

// Created on first use and kept for the page's life. The cubit queues its first load for the next
// pass of the event loop, so the connection made below is in place before any state from that load
// is published.
NaturalClientsListCubit& ClientsPage::natural() {
  if (!natural_) {
    natural_ = di::Registry::instance().create<NaturalClientsListCubit>();
    // A holder starts its own first load when it is made.
    connect(natural_.get(), &StateHolder::stateChanged, this, [this] { holderChanged(); });
  }
  return *natural_;
}

// Works as natural() does, for companies; both feed the same handler.
CorporateClientListCubit& ClientsPage::corporate() {
  if (!corporate_) {
    corporate_ = di::Registry::instance().create<CorporateClientListCubit>();
    connect(corporate_.get(), &StateHolder::stateChanged, this, [this] { holderChanged(); });
  }
  return *corporate_;
}

ClientsPage::Mode ClientsPage::mode() const {
  if (!form_) return Mode::board;
  return *form_ == ClientForm::company ? Mode::company : Mode::individual;
}

QWidget* ClientsPage::currentPage() const { return stack_->currentWidget(); }

void ClientsPage::holderChanged() {
  // A reload makes both holders publish in the same turn: the rows are built and handed to the
  // board once for both.
  if (rowsPending_) return;
  rowsPending_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        // Cleared before the rows are built, so a state published from here on queues a new pass
        // instead of being lost.
        rowsPending_ = false;
        // rowsFor may find nothing new, for instance when a holder has just gone to Loading; the
        // generation then stays the same and the board is not updated.
        const quint64 before = rowsGeneration();
        rowsFor();
        if (rowsGeneration() != before) updateBoard();
      },
      Qt::QueuedConnection);
}

// Brings the board's rows in line with both cubits. A refusal takes precedence; otherwise each
// cubit's latest loaded list is taken, and rows are built again only if one of the two lists is a
// different object.
void ClientsPage::rowsFor() {
  // Either list refused to the account: the board says so, and no stored client stays on it.
  const auto* naturalError = natural_ ? std::get_if<ClientListError<ClientModel>>(&natural_->state()) : nullptr;
  const auto* companyError = corporate_ ? std::get_if<ClientListError<ClientCorporate>>(&corporate_->state()) : nullptr;
  if ((naturalError && naturalError->refused) || (companyError && companyError->refused)) {
    // The refusal is shown once, however many states arrive while it lasts.
    if (refusalShown_) return;
    // Dropping both lists also matters for the way back: when the refusal ends, a list the other
    // cubit still holds counts as new and is put on the board again.
    naturalClients_.reset();
    companies_.reset();
    refusalShown_ = true;
    showRefusal();
    return;
  }
  refusalShown_ = false;
  // Start from the lists already shown, so a cubit that is loading or has an ordinary error keeps
  // its last rows on the board.
  std::shared_ptr<const QList<ClientModel>> naturalList = naturalClients_;
  std::shared_ptr<const QList<ClientCorporate>> companies = companies_;
  if (natural_) {
    if (const auto* loaded = std::get_if<NaturalClientsListLoaded>(&natural_->state())) naturalList = loaded->records;
  }
  if (corporate_) {
    if (const auto* loaded = std::get_if<CorporateClientListLoaded>(&corporate_->state())) companies = loaded->records;
  }
  // Comparing pointers is enough, since each publication makes its own list. On the first call,
  // before any load, both are null and the method returns here without showing rows.
  if (naturalList == naturalClients_ && companies == companies_) return;
  naturalClients_ = naturalList;
  companies_ = companies;
  // Read once per list: the clients made here whose create the server refused are listed as not saved.
  const RefusedCreates refusedPeople = OutboxService::refusedCreates(QStringLiteral("client"));
  const RefusedCreates refusedCompanies = OutboxService::refusedCreates(QStringLiteral("corporate_client"));
  auto rows = std::make_shared<QList<Json>>();
  rows->reserve((naturalList ? naturalList->size() : 0) + (companies ? companies->size() : 0));
  if (naturalList) {
    for (const ClientModel& model : *naturalList) {
      Json row = individualRow(model);
      if (!refusedPeople.isEmpty()) markIfRefused(row, model.id, refusedPeople);
      rows->append(std::move(row));
    }
  }
  if (companies) {
    for (const ClientCorporate& model : *companies) {
      Json row = companyRow(model);
      // Refused creates are looked up by temporary id, so a company without one cannot be among
      // them. For a person the model's id is used directly.
      if (!refusedCompanies.isEmpty() && model.tempServerId) markIfRefused(row, *model.tempServerId, refusedCompanies);
      rows->append(std::move(row));
    }
  }
  showRows(std::move(rows));
}

QFuture<Json> ClientsPage::details(const Json& row) {
  // The server does not know a temporary id, so the row itself stands as its details, without the
  // mark compose sets.
  if (isTemporary(row)) return dw::readyFuture(Json(row));
  return async::toFuture(liveDetails(useCases_, clientKindOfRow(row), idOf(row), row));
}

QFuture<std::optional<Json>> ClientsPage::savedDetails(const Json& row) {
  if (isTemporary(row)) return dw::readyFuture(std::optional<Json>());
  std::optional<Json> saved;
  try {
    // A failed local read counts the same as nothing saved.
    saved = useCases_->savedDetails(clientKindOfRow(row), idOf(row));
  } catch (...) {
    saved.reset();
  }
  if (!saved) return dw::readyFuture(std::optional<Json>());
  return dw::readyFuture(std::optional<Json>(compose(row, *saved)));
}

void ClientsPage::setPermissions(ResourcePermissions rights) {
  permissions_ = std::move(rights);
  // actions copies the rights into the bundle as plain flags, so a change has to go on to the
  // board.
  updateBoard();
}

void ClientsPage::setCanManageAccounts(bool allowed) {
  canManageAccounts_ = allowed;
  updateBoard();
}

void ClientsPage::setShowActivity(bool shown) {
  showActivity_ = shown;
  updateBoard();
}

// --- Actions --------------------------------------------------------------------------------------

dw::MessageFuture ClientsPage::deleteClient(const Json& row) {
  const QString id = idOf(row);
  const ClientKind kind = clientKindOfRow(row);
  // A create the server refused has no record there whose deletion could be requested, so it goes
  // to the plain removal below even for an account that may only ask.
  if (permissions_.deleteMode == ResourcePermissions::kRequest && !isRefusedCreate(row)) {
    // The request is sent with a numeric id: "tmp_3" ends here with the not-uploaded message,
    // while "42" goes on as 42.
    if (!isServerId(id)) return refusedFuture<std::optional<QString>>(QString::fromUtf16(kClientNotUploaded));
    const qint64 number = id.toLongLong();
    return whenSent(useCases_->requestDeletion(kind, number), QStringLiteral("تم إرسال طلب الحذف للمحامي الأساسي بنجاح"));
  }
  return sendThenReload(useCases_->remove(kind, id), QStringLiteral("تم حذف الموكل بنجاح"));
}

// Asks the question that fits what deleteClient will do, testing the same two conditions: a
// refused create first, then request mode, then a real removal with its linked records. Keep the
// two methods in step.
QFuture<std::optional<QString>> ClientsPage::deleteWarning(const Json& row) {
  if (isRefusedCreate(row))
    return dw::readyFuture(std::optional<QString>(refusedCreateDeleteQuestion(textOf(row, "name"))));
  if (permissions_.deleteMode == ResourcePermissions::kRequest) {
    return dw::readyFuture(
        std::optional<QString>(QStringLiteral("سيتم إرسال طلب حذف هذا الموكل إلى المحامي الأساسي للموافقة عليه.")));
  }
  return async::toFuture(impactWarning(useCases_, clientKindOfRow(row), idOf(row), textOf(row, "name")));
}

dw::MessageFuture ClientsPage::archive(const Json& row) {
  return archiveRow(isCompanyRow(row) ? ArchiveKind::corporates : ArchiveKind::clients, row);
}

QString ClientsPage::archiveWarning() {
  return QStringLiteral("ستُؤرشف قضاياه معه، وتختفي جلساتها وأعمالها من القوائم والأجندة. يمكن استرجاعه من «المؤرشفة».");
}

void ClientsPage::showArchived() {
  const QPointer<ClientsPage> self(this);
  // The lambda captures nothing and receives the page as a parameter: parameters are copied into
  // the coroutine's frame, whereas captures would vanish with the temporary lambda at the first
  // wait.
  async::runDetached([](QPointer<ClientsPage> page) -> QCoro::Task<void> {
    const OwnerGuard owner(page.data());
    QCoro::Task<std::optional<ArchiveKind>> choosing = chooseArchivedKind(QPointer<QWidget>(page.data()));
    const std::optional<ArchiveKind> kind = co_await std::move(choosing);
    if (!kind || !owner || !page->isVisible()) co_return;
    // May be called long after the archive screen opened, so it tests the page again at that
    // moment.
    std::function<void()> changed = [page] {
      if (page && page->isVisible()) page->reload();
    };
    QCoro::Task<void> shown = ArchiveActions::show(QPointer<QWidget>(page.data()), *kind, std::move(changed));
    co_await std::move(shown);
  }(self));
}

// Has three outcomes: nothing at all for a temporary record, an empty set of actions for an
// account without the edit right, and upload with delete for the others.
std::optional<dw::DocumentActions> ClientsPage::documents(const Json& row) {
  if (isTemporary(row)) return std::nullopt;
  dw::DocumentActions actions;
  if (!permissions_.canEdit) return actions;
  const QString id = idOf(row);
  const ClientKind kind = clientKindOfRow(row);
  // Captures the use cases, kind and id but not the page, so an upload under way does not depend
  // on the page staying open.
  actions.upload = [useCases = useCases_, kind, id](const QString& name, const dw::PickedFile& file) {
    return async::toFuture(uploadTo(useCases, kind, id, name, file.path));
  };
  actions.deleteDocument = [useCases = useCases_, kind, id](const Json& document) {
    return async::toFuture(deleteFrom(useCases, kind, id, textOf(document, "id")));
  };
  return actions;
}

dw::AccountActions ClientsPage::account(const Json& row) {
  const Json* info = json::find(row, "info");
  // Composed details may nest the account facts under "info"; without such an object they are read
  // from the row itself.
  const Json& facts = info && info->is_object() ? *info : row;
  // Only a real JSON true counts; a number or a text under these keys reads as false. isUser alone
  // is also accepted as the number 1, in the test below.
  auto isTrue = [&facts](const char* key) {
    const Json* value = json::find(facts, key);
    return value && value->is_boolean() && value->get<bool>();
  };
  dw::AccountActions actions;
  const Json* isUser = json::find(facts, "isUser");
  actions.created = isTrue("hasUserAccount") || isTrue("has_user_account") || isTrue("isUser") ||
                    (isUser && isUser->is_number() && isUser->get<double>() == 1);
  if (isRefusedCreate(row)) {
    // No client on the server to give an account to.
    actions.create = [](const QString&) {
      return refusedFuture<dw::AccountCredentials>(QString::fromUtf16(kClientRefused));
    };
    return actions;
  }
  // The created mark is already set, so the card can still tell that an account exists while
  // creating one is turned down with the reason.
  if (!canManageAccounts_) {
    actions.create = [](const QString&) {
      return refusedFuture<dw::AccountCredentials>(QStringLiteral("إنشاء حسابات الموكلين لصاحب المكتب ومديري المكتب فقط"));
    };
    return actions;
  }
  auto memory = std::make_shared<AccountMemory>();
  // The account id in the facts is preferred, and the row's user_id is used when that one is
  // missing or null.
  const Json* accountId = json::find(facts, "account_user_id");
  if (!accountId || accountId->is_null()) accountId = json::find(row, "user_id");
  if (accountId && !accountId->is_null()) {
    bool ok = false;
    // " 17 " is read as 17; text that is not a whole number leaves the memory empty, as if no
    // account were known.
    const qint64 parsed = json::textForm(*accountId).trimmed().toLongLong(&ok);
    if (ok) memory->userId = parsed;
  }
  const ClientKind kind = clientKindOfRow(row);
  const QString id = idOf(row);
  actions.create = [useCases = useCases_, memory, kind, id](const QString& phone) {
    return async::toFuture(createAccount(useCases, memory, kind, id, phone));
  };
  // Decided once, when the card is built: revealing needs an id known by then. Regenerate below
  // reads the shared memory when it is pressed, so it also works after a create in this card.
  if (memory->userId) {
    actions.load = [useCases = useCases_, userId = *memory->userId] {
      return async::toFuture(revealAccount(useCases, userId));
    };
  }
  actions.regenerate = [useCases = useCases_, memory] { return async::toFuture(resetAccount(useCases, memory)); };
  const QPointer<QWidget> context(this);
  actions.share = [context](const QString& text) { return async::toFuture(shareAccount(context, text)); };
  return actions;
}

// Returns the action behind a section's add button, or an empty function where nothing can be
// added. Sections are told apart by their exact text, so a title changed elsewhere must be changed
// here too.
std::function<void()> ClientsPage::addRelated(const Json& row, const QString& section) {
  if (isTemporary(row)) return {};
  const QPointer<ClientsPage> self(this);
  const QString id = idOf(row);
  const bool company = isCompanyRow(row);
  const ClientKind kind = clientKindOfRow(row);
  if (section == QStringLiteral("القضايا")) {
    if (!isServerId(id)) return {};
    Json preset = Json::object();
    preset["id"] = json::str(id);
    preset["name"] = json::str(textOf(row, "name"));
    preset["type"] = company ? "شركة" : "فرد";
    return [self, preset] {
      // The client is put down before the screen is opened, so that it is there for the new screen
      // to pick up.
      dw::case_creation::setPendingClient(preset);
      if (self) WorkspaceNavigation::of(self.data())(QStringLiteral("caseCreate"));
    };
  }
  if (section == QStringLiteral("الأعمال الإدارية") || section == QStringLiteral("المحضرين")) {
    if (!isServerId(id)) return {};
    const bool works = section == QStringLiteral("الأعمال الإدارية");
    PendingClient link;
    link.isCompany = company;
    link.clientId = id;
    // The route leads back to this client's tab: person 5 with the works section gives
    // "clients#individual-5@tab:tasks". The plain-digit id checked above keeps "#" and "@" out of
    // the key.
    link.returnRoute = QStringLiteral("clients#") + recordKey(row) +
                       (works ? QStringLiteral("@tab:tasks") : QStringLiteral("@tab:reports"));
    const QString screen = works ? QStringLiteral("taskEdit") : QStringLiteral("reportEdit");
    return [self, link, screen] {
      PendingClient::put(link);
      if (self) WorkspaceNavigation::of(self.data())(screen);
    };
  }
  // The edit right is needed for the contact and power-of-attorney sections that follow; the links
  // to cases, works and reports above do not test it here.
  if (!permissions_.canEdit) return {};
  if (section == QStringLiteral("phone") || section == QStringLiteral("address")) {
    const bool phone = section == QStringLiteral("phone");
    return [self, useCases = useCases_, kind, id, phone] {
      if (self) async::runDetached(addContact(self, useCases, kind, id, phone));
    };
  }
  if (section == QStringLiteral("التوكيلات")) {
    return [self, kind, id] {
      if (self) async::runDetached(addPoa(self, kind, id));
    };
  }
  return {};
}

QList<dw::RecordTab> ClientsPage::extraTabs() const {
  QList<dw::RecordTab> tabs;
  // Gives the tabs a number to work with: "42" becomes 42, and an id that is not a number, such as
  // "tmp_3", becomes 0.
  auto clientIdOf = [](const Json& row) -> qint64 {
    bool ok = false;
    const qint64 id = idOf(row).toLongLong(&ok);
    return ok ? id : 0;
  };
  tabs << dw::RecordTab{QStringLiteral("النماذج"), QStringLiteral("description"), [clientIdOf](const Json& row) -> QWidget* {
                          auto* tab = new ClientFormsTab(clientIdOf(row));
                          // The kind and id are both in the name, since a person and a company may
                          // share an id.
                          tab->setObjectName(QStringLiteral("forms-") + textOf(row, "record_type") + u'-' + idOf(row));
                          return tab;
                        }};
  tabs << dw::RecordTab{QStringLiteral("التحليل والصياغة"), QStringLiteral("psychology"),
                        [clientIdOf](const Json& row) -> QWidget* {
                          auto* tab = new ClientStudioTab(clientIdOf(row), isCompanyRow(row));
                          tab->setObjectName(QStringLiteral("studio-") + textOf(row, "record_type") + u'-' + idOf(row));
                          return tab;
                        }};
  if (activityAvailable()) {
    addActivityTab(tabs, *activityRegistry_, [](const Json& row) {
      return isCompanyRow(row) ? QStringLiteral("client_corporate") : QStringLiteral("client");
    });
  }
  return tabs;
}

// Collects what the board may do with a row. The flags are a snapshot of the rights at this
// moment, while the callbacks look at the page when they are called.
std::optional<dw::OfficeRecordActions> ClientsPage::actions() {
  dw::OfficeRecordActions bundle;
  bundle.canAdd = permissions_.canAdd;
  bundle.canEdit = permissions_.canEdit;
  // Request mode counts as able to delete; deleteClient then sends a request instead of removing
  // the client.
  bundle.canDelete = permissions_.deleteMode != ResourcePermissions::kNone;
  // The board may still hold these callbacks when the page has gone, so each one that needs the
  // page tests this pointer and otherwise does nothing or gives an empty answer.
  const QPointer<ClientsPage> self(this);
  bundle.add = [self](const QString& screenId) {
    if (!self) return;
    // Any screen id other than "corporateClient" opens the form for a person.
    self->openForm(screenId == QStringLiteral("corporateClient") ? ClientForm::company : ClientForm::individual);
  };
  bundle.openEdit = [self](const Json& row) {
    if (self) self->openEdit(row);
  };
  bundle.deleteWarning = [self](const Json& row) {
    return self ? self->deleteWarning(row) : dw::readyFuture(std::optional<QString>());
  };
  bundle.deleteRecord = [self](const Json& row) {
    return self ? self->deleteClient(row) : dw::readyFuture(std::optional<QString>());
  };
  bundle.documents = [self](const Json& row) { return self ? self->documents(row) : std::nullopt; };
  bundle.account = [self](const Json& row) -> std::optional<dw::AccountActions> {
    if (!self) return std::nullopt;
    return self->account(row);
  };
  // Without the archive right both callbacks stay unset.
  if (canArchive_) {
    bundle.archive = [self](const Json& row) {
      return self ? self->archive(row) : dw::readyFuture(std::optional<QString>());
    };
    bundle.showArchived = [self] {
      if (self) self->showArchived();
    };
  }
  bundle.archiveWarning = [](const Json&) -> std::optional<QString> { return archiveWarning(); };
  bundle.extraTabs = extraTabs();
  bundle.addRelated = [self](const Json& row, const QString& section) -> std::function<void()> {
    if (!self) return {};
    return self->addRelated(row, section);
  };
  return bundle;
}

dw::OfficeRecordsConfig ClientsPage::boardConfig() {
  dw::OfficeRecordsConfig config = baseConfig();
  withDetails(config);
  withFilesAndLinks(config);
  config.actions = actions();
  return config;
}

void ClientsPage::showMode() {
  if (formPage_) {
    stack_->removeWidget(formPage_);
    // Deletion is put off to the event loop because closing is started from the form's own
    // callback, which is still running at this point.
    formPage_->deleteLater();
    formPage_ = nullptr;
  }
  const QPointer<ClientsPage> self(this);
  auto close = [self](bool saved) {
    if (self) self->closeForm(saved);
  };
  switch (mode()) {
    case Mode::individual:
      formPage_ = inCatalogFrame(u"clientEdit", new IndividualClientFormPage(formRow_, close));
      break;
    case Mode::company:
      formPage_ = inCatalogFrame(u"corporateClient", new CompanyClientFormPage(formRow_, close));
      break;
    case Mode::board:
      // The board is built once and kept behind the forms, so coming back from a form finds the
      // same board.
      if (!board()) {
        // Both cubits must exist before rowsFor reads their states; a missing one is passed over
        // there.
        natural();
        corporate();
        rowsFor();
        boardFrame_ = makeBoard(QStringLiteral("clients-board"));
        stack_->addWidget(boardFrame_);
      }
      stack_->setCurrentWidget(boardFrame_);
      // Skips the lines below, which add the form page; in board mode there is none.
      return;
  }
  stack_->addWidget(formPage_);
  stack_->setCurrentWidget(formPage_);
}

void ClientsPage::firstShown() {
  // The activity use case is fetched only after the check that it is registered.
  if (activityAvailable()) askActivityRight(activityShown(activityRegistry_->get<ActivityUseCases>()), true, false);
  askArchiveRight();
  takeAtStart(useCases_->permissions(), &ClientsPage::permissions_);
  takeAtStart(useCases_->canManageAccounts(), &ClientsPage::canManageAccounts_);
}

void ClientsPage::openForm(ClientForm form, std::optional<Json> row) {
  // Having no row means a new client; an edit passes its row and skips this step.
  if (!row) beginAdding();
  form_ = form;
  formRow_ = std::move(row);
  showMode();
}

// Form and row are cleared before showMode, which reads them to choose what to show. The list is
// reloaded only after a save, with the board already in front.
void ClientsPage::closeForm(bool saved) {
  form_.reset();
  formRow_.reset();
  showMode();
  finishAdding(saved);
  if (saved) reload();
}

void ClientsPage::openEdit(const Json& row) {
  // A second edit asked for while details are loading is ignored, so one load runs at a time.
  if (editLoading_) return;
  if (isTemporary(row)) {
    // An edit queued behind its create would blank what the create set.
    dw::showTransientNote(this, QString::fromUtf16(kClientNotUploaded), std::chrono::seconds(3));
    return;
  }
  const Json* live = json::find(row, "_live_details");
  if (!live || !live->is_boolean() || !live->get<bool>()) {
    // A bare row would open an empty form whose save wipes the server's record.
    editLoading_ = true;
    // The row comes back through editLoaded as a composed one, carries the mark, and passes this
    // check on the second call.
    async::runDetached(loadForEdit(QPointer<ClientsPage>(this), useCases_, row));
    return;
  }
  openForm(isCompanyRow(row) ? ClientForm::company : ClientForm::individual, row);
}

void ClientsPage::editLoaded(std::optional<Json> composed) {
  // Cleared before openEdit is called again, which would otherwise return at its first line.
  // Without a row, after a failed load, nothing opens and the next edit can start.
  editLoading_ = false;
  if (composed) openEdit(*composed);
}

// Starts both loads without waiting for either; their states come back through holderChanged,
// which joins those of one turn. A cubit not yet made is created here.
void ClientsPage::reload() {
  async::runDetached(natural().fetchNaturalClients(true));
  async::runDetached(corporate().fetchCorporateClients());
}

}  // namespace corvel
