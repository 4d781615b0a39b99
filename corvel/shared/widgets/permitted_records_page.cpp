/*
 * Turns an account's rights and the page's kind into the actions its records board offers. The
 * requests for those rights go out when the page is first shown, and an answer that changes
 * something redraws the board. Each redraw goes through boardConfig(), which builds the whole set
 * of actions again from the rights held at that moment. The forms and the delete itself come from
 * the subclass's virtual methods.
 */
#include "corvel/shared/widgets/permitted_records_page.h"

#include <QPointer>

#include "corvel/core/di/service_registry.h"
#include "corvel/shared/activity/activity_usecases.h"
#include "desktop_workspace/src/contracts/futures.h"

namespace corvel {

namespace dw = desktop_workspace;

PermittedRecordsPage::PermittedRecordsPage(QString screenId, std::optional<QString> initialFilter,
                                           bool openAddAtStart, Kind kind, QWidget* parent)
    : RecordsBoardPage(std::move(screenId), std::move(initialFilter), parent),
      openAddAtStart_(openAddAtStart),
      kind_(std::move(kind)) {}

void PermittedRecordsPage::setPermissions(RecordPermissions rights) {
  permissions_ = rights;
  updateBoard();
}

dw::OfficeRecordActions PermittedRecordsPage::actions() {
  dw::OfficeRecordActions bundle;
  // The callbacks hold the page weakly: one called after the page is gone opens nothing, and the
  // delete pair answers with an empty optional.
  const QPointer<PermittedRecordsPage> self(this);
  bundle.canAdd = permissions_.canAdd;
  bundle.canEdit = permissions_.canEdit;
  bundle.canDelete = permissions_.canDelete;
  bundle.add = [self](const QString&) {
    if (self) self->openAdd();
  };
  bundle.openEdit = [self](const Json& row) {
    if (self) self->openEdit(row);
  };
  bundle.deleteWarning = [self](const Json& row) {
    return dw::readyFuture(self ? std::optional<QString>(self->deleteQuestion(row)) : std::nullopt);
  };
  bundle.deleteRecord = [self](const Json& row) {
    return self ? self->deleteRow(row) : dw::readyFuture(std::optional<QString>());
  };
  addKindActions(bundle);
  addArchiveActions(bundle, kind_.archive, kind_.archiveWarning);
  di::Registry& registry = di::Registry::instance();
  if (activityRegistered(registry)) {
    // Copied out of kind_, so the tab's callback does not need the page.
    const QString type = kind_.activityType;
    addActivityTab(bundle.extraTabs, registry, [type](const Json&) { return type; });
  }
  return bundle;
}

dw::OfficeRecordsConfig PermittedRecordsPage::boardConfig() {
  dw::OfficeRecordsConfig config = baseConfig();
  withReload(config);
  config.actions = actions();
  return config;
}

void PermittedRecordsPage::firstShown() {
  di::Registry& registry = di::Registry::instance();
  // Not counted, so starting() does not wait for this answer; the archive and permissions requests
  // below do hold it true until they answer.
  if (activityRegistered(registry)) askActivityRight(registry.get<ActivityUseCases>(), false, false);
  askArchiveRight();
  takeAtStart(askPermissions(), &PermittedRecordsPage::permissions_);
  // Opened at once, the form comes before the first list: the rows the user knew of are that
  // list's, or every row would count as added.
  if (openAddAtStart_) openAdd();
}

}  // namespace corvel
