#pragma once
// What the record screens ask of the activity log feature. That feature implements it and
// registers its implementation under this type, together with EntityActivityTabBuilder.

#include <QCoro/QCoroTask>

namespace corvel {

class ActivityUseCases {
 public:
  virtual ~ActivityUseCases() = default;

  // Only the office owner sees activity.
  virtual QCoro::Task<bool> canSee() = 0;
};

}  // namespace corvel
