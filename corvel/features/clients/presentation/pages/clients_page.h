#pragma once
// The clients screen: natural and corporate clients together in one records board, and in its
// place, while one is open, the individual or company client form. The board is kept behind a
// form, so its filters, letter and selection survive the visit.

#include <QFuture>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

#include "corvel/core/navigation/page_arguments.h"
#include "corvel/core/services/employee_permissions_service.h"
#include "corvel/core/utils/json_kit.h"
#include "corvel/features/clients/data/client_kind.h"
#include "corvel/core/models/client_corporate_model.h"
#include "corvel/core/models/client_model.h"
#include "corvel/shared/widgets/records_board_page.h"
#include "desktop_workspace/src/office_pages/office_records_contract.h"

class QStackedWidget;

namespace corvel {

class ClientsUseCases;
namespace di {
class Registry;
}
class CorporateClientListCubit;
class NaturalClientsListCubit;

// The rows in which clients reach the UI package, with exactly these keys in this order.
Json individualRow(const ClientModel& model);
Json companyRow(const ClientCorporate& model);

inline constexpr char16_t kClientNotUploaded[] = u"الموكل لم يُرفع إلى الخادم بعد";
inline constexpr char16_t kClientRefused[] = u"الموكل لم يُحفظ — رفضه الخادم";

class ClientsPage : public RecordsBoardPage {
  Q_OBJECT
 public:
  ClientsPage(std::optional<ClientForm> form, std::optional<QString> target, QWidget* parent = nullptr);
  ~ClientsPage() override;

  enum class Mode { board, individual, company };
  Mode mode() const;
  QWidget* currentPage() const;

  desktop_workspace::OfficeRecordsConfig boardConfig() override;

  QFuture<Json> details(const Json& row) override;
  QFuture<std::optional<Json>> savedDetails(const Json& row) override;
  // The row with the details over it: latest works of each chain, the row's id and type kept.
  static Json compose(const Json& row, const Json& details);

  void openForm(ClientForm form, std::optional<Json> row = std::nullopt);
  void closeForm(bool saved);
  // Edit: a row without its details first waits for them; a client not yet on the server opens
  // nothing.
  void openEdit(const Json& row);
  bool loadingEdit() const { return editLoading_; }
  // The end of an edit's wait for details: the composed record, or none after a failure.
  void editLoaded(std::optional<Json> composed);
  void reload() override;

  desktop_workspace::MessageFuture deleteClient(const Json& row);
  QFuture<std::optional<QString>> deleteWarning(const Json& row);
  desktop_workspace::MessageFuture archive(const Json& row);
  static QString archiveWarning();
  void showArchived();
  std::optional<desktop_workspace::DocumentActions> documents(const Json& row);
  desktop_workspace::AccountActions account(const Json& row);
  std::function<void()> addRelated(const Json& row, const QString& section);
  QList<desktop_workspace::RecordTab> extraTabs() const;

  bool starting() const { return startsPending() > 0; }
  void setPermissions(ResourcePermissions rights);
  void setCanManageAccounts(bool allowed);
  void setShowActivity(bool shown);
  const ResourcePermissions& permissions() const { return permissions_; }

  // The activity tab joins once the activity feature and its tab builder are registered; tests
  // hand a registry of their own.
  void setActivityRegistryForTesting(di::Registry& registry) { activityRegistry_ = &registry; }
  bool activityAvailable() const;

  static QString recordKey(const Json& row);
  static bool isTemporary(const Json& row);

 protected:
  void firstShown() override;

 private:
  NaturalClientsListCubit& natural();
  CorporateClientListCubit& corporate();
  void holderChanged();
  void rowsFor();
  void showMode();
  std::optional<desktop_workspace::OfficeRecordActions> actions();

  std::shared_ptr<ClientsUseCases> useCases_;
  std::unique_ptr<NaturalClientsListCubit> natural_;
  std::unique_ptr<CorporateClientListCubit> corporate_;

  QStackedWidget* stack_;
  QPointer<QWidget> boardFrame_;
  QPointer<QWidget> formPage_;

  std::optional<ClientForm> form_;
  std::optional<Json> formRow_;
  ResourcePermissions permissions_;
  bool canManageAccounts_ = false;
  bool editLoading_ = false;
  std::shared_ptr<const QList<ClientModel>> naturalClients_;
  std::shared_ptr<const QList<ClientCorporate>> companies_;
  bool refusalShown_ = false;
  bool rowsPending_ = false;
  di::Registry* activityRegistry_;
};

}  // namespace corvel
