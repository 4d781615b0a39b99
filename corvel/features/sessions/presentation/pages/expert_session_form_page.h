#pragma once
// The form that refers a case to the experts (adds an expert session) or edits one. Saving goes
// straight to the server: expert sessions have no offline path.

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "corvel/features/administrative_works/data/models/client_with_cases_model.h"
#include "corvel/features/cases/data/models/case_details_model.h"
#include "corvel/features/sessions/data/models/expert_session_drafts.h"
#include "desktop_workspace/src/entry_form/text_controller.h"

class QScrollArea;

namespace corvel {

class AddAdministrativeWorkCubit;
class EntryForm;
class SessionsUseCases;

class ExpertSessionFormPage : public QWidget {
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
  bool loading() const { return loading_; }
  bool saving() const { return saving_; }
  const std::optional<QString>& error() const { return error_; }
  const std::optional<ClientWithCasesModel>& chosenClient() const { return client_; }
  const std::optional<QString>& chosenCaseId() const { return caseId_; }
  void submit();
  void back();

 private:
  void onClients();
  void rebuild();
  QCoro::Task<void> save(std::optional<qint64> id);

  std::optional<ExpertSession> session_;
  std::function<void(bool)> onDone_;
  std::shared_ptr<SessionsUseCases> useCases_;
  std::unique_ptr<AddAdministrativeWorkCubit> clientsSource_;
  std::array<desktop_workspace::TextController*, inputCount> inputs_{};
  EntryForm* form_;
  QScrollArea* scroll_;
  QList<ClientWithCasesModel> clients_;
  std::optional<ClientWithCasesModel> client_;
  std::optional<QString> caseId_;
  bool loading_ = false;
  bool saving_ = false;
  bool done_ = false;
  std::optional<QString> error_;
};

}  // namespace corvel
