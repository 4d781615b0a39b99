#pragma once
// The create and edit form of one staff member, an administrative employee or an assistant
// lawyer: identity fields, up to three photographed documents and, for a lawyer, the bar
// syndicate registration. It checks the required fields and hands one flat map of values to the
// host; it saves nothing itself. Without `save` it is a preview that only reports the check.

#include <QDate>
#include <QFuture>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

#include "desktop_workspace/src/design/metrics.h"
#include "desktop_workspace/src/employee_actions/employee_actions.h"

class QBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace desktop_workspace {

struct EmployeeFormConfig {
  std::function<void(const QString& screenId)> navigate;
  std::optional<Json> initial;  // absent when adding
  std::function<QFuture<void>(const Json& values)> save;
  std::function<void()> close;
  std::function<QFuture<std::optional<QString>>()> pickImage;
  std::function<QDate()> today;  // the system's day unless given
};

class EmployeeFormDesign : public QWidget {
  Q_OBJECT
 public:
  explicit EmployeeFormDesign(EmployeeFormConfig config, const Metrics& metrics = {}, QWidget* parent = nullptr);

  QString kind() const { return kind_; }
  bool busy() const { return busy_; }
  // The map `save` receives, as it stands now.
  Json values() const;
  // The text fields that exist (shown or prefilled), in the form's order.
  QStringList existingFields() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct FieldSpec;
  static const QList<FieldSpec>& fieldSpecs();

  bool connected() const { return bool(config_.save); }
  bool lawyer() const { return kind_ == QLatin1String("assistantLawyer"); }
  bool shows(const FieldSpec& spec) const;
  QLineEdit* field(const QString& key);
  void chooseKind(const QString& kind);
  void arrange();
  bool validate();
  void pickDate(const QString& key);
  void pick(const QString& tile);
  void refreshTiles();
  void review();
  void save();
  void cancel();
  void refreshBar();

  EmployeeFormConfig config_;
  Metrics metrics_;
  QString kind_;
  QHash<QString, QLineEdit*> fields_;
  QHash<QString, QWidget*> rows_;    // a field with its label and message, or an upload tile
  QHash<QString, QLabel*> errors_;
  QHash<QString, QString> files_;
  QSet<QString> existing_;
  bool busy_ = false;
  QString error_;

  QLabel* identityHeading_;
  QWidget* syndicateBlock_;
  QLabel* nameLabel_;
  QHash<QString, QPushButton*> kinds_;
  QHash<QString, QPushButton*> tiles_;
  QLabel* barError_;
  QPushButton* cancel_;
  QPushButton* submit_;
  QWidget* progress_;
  QBoxLayout* barLayout_;
};

}  // namespace desktop_workspace
