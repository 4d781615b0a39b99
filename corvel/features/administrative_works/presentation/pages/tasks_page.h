#pragma once
// The tasks screen: the office's administrative works on the records board, their completion
// through the board's status dialog, deletion, archive, and the task form in the board's place.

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
#include "corvel/features/administrative_works/data/models/administrative_work_model.h"
#include "corvel/features/administrative_works/presentation/pages/task_form_page.h"
#include "desktop_workspace/src/office_pages/office_records_contract.h"

class QStackedWidget;

namespace desktop_workspace {
class OfficeRecordsDesign;
}

namespace corvel {

class AdministrativeWorksUseCases;

namespace tasks_page {
// The sixteen keys in which a work reaches the board and the agenda readers.
Json workRow(const AdministrativeWorkModel& work);
// The sentence a completion is answered with.
QString completionMessage(const Json& completion);
}  // namespace tasks_page

using WorksBoardCubit = RecordsBoardCubit<AdministrativeWorkModel>;

class TasksPage : public QWidget {
  Q_OBJECT
 public:
  TasksPage(std::optional<QString> target, bool openAddForm, QWidget* parent = nullptr);
  ~TasksPage() override;

  desktop_workspace::OfficeRecordsDesign* board() const { return board_; }
  desktop_workspace::OfficeRecordsConfig boardConfig();
  WorksBoardCubit& holder() const { return *holder_; }
  TaskFormPage* form() const { return form_; }
  QFuture<desktop_workspace::RowList> currentRows() const { return rows_; }
  bool hasRows() const { return lastReceived_ || errorShown_; }

  void openAdd();
  void openEdit(const Json& row);
  desktop_workspace::MessageFuture complete(const Json& row, const Json& completion);
  desktop_workspace::MessageFuture deleteWork(const Json& row);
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
  void openForm(std::optional<Json> row);
  void openAddAtStart();
  void closeForm(bool saved);
  void startRequests();
  std::optional<desktop_workspace::OfficeRecordActions> actions();

  std::optional<QString> target_;
  bool openAddAtStart_;
  std::shared_ptr<AdministrativeWorksUseCases> useCases_;
  std::unique_ptr<WorksBoardCubit> holder_;
  SelectAddedRecord added_;
  quint64 matcherGeneration_ = 1;
  QStackedWidget* stack_;
  desktop_workspace::OfficeRecordsDesign* board_ = nullptr;
  QPointer<QWidget> formFrame_;
  QPointer<TaskFormPage> form_;
  RecordPermissions permissions_;
  bool canArchive_ = false;
  bool showActivity_ = false;
  // Counts the lists received: each published list is a new one.
  quint64 lastReceived_ = 0;
  QFuture<desktop_workspace::RowList> rows_;
  quint64 rowsGeneration_ = 1;
  bool errorShown_ = false;
  bool started_ = false;
  int startsPending_ = 0;
};

}  // namespace corvel
