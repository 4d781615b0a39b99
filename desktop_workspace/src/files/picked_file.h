#pragma once
// A file the user chose in an open-file dialog, as the app hands it to the screens.

#include <QString>
#include <optional>

namespace desktop_workspace {

struct PickedFile {
  QString name;                // the last segment of the path
  QString path;                // the full local path
  std::optional<qint64> size;  // bytes; absent when the length could not be read

  // The lower-case text after the last "." of the name; empty when there is none or the name
  // ends with the dot.
  QString extension() const;

  bool operator==(const PickedFile&) const = default;
};

}  // namespace desktop_workspace
