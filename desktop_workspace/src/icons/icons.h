#pragma once
// Every icon of the UI package and the app is asked for by name here, so the design kit can
// supply the artwork in one place. Until it does, a name gives an empty icon and the views
// simply show no picture.

#include <QIcon>
#include <QString>

namespace desktop_workspace {

QIcon namedIcon(const QString& name);

}  // namespace desktop_workspace
