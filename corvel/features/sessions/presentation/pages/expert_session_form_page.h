#pragma once
// The form that refers a case to the experts (adds an expert session) or edits one. Saving goes
// straight to the server: expert sessions have no offline path.

#include <QCoro/QCoroTask>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "corvel/core/widgets/entry_form_page.h"
#include "corvel/features/cases/data/models/case_details_model.h"
#include "corvel/features/sessions/data/models/expert_session_drafts.h"
#include "corvel/shared/widgets/client_case_picker.h"
#include "desktop_workspace/src/entry_form/text_controller.h"

namespace corvel {

class AddAdministrativeWorkCubit;
class SessionsUseCases;

class ExpertSessionFormPage : public EntryFormPage {
  Q_OBJECT
 public:
  enum Input {
    title, date, time, mission, requirements, notes, outgoingNumber, outgoingDate, incomingNumber, incomingDate,
    expertName, expertPlace, expertWorkDays, inputCount
  };

  // session: the expert session to edit, none to add one. onDone: true after a save, false on back.
  ExpertSessionFormPage(std::optional<ExpertSession> session, std::function<void(bool saved)> onDone,
                        QWidget* parent = nullptr);
  ~ExpertSessionFormPage() override;

  static QString subtitleOf(const ExpertSession& session);

  // Every text as typed: the request trims.
  ExpertSessionDraft draft() const;
  desktop_workspace::TextController* input(Input which) const { return inputs_[size_t(which)]; }
  bool loading() const { return choice_.loading; }
  const std::optional<ClientWithCasesModel>& chosenClient() const { return choice_.client; }
  const std::optional<QString>& chosenCaseId() const { return choice_.caseId; }
  void submit() override;
  void back() override;

 private:
  void onClients();
  void rebuild() override;
  QCoro::Task<void> save(std::optional<qint64> id);

  std::optional<ExpertSession> session_;
  std::shared_ptr<SessionsUseCases> useCases_;
  std::unique_ptr<AddAdministrativeWorkCubit> clientsSource_;
  std::array<desktop_workspace::TextController*, inputCount> inputs_{};
  ClientCaseChoice choice_;
};

}  // namespace corvel
