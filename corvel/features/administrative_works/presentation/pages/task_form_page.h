#pragma once
// The add and edit form of an administrative work. Adding runs through the add-work holder;
// editing calls the use cases directly. A client hand-off, taken when the form is made, chooses
// the client and case once the clients load and names the screen to return to.

#include <QCoro/QCoroTask>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "corvel/core/utils/json_kit.h"
#include "corvel/core/widgets/entry_form_page.h"
#include "corvel/shared/widgets/client_case_picker.h"

namespace corvel {

class AddAdministrativeWorkCubit;
class AdministrativeWorksUseCases;

class TaskFormPage : public EntryFormPage {
  Q_OBJECT
 public:
  // row: the work row to edit, none to add.
  TaskFormPage(std::optional<Json> row, std::function<void(bool saved)> onDone, QWidget* parent = nullptr);
  ~TaskFormPage() override;

  // "كتابي" → "written", "إجرائي" → "procedural", "استخراج" → "extraction", in this order.
  static const QList<std::pair<QString, QString>>& workTypes();

  AddAdministrativeWorkCubit& holder() const { return *holder_; }
  bool loading() const { return choice_.loading; }
  const std::optional<ClientWithCasesModel>& chosenClient() const { return choice_.client; }
  const std::optional<QString>& chosenCaseId() const { return choice_.caseId; }
  QString backLabel() const;
  // Where the form returns when it ends; empty without a hand-off that names one.
  QString returnRoute() const { return choice_.returnRoute(); }
  void submit() override;
  void back() override { finish(false); }

 private:
  void onState();
  void rebuild() override;
  void finish(bool saved);
  QCoro::Task<void> sendEdit();

  std::optional<Json> row_;
  std::unique_ptr<AddAdministrativeWorkCubit> holder_;
  std::shared_ptr<AdministrativeWorksUseCases> useCases_;
  ClientCaseChoice choice_;
  QString typeLabel_;
};

}  // namespace corvel
