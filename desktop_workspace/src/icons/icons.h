#pragma once
// Every icon of the UI package and the app is asked for by name here, so the artwork comes from
// one place: the icon font of the design kit. A name it does not know gives an empty icon and the
// view simply shows no picture.

#include <QIcon>
#include <QString>

namespace desktop_workspace {

QIcon namedIcon(const QString& name);

}  // namespace desktop_workspace
