// A full sign-in of an office with 10,000 cases (30,000 sessions, 5,000 works and 5,000 reports;
// seeded::office) through the real application offscreen: the sign-in screen, the password typed
// and submitted, until the workspace's home page has loaded and is painted. The office's server
// runs in a child process (this program with "--serve"), so that neither its work nor its memory
// counts against the application. Printed:
//   sign-in      from the submit click to the workspace painted: the last paint before the home
//                page stood with nothing loading and nothing painted for a second;
//   baseline     the same GET answers the sign-in asked for, downloaded at once through a bare
//                network manager, each parsed with the JSON library and inserted with one prepared
//                statement per table, all in one transaction on one worker thread, until the
//                commit;
//   stored       from the click until the account's worker has stored every list handed to it
//                (after the workspace is painted, the stores may still run behind it);
//   stall        the longest lateness of a 1 ms timer on the GUI thread, from the click until
//                2.5 s after the stores ended;
//   RSS          at the sign-in screen, at the workspace (2.5 s after the stores ended, when the
//                freed heap was handed back) and the peak.
// The last line is "ratio: <sign-in / baseline> stall_ms: <stall> rss_ratio: <workspace / sign-in screen>".
// Whether the window still shows work in progress is asked at most every 50 ms: asked at every
// pass of the event loop, that walk over the window's widgets took a good part of the GUI thread
// it measures.
//
//   sign_in_10k [cases]

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>

#include "bench/child_server.h"
#include "corvel/app/app.h"
#include "corvel/app/di/injection.h"
#include "corvel/app/startup.h"
#include "corvel/core/database/account_worker.h"
#include "corvel/core/database/db_manager.h"
#include "corvel/core/diagnostics/gui_thread_guard.h"
#include "corvel/core/services/connectivity_service.h"
#include "corvel/core/utils/api_helper.h"
#include "corvel/core/utils/app_paths.h"
#include "corvel/features/auth/presentation/auth_cubit.h"
#include "corvel/features/auth/presentation/widgets/login_screen.h"
#include "corvel/features/workspace/presentation/workspace_screen.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/workspace/desktop_workspace.h"
#include "desktop_workspace/src/workspace/desktop_workspace_app.h"
#include "desktop_workspace/src/workspace/workspace_navigator.h"
#include "tests/support/layout_faults.h"
#include "tests/support/loopback_manager.h"
#include "tests/support/memory_secure_store.h"
#include "tests/support/test_server.h"
#include "tests/tools/large_office.h"

namespace corvel {
namespace {

const QByteArray kToken = "bench-token";

// --- The server process.

int serve(int caseCount) {
  const testing::LargeOfficeAnswers answers(caseCount, QDate::currentDate());
  testing::TestServer server;
  server.handler = [&answers](const testing::RecordedRequest& request) -> std::optional<testing::CannedAnswer> {
    testing::CannedAnswer answer;
    if (request.path == QLatin1String("/api/login")) {
      answer = testing::CannedAnswer::json(200, Json{{"success", true}, {"data", {{"token", kToken.toStdString()}}}});
    } else if (request.path == QLatin1String("/api/user/info")) {
      answer = testing::CannedAnswer::json(
          200, Json{{"success", true},
                    {"data", {{"type", "Owner"}, {"officeData", {{"id", 17}, {"ownerName", "أحمد سالم"}, {"name", "مكتب سالم"}}}}}});
    } else {
      answer = answers.answer(request);
    }
    // The request log the parent reads: method, path with its query, and the answer's bytes.
    const QString query = request.query.isEmpty() ? QString() : QLatin1Char('?') + request.query.toString(QUrl::FullyEncoded);
    std::printf("%s %s %lld\n", qPrintable(request.method), qPrintable(request.path + query), qlonglong(answer.body.size()));
    std::fflush(stdout);
    return answer;
  };
  std::printf("port %d\n", server.port());
  std::fflush(stdout);
  return QCoreApplication::exec();
}

// --- Measures.

qint64 statusKb(const char* field) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith(field)) return line.mid(qsizetype(std::strlen(field))).trimmed().split(' ').value(0).toLongLong();
  return 0;
}
double rssMb() { return statusKb("VmRSS:") / 1024.0; }
double peakRssMb() { return statusKb("VmHWM:") / 1024.0; }

// The lateness of a 1 ms timer on the GUI thread: how long the thread was busy in one stretch.
class StallClock : public QObject {
 public:
  StallClock() {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(1);
    connect(&timer_, &QTimer::timeout, this, [this] {
      const qint64 now = clock_.nsecsElapsed();
      if (recording_) worstNs_ = std::max(worstNs_, now - lastNs_ - 1'000'000);
      lastNs_ = now;
    });
    clock_.start();
    timer_.start();
  }
  void record(bool on) {
    if (on && !recording_) lastNs_ = clock_.nsecsElapsed();
    recording_ = on;
  }
  double worstMs() const { return worstNs_ / 1e6; }

 private:
  QTimer timer_;
  QElapsedTimer clock_;
  qint64 lastNs_ = 0;
  qint64 worstNs_ = 0;
  bool recording_ = false;
};

// When the last paint of a widget happened, in nanoseconds of the given clock. The text cursor's
// blinking is no news.
class PaintClock : public QObject {
 public:
  explicit PaintClock(const QElapsedTimer* clock) : clock_(clock) { qApp->installEventFilter(this); }
  ~PaintClock() override { qApp->removeEventFilter(this); }
  qint64 lastNs() const { return lastNs_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !qobject_cast<QLineEdit*>(watched)) lastNs_ = clock_->nsecsElapsed();
    return false;
  }

 private:
  const QElapsedTimer* clock_;
  qint64 lastNs_ = 0;
};

class AlwaysConnected final : public ConnectivitySource {
 public:
  QList<ConnectionKind> currentKinds() override { return {ConnectionKind::ethernet}; }
};

void processFor(int ms) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

template <typename Ready>
void waitFor(Ready&& ready, const char* what, int timeoutMs = 120'000) {
  QElapsedTimer timer;
  timer.start();
  while (!ready()) {
    if (timer.elapsed() > timeoutMs) qFatal("waited in vain for %s", what);
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
  }
}

// --- The baseline.

// One answer parsed and stored: the rows of its "data" list (or the answer itself) go into a table
// of their own through one prepared statement, in one transaction.
void storeAnswer(const QSqlDatabase& db, int index, const QByteArray& body) {
  const nlohmann::ordered_json answer = nlohmann::ordered_json::parse(body.begin(), body.end(), nullptr, false);
  const nlohmann::ordered_json* rows = nullptr;
  if (answer.is_object() && answer.contains("data") && answer["data"].is_array()) rows = &answer["data"];
  std::vector<std::string> columns;
  if (rows && !rows->empty() && rows->front().is_object())
    for (auto it = rows->front().begin(); it != rows->front().end(); ++it) columns.push_back(it.key());
  const QString table = QStringLiteral("answer_%1").arg(index);
  QSqlQuery query(db);
  if (columns.empty()) {
    query.exec(QStringLiteral("CREATE TABLE %1 (body TEXT)").arg(table));
    query.prepare(QStringLiteral("INSERT INTO %1 (body) VALUES (?)").arg(table));
    query.addBindValue(QString::fromStdString(answer.dump()));
    if (!query.exec()) qFatal("baseline insert: %s", qPrintable(query.lastError().text()));
    return;
  }
  QStringList names, marks;
  for (const std::string& column : columns) {
    names << QLatin1Char('"') + QString::fromStdString(column) + QLatin1Char('"');
    marks << QStringLiteral("?");
  }
  query.exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(table, names.join(QLatin1Char(','))));
  query.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
  for (const auto& row : *rows) {
    for (std::size_t i = 0; i < columns.size(); ++i) {
      const auto found = row.find(columns[i]);
      if (found == row.end() || found->is_null()) query.bindValue(int(i), QVariant());
      else if (found->is_string()) query.bindValue(int(i), QString::fromStdString(found->get_ref<const std::string&>()));
      else if (found->is_number_integer()) query.bindValue(int(i), qlonglong(found->get<qint64>()));
      else query.bindValue(int(i), QString::fromStdString(found->dump()));
    }
    if (!query.exec()) qFatal("baseline insert: %s", qPrintable(query.lastError().text()));
  }
}

// Milliseconds from the first request until the last answer is stored.
double baselineMs(const QString& origin, const QStringList& paths, const QString& folder) {
  QThreadPool writer;  // one writer: the answers are stored one after another
  writer.setMaxThreadCount(1);
  writer.setExpiryTimeout(-1);
  const QString file = folder + QStringLiteral("/baseline.db");
  QFile::remove(file);
  writer.start([file] {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("baseline"));
    db.setDatabaseName(file);
    if (!db.open()) qFatal("baseline database: %s", qPrintable(db.lastError().text()));
    db.driver()->beginTransaction();
  });
  QNetworkAccessManager manager;
  QElapsedTimer timer;
  timer.start();
  int pending = int(paths.size());
  auto stored = std::make_shared<std::atomic<int>>(0);
  for (int i = 0; i < paths.size(); ++i) {
    QNetworkRequest request(QUrl(origin + paths[i]));
    request.setRawHeader("Accept", "application/json");
    request.setRawHeader("Authorization", "Bearer " + kToken);
    QNetworkReply* reply = manager.get(request);
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, i, &writer, &pending, stored] {
      const QByteArray body = reply->readAll();
      reply->deleteLater();
      --pending;
      writer.start([i, body, stored] {
        storeAnswer(QSqlDatabase::database(QStringLiteral("baseline"), false), i, body);
        ++*stored;
      });
    });
  }
  waitFor([&] { return pending == 0; }, "the baseline's answers");
  const double downloaded = timer.nsecsElapsed() / 1e6;
  waitFor([&] { return *stored == int(paths.size()); }, "the baseline's stores");
  writer.start([] {
    QSqlDatabase db = QSqlDatabase::database(QStringLiteral("baseline"), false);
    db.driver()->commitTransaction();
    db.close();
  });
  writer.waitForDone();
  const double elapsed = timer.nsecsElapsed() / 1e6;
  std::printf("baseline: last answer in at %.0f ms, last store done at %.0f ms\n", downloaded, elapsed);
  QSqlDatabase::removeDatabase(QStringLiteral("baseline"));
  return elapsed;
}

// --- The sign-in.

int run(int caseCount) {
  QTemporaryDir support;
  app_paths::overrideSupportDir(support.path());

  QProcess server;
  // Printing the office's answers takes the server a while before it listens.
  const quint16 port = bench::startChildServer(server, {QString::number(caseCount)}, 120'000);
  const QString origin = QStringLiteral("http://127.0.0.1:%1").arg(port);

  ApiHelper::setBaseUrlForTesting(origin + QStringLiteral("/api"));
  testing::LoopbackManager loopback(port);
  ApiHelper::setNetworkManagerForTesting(&loopback);
  setSecureStore(std::make_shared<testing::MemorySecureStore>());
  ConnectivityService::instance().setSourceForTesting(std::make_shared<AlwaysConnected>());
  DbManager::initGlobal();
  di::Registry registry;
  setupDependencies(registry);
  setupDependencies(di::Registry::instance());

  std::shared_ptr<AuthCubit> cubit = registry.get<AuthCubit>();
  auto app = std::make_unique<CorvelApp>(cubit.get(), Startup::defaultPages(registry));
  app->resize(1440, 900);
  app->show();
  async::runDetached(cubit->start());
  LoginScreen* login = nullptr;
  waitFor([&] { return (login = app->findChild<LoginScreen*>()) && login->isVisible(); }, "the sign-in screen");
  processFor(500);
  const double rssAtSignIn = rssMb();

  const quint64 parsesBefore = gui_thread_guard::count(gui_thread_guard::Work::largeParse);
  QTest::keyClicks(login->identifierField(), QStringLiteral("owner@office.test"));
  QTest::keyClicks(login->passwordField(), QStringLiteral("bench-password"));
  StallClock stalls;
  processFor(100);
  QElapsedTimer signIn;
  stalls.record(true);
  signIn.start();
  PaintClock paints(&signIn);
  QTest::mouseClick(login->submitButton(), Qt::LeftButton);
  // Painted: the home page shows, nothing in the window is loading, and nothing was painted for a
  // second; the time is that of the last paint before the quiet. Whether anything is loading is a
  // walk over every widget of the window: it runs at most every 50 ms, and once more before the
  // wait ends, so that the watching costs the GUI thread little beside what it watches.
  QElapsedTimer quiet;
  quiet.start();
  qint64 lastSeenPaint = -1;
  QElapsedTimer sincePass;
  sincePass.start();
  QElapsedTimer sinceCheck;
  bool ready = false;
  const auto loaded = [&] {
    sinceCheck.start();
    const auto* screen = qobject_cast<WorkspaceScreen*>(app->content());
    const desktop_workspace::DesktopWorkspace* frame = screen ? screen->root()->frame() : nullptr;
    return frame && frame->navigator().currentPage() == QLatin1String("home") && !testing::showsWorkInProgress(app.get());
  };
  waitFor(
      [&] {
        // A busy GUI thread is no quiet either: its work may still end in a paint.
        if (sincePass.restart() > 50) quiet.restart();
        if (paints.lastNs() != lastSeenPaint) {
          lastSeenPaint = paints.lastNs();
          quiet.restart();
        }
        if (!sinceCheck.isValid() || sinceCheck.elapsed() >= 50) ready = loaded();
        if (ready && quiet.elapsed() >= 1000) ready = loaded();
        if (!ready) quiet.restart();
        return ready && quiet.elapsed() >= 1000;
      },
      "the workspace");
  const double signInMs = paints.lastNs() / 1e6;
  // The lists the sign-in handed to the account's worker may still be stored behind the painted
  // workspace: a job queued now runs after all of them.
  bool stored = false;
  async::runDetached([](bool* done) -> QCoro::Task<void> {
    QCoro::Task<void> last = onAccountWorker(SessionTicket::current(), [](const QSqlDatabase&) {});
    co_await std::move(last);
    *done = true;
  }(&stored));
  waitFor([&] { return stored; }, "the stores behind the workspace");
  const double storedMs = signIn.nsecsElapsed() / 1e6;
  // Memory is read once the heap's free pages were handed back (once a second after large answers).
  processFor(2500);
  stalls.record(false);
  const double rssAtWorkspace = rssMb();
  const double peak = peakRssMb();
  const quint64 guiParses = gui_thread_guard::count(gui_thread_guard::Work::largeParse) - parsesBefore;

  // What the sign-in asked for, from the server's log.
  QStringList paths;
  int gets = 0;
  qint64 bytes = 0;
  while (server.canReadLine() || server.waitForReadyRead(200)) {
    const QList<QByteArray> parts = server.readLine().trimmed().split(' ');
    if (parts.size() != 3 || parts[0] != "GET") continue;
    ++gets;
    bytes += parts[2].toLongLong();
    if (!paths.contains(QString::fromUtf8(parts[1]))) paths << QString::fromUtf8(parts[1]);
  }

  app.reset();
  cubit->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  const double baseline = baselineMs(origin, paths, support.path());
  server.kill();
  server.waitForFinished();

  std::printf("office: %d cases\n", caseCount);
  std::printf("answers at sign-in: %d GETs of %lld distinct paths, %.1f MB\n", gets, qlonglong(paths.size()), bytes / 1048576.0);
  std::printf("sign-in to workspace painted: %.0f ms\n", signInMs);
  std::printf("sign-in to every list stored: %.0f ms\n", storedMs);
  std::printf("baseline (same answers downloaded, parsed, stored on a worker): %.0f ms\n", baseline);
  std::printf("longest GUI thread stall: %.1f ms\n", stalls.worstMs());
  std::printf("parses over 64 KB on the GUI thread: %llu\n", qulonglong(guiParses));
  std::printf("RSS: %.0f MB at the sign-in screen, %.0f MB at the workspace, peak %.0f MB\n", rssAtSignIn, rssAtWorkspace, peak);
  std::printf("ratio: %.2f stall_ms: %.0f rss_ratio: %.2f\n", signInMs / baseline, stalls.worstMs(), rssAtWorkspace / rssAtSignIn);
  return 0;
}

}  // namespace
}  // namespace corvel

int main(int argc, char** argv) {
  if (argc > 2 && std::strcmp(argv[1], "--serve") == 0) {
    QCoreApplication app(argc, argv);
    return corvel::serve(std::atoi(argv[2]));
  }
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setLayoutDirection(Qt::RightToLeft);
  desktop_workspace::installApplicationLook();
  return corvel::run(argc > 1 ? std::atoi(argv[1]) : 10'000);
}
