#pragma once
// The sessions screen: the office's court sessions (ordinary ones one by one, settlement and
// investigation sessions one per case) and its open expert sessions on the records board, with
// decisions, outcomes, postponement until the expert report, edits and deletes; a form takes the
// board's place while it is open.

#include <QFuture>
#include <QString>
#include <memory>
#include <optional>

#include "corvel/core/cubits/records_board_cubit.h"
#include "corvel/core/utils/json_kit.h"
#include "corvel/features/cases/data/models/case_details_model.h"
#include "corvel/core/models/session_model.h"
#include "corvel/features/sessions/domain/usecases/sessions_usecases.h"
#include "corvel/shared/widgets/records_board_page.h"
#include "desktop_workspace/src/office_pages/office_records_contract.h"

namespace corvel {

namespace sessions_page {
// The court session as the board, the session panels and the overdue counts read it.
Json sessionRow(const SessionModel& session);
// An expert session under "expert-" and its id; number: its place among its case's expert sessions.
Json expertSessionRow(const ExpertSession& session, std::optional<int> number);
}  // namespace sessions_page

// How the screen sorts court sessions into cards. Only these static rules; no instance is made.
struct SessionsListCubit {
  static bool isSettlementSession(const SessionModel& session);
  static bool isInvestigationSession(const SessionModel& session);
  // The latest open settlement session of each case whose degree is not closed.
  static QList<SessionModel> settlementCards(const QList<SessionModel>& sessions);
  // The latest investigation session of each case, with every open detention appeal beside it.
  static QList<SessionModel> investigationCards(const QList<SessionModel>& sessions);
};

using CourtSessionsHolder = RecordsBoardCubit<SessionModel>;
using ExpertSessionsHolder = RecordsBoardCubit<ExpertSession>;

class SessionsPage : public RecordsBoardPage {
  Q_OBJECT
 public:
  explicit SessionsPage(std::optional<QString> target, QWidget* parent = nullptr);
  ~SessionsPage() override;

  desktop_workspace::OfficeRecordsConfig boardConfig() override;
  CourtSessionsHolder& courtHolder() const { return *court_; }
  ExpertSessionsHolder& expertHolder() const { return *experts_; }
  // The form shown in the board's place, or none.
  QWidget* openForm() const { return shownForm(); }
  const ExpertRights& expertRights() const { return expertRights_; }
  bool canDeleteRecords() const { return canDelete_; }
  bool starting() const { return !started() || startsPending() > 0; }

  void reload() override;
  void openAddExpert();
  void edit(const Json& row);
  desktop_workspace::MessageFuture deleteRow(const Json& row);
  QFuture<QString> saveOutcome(const Json& row, const Json& data);
  QFuture<QString> postponeReport(const Json& row, const QString& date, const QString& title);
  QFuture<void> saveDecision(const Json& row, const Json& payload);
  // Whether the row is its case's latest court session: only then may its date change.
  bool isLatestOfCase(const Json& row) const;

 protected:
  void firstShown() override;

 private:
  void courtChanged();
  void expertsChanged();
  void rebuildRows();
  std::optional<ExpertSession> expertOf(const Json& row) const;
  desktop_workspace::OfficeRecordActions actions();

  std::shared_ptr<SessionsUseCases> useCases_;
  std::unique_ptr<CourtSessionsHolder> court_;
  std::unique_ptr<ExpertSessionsHolder> experts_;
  bool canDelete_ = false;
  ExpertRights expertRights_;
  std::optional<QList<SessionModel>> lastSessions_;
  std::optional<QList<ExpertSession>> lastExperts_;
  bool expertFailed_ = false;
  std::optional<QString> sessionsError_;
  bool sessionsRefused_ = false;
};

}  // namespace corvel
