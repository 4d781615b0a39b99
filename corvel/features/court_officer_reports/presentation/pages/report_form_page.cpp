/*
 * Shows the form that adds or edits a court officer report and saves it through the use cases.
 * Given a report, it fills the fields from it and keeps its client and case fixed; without one it
 * loads the clients, whose states reach onClients and feed the picker. Typed text lives in
 * controllers owned by the page, so rebuild can make new field views without losing it. On submit,
 * draft reads those controllers, save sends the result, and finish leaves the page once.
 */
#include "corvel/features/court_officer_reports/presentation/pages/report_form_page.h"

#include <QPointer>

#include "corvel/core/async/async_kit.h"
#include "corvel/core/async/owner_guard.h"
#include "corvel/core/di/service_registry.h"
#include "corvel/core/widgets/entry_fields.h"
#include "corvel/features/administrative_works/presentation/cubit/add_administrative_work_cubit.h"
#include "corvel/features/court_officer_reports/domain/usecases/court_officer_reports_usecases.h"

namespace corvel {

namespace dw = desktop_workspace;

ReportFormPage::ReportFormPage(std::optional<CourtOfficerReportModel> report, std::function<void(bool)> onDone,
                               QWidget* parent)
    : EntryFormPage(QStringLiteral("report-form"), std::move(onDone), parent),
      report_(std::move(report)),
      useCases_(di::Registry::instance().get<CourtOfficerReportsUseCases>()) {
  // Taken in both modes, because backLabel and finish consult choice_ whether a report is added or
  // edited.
  choice_.handOff = PendingClient::take();
  choice_.loading = true;
  // The page is the parent, so the controllers outlast the field views that each rebuild creates.
  for (auto& text : texts_) text = new dw::TextController(QString(), this);
  if (report_) {
    texts_[noticeType]->setText(report_->noticeType);
    texts_[noticeNumber]->setText(report_->noticeNumber);
    texts_[court]->setText(report_->courtDepartment);
    texts_[officerPen]->setText(report_->officerPen);
    texts_[deliveryDate]->setText(report_->deliveryDate);
    texts_[receivingDate]->setText(report_->receivingDate);
    texts_[sessionDate]->setText(report_->sessionDate);
    texts_[notes]->setText(report_->notes);
    // Editing loads no clients, so nothing later would clear the flag set above.
    choice_.loading = false;
  } else {
    clientsSource_ = di::Registry::instance().create<AddAdministrativeWorkCubit>();
    // Connected before the load starts, so a state emitted early in it is not missed.
    connect(clientsSource_.get(), &StateHolder::stateChanged, this, [this] { onClients(); });
    async::runDetached(clientsSource_->loadInitialData());
  }
  // Draws the form at once; when adding, onClients draws it again as the clients arrive or fail
  // to.
  rebuild();
}

ReportFormPage::~ReportFormPage() {
  // Null when editing, since only the add mode creates a source.
  if (clientsSource_) clientsSource_->close();
}

QString ReportFormPage::backLabel() const { return choice_.backLabel(QStringLiteral("رجوع إلى المحضرين")); }

// Acts on the loaded and error states only; during others the form stays as it was drawn.
void ReportFormPage::onClients() {
  const AddAdministrativeWorkState& state = clientsSource_->state();
  if (const auto* loaded = std::get_if<AddAdministrativeWorkLoaded>(&state)) {
    choice_.setLoaded(loaded->clients);
    rebuild();
  } else if (const auto* failed = std::get_if<AddAdministrativeWorkError>(&state)) {
    // Loading ends on failure too, or the picker would go on waiting for clients that are not
    // coming.
    choice_.loading = false;
    error_ = failed->message;
    rebuild();
  }
}

// Gathers the form as it stands now. When editing, the report's own client and case are used; when
// adding, those chosen in the picker, whose ids are already text.
ReportDraft ReportFormPage::draft() const {
  ReportDraft d;
  if (report_) {
    d.clientId = QString::number(report_->clientId);
  } else if (choice_.client) {
    d.clientId = choice_.client->id;
  }
  const std::optional<ClientWithCasesModel>& client = choice_.client;
  // The report's own type wins, then that of the chosen client, then empty text. The name below
  // follows the same order.
  d.clientType = report_ && report_->clientType ? *report_->clientType : client ? client->type : QString();
  d.clientName = report_ && report_->clientName ? *report_->clientName : client ? client->name : QString();
  if (report_) {
    // A stored case id of 0 counts as no case, so the draft has none and the request body omits
    // "case_id"; an id of 7 becomes "7".
    if (report_->caseId && *report_->caseId != 0) d.caseId = QString::number(*report_->caseId);
    d.caseTitle = report_->caseTitle;
  } else {
    d.caseId = choice_.caseId;
    if (const ClientCaseEntry* entry = choice_.chosenCase()) d.caseTitle = entry->caseTitle;
  }
  d.noticeType = texts_[noticeType]->text();
  d.noticeNumber = texts_[noticeNumber]->text();
  d.courtDepartment = texts_[court]->text();
  d.officerPen = texts_[officerPen]->text();
  d.deliveryDate = texts_[deliveryDate]->text();
  d.receivingDate = texts_[receivingDate]->text();
  d.sessionDate = texts_[sessionDate]->text();
  d.notes = texts_[notes]->text();
  return d;
}

void ReportFormPage::finish(bool saved) {
  // Leaving happens once: a later call, whatever its argument, does nothing.
  if (done_) return;
  done_ = true;
  // The page leaves in the ordinary way only if choice_ did not take care of the return itself.
  if (!choice_.returnFrom(this)) leave(saved);
}

void ReportFormPage::submit() {
  if (!canSave()) return;
  // Comes before the task is started, so the form is already in its saving state while the request
  // is awaited.
  startSaving();
  async::runDetached(save());
}

// The page may be destroyed during the wait. The use cases and the draft are therefore held in
// locals, and after the wait no member is touched until the owner guard has been checked.
QCoro::Task<void> ReportFormPage::save() {
  const OwnerGuard owner(this);
  std::shared_ptr<CourtOfficerReportsUseCases> useCases = useCases_;
  const ReportDraft d = draft();
  QString message;
  FailureRef failure;
  if (report_) {
    QCoro::Task<ApiResult<void>> sent = useCases->update(*report_, d);
    const ApiResult<void> result = co_await std::move(sent);
    if (result.isSuccess()) message = QStringLiteral("تم تحديث المحضر بنجاح");
    else failure = result.failure();
  } else {
    QCoro::Task<ApiResult<bool>> sent = useCases->add(d);
    const ApiResult<bool> result = co_await std::move(sent);
    if (result.isSuccess())
      message = result.data() ? QStringLiteral("تم حفظ المحضر بنجاح") : QString::fromUtf16(kSavedLocally);
    else failure = result.failure();
  }
  // With the page gone there is nobody to tell, but the outcome of the write stands.
  if (!owner) co_return;
  if (failure) {
    saveFailed(failure);
    co_return;
  }
  entry_form_shell::showSavedMessage(this, message);
  finish(true);
}

// Builds a fresh set of fields around the lasting controllers and presents it. It has to run again
// whenever the state it reads, such as the clients or the error, changes.
void ReportFormPage::rebuild() {
  const bool enabled = !saving_;
  EntryFormSection section;
  section.title = QStringLiteral("بيانات المحضر");
  section.subtitle = QStringLiteral("الموكل والإعلان والمحكمة والقلم وتواريخ التسليم والاستلام");
  section.hint = QStringLiteral("تاريخ الجلسة والملاحظات اختيارية.");
  section.icon = QStringLiteral("markunread_mailbox");
  if (report_) {
    auto* shown = new dw::TextController(report_->clientName.value_or(QString()));
    DecoratedField* client = entryText(shown, QStringLiteral("الموكل"), QStringLiteral("person"), false);
    // This controller is made anew in each rebuild, so it belongs to its field and goes with it,
    // unlike those in texts_. The field needs it first, hence the parent set afterwards.
    shown->setParent(client);
    client->setObjectName(QStringLiteral("report-readonly-client"));
    section.fields << client;
  } else {
    section.fields << choice_.picker(this, enabled, QStringLiteral("report-client-picker"));
  }
  EntryTextOptions required;
  required.required = true;
  // The enum value doubles as the index into texts_, so the order of Field and the size of the
  // array must stay in step. The references captured are used only within this call.
  const auto text = [&](Field field, const QString& label, const QString& icon, const char* key) {
    DecoratedField* view = entryText(texts_[size_t(field)], label, icon, enabled, required);
    view->setObjectName(QString::fromLatin1(key));
    section.fields << view;
  };
  text(noticeType, QStringLiteral("طبيعة الإعلان"), QStringLiteral("description"), "report-notice-type");
  text(noticeNumber, QStringLiteral("رقم الإعلان"), QStringLiteral("tag"), "report-notice-number");
  text(court, QStringLiteral("المحكمة أو قسم المحكمة"), QStringLiteral("account_balance"), "report-court");
  text(officerPen, QStringLiteral("قلم المحضرين"), QStringLiteral("edit"), "report-officer-pen");
  const auto date = [&](Field field, const QString& label, bool isRequired, const char* key) {
    EntryDateOptions options;
    options.enabled = enabled;
    options.required = isRequired;
    auto* view = new EntryDateField(texts_[size_t(field)], label, QStringLiteral("event"), options);
    view->setObjectName(QString::fromLatin1(key));
    section.fields << view;
  };
  date(deliveryDate, QStringLiteral("تاريخ التسليم"), true, "report-delivery-date");
  date(receivingDate, QStringLiteral("تاريخ الاستلام"), true, "report-receiving-date");
  // The one optional date, in line with ReportDraft::problem, which accepts an empty session date.
  date(sessionDate, QStringLiteral("تاريخ الجلسة"), false, "report-session-date");
  EntryTextOptions notesOptions;
  notesOptions.multiline = true;
  DecoratedField* notesView = entryText(texts_[notes], QStringLiteral("ملاحظات"), QStringLiteral("notes"), enabled, notesOptions);
  notesView->setObjectName(QStringLiteral("report-notes"));
  section.fields << new EntryFullWidth(notesView);

  EntryFormShellConfig config;
  config.title = report_ ? QStringLiteral("تعديل المحضر") : QStringLiteral("إضافة محضر");
  config.saveLabel = report_ ? QStringLiteral("حفظ التعديلات") : QStringLiteral("حفظ المحضر");
  config.backLabel = backLabel();
  config.icon = QStringLiteral("markunread_mailbox");
  // The client, four text fields and two dates: 1 + 4 + 2 = 7, the same seven that
  // ReportDraft::problem demands. Change both together with the required flags above.
  config.requiredCount = 7;
  config.sections = {section};
  present(std::move(config));
}

}  // namespace corvel
