#include "desktop_workspace/src/icons/icons.h"

namespace desktop_workspace {

QIcon namedIcon(const QString&) { return {}; }

}  // namespace desktop_workspace
