// The records board over 10,000 cases, through the application's own path, timed in one run. A
// server on 127.0.0.1 (in a thread of its own, so that writing its answers costs the window
// nothing) answers GET /cases with 10,000 cases in the shapes of tests/tools/seeded_records.h, and
// the cases screen (CasesPage) is shown at 1440 by 900 on the chip "الكل" over a real account file.
//   a_sql_scan          the baseline: SELECT * FROM cases through a forward-only query, every value
//                       read, over the rows the application stored;
//   b_fetch_to_board    one reload of the screen, from the reload's start until it has settled:
//                       the holder has ended its load and no list waits to reach the board, and a
//                       list it published (if any) has been painted by the list's viewport. Every
//                       reload gets the same answer the table already holds (as when nothing
//                       changed on the server since the last look): the holder sees that the table
//                       still holds the rows it shows, the repository fetches /cases and finds the
//                       answer's bytes to be those the table was stored from, and nothing is
//                       published. The request is checked to have reached the server each time;
//                       the counter "lists" is the lists published per reload;
//   c_search_keystroke  one keystroke in the list's search field that matches about half of the
//                       rows, typed while the fourth case is shown (so that the search selects
//                       another), the event loop's pass and what it leaves ready to run included
//                       (the window repaints there); its median is printed too;
//   d_next_record       Down or Up in the list, and the next pass of the event loop, in which the
//                       detail panel of the newly selected case is built (its information tab).
// Before them the screen is opened five times over the stored cases, as a user opens القضايا, while
// a 1 ms timer runs on the GUI thread. At each opening the server's list differs from the stored
// one in one case (as after an edit made elsewhere), so that the answer goes the whole way: read,
// converted, compared with the table and stored, the table's list handed to the board. Printed: the longest the timer was late from the request to
// the painted list (the answer awaited and processed) and over the whole opening; the time from the
// last byte of the answer written by the server to the painted list (the moment the list's paint
// returned, not what the event loop runs after it), against the time to parse the
// same answer with the JSON library and store it with one prepared statement in one transaction
// (medians). The last line is "ratio: " and b / a.
//
// With the argument "clients" it times the clients screen instead, over 10,000 natural and 1,000
// corporate clients in the account file:
//   a_sql_scan_clients  SELECT * of both client tables, every value read;
//   b_clients_to_board  both list holders' local read and sort (the server read fails at once)
//                       and the page's rows handed to its board, until the list is painted.
// The last line is "ratio: " and b / a.

#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QHttpServerRequest>
#include <QImage>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>

#include "corvel/app/di/injection.h"
#include "corvel/core/database/db_manager.h"
#include "corvel/core/di/service_registry.h"
#include "corvel/core/models/user_model.h"
#include "corvel/core/repositories/client_repository.h"
#include "corvel/core/repositories/corporate_client_repository_isar.h"
#include "corvel/core/security/secure_store.h"
#include "corvel/core/services/auth_storage_service.h"
#include "corvel/core/utils/api_helper.h"
#include "corvel/core/utils/app_paths.h"
#include "corvel/features/cases/presentation/pages/cases_page.h"
#include "corvel/features/clients/presentation/pages/clients_page.h"
#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/office_pages/detail_panel.h"
#include "desktop_workspace/src/office_pages/office_records_design.h"
#include "desktop_workspace/src/office_pages/record_card_delegate.h"
#include "desktop_workspace/src/workspace/records_memory_scope.h"
#include "tests/support/async_test.h"
#include "tests/support/memory_secure_store.h"
#include "tests/support/test_server.h"
#include "tests/tools/seeded_records.h"

namespace dw = desktop_workspace;
using dw::Json;

namespace {

constexpr int kCases = 10000;
constexpr int kOpenings = 5;

// One clock for both threads.
qint64 nowNs() {
  static const QElapsedTimer clock = [] {
    QElapsedTimer started;
    started.start();
    return started;
  }();
  return clock.nsecsElapsed();
}

double ms(qint64 ns) { return double(ns) / 1e6; }

double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The server's side of GET /cases: when the request came, and when the last byte of the answer
// left for the connection (the answer's arrival, on loopback).
class CasesServer : public corvel::testing::TestServer {
 public:
  std::atomic<qint64> requestNs{0};
  std::atomic<qint64> writtenNs{0};
  std::atomic<int> listRequests{0};

 protected:
  bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override {
    const bool list = request.method() == QHttpServerRequest::Method::Get && request.url().path() == QLatin1String("/api/cases");
    if (list) {
      writtenNs = 0;
      requestNs = nowNs();
    }
    const bool handled = TestServer::handleRequest(request, socket);
    if (!list) return handled;
    ++listRequests;
    if (socket->bytesToWrite() == 0) {
      writtenNs = nowNs();
      return handled;
    }
    auto watch = std::make_shared<QMetaObject::Connection>();
    *watch = QObject::connect(socket, &QTcpSocket::bytesWritten, socket, [this, socket, watch] {
      if (socket->bytesToWrite() > 0) return;
      writtenNs = nowNs();
      QObject::disconnect(*watch);
    });
    return handled;
  }
};

// The server, made, served and deleted in its own thread.
class ServerThread {
 public:
  explicit ServerThread(const std::function<void(CasesServer&)>& setup) {
    thread_.start();
    anchor_.moveToThread(&thread_);
    QMetaObject::invokeMethod(
        &anchor_,
        [this, &setup] {
          server_ = new CasesServer;
          setup(*server_);
        },
        Qt::BlockingQueuedConnection);
  }
  ~ServerThread() {
    QThread* home = QThread::currentThread();
    QMetaObject::invokeMethod(
        &anchor_,
        [this, home] {
          delete server_;
          anchor_.moveToThread(home);
        },
        Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
  }
  CasesServer& server() { return *server_; }

 private:
  QThread thread_;
  QObject anchor_;
  CasesServer* server_ = nullptr;
};

// The office's cases as the server lists them, and each one's details answer by id. `lists`: the
// answer of each opening in turn, each differing from the one before in the first case's title; the
// last one stays for the reloads (`list`).
struct ServedCases {
  QByteArray list;
  std::vector<QByteArray> lists;
  QHash<QString, QByteArray> details;
};

ServedCases serveCases() {
  QRandomGenerator random(2026);
  const QDate today = QDate::currentDate();
  Json rows = Json::array();
  ServedCases served;
  for (int id = 1; id <= kCases; ++id) {
    Json row = corvel::seeded::caseRow(random, id, today);
    served.details.insert(QString::number(id),
                          corvel::testing::CannedAnswer::json(200, Json{{"data", {{"case", row}}}}).body);
    rows.push_back(std::move(row));
  }
  const std::string title = rows[0]["case_title"].get<std::string>();
  for (int opening = 0; opening <= kOpenings; ++opening) {
    rows[0]["case_title"] = title + " " + std::to_string(opening + 1);
    served.lists.push_back(corvel::testing::CannedAnswer::json(200, Json{{"status", true}, {"data", rows}}).body);
  }
  served.list = served.lists.back();
  return served;
}

void setUpServer(CasesServer& server, const ServedCases& served) {
  for (const QByteArray& body : served.lists) {
    corvel::testing::CannedAnswer list;
    list.body = body;
    list.headers = {{"Content-Type", "application/json"}};
    server.on(QStringLiteral("GET"), QStringLiteral("/api/cases"), list);
  }
  const QHash<QString, QByteArray>* details = &served.details;
  server.handler = [details](const corvel::testing::RecordedRequest& request)
      -> std::optional<corvel::testing::CannedAnswer> {
    if (request.path != QLatin1String("/api/cases/details")) return std::nullopt;
    corvel::testing::CannedAnswer answer;
    answer.body = details->value(request.query.queryItemValue(QStringLiteral("id")));
    if (answer.body.isEmpty()) return std::nullopt;
    answer.headers = {{"Content-Type", "application/json"}};
    return answer;
  };
}

// The baseline of an answer's processing: the answer parsed with the JSON library, its rows
// bound into a copy of the cases table with one prepared statement in one transaction.
struct ParseStore {
  double parseMs = 0;
  double storeMs = 0;
};

const char* const kStoredColumns[] = {"case_title", "case_number", "year", "prev_date", "next_date", "judge",
                                      "chamber", "court", "opponent", "client", "opponent_subject",
                                      "client_subject", "outcome", "client_type", "client_id", "opponent_id",
                                      "court_degree_type", "parent_degree_id", "status", "lawyer"};

void makeBaselineTable(const QSqlDatabase& db) {
  QSqlQuery query(db);
  if (!query.exec(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = 'cases'")) ||
      !query.next())
    qFatal("no cases table");
  QString statement = query.value(0).toString();
  statement.replace(QRegularExpression(QStringLiteral("\\bcases\\b")), QStringLiteral("baseline_cases"));
  if (!query.exec(statement)) qFatal("baseline table: %s", qPrintable(query.lastError().text()));
}

ParseStore parseAndStore(const QByteArray& body, QSqlDatabase db) {
  ParseStore taken;
  const qint64 start = nowNs();
  const nlohmann::json answer = nlohmann::json::parse(body.constData(), body.constData() + body.size());
  const qint64 parsed = nowNs();
  taken.parseMs = ms(parsed - start);
  QString columns = QStringLiteral("server_id");
  QString marks = QStringLiteral("?");
  for (const char* column : kStoredColumns) {
    columns += QStringLiteral(", ") + QLatin1String(column);
    marks += QStringLiteral(", ?");
  }
  db.transaction();
  QSqlQuery clear(db);
  clear.exec(QStringLiteral("DELETE FROM baseline_cases"));
  QSqlQuery insert(db);
  insert.prepare(QStringLiteral("INSERT INTO baseline_cases (") + columns +
                 QStringLiteral(", cached_at) VALUES (") + marks + QStringLiteral(", ?)"));
  const QString stamp = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
  auto text = [](const nlohmann::json& value) {
    if (value.is_null()) return QVariant();
    if (value.is_string()) return QVariant(QString::fromStdString(value.get_ref<const std::string&>()));
    return QVariant(QString::fromStdString(value.dump()));
  };
  for (const nlohmann::json& row : answer.at("data")) {
    insert.bindValue(0, text(row.at("id")));
    int at = 1;
    for (const char* column : kStoredColumns) {
      const auto found = row.find(column);
      insert.bindValue(at++, found == row.end() ? QVariant() : text(*found));
    }
    insert.bindValue(at, stamp);
    if (!insert.exec()) qFatal("baseline store: %s", qPrintable(insert.lastError().text()));
  }
  db.commit();
  taken.storeMs = ms(nowNs() - parsed);
  return taken;
}

// The page's list on its board: the newest rows list has been handed over, and the board holds it.
bool listOnBoard(corvel::CasesPage* page) {
  const QFuture<dw::RowList> rows = page->currentRows();
  return rows.isFinished() && rows.resultCount() > 0 && page->board()->model().rows() == rows.result();
}

// Notes the newest list generation that was on the board when the list's viewport began a paint
// (a paint in the very pass that brought the list counts for it), and the moment that paint
// returned: the first event the application delivers after it. What the event loop runs after the
// paint in the same pass (the detail panel's later build) is then not counted as painting the list.
class PaintCount : public QObject {
 public:
  PaintCount(corvel::CasesPage* page, QObject* viewport) : page_(page), viewport_(viewport) {
    qApp->installEventFilter(this);
  }
  ~PaintCount() override { qApp->removeEventFilter(this); }
  quint64 paintedGeneration = 0;
  // When the paint of `generation` returned, or 0 while it has not (yet) returned.
  qint64 paintEndedNs(quint64 generation) {
    if (open_ && paintedGeneration >= generation) close();
    return endedGeneration_ >= generation ? endedNs_ : 0;
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (open_) close();
    if (watched == viewport_ && event->type() == QEvent::Paint && listOnBoard(page_)) {
      paintedGeneration = page_->rowsGeneration();
      open_ = true;
    }
    return false;
  }

 private:
  void close() {
    open_ = false;
    endedNs_ = nowNs();
    endedGeneration_ = paintedGeneration;
  }
  corvel::CasesPage* page_;
  QObject* viewport_;
  bool open_ = false;
  quint64 endedGeneration_ = 0;
  qint64 endedNs_ = 0;
};

// Runs the event loop until the page's first load has ended and the list it left (the server's) is
// on the board and painted by the list's viewport; the moment that paint returned. The stored rows
// come first, but a page whose server list is ready before the stored rows' conversion shows only
// the newer one, so the list is not counted by its generation.
qint64 untilPainted(corvel::CasesPage* page, PaintCount& count) {
  const QDeadlineTimer deadline(60000);
  auto painted = [&] {
    return page->listSettled() && page->rowsGeneration() >= 2 && listOnBoard(page) &&
           count.paintedGeneration >= page->rowsGeneration();
  };
  while (!painted()) {
    if (deadline.hasExpired()) {
      if (!page->listSettled() || !listOnBoard(page)) qFatal("the server's list never reached the board");
      qFatal("the list was never painted");
    }
    QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  }
  return count.paintEndedNs(page->rowsGeneration());
}

// Runs the event loop until the page's reload that began at generation `before` has settled: the
// load has ended and no list waits for the board, and a list published meanwhile has been painted.
void untilSettled(corvel::CasesPage* page, quint64 before, const PaintCount& count) {
  const QDeadlineTimer deadline(60000);
  auto settled = [&] {
    if (!page->listSettled()) return false;
    const quint64 generation = page->rowsGeneration();
    return generation == before || (listOnBoard(page) && count.paintedGeneration >= generation);
  };
  while (!settled()) {
    if (deadline.hasExpired()) qFatal("the reload never settled");
    QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  }
}

struct Bench {
  QSqlDatabase db;
  std::unique_ptr<QWidget> window;
  QVBoxLayout* layout = nullptr;
  CasesServer* server = nullptr;
  corvel::CasesPage* page = nullptr;
  std::unique_ptr<PaintCount> paints;
  QString query;
  std::vector<double> keystrokes;
};

Bench* bench = nullptr;

dw::OfficeRecordsDesign* board() { return bench->page->board(); }

// What one opening of the screen took.
struct Opening {
  double requestToWrittenMs = 0;
  double writtenToPaintedMs = 0;
  double answerStallMs = 0;  // the timer's longest lateness from the request to the painted list
  double wholeStallMs = 0;   // the same from the page's making to the painted list
};

// Opens the cases screen in the window as the workspace does, until the server's list is painted.
Opening openCases() {
  if (bench->page) {
    bench->paints.reset();
    delete bench->page;
    bench->page = nullptr;
    QApplication::processEvents();
  }
  std::vector<qint64> ticks;
  ticks.reserve(1 << 16);
  QTimer beat;
  beat.setTimerType(Qt::PreciseTimer);
  beat.setInterval(1);
  QObject::connect(&beat, &QTimer::timeout, [&ticks] { ticks.push_back(nowNs()); });
  const int requestsBefore = bench->server->listRequests;
  beat.start();
  const qint64 start = nowNs();
  ticks.push_back(start);
  auto* page = new corvel::CasesPage(false, std::nullopt);
  bench->page = page;
  bench->paints = std::make_unique<PaintCount>(page, page->board()->listView()->viewport());
  bench->layout->addWidget(page);
  page->show();
  // The stored rows first (when there are some), then the server's.
  const qint64 painted = untilPainted(page, *bench->paints);
  beat.stop();
  if (bench->server->listRequests != requestsBefore + 1) qFatal("the screen asked for /cases %d times",
                                                             bench->server->listRequests - requestsBefore);
  const qint64 request = bench->server->requestNs;
  const qint64 written = bench->server->writtenNs;
  if (!written || written > painted) qFatal("the list was painted before the answer was written");
  ticks.push_back(painted);
  Opening opening;
  opening.requestToWrittenMs = ms(written - request);
  opening.writtenToPaintedMs = ms(painted - written);
  for (size_t i = 1; i < ticks.size(); ++i) {
    const double late = std::max(0.0, ms(ticks[i] - ticks[i - 1]) - 1);
    opening.wholeStallMs = std::max(opening.wholeStallMs, late);
    if (ticks[i] > request) opening.answerStallMs = std::max(opening.answerStallMs, late);
  }
  return opening;
}

void clearSearch() { board()->searchField()->clearButton()->click(); }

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

void b_fetch_to_board(benchmark::State& state) {
  quint64 lists = 0;
  int reloads = 0;
  for (auto _ : state) {
    const quint64 before = bench->page->rowsGeneration();
    const int requests = bench->server->listRequests;
    bench->page->reload();
    untilSettled(bench->page, before, *bench->paints);
    if (bench->server->listRequests != requests + 1) qFatal("the reload asked for /cases %d times",
                                                             bench->server->listRequests - requests);
    lists += bench->page->rowsGeneration() - before;
    ++reloads;
  }
  state.counters["shown"] = double(board()->model().view().filtered.size());
  state.counters["lists"] = reloads ? double(lists) / reloads : 0;
}

// The event loop's pass and whatever it leaves ready to run at once (a build put off to the next pass).
void drainEvents() {
  while (QCoreApplication::eventDispatcher()->processEvents(QEventLoop::AllEvents)) {
  }
}

void c_search_keystroke(benchmark::State& state) {
  QLineEdit* input = board()->searchField()->input();
  int built = 0;
  int rounds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    clearSearch();
    for (int down = 0; down < 3; ++down) QTest::keyClick(board()->listView(), Qt::Key_Down);
    drainEvents();
    const int builds = board()->detailPanel()->builds();
    state.ResumeTiming();
    const qint64 start = nowNs();
    QTest::sendKeyEvent(QTest::Click, input, Qt::Key_unknown, bench->query, Qt::NoModifier);
    drainEvents();  // the window repaints there
    bench->keystrokes.push_back(ms(nowNs() - start));
    built += board()->detailPanel()->builds() > builds ? 1 : 0;
    ++rounds;
  }
  state.counters["detail_built"] = rounds ? double(built) / rounds : 0;
  state.counters["shown"] = double(board()->model().view().filtered.size());
}

void d_next_record(benchmark::State& state) {
  QListView* list = board()->listView();
  list->setFocus();
  int built = 0;
  int rounds = 0;
  for (auto _ : state) {
    const int builds = board()->detailPanel()->builds();
    QTest::keyClick(list, rounds % 2 ? Qt::Key_Up : Qt::Key_Down);
    QApplication::processEvents();
    built += board()->detailPanel()->builds() > builds ? 1 : 0;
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
  new dw::RecordsMemoryScope(std::make_shared<dw::PageMemory>(), state.window.get());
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

  // An owner signed in on a real account file, over a server that keeps the office's cases.
  QTemporaryDir support;
  corvel::app_paths::overrideSupportDir(support.path());
  corvel::configureDesktopDatabaseFactory();
  corvel::DbManager::initGlobal();
  corvel::DbManager::initUser(QStringLiteral("bench@office.test"));
  corvel::setupDependencies(corvel::di::Registry::instance());
  corvel::setSecureStore(std::make_shared<corvel::testing::MemorySecureStore>());
  const Json owner{{"id", 17}, {"name", "أحمد سالم"}, {"email", "bench@office.test"},
                   {"created_at", "2024-01-01T10:00:00Z"}, {"updated_at", "2024-02-01T10:00:00Z"},
                   {"user_type", "Owner"}};
  corvel::testing::runSync(corvel::AuthStorageService::startSession(corvel::UserModel::fromJson(owner),
                                                                    QStringLiteral("bench-token"), false));
  corvel::AuthStorageService::saveDesktopProfile(owner);
  const ServedCases served = serveCases();
  ServerThread serverThread([&served](CasesServer& server) { setUpServer(server, served); });
  corvel::ApiHelper::setBaseUrlForTesting(serverThread.server().baseUrl() + QStringLiteral("/api"));

  Bench state;
  bench = &state;
  state.db = corvel::DbManager::ensureUserDb();
  state.server = &serverThread.server();
  state.window = std::make_unique<QWidget>();
  state.window->setLayoutDirection(Qt::RightToLeft);
  dw::applyTheme(state.window.get(), dw::workspaceTheme());
  new dw::RecordsMemoryScope(std::make_shared<dw::PageMemory>(), state.window.get());
  state.layout = new QVBoxLayout(state.window.get());
  state.layout->setContentsMargins(0, 0, 0, 0);
  state.window->resize(1440, 900);
  state.window->show();

  // The first opening fills the empty file and pays for the first paint (fonts, style); then the
  // openings over the stored cases are measured.
  openCases();
  std::vector<double> requestToWritten;
  std::vector<double> writtenToPainted;
  double answerStall = 0;
  double wholeStall = 0;
  for (int i = 0; i < kOpenings; ++i) {
    const Opening opening = openCases();
    requestToWritten.push_back(opening.requestToWrittenMs);
    writtenToPainted.push_back(opening.writtenToPaintedMs);
    answerStall = std::max(answerStall, opening.answerStallMs);
    wholeStall = std::max(wholeStall, opening.wholeStallMs);
  }
  makeBaselineTable(state.db);
  std::vector<double> parses;
  std::vector<double> stores;
  std::vector<double> parseStores;
  for (int i = 0; i < kOpenings; ++i) {
    const ParseStore taken = parseAndStore(served.list, state.db);
    parses.push_back(taken.parseMs);
    stores.push_back(taken.storeMs);
    parseStores.push_back(taken.parseMs + taken.storeMs);
  }

  auto* all = state.window->findChild<QAbstractButton*>(QStringLiteral("case-status-all"));
  if (!all) qFatal("no chip case-status-all");
  all->click();
  QApplication::processEvents();

  // The keystroke: the one of a few candidates whose matches come nearest half of the list.
  QLineEdit* input = board()->searchField()->input();
  const int shown = int(board()->model().view().filtered.size());
  double best = 2;
  for (const QString candidate : {QStringLiteral("y"), QStringLiteral("ف"), QStringLiteral("ن"), QStringLiteral("ع"),
                                  QStringLiteral("ج"), QStringLiteral("ل")}) {
    QTest::sendKeyEvent(QTest::Click, input, Qt::Key_unknown, candidate, Qt::NoModifier);
    const double fraction = double(board()->model().view().filtered.size()) / shown;
    if (std::abs(fraction - 0.5) < best) {
      best = std::abs(fraction - 0.5);
      state.query = candidate;
    }
    clearSearch();
  }
  QTest::sendKeyEvent(QTest::Click, input, Qt::Key_unknown, state.query, Qt::NoModifier);
  QSqlQuery stored(state.db);
  stored.exec(QStringLiteral("SELECT COUNT(*) FROM cases"));
  stored.next();
  std::printf("cases: %d served in a %.1f MB answer, %d in the file, %d under the chip, the keystroke \"%s\" keeps %zu\n",
              kCases, served.list.size() / 1e6, stored.value(0).toInt(), shown, state.query.toUtf8().constData(),
              board()->model().view().filtered.size());
  stored.finish();
  clearSearch();

  benchmark::RegisterBenchmark("a_sql_scan", a_sql_scan)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("b_fetch_to_board", b_fetch_to_board)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("c_search_keystroke", c_search_keystroke)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("d_next_record", d_next_record)->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  std::printf("open القضايا (median of %d): request to answer written %.1f ms, answer written to list painted %.1f ms\n",
              kOpenings, median(requestToWritten), median(writtenToPainted));
  std::printf("parse and store the answer (JSON library, one prepared statement in one transaction; median of %d): "
              "%.1f ms + %.1f ms = %.1f ms\n",
              kOpenings, median(parses), median(stores), median(parseStores));
  std::printf("answer_ratio: %.2f (answer written to list painted / parse and store; goal <= 2)\n",
              median(writtenToPainted) / median(parseStores));
  std::printf("stall_ms: %.1f while the answer was awaited and processed, %.1f over the whole opening "
              "(worst of %d openings; goal <= 50)\n",
              answerStall, wholeStall, kOpenings);
  if (!state.keystrokes.empty())
    std::printf("keystroke_ms: %.2f (median of %zu keystrokes; goal <= 16)\n", median(state.keystrokes),
                state.keystrokes.size());
  const double a = reporter.times["a_sql_scan"];
  const double b = reporter.times["b_fetch_to_board"];
  if (a > 0 && b > 0) std::printf("ratio: %.2f\n", b / a);
  state.paints.reset();
  delete state.page;
  state.page = nullptr;
  state.window.reset();
  corvel::ApiHelper::cancelInFlight();
  QApplication::processEvents();
  state.db = QSqlDatabase();
  corvel::DbManager::resetForTesting();
  return 0;
}
