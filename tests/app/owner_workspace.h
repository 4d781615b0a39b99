#pragma once
// The whole application with an owner signed in on real account files, over a server on
// 127.0.0.1: where the records screens' tests start. The helpers are members so that a unity
// batch joining two suites never sees two free helpers of one name.

#include <gtest/gtest.h>

#include <QStringList>
#include <memory>
#include <string_view>
#include <utility>

#include "corvel/app/app.h"
#include "corvel/app/startup.h"
#include "corvel/app/di/injection.h"
#include "corvel/core/services/auth_storage_service.h"
#include "corvel/features/auth/presentation/auth_cubit.h"
#include "corvel/features/workspace/presentation/workspace_screen.h"
#include "corvel/core/models/user_model.h"
#include "desktop_workspace/src/office_pages/office_records_design.h"
#include "tests/support/widget_driving.h"
#include "tests/support/work_end.h"
#include "tests/sync/sync_fixture.h"

namespace corvel::testing {

class OwnerWorkspaceTest : public SyncTest {
 protected:
  void SetUp() override {
    SyncTest::SetUp();
    setupDependencies(registry_);
    setupDependencies(di::Registry::instance());
    const Json owner{{"id", 17}, {"name", "أحمد سالم"}, {"email", "owner@office.test"},
                     {"created_at", "2024-01-01T10:00:00Z"}, {"updated_at", "2024-02-01T10:00:00Z"},
                     {"user_type", "Owner"}};
    runSync(AuthStorageService::startSession(UserModel::fromJson(owner), QStringLiteral("sync-token"), false));
    AuthStorageService::saveDesktopProfile(owner);
  }
  void TearDown() override {
    app_.reset();
    // As main does before its registry goes: the pages' reads still in flight (the home page's
    // month, right after a sign-in) end here, and none resumes once the registry is gone.
    endWorkOfTest();
    SyncTest::TearDown();
  }

  // The application with its own pages at 1440×900, the owner signed in: its workspace.
  WorkspaceScreen* signInOwner() {
    cubit_ = registry_.get<AuthCubit>();
    app_.reset(new CorvelApp(cubit_.get(), Startup::defaultPages(registry_)));
    app_->resize(1440, 900);
    app_->show();
    SessionUser user;
    user.id = QStringLiteral("17");
    user.name = QStringLiteral("أحمد سالم");
    user.userType = QStringLiteral("Owner");
    user.officeName = QStringLiteral("مكتب سالم");
    cubit_->signedIn(user);
    return qobject_cast<WorkspaceScreen*>(app_->content());
  }

  // After signInOwner: an employee of the office of the given type takes over the application, a
  // lawyer with full access; its workspace.
  WorkspaceScreen* signInEmployee(const QString& type) {
    SessionUser employee;
    employee.id = QStringLiteral("31");
    employee.name = QStringLiteral("محمود سامي");
    employee.userType = type;
    employee.officeName = QStringLiteral("مكتب سالم");
    if (type == QLatin1String("LawyerEmployee")) employee.permissions = Json{{"access_level", "FULL"}};
    cubit_->signedIn(employee);
    settleLayouts();
    return qobject_cast<WorkspaceScreen*>(app_->content());
  }

 public:
  // A key of a row as text; empty when absent or null.
  static QString keyOf(const Json& row, const char* key) {
    const Json* value = json::find(row, key);
    return value && !value->is_null() ? json::textForm(*value) : QString();
  }
  static Json parsed(const char* text) { return json::parse(std::string_view(text)).value(); }

  // Waits like waitUntil and names the line that waited too long.
  template <typename Ready>
  static void waitAt(int line, Ready&& ready) {
    try {
      waitUntil(std::forward<Ready>(ready));
    } catch (...) {
      ADD_FAILURE() << "waited in vain at line " << line;
      throw;
    }
  }

  static QStringList ids(desktop_workspace::OfficeRecordsDesign* board) {
    QStringList shown;
    if (const desktop_workspace::RowList rows = board->model().rows())
      for (const Json& row : *rows) shown << keyOf(row, "id");
    return shown;
  }
  static Json rowOf(desktop_workspace::OfficeRecordsDesign* board, const QString& id) {
    if (const desktop_workspace::RowList rows = board->model().rows())
      for (const Json& row : *rows)
        if (keyOf(row, "id") == id) return row;
    return Json();
  }

 protected:
  di::Registry registry_;
  std::shared_ptr<AuthCubit> cubit_;
  std::unique_ptr<CorvelApp> app_;
};

}  // namespace corvel::testing
