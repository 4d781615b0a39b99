#pragma once
// The opponents screen: the records board fed with the office's opponents, their details, the
// delete warning that counts linked records, deletion in the user's mode, archive, and the
// opponent form in a side panel over the screen.

#include <QFuture>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "corvel/core/services/employee_permissions_service.h"
#include "corvel/core/utils/json_kit.h"
#include "corvel/core/models/opponent_details_model.h"
#include "corvel/shared/widgets/records_board_page.h"
#include "desktop_workspace/src/office_pages/office_records_contract.h"

namespace corvel {

namespace di {
class Registry;
}

class OpponentsListCubit;
class OpponentsUseCases;

// The row in which an opponent reaches the board: ten keys in a fixed order.
Json opponentRow(const OpponentDetailsModel& opponent);

inline constexpr char16_t kOpponentNotUploaded[] = u"الخصم لم يُرفع إلى الخادم بعد";

// A panel at the start edge of a window with a barrier over the rest, which swallows input.
// Escape or a press on the barrier closes it as not saved; focus stays inside it.
class SidePanelOverlay : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kPanelWidth = 560;

  SidePanelOverlay(QWidget* window, const QString& panelName, std::function<void(bool saved)> onClosed);
  ~SidePanelOverlay() override;
  QWidget* panel() const { return panel_; }
  void setContent(QWidget* content);
  // Consulted before Escape or a press on the barrier closes the panel (a save under way).
  void setClosable(std::function<bool()> closable) { closable_ = std::move(closable); }
  // Once only; the overlay then goes away.
  void finish(bool saved);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void place();
  void keepFocusInside(QWidget* now);

  QWidget* panel_;
  std::function<void(bool)> onClosed_;
  std::function<bool()> closable_;
  bool finished_ = false;
  QMetaObject::Connection focusWatch_;
};

class OpponentsPage : public RecordsBoardPage {
  Q_OBJECT
 public:
  // openForm: opened as "opponentEdit", the add form shows over the list at once. target: the
  // board's first filter.
  OpponentsPage(bool openForm, std::optional<QString> target, QWidget* parent = nullptr);
  ~OpponentsPage() override;

  desktop_workspace::OfficeRecordsConfig boardConfig() override;
  OpponentsListCubit& holder() const { return *holder_; }

  QFuture<Json> details(const Json& row) override;
  QFuture<std::optional<Json>> savedDetails(const Json& row) override;
  QFuture<std::optional<QString>> deleteWarning(const Json& row);
  desktop_workspace::MessageFuture deleteOpponent(const Json& row);
  desktop_workspace::MessageFuture archive(const Json& row);

  // The empty map adds.
  void openForm(const Json& record);
  // A record not yet on the server cannot be edited: its create is still queued.
  void openEdit(const Json& row);
  SidePanelOverlay* formPanel() const { return panel_; }
  void reload() override;

  // The start requests (rights, archive right) have not all answered yet.
  bool starting() const { return startsPending() > 0; }
  // Tests set the rights the start requests would otherwise bring.
  void setPermissions(ResourcePermissions rights);
  const ResourcePermissions& permissions() const { return permissions_; }

  // --- Seam for tests: the registry pages made from now on take their services from (nullptr:
  // the process's).
  static void setRegistryForTesting(di::Registry* registry);

 protected:
  void firstShown() override;

 private:
  void holderChanged();
  void rowsForState();
  void formClosed(bool saved);
  std::optional<desktop_workspace::OfficeRecordActions> actions();
  std::optional<OpponentDetailsModel> recordFor(const Json& row) const;

  bool openFormAtStart_;
  std::shared_ptr<OpponentsUseCases> useCases_;
  std::unique_ptr<OpponentsListCubit> holder_;
  QPointer<SidePanelOverlay> panel_;

  ResourcePermissions permissions_;
  // The list last turned into rows, compared by identity.
  std::shared_ptr<const QList<OpponentDetailsModel>> lastList_;
};

}  // namespace corvel
