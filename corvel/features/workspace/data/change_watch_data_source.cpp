/*
 * Checks the server for news: it reads the notifications and, for an owner, the team's activity
 * log, and reports the rows whose ids lie above a remembered watermark. Callers of check() share
 * one running task, which ChangeWatchRun carries out on state held by shared pointer. The scan
 * helpers turn each answer into changes and a new mark, on a worker when the list is long. Marks
 * are raised on local copies, so a check that fails while fetching or scanning leaves them alone
 * and the same rows are found again next time. A first read without a mark announces nothing and
 * just sets one.
 */
#include "corvel/features/workspace/data/change_watch_data_source.h"

#include <algorithm>
#include <exception>

#include "corvel/core/async/async_kit.h"
#include "corvel/core/async/off_thread.h"
#include "corvel/core/network/api_exception.h"
#include "corvel/core/services/response_cache_storage.h"
#include "corvel/core/utils/api_helper.h"
#include "corvel/core/utils/clock.h"
#include "desktop_workspace/src/contracts/readers.h"

namespace corvel {

using desktop_workspace::intValue;
using desktop_workspace::member;
using desktop_workspace::objects;
using desktop_workspace::textValue;

// Held by shared pointer, so a check under way can finish after its data source has been
// destroyed.
struct ChangeWatchDataSource::State {
  bool isOwner = false;
  QString userName;
  const Clock* clock = nullptr;
  // Empty until a list has been read or a stored mark loaded; scans treat empty as a first read.
  std::optional<qint64> notificationWatermark;
  std::optional<qint64> activityWatermark;
  bool loaded = false;
  // The check in progress, which later callers join; cleared when it ends.
  async::SharedTask<WatchResult> running;
  bool teamActivitySilenced = false;
  // Empty until the settings have been answered once, which forces a read on an owner's next
  // check.
  std::optional<QDateTime> settingsReadAt;

  // A clock given at construction wins; otherwise the application's clock is used.
  QDateTime now() const { return (clock ? *clock : appClock()).now(); }
};

namespace change_watch {

// Accepts the several forms a flag can arrive in. A number counts only when it is exactly 1, so 2
// is false; text is trimmed and lowercased first, so " Yes " is true.
bool truthy(const Json& value) {
  if (value.is_boolean()) return value.get<bool>();
  if (value.is_number()) return value.get<double>() == 1.0;
  const QString text = json::textForm(value).trimmed().toLower();
  return text == QLatin1String("true") || text == QLatin1String("1") || text == QLatin1String("yes");
}

// The data may be an object or a string holding one as JSON. Text that is empty, does not parse or
// is not an object counts as not silent, so the row is still announced.
bool isSilent(const Json& data) {
  if (data.is_string()) {
    const QString text = json::toQString(data.get_ref<const std::string&>());
    if (text.isEmpty()) return false;
    const std::optional<Json> parsed = json::parse(text);
    return parsed && parsed->is_object() && truthy(member(*parsed, "silent"));
  }
  return data.is_object() && truthy(member(data, "silent"));
}

// Takes a bare array, or an object with the array under "data" or "notifications"; "data" wins
// when both are arrays. Any other shape gives no rows.
std::vector<Json> rowsOf(const Json& value) {
  if (value.is_array()) return objects(value);
  if (value.is_object()) {
    if (member(value, "data").is_array()) return objects(member(value, "data"));
    if (member(value, "notifications").is_array()) return objects(member(value, "notifications"));
  }
  return {};
}

namespace {
// A code missing from the table is returned as it came, so an unknown action such as "archive"
// still shows something. A value without text gives an empty string.
QString lookUp(const Json& value, std::initializer_list<std::pair<const char*, const char*>> table) {
  const std::optional<QString> text = textValue(value);
  if (!text) return {};
  for (const auto& [key, label] : table)
    if (*text == QLatin1String(key)) return QString::fromUtf8(label);
  return *text;
}
}  // namespace

QString actionText(const Json& value) {
  return lookUp(value, {{"create", "إضافة"},
                        {"update", "تعديل"},
                        {"delete", "حذف"},
                        {"delete_request", "طلب حذف"},
                        {"delete_approved", "موافقة على حذف"},
                        {"delete_rejected", "رفض حذف"},
                        {"update_result", "تحديث نتيجة"},
                        {"complete", "إنجاز"}});
}

QString entityText(const Json& value) {
  return lookUp(value, {{"case", "قضية"},
                        {"client", "موكل"},
                        {"client_corporate", "موكل شركة"},
                        {"session", "جلسة"},
                        {"administrative_work", "عمل إداري"},
                        {"court_officer_report", "تقرير محضرين"},
                        {"expert_session", "جلسة خبراء"},
                        {"opponent", "خصم"},
                        {"poa", "توكيل"},
                        {"document", "مستند"},
                        {"case_document", "مستند"},
                        {"payment", "معاملة مالية"},
                        {"employee_financial", "معاملة مالية للموظف"}});
}

QString activityTitle(const Json& row) {
  const QString performer = textValue(member(row, "performer_name")).value_or(QStringLiteral("أحد أعضاء الفريق"));
  // Trimming removes the joining space when one half is empty. A "create" on a "client" without a
  // performer name becomes "أحد أعضاء الفريق — إضافة موكل"; with both halves empty, the performer
  // stands alone.
  const QString what =
      (actionText(member(row, "action_type")) + QLatin1Char(' ') + entityText(member(row, "entity_type"))).trimmed();
  QStringList parts{performer};
  if (!what.isEmpty()) parts << what;
  return parts.join(QStringLiteral(" — "));
}

}  // namespace change_watch

namespace {

// The answer of a GET; nullopt when the server answered with an error status. No answer at all
// (and any other error) is raised: it fails the whole check.
QCoro::Task<std::optional<Json>> answerOrErrorStatus(QString path, Json query) {
  ApiOptions options = ApiOptions().withQuery(std::move(query));
  try {
    Json answer = co_await ApiHelper::get(std::move(path), std::move(options));
    co_return answer;
  } catch (const ApiException& error) {
    if (!error.statusCode()) throw;
  }
  co_return std::nullopt;
}

std::optional<qint64> rowId(const Json& row) { return intValue(member(row, "id")); }

std::optional<QString> bodyOf(const Json& row, const char* key) { return textValue(member(row, key)); }

// What one list answer brings: the highest id in it, whether a notification in it is unread, and
// the rows above the watermark that are announced.
struct Scanned {
  std::optional<qint64> mark;
  bool hasUnread = false;
  QList<WatchedChange> changes;
};

// The list of a map's "data" value: itself, or its "data" list, else its "notifications" list.
const Json* listOf(const Json& value) {
  // Follows the same shapes as rowsOf but points into the given value instead of copying, so the
  // result is valid only while that value lives and is not moved. Null means there is no list.
  if (value.is_object()) {
    if (member(value, "data").is_array()) return &member(value, "data");
    if (member(value, "notifications").is_array()) return &member(value, "notifications");
  }
  return value.is_array() ? &value : nullptr;
}

// The rows are read in place: a list of the whole office, copied row by row, took the window
// tens of milliseconds.
template <typename Each>
void forEachRow(const Json& value, Each&& each) {
  if (const Json* list = listOf(value))
    for (const Json& row : *list)
      if (row.is_object()) each(row);
}

// The answer's rows with an id, each with it; the mark becomes the highest id seen (at least the
// old mark, 0 without one).
template <typename Each>
Scanned scanRows(const Json& answer, std::optional<qint64> mark, Each&& each) {
  Scanned scanned;
  // Starting from the old mark keeps it from ever sinking. With mark 40 and ids 38, 43, 41 the new
  // mark is 43; an empty list leaves 40. The callbacks compare with the old mark, not this running
  // value, so 41 is still announced although 43 came before it.
  qint64 candidate = mark.value_or(0);
  if (answer.is_object())
    forEachRow(member(answer, "data"), [&](const Json& row) {
      const std::optional<qint64> id = rowId(row);
      if (!id) return;
      candidate = std::max(candidate, *id);
      each(row, *id, scanned);
    });
  scanned.mark = candidate;
  return scanned;
}

Scanned scanNotifications(const Json& answer, std::optional<qint64> mark) {
  return scanRows(answer, mark, [&](const Json& row, qint64 id, Scanned& scanned) {
    // Tested before the watermark, so old and silent notifications count as unread too.
    if (!change_watch::truthy(member(row, "is_read"))) scanned.hasUnread = true;
    // Without a mark nothing is announced, or the first check would report the whole backlog. With
    // mark 40, id 40 is skipped and 41 announced. A silent row is left out but has already raised
    // the mark, so it does not come up again.
    if (mark && id > *mark && !change_watch::isSilent(member(row, "data")))
      scanned.changes.append(WatchedChange{ChangeWatchDataSource::kSourceNotification, id,
                                           bodyOf(row, "title").value_or(QStringLiteral("إشعار جديد")),
                                           bodyOf(row, "body")});
  });
}

Scanned scanActivity(const Json& answer, std::optional<qint64> mark, bool silenced, const QString& userName) {
  return scanRows(answer, mark, [&](const Json& row, qint64 id, Scanned& scanned) {
    // Silenced rows have raised the mark as well, so switching team activity back on does not
    // bring up what happened meanwhile.
    if (!mark || id <= *mark || silenced) return;
    const std::optional<QString> performer = textValue(member(row, "performer_name"));
    // The user's own actions are no news to them. They are recognised by name, and a row without a
    // performer name is kept.
    if (performer && *performer == userName) return;
    scanned.changes.append(WatchedChange{ChangeWatchDataSource::kSourceActivity, id,
                                         change_watch::activityTitle(row), bodyOf(row, "description")});
  });
}

// A large answer is read, and freed, on a worker; a small one at once.
template <typename Scan>
QCoro::Task<Scanned> scanned(SessionTicket ticket, Json answer, Scan scan) {
  const Json* list = answer.is_object() ? listOf(member(answer, "data")) : nullptr;
  // 100 rows are scanned right here, 101 go to the worker. The list pointer leads into the answer
  // and must not be used once the answer has been moved below.
  if (list && list->size() > 100) {
    // The closure owns both the answer and the scan, so the scan has to carry its inputs by value:
    // it runs on another thread.
    QCoro::Task<Scanned> reading =
        async::onWorker(ticket, [answer = std::move(answer), scan = std::move(scan)] { return scan(answer); });
    co_return co_await std::move(reading);
  }
  co_return scan(answer);
}

}  // namespace

ChangeWatchDataSource::ChangeWatchDataSource(bool isOwner, QString userName, const Clock* clock)
    : state_(std::make_shared<State>()) {
  state_->isOwner = isOwner;
  state_->userName = std::move(userName);
  state_->clock = clock;
}

std::optional<qint64> ChangeWatchDataSource::notificationWatermark() const { return state_->notificationWatermark; }
std::optional<qint64> ChangeWatchDataSource::activityWatermark() const { return state_->activityWatermark; }

// The steps of one check live in a local class so that they can reach the private state.
class ChangeWatchRun {
 public:
  using StatePtr = std::shared_ptr<ChangeWatchDataSource::State>;

  static QCoro::Task<WatchResult> runAndClear(StatePtr state) {
    std::exception_ptr error;
    WatchResult result;
    try {
      result = co_await run(state);
    } catch (...) {
      error = std::current_exception();
    }
    // Cleared on success and failure alike, before the outcome is passed on, so the next check()
    // starts a new run instead of joining this one. That is why the exception is held back until
    // after this line.
    state->running = {};
    if (error) std::rethrow_exception(error);
    co_return result;
  }

 private:
  static QCoro::Task<WatchResult> run(StatePtr state) {
    // Taken before the first wait, so the worker scans and the store write carry the session this
    // check began with, not whichever is current by then.
    const SessionTicket ticket = SessionTicket::current();
    // The stored marks are read once per data source; from then on memory holds the newer values.
    if (!state->loaded) {
      if (const std::optional<Json> stored = ResponseCacheStorage::get(ChangeWatchDataSource::kWatermarksKey)) {
        state->notificationWatermark = intValue(member(*stored, "notification"));
        state->activityWatermark = intValue(member(*stored, "activity"));
      }
      state->loaded = true;
    }
    // Worked on as copies: they reach memory and the store only when the whole check succeeded.
    std::optional<qint64> notificationMark = state->notificationWatermark;
    std::optional<qint64> activityMark = state->activityWatermark;
    WatchResult result;

    Json notificationQuery;
    // Sent once a mark is known; a first read goes out without it.
    if (notificationMark) notificationQuery["last_id"] = *notificationMark;
    std::optional<Json> notifications =
        co_await answerOrErrorStatus(QStringLiteral("/notifications"), std::move(notificationQuery));
    // An error status skips this list and leaves its mark as it was, while the owner's part below
    // still runs.
    if (notifications) {
      QCoro::Task<Scanned> reading = scanned(ticket, std::move(*notifications), [notificationMark](const Json& answer) {
        return scanNotifications(answer, notificationMark);
      });
      Scanned found = co_await std::move(reading);
      result.hasUnread = found.hasUnread;
      result.changes.append(std::move(found.changes));
      notificationMark = found.mark;
    }

    if (state->isOwner) {
      const QDateTime now = state->now();
      // Refreshed when never read or when the last reading has reached the age limit. This comes
      // before the activity scan, so that scan already uses the new setting.
      if (!state->settingsReadAt || state->settingsReadAt->msecsTo(now) >= ChangeWatchDataSource::kSettingsMaxAgeMs)
        co_await refreshSettings(state);

      // No last id is sent here, so the watermark alone sorts new entries from known ones within
      // the requested page.
      Json activityQuery;
      activityQuery["page"] = 1;
      activityQuery["per_page"] = 20;
      std::optional<Json> activity =
          co_await answerOrErrorStatus(QStringLiteral("/owner/activity-logs"), std::move(activityQuery));
      if (activity) {
        // The flag and the name are copied into the scan, because it may run on a worker and must
        // not read the shared state from there.
        QCoro::Task<Scanned> reading =
            scanned(ticket, std::move(*activity), [activityMark, silenced = state->teamActivitySilenced,
                                           userName = state->userName](const Json& answer) {
              return scanActivity(answer, activityMark, silenced, userName);
            });
        Scanned found = co_await std::move(reading);
        result.changes.append(std::move(found.changes));
        activityMark = found.mark;
      }
    }

    // For a user who is not an owner the activity mark passes through unchanged, so writing both
    // marks does not lose it.
    state->notificationWatermark = notificationMark;
    state->activityWatermark = activityMark;
    Json stored = Json::object();
    stored["notification"] = json::orNull(notificationMark);
    stored["activity"] = json::orNull(activityMark);
    co_await ResponseCacheStorage::write(ticket, ChangeWatchDataSource::kWatermarksKey, std::move(stored));

    // Oldest id first across both lists. The sort is stable, so a notification and an activity
    // entry that share id 5 keep their order, notification first.
    std::stable_sort(result.changes.begin(), result.changes.end(),
                     [](const WatchedChange& a, const WatchedChange& b) { return a.id < b.id; });
    co_return result;
  }

  static QCoro::Task<void> refreshSettings(StatePtr state) {
    const std::optional<Json> answer = co_await answerOrErrorStatus(QStringLiteral("/notification-settings"), Json());
    if (!answer) co_return;  // an error status: read again on the next check
    const Json& data = member(*answer, "data");
    // An answer without a data object keeps the previous setting but still counts as read, so it
    // is not asked for again until the age limit.
    if (data.is_object()) {
      const Json& enabled = member(data, "enabled");
      // The main switch decides alone: when it is off, the categories are not looked at.
      if (enabled.is_boolean() && !enabled.get<bool>()) {
        state->teamActivitySilenced = true;
      } else {
        // Silence needs an explicit false on the "team_activity" category. If that category is
        // missing, or its flag is not a boolean, activity is announced.
        bool silenced = false;
        for (const Json& category : objects(member(data, "categories"))) {
          const Json& key = member(category, "key");
          const Json& on = member(category, "enabled");
          if (key.is_string() && key.get_ref<const std::string&>() == "team_activity" && on.is_boolean() &&
              !on.get<bool>())
            silenced = true;
        }
        state->teamActivitySilenced = silenced;
      }
    }
    state->settingsReadAt = state->now();
  }
};

QCoro::Task<WatchResult> ChangeWatchDataSource::check() {
  // A local copy keeps the state alive through the wait, even if the data source goes away
  // meanwhile.
  const std::shared_ptr<State> state = state_;
  // A check that ended before start() returned leaves a finished task behind: start anew.
  if (!state->running.isValid() || state->running.isFinished())
    state->running = async::SharedTask<WatchResult>::start(ChangeWatchRun::runAndClear(state));
  // The run empties the field in the state when it ends, so each caller waits on its own handle.
  // Callers who joined the same run share its outcome.
  const async::SharedTask<WatchResult> running = state->running;
  WatchResult result = co_await running.result();
  co_return result;
}

}  // namespace corvel
