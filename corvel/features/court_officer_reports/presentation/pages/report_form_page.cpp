#include "corvel/features/court_officer_reports/presentation/pages/report_form_page.h"

#include <QScrollArea>
#include <QVBoxLayout>

#include "corvel/core/async/async_kit.h"
#include "corvel/core/di/service_registry.h"
#include "corvel/core/navigation/workspace_navigation.h"
#include "corvel/core/network/failure_messages.h"
#include "corvel/core/widgets/entry_fields.h"
#include "corvel/core/widgets/entry_form_shell.h"
#include "corvel/features/administrative_works/presentation/cubit/add_administrative_work_cubit.h"
#include "corvel/features/court_officer_reports/domain/usecases/court_officer_reports_usecases.h"
#include "corvel/shared/widgets/client_case_picker.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/design/tokens.h"

namespace corvel {

namespace dw = desktop_workspace;

ReportFormPage::ReportFormPage(std::optional<CourtOfficerReportModel> report, std::function<void(bool)> onDone,
                               QWidget* parent)
    : QWidget(parent),
      report_(std::move(report)),
      onDone_(std::move(onDone)),
      useCases_(di::Registry::instance().get<CourtOfficerReportsUseCases>()),
      handOff_(PendingClient::take()),
      form_(new EntryForm(this)) {
  setObjectName(QStringLiteral("report-form"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  scroll_ = new QScrollArea(this);
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  column->addWidget(scroll_);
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
    loading_ = false;
  } else {
    clientsSource_ = di::Registry::instance().create<AddAdministrativeWorkCubit>();
    connect(clientsSource_.get(), &StateHolder::stateChanged, this, [this] { onClients(); });
    async::runDetached(clientsSource_->loadInitialData());
  }
  rebuild();
}

ReportFormPage::~ReportFormPage() {
  if (clientsSource_) clientsSource_->close();
}

QString ReportFormPage::backLabel() const {
  const QString route = handOff_ ? handOff_->returnRoute : QString();
  if (route.startsWith(QStringLiteral("cases#"))) return QStringLiteral("رجوع إلى القضية");
  if (route.startsWith(QStringLiteral("clients#"))) return QStringLiteral("رجوع إلى الموكل");
  return QStringLiteral("رجوع إلى المحضرين");
}

void ReportFormPage::onClients() {
  const AddAdministrativeWorkState& state = clientsSource_->state();
  if (const auto* loaded = std::get_if<AddAdministrativeWorkLoaded>(&state)) {
    clients_ = loaded->clients;
    loading_ = false;
    if (handOff_ && !client_) {
      client_ = PendingClient::pick(
          clients_, *handOff_, [](const ClientWithCasesModel& c) { return c.id; },
          [](const ClientWithCasesModel& c) { return c.type; });
      if (client_ && handOff_->caseId) {
        for (const ClientCaseEntry& entry : client_->cases)
          if (entry.id == *handOff_->caseId) caseId_ = entry.id;
      }
    }
    rebuild();
  } else if (const auto* failed = std::get_if<AddAdministrativeWorkError>(&state)) {
    loading_ = false;
    error_ = failed->message;
    rebuild();
  }
}

ReportDraft ReportFormPage::draft() const {
  ReportDraft d;
  if (report_) {
    d.clientId = QString::number(report_->clientId);
  } else if (client_) {
    d.clientId = client_->id;
  }
  d.clientType = report_ && report_->clientType ? *report_->clientType : client_ ? client_->type : QString();
  d.clientName = report_ && report_->clientName ? *report_->clientName : client_ ? client_->name : QString();
  if (report_) {
    if (report_->caseId && *report_->caseId != 0) d.caseId = QString::number(*report_->caseId);
    d.caseTitle = report_->caseTitle;
  } else {
    d.caseId = caseId_;
    if (client_ && caseId_) {
      for (const ClientCaseEntry& entry : client_->cases)
        if (entry.id == *caseId_) d.caseTitle = entry.caseTitle;
    }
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
  if (done_) return;
  done_ = true;
  if (handOff_ && !handOff_->returnRoute.isEmpty()) {
    if (const OpenRoute open = WorkspaceNavigation::of(this)) {
      open(handOff_->returnRoute);
      return;
    }
  }
  if (onDone_) onDone_(saved);
}

void ReportFormPage::submit() {
  if (done_ || saving_ || !form_->validate()) return;
  saving_ = true;
  error_.reset();
  rebuild();
  async::runDetached(save());
}

QCoro::Task<void> ReportFormPage::save() {
  const QPointer<ReportFormPage> self(this);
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
  if (!self) co_return;
  if (failure) {
    self->saving_ = false;
    self->error_ = userMessageFor(failure).value_or(failure->message());
    self->rebuild();
    co_return;
  }
  entry_form_shell::showSavedMessage(self.data(), message);
  self->finish(true);
}

void ReportFormPage::rebuild() {
  const bool enabled = !saving_;
  const QPointer<ReportFormPage> self(this);
  EntryFormSection section;
  section.title = QStringLiteral("بيانات المحضر");
  section.subtitle = QStringLiteral("الموكل والإعلان والمحكمة والقلم وتواريخ التسليم والاستلام");
  section.hint = QStringLiteral("تاريخ الجلسة والملاحظات اختيارية.");
  section.icon = QStringLiteral("markunread_mailbox");
  if (report_) {
    auto* shown = new dw::TextController(report_->clientName.value_or(QString()));
    DecoratedField* client = entryText(shown, QStringLiteral("الموكل"), QStringLiteral("person"), false);
    shown->setParent(client);
    client->setObjectName(QStringLiteral("report-readonly-client"));
    section.fields << client;
  } else {
    ClientCasePicker::Config picker;
    picker.clients = clients_;
    picker.chosenClient = client_;
    picker.chosenCaseId = caseId_;
    picker.enabled = enabled;
    picker.loading = loading_;
    picker.onClientChosen = [self](const std::optional<ClientWithCasesModel>& client) {
      if (!self) return;
      self->client_ = client;
      self->caseId_.reset();
    };
    picker.onCaseChosen = [self](const std::optional<ClientCaseEntry>& entry) {
      if (!self) return;
      self->caseId_ = entry ? std::optional<QString>(entry->id) : std::nullopt;
    };
    auto* pickerView = new ClientCasePicker(std::move(picker));
    pickerView->setObjectName(QStringLiteral("report-client-picker"));
    section.fields << pickerView;
  }
  EntryTextOptions required;
  required.required = true;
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
  date(sessionDate, QStringLiteral("تاريخ الجلسة"), false, "report-session-date");
  EntryTextOptions notesOptions;
  notesOptions.multiline = true;
  DecoratedField* notesView = entryText(texts_[notes], QStringLiteral("ملاحظات"), QStringLiteral("notes"), enabled, notesOptions);
  notesView->setObjectName(QStringLiteral("report-notes"));
  section.fields << new EntryFullWidth(notesView);

  EntryFormShellConfig config;
  config.form = form_;
  config.title = report_ ? QStringLiteral("تعديل المحضر") : QStringLiteral("إضافة محضر");
  config.saveLabel = report_ ? QStringLiteral("حفظ التعديلات") : QStringLiteral("حفظ المحضر");
  config.backLabel = backLabel();
  config.icon = QStringLiteral("markunread_mailbox");
  config.requiredCount = 7;
  config.sections = {section};
  config.onSave = [self] {
    if (self) self->submit();
  };
  config.onBack = [self] {
    if (self) self->back();
  };
  config.saving = saving_;
  config.error = error_;
  auto* shell = new EntryFormShell(std::move(config), this);
  if (QWidget* previous = scroll_->takeWidget()) {
    previous->hide();
    previous->deleteLater();
  }
  scroll_->setWidget(shell);
  QPalette ground = shell->palette();
  ground.setColor(QPalette::Window, dw::rgba(dw::tokensFor(this).pageBackground));
  shell->setPalette(ground);
}

}  // namespace corvel
