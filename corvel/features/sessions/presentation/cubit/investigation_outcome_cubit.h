#pragma once
// The outcome of an investigation-stage session (an investigation, a follow-up or a detention
// appeal): the decision and its mode, the decision's text, the follow-up work and the session
// that follows. Saving posts the outcome and, after a detention, adds the next investigation
// session; the server itself creates the follow-up work and the appeal session.

#include <QCoro/QCoroTask>
#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

#include "corvel/core/cubits/safe_cubit.h"
#include "corvel/core/formatting/court_degree.h"
#include "corvel/core/formatting/investigation_outcome.h"
#include "desktop_workspace/src/entry_form/text_controller.h"

namespace corvel {

class SessionOutcomeRepository;
class CaseDetailsRepository;

struct InvestigationOutcomeInitial {};
struct InvestigationOutcomeFormUpdated {};
struct InvestigationOutcomeSaving {};
struct InvestigationOutcomeSaved {
  bool nextSessionFailed = false;
};
struct InvestigationOutcomeError {
  QString message;
};

using InvestigationOutcomeState =
    std::variant<InvestigationOutcomeInitial, InvestigationOutcomeFormUpdated, InvestigationOutcomeSaving,
                 InvestigationOutcomeSaved, InvestigationOutcomeError>;

// The investigation session that follows a detention decision.
struct NextInvestigationSession {
  QString caseId;
  QString title;
  QString date;  // yyyy-MM-dd
  QString time;
  QString requirements;
  QString notes;
};
// Adds the session on the server directly (never through the outbox); raises when it was not added.
using NextSessionAdder = std::function<QCoro::Task<void>(NextInvestigationSession)>;

QString investigationDecisionName(InvestigationDecision decision);   // "release", "followUp", ...
QString investigationDecisionLabel(InvestigationDecision decision);  // "إخلاء سبيل", ...

class InvestigationOutcomeCubit : public SafeCubit<InvestigationOutcomeState> {
  Q_OBJECT
 public:
  InvestigationOutcomeCubit(InvestigationSessionKind kind, std::shared_ptr<SessionOutcomeRepository> outcomes,
                            std::shared_ptr<CaseDetailsRepository> cases, NextSessionAdder addNextSession,
                            QObject* parent = nullptr);

  InvestigationSessionKind kind() const { return kind_; }
  // The decisions a session of this kind offers.
  QList<InvestigationDecision> decisions() const;
  std::optional<InvestigationDecision> decision() const { return decision_; }
  std::optional<ReleaseMode> releaseMode() const { return releaseMode_; }
  std::optional<DetentionMode> detentionMode() const { return detentionMode_; }
  std::optional<InvestigationOutcomePlan> plan() const;
  InvestigationNextSession nextSession() const;
  bool needsNextSession() const { return nextSession() != InvestigationNextSession::none; }
  bool showsNextSessionForm() const;
  bool isAutoFollowUp() const { return nextSession() == InvestigationNextSession::followUp; }
  bool addsAdminWork() const;

  void selectDecision(InvestigationDecision decision);
  void selectReleaseMode(ReleaseMode mode);
  void selectDetentionMode(DetentionMode mode);
  void setAdminWorkDate(std::optional<QDate> date);
  void setNextDate(std::optional<QDate> date);
  void setNextTime(std::optional<QString> time);

  // The first message that stops saving; none when the outcome may be saved.
  std::optional<QString> validate() const;
  QCoro::Task<void> save(std::optional<QString> caseId, QString sessionId);

  desktop_workspace::TextController* const decisionText;
  desktop_workspace::TextController* const adminRequirements;
  desktop_workspace::TextController* const adminPlace;
  desktop_workspace::TextController* const nextTitle;
  desktop_workspace::TextController* const nextRequirements;
  desktop_workspace::TextController* const nextNotes;

 private:
  void prefillNextTitle();
  bool startedAdminWork() const;
  void changed() { publish(InvestigationOutcomeFormUpdated{}); }

  InvestigationSessionKind kind_;
  std::shared_ptr<SessionOutcomeRepository> outcomes_;
  std::shared_ptr<CaseDetailsRepository> cases_;
  NextSessionAdder addNextSession_;
  std::optional<InvestigationDecision> decision_;
  std::optional<ReleaseMode> releaseMode_;
  std::optional<DetentionMode> detentionMode_;
  std::optional<QDate> adminWorkDate_;
  std::optional<QDate> nextDate_;
  std::optional<QString> nextTime_;
};

}  // namespace corvel
