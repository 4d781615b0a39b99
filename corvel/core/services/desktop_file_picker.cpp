/*
 * Runs the open and save dialogs as coroutines over entryDialogs(). Picking turns the chosen paths
 * into PickedFile entries; saving settles the final path, asks again if that path changed, and
 * then writes the bytes. A save without a chosen or confirmed path gives nullopt, while a failed
 * write throws FileWriteError to the awaiting caller.
 */
#include "corvel/core/services/desktop_file_picker.h"

#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>

#include "corvel/core/widgets/entry_dialogs.h"

namespace corvel {

FileWriteError::FileWriteError(const QString& message) : std::runtime_error(message.toStdString()) {}

QString fileNameOf(const QString& path) {
  // Either separator may come last. With neither, both searches give -1 and the whole text is
  // returned; a path ending in a separator gives an empty name.
  const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
  return path.mid(cut + 1);
}

namespace desktop_file_picker {
namespace {

// Spells out both cases of each letter, so the match does not depend on a case-sensitive filter:
// "mp4" becomes "*.[mM][pP]4".
QString anyCasePattern(const QString& extension) {
  QString pattern = QStringLiteral("*.");
  for (const QChar c : extension) {
    const QChar lower = c.toLower();
    const QChar upper = c.toUpper();
    if (lower == upper) {
      // The other characters that mean something in a wildcard are kept out of the filter.
      if (c == QLatin1Char('[') || c == QLatin1Char(']') || c == QLatin1Char('*') || c == QLatin1Char('?')) continue;
      pattern += c;
    } else {
      pattern += QLatin1Char('[') + lower + upper + QLatin1Char(']');
    }
  }
  return pattern;
}

void writeReplacing(const QString& path, const QByteArray& bytes) {
  // QSaveFile writes to a temporary file and replaces the target only in commit, so a failure
  // before that leaves an existing file as it was.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) throw FileWriteError(file.errorString());
  if (file.write(bytes) != bytes.size()) {
    // Read before cancelWriting, so the message is the one from the failed write.
    const QString reason = file.errorString();
    file.cancelWriting();
    throw FileWriteError(reason);
  }
  if (!file.commit()) throw FileWriteError(file.errorString());
}

}  // namespace

QString nameFilter(const QString& groupLabel, const QStringList& extensions) {
  QStringList patterns;
  for (const QString& extension : extensions) patterns << anyCasePattern(extension);
  return groupLabel + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

QList<PickedFile> pickedFiles(const QStringList& paths) {
  QList<PickedFile> files;
  files.reserve(paths.size());
  for (const QString& path : paths) {
    PickedFile file{fileNameOf(path), path, std::nullopt};
    const QFileInfo info(path);
    // The size stays nullopt for a path that does not exist, which keeps it apart from an empty
    // file's 0.
    if (info.exists()) file.size = info.size();
    files.append(std::move(file));
  }
  return files;
}

QCoro::Task<QList<PickedFile>> pickDesktopFiles(QStringList extensions, bool multiple, QPointer<QWidget> parent,
                                                QString groupLabel) {
  if (groupLabel.isEmpty()) groupLabel = QStringLiteral("الملفات المسموح بها");
  const QString filter = nameFilter(groupLabel, extensions);
  const QStringList paths = co_await entryDialogs().openFiles(parent, filter, multiple);
  co_return pickedFiles(paths);
}

QCoro::Task<std::optional<QString>> saveDesktopFile(QString suggestedName, QByteArray bytes, QString extension,
                                                    QPointer<QWidget> parent) {
  const QString filter = nameFilter(extension.toUpper(), QStringList(extension));
  const std::optional<QString> chosen = co_await entryDialogs().saveFile(parent, suggestedName, filter);
  if (!chosen || chosen->isEmpty()) co_return std::nullopt;

  QString path = *chosen;
  // The extension is expected without its dot, since the dot is added both here and in the filter.
  const QString suffix = QLatin1Char('.') + extension;
  // Case is ignored: with "pdf", "a.PDF" is kept and "a.txt" becomes "a.txt.pdf".
  if (!path.toLower().endsWith(suffix.toLower())) {
    path += suffix;
    // The dialog asked about the name as typed, not about this one.
    if (QFileInfo::exists(path)) {
      const bool replace = co_await entryDialogs().confirmReplace(parent, path);
      if (!replace) co_return std::nullopt;
    }
  }
  writeReplacing(path, bytes);
  co_return path;
}

}  // namespace desktop_file_picker
}  // namespace corvel
