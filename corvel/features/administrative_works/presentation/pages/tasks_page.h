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
#include "corvel/shared/widgets/records_board_page.h"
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

class TasksPage : public RecordsBoardPage {
  Q_OBJECT
 public:
  TasksPage(std::optional<QString> target, bool openAddForm, QWidget* parent = nullptr);
  ~TasksPage() override;

  desktop_workspace::OfficeRecordsConfig boardConfig() override;
  WorksBoardCubit& holder() const { return *holder_; }
  TaskFormPage* form() const { return qobject_cast<TaskFormPage*>(shownForm()); }

  void openAdd();
  void openEdit(const Json& row);
  desktop_workspace::MessageFuture complete(const Json& row, const Json& completion);
  desktop_workspace::MessageFuture deleteWork(const Json& row);
  desktop_workspace::MessageFuture archive(const Json& row);
  void reload() override;

  const RecordPermissions& permissions() const { return permissions_; }
  void setPermissions(RecordPermissions rights);
  bool starting() const { return !started() || startsPending() > 0; }

 protected:
  void firstShown() override;

 private:
  void holderChanged();
  void openForm(std::optional<Json> row);
  std::optional<desktop_workspace::OfficeRecordActions> actions();

  bool openAddAtStart_;
  std::shared_ptr<AdministrativeWorksUseCases> useCases_;
  std::unique_ptr<WorksBoardCubit> holder_;
  RecordPermissions permissions_;
};

}  // namespace corvel
