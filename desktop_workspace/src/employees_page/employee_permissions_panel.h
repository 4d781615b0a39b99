#pragma once
// The owner's view of what one employee may do: the access level, five categories with their
// switches and scope, the records assigned in a category and the worksheet right. It changes
// nothing by itself; every change goes through the host's permission actions, and after each
// success the host is asked to reload the detail.

#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "desktop_workspace/src/design/metrics.h"
#include "desktop_workspace/src/employee_actions/employee_actions.h"

class QVBoxLayout;

namespace desktop_workspace {

class EmployeePermissionsPanel : public QWidget {
  Q_OBJECT
 public:
  enum class Level { manual, officeManager };

  // `permissions` is the detail row's "permissions" map; nothing (or a non-map) reads as manual
  // with everything off. Without `actions` the panel is a local preview.
  EmployeePermissionsPanel(const Json& permissions, Json employee, std::optional<EmployeePermissionActions> actions,
                           std::function<void()> onChanged, const Metrics& metrics = {}, QWidget* parent = nullptr);

  // A new detail from the screen: the map is read again and unsaved switches give way to it.
  void setDetail(const Json& permissions, Json employee);

  Level level() const { return level_; }
  bool busy() const { return busy_; }
  std::optional<QString> expanded() const { return expanded_; }
  // "on/total" of a category's header.
  QString countText(const QString& category) const;
  QList<Json> assigned(const QString& category) const { return assigned_.value(category); }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  struct Category;
  static const QList<Category>& categories();

  void read(const Json& permissions);
  void rebuild();
  QWidget* levelCard(Level level);
  QWidget* categoryBlock(const Category& category);
  QWidget* managerDetails(const Category& category);
  QWidget* manualDetails(const Category& category);
  QWidget* assignedList(const Category& category);
  QWidget* worksheetRow();
  bool actionOn(const QString& id, const QString& key) const;
  int countOn(const Category& category) const;

  void selectLevel(Level level);
  void saveCategory(const Category& category);
  void assign(const Category& category);
  void unassign(const Category& category, const Json& item);
  void server(std::function<QFuture<void>()> action, std::function<void()> localChange, const QString& successText);

  Json employee_;
  std::optional<EmployeePermissionActions> actions_;
  std::function<void()> onChanged_;
  Metrics metrics_;
  std::optional<bool> worksheet_;  // the map's "worksheet" when it is a boolean

  Level level_ = Level::manual;
  QHash<QString, bool> flags_;
  QHash<QString, bool> assignedOnly_;
  QHash<QString, QString> deleteModes_;
  QHash<QString, QList<Json>> assigned_;
  std::optional<QString> expanded_;
  bool busy_ = false;
  bool sideBySide_ = false;  // the level cards, from 520 wide

  QVBoxLayout* layout_;
  QWidget* content_ = nullptr;
};

}  // namespace desktop_workspace
