/*
 * Loads court officer reports, shows them as board rows and runs the actions a user takes on a
 * row. A load started by the constructor or by reload reports back through the holder's
 * stateChanged signal; holderChanged then keeps the records in lastList_ and hands the board JSON
 * rows built by reportRow. Actions come back with such a row, not a record, so modelOf uses the
 * row's id to find the record in lastList_ again. Edit, the received mark and deletion by server
 * id therefore depend on the last list kept, while a refused create is known by its temporary id
 * and can be deleted by it.
 */
#include "corvel/features/court_officer_reports/presentation/pages/reports_page.h"

#include <chrono>

#include "corvel/core/archive/domain/archive_kind.h"
#include "corvel/core/archive/presentation/archive_actions.h"
#include "corvel/core/async/async_kit.h"
#include "corvel/core/di/service_registry.h"
#include "corvel/core/navigation/workspace_bridge.h"
#include "corvel/core/navigation/workspace_navigation.h"
#include "corvel/core/services/outbox_service.h"
#include "corvel/features/court_officer_reports/domain/usecases/court_officer_reports_usecases.h"
#include "desktop_workspace/src/contracts/futures.h"
#include "desktop_workspace/src/contracts/readers.h"
#include "desktop_workspace/src/workspace/transient_note.h"

namespace corvel {

namespace dw = desktop_workspace;

namespace reports_view {

di::Registry& registry() { return di::Registry::instance(); }

// Text of nothing but spaces becomes null too. Other text is passed on untrimmed: " 12 " keeps its
// spaces.
Json blankToNull(const QString& text) { return text.trimmed().isEmpty() ? Json() : json::str(text); }
Json blankToNull(const std::optional<QString>& text) { return text ? blankToNull(*text) : Json(); }

}  // namespace reports_view

using namespace reports_view;

// Texts pass through blankToNull, so an empty one reaches the readers as null. The report and
// client ids go out as they are, even a report id of 0 or below, which holderChanged may then
// replace with a temporary id.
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
    : PermittedRecordsPage(QStringLiteral("reports"), std::move(initialFilter), openForm,
                           {ArchiveKind::courtOfficerReports, QStringLiteral("court_officer_report")},
                           parent),
      useCases_(registry().get<CourtOfficerReportsUseCases>()),
      holder_(registry().create<ReportsBoardCubit>()) {
  setObjectName(QStringLiteral("reports-page"));
  // Connected before the load starts, so no state it emits is missed. With the page as context
  // object, the connection ends when the page does.
  connect(holder_.get(), &StateHolder::stateChanged, this, [this] { holderChanged(); });
  placeBoardWithForms(QStringLiteral("reports-board"));
  // Nothing waits for the load here; its outcome arrives through the signal connected above.
  async::runDetached(holder_->load());
}

// The body runs before the members are destroyed, so the holder is closed while it still exists.
ReportsPage::~ReportsPage() { holder_->close(); }

// Takes in each state of the holder. A loaded list replaces the rows, an error may replace them,
// and every other state leaves the board as it is.
void ReportsPage::holderChanged() {
  const auto& state = holder_->state();
  if (const auto* loaded = std::get_if<RecordsBoardLoaded<CourtOfficerReportModel>>(&state)) {
    // Keeps the whole list, including records that get no row below, because modelOf searches it
    // and refusedAt counts positions in it.
    lastList_ = loaded->records;
    // Read once per list: a report made here whose create the server refused is listed as not
    // saved, under its temporary id, which its delete takes back.
    const RefusedCreates refused = OutboxService::refusedCreates(QStringLiteral("court_officer_report"));
    // From a position in lastList_ to the temporary id of the refused create found there; it stays
    // empty when nothing was refused.
    QHash<qsizetype, QString> refusedAt;
    if (!refused.isEmpty()) {
      refusedAt = refusedByValues(
          lastList_, refused, [this](const QString& tempId) { return useCases_->createdHere(tempId); },
          [](const CourtOfficerReportModel& report) { return report.id <= 0; });
    }
    auto rows = std::make_shared<QList<Json>>();
    rows->reserve(lastList_.size());
    for (qsizetype i = 0; i < lastList_.size(); ++i) {
      const CourtOfficerReportModel& report = lastList_[i];
      // The loop index goes on counting skipped records, as refusedAt needs. If record 0 cannot be
      // opened, record 1 becomes the first row but is still looked up at 1.
      if (!report.canOpen) continue;
      Json row = reports_page::reportRow(report);
      if (const auto tempId = refusedAt.constFind(i); tempId != refusedAt.constEnd()) {
        // The id becomes text here, which is how deleteReport tells a refused create from a
        // numbered report.
        row["id"] = json::str(*tempId);
        markIfRefused(row, *tempId, refused);
      }
      rows->append(std::move(row));
    }
    showRows(std::move(rows));
  } else if (const auto* error = std::get_if<RecordsBoardError>(&state)) {
    // A list once shown stays; only the first failure before any list replaces the rows, and a
    // refusal of the list replaces whatever shows.
    if (!showLoadFailure(error->message, error->refused)) return;
    // With the list refused, the kept records go as well, so modelOf can no longer find one for an
    // edit, a received mark or a deletion.
    if (error->refused) lastList_.clear();
  } else {
    return;
  }
  updateBoard();
}

void ReportsPage::reload() { async::runDetached(holder_->load()); }

// Gives nothing for an id that is absent, unreadable, or 0 or below, and for one not in the last
// list kept. Callers must handle that before they use the server id.
std::optional<CourtOfficerReportModel> ReportsPage::modelOf(const Json& row) const {
  const std::optional<qint64> id = dw::intValue(dw::member(row, "id"));
  if (!id || *id <= 0) return std::nullopt;
  for (const CourtOfficerReportModel& report : lastList_)
    if (report.id == *id) return report;
  return std::nullopt;
}

void ReportsPage::openAdd() {
  // Checked here as well as in openForm, so that the adding step below does not start while
  // another form is shown.
  if (shownForm()) return;
  beginAddingOnceShown(*holder_);
  openForm(std::nullopt);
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
  if (shownForm()) return;
  // Built before the report is moved into the form on the next line. Report 42 gives
  // "report-form-42", a new one "report-form-null".
  const QString name = QStringLiteral("report-form-") + (report ? QString::number(report->id) : QStringLiteral("null"));
  showForm(new ReportFormPage(std::move(report), formDone()), name, u"reportEdit");
}

dw::MessageFuture ReportsPage::received(const Json& row) {
  const std::optional<CourtOfficerReportModel> report = modelOf(row);
  if (!report) return refusedFuture<std::optional<QString>>(QString::fromUtf16(kReportNotOnServer));
  return whenSent(useCases_->markReceived(*report), QStringLiteral("تم تسجيل استلام المحضر"));
}

// The temporary id has to be tested first: modelOf accepts only ids above 0, so a refused create
// would otherwise end as not on the server.
dw::MessageFuture ReportsPage::deleteReport(const Json& row) {
  // Only a refused create is listed under its temporary id: deleting it takes the create back here.
  if (const std::optional<QString> tempId = dw::textValue(dw::member(row, "id")); OutboxService::isTempId(tempId))
    return sendThenReload(useCases_->cancelCreate(*tempId), QStringLiteral("تم حذف المحضر"));
  const std::optional<CourtOfficerReportModel> report = modelOf(row);
  if (!report) return refusedFuture<std::optional<QString>>(QString::fromUtf16(kReportNotOnServer));
  return sendThenReload(useCases_->remove(report->id), QStringLiteral("تم حذف المحضر"));
}

dw::MessageFuture ReportsPage::archive(const Json& row) { return archiveRow(ArchiveKind::courtOfficerReports, row); }

QString ReportsPage::deleteQuestion(const Json& row) const {
  // A row without a notice number still gets a question, with nothing between the quotation marks.
  const QString number = dw::textValue(dw::member(row, "notice_number")).value_or(QString());
  return QStringLiteral("هل تريد حذف المحضر رقم «") + number + QStringLiteral("»؟");
}

void ReportsPage::addKindActions(dw::OfficeRecordActions& bundle) {
  // The action may be called after the page is gone. The guarded pointer is then null and the call
  // ends at once with an empty result.
  const QPointer<ReportsPage> self(this);
  bundle.reportReceived = [self](const Json& row) {
    return self ? self->received(row) : dw::readyFuture(std::optional<QString>());
  };
}

QCoro::Task<RecordPermissions> ReportsPage::askPermissions() { return useCases_->permissions(); }

}  // namespace corvel
