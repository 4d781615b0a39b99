#pragma once
// The reminder form: a title, a deadline day with an optional hour, and details. It adds a new
// reminder or edits one; the reminder's status is carried through unchanged.

#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "corvel/shared/models/reminder_model.h"

namespace desktop_workspace {
class TextController;
}

namespace corvel {

class EntryForm;
class RemindersUseCases;

class ReminderFormPage : public QWidget {
  Q_OBJECT
 public:
  // onClose: true after a save, false when the user goes back.
  ReminderFormPage(std::optional<ReminderModel> editing, std::function<void(bool saved)> onClose,
                   std::shared_ptr<RemindersUseCases> useCases, QWidget* parent = nullptr);

  // The deadline of the typed texts: the day at the typed hour, 09:00 without a readable one.
  static std::optional<QDateTime> deadlineOf(const QString& dateText, const QString& timeText);

  bool saving() const { return saving_; }
  const std::optional<QString>& error() const { return error_; }

 private:
  void rebuild();
  void submit();
  void finish(bool saved);

  std::optional<ReminderModel> editing_;
  std::function<void(bool)> onClose_;
  std::shared_ptr<RemindersUseCases> useCases_;
  EntryForm* form_;
  desktop_workspace::TextController* title_;
  desktop_workspace::TextController* description_;
  desktop_workspace::TextController* date_;
  desktop_workspace::TextController* time_;
  ReminderStatus status_;
  bool saving_ = false;
  bool closed_ = false;
  std::optional<QString> error_;
  QPointer<QWidget> shell_;
};

}  // namespace corvel
