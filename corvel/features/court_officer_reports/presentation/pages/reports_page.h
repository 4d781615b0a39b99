#pragma once
// The reports screen: the office's court officer reports on the records board, the received
// mark, edit, deletion, archive, and the report form in the board's place.

#include <QFuture>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

#include "corvel/core/cubits/records_board_cubit.h"
#include "corvel/core/permissions/record_permissions.h"
#include "corvel/core/utils/json_kit.h"
#include "corvel/core/widgets/select_added_record.h"
#include "corvel/features/court_officer_reports/data/models/court_officer_report_model.h"
#include "corvel/features/court_officer_reports/presentation/pages/report_form_page.h"
#include "desktop_workspace/src/office_pages/office_records_contract.h"

class QStackedWidget;

namespace desktop_workspace {
class OfficeRecordsDesign;
}

namespace corvel {

class CourtOfficerReportsUseCases;

namespace reports_page {
// The sixteen keys in which a report reaches the board and the agenda readers.
Json reportRow(const CourtOfficerReportModel& report);
}  // namespace reports_page

using ReportsBoardCubit = RecordsBoardCubit<CourtOfficerReportModel>;

class ReportsPage : public QWidget {
  Q_OBJECT
 public:
  ReportsPage(std::optional<QString> initialFilter, bool openForm, QWidget* parent = nullptr);
  ~ReportsPage() override;

  desktop_workspace::OfficeRecordsDesign* board() const { return board_; }
  desktop_workspace::OfficeRecordsConfig boardConfig();
  ReportsBoardCubit& holder() const { return *holder_; }
  ReportFormPage* form() const { return form_; }
  QFuture<desktop_workspace::RowList> currentRows() const { return rows_; }
  bool hasRows() const { return received_ > 0 || errorShown_; }

  void openAdd();
  void openEdit(const Json& row);
  desktop_workspace::MessageFuture received(const Json& row);
  desktop_workspace::MessageFuture deleteReport(const Json& row);
  desktop_workspace::MessageFuture archive(const Json& row);
  void reload();

  const RecordPermissions& permissions() const { return permissions_; }
  void setPermissions(RecordPermissions rights);
  void setCanArchive(bool allowed);
  bool starting() const { return !started_ || startsPending_ > 0; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void holderChanged();
  void updateBoard();
  void openForm(std::optional<CourtOfficerReportModel> report);
  void openAddAtStart();
  void closeForm(bool saved);
  void startRequests();
  // The report behind a row: only one the server has numbered.
  std::optional<CourtOfficerReportModel> modelOf(const Json& row) const;
  std::optional<desktop_workspace::OfficeRecordActions> actions();

  std::optional<QString> initialFilter_;
  bool openFormAtStart_;
  std::shared_ptr<CourtOfficerReportsUseCases> useCases_;
  std::unique_ptr<ReportsBoardCubit> holder_;
  SelectAddedRecord added_;
  quint64 matcherGeneration_ = 1;
  QStackedWidget* stack_;
  desktop_workspace::OfficeRecordsDesign* board_ = nullptr;
  QPointer<QWidget> formFrame_;
  QPointer<ReportFormPage> form_;
  RecordPermissions permissions_;
  bool canArchive_ = false;
  bool showActivity_ = false;
  QList<CourtOfficerReportModel> lastList_;
  quint64 received_ = 0;
  QFuture<desktop_workspace::RowList> rows_;
  quint64 rowsGeneration_ = 1;
  bool errorShown_ = false;
  bool started_ = false;
  int startsPending_ = 0;
};

}  // namespace corvel
