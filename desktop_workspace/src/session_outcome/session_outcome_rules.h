#pragma once
// What the outcome panel offers and sends, apart from its widgets: the form a nature gets, the
// investigation decisions and modes, and the data maps of the three forms.

#include <QDate>
#include <QList>
#include <QString>
#include <map>
#include <optional>

#include "desktop_workspace/src/contracts/text_rules.h"
#include "desktop_workspace/src/design/icons.h"

namespace desktop_workspace {

enum class OutcomeForm { settlement, expert, investigation, ordinary };
OutcomeForm outcomeFormFor(const std::optional<QString>& nature);

enum class InvestigationDecision { release, detention, referral, reject, save, followUp };
QString investigationMember(InvestigationDecision decision);  // "followUp"
QString investigationLabel(InvestigationDecision decision);   // "متابعة"
MaterialIcon investigationIcon(InvestigationDecision decision);
QList<InvestigationDecision> investigationDecisionsFor(const std::optional<QString>& nature);
QString investigationHeading(const std::optional<QString>& nature);

using OutcomeTexts = std::map<QString, QString>;

struct InvestigationChoice {
  std::optional<InvestigationDecision> decision;
  std::optional<QString> releaseMode;    // "save", "followUp"
  std::optional<QString> detentionMode;  // "detention", "appeal"

  bool isAppeal() const;
  bool needsDecisionText() const { return !isAppeal(); }
  bool isFollowUp() const;
  bool complete() const;
};

// Choosing another decision clears both modes; choosing the chosen one changes nothing.
void chooseInvestigation(InvestigationChoice& choice, InvestigationDecision decision);
// A detention mode also writes the appeal title into "nextTitle" while it holds nothing else.
void chooseDetentionMode(InvestigationChoice& choice, const QString& mode, OutcomeTexts& texts);
Json investigationData(const std::optional<QString>& nature, const InvestigationChoice& choice, const OutcomeTexts& texts);
QString investigationSavedMessage(const InvestigationChoice& choice);

bool expertComplete(const std::optional<QString>& action, const OutcomeTexts& texts);
Json expertData(const QString& action, const OutcomeTexts& texts);
Json settlementData(const OutcomeTexts& texts, bool received, const std::optional<QString>& imagePath);

// The last day the outcome pickers allow: 1 January three years after today's year.
QDate outcomeLastDay(const QDate& today);

}  // namespace desktop_workspace
