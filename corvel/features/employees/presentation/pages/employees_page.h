#pragma once
// The owner's staff page: the employees screen of the UI package, and in its place, while one is
// open, the employee form. Every action of the screen, its permissions panel, assignment picker,
// finance tab and login-account card runs one employees use case; a failure reaches the screen
// as a WorkspaceActionException with its Arabic sentence. The screen stays alive behind the form,
// so a cancelled form comes back to the same search, selection and tab.

#include <QFuture>
#include <QFutureInterface>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "corvel/core/utils/json_kit.h"
#include "corvel/core/models/employee_model.h"
#include "desktop_workspace/src/employees_page/employee_form_design.h"
#include "desktop_workspace/src/employees_page/employees_design.h"

class QStackedWidget;

namespace corvel {

template <typename T>
class RecordsBoardCubit;
class EmployeesUseCases;

inline constexpr char16_t kEmployeeNotUploaded[] = u"الموظف لم يُرفع إلى الخادم بعد";

class EmployeesPage : public QWidget {
  Q_OBJECT
 public:
  // openAddForm: the add form shows at once (the "employeeEdit" screen).
  explicit EmployeesPage(bool openAddForm, QWidget* parent = nullptr);
  ~EmployeesPage() override;

  // Row identity: the id (0 when missing), whether the create still waits in the outbox, and the
  // key the writes name it by (its temporary id while it waits).
  static qint64 idOf(const Json& row);
  static bool isPending(const Json& row);
  static QString keyOf(const Json& row);

  desktop_workspace::EmployeesDesign* screen() const { return screen_; }
  desktop_workspace::EmployeeFormDesign* form() const { return form_; }
  // The frame now on show: the screen's or the form's.
  QWidget* currentView() const;
  bool formOpen() const { return formSource_.has_value(); }
  desktop_workspace::EmployeesConfig screenConfig();
  quint64 rowsGeneration() const { return rowsGeneration_; }
  quint64 matcherGeneration() const { return matcherGeneration_; }

  // The bundle the screen is handed; made once and kept for the page's life.
  const desktop_workspace::EmployeeActions& actions();

  QFuture<Json> details(const Json& row);
  QFuture<std::optional<Json>> savedDetails(const Json& row);
  void openAdd();
  // A row still in the outbox has only its list row: its form would blank what the create sets.
  void openEdit(const Json& row);
  QFuture<std::optional<QString>> deleteEmployee(const Json& row);
  desktop_workspace::AccountActions account(const Json& row);

  QFuture<void> saveForm(const Json& values);
  // Back to the list; with a message, the message is shown and the list reloaded.
  void closeForm(const std::optional<QString>& message = std::nullopt);
  void reload();
  // After an add: the screen selects the new row once it is listed, by the account's user id when
  // the server gave one, else by the typed name (a queued create's placeholder carries it).
  void selectAddedFor(std::optional<qint64> userId, const QString& name);

 private:
  RecordsBoardCubit<EmployeeModel>& holder();
  void holderChanged();
  void rowsForState();
  void showView();
  void updateScreen();
  desktop_workspace::EmployeePermissionActions permissionActions();
  desktop_workspace::EmployeeFinanceActions financeActions();

  std::shared_ptr<EmployeesUseCases> useCases_;
  std::unique_ptr<RecordsBoardCubit<EmployeeModel>> holder_;
  std::optional<Json> formSource_;  // none: the list; an empty map: adding; a row: editing it
  std::optional<QList<EmployeeModel>> lastList_;
  // Until the holder publishes, the screen waits on a future that is never answered, so a
  // failed first load still reaches its failure panel.
  QFutureInterface<desktop_workspace::RowList> firstRows_;
  QFuture<desktop_workspace::RowList> rows_;
  quint64 rowsGeneration_ = 1;
  std::function<bool(const Json&)> matcher_;
  quint64 matcherGeneration_ = 1;
  std::optional<desktop_workspace::EmployeeActions> actions_;

  QStackedWidget* stack_;
  QPointer<QWidget> screenFrame_;
  desktop_workspace::EmployeesDesign* screen_ = nullptr;
  QPointer<QWidget> formFrame_;
  QPointer<desktop_workspace::EmployeeFormDesign> form_;
};

}  // namespace corvel
