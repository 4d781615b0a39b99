// No local midnight is built by hand: on the day Egypt's clocks go forward at midnight,
// QDateTime(date, QTime(0, 0)) is no moment at all. A day becomes a moment through
// QDate::startOfDay(). This scan of the sources keeps the construction out of the application.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include "tests/support/source_tree.h"

namespace {

using corvel::testing::sourceTree;

// A QDateTime built, as a temporary or a variable, from arguments (up to the statement's end) that
// hold QTime(0, 0), QTime(0,0) or the same with zero seconds.
const QRegularExpression& handBuiltMidnight() {
  static const QRegularExpression pattern(
      QStringLiteral(R"(\bQDateTime\s*(\w+\s*)?[({][^;]*?QTime\s*\(\s*0\s*,\s*0\s*(,\s*0\s*)*\))"));
  return pattern;
}

QStringList offendingLines(const QString& text, const QString& name) {
  QStringList found;
  for (auto it = handBuiltMidnight().globalMatch(text); it.hasNext();) {
    const auto match = it.next();
    found << name + QLatin1Char(':') + QString::number(text.left(match.capturedStart()).count(u'\n') + 1);
  }
  return found;
}

TEST(LocalMidnightScan, ThePatternFindsTheHandBuiltMidnightInItsForms) {
  EXPECT_EQ(offendingLines(QStringLiteral("x = QDateTime(date, QTime(0, 0));"), QStringLiteral("a")).size(), 1);
  EXPECT_EQ(offendingLines(QStringLiteral("QDateTime(d,QTime(0,0))"), QStringLiteral("a")).size(), 1);
  EXPECT_EQ(offendingLines(QStringLiteral("QDateTime(\n  day,\n  QTime(0, 0, 0), Qt::LocalTime);"), QStringLiteral("a")),
            QStringList{QStringLiteral("a:1")});
  EXPECT_EQ(offendingLines(QStringLiteral("const QDateTime at{day, QTime(0, 0)};"), QStringLiteral("a")).size(), 1);
  EXPECT_TRUE(offendingLines(QStringLiteral("QDateTime(date, QTime(10, 0)); day.startOfDay(); QTime(0, 0);"),
                             QStringLiteral("a"))
                  .isEmpty());
}

TEST(LocalMidnightScan, TheApplicationBuildsNoLocalMidnightByHand) {
  const QDir root = sourceTree();
  ASSERT_TRUE(root.exists(QStringLiteral("corvel"))) << "source tree not found";
  QStringList found;
  int scanned = 0;
  for (const char* package : {"corvel", "desktop_workspace"}) {
    QDirIterator it(root.filePath(QLatin1String(package)), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
      QFile file(it.next());
      ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
      found += offendingLines(QString::fromUtf8(file.readAll()), root.relativeFilePath(file.fileName()));
      ++scanned;
    }
  }
  EXPECT_GT(scanned, 300);
  EXPECT_TRUE(found.isEmpty()) << found.join(QStringLiteral(", ")).toStdString();
}

}  // namespace
