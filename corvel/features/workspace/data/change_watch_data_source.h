#pragma once
// What is new on the server since this account last looked: notifications addressed to it and,
// for the office owner, the team's activity log. Each check compares the server's lists with the
// highest ids already seen (the watermarks, kept in the account database) and reports what lies
// above them.

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QString>
#include <memory>
#include <optional>

#include "corvel/core/utils/json_kit.h"

namespace corvel {

class Clock;

struct WatchedChange {
  QString source;  // "notification" or "activity"
  qint64 id = 0;
  QString title;
  std::optional<QString> body;
  bool operator==(const WatchedChange&) const = default;
};

struct WatchResult {
  QList<WatchedChange> changes;  // ascending by id
  bool hasUnread = false;        // the notifications answer held an unread row
};

class ChangeWatchDataSource {
 public:
  static inline const QString kSourceNotification = QStringLiteral("notification");
  static inline const QString kSourceActivity = QStringLiteral("activity");
  static inline const QString kWatermarksKey = QStringLiteral("__meta:watermarks");
  static constexpr qint64 kSettingsMaxAgeMs = 600 * 1000;

  // clock: nullptr reads the process clock.
  ChangeWatchDataSource(bool isOwner, QString userName, const Clock* clock = nullptr);

  // One check at a time: a call while one runs gets that check's result or error. A check that
  // fails (no answer, or anything but an error status) moves no watermark, in memory or stored,
  // so what it saw is announced by the next one.
  QCoro::Task<WatchResult> check();

  std::optional<qint64> notificationWatermark() const;
  std::optional<qint64> activityWatermark() const;

 private:
  friend class ChangeWatchRun;
  struct State;
  std::shared_ptr<State> state_;
};

// The readers the check applies to the server's rows, open to tests.
namespace change_watch {
// A boolean as itself, a number when it equals 1, else the trimmed lower-case text form being
// "true", "1" or "yes" (absent and null are false).
bool truthy(const Json& value);
// A notification's "data": a non-empty text is read as JSON first (invalid JSON is not silent);
// a map is silent when its "silent" is truthy.
bool isSilent(const Json& data);
// Map items of a list; of a map, those of its "data" list, else of its "notifications" list.
std::vector<Json> rowsOf(const Json& value);
// The title of a team activity entry: performer (or "أحد أعضاء الفريق") and "action entity".
QString activityTitle(const Json& row);
QString actionText(const Json& value);
QString entityText(const Json& value);
}  // namespace change_watch

}  // namespace corvel

Q_DECLARE_METATYPE(corvel::WatchedChange)
