#pragma once
// The cases screen: the records board fed with the office's cases, and in its place, while they
// are open, the case wizard or the case edit page. The board is built once and kept while the
// others show, so its filters and selection survive a visit to a form.

#include <QFuture>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

#include "corvel/core/async/latest_on_worker.h"
#include "corvel/core/services/employee_permissions_service.h"
#include "corvel/core/utils/json_kit.h"
#include "corvel/features/cases/data/repositories/case_details_repository.h"
#include "corvel/features/cases/presentation/pages/case_edit_page.h"
#include "corvel/features/cases/presentation/pages/case_wizard_page.h"
#include "corvel/core/models/case_model.h"
#include "corvel/shared/widgets/records_board_page.h"
#include "desktop_workspace/src/office_pages/office_records_contract.h"

class QStackedWidget;

namespace corvel {

class CasesUseCases;
class CaseRelatedActions;
template <typename T>
class RecordsBoardCubit;

// The row in which a case reaches the UI package: always the same 21 keys in the same order.
// Blank texts become null; other texts go in untouched, and the id is never blanked.
Json caseRow(const CaseModel& model);

// The status shown for a case created on this device that still waits in the outbox.
inline constexpr char16_t kPendingCaseWaiting[] = u"محفوظة على الجهاز — تُرفع عند عودة الاتصال";
inline constexpr char16_t kPendingCaseRejected[] = u"رفضها الخادم: ";
inline constexpr char16_t kCaseNotUploaded[] = u"القضية لم تُرفع إلى الخادم بعد";

class CasesPage : public RecordsBoardPage {
  Q_OBJECT
 public:
  // openWizard: opened as "caseCreate", the wizard shows first. target: the deep-link record,
  // the board's first filter.
  CasesPage(bool openWizard, std::optional<QString> target, QWidget* parent = nullptr);
  ~CasesPage() override;

  enum class Mode { board, wizard, edit };
  Mode mode() const;
  QWidget* currentPage() const;

  desktop_workspace::OfficeRecordsConfig boardConfig() override;

  QFuture<Json> details(const Json& row) override;
  QFuture<std::optional<Json>> savedDetails(const Json& row) override;

  void openWizard(std::optional<Json> source);
  void closeWizard(bool saved);
  void openEdit(const Json& row);
  void closeEdit(bool saved);
  void reload() override;
  // No load of the list runs and no list waits to reach the board.
  bool listSettled() const;

  // The case actions the board calls (also reached through actions()).
  QFuture<bool> confirmDelete(QWidget* context, const Json& row);
  desktop_workspace::MessageFuture deleteCase(const Json& row);
  std::optional<QString> deleteWarning() const;
  desktop_workspace::MessageFuture addParty(QWidget* context, const Json& row, bool client);
  desktop_workspace::MessageFuture archive(const Json& row);
  QFuture<void> reactivate(const Json& row);
  QFuture<void> appeal(const Json& row);
  std::optional<desktop_workspace::DocumentActions> documents(const Json& row);
  // The keys of the parties already on the case, as the add-party dialog compares them.
  static QSet<QString> partyKeysOf(const Json& row, bool clients);

  // The start requests (archive right, case rights) have not all answered yet.
  bool starting() const { return startsPending() > 0; }
  // Tests set the rights the start requests would otherwise bring.
  void setPermissions(ResourcePermissions rights);

  bool isOwner() const { return isOwner_; }
  const ResourcePermissions& permissions() const { return permissions_; }
  // The actions on a case's sessions, works and reports.
  CaseRelatedActions& related() { return *related_; }

 protected:
  void firstShown() override;

 private:
  RecordsBoardCubit<CaseModel>& holder();
  void holderChanged();
  // A list of cases and the rows made of it.
  struct ShownCases {
    QList<CaseModel> cases;
    RefusedCreates refused;  // those of them made here whose create the server refused
    std::shared_ptr<const QList<Json>> rows;
    std::shared_ptr<desktop_workspace::PreparedRows> prepared;
  };
  // Turns the holder's state into the rows handed to the board, keeping the very same rows
  // future while the list object stays the same. A list is converted on a worker and shown once
  // ready, unless a newer state came first; a failure is shown at once. Whether the board's rows
  // changed now.
  bool rowsForState();
  void showMode();
  Json pendingDetails(const QString& tempId, const Json& row) const;
  std::optional<desktop_workspace::OfficeRecordActions> actions();

  std::shared_ptr<CasesUseCases> useCases_;
  std::unique_ptr<RecordsBoardCubit<CaseModel>> holder_;

  QStackedWidget* stack_;
  QPointer<QWidget> boardFrame_;
  QPointer<QWidget> formPage_;

  ResourcePermissions permissions_;
  bool isOwner_ = false;
  bool wizardOpen_ = false;
  std::optional<Json> wizardSource_;
  std::optional<QString> editCaseId_;
  // The list last turned into rows; held so that its shared data stays alive while it is
  // compared by identity.
  std::optional<QList<CaseModel>> lastCases_;
  // Only the newest list's rows are shown.
  async::LatestOnWorker conversion_;
  // The cases whose rows were last shown.
  std::shared_ptr<const ShownCases> shownCases_;
  std::optional<CaseDeleteScope> deleteScope_;
  std::unique_ptr<CaseRelatedActions> related_;
};

}  // namespace corvel
