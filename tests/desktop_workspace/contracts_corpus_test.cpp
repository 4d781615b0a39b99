// Replays the fuzzer's seed corpus through every reader: nothing may throw or crash.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "tests/desktop_workspace/contracts_fuzz_input.h"

namespace {

TEST(ContractsCorpus, EverySeedReadsWithoutFailing) {
  const QDir dir(QStringLiteral(CORVEL_CONTRACTS_CORPUS));
  const auto seeds = dir.entryInfoList(QDir::Files, QDir::Name);
  // An empty or wrong corpus folder would otherwise pass with a loop that runs zero times.
  ASSERT_GE(seeds.size(), 5) << dir.absolutePath().toStdString();
  for (const QFileInfo& seed : seeds) {
    QFile file(seed.absoluteFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Adds the seed's name to a failure below, which would not otherwise tell which file caused
    // it.
    SCOPED_TRACE(seed.fileName().toStdString());
    EXPECT_NO_THROW(desktop_workspace::fuzzing::feedContracts(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                                              std::size_t(bytes.size())));
  }
}

}  // namespace
