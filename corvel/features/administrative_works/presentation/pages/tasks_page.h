#pragma once
// The tasks screen: the office's administrative works on the records board, their completion
// through the board's status dialog, deletion, archive, and the task form in the board's place.

#include <QString>
#include <memory>
#include <optional>

#include "corvel/core/cubits/records_board_cubit.h"
#include "corvel/core/permissions/record_permissions.h"
#include "corvel/core/utils/json_kit.h"
#include "corvel/core/models/administrative_work_model.h"
#include "corvel/features/administrative_works/presentation/pages/task_form_page.h"
#include "corvel/shared/widgets/permitted_records_page.h"
#include "desktop_workspace/src/office_pages/office_records_contract.h"

namespace corvel {

class AdministrativeWorksUseCases;

namespace tasks_page {
// The sixteen keys in which a work reaches the board and the agenda readers.
Json workRow(const AdministrativeWorkModel& work);
// The sentence a completion is answered with.
QString completionMessage(const Json& completion);
}  // namespace tasks_page

using WorksBoardCubit = RecordsBoardCubit<AdministrativeWorkModel>;

class TasksPage : public PermittedRecordsPage {
  Q_OBJECT
 public:
  TasksPage(std::optional<QString> target, bool openAddForm, QWidget* parent = nullptr);
  ~TasksPage() override;

  WorksBoardCubit& holder() const { return *holder_; }
  TaskFormPage* form() const { return qobject_cast<TaskFormPage*>(shownForm()); }

  void openAdd() override;
  void openEdit(const Json& row) override;
  desktop_workspace::MessageFuture complete(const Json& row, const Json& completion);
  desktop_workspace::MessageFuture deleteWork(const Json& row);
  desktop_workspace::MessageFuture archive(const Json& row);
  void reload() override;

 protected:
  QString deleteQuestion(const Json& row) const override;
  desktop_workspace::MessageFuture deleteRow(const Json& row) override { return deleteWork(row); }
  void addKindActions(desktop_workspace::OfficeRecordActions& bundle) override;
  QCoro::Task<RecordPermissions> askPermissions() override;

 private:
  void holderChanged();
  void openForm(std::optional<Json> row);

  std::shared_ptr<AdministrativeWorksUseCases> useCases_;
  std::unique_ptr<WorksBoardCubit> holder_;
};

}  // namespace corvel
