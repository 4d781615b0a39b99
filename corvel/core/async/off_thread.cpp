#include "corvel/core/async/off_thread.h"

#include <QThread>
#include <algorithm>

namespace corvel::async {

QThreadPool& answerWorkers() {
  // Never destroyed: a pool that outlived the application object would wait for its threads while
  // the process ends.
  static QThreadPool* pool = [] {
    auto* workers = new QThreadPool;
    // Answers of one sign-in arrive together; two or three decode side by side.
    workers->setMaxThreadCount(std::max(2, QThread::idealThreadCount() / 2));
    workers->setObjectName(QStringLiteral("answerWorkers"));
    return workers;
  }();
  return *pool;
}

}  // namespace corvel::async
