#pragma once
// A records page whose adds, edits and deletes follow the account's rights to its kind of record,
// with the archive and the activity tab: what the tasks and the reports screens share. Each page
// keeps its own rows, forms and the actions of its kind.

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

#include "corvel/core/archive/domain/archive_kind.h"
#include "corvel/core/permissions/record_permissions.h"
#include "corvel/core/utils/json_kit.h"
#include "corvel/shared/widgets/records_board_page.h"
#include "desktop_workspace/src/office_pages/office_records_contract.h"

namespace corvel {

class PermittedRecordsPage : public RecordsBoardPage {
  Q_OBJECT
 public:
  desktop_workspace::OfficeRecordsConfig boardConfig() override;

  virtual void openAdd() = 0;
  virtual void openEdit(const Json& row) = 0;

  const RecordPermissions& permissions() const { return permissions_; }
  void setPermissions(RecordPermissions rights);
  bool starting() const { return !started() || startsPending() > 0; }

 protected:
  struct Kind {
    ArchiveKind archive;
    QString activityType;  // what the server files a record's activity under
    QString archiveWarning = QStringLiteral("يختفي من القوائم والأجندة، ويمكن استرجاعه من «المؤرشفة».");
  };

  // openAddAtStart: the add form opens as soon as the page is first shown.
  PermittedRecordsPage(QString screenId, std::optional<QString> initialFilter, bool openAddAtStart, Kind kind,
                       QWidget* parent);

  // The question asked before a row is deleted, and the delete.
  virtual QString deleteQuestion(const Json& row) const = 0;
  virtual desktop_workspace::MessageFuture deleteRow(const Json& row) = 0;
  // The actions of the page's own kind, added to the common ones.
  virtual void addKindActions(desktop_workspace::OfficeRecordActions& bundle) = 0;
  // The account's rights to the kind, asked when the page is first shown.
  virtual QCoro::Task<RecordPermissions> askPermissions() = 0;

  void firstShown() override;

 private:
  desktop_workspace::OfficeRecordActions actions();

  bool openAddAtStart_;
  Kind kind_;
  RecordPermissions permissions_;
};

}  // namespace corvel
