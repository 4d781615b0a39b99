#pragma once
// The office's staff screen: the number of employees, a search field and an add button; the list
// of employee cards; and the selected employee's detail with its information, permissions,
// finance and login-account tabs. It draws plain row maps and changes nothing by itself: every
// action goes through the host's EmployeeActions. Without actions it is a preview that shows each
// list row as its own detail.

#include <QFuture>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "desktop_workspace/src/design/metrics.h"
#include "desktop_workspace/src/employee_actions/employee_actions.h"

class QBoxLayout;
class QLabel;
class QListView;
class QPushButton;
class QStackedWidget;

namespace desktop_workspace {

class StatePanel;

class AccountCredentialsCard;
class EmployeePermissionsPanel;
class EmployeeListModel;
class ListSearchField;

// The type label of a row ("محامٍ مساعد", "موظف إداري", or the value itself), none without a type.
std::optional<QString> employeeTypeLabel(const Json& row);
// Navy for an assistant lawyer, purple otherwise.
QColor employeeTypeColor(const std::optional<QString>& label);
// The money text of the finance tab: whole numbers bare, others with two decimals.
QString employeeMoney(double value);

// The configuration, handed again whenever the host rebuilds the screen. C++ cannot compare
// functions or futures, so the host raises a generation with each new rows future and matcher.
struct EmployeesConfig {
  std::function<bool(const Json& row)> selectedMatcher;
  quint64 matcherGeneration = 0;
  QFuture<RowList> rows;
  quint64 rowsGeneration = 0;
  std::function<void(const QString& screenId)> navigate;
  std::optional<EmployeeActions> actions;
  std::function<void()> reload;
};

class EmployeesDesign : public QWidget {
  Q_OBJECT
 public:
  explicit EmployeesDesign(EmployeesConfig config, const Metrics& metrics = {}, QWidget* parent = nullptr);
  ~EmployeesDesign() override;

  void setConfig(EmployeesConfig config);

  int selectedPosition() const { return selected_; }
  int openTab() const { return tab_; }
  quint64 detailsGeneration() const { return generation_; }
  // The row shown in the detail (list row with the detail laid over it); none while loading.
  std::optional<Json> shownDetail() const { return shown_; }
  QListView* list() const { return list_; }
  // Selects the filtered row at the position, as a tap on its card does.
  void tapCard(int position);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool event(QEvent* event) override;

 private:
  struct DetailLoad;

  void followRows(QFuture<RowList> rows, quint64 generation);
  void build();
  void arrange();
  QList<Json> filtered() const;
  void refreshList();
  void updateDetail(bool force);
  void startLoad(const Json& row, bool carryShown);
  void refreshDetails();
  void reloadDetails();
  QWidget* detailOf(const Json& detail);
  QWidget* headerCard(const Json& detail);
  QWidget* tabBody(const Json& detail);
  QWidget* infoTab(const Json& detail);
  QWidget* financeTab(const Json& detail);
  void editTransaction(const Json& detail, const std::optional<Json>& transaction);
  void deleteTransaction(const Json& detail, const Json& transaction);
  void deleteEmployee(const Json& detail);
  void run(QFuture<void> action, const QString& successText);
  void snack(const QString& text, bool success);
  void rememberSelection();

  EmployeesConfig config_;
  Metrics metrics_;
  quint64 appliedMatcher_ = 0;
  bool matcherPending_ = false;
  quint64 rowsToken_ = 0;
  RowList rows_;
  bool rowsFailed_ = false;
  bool rowsRefused_ = false;
  bool memoryRead_ = false;
  std::optional<std::pair<QString, int>> remembered_;

  int selected_ = 0;
  int tab_ = 0;
  quint64 generation_ = 0;
  std::unique_ptr<DetailLoad> load_;
  std::optional<Json> shown_;
  QString shownKey_;
  QString contentKey_;  // what the detail area holds now; rebuilt only when this changes

  QPointer<EmployeePermissionsPanel> panel_;
  QString panelKey_;
  QPointer<AccountCredentialsCard> account_;
  QString accountKey_;

  QStackedWidget* stack_;
  QWidget* loading_;
  StatePanel* failed_;
  QWidget* page_;
  QWidget* header_;
  QBoxLayout* headerLayout_;
  QLabel* count_;
  ListSearchField* search_;
  QPushButton* add_;
  QBoxLayout* bodyLayout_;
  QStackedWidget* listArea_;
  QListView* list_;
  QWidget* noResults_;
  EmployeeListModel* model_;
  QWidget* detailArea_;
  QWidget* detailContent_ = nullptr;
  QList<Json> filtered_;
};

}  // namespace desktop_workspace
