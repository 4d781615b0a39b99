#pragma once
// The reports screen: the office's court officer reports on the records board, the received
// mark, edit, deletion, archive, and the report form in the board's place.

#include <QString>
#include <memory>
#include <optional>

#include "corvel/core/cubits/records_board_cubit.h"
#include "corvel/core/permissions/record_permissions.h"
#include "corvel/core/utils/json_kit.h"
#include "corvel/core/models/court_officer_report_model.h"
#include "corvel/features/court_officer_reports/presentation/pages/report_form_page.h"
#include "corvel/shared/widgets/permitted_records_page.h"
#include "desktop_workspace/src/office_pages/office_records_contract.h"

namespace corvel {

class CourtOfficerReportsUseCases;

namespace reports_page {
// The sixteen keys in which a report reaches the board and the agenda readers.
Json reportRow(const CourtOfficerReportModel& report);
}  // namespace reports_page

using ReportsBoardCubit = RecordsBoardCubit<CourtOfficerReportModel>;

class ReportsPage : public PermittedRecordsPage {
  Q_OBJECT
 public:
  ReportsPage(std::optional<QString> initialFilter, bool openForm, QWidget* parent = nullptr);
  ~ReportsPage() override;

  ReportsBoardCubit& holder() const { return *holder_; }
  ReportFormPage* form() const { return qobject_cast<ReportFormPage*>(shownForm()); }

  void openAdd() override;
  void openEdit(const Json& row) override;
  desktop_workspace::MessageFuture received(const Json& row);
  desktop_workspace::MessageFuture deleteReport(const Json& row);
  desktop_workspace::MessageFuture archive(const Json& row);
  void reload() override;

 protected:
  QString deleteQuestion(const Json& row) const override;
  desktop_workspace::MessageFuture deleteRow(const Json& row) override { return deleteReport(row); }
  void addKindActions(desktop_workspace::OfficeRecordActions& bundle) override;
  QCoro::Task<RecordPermissions> askPermissions() override;

 private:
  void holderChanged();
  void openForm(std::optional<CourtOfficerReportModel> report);
  // The report behind a row: only one the server has numbered.
  std::optional<CourtOfficerReportModel> modelOf(const Json& row) const;

  std::shared_ptr<CourtOfficerReportsUseCases> useCases_;
  std::unique_ptr<ReportsBoardCubit> holder_;
  QList<CourtOfficerReportModel> lastList_;
};

}  // namespace corvel
