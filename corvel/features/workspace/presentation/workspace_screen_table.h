#pragma once
// What the application hands the workspace screen through the registry: the pages of the screens it
// builds itself and the rows of its plain-list screens. The workspace knows them only through this.

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "corvel/core/navigation/workspace_navigation.h"
#include "corvel/core/utils/json_kit.h"

class QWidget;

namespace corvel {

struct WorkspaceScreenTable {
  // The page built for a screen id (framed when the screen says so), or nullptr for an id the
  // application has no page for; open is the workspace's open operation.
  using Page = std::function<QWidget*(const QString& screenId, const std::optional<QString>& filter,
                                      const OpenRoute& open)>;
  // A screen's rows, by screen id.
  using Rows = std::function<QCoro::Task<QList<Json>>(QString screenId)>;

  Page page;
  Rows liveRows;   // fails with the message to show
  Rows savedRows;  // empty when nothing is stored
};

}  // namespace corvel
