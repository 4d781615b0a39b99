#pragma once
// The reminders feature's one entry for the screens and the agenda: reads, syncs, saves, deletes,
// completes and reopens reminders as ApiResults, and tells the agenda to reload after a change.

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

#include "corvel/core/network/api_result.h"
#include "corvel/features/reminders/domain/reminder_draft.h"
#include "corvel/shared/models/reminder_model.h"

namespace corvel {

class RemindersRepository;

class RemindersUseCases {
 public:
  explicit RemindersUseCases(std::shared_ptr<RemindersRepository> repository);
  virtual ~RemindersUseCases() = default;

  // The device's list, earliest deadline first.
  virtual QCoro::Task<QList<ReminderModel>> local();
  // The synced list, earliest deadline first; announces nothing.
  virtual QCoro::Task<ApiResult<QList<ReminderModel>>> refresh();
  // A draft with a problem fails at once (a server failure without status whose message is the
  // problem) and stores nothing.
  virtual QCoro::Task<ApiResult<void>> save(ReminderDraft draft, std::optional<ReminderModel> editing);
  virtual QCoro::Task<ApiResult<void>> remove(QString id);
  virtual QCoro::Task<ApiResult<void>> setCompleted(ReminderModel reminder, bool done);

 protected:
  RemindersUseCases() = default;  // for stand-ins that override every operation

 private:
  std::shared_ptr<RemindersRepository> repository_;
};

// Sorts by deadline only; equal deadlines keep no particular order.
void sortByDeadline(QList<ReminderModel>& reminders);

}  // namespace corvel
