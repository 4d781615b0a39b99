/*
 * Stands between the office lists and the archive: it answers whether archiving is permitted,
 * opens the dialog of a kind, and archives one record by its id. archive() only fetches the use
 * cases from the registry; the id check and the message are in archiveWith().
 */
#include "corvel/core/archive/presentation/archive_actions.h"

#include "corvel/core/archive/domain/archive_usecases.h"
#include "corvel/core/archive/presentation/archived_items_dialog.h"
#include "corvel/core/di/service_registry.h"
#include "corvel/core/navigation/workspace_bridge.h"
#include "corvel/core/services/employee_permissions_service.h"
#include "corvel/core/utils/path_segment.h"

namespace corvel {

QCoro::Task<bool> ArchiveActions::allowed() {
  try {
    const bool allowed = co_await EmployeePermissions::canDeleteOfficeRecords();
    co_return allowed;
  } catch (...) {
    // A permission check that fails counts as a refusal, and its exception stops here.
    co_return false;
  }
}

QCoro::Task<void> ArchiveActions::show(QPointer<QWidget> context, ArchiveKind kind, std::function<void()> onChanged) {
  const bool changed = co_await archived_items_dialog::showArchivedItems(context, kind);
  if (changed && onChanged) onChanged();
}

QCoro::Task<QString> ArchiveActions::archive(ArchiveKind kind, Json id) {
  std::shared_ptr<ArchiveUseCases> useCases = di::Registry::instance().get<ArchiveUseCases>();
  const QString done = co_await archiveWith(std::move(useCases), kind, std::move(id));
  co_return done;
}

QCoro::Task<QString> ArchiveActions::archiveWith(std::shared_ptr<ArchiveUseCases> useCases, ArchiveKind kind, Json id) {
  const QString text = id.is_null() ? QString() : json::textForm(id);
  // Checked before the use case is called, so a record without a server id queues no write.
  if (!isServerId(text)) throw WorkspaceActionException(QString::fromUtf16(kRecordNotOnServer));
  // The result's bool is dropped: a queued archive gets the same confirmation as one the server
  // took.
  co_await unwrapResult(useCases->archive(kind, text));
  co_return QStringLiteral("تمت أرشفة ") + archiveKindTexts(kind).label;
}

}  // namespace corvel
