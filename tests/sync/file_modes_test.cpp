// What the application writes under its support folder is its user's alone, whatever the umask:
// folders 0700, files 0600, after real work (an account opened, a first fetch, a queued
// attachment, a generated PDF, a logged failure), and what an earlier run left readable is
// tightened the first time the folder is used.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDirIterator>
#include <QTemporaryDir>

#include "corvel/core/services/startup_log.h"
#include "corvel/core/utils/app_paths.h"
#include "corvel/features/clients/data/clients_repository.h"
#include "corvel/features/settlement_request/data/settlement_pdf_builder.h"
#include "tests/sync/sync_fixture.h"

namespace corvel::testing {
namespace {

// Every entry under the folder with its mode bits (links left out: they are not followed).
QList<std::pair<QString, int>> modesUnder(const QString& root) {
  QList<std::pair<QString, int>> found;
  struct stat info {};
  if (::stat(QFile::encodeName(root).constData(), &info) == 0) found.append({QStringLiteral("."), int(info.st_mode & 07777)});
  QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || S_ISLNK(info.st_mode)) continue;
    found.append({QDir(root).relativeFilePath(path), int(info.st_mode & 07777) | (S_ISDIR(info.st_mode) ? 010000 : 0)});
  }
  return found;
}

void expectPrivate(const QList<std::pair<QString, int>>& modes) {
  for (const auto& [path, mode] : modes) {
    const bool folder = path == QLatin1String(".") || (mode & 010000);
    EXPECT_EQ(mode & 07777, folder ? 0700 : 0600) << path.toStdString() << " has " << std::oct << (mode & 07777);
  }
}

class FileModesTest : public SyncTest {
 protected:
  void SetUp() override {
    previousMask_ = ::umask(022);  // the usual desktop umask: everything readable by everyone
    SyncTest::SetUp();
  }
  void TearDown() override {
    SyncTest::TearDown();
    ::umask(previousMask_);
  }
  mode_t previousMask_ = 0;
};

TEST_F(FileModesTest, EverythingWrittenAfterSignInAFetchAQueuedAttachmentAndAPdfIsPrivate) {
  // The account's databases are open since sign-in; a first fetch writes through them.
  server_.onJson("GET", "/api/clients", 200,
                 Json{{"data", Json::array({Json{{"id", 5}, {"name", "منى"}, {"national_id", "29001011234567"}}})}});
  ASSERT_EQ(runSync(ClientsRepository::getClients()).size(), 1);

  // A document picked offline waits in the outbox as a copy of its own.
  QTemporaryDir picked;
  QFile chosen(picked.filePath(QStringLiteral("عقد.pdf")));
  ASSERT_TRUE(chosen.open(QIODevice::WriteOnly));
  chosen.write("%PDF-1.4 test");
  chosen.close();
  OutboxService::enqueue(QStringLiteral("/add/case_doc"), QStringLiteral("case_document"), Json::object(),
                         EnqueueOptions().withFiles({OutboxFile{"document_file", chosen.fileName(), std::nullopt}}));
  ASSERT_EQ(outboxFiles().size(), 1);

  const auto pdf = SettlementPdfBuilder::saveToTemporaryFile(SettlementFileData{});
  ASSERT_TRUE(pdf);
  StartupLog::resetForTesting();
  StartupLog::write(QStringLiteral("test"), std::make_exception_ptr(std::runtime_error("logged")));
  StartupLog::resetForTesting();

  const auto modes = modesUnder(support_.path());
  QStringList names;
  for (const auto& entry : modes) names << entry.first;
  for (const char* expected : {"databases", "outbox", "tmp", "logs/startup.log"})
    EXPECT_TRUE(names.join(u'\n').contains(QLatin1String(expected))) << expected;
  EXPECT_TRUE(std::any_of(names.begin(), names.end(), [](const QString& n) { return n.endsWith(QLatin1String(".db-wal")); }))
      << names.join(u' ').toStdString();
  expectPrivate(modes);
}

TEST(SupportFolderModes, WhatAnEarlierRunLeftReadableIsTightenedWhenTheFolderIsFirstUsed) {
  QTemporaryDir root;
  const QString support = root.filePath(QStringLiteral("support"));
  ASSERT_TRUE(QDir().mkpath(support + QStringLiteral("/databases/api.example")));
  ASSERT_TRUE(QDir().mkpath(support + QStringLiteral("/outbox/api.example")));
  for (const char* name : {"/databases/api.example/user_1.db", "/databases/api.example/user_1.db-wal",
                           "/outbox/api.example/1_card.jpg"}) {
    QFile file(support + QLatin1String(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ASSERT_EQ(::chmod(QFile::encodeName(file.fileName()).constData(), 0644), 0);
  }
  for (const char* folder : {"", "/databases", "/databases/api.example", "/outbox", "/outbox/api.example"})
    ASSERT_EQ(::chmod(QFile::encodeName(support + QLatin1String(folder)).constData(), 0755), 0);

  app_paths::overrideSupportDir(support);
  const auto used = app_paths::supportDir();
  app_paths::overrideSupportDir(std::nullopt);
  ASSERT_TRUE(used);
  const auto modes = modesUnder(support);
  EXPECT_EQ(modes.size(), 8);
  expectPrivate(modes);
}

}  // namespace
}  // namespace corvel::testing
