#pragma once
// What the case file does to a case's sessions, expert sessions, administrative works and court
// officer reports. Each request goes to the feature that owns the record, found in the service
// registry the first time it is needed; while a feature is not registered its actions fail with
// "هذا القسم لم يُربط بعد" and change nothing.

#include <QCoro/QCoroTask>
#include <QFuture>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "corvel/core/utils/json_kit.h"
#include "desktop_workspace/src/office_pages/office_records_contract.h"

namespace corvel {

namespace di {
class Registry;
}

class SessionsUseCases;
class AdministrativeWorksUseCases;
class CourtOfficerReportsUseCases;
struct SessionEditForm;
struct ExpertSessionForm;
struct TaskForm;
struct ReportForm;
struct SessionOutcomeSaver;

inline constexpr char16_t kSectionNotConnected[] = u"هذا القسم لم يُربط بعد";

class CaseRelatedActions {
 public:
  // screen: the cases screen, whose list `reload` loads again after an outcome is saved while
  // the screen is still shown.
  CaseRelatedActions(QPointer<QWidget> screen, std::function<void()> reload);
  ~CaseRelatedActions();
  CaseRelatedActions(const CaseRelatedActions&) = delete;
  CaseRelatedActions& operator=(const CaseRelatedActions&) = delete;

  // kind: "session", "expert", "task" or "report". True when the opened form saved.
  QFuture<bool> edit(QWidget* context, const QString& kind, const Json& row);
  // None for any other kind.
  desktop_workspace::MessageFuture remove(const QString& kind, const Json& row);
  desktop_workspace::MessageFuture taskStatus(const Json& work, const Json& completion);
  desktop_workspace::MessageFuture reportReceived(const Json& report);
  QFuture<QString> postponeReport(const Json& session, const QString& date, const QString& title);
  QFuture<void> saveDecision(const Json& session, const Json& decision);
  // The session entry of the board's add-session dialog, added to the case.
  desktop_workspace::MessageFuture addSession(const Json& caseRow, const Json& entry);
  QFuture<QString> saveSessionOutcome(const Json& session, const Json& outcome);

  // The activity tab joins only once the activity feature and its tab are registered.
  bool activityAvailable() const;
  QCoro::Task<bool> canSeeActivity();
  std::optional<desktop_workspace::RecordTab> activityTab();

  // The message a completion map is answered with.
  static QString completionMessage(const Json& completion);

  // --- Seams for tests: the registry to look the features up in (the process's by default).
  void setRegistryForTesting(di::Registry& registry);

 private:
  template <typename T>
  std::shared_ptr<T> lookUp(std::shared_ptr<T>& kept);

  QPointer<QWidget> screen_;
  std::function<void()> reload_;
  di::Registry* registry_;
  std::shared_ptr<SessionsUseCases> sessions_;
  std::shared_ptr<AdministrativeWorksUseCases> works_;
  std::shared_ptr<CourtOfficerReportsUseCases> reports_;
  std::shared_ptr<SessionEditForm> sessionForm_;
  std::shared_ptr<ExpertSessionForm> expertForm_;
  std::shared_ptr<TaskForm> taskForm_;
  std::shared_ptr<ReportForm> reportForm_;
  std::shared_ptr<SessionOutcomeSaver> outcomeSaver_;
};

}  // namespace corvel
