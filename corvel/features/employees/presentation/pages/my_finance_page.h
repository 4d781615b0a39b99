#pragma once
// A signed-in employee's own custody account, read-only: what was handed over, what was spent
// against it, what is left, and every transaction. The stored copy shows first; the live answer
// replaces it, and a live failure after a stored copy leaves the copy on screen.

#include <QAbstractListModel>
#include <QCoro/QCoroTask>
#include <QList>
#include <QWidget>
#include <memory>
#include <optional>

#include "corvel/core/network/api_result.h"
#include "corvel/core/models/employee_details_models.h"

class QListView;
class QVBoxLayout;

namespace corvel {

class EmployeesUseCases;

// One row per transaction, in the order received. The display text is the amount line.
class MyFinanceTransactionsModel : public QAbstractListModel {
  Q_OBJECT
 public:
  enum Role {
    typeRole = Qt::UserRole + 1,  // the type as received
    typeColorRole,                // rust for an expense, dark blue for anything else
    notesRole,                    // empty when the transaction has none
    dateRole,                     // the date before its "T"; empty without a date
  };

  explicit MyFinanceTransactionsModel(QList<EmployeePayment> payments, QObject* parent = nullptr);
  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  QList<EmployeePayment> payments_;
};

class MyFinancePage : public QWidget {
  Q_OBJECT
 public:
  explicit MyFinancePage(QWidget* parent = nullptr);

  // Whole amounts bare, others with two decimals, followed by " ج.م"; a non-finite amount is 0.
  static QString money(double amount);

  // The transactions list shown, or nullptr when the card shows something else.
  QListView* transactionsView() const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  using Answer = ApiResult<std::optional<EmployeeFinance>>;

  QCoro::Task<void> follow();
  void take(const Answer& answer);
  void showContent(QWidget* content);
  QWidget* financeView(const EmployeeFinance& finance);

  std::shared_ptr<EmployeesUseCases> useCases_;
  QVBoxLayout* page_ = nullptr;
  QVBoxLayout* body_ = nullptr;
  QWidget* content_ = nullptr;
  bool started_ = false;
};

}  // namespace corvel
