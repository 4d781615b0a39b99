#include "corvel/features/workspace/domain/local_action_required.h"

#include <optional>

#include "corvel/core/async/off_thread.h"

namespace corvel {

namespace dw = desktop_workspace;

namespace {

ActionRequiredSources& sourcesInUse() {
  static ActionRequiredSources sources;
  return sources;
}

bool everyRecord(const SessionModel&) { return true; }
bool openableWork(const AdministrativeWorkModel& work) { return work.canOpen; }
bool openableReport(const CourtOfficerReportModel& report) { return report.canOpen; }

template <typename Model>
QCoro::Task<std::optional<qint64>> overdueCount(ActionRequiredSource<Model> source, dw::TaskKind kind, bool allowed,
                                                bool (*counted)(const Model&), QDate date) {
  if (!allowed || !source.bound()) co_return std::nullopt;
  try {
    QList<Model> records = co_await source.local();
    if (records.isEmpty()) {
      ApiResult<QList<Model>> refreshed = co_await source.refresh();
      // An empty table and no server: the figure is unknown, not zero.
      if (refreshed.isFailure()) co_return std::nullopt;
      records = std::move(refreshed).data();
    }
    // A large office has tens of thousands of records: each one becomes a row whose dates are read
    // through the time zone, which would hold the window for seconds. The job owns its copies.
    auto count = [records = std::move(records), row = source.row, counted, kind, date]() -> qint64 {
      dw::OverdueCounter counter(date);
      qint64 overdue = 0;
      for (const Model& record : records)
        if (counted(record) && counter.requiresAction(row(record), kind)) ++overdue;
      return overdue;
    };
    // Handed over before the await: GCC 12 destroys a closure made inside a co_await expression twice.
    QCoro::Task<qint64> counting = async::onWorker(std::move(count));
    const qint64 overdue = co_await std::move(counting);
    co_return overdue;
  } catch (...) {
  }
  co_return std::nullopt;
}

}  // namespace

void bindActionRequiredSources(ActionRequiredSources sources) { sourcesInUse() = std::move(sources); }

const ActionRequiredSources& boundActionRequiredSources() { return sourcesInUse(); }

QCoro::Task<dw::ActionRequiredSnapshot> localActionRequired(QDate date, QSet<QString> allowed) {
  return localActionRequired(date, std::move(allowed), sourcesInUse());
}

QCoro::Task<dw::ActionRequiredSnapshot> localActionRequired(QDate date, QSet<QString> allowed,
                                                           ActionRequiredSources sources) {
  // Tasks start as they are made, so the three counts run side by side before the first await.
  QCoro::Task<std::optional<qint64>> sessions =
      overdueCount(sources.sessions, dw::TaskKind::session, allowed.contains(QStringLiteral("sessions")),
                   &everyRecord, date);
  QCoro::Task<std::optional<qint64>> works = overdueCount(
      sources.works, dw::TaskKind::administrative, allowed.contains(QStringLiteral("tasks")), &openableWork, date);
  QCoro::Task<std::optional<qint64>> reports = overdueCount(
      sources.reports, dw::TaskKind::report, allowed.contains(QStringLiteral("reports")), &openableReport, date);
  dw::ActionRequiredSnapshot snapshot;
  snapshot.counts[dw::TaskKind::session] = co_await std::move(sessions);
  snapshot.counts[dw::TaskKind::administrative] = co_await std::move(works);
  snapshot.counts[dw::TaskKind::report] = co_await std::move(reports);
  co_return snapshot;
}

}  // namespace corvel
