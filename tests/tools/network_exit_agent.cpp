// A process that asks the test server once through the API client and once through the picture
// loader, destroys its application object, and tells whether a network manager's worker thread
// outlived it.
//
//   network_exit_agent <API base> <picture address>
//
// Exit 0 when no such thread is left, 1 when one still runs, 2 on a usage error, 3 when a request
// failed.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFuture>
#include <QImage>
#include <chrono>
#include <cstdio>
#include <exception>
#include <thread>

#include "corvel/core/utils/api_helper.h"
#include "corvel/core/utils/image_download.h"

namespace {

// Qt names the worker thread of every network manager "QNetworkAccessManager thread"; the
// kernel keeps the first 15 bytes.
bool networkThreadRuns() {
  const QDir tasks(QStringLiteral("/proc/self/task"));
  for (const QString& id : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile name(tasks.filePath(id + QStringLiteral("/comm")));
    if (name.open(QIODevice::ReadOnly) && name.readAll().startsWith("QNetworkAccess")) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  {
    QCoreApplication app(argc, argv);
    corvel::ApiHelper::setBaseUrlForTesting(QString::fromLocal8Bit(argv[1]));
    try {
      QCoro::waitFor(corvel::ApiHelper::get(QStringLiteral("/ping"), corvel::ApiOptions().withToken(QStringLiteral("t"))));
    } catch (const std::exception& e) {
      std::fprintf(stderr, "API request failed: %s\n", e.what());
      return 3;
    }
    QFuture<QImage> picture = corvel::downloadImage(QUrl(QString::fromLocal8Bit(argv[2])));
    const QDeadlineTimer deadline(20000);
    while (!picture.isFinished() && !deadline.hasExpired())
      QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    if (!picture.isFinished() || picture.isCanceled() || picture.resultCount() == 0) {
      std::fprintf(stderr, "picture request failed\n");
      return 3;
    }
    if (!networkThreadRuns()) {
      std::fprintf(stderr, "no network thread seen while the application lived\n");
      return 3;
    }
  }
  // A thread told to stop may take a moment to leave the process.
  const QDeadlineTimer deadline(5000);
  while (networkThreadRuns()) {
    if (deadline.hasExpired()) {
      std::fprintf(stderr, "a network thread outlived the application object\n");
      return 1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return 0;
}
