#pragma once
// What the record screens and the workspace rows ask of the activity log feature. That feature
// implements it and registers its implementation under this type, together with
// EntityActivityTabBuilder.

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include "corvel/core/network/api_result.h"
#include "corvel/core/utils/json_kit.h"

namespace corvel {

// One server page of a record's log.
struct ActivityPage {
  bool hasMore = false;
  QList<Json> rows;  // as the server sent them, created_at in local time
};

class ActivityUseCases {
 public:
  virtual ~ActivityUseCases() = default;

  // Only the office owner sees activity.
  virtual QCoro::Task<bool> canSee() = 0;
  // A page (from 1) of one record's log.
  virtual QCoro::Task<ApiResult<ActivityPage>> entityPage(QString entityType, qint64 entityId, int page) = 0;
  // The whole log (raises the request's error), and its copy saved by the last complete read.
  virtual QCoro::Task<QList<Json>> allRows() = 0;
  virtual QCoro::Task<QList<Json>> savedRows() = 0;
};

}  // namespace corvel
