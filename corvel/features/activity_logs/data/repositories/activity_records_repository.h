#pragma once
// The owner's activity log: the whole log page by page with its saved copy, and one record's log
// one page at a time. Rows stay as the server sent them, created_at turned into local time.

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include "corvel/core/utils/json_kit.h"
#include "corvel/shared/activity/activity_usecases.h"

namespace corvel {

class ActivityRecordsRepository {
 public:
  static constexpr int kMaxPages = 40;

  // Without an answer the saved copy stands in (when there is one); every other failure is raised.
  QCoro::Task<QList<Json>> all() const;
  QCoro::Task<QList<Json>> saved() const;
  QCoro::Task<ActivityPage> entityPage(QString entityType, qint64 entityId, int page) const;

  // created_at of a server time (UTC unless it says otherwise) as local "yyyy-MM-dd HH:mm:ss";
  // a row without it, or with one that does not read, is returned unchanged.
  static Json localTime(const Json& row);
  // "activity_rows:" + the stored user's id, or "anonymous".
  static QString savedKey();
};

}  // namespace corvel
