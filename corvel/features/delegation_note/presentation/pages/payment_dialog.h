#pragma once
// Paying one cooperation request: online on the payment page, confirmed by the user when back,
// or by the proof of a manual transfer. Closes with true once the payment is confirmed or the
// receipt accepted, false through its close button, and with nothing when dismissed otherwise.

#include <QCoro/QCoroTask>
#include <QDialog>
#include <QPointer>
#include <QStringList>
#include <memory>
#include <optional>

#include "corvel/core/di/service_registry.h"
#include "desktop_workspace/src/design/metrics.h"

class QBoxLayout;
class QVBoxLayout;

namespace desktop_workspace {
class TextController;
}

namespace corvel {

class PaymentCubit;

class PaymentDialog : public QDialog {
  Q_OBJECT
 public:
  PaymentDialog(qint64 requestId, di::Registry& registry, const desktop_workspace::Metrics& metrics = {},
                QWidget* parent = nullptr);
  ~PaymentDialog() override;

  std::optional<bool> outcome() const { return outcome_; }
  PaymentCubit* holder() const { return holder_.get(); }

  // The text shown while the payment is not complete yet.
  static QString pendingText(const std::optional<QString>& status);

 private:
  void render();
  QWidget* amountLine(double amount);
  QWidget* manualSection(const QStringList& methods);
  void addAction(const QString& key, const QString& label, bool primary, bool enabled, std::function<void()> action);
  QCoro::Task<void> addReceipts();
  void finishWith(bool paid);

  qint64 requestId_;
  desktop_workspace::Metrics metrics_;
  std::unique_ptr<PaymentCubit> holder_;
  std::optional<bool> outcome_;
  std::optional<QString> method_;
  QStringList receipts_;
  desktop_workspace::TextController* senderPhone_;
  desktop_workspace::TextController* transactionRef_;
  QVBoxLayout* column_ = nullptr;
  QWidget* content_ = nullptr;
  QWidget* actions_ = nullptr;
  QBoxLayout* actionRow_ = nullptr;
  QString openedUrl_;
  int shownState_ = -1;
};

// Opens the dialog with open() and completes when it is finished: its outcome.
QCoro::Task<std::optional<bool>> showPaymentDialog(QWidget* parent, qint64 requestId, di::Registry& registry,
                                                   desktop_workspace::Metrics metrics = {});

}  // namespace corvel
