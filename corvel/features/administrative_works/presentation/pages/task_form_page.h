#pragma once
// The add and edit form of an administrative work. Adding runs through the add-work holder;
// editing calls the use cases directly. A client hand-off, taken when the form is made, chooses
// the client and case once the clients load and names the screen to return to.

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "corvel/core/navigation/pending_client.h"
#include "corvel/core/utils/json_kit.h"
#include "corvel/features/administrative_works/data/models/client_with_cases_model.h"

class QScrollArea;

namespace corvel {

class AddAdministrativeWorkCubit;
class AdministrativeWorksUseCases;
class EntryForm;

class TaskFormPage : public QWidget {
  Q_OBJECT
 public:
  // row: the work row to edit, none to add.
  TaskFormPage(std::optional<Json> row, std::function<void(bool saved)> onDone, QWidget* parent = nullptr);
  ~TaskFormPage() override;

  // "كتابي" → "written", "إجرائي" → "procedural", "استخراج" → "extraction", in this order.
  static const QList<std::pair<QString, QString>>& workTypes();

  AddAdministrativeWorkCubit& holder() const { return *holder_; }
  bool loading() const { return loading_; }
  bool saving() const { return saving_; }
  const std::optional<QString>& error() const { return error_; }
  const std::optional<ClientWithCasesModel>& chosenClient() const { return client_; }
  const std::optional<QString>& chosenCaseId() const { return caseId_; }
  QString backLabel() const;
  // Where the form returns when it ends; empty without a hand-off that names one.
  QString returnRoute() const { return handOff_ ? handOff_->returnRoute : QString(); }
  void submit();
  void back() { finish(false); }

 private:
  void onState();
  void rebuild();
  void finish(bool saved);
  QCoro::Task<void> sendEdit();

  std::optional<Json> row_;
  std::function<void(bool)> onDone_;
  std::unique_ptr<AddAdministrativeWorkCubit> holder_;
  std::shared_ptr<AdministrativeWorksUseCases> useCases_;
  std::optional<PendingClient> handOff_;
  EntryForm* form_;
  QScrollArea* scroll_;
  QString typeLabel_;
  std::optional<ClientWithCasesModel> client_;
  std::optional<QString> caseId_;
  QList<ClientWithCasesModel> clients_;
  bool loading_ = true;
  bool saving_ = false;
  bool done_ = false;
  std::optional<QString> error_;
};

}  // namespace corvel
