// The full fetch of the court circuits, 10,000 of them, on a real global database file, timed in
// one run:
//   a_bare_insert  one prepared INSERT run for every circuit in one transaction, its values
//                  converted beforehand (the table emptied outside the timing);
//   b_full_fetch   the same answer, from its text: parsed, read into the sync answer and written by
//                  the repository's full-fetch step (the table emptied and filled in one batch).
// The request itself is left out: it is the same for any way of storing the answer. Each runs for
// at least two seconds after a warm-up of one, so the first growth of the process's heap (which
// alone costs several times a fetch) is not counted. The last line is "ratio: " and b / a.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <map>

#include "corvel/core/database/db_manager.h"
#include "corvel/core/database/sql.h"
#include "corvel/core/utils/app_paths.h"
#include "corvel/features/judicial_distributions/data/repositories/judicial_distributions_repository.h"
#include "tests/tools/seeded_judicial.h"

namespace {

constexpr int kCircuits = 10000;
constexpr int kCourts = 400;

const char* const kColumns[] = {"server_id",    "court_number",  "court_type",  "case_type",
                                "meeting_days", "court_name",    "week",        "role",
                                "meeting_place", "court_degree", "judge_name",  "updated_at",
                                "hall_number",  "period",        "numeric_jurisdiction",
                                "qualitative_jurisdiction",      "cached_at"};

struct Bench {
  QSqlDatabase db;
  QByteArray answer;
  std::vector<QVariantList> values;  // per circuit, in column order
};

Bench* bench = nullptr;

int storedCount() {
  return corvel::sql::scalar(bench->db, QStringLiteral("SELECT COUNT(*) FROM judicial_distributions"))->toInt();
}

void a_bare_insert(benchmark::State& state) {
  QStringList columns;
  QStringList marks;
  for (const char* column : kColumns) {
    columns << QString::fromLatin1(column);
    marks << QStringLiteral("?");
  }
  for (auto _ : state) {
    state.PauseTiming();
    corvel::sql::exec(bench->db, QStringLiteral("DELETE FROM judicial_distributions"));
    state.ResumeTiming();
    QSqlQuery insert(bench->db);
    insert.prepare(QStringLiteral("INSERT INTO judicial_distributions (") + columns.join(QStringLiteral(", ")) +
                   QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')'));
    corvel::sql::exec(bench->db, QStringLiteral("BEGIN"));
    for (const QVariantList& row : bench->values) {
      for (int i = 0; i < row.size(); ++i) insert.bindValue(i, row[i]);
      if (!insert.exec()) qFatal("insert failed: %s", qPrintable(insert.lastError().text()));
    }
    corvel::sql::exec(bench->db, QStringLiteral("COMMIT"));
  }
  if (storedCount() != kCircuits) state.SkipWithError("wrong row count");
}

void b_full_fetch(benchmark::State& state) {
  const corvel::JudicialDistributionsRepository repository;
  for (auto _ : state) {
    const auto parsed = corvel::json::parse(bench->answer);
    const auto response = corvel::JudicialDistributionSyncResponse::fromJson(*parsed);
    const auto stored = repository.applySync(response, true, {});
    benchmark::DoNotOptimize(stored.size());
  }
  if (storedCount() != kCircuits) state.SkipWithError("wrong row count");
}

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration) times[run.run_name.function_name] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir support;
  corvel::app_paths::overrideSupportDir(support.path());
  corvel::configureDesktopDatabaseFactory();
  corvel::DbManager::initGlobal();
  Bench state;
  bench = &state;
  state.db = corvel::DbManager::globalDb();

  QRandomGenerator random(2026);
  corvel::Json data = corvel::Json::array();
  const QString cachedAt = QStringLiteral("2026-12-14T12:00:00.000");
  for (int id = 1; id <= kCircuits; ++id) {
    corvel::Json row = corvel::seeded::circuitRow(random, id, kCourts);
    QVariantList values;
    values << QVariant(qint64(id));
    for (int i = 1; i < int(std::size(kColumns)) - 1; ++i) {
      const corvel::Json& value = row[kColumns[i]];
      values << (value.is_null() ? QVariant() : QVariant(QString::fromStdString(value.get<std::string>())));
    }
    values << QVariant(cachedAt);
    state.values.push_back(std::move(values));
    data.push_back(std::move(row));
  }
  const corvel::Json answer{{"status", true}, {"count", kCircuits}, {"data", std::move(data)}};
  state.answer = QByteArray::fromStdString(answer.dump());
  std::printf("circuits: %d in an answer of %lld bytes\n", kCircuits, static_cast<long long>(state.answer.size()));

  for (auto* registered : {benchmark::RegisterBenchmark("a_bare_insert", a_bare_insert),
                           benchmark::RegisterBenchmark("b_full_fetch", b_full_fetch)})
    registered->Unit(benchmark::kMillisecond)->MinWarmUpTime(1.0)->MinTime(2.0);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const double a = reporter.times["a_bare_insert"];
  const double b = reporter.times["b_full_fetch"];
  if (a > 0 && b > 0) std::printf("ratio: %.2f\n", b / a);
  state.db = QSqlDatabase();
  corvel::DbManager::resetForTesting();
  return 0;
}
