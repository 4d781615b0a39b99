#pragma once
// The application-support directory, under which the start-up log, the databases and the
// outbox's file copies live. Tests point it at a temporary folder.
//
// What the application writes there is its user's alone, whatever the umask: folders 0700 and
// files 0600 (the databases hold clients' names, national ids, phones and case files). Folders and
// files an earlier version left readable are tightened the first time the folder is asked for.

#include <QString>
#include <QStringList>
#include <optional>

namespace corvel::app_paths {

// The folder, created when missing; nullopt when it cannot be found or made.
std::optional<QString> supportDir();

// The folder `relative` (such as "databases/api.example") under the support folder, created when
// missing, private like every folder between; nullopt when it cannot be made.
std::optional<QString> privateDir(const QString& relative);

// Makes a file (or folder) the application wrote its user's alone: files 0600, folders 0700.
bool makePrivate(const QString& path);

// A file about to be written by someone else (SQLite): created empty and private when missing,
// else tightened, with the side files beside it (`path` + suffix) that exist.
bool preparePrivateFile(const QString& path, const QStringList& sideSuffixes = {});

// Replaces the platform's folder (tests); an empty optional restores the platform's.
// Setting the override to an empty QString makes the folder unavailable.
void overrideSupportDir(std::optional<QString> path);

}  // namespace corvel::app_paths
