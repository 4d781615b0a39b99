/*
 * Puts each database test on known ground: DbManager is reset, and the app clock stands at noon on
 * 14 December 2026 until a test moves it. Database files live below a temporary support folder,
 * where tests can inspect them by path or through a second connection.
 */
#pragma once
// A fresh application-support folder, a clean DbManager and the console lines printed meanwhile.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QStringList>
#include <functional>

#include "corvel/core/database/db_manager.h"
#include "corvel/core/utils/clock.h"
#include "tests/support/console_capture.h"
#include "tests/support/temp_support_dir.h"

namespace corvel::testing {


// Works on a file through a connection of its own, as another program would.
inline void withRawDb(const QString& path, const std::function<void(QSqlDatabase&)>& work) {
  const QString name = QStringLiteral("raw_test_connection");
  {
    // This handle must leave its scope before removeDatabase, because Qt warns about a connection
    // that is still in use.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(path);
    ASSERT_TRUE(db.open());
    work(db);
    db.close();
  }
  QSqlDatabase::removeDatabase(name);
}

inline QByteArray readBytes(const QString& path) {
  QFile f(path);
  // An unreadable file gives the same empty result as an empty one.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
inline void writeBytes(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

class DatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DbManager::resetForTesting();
    setAppClock(&clock_);
  }
  void TearDown() override {
    // Runs before the members are destroyed, so the databases close while their folder still
    // exists.
    DbManager::resetForTesting();
    setAppClock(nullptr);
  }

  QString dbDir() const { return support_.filePath(QStringLiteral("databases/api.corvel.example")); }
  QString dbFile(const QString& name) const { return QDir(dbDir()).filePath(name); }
  QStringList dbDirEntries() const {
    return QDir(dbDir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
  }

  TempSupportDir support_;
  FixedClock clock_{QDateTime(QDate(2026, 12, 14), QTime(12, 0, 0))};
  ConsoleCapture console_;
};

}  // namespace corvel::testing
