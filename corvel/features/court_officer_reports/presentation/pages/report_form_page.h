#pragma once
// The entry form of one court officer report, new or edited. A new report takes its clients
// from the add-work holder; a client hand-off, taken when the form is made, chooses the client
// and case once they load and names the screen to return to.

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "corvel/core/navigation/pending_client.h"
#include "corvel/features/administrative_works/data/models/client_with_cases_model.h"
#include "corvel/features/court_officer_reports/data/models/court_officer_report_model.h"
#include "corvel/features/court_officer_reports/domain/entities/report_draft.h"
#include "desktop_workspace/src/entry_form/text_controller.h"

class QScrollArea;

namespace corvel {

class AddAdministrativeWorkCubit;
class CourtOfficerReportsUseCases;
class EntryForm;

class ReportFormPage : public QWidget {
  Q_OBJECT
 public:
  enum Field { noticeType, noticeNumber, court, officerPen, deliveryDate, receivingDate, sessionDate, notes, fieldCount };

  ReportFormPage(std::optional<CourtOfficerReportModel> report, std::function<void(bool saved)> onDone,
                 QWidget* parent = nullptr);
  ~ReportFormPage() override;

  desktop_workspace::TextController* controller(Field field) const { return texts_[size_t(field)]; }
  bool loading() const { return loading_; }
  bool saving() const { return saving_; }
  const std::optional<QString>& error() const { return error_; }
  const std::optional<ClientWithCasesModel>& chosenClient() const { return client_; }
  const std::optional<QString>& chosenCaseId() const { return caseId_; }
  QString backLabel() const;
  ReportDraft draft() const;
  void submit();
  void back() { finish(false); }

 private:
  void onClients();
  void rebuild();
  void finish(bool saved);
  QCoro::Task<void> save();

  std::optional<CourtOfficerReportModel> report_;
  std::function<void(bool)> onDone_;
  std::shared_ptr<CourtOfficerReportsUseCases> useCases_;
  std::unique_ptr<AddAdministrativeWorkCubit> clientsSource_;
  std::optional<PendingClient> handOff_;
  EntryForm* form_;
  QScrollArea* scroll_;
  std::array<desktop_workspace::TextController*, fieldCount> texts_{};
  QList<ClientWithCasesModel> clients_;
  std::optional<ClientWithCasesModel> client_;
  std::optional<QString> caseId_;
  bool loading_ = true;
  bool saving_ = false;
  bool done_ = false;
  std::optional<QString> error_;
};

}  // namespace corvel
