#pragma once
// What a decision taken at an investigation session leads to: the outcome saved on the session,
// whether the decision's text must be written, the session that follows and whether an
// administrative work may follow it up.

#include <QString>
#include <optional>

namespace corvel {

enum class InvestigationDecision { release, detention, referral, reject, save, followUp };
enum class ReleaseMode { save, followUp };
enum class DetentionMode { detention, appeal };
enum class InvestigationNextSession { none, followUp, detention, appeal };

struct InvestigationOutcomePlan {
  QString outcomeType;
  std::optional<QString> outcomeText;
  bool decisionTextRequired = false;
  InvestigationNextSession nextSession = InvestigationNextSession::none;
  bool followUpWork = false;

  bool operator==(const InvestigationOutcomePlan&) const = default;
};

// Nothing until the choices are complete: no decision, a release without its mode or a detention
// without its mode. The modes matter only for their own decision.
std::optional<InvestigationOutcomePlan> planInvestigationOutcome(std::optional<InvestigationDecision> decision,
                                                                 std::optional<DetentionMode> detentionMode,
                                                                 std::optional<ReleaseMode> releaseMode);

}  // namespace corvel
