#pragma once
// Fixed colours and icons of the agenda kinds and of the library sections, the same in both themes.

#include <QColor>

#include "desktop_workspace/src/design/icons.h"

namespace desktop_workspace {

enum class TaskKind;
enum class LibraryKind;

// An administrative work linked to a case is drawn warmer than one without a case.
QColor taskColor(TaskKind kind, bool linked = false);
MaterialIcon taskIcon(TaskKind kind);

QColor libraryAccent(LibraryKind kind);
MaterialIcon libraryIcon(LibraryKind kind);

}  // namespace desktop_workspace
