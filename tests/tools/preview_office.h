#pragma once
// What the records screens' preview tools share: their command line (a mode, then --width,
// --height and --snapshot) and a throw-away account with the office's owner signed in, whose
// server cannot be reached, so that the screens keep the stored lists.

#include <QApplication>
#include <QStringList>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>

#include "corvel/core/database/db_manager.h"
#include "corvel/app/di/injection.h"
#include "corvel/core/di/service_registry.h"
#include "corvel/core/services/auth_storage_service.h"
#include "corvel/core/utils/api_helper.h"
#include "desktop_workspace/src/design/theme.h"
#include "tests/support/async_test.h"
#include "tests/support/memory_secure_store.h"
#include "tests/support/temp_support_dir.h"

namespace corvel::preview {

struct PreviewArgs {
  QString mode;
  QString snapshot;  // empty: the window stays open
  int width = 1440;
  int height = 900;
};

inline PreviewArgs previewArgs(const QStringList& args, const QString& defaultMode) {
  const auto option = [&args](const char* name) {
    const int at = args.indexOf(QString::fromLatin1(name));
    return at >= 0 && at + 1 < args.size() ? args[at + 1] : QString();
  };
  PreviewArgs parsed;
  parsed.mode = args.size() > 1 && !args[1].startsWith(u'-') ? args[1] : defaultMode;
  parsed.snapshot = option("--snapshot");
  if (!option("--width").isEmpty()) parsed.width = option("--width").toInt();
  if (!option("--height").isEmpty()) parsed.height = option("--height").toInt();
  return parsed;
}

// Lives as long as the tool: the account's files go with it.
class PreviewAccount {
 public:
  PreviewAccount() {
    DbManager::initGlobal();
    DbManager::initUser(QStringLiteral("preview@office.test"));
    setSecureStore(std::make_shared<corvel::testing::MemorySecureStore>());
    UserModel owner;
    owner.id = 1;
    owner.name = QStringLiteral("مكتب الأستاذ");
    owner.userType = QStringLiteral("Owner");
    corvel::testing::runSync(AuthStorageService::startSession(owner, QStringLiteral("preview-token"), false));
    ApiHelper::setBaseUrlForTesting(QStringLiteral("http://127.0.0.1:9/api"));
    setupDependencies(di::Registry::instance());
  }

 private:
  corvel::testing::TempSupportDir support_;
};

// The window in the workspace's look at the asked size; the screen goes into the returned layout.
inline QVBoxLayout* previewWindow(QWidget& window, const PreviewArgs& args) {
  desktop_workspace::applyTheme(&window, desktop_workspace::workspaceTheme());
  window.resize(args.width, args.height);
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  return layout;
}

}  // namespace corvel::preview
