#pragma once
// The small account pages on the entry form frame: the password change, the account deletion and
// the support message. Each takes its services from the registry at the moment it sends.

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include "corvel/core/widgets/entry_form_shell.h"
#include "desktop_workspace/src/entry_form/text_controller.h"

#include <QDialog>
class QVBoxLayout;

namespace corvel {

namespace di {
class Registry;
}

// A page whose frame is built again whenever its saving flag or error text changes; the text
// controllers keep what was typed.
class AccountFormPage : public QWidget {
  Q_OBJECT
 public:
  AccountFormPage(std::function<void()> onBack, di::Registry& registry, QWidget* parent = nullptr);
  bool saving() const { return saving_; }
  std::optional<QString> error() const { return error_; }

 protected:
  virtual EntryFormShellConfig config() = 0;
  void rebuild();
  void setSaving(bool saving, std::optional<QString> error = std::nullopt);
  desktop_workspace::TextController* controller();

  std::function<void()> onBack_;
  di::Registry& registry_;
  EntryForm* form_;
  bool saving_ = false;
  std::optional<QString> error_;

 private:
  QVBoxLayout* column_;
  QWidget* shell_ = nullptr;
};

class PasswordPage : public AccountFormPage {
  Q_OBJECT
 public:
  explicit PasswordPage(std::function<void()> onBack, di::Registry& registry, QWidget* parent = nullptr);

 protected:
  EntryFormShellConfig config() override;

 private:
  QCoro::Task<void> save();
  desktop_workspace::TextController* current_;
  desktop_workspace::TextController* next_;
  desktop_workspace::TextController* confirm_;
};

class DeleteAccountPage : public AccountFormPage {
  Q_OBJECT
 public:
  explicit DeleteAccountPage(std::function<void()> onBack, di::Registry& registry, QWidget* parent = nullptr);
  // The confirmation while it is open (for the keyboard and for tests).
  QDialog* confirmation() const { return confirmation_; }

 protected:
  EntryFormShellConfig config() override;

 private:
  void confirm();
  QCoro::Task<void> remove();
  desktop_workspace::TextController* reason_;
  desktop_workspace::TextController* suggestions_;
  QPointer<QDialog> confirmation_;
};

class SupportPage : public AccountFormPage {
  Q_OBJECT
 public:
  SupportPage(bool isProblem, std::function<void()> onBack, di::Registry& registry, QWidget* parent = nullptr);

 protected:
  EntryFormShellConfig config() override;

 private:
  QCoro::Task<void> send();
  bool isProblem_;
  desktop_workspace::TextController* message_;
};

// The texts of the password section's hint: remembered sign-in keeps the password on this device.
inline constexpr const char16_t* kPasswordHint = u"لا تُحفظ كلمة المرور على هذا الجهاز إلا مع «تذكّر الدخول على هذا الجهاز».";

}  // namespace corvel
