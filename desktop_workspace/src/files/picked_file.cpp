/*
 * Takes a file's extension from its name: "a.tar.GZ" gives "gz", "a." gives nothing.
 */
#include "desktop_workspace/src/files/picked_file.h"

namespace desktop_workspace {

QString PickedFile::extension() const {
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  if (dot < 0) return {};
  return name.mid(dot + 1).toLower();
}

}  // namespace desktop_workspace
