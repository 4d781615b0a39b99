// Shows the opponents screen of a made-up office over seeded opponents in a throw-away account
// database, with the opponent form's side panel open, for a person to look at (not installed).
//   opponents_preview [--width W --height H] [--closed] [--company] [--bottom] [--snapshot file.png]
// --company switches the form to an institution; --bottom scrolls the form to its end.
// The server is not reachable, so the screen keeps the stored list. With --snapshot the window
// is saved once the list and the panel settled, and the tool ends.

#include <QApplication>
#include <QComboBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "corvel/core/database/db_manager.h"
#include "corvel/app/di/injection.h"
#include "corvel/core/di/service_registry.h"
#include "corvel/core/services/auth_storage_service.h"
#include "corvel/core/services/local_opponents_storage.h"
#include "corvel/core/utils/api_helper.h"
#include "corvel/features/opponents/presentation/pages/opponents_page.h"
#include "desktop_workspace/src/design/theme.h"
#include "tests/support/async_test.h"
#include "tests/support/memory_secure_store.h"
#include "tests/support/temp_support_dir.h"

namespace dw = desktop_workspace;
using namespace corvel;

namespace {

// Builds 40 opponents with ids 100 to 139, varied by index alone, so that each run shows the same
// list.
QList<OpponentDetailsModel> seeded() {
  const QStringList first{QStringLiteral("أحمد"), QStringLiteral("محمود"), QStringLiteral("سامية"), QStringLiteral("خالد"),
                          QStringLiteral("نادية"), QStringLiteral("عمرو"), QStringLiteral("هالة"), QStringLiteral("يوسف")};
  const QStringList last{QStringLiteral("عبد الرحمن"), QStringLiteral("الشربيني"), QStringLiteral("منصور"),
                         QStringLiteral("فهمي"), QStringLiteral("السيد")};
  const QStringList companies{QStringLiteral("شركة النيل للمقاولات"), QStringLiteral("مؤسسة الأمل للتجارة"),
                              QStringLiteral("بنك القاهرة التجاري")};
  QList<OpponentDetailsModel> opponents;
  for (int i = 0; i < 40; ++i) {
    OpponentDetailsModel o;
    o.id = 100 + i;
    // Indexes 3, 10, 17, 24, 31 and 38 become institutions, and each of the three company names is
    // used twice.
    const bool company = i % 7 == 3;
    o.opponentType = company ? QStringLiteral("مؤسسة") : QStringLiteral("شخص طبيعي");
    // With 8 first and 5 last names, a pair comes back only after 40 steps, so no two people in
    // the list share a full name. Index 9 takes first name 1 and last name 4.
    o.name = company ? companies[i % companies.size()] : first[i % first.size()] + u' ' + last[i % last.size()];
    o.title = i % 2 ? QStringLiteral("مدعى عليه") : QStringLiteral("مدعي");
    // The base has 13 digits and needs a 64-bit literal. The largest step, 39 × 7919 = 308841,
    // does not add a digit, so with the leading 2 each number has 14.
    o.nationalId = QStringLiteral("2%1").arg(9800000000000LL + i * 7919);
    o.nationality = QStringLiteral("مصري");
    o.job = company ? QStringLiteral("مقاولات") : QStringLiteral("موظف");
    o.phones = {{std::nullopt, QStringLiteral("موبايل"), QStringLiteral("010%1").arg(10000000 + i * 131)}};
    opponents << o;
  }
  return opponents;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setLayoutDirection(Qt::RightToLeft);
  dw::installApplicationLook();
  const QStringList args = app.arguments();
  // An empty result means that the option is absent or has nothing after it; the size and snapshot
  // checks below rely on that.
  const auto option = [&args](const char* name) {
    const int at = args.indexOf(QString::fromLatin1(name));
    return at >= 0 && at + 1 < args.size() ? args[at + 1] : QString();
  };
  const QString snapshot = option("--snapshot");
  const int width = option("--width").isEmpty() ? 1440 : option("--width").toInt();
  const int height = option("--height").isEmpty() ? 900 : option("--height").toInt();

  // Has to exist before the databases are opened, so that they are created in the temporary
  // directory. It is declared before the window and therefore outlives it.
  corvel::testing::TempSupportDir support;
  DbManager::initGlobal();
  DbManager::initUser(QStringLiteral("preview@office.test"));
  setSecureStore(std::make_shared<corvel::testing::MemorySecureStore>());
  UserModel owner;
  owner.id = 1;
  owner.name = QStringLiteral("مكتب الأستاذ");
  owner.userType = QStringLiteral("Owner");
  // Blocks until the session has started. The user database and the secure store have to be in
  // place by then, and the steps below run with a signed-in owner.
  corvel::testing::runSync(AuthStorageService::startSession(owner, QStringLiteral("preview-token"), false));
  ApiHelper::setBaseUrlForTesting(QStringLiteral("http://127.0.0.1:9/api"));
  setupDependencies(di::Registry::instance());
  // Stored before the page is built, so that its first read finds the seeded rows.
  LocalOpponentsStorage::replaceFromServer(seeded());

  QWidget window;
  dw::applyTheme(&window, dw::workspaceTheme());
  window.resize(width, height);
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* page = new OpponentsPage(!args.contains(QStringLiteral("--closed")), std::nullopt);
  layout->addWidget(page);
  window.show();
  if (args.contains(QStringLiteral("--company"))) {
    // Runs first of the three timers, once the form has been shown. It picks the first visible
    // combo box that offers the company entry, since the page may hold others.
    QTimer::singleShot(400, &window, [&window] {
      for (auto* box : window.findChildren<QComboBox*>()) {
        if (box->findText(QStringLiteral("شركة")) < 0 || !box->isVisible()) continue;
        box->setCurrentIndex(box->findText(QStringLiteral("شركة")));
        // Changing the index in code does not send activated, which Qt keeps for a choice by the
        // user, so it is sent by hand for a form that listens to it.
        emit box->activated(box->currentIndex());
        break;
      }
    });
  }
  if (args.contains(QStringLiteral("--bottom"))) {
    // Comes after the switch to an institution at 400 ms, so the maximum is that of the changed
    // form. With the panel closed there may be no such scroll area, and nothing happens.
    QTimer::singleShot(1000, &window, [&window] {
      if (auto* scroll = window.findChild<QScrollArea*>(QStringLiteral("opponent-form-scroll")))
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    });
  }
  if (!snapshot.isEmpty()) {
    // Later than both timers above, so the picture includes the switched and scrolled form.
    QTimer::singleShot(1500, &window, [&window, snapshot] {
      window.grab().save(snapshot);
      QApplication::quit();
    });
  }
  return app.exec();
}
