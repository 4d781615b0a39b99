/*
 * Resolves the folder the application keeps its data in and narrows permissions there to the
 * owner. The other folders are built on supportDir, which creates the root, tightens it on each
 * call and walks its old contents once per process. Both folder functions give nullopt on failure,
 * so callers must check before building a path.
 */
#include "corvel/core/utils/app_paths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>
#include <mutex>

namespace corvel::app_paths {
namespace {

constexpr QFileDevice::Permissions kPrivateFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
// The execute bit is what lets the owner enter a folder; without it the files inside could not be
// opened.
constexpr QFileDevice::Permissions kPrivateFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

std::optional<QString>& overrideSlot() {
  static std::optional<QString> slot;
  return slot;
}

// Once per folder and process: what an earlier run (or version) left there is tightened too.
void tightenOnce(const QString& root) {
  static std::mutex guard;
  static QSet<QString> done;
  // Held through the whole walk, so a second thread asking for the same root waits until the old
  // entries are tightened.
  const std::lock_guard<std::mutex> lock(guard);
  if (done.contains(root)) return;
  done.insert(root);
  QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) makePrivate(it.next());
}

}  // namespace

std::optional<QString> supportDir() {
  QString path = overrideSlot() ? *overrideSlot() : QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  if (path.isEmpty()) return std::nullopt;
  if (!QDir().mkpath(path)) return std::nullopt;
  path = QDir(path).absolutePath();
  makePrivate(path);
  tightenOnce(path);
  return path;
}

std::optional<QString> privateDir(const QString& relative) {
  const std::optional<QString> support = supportDir();
  if (!support) return std::nullopt;
  QString path = *support;
  for (const QString& part : relative.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
    path += QLatin1Char('/') + part;
    // One level at a time: "databases/api.example" makes "databases" first, then "api.example"
    // inside it, each created with owner-only permissions rather than narrowed afterwards.
    if (!QFileInfo(path).isDir() && !QDir().mkdir(path, kPrivateFolder)) return std::nullopt;
    makePrivate(path);
  }
  return path;
}

bool makePrivate(const QString& path) {
  const QFileInfo info(path);
  // A link is not followed: what it points at is not the application's to change.
  if (!info.exists() || info.isSymLink()) return false;
  return QFile::setPermissions(path, info.isDir() ? kPrivateFolder : kPrivateFile);
}

bool preparePrivateFile(const QString& path, const QStringList& sideSuffixes) {
  for (const QString& suffix : sideSuffixes)
    if (QFileInfo::exists(path + suffix)) makePrivate(path + suffix);
  if (QFileInfo::exists(path)) return makePrivate(path);
  QFile file(path);
  // NewOnly makes the open fail if the file has appeared since the check above, so existing
  // content is never truncated.
  return file.open(QIODevice::WriteOnly | QIODevice::NewOnly, kPrivateFile);
}

void overrideSupportDir(std::optional<QString> path) { overrideSlot() = std::move(path); }

}  // namespace corvel::app_paths
