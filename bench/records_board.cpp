// The records board over a real account file of 10,000 cases, timed in one run:
//   a_sql_scan          SELECT * FROM cases through a forward-only query, every value read;
//   b_rows_to_board     the same rows read into the 21-key case rows, handed to the board (shown
//                       at 1440 by 900 on "cases" with the chip "الكل"), until the list viewport
//                       is painted into an image;
//   c_search_keystroke  one keystroke in the list's search field that matches about half of the
//                       rows, typed while the fourth case is shown (so that the search selects
//                       another), the event loop's pass and what it leaves ready to run included
//                       (the window repaints there);
//   d_next_record       Down or Up in the list, and the next pass of the event loop, in which the
//                       detail panel of the newly selected case is built (its information tab).
// Every iteration reads the file again. The last line is "ratio: " and b / a.
//
// With the argument "clients" it times the clients screen instead, over 10,000 natural and 1,000
// corporate clients in the account file:
//   a_sql_scan_clients  SELECT * of both client tables, every value read;
//   b_clients_to_board  both list holders' local read and sort (the server read fails at once)
//                       and the page's rows handed to its board, until the list is painted.
// The last line is "ratio: " and b / a.
//
// The cases' local store is not in the tree yet, so b reads the table here with the same
// statement and builds the same 21 keys the cases page hands to the board.

#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QImage>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>

#include "corvel/core/database/db_manager.h"
#include "corvel/app/di/injection.h"
#include "corvel/core/di/service_registry.h"
#include "corvel/core/utils/api_helper.h"
#include "corvel/core/repositories/client_repository.h"
#include "corvel/core/repositories/corporate_client_repository_isar.h"
#include "corvel/features/clients/presentation/pages/clients_page.h"
#include "corvel/core/utils/app_paths.h"
#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/office_pages/detail_panel.h"
#include "desktop_workspace/src/office_pages/office_records_design.h"
#include "desktop_workspace/src/office_pages/record_card_delegate.h"
#include "desktop_workspace/src/screen_catalog/screen_catalog.h"
#include "desktop_workspace/src/workspace/records_memory_scope.h"
#include "tests/tools/seeded_records.h"

namespace dw = desktop_workspace;
using dw::Json;

namespace {

constexpr int kCases = 10000;

// The 21 keys of a case row, in order, and the column each is read from.
const std::pair<const char*, const char*> kCaseKeys[] = {
    {"id", "server_id"},
    {"case_title", "case_title"},
    {"case_number", "case_number"},
    {"year", "year"},
    {"prev_date", "prev_date"},
    {"next_date", "next_date"},
    {"judge", "judge"},
    {"chamber", "chamber"},
    {"court", "court"},
    {"opponent", "opponent"},
    {"client", "client"},
    {"opponent_subject", "opponent_subject"},
    {"client_subject", "client_subject"},
    {"outcome", "outcome"},
    {"client_type", "client_type"},
    {"client_id", "client_id"},
    {"opponent_id", "opponent_id"},
    {"court_degree_type", "court_degree_type"},
    {"parent_degree_id", "parent_degree_id"},
    {"status", "status"},
    {"lawyer", "lawyer"},
};

void seedCases(const QSqlDatabase& db) {
  QSqlQuery insert(db);
  QString columns;
  QString marks;
  for (const auto& [key, column] : kCaseKeys) {
    columns += QString::fromLatin1(column) + QStringLiteral(", ");
    marks += QStringLiteral("?, ");
  }
  insert.prepare(QStringLiteral("INSERT INTO cases (") + columns + QStringLiteral("updated_at, cached_at) VALUES (") +
                 marks + QStringLiteral("?, ?)"));
  QRandomGenerator random(2026);
  const QDate today = QDate::currentDate();
  const QString stamp = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
  QSqlDatabase connection = db;
  connection.transaction();
  for (int id = 1; id <= kCases; ++id) {
    const Json row = corvel::seeded::caseRow(random, id, today);
    for (const auto& [key, column] : kCaseKeys) {
      const Json& value = row[key];
      insert.addBindValue(value.is_null() ? QVariant() : QVariant(QString::fromStdString(value.get<std::string>())));
    }
    insert.addBindValue(stamp);
    insert.addBindValue(stamp);
    if (!insert.exec()) qFatal("seeding failed: %s", qPrintable(insert.lastError().text()));
  }
  connection.commit();
}

// The cases as the board receives them: text values whose trimmed text is empty become null.
dw::RowList readCaseRows(const QSqlDatabase& db) {
  static QString statement;
  if (statement.isEmpty()) {
    QStringList columns;
    for (const auto& [key, column] : kCaseKeys) columns << QString::fromLatin1(column);
    statement = QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM cases ORDER BY id");
  }
  QSqlQuery query(db);
  query.setForwardOnly(true);
  if (!query.exec(statement)) qFatal("read failed");
  auto rows = std::make_shared<QList<Json>>();
  rows->reserve(kCases);
  while (query.next()) {
    Json row = Json::object();
    // The keys are known to be distinct: append them in order, without the object's key search.
    auto& members = static_cast<std::vector<std::pair<const std::string, Json>>&>(row.get_ref<Json::object_t&>());
    members.reserve(std::size(kCaseKeys));
    for (int i = 0; i < int(std::size(kCaseKeys)); ++i) {
      const QVariant value = query.value(i);
      const QString text = value.toString();
      const bool blank = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSpace(); });
      members.emplace_back(kCaseKeys[i].first, blank ? Json(nullptr) : Json(text.toStdString()));
    }
    rows->append(std::move(row));
  }
  return rows;
}

struct Bench {
  QSqlDatabase db;
  std::unique_ptr<QWidget> window;
  dw::OfficeRecordsDesign* board = nullptr;
  dw::OfficeRecordsConfig config;
  quint64 generation = 1;
  QString query;
};

Bench* bench = nullptr;

void clearSearch() { bench->board->searchField()->clearButton()->click(); }

void paintList(benchmark::State& state) {
  QWidget* viewport = bench->board->listView()->viewport();
  QImage image(viewport->size(), QImage::Format_ARGB32_Premultiplied);
  viewport->render(&image);
  benchmark::DoNotOptimize(image.constBits());
  state.counters["shown"] = double(bench->board->model().view().filtered.size());
}

void a_sql_scan(benchmark::State& state) {
  for (auto _ : state) {
    QSqlQuery query(bench->db);
    query.setForwardOnly(true);
    query.exec(QStringLiteral("SELECT * FROM cases"));
    const int columns = query.record().count();
    int rows = 0;
    while (query.next()) {
      for (int i = 0; i < columns; ++i) benchmark::DoNotOptimize(query.value(i));
      ++rows;
    }
    if (rows != kCases) state.SkipWithError("wrong row count");
  }
}

void b_rows_to_board(benchmark::State& state) {
  for (auto _ : state) {
    bench->config.rows = QtFuture::makeReadyFuture(readCaseRows(bench->db));
    bench->config.rowsGeneration = ++bench->generation;
    bench->board->update(bench->config);
    paintList(state);
  }
}

// The event loop's pass and whatever it leaves ready to run at once (a build put off to the next pass).
void drainEvents() {
  while (QCoreApplication::eventDispatcher()->processEvents(QEventLoop::AllEvents)) {
  }
}

void c_search_keystroke(benchmark::State& state) {
  QLineEdit* input = bench->board->searchField()->input();
  int built = 0;
  int rounds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    clearSearch();
    for (int down = 0; down < 3; ++down) QTest::keyClick(bench->board->listView(), Qt::Key_Down);
    drainEvents();
    const int builds = bench->board->detailPanel()->builds();
    state.ResumeTiming();
    QTest::sendKeyEvent(QTest::Click, input, Qt::Key_unknown, bench->query, Qt::NoModifier);
    drainEvents();  // the window repaints there
    built += bench->board->detailPanel()->builds() > builds ? 1 : 0;
    ++rounds;
  }
  state.counters["detail_built"] = rounds ? double(built) / rounds : 0;
  state.counters["shown"] = double(bench->board->model().view().filtered.size());
}

void d_next_record(benchmark::State& state) {
  QListView* list = bench->board->listView();
  list->setFocus();
  int built = 0;
  int rounds = 0;
  for (auto _ : state) {
    const int builds = bench->board->detailPanel()->builds();
    QTest::keyClick(list, rounds % 2 ? Qt::Key_Up : Qt::Key_Down);
    QApplication::processEvents();
    built += bench->board->detailPanel()->builds() > builds ? 1 : 0;
    ++rounds;
  }
  state.counters["detail_built"] = rounds ? double(built) / rounds : 0;
}

// Keeps each benchmark's time per iteration for the closing ratio.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration) times[run.benchmark_name()] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
};

constexpr int kNaturalClients = 10000;
constexpr int kCompanies = 1000;

struct ClientsBench {
  QSqlDatabase db;
  std::unique_ptr<QWidget> window;
  corvel::ClientsPage* page = nullptr;
};

ClientsBench* clientsBench = nullptr;

void seedClients() {
  QRandomGenerator random(2026);
  const QStringList first{"أحمد", "محمد", "سارة", "منى", "يوسف", "ليلى", "عمر", "هدى", "خالد", "نور", "إبراهيم", "آمنة"};
  const QStringList last{"علي", "حسن", "سعيد", "عبد الله", "مصطفى", "الشريف", "جمال", "فؤاد"};
  QList<corvel::ClientModel> people;
  people.reserve(kNaturalClients);
  for (int id = 1; id <= kNaturalClients; ++id) {
    corvel::ClientModel client;
    client.id = QString::number(id);
    client.name = first.at(random.bounded(first.size())) + u' ' + last.at(random.bounded(last.size())) + u' ' +
                  QString::number(id);
    client.phone = id % 3 ? QStringLiteral("010%1").arg(id, 8, 10, QLatin1Char('0')) : QString();
    client.nationalId = QStringLiteral("2990101%1").arg(id, 7, 10, QLatin1Char('0'));
    client.totalCases = random.bounded(6);
    client.activeCases = random.bounded(3);
    people << client;
  }
  corvel::ClientRepository().replaceAllFromServer(people);
  QList<corvel::ClientCorporate> companies;
  companies.reserve(kCompanies);
  for (int id = 1; id <= kCompanies; ++id) {
    corvel::ClientCorporate company;
    company.id = id;
    company.name = QStringLiteral("شركة ") + last.at(random.bounded(last.size())) + u' ' + QString::number(id);
    company.phone = QStringLiteral("02%1").arg(id, 8, 10, QLatin1Char('0'));
    company.commercialRegistrationNumber = QString::number(100000 + id);
    company.totalCases = random.bounded(9);
    companies << company;
  }
  corvel::CorporateClientRepositoryIsar().replaceAllFromServer(companies);
}

void a_sql_scan_clients(benchmark::State& state) {
  for (auto _ : state) {
    int rows = 0;
    for (const char* table : {"clients", "corporate_clients"}) {
      QSqlQuery query(clientsBench->db);
      query.setForwardOnly(true);
      query.exec(QStringLiteral("SELECT * FROM ") + QLatin1String(table));
      const int columns = query.record().count();
      while (query.next()) {
        for (int i = 0; i < columns; ++i) benchmark::DoNotOptimize(query.value(i));
        ++rows;
      }
    }
    if (rows != kNaturalClients + kCompanies) state.SkipWithError("wrong row count");
  }
}

// One reload of both holders until the list is painted.
void reloadClientsToBoard() {
  corvel::ClientsPage* page = clientsBench->page;
  const quint64 before = page->rowsGeneration();
  page->reload();
  // Both holders publish their freshly read lists, which the page turns into one rows answer;
  // the failing server reads add nothing.
  while (page->rowsGeneration() < before + 1) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
  QWidget* viewport = page->board()->listView()->viewport();
  QImage image(viewport->size(), QImage::Format_ARGB32_Premultiplied);
  viewport->render(&image);
  benchmark::DoNotOptimize(image.constBits());
  // The refused server reads end here, so they do not pile up across iterations.
  QApplication::processEvents();
}

void b_clients_to_board(benchmark::State& state) {
  for (auto _ : state) reloadClientsToBoard();
  state.counters["shown"] = double(clientsBench->page->board()->model().view().filtered.size());
}

int runClients(int argc, char** argv) {
  QTemporaryDir support;
  corvel::app_paths::overrideSupportDir(support.path());
  corvel::configureDesktopDatabaseFactory();
  corvel::DbManager::initGlobal();
  corvel::DbManager::initUser(QStringLiteral("bench"));
  corvel::setupDependencies(corvel::di::Registry::instance());
  // Nothing listens there: every server read fails at once.
  corvel::ApiHelper::setBaseUrlForTesting(QStringLiteral("http://127.0.0.1:9/api"));
  ClientsBench state;
  clientsBench = &state;
  state.db = corvel::DbManager::ensureUserDb();
  seedClients();

  state.window = std::make_unique<QWidget>();
  state.window->setLayoutDirection(Qt::RightToLeft);
  dw::applyTheme(state.window.get(), dw::workspaceTheme());
  dw::PageMemory memory;
  new dw::RecordsMemoryScope(&memory, state.window.get());
  auto* layout = new QVBoxLayout(state.window.get());
  layout->setContentsMargins(0, 0, 0, 0);
  state.page = new corvel::ClientsPage(std::nullopt, std::nullopt);
  layout->addWidget(state.page);
  state.window->resize(1440, 900);
  state.window->show();
  const QDeadlineTimer ready(20000);
  while (state.page->board()->model().view().filtered.size() < size_t(kNaturalClients + kCompanies) && !ready.hasExpired())
    QApplication::processEvents(QEventLoop::AllEvents, 50);
  std::printf("clients: %d natural and %d corporate in the file, %zu on the board\n", kNaturalClients, kCompanies,
              state.page->board()->model().view().filtered.size());
  // The window's first paint (fonts, style) and the process's first heap growth are not part of
  // a reload: a few untimed reloads first, else a first iteration over the minimum time is all
  // that gets reported.
  for (int i = 0; i < 3; ++i) reloadClientsToBoard();

  benchmark::RegisterBenchmark("a_sql_scan_clients", a_sql_scan_clients)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("b_clients_to_board", b_clients_to_board)->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const double a = reporter.times["a_sql_scan_clients"];
  const double b = reporter.times["b_clients_to_board"];
  if (a > 0 && b > 0) std::printf("ratio: %.2f\n", b / a);
  state.window.reset();
  corvel::DbManager::resetForTesting();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setLayoutDirection(Qt::RightToLeft);
  dw::installApplicationLook();
  if (argc > 1 && std::string(argv[1]) == "clients") {
    for (int i = 1; i + 1 < argc; ++i) argv[i] = argv[i + 1];
    return runClients(argc - 1, argv);
  }

  QTemporaryDir support;
  corvel::app_paths::overrideSupportDir(support.path());
  corvel::configureDesktopDatabaseFactory();
  corvel::DbManager::initGlobal();
  corvel::DbManager::initUser(QStringLiteral("bench"));
  Bench state;
  bench = &state;
  state.db = corvel::DbManager::ensureUserDb();
  seedCases(state.db);

  // The board, built and shown beforehand on "cases" with the status chip "الكل".
  state.window = std::make_unique<QWidget>();
  state.window->setLayoutDirection(Qt::RightToLeft);
  dw::applyTheme(state.window.get(), dw::workspaceTheme());
  dw::PageMemory memory;
  new dw::RecordsMemoryScope(&memory, state.window.get());
  auto* layout = new QVBoxLayout(state.window.get());
  layout->setContentsMargins(0, 0, 0, 0);
  state.config.spec = *dw::screenById(u"cases");
  state.config.rows = QtFuture::makeReadyFuture(readCaseRows(state.db));
  state.config.rowsGeneration = state.generation;
  state.config.navigate = [](const QString&) {};
  state.board = new dw::OfficeRecordsDesign(state.config);
  layout->addWidget(state.board);
  state.window->resize(1440, 900);
  state.window->show();
  QApplication::processEvents();
  auto* all = state.window->findChild<QAbstractButton*>(QStringLiteral("case-status-all"));
  if (!all) qFatal("no chip case-status-all");
  all->click();
  QApplication::processEvents();

  // The keystroke: the one of a few candidates whose matches come nearest half of the list.
  QLineEdit* input = state.board->searchField()->input();
  const int shown = int(state.board->model().view().filtered.size());
  double best = 2;
  for (const QString candidate : {QStringLiteral("y"), QStringLiteral("ف"), QStringLiteral("ن"), QStringLiteral("ع"),
                                  QStringLiteral("ج"), QStringLiteral("ل")}) {
    QTest::sendKeyEvent(QTest::Click, input, Qt::Key_unknown, candidate, Qt::NoModifier);
    const double fraction = double(state.board->model().view().filtered.size()) / shown;
    if (std::abs(fraction - 0.5) < best) {
      best = std::abs(fraction - 0.5);
      state.query = candidate;
    }
    clearSearch();
  }
  QTest::sendKeyEvent(QTest::Click, input, Qt::Key_unknown, state.query, Qt::NoModifier);
  std::printf("cases: %d in the file, %d under the chip, the keystroke \"%s\" keeps %zu\n", kCases, shown,
              state.query.toUtf8().constData(), state.board->model().view().filtered.size());
  clearSearch();

  benchmark::RegisterBenchmark("a_sql_scan", a_sql_scan)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("b_rows_to_board", b_rows_to_board)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("c_search_keystroke", c_search_keystroke)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("d_next_record", d_next_record)->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const double a = reporter.times["a_sql_scan"];
  const double b = reporter.times["b_rows_to_board"];
  if (a > 0 && b > 0) std::printf("ratio: %.2f\n", b / a);
  state.window.reset();
  corvel::DbManager::resetForTesting();
  return 0;
}
