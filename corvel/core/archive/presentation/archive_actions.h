#pragma once
// What the office lists call to archive a record and to open the archive of their kind.

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

#include "corvel/core/archive/domain/archive_kind.h"
#include "corvel/core/utils/json_kit.h"

class QWidget;

namespace corvel {

class ArchiveUseCases;

class ArchiveActions {
 public:
  // Whether the user may archive office records; false when that cannot be told.
  static QCoro::Task<bool> allowed();
  // Opens the archived-items dialog; calls onChanged when it was closed after a restore.
  static QCoro::Task<void> show(QPointer<QWidget> context, ArchiveKind kind, std::function<void()> onChanged);
  // Archives the record with the server id `id` (any JSON value; it must read as a whole number
  // above 0) and gives the confirmation to show. A refusal raises WorkspaceActionException with
  // the message to show.
  static QCoro::Task<QString> archive(ArchiveKind kind, Json id);
  // The same over the given use cases (archive() takes the registry's).
  static QCoro::Task<QString> archiveWith(std::shared_ptr<ArchiveUseCases> useCases, ArchiveKind kind, Json id);

  ArchiveActions() = delete;
};

}  // namespace corvel
