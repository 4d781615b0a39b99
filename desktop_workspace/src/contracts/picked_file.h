#pragma once
// A file chosen in an open-file dialog, as the host hands it to the pages.

#include <QString>
#include <optional>

namespace desktop_workspace {

struct PickedFile {
  QString name;                // the last segment of the path
  QString path;                // the full local path
  std::optional<qint64> size;  // bytes; absent when the length could not be read

  // The text after the last "." of the name, lower-cased; empty without one or when it ends the name.
  QString extension() const;
};

}  // namespace desktop_workspace
