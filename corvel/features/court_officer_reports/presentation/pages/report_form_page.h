#pragma once
// The entry form of one court officer report, new or edited. A new report takes its clients
// from the add-work holder; a client hand-off, taken when the form is made, chooses the client
// and case once they load and names the screen to return to.

#include <QCoro/QCoroTask>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "corvel/core/widgets/entry_form_page.h"
#include "corvel/core/models/court_officer_report_model.h"
#include "corvel/features/court_officer_reports/domain/entities/report_draft.h"
#include "corvel/shared/widgets/client_case_picker.h"
#include "desktop_workspace/src/entry_form/text_controller.h"

namespace corvel {

class AddAdministrativeWorkCubit;
class CourtOfficerReportsUseCases;

class ReportFormPage : public EntryFormPage {
  Q_OBJECT
 public:
  enum Field { noticeType, noticeNumber, court, officerPen, deliveryDate, receivingDate, sessionDate, notes, fieldCount };

  ReportFormPage(std::optional<CourtOfficerReportModel> report, std::function<void(bool saved)> onDone,
                 QWidget* parent = nullptr);
  ~ReportFormPage() override;

  desktop_workspace::TextController* controller(Field field) const { return texts_[size_t(field)]; }
  bool loading() const { return choice_.loading; }
  const std::optional<ClientWithCasesModel>& chosenClient() const { return choice_.client; }
  const std::optional<QString>& chosenCaseId() const { return choice_.caseId; }
  QString backLabel() const;
  ReportDraft draft() const;
  void submit() override;
  void back() override { finish(false); }

 private:
  void onClients();
  void rebuild() override;
  void finish(bool saved);
  QCoro::Task<void> save();

  std::optional<CourtOfficerReportModel> report_;
  std::shared_ptr<CourtOfficerReportsUseCases> useCases_;
  std::unique_ptr<AddAdministrativeWorkCubit> clientsSource_;
  std::array<desktop_workspace::TextController*, fieldCount> texts_{};
  ClientCaseChoice choice_;
};

}  // namespace corvel
