#pragma once
// What the employee screens may ask of their host, and the dialogs they share. The screens never
// reach the server: every change goes through these callbacks, which answer with QFutures whose
// failure carries the sentence to show.

#include <QDialog>
#include <QFuture>
#include <QList>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>

#include <nlohmann/json.hpp>

#include "desktop_workspace/src/contracts/text_rules.h"
#include "desktop_workspace/src/design/icons.h"
#include "desktop_workspace/src/office_pages/office_records_contract.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QListView;
class QStackedWidget;
class QStandardItemModel;

namespace desktop_workspace {

class ListSearchField;

// Called by the permissions panel; all five are given together.
struct EmployeePermissionActions {
  std::function<QFuture<void>(const Json& employee, bool officeManager)> applyLevel;
  // flags: exactly "add", "edit", "documents", "assigned_only" and "delete_mode", in this order.
  std::function<QFuture<void>(const Json& employee, const QString& category, const Json& flags)> saveCategory;
  std::function<QFuture<QList<Json>>(const QString& category)> assignable;
  std::function<QFuture<void>(const Json& employee, const QString& category, const Json& item)> assign;
  std::function<QFuture<void>(const Json& employee, const QString& category, const Json& item)> unassign;
};

// Called by the finance tab; both are given together.
struct EmployeeFinanceActions {
  // values: "type", "amount", "notes", and "id" when an existing transaction is edited.
  std::function<QFuture<void>(const Json& employee, const Json& values)> saveTransaction;
  std::function<QFuture<void>(const Json& employee, const Json& transaction)> deleteTransaction;
};

// The employees screen's host. `details`, `savedDetails` and `account` are always given; an empty
// function or an absent bundle is a missing member, and the screen falls back for each.
struct EmployeeActions {
  std::function<QFuture<Json>(const Json& employee)> details;
  std::function<QFuture<std::optional<Json>>(const Json& employee)> savedDetails;
  std::function<void()> openAdd;
  std::function<void(const Json& employee)> openEdit;
  // The bundle's "delete": the message to show, or none for the default one.
  std::function<QFuture<std::optional<QString>>(const Json& employee)> deleteEmployee;
  std::optional<EmployeePermissionActions> permissions;
  std::optional<EmployeeFinanceActions> finance;
  std::function<AccountActions(const Json& employee)> account;
};

namespace employee_colors {
inline constexpr QRgb success = 0xFF2F8F5B;
inline constexpr QRgb failure = 0xFFC63333;
inline constexpr QRgb grey = 0xFF677587;
}  // namespace employee_colors

namespace employee_icons {
inline constexpr MaterialIcon badge{0xea67};
inline constexpr MaterialIcon adminPanel{0xef3d};
inline constexpr MaterialIcon tune{0xe429};
inline constexpr MaterialIcon wallet{0xe850};
inline constexpr MaterialIcon people{0xe7fb};
inline constexpr MaterialIcon addPhoto{0xe43e};
inline constexpr MaterialIcon personAdd{0xe7fe};
inline constexpr MaterialIcon lockReset{0xeade};
inline constexpr MaterialIcon share{0xe80d};
inline constexpr MaterialIcon copy{0xe14d};
inline constexpr MaterialIcon email{0xe0be};
inline constexpr MaterialIcon premium{0xe7af};
inline constexpr MaterialIcon tag{0xe9ef};
inline constexpr MaterialIcon apartment{0xea40};
inline constexpr MaterialIcon call{0xe0b0};
inline constexpr MaterialIcon checkCircle{0xe86c};
inline constexpr MaterialIcon receipt{0xef6e};
inline constexpr MaterialIcon save{0xe161};
inline constexpr MaterialIcon checklist{0xe065};
inline constexpr MaterialIcon deleteIcon{0xe872};
inline constexpr MaterialIcon add{0xe145};
inline constexpr MaterialIcon calendar{0xe935};
inline constexpr MaterialIcon accountBalance{0xe84f};
}  // namespace employee_icons

// A segment or chip of a single choice: outlined, tinted navy while checked.
void styleChoice(QPushButton* button);

// The label of the confirmation button when none is given.
inline constexpr char16_t kConfirmLabel[] = u"تأكيد";

// A question with "إلغاء" and a filled confirm button (key "confirm-action", red when
// destructive). True only for the confirm button; any other way of closing it is false.
QFuture<bool> confirmAction(QWidget* parent, bool destructive, const QString& message, const QString& title,
                            const QString& confirmLabel = QString::fromUtf16(kConfirmLabel));

// The custody/expense dialog; editing when a transaction row is given. Answers {"type", "amount",
// "notes"} (texts, trimmed), or nothing when cancelled.
QFuture<std::optional<Json>> showTransactionDialog(QWidget* parent, const std::optional<Json>& transaction);

// Chooses one of `items` not in `assignedIds` (ids in text form). Nothing when closed without a
// choice. The candidates' future is started by the caller, so a slow load shows inside the dialog.
QFuture<std::optional<Json>> pickAssignableItem(QWidget* context, const QSet<QString>& assignedIds,
                                                QFuture<QList<Json>> items, const QString& title);

// The transaction amount as the dialog accepts it: a finite decimal above 0.
bool validTransactionAmount(const QString& text);

class TransactionDialog : public QDialog {
  Q_OBJECT
 public:
  TransactionDialog(const std::optional<Json>& transaction, QWidget* parent);
  const std::optional<Json>& values() const { return values_; }
  QString type() const;

 private:
  void save();

  QButtonGroup* types_;
  QLineEdit* amount_;
  QLabel* amountError_;
  QPlainTextEdit* notes_;
  std::optional<Json> values_;
};

class AssignPicker : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kKeyRole = Qt::UserRole + 1;

  AssignPicker(const QString& title, QFuture<QList<Json>> items, QSet<QString> assignedIds, QWidget* parent);
  const std::optional<Json>& chosen() const { return chosen_; }
  QListView* list() const { return list_; }
  // The candidates shown now, in order.
  QList<Json> shown() const { return shown_; }

 private:
  void refill();
  void showFailure(const QString& text);

  QSet<QString> assignedIds_;
  std::optional<QList<Json>> loaded_;
  bool failed_ = false;
  ListSearchField* search_;
  QStackedWidget* area_;
  QListView* list_;
  QStandardItemModel* model_;
  QWidget* empty_;
  QWidget* failure_ = nullptr;
  QList<Json> shown_;
  std::optional<Json> chosen_;
};

}  // namespace desktop_workspace
