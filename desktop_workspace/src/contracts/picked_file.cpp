/*
 * Takes the extension from the name alone: "archive.tar.GZ" gives "gz", ".env" gives "env".
 */
#include "desktop_workspace/src/contracts/picked_file.h"

namespace desktop_workspace {

QString PickedFile::extension() const {
  const auto dot = name.lastIndexOf(QLatin1Char('.'));
  if (dot < 0) return QString();
  return name.mid(dot + 1).toLower();
}

}  // namespace desktop_workspace
