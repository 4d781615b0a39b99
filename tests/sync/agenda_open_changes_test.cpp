// The home page's agenda shows a record as the office left it while its change waits for the server:
// a session or a work moved to another day offline leaves its old day and joins its new one, a
// deleted one is gone, in the day's list and counts and in the month's per-day counts, whether the
// answer comes from the server (which still has the record where it was) or from a stored copy.
// Once the server takes the change, its answers show as they come.

#include <QFuture>

#include "corvel/app/di/injection.h"
#include "corvel/core/di/service_registry.h"
#include "desktop_workspace/src/contracts/agenda.h"
#include "desktop_workspace/src/contracts/readers.h"
#include "desktop_workspace/src/repository/desktop_repository.h"
#include "tests/sync/record_changes.h"

// Named apart: the tests of one folder are compiled together.
namespace corvel::testing::agenda_open_change_tests {
namespace {

namespace dw = desktop_workspace;
using namespace changes;

// The day the server has the record on, the day the office moves it to, and the day a colleague
// moves it to once the server took the office's change.
const QDate kOldDay(2026, 12, 14);
const QDate kNewDay(2026, 12, 20);
const QDate kColleaguesDay(2026, 12, 27);

// A record kind the agenda lists, with the office's edit (to another day) and delete of one record.
struct AgendaKind {
  const char* name;
  dw::TaskKind task;
  const char* listPath;  // the board's list, which stores the record's local row
  const char* dayListKey;
  const char* countKey;
  const char* dateKey;
  const char* titleKey;
  qint64 id;
  qint64 bystander;  // a record of the same kind and day that the office leaves alone
  const char* servedTime;  // as the agenda shows the server's rows; empty where the kind has none
  const char* editedTitle;
  const char* editedTime;
  const char* editedRequirements;
  std::function<QCoro::Task<void>()> load;
  std::function<QCoro::Task<void>(QString day)> edit;
  std::function<QCoro::Task<void>()> remove;
  std::function<bool(const RecordedRequest&)> isChange;
};

void PrintTo(const AgendaKind& kind, std::ostream* out) { *out << kind.name; }

bool is(const RecordedRequest& request, const char* method, const char* path) {
  return request.method == QLatin1String(method) && request.path == QLatin1String(path);
}

const AgendaKind kKinds[] = {
    {"Session", dw::TaskKind::session, "/api/sessions", "session", "session_count", "session_date", "session_title", 31,
     35, "10:00", "مرافعة", "10:30", "مذكرة",
     []() -> QCoro::Task<void> {
       SessionsRepository repository;
       QCoro::Task<QList<SessionModel>> loading = repository.getSessionsList(StillWanted());
       co_await std::move(loading);
     },
     [](QString day) { return editSession(QStringLiteral("31"), day); }, [] { return deleteSession(QStringLiteral("31")); },
     [](const RecordedRequest& r) { return is(r, "POST", "/api/sessions/edit") || is(r, "DELETE", "/api/sessions/delete"); }},
    {"Work", dw::TaskKind::administrative, "/api/administrative-orders", "administrative_orders",
     "administrative_orders_count", "work_date", "administrative_work_name", 32, 36, "", "تجديد توكيل عام", "",
     "صورة البطاقة",
     []() -> QCoro::Task<void> {
       WorkRecords records;
       QCoro::Task<QList<AdministrativeWorkModel>> loading = records.refreshWorks(StillWanted());
       co_await std::move(loading);
     },
     [](QString day) -> QCoro::Task<void> {
       WorkRecords records;
       QCoro::Task<void> editing = records.update(32, Json{{"administrative_work_name", "تجديد توكيل عام"},
                                                           {"work_date", json::toStd(day)},
                                                           {"requirements", "صورة البطاقة"}});
       co_await std::move(editing);
     },
     [] { return deleteWork(32); },
     [](const RecordedRequest& r) {
       return is(r, "POST", "/api/administrative-orders/update/32") || is(r, "POST", "/api/administrative-orders/delete/32");
     }},
};

enum class Change { moveToAnotherDay, remove };

void PrintTo(Change change, std::ostream* out) { *out << (change == Change::remove ? "delete" : "move to another day"); }

// What the snapshot shows of the kind: "<id> <day> <title> <time> <requirements>" per entry, joined by
// " | ", and the kind's count.
struct Shown {
  std::string entries;
  std::optional<qint64> count;
};

class AgendaOverOpenChanges : public SyncTest, public ::testing::WithParamInterface<std::tuple<AgendaKind, Change>> {
 protected:
  void SetUp() override {
    SyncTest::SetUp();
    setupDependencies(di::Registry::instance());
    startOwnerSession();
    server_.handler = [this](const RecordedRequest& request) -> std::optional<CannedAnswer> { return answer(request); };
  }

  static const AgendaKind& kind() { return std::get<0>(GetParam()); }
  static bool deletes() { return std::get<1>(GetParam()) == Change::remove; }

  // The server's row of a record of the kind on `day`.
  Json row(qint64 id, const QString& title, const QDate& day) const {
    return Json{{"id", id}, {kind().titleKey, json::toStd(title)}, {kind().dateKey, json::toStd(dw::dateKey(day))},
                {"session_time", "10:00"}, {"case_id", 201}};
  }
  Json rowsOn(const std::optional<QDate>& day) const {
    Json rows = Json::array();
    if (!day || *day == kOldDay) rows.push_back(row(kind().bystander, QStringLiteral("قيد الانتظار"), kOldDay));
    if (exists_ && (!day || *day == day_)) rows.push_back(row(kind().id, title_, day_));
    return rows;
  }
  // The server's day answer: every kind's list and count, the kind's records among them.
  Json dayAnswer(const QDate& date) const {
    Json day{{"date", json::toStd(dw::dateKey(date))}};
    for (const char* list : {"session", "expert_sessions", "administrative_orders", "court_officer_reports", "reminders"}) {
      const Json rows = list == std::string_view(kind().dayListKey) ? rowsOn(date) : Json::array();
      day[list] = rows;
      day[std::string(list) + "_count"] = rows.size();
    }
    return Json{{"success", true}, {"data", Json::array({day})}};
  }
  Json monthAnswer() const {
    QMap<QString, int> counts;
    for (const Json& held : rowsOn(std::nullopt)) ++counts[json::textForm(held.at(kind().dateKey))];
    Json statistics = Json::array();
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it)
      statistics.push_back(Json{{"date", json::toStd(it.key())}, {"total_count", it.value()}});
    return Json{{"success", true}, {"data", Json{{"statistics", statistics}}}};
  }

  std::optional<CannedAnswer> answer(const RecordedRequest& request) {
    static const QString dayPath = QStringLiteral("/api/events-by-date/");
    if (request.method == QLatin1String("GET")) {
      if (request.path.startsWith(dayPath))
        return CannedAnswer::json(200, dayAnswer(QDate::fromString(request.path.mid(dayPath.size()), Qt::ISODate)));
      if (request.path == QLatin1String("/api/home/2026/12")) return CannedAnswer::json(200, monthAnswer());
      if (request.path == QLatin1String(kind().listPath))
        return CannedAnswer::json(200, Json{{"success", true}, {"data", rowsOn(std::nullopt)}});
      return std::nullopt;
    }
    if (!kind().isChange(request)) return std::nullopt;
    if (!takesChanges_) return CannedAnswer::dropped();
    if (deletes()) exists_ = false;
    else day_ = kNewDay;
    return CannedAnswer::json(200, Json{{"success", true}, {"status", true}});
  }

  static std::shared_ptr<dw::DesktopRepository> content() { return di::Registry::instance().get<dw::DesktopRepository>(); }
  template <typename T>
  static T awaited(QFuture<T> future) {
    waitUntil([&future] { return future.isFinished(); });
    return future.result();
  }
  static Shown shownOf(const dw::DaySnapshot& snapshot) {
    Shown shown;
    QStringList entries;
    for (const dw::AgendaEntry& entry : snapshot.entries)
      if (entry.kind == kind().task)
        entries << QStringList{entry.id, entry.date ? dw::dateKey(*entry.date) : QString(), entry.title,
                               entry.time.value_or(QString()), entry.requirements.value_or(QString())}
                       .join(QLatin1Char(' '));
    shown.entries = entries.join(QStringLiteral(" | ")).toStdString();
    shown.count = snapshot.counts[kind().task];
    return shown;
  }
  // The record as the snapshot shows it on `day`.
  static std::string entry(qint64 id, const QDate& day, const QString& title, const char* time,
                           const char* requirements = "") {
    return QStringList{QString::number(id), dw::dateKey(day), title, QString::fromUtf8(time), QString::fromUtf8(requirements)}
        .join(QLatin1Char(' '))
        .toStdString();
  }
  static std::string served(qint64 id, const QDate& day, const QString& title) {
    return entry(id, day, title, kind().servedTime);
  }
  static std::string bystander() { return served(kind().bystander, kOldDay, QStringLiteral("قيد الانتظار")); }

  // The day and the month, live and from the stored copies, as the office left the record.
  void expectTheOfficesRecord(dw::DesktopRepository& source, const char* read) {
    const Shown oldDay = shownOf(awaited(source.day(kOldDay)));
    EXPECT_EQ(oldDay.entries, bystander()) << read << ": the old day";
    EXPECT_EQ(oldDay.count, 1) << read << ": the old day's count";
    const Shown newDay = shownOf(awaited(source.day(kNewDay)));
    const std::string moved =
        entry(kind().id, kNewDay, QString::fromUtf8(kind().editedTitle), kind().editedTime, kind().editedRequirements);
    EXPECT_EQ(newDay.entries, deletes() ? std::string() : moved) << read << ": the new day";
    EXPECT_EQ(newDay.count, deletes() ? 0 : 1) << read << ": the new day's count";
    const dw::MonthSnapshot month = awaited(source.month(kOldDay));
    EXPECT_EQ(month.counts.value(dw::dateKey(kOldDay)), 1) << read << ": the month's old day";
    EXPECT_EQ(month.counts.value(dw::dateKey(kNewDay)), deletes() ? 0 : 1) << read << ": the month's new day";
  }
  // Every day and the month exactly as the server answers them.
  void expectTheServersAnswers(dw::DesktopRepository& source, const char* read) {
    for (const QDate& day : {kOldDay, kNewDay, kColleaguesDay}) {
      const Shown shown = shownOf(awaited(source.day(day)));
      const Shown served = shownOf(dw::DaySnapshot::fromJson(dayAnswer(day).at("data").at(0)));
      EXPECT_EQ(shown.entries, served.entries) << read << ": " << dw::dateKey(day).toStdString();
      EXPECT_EQ(shown.count, served.count) << read << ": " << dw::dateKey(day).toStdString();
    }
    EXPECT_EQ(awaited(source.month(kOldDay)), dw::MonthSnapshot::fromJson(monthAnswer().at("data"))) << read;
  }

  void flushAll() {
    for (int round = 0; round < 5 && !entries().empty(); ++round) {
      settle();
      runSync(manager().flushNow());
    }
    settle();
  }

  QDate day_ = kOldDay;
  QString title_ = QStringLiteral("جلسة أولى");
  bool exists_ = true;
  bool takesChanges_ = false;
};

TEST_P(AgendaOverOpenChanges, ShowTheRecordAsTheOfficeLeftItUntilTheServerTakesTheChange) {
  runSync(kind().load());
  settleStores();
  // The home page showed the day and the month before the change.
  const Shown before = shownOf(awaited(content()->day(kOldDay)));
  ASSERT_EQ(before.entries, bystander() + " | " + served(kind().id, kOldDay, title_));
  ASSERT_EQ(awaited(content()->month(kOldDay)).counts.value(dw::dateKey(kOldDay)), 2);

  // The server answers reads but not the change: it waits in the outbox.
  if (deletes()) runSync(kind().remove());
  else runSync(kind().edit(dw::dateKey(kNewDay)));
  settle();
  ASSERT_FALSE(entries().empty()) << "the change waits in the outbox";

  expectTheOfficesRecord(*content(), "read from the server");
  expectTheOfficesRecord(*content()->saved(), "the stored copies");

  takesChanges_ = true;
  flushAll();
  ASSERT_TRUE(entries().empty()) << "the server took the change";
  if (!deletes()) {
    day_ = kColleaguesDay;
    title_ = QStringLiteral("جلسة نقلها زميل");
  }
  expectTheServersAnswers(*content(), "read from the server");
  expectTheServersAnswers(*content()->saved(), "the stored copies");
}

std::string changeName(const ::testing::TestParamInfo<std::tuple<AgendaKind, Change>>& info) {
  return std::string(std::get<0>(info.param).name) +
         (std::get<1>(info.param) == Change::remove ? "Deleted" : "MovedToAnotherDay");
}

INSTANTIATE_TEST_SUITE_P(Records, AgendaOverOpenChanges,
                         ::testing::Combine(::testing::ValuesIn(kKinds),
                                            ::testing::Values(Change::moveToAnotherDay, Change::remove)),
                         changeName);

}  // namespace
}  // namespace corvel::testing::agenda_open_change_tests
