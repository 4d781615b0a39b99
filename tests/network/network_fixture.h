#pragma once
// A signed-in device against a real HTTP server on 127.0.0.1: fresh databases, an in-memory
// keychain, the API client pointed at the test server, and every process-wide flag reset.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <memory>

#include "corvel/core/config/app_config.h"
#include "corvel/core/database/db_manager.h"
#include "corvel/core/database/sql.h"
#include "corvel/core/network/api_exception.h"
#include "corvel/core/network/server_reachability.h"
#include "corvel/core/security/secure_store.h"
#include "corvel/core/services/auth_storage_service.h"
#include "corvel/core/utils/api_helper.h"
#include "corvel/core/utils/clock.h"
#include "tests/support/async_test.h"
#include "tests/support/console_capture.h"
#include "tests/support/memory_secure_store.h"
#include "tests/support/temp_support_dir.h"
#include "tests/support/loopback_manager.h"
#include "tests/support/test_server.h"

namespace corvel::testing {

// A port on which nothing listens.
inline quint16 closedPort() {
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  const quint16 port = probe.serverPort();
  probe.close();
  return port;
}

inline const QString kVaultKey = QStringLiteral("corvel.desktop.api.corvel.example.token");
inline const QString kPlatformCourts = QStringLiteral("https://platform.corvel.example/api/delegation/courts");

// The ApiException the task ends with; a test failure when it ends otherwise.
template <typename T>
ApiException apiErrorOf(QCoro::Task<T>&& task) {
  try {
    runSync(std::move(task));
  } catch (const ApiException& e) {
    return e;
  } catch (const std::exception& e) {
    ADD_FAILURE() << "other error: " << e.what();
    return ApiException(QStringLiteral("<other error>"));
  }
  ADD_FAILURE() << "no error";
  return ApiException(QStringLiteral("<no error>"));
}

class NetworkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DbManager::resetForTesting();
    setAppClock(&clock_);
    DbManager::initGlobal();
    DbManager::initUser(QStringLiteral("tester@office.test"));
    setSecureStore(vault_);
    AuthStorageService::dropMemoryForTesting();
    ServerReachability::instance().resetForTesting();
    ApiHelper::setBaseUrlForTesting(server_.baseUrl() + QStringLiteral("/api"));
  }

  void TearDown() override {
    ApiHelper::cancelInFlight();
    QCoreApplication::processEvents();  // queued announcements of this test stay in this test
    ApiHelper::setBaseUrlForTesting(std::nullopt);
    ApiHelper::setNetworkManagerForTesting(nullptr);
    ApiHelper::setTimeoutsForTesting(std::nullopt);
    AppConfig::setSettingsForTesting(std::nullopt);
    AuthStorageService::dropMemoryForTesting();
    ServerReachability::instance().resetForTesting();
    setSecureStore(nullptr);
    DbManager::resetForTesting();
    setAppClock(nullptr);
  }

  // A remembered session with this token (no user stored).
  void signIn(const QString& token = QStringLiteral("old-token")) {
    runSync(AuthStorageService::startSession(std::nullopt, token, true));
  }

  void pointAt(const QString& baseUrl) { ApiHelper::setBaseUrlForTesting(baseUrl); }

  TempSupportDir support_;
  FixedClock clock_{QDateTime(QDate(2026, 12, 14), QTime(12, 0, 0))};
  std::shared_ptr<MemorySecureStore> vault_ = std::make_shared<MemorySecureStore>();
  TestServer server_;
  ConsoleCapture console_;
};

}  // namespace corvel::testing
