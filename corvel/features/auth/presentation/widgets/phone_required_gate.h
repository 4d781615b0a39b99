#pragma once
// An office owner without a phone number on the server must give one before working on: the gate
// asks once, when first shown, and then holds a modal dialog that only a saved number or signing
// out closes.

#include <QDialog>
#include <QPointer>
#include <functional>
#include <memory>

#include "corvel/features/auth/domain/session_user.h"
#include "desktop_workspace/src/design/metrics.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace desktop_workspace {
class HintedLineEdit;
}

namespace corvel {

class PhoneRequirementUseCases;

class PhoneRequiredDialog : public QDialog {
  Q_OBJECT
 public:
  PhoneRequiredDialog(std::shared_ptr<PhoneRequirementUseCases> useCases, std::function<void()> signOut,
                      QWidget* parent = nullptr, const desktop_workspace::Metrics& metrics = {});

  // Only a saved number or signing out closes the dialog.
  void reject() override {}

  QLineEdit* field() const;
  QLabel* fieldError() const { return error_; }
  QPushButton* saveButton() const { return save_; }
  QPushButton* signOutButton() const { return signOut_; }
  bool saving() const { return saving_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void save();
  void signOut();
  void setSaving(bool saving);
  void showError(const QString& text);

  std::shared_ptr<PhoneRequirementUseCases> useCases_;
  std::function<void()> signOutAction_;
  desktop_workspace::Metrics metrics_;
  desktop_workspace::HintedLineEdit* field_ = nullptr;
  QLabel* error_ = nullptr;
  QPushButton* save_ = nullptr;
  QPushButton* signOut_ = nullptr;
  bool saving_ = false;
};

class PhoneRequiredGate : public QWidget {
  Q_OBJECT
 public:
  PhoneRequiredGate(SessionUser user, std::function<void()> signOut, QWidget* child,
                    std::shared_ptr<PhoneRequirementUseCases> useCases, QWidget* parent = nullptr,
                    const desktop_workspace::Metrics& metrics = {});

  QWidget* child() const { return child_; }
  // The open dialog, while there is one.
  PhoneRequiredDialog* dialog() const { return dialog_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void check();

  SessionUser user_;
  std::function<void()> signOut_;
  QWidget* child_;
  std::shared_ptr<PhoneRequirementUseCases> useCases_;
  desktop_workspace::Metrics metrics_;
  bool checked_ = false;
  QPointer<PhoneRequiredDialog> dialog_;
};

}  // namespace corvel
