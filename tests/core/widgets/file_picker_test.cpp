/*
 * Checks how files are picked and saved through the desktop dialogs, with a scoped fake standing
 * in for the dialogs themselves. A test sets the fake's next answer, runs the picker or saver to
 * its end with runSync, then reads back what the fake recorded: filters, suggestions and replace
 * questions. The files are real and live in a temporary folder, so sizes, contents and failures
 * come from the disk. The name and filter rules are checked first, as plain functions.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <tuple>

#include "corvel/core/services/desktop_file_picker.h"
#include "corvel/core/widgets/entry_fields.h"
#include "tests/core/widgets/fake_dialogs.h"
#include "tests/support/async_test.h"

using namespace corvel;
using corvel::testing::runSync;
using corvel::testing::ScopedFakeDialogs;

namespace {

QByteArray readAll(const QString& path) {
  QFile file(path);
  // The marker keeps a file that cannot be opened apart from one that is empty, which reads as an
  // empty array.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  // A failed ASSERT leaves this helper only; the calling test runs on, though it is marked as
  // failed.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

TEST(FileNames, LastSegmentOfEitherSeparator) {
  EXPECT_EQ(fileNameOf(QStringLiteral("C:\\docs\\عقد.pdf")), QStringLiteral("عقد.pdf"));
  EXPECT_EQ(fileNameOf(QStringLiteral("/home/office/عقد إيجار.PDF")), QStringLiteral("عقد إيجار.PDF"));
  EXPECT_EQ(fileNameOf(QStringLiteral("/mixed\\parts/a.png")), QStringLiteral("a.png"));
  EXPECT_EQ(fileNameOf(QStringLiteral("plain.txt")), QStringLiteral("plain.txt"));
  // Nothing follows the last separator, so the name is empty and does not fall back to "folder".
  EXPECT_EQ(fileNameOf(QStringLiteral("/folder/")), QString());
}

TEST(FileFilters, MatchEveryLetterCase) {
  const QString filter = desktop_file_picker::nameFilter(QStringLiteral("الملفات المسموح بها"),
                                                         {QStringLiteral("pdf"), QStringLiteral("jpg")});
  // Each letter becomes a pair of both cases, so the pattern itself matches "PDF", "pdf" and "Pdf"
  // even where the matching is case-sensitive.
  EXPECT_EQ(filter, QStringLiteral("الملفات المسموح بها (*.[pP][dD][fF] *.[jJ][pP][gG])"));
  const QRegularExpression pdf(QRegularExpression::wildcardToRegularExpression(QStringLiteral("*.[pP][dD][fF]")));
  EXPECT_TRUE(pdf.match(QStringLiteral("عقد.PDF")).hasMatch());
  EXPECT_TRUE(pdf.match(QStringLiteral("عقد.pdf")).hasMatch());
  // The converted wildcard is anchored at both ends, so ".pdf" in the middle of a name does not
  // count.
  EXPECT_FALSE(pdf.match(QStringLiteral("عقد.pdf.exe")).hasMatch());
}

TEST(PickFiles, NamesSizesAndOrder) {
  QTemporaryDir dir;
  const QString existing = dir.filePath(QStringLiteral("عقد.pdf"));
  writeFile(existing, QByteArray(1234, 'x'));
  const QString empty = dir.filePath(QStringLiteral("فارغ.png"));
  writeFile(empty, {});
  const QString missing = dir.filePath(QStringLiteral("محذوف.jpg"));

  ScopedFakeDialogs dialogs;
  // The missing file comes first on purpose: the result must keep the order of the answer and must
  // not drop a path that cannot be read.
  dialogs->openAnswer = {missing, existing, empty};
  const QList<PickedFile> files =
      runSync(desktop_file_picker::pickDesktopFiles({QStringLiteral("pdf"), QStringLiteral("png")}, true));
  ASSERT_EQ(files.size(), 3);
  auto fields = [](const PickedFile& f) { return std::make_tuple(f.name, f.path, f.size); };
  // An unknown size is nullopt, while the empty file below has the known size 0.
  EXPECT_EQ(fields(files[0]), std::make_tuple(QStringLiteral("محذوف.jpg"), missing, std::optional<qint64>()));
  EXPECT_EQ(fields(files[1]), std::make_tuple(QStringLiteral("عقد.pdf"), existing, std::optional<qint64>(1234)));
  EXPECT_EQ(fields(files[2]), std::make_tuple(QStringLiteral("فارغ.png"), empty, std::optional<qint64>(0)));
  EXPECT_EQ(dialogs->openFilters.value(0), QStringLiteral("الملفات المسموح بها (*.[pP][dD][fF] *.[pP][nN][gG])"));
  EXPECT_EQ(dialogs->openMultiple, std::vector<bool>{true});

  dialogs->openAnswer.clear();
  EXPECT_TRUE(runSync(desktop_file_picker::pickDesktopFiles({QStringLiteral("pdf")})).isEmpty());
  // Left out, the second argument means a single choice.
  EXPECT_EQ(dialogs->openMultiple.back(), false);
  EXPECT_EQ(runSync(pickOneFile({QStringLiteral("pdf")})), std::nullopt);
  dialogs->openAnswer = {existing};
  EXPECT_EQ(runSync(pickOneFile({QStringLiteral("pdf")})), existing);
}

class SaveFileTest : public ::testing::Test {
 protected:
  std::optional<QString> save(const QByteArray& bytes) {
    return runSync(desktop_file_picker::saveDesktopFile(QStringLiteral("تقرير"), bytes, QStringLiteral("pdf")));
  }
  QTemporaryDir dir;
  ScopedFakeDialogs dialogs;
};

TEST_F(SaveFileTest, AppendsTheExtensionOnlyWhenMissing) {
  dialogs->saveAnswer = dir.filePath(QStringLiteral("تقرير"));
  EXPECT_EQ(save("one"), dir.filePath(QStringLiteral("تقرير.pdf")));
  EXPECT_EQ(readAll(dir.filePath(QStringLiteral("تقرير.pdf"))), QByteArray("one"));
  // The bytes go to the completed path alone; no file is left under the name as typed.
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("تقرير"))));
  EXPECT_EQ(dialogs->saveSuggestions.value(0), QStringLiteral("تقرير"));
  EXPECT_EQ(dialogs->saveFilters.value(0), QStringLiteral("PDF (*.[pP][dD][fF])"));

  dialogs->saveAnswer = dir.filePath(QStringLiteral("نسخة.PDF"));
  // The extension is compared without regard to case: "PDF" already counts as "pdf", so no second
  // one is added.
  EXPECT_EQ(save("two"), dir.filePath(QStringLiteral("نسخة.PDF")));
  EXPECT_EQ(readAll(dir.filePath(QStringLiteral("نسخة.PDF"))), QByteArray("two"));
  EXPECT_TRUE(dialogs->replaceAsks.isEmpty());
}

TEST_F(SaveFileTest, AFileTheDialogNeverAskedAboutIsReplacedOnlyWhenTheUserAgrees) {
  const QString target = dir.filePath(QStringLiteral("تقرير.pdf"));
  writeFile(target, "old");
  dialogs->saveAnswer = dir.filePath(QStringLiteral("تقرير"));

  dialogs->replaceAnswer = false;
  EXPECT_EQ(save("new"), std::nullopt);
  EXPECT_EQ(dialogs->replaceAsks, QStringList{target});
  EXPECT_EQ(readAll(target), QByteArray("old"));

  dialogs->replaceAnswer = true;
  EXPECT_EQ(save("new"), target);
  EXPECT_EQ(readAll(target), QByteArray("new"));

  // A name typed with its extension was the dialog's own question.
  dialogs->saveAnswer = target;
  EXPECT_EQ(save("newer"), target);
  // The two questions are the refused save and the agreed one; the third save added none.
  EXPECT_EQ(dialogs->replaceAsks.size(), 2);
  EXPECT_EQ(readAll(target), QByteArray("newer"));
}

TEST_F(SaveFileTest, CancelWritesNothingAndAFailedWriteReachesTheCaller) {
  dialogs->saveAnswer.reset();
  EXPECT_EQ(save("x"), std::nullopt);
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());

  // A plain file takes the place of the parent folder, so the target cannot be opened for writing.
  writeFile(dir.filePath(QStringLiteral("ملف")), "a file where a folder should be");
  dialogs->saveAnswer = dir.filePath(QStringLiteral("ملف/تقرير.pdf"));
  EXPECT_THROW(save("x"), FileWriteError);
}

}  // namespace
