/*
 * Holds the workspace screen's callbacks for rows, footer, root key, sharing and the office logo.
 * The row functions test the screen id against the allowed set before they call the supplied
 * reader. Failures meant for the user leave as WorkspaceActionException.
 */
#include "corvel/features/workspace/presentation/workspace_bindings.h"

#include "corvel/core/config/app_config.h"
#include "corvel/core/navigation/workspace_bridge.h"
#include "corvel/core/utils/platform_services.h"
#include "corvel/core/widgets/entry_fields.h"
#include "corvel/features/settings/domain/office_logo_use_case.h"
#include "corvel/features/settings/domain/settings_use_cases.h"

namespace corvel {

namespace {
const QString kWorksheetEmployees = QStringLiteral("worksheetEmployees");
}

// The reader is taken by value so that the callable, with any captures its coroutine still uses,
// lives until the await is over.
QCoro::Task<QList<Json>> workspaceLiveRows(QString screenId, QSet<QString> allowed, WorkspaceScreenTable::Rows rows) {
  const bool mayAsk = allowed.contains(screenId) ||
                      (screenId == kWorksheetEmployees && allowed.contains(QStringLiteral("worksheetSetup")));
  if (!mayAsk) throw WorkspaceActionException(kScreenNotAllowed);
  co_return co_await rows(std::move(screenId));
}

QCoro::Task<QList<Json>> workspaceSavedRows(QString screenId, QSet<QString> allowed, WorkspaceScreenTable::Rows rows) {
  // A refused screen gives an empty list here, where the live version throws.
  if (!allowed.contains(screenId) && screenId != kWorksheetEmployees) co_return QList<Json>{};
  co_return co_await rows(std::move(screenId));
}

QString workspaceFooterText(bool offline) {
  if (offline) return kWorkspaceOfflineFooter;
  return AppConfig::isTestServer() ? kWorkspaceTestFooter : kWorkspaceProductionFooter;
}

QString workspaceRootKey(const SessionUser& user) {
  // Joins host, type and id with colons, as in "host:LawyerEmployee:12", so a change in any of the
  // three gives a different key.
  return QStringList{AppConfig::apiUri().host(), user.userType, user.id}.join(QLatin1Char(':'));
}

QCoro::Task<void> shareWorkspaceText(QString text) {
  if (!platformServices().shareText(text)) throw WorkspaceActionException(kSharingUnavailable);
  co_return;
}

QCoro::Task<std::optional<QString>> changeWorkspaceLogo(di::Registry* registry) {
  const QStringList images{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png")};
  const std::optional<QString> path = co_await pickOneFile(images);
  // No chosen file ends the action quietly: nothing is saved and no message comes back.
  if (!path) co_return std::nullopt;
  const std::shared_ptr<SettingsUseCases> settings = registry->get<SettingsUseCases>();
  const ApiResult<void> saved = co_await settings->changeOfficeLogo(*path);
  // Throws before the refresh, so the logo is fetched anew only after a successful save.
  if (saved.isFailure()) throw WorkspaceActionException(workspaceMessageFor(saved.failure()));
  const std::shared_ptr<OfficeLogoUseCase> logo = registry->get<OfficeLogoUseCase>();
  co_await logo->refresh();
  // The success text is returned only once the refresh has finished.
  co_return std::optional<QString>(kOfficeLogoChanged);
}

}  // namespace corvel
