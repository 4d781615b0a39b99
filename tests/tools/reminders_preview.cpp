// Shows the reminders screen of a made-up office owner over reminders stored on the device, for a
// person to look at (not installed).
//   reminders_preview [--width W --height H] [--form] [--filter all|upcoming|overdue] [--snapshot file.png]
// --form opens the form for a new reminder. The server is not reachable, so the screen keeps the
// device's list. With --snapshot the window is saved once the list settled, and the tool ends.

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>
#include <QVBoxLayout>

#include "corvel/core/database/db_manager.h"
#include "corvel/app/di/injection.h"
#include "corvel/core/di/service_registry.h"
#include "corvel/core/services/auth_storage_service.h"
#include "corvel/core/services/local_key_value_storage.h"
#include "corvel/core/utils/api_helper.h"
#include "corvel/features/reminders/data/reminders_repository.h"
#include "corvel/features/reminders/presentation/reminders_page.h"
#include "desktop_workspace/src/design/theme.h"
#include "tests/support/async_test.h"
#include "tests/support/memory_secure_store.h"
#include "tests/support/temp_support_dir.h"

namespace dw = desktop_workspace;
using namespace corvel;

namespace {

// Builds the list in the JSON form of ReminderModel::toJson, ready to be stored under the
// repository's list key. Deadlines are counted from the current time, so the same mix of past and
// coming reminders appears whenever the tool runs.
Json seeded() {
  struct Seed {
    const char* title;
    const char* description;
    qint64 hoursFromNow;
    ReminderStatus status;
  };
  // Negative hours lie in the past: -30 and -4 are pending and late, while -72 is past but
  // completed. The others are still ahead, and some descriptions are empty to show a card without
  // one.
  const Seed seeds[] = {
      {"تجديد التوكيل العام للموكل", "التوكيل ينتهي آخر الشهر؛ إحضار صورة البطاقة.", -30, ReminderStatus::pending},
      {"سداد رسوم الاستئناف", "", -4, ReminderStatus::pending},
      {"مراجعة مذكرة الدفاع", "قبل جلسة محكمة شمال القاهرة الابتدائية، مع التأكد من إرفاق المستندات كافة وحوافظها.", 5,
       ReminderStatus::inProgress},
      {"إيداع صحيفة الدعوى", "قلم كتاب محكمة الجيزة", 26, ReminderStatus::pending},
      {"الاتصال بالخبير", "", 50, ReminderStatus::pending},
      {"استلام الصيغة التنفيذية", "", -72, ReminderStatus::completed},
  };
  Json list = Json::array();
  const QDateTime now = QDateTime::currentDateTime();
  int n = 0;
  for (const Seed& seed : seeds) {
    ReminderModel r;
    r.id = QStringLiteral("seed-%1").arg(++n);
    r.title = QString::fromUtf8(seed.title);
    r.description = QString::fromUtf8(seed.description);
    r.deadline = now.addSecs(seed.hoursFromNow * 3600);
    // Drops the minutes, so the deadline moves back by less than an hour: at 14:37 the seed of 5
    // hours gives 19:37, then 19:00. No seed is close enough to zero for this to turn a coming
    // reminder into a late one.
    r.deadline.setTime(QTime(r.deadline.time().hour(), 0));
    r.status = seed.status;
    r.createdAt = now.addDays(-3);
    r.updatedAt = r.createdAt;
    list.push_back(r.toJson());
  }
  return list;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setLayoutDirection(Qt::RightToLeft);
  dw::installApplicationLook();
  const QStringList args = app.arguments();
  // Gives the word after the named option, or an empty string when the option is absent or comes
  // last. The callers below take empty as not given.
  const auto option = [&args](const char* name) {
    const int at = args.indexOf(QString::fromLatin1(name));
    return at >= 0 && at + 1 < args.size() ? args[at + 1] : QString();
  };
  const QString snapshot = option("--snapshot");
  const QString filter = option("--filter");
  const int width = option("--width").isEmpty() ? 1440 : option("--width").toInt();
  const int height = option("--height").isEmpty() ? 900 : option("--height").toInt();

  // Made before the databases are opened and declared before the window, so it is destroyed after
  // the window and the page in it.
  corvel::testing::TempSupportDir support;
  DbManager::initGlobal();
  DbManager::initUser(QStringLiteral("preview@office.test"));
  // Replaced before the session starts, so that the session finds the store in memory.
  setSecureStore(std::make_shared<corvel::testing::MemorySecureStore>());
  UserModel owner;
  owner.id = 1;
  owner.name = QStringLiteral("مكتب الأستاذ");
  owner.userType = QStringLiteral("Owner");
  owner.email = QStringLiteral("preview@office.test");
  owner.createdAt = QDateTime::currentDateTime();
  owner.updatedAt = owner.createdAt;
  // Waits for the session to be in place, since the steps below go on to use the signed-in
  // account.
  corvel::testing::runSync(AuthStorageService::startSession(owner, QStringLiteral("preview-token"), false));
  ApiHelper::setBaseUrlForTesting(QStringLiteral("http://127.0.0.1:9/api"));
  setupDependencies(di::Registry::instance());
  const QString uid = RemindersRepository::currentUid();
  // The list is stored before the page is made, so it is already there when the page first loads.
  // Both keys are built from the same uid.
  LocalKeyValueStorage::save(RemindersRepository::listKey(uid), seeded());
  LocalKeyValueStorage::save(RemindersRepository::uploadedKey(uid), true);

  QWidget window;
  dw::applyTheme(&window, dw::workspaceTheme());
  window.resize(width, height);
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  // The layout hands the page to the window, which then owns and deletes it.
  auto* page = new RemindersPage(args.contains(QStringLiteral("--form")));
  layout->addWidget(page);
  window.show();
  if (!filter.isEmpty()) {
    // Gives the page time to build its buttons, then clicks the one whose object name ends in the
    // filter, such as reminders-filter-overdue. A name that matches no button leaves the list as
    // it is.
    QTimer::singleShot(600, &window, [page, filter] {
      if (auto* chip = page->findChild<QAbstractButton*>(QStringLiteral("reminders-filter-") + filter)) chip->click();
    });
  }
  if (!snapshot.isEmpty()) {
    // Comes 900 ms after the filter click, so the picture shows the filtered list. Quitting then
    // ends exec() below; without a snapshot the window stays until it is closed.
    QTimer::singleShot(1500, &window, [&window, snapshot] {
      window.grab().save(snapshot);
      QApplication::quit();
    });
  }
  return app.exec();
}
