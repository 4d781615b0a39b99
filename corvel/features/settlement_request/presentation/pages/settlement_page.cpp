/*
 * Turns the form screen's flat map of prefixed texts into a settlement record and serves the
 * screen's three requests: a saved PDF, a preview image, and a party filled from a stored record.
 * The constructor wraps each coroutine in a callback that gives a QFuture and passes the three to
 * the design widget. Generating and previewing are static and work on their own copy of the
 * services, so they can finish after the page is gone. Loading a party opens a dialog on the page,
 * so it checks after each wait that the page still exists. One key table ties form keys to record
 * members in both directions.
 */
#include "corvel/features/settlement_request/presentation/pages/settlement_page.h"

#include <QDateTime>
#include <QDialog>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include "corvel/core/async/async_kit.h"
#include "corvel/core/async/owner_guard.h"
#include "corvel/core/di/service_registry.h"
#include "corvel/core/navigation/workspace_bridge.h"
#include "corvel/core/services/desktop_file_picker.h"
#include "corvel/core/utils/external_links.h"
#include "corvel/core/widgets/entry_dialogs.h"
#include "corvel/features/cases/domain/usecases/cases_usecases.h"
#include "corvel/features/settlement_request/domain/settlement_usecases.h"
#include "desktop_workspace/src/contracts/futures.h"
#include "desktop_workspace/src/plain_text.h"
#include "desktop_workspace/src/special_pages/settlement_design.h"

namespace corvel {
namespace {

// A client row whose "type" equals this text is filled in by name alone; loadParty makes the
// comparison.
const QString kCompany = QStringLiteral("شركة");

// The party keys in field order, with the record's member for each.
const QList<std::pair<QString, QString SettlementParty::*>>& partyKeys() {
  // Built on the first call and shared afterwards. partyOf reads through this table and
  // partyFields writes through it, so a key added here takes effect both ways.
  static const QList<std::pair<QString, QString SettlementParty::*>> keys = {
      {QStringLiteral("name"), &SettlementParty::name},
      {QStringLiteral("dob"), &SettlementParty::dob},
      {QStringLiteral("job"), &SettlementParty::job},
      {QStringLiteral("qualification"), &SettlementParty::qualification},
      {QStringLiteral("address"), &SettlementParty::address},
      {QStringLiteral("status"), &SettlementParty::status},
      {QStringLiteral("marriageDate"), &SettlementParty::marriageDate},
      {QStringLiteral("childrenCurrent"), &SettlementParty::childrenCurrent},
      {QStringLiteral("prevMarriages"), &SettlementParty::prevMarriages},
      {QStringLiteral("divorces"), &SettlementParty::divorces},
      {QStringLiteral("childrenPrev"), &SettlementParty::childrenPrev},
      {QStringLiteral("contact"), &SettlementParty::contact}};
  return keys;
}

SettlementParty partyOf(const QMap<QString, QString>& fields, const QString& prefix) {
  SettlementParty party;
  // Prefix and key are joined to find the text: "1-" and "dob" read "1-dob". A key that is absent
  // from the map leaves that member empty.
  for (const auto& [key, member] : partyKeys()) party.*member = fields.value(prefix + key);
  return party;
}

QString nameOf(const Json& row) {
  // A missing or null name gives an empty string rather than dropping the row, so the list of
  // names keeps the same indexes as the rows it came from.
  const Json* name = json::find(row, "name");
  if (!name || name->is_null()) return QString();
  return json::textForm(*name);
}

// The list of choices; answers the chosen row's index, or none when dismissed.
QCoro::Task<std::optional<int>> chooseParty(QPointer<QWidget> parent, bool clients, QStringList names) {
  // The dialog can vanish during the wait, either by closing or together with its parent; the
  // QPointer then turns null instead of dangling.
  QPointer<QDialog> dialog = new QDialog(parent);
  dialog->setObjectName(QStringLiteral("settlement-party-list"));
  dialog->setWindowTitle(clients ? QStringLiteral("اختيار موكل") : QStringLiteral("اختيار خصم"));
  dialog->setLayoutDirection(Qt::RightToLeft);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  auto* layout = new QVBoxLayout(dialog);
  // Shared between this coroutine and the click handlers, so the answer can still be read after
  // the dialog has deleted itself.
  auto chosen = std::make_shared<std::optional<int>>();
  if (names.isEmpty()) {
    auto* none = desktop_workspace::plainTextLabel(QStringLiteral("لا توجد بيانات محفوظة."));
    none->setObjectName(QStringLiteral("settlement-party-none"));
    layout->addWidget(none);
  } else {
    // A model, not item widgets: an office may hold thousands of clients.
    auto* model = new QStandardItemModel(dialog);
    // Model row i is names[i], which is what lets the picked row serve directly as the index into
    // the caller's rows.
    for (qsizetype i = 0; i < names.size(); ++i) {
      auto* item = new QStandardItem(names[i]);
      item->setEditable(false);
      item->setData(QStringLiteral("settlement-party-") + QString::number(i), Qt::AccessibleDescriptionRole);
      model->appendRow(item);
    }
    auto* list = new QListView;
    list->setObjectName(QStringLiteral("settlement-party-view"));
    list->setFrameShape(QFrame::NoFrame);
    // Lets the view measure one item and reuse its size, which keeps layout quick for a very long
    // list.
    list->setUniformItemSizes(true);
    list->setModel(model);
    list->setMinimumSize(360, 420);
    QDialog* raw = dialog;
    // One click is enough to choose. The activated signal below covers the keyboard; where a
    // platform sends both for one gesture, they store the same row.
    QObject::connect(list, &QListView::clicked, dialog, [raw, chosen](const QModelIndex& index) {
      *chosen = index.row();
      raw->accept();
    });
    QObject::connect(list, &QListView::activated, dialog, [raw, chosen](const QModelIndex& index) {
      *chosen = index.row();
      raw->accept();
    });
    layout->addWidget(list);
  }
  // open() returns at once instead of running a nested event loop, so the waiting is done by the
  // co_await that follows.
  dialog->open();
  co_await awaitDialog(dialog);
  // Still empty when the dialog closed without a choice, and when there were no names to show.
  co_return *chosen;
}

}  // namespace

SettlementPageServices SettlementPageServices::fromRegistry(di::Registry& registry) {
  SettlementPageServices services;
  // The callbacks keep this plain pointer, so the registry must outlive the returned services and
  // every copy of them. The use cases are looked up at each call, not here.
  di::Registry* owner = &registry;
  services.useCases = [owner] { return owner->get<SettlementUseCases>(); };
  services.partyOptions = [owner](bool clients) { return owner->get<CasesUseCases>()->partyOptions(clients); };
  services.save = [](QString name, QByteArray bytes, QString extension) {
    return desktop_file_picker::saveDesktopFile(std::move(name), std::move(bytes), std::move(extension));
  };
  services.open = [](QString path) { return openLocalFile(std::move(path)); };
  services.nowMs = [] { return QDateTime::currentMSecsSinceEpoch(); };
  return services;
}

SettlementFileData SettlementPage::dataFromFields(const QMap<QString, QString>& fields) {
  SettlementFileData data;
  data.first = partyOf(fields, QStringLiteral("0-"));
  data.second = partyOf(fields, QStringLiteral("1-"));
  // The dispute texts are not in the party table: a new one needs its own line here with the "2-"
  // prefix.
  data.disputeType = fields.value(QStringLiteral("2-type"));
  data.disputeReasons = fields.value(QStringLiteral("2-reasons"));
  data.settlementPurpose = fields.value(QStringLiteral("2-purpose"));
  data.settlementSuggestions = fields.value(QStringLiteral("2-suggestions"));
  data.proofEvidence = fields.value(QStringLiteral("2-evidence"));
  data.attachedDocuments = fields.value(QStringLiteral("2-documents"));
  return data;
}

QMap<QString, QString> SettlementPage::partyFields(const SettlementParty& party) {
  QMap<QString, QString> fields;
  // The keys carry no "0-" or "1-" prefix, and every key is present even when its text is empty.
  for (const auto& [key, member] : partyKeys()) fields.insert(key, party.*member);
  return fields;
}

QCoro::Task<std::optional<QString>> SettlementPage::generate(SettlementPageServices services,
                                                             QMap<QString, QString> fields) {
  const std::shared_ptr<SettlementUseCases> useCases = services.useCases();
  const SettlementFileData data = dataFromFields(fields);
  QCoro::Task<ApiResult<QByteArray>> building = useCases->build(data);
  const QByteArray bytes = co_await unwrapResult(std::move(building));
  // The millisecond time keeps names of successive requests apart, as in "طلب تسوية
  // 1700000000000.pdf".
  const QString name = QStringLiteral("طلب تسوية ") + QString::number(services.nowMs()) + QStringLiteral(".pdf");
  std::optional<QString> path;
  try {
    path = co_await services.save(name, bytes, QStringLiteral("pdf"));
  } catch (const FileWriteError&) {
    // Replaces the write error with a message for the user; exceptions of other types pass through
    // unchanged.
    throw WorkspaceActionException(QStringLiteral("تعذّر حفظ الملف على الجهاز"));
  }
  // Without a path there is no file to open, so the call ends with no success message.
  if (!path) co_return std::nullopt;
  // Opening is a courtesy: the file is saved whether or not the system can show it.
  try {
    co_await services.open(*path);
  } catch (...) {
  }
  co_return QStringLiteral("تم إنشاء ملف التسوية");
}

QCoro::Task<std::optional<QByteArray>> SettlementPage::preview(SettlementPageServices services,
                                                               QMap<QString, QString> fields, bool dispute) {
  const std::shared_ptr<SettlementUseCases> useCases = services.useCases();
  const SettlementFileData data = dataFromFields(fields);
  QCoro::Task<ApiResult<QByteArray>> drawing = useCases->preview(data, dispute);
  const ApiResult<QByteArray> result = co_await std::move(drawing);
  // A failed result becomes an empty answer here, so the screen simply gets no image and the
  // failure's details are dropped.
  if (result.isFailure()) co_return std::nullopt;
  co_return result.data();
}

QCoro::Task<std::optional<QMap<QString, QString>>> SettlementPage::loadParty(int tab) {
  // Tab 0 picks among clients; any other tab picks among opponents.
  const bool clients = tab == 0;
  // Taken before the first wait and tested after each one, because the page may be destroyed while
  // the coroutine is suspended.
  const OwnerGuard owner(this);
  // A copy held by the coroutine, so later calls do not reach into the page's own member.
  const SettlementPageServices services = services_;
  QCoro::Task<QList<Json>> loading = services.partyOptions(clients);
  const QList<Json> choices = co_await std::move(loading);
  if (!owner) co_return std::nullopt;
  QStringList names;
  for (const Json& row : choices) names << nameOf(row);
  QCoro::Task<std::optional<int>> choosing = chooseParty(this, clients, names);
  const std::optional<int> index = co_await std::move(choosing);
  // With three rows the accepted indexes are 0 to 2. A dismissed list gives no index and ends the
  // load with nothing to fill in.
  if (!owner || !index || *index < 0 || *index >= choices.size()) co_return std::nullopt;
  const Json& row = choices[*index];
  QMap<QString, QString> onlyName;
  onlyName.insert(QStringLiteral("name"), nameOf(row));
  const Json* type = json::find(row, "type");
  // The clients test keeps this shortcut away from opponents, even if one of their rows carries
  // the same type text.
  if (clients && type && type->is_string() && json::textForm(*type) == kCompany) co_return onlyName;
  const Json* id = json::find(row, "id");
  // Taken in text form because the lookup wants a string; a missing or null id is passed on as an
  // empty one.
  const QString idText = id && !id->is_null() ? json::textForm(*id) : QString();
  const std::shared_ptr<SettlementUseCases> useCases = services.useCases();
  QCoro::Task<std::optional<SettlementParty>> reading = useCases->party(idText, clients);
  const std::optional<SettlementParty> party = co_await std::move(reading);
  if (!owner) co_return std::nullopt;
  // With no stored record, the name from the chosen row is still worth filling in.
  if (!party) co_return onlyName;
  co_return partyFields(*party);
}

QDialog* SettlementPage::partyList() const {
  // A closed list may wait a moment for its deletion.
  for (QDialog* dialog : findChildren<QDialog*>(QStringLiteral("settlement-party-list")))
    if (dialog->isVisible()) return dialog;
  return nullptr;
}

SettlementPage::SettlementPage(di::Registry& registry, QWidget* parent)
    : SettlementPage(SettlementPageServices::fromRegistry(registry), parent) {}

SettlementPage::SettlementPage(SettlementPageServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
  setObjectName(QStringLiteral("settlement-page"));
  // Captured by value in the generate and preview callbacks, which therefore never touch the page.
  const SettlementPageServices shared = services_;
  QPointer<SettlementPage> self(this);
  auto generateCall = [shared](const desktop_workspace::SettlementFields& fields) {
    return async::toFuture(generate(shared, fields));
  };
  // This callback needs the page itself. Once the page is gone it answers with a finished, empty
  // future instead of starting a load.
  auto loadCall = [self](int tab) -> QFuture<std::optional<QMap<QString, QString>>> {
    if (!self) return desktop_workspace::readyFuture(std::optional<QMap<QString, QString>>());
    return async::toFuture(self->loadParty(tab));
  };
  auto previewCall = [shared](const desktop_workspace::SettlementFields& fields, bool dispute) {
    return async::toFuture(preview(shared, fields, dispute));
  };
  design_ = new desktop_workspace::SettlementDesign(generateCall, loadCall, previewCall);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // Adding the widget to the layout makes the page its parent, and so its owner.
  layout->addWidget(design_);
}

}  // namespace corvel
